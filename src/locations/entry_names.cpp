#include "locations/entry_names.h"

#include <QLabel>

namespace entry_names {

QString LineProblem(const QString &name)
{
    if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')) || name.contains(QChar(u'\0')))
        return QStringLiteral("A name cannot hold a line break.");
    if (!name.isEmpty() && name.trimmed().isEmpty())
        return QStringLiteral("A name needs more than blanks.");
    return QString();
}

bool SameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QLabel *MakeHintLabel(QWidget *dialog, const QRect &geometry)
{
    auto *label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("HintLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    return label;
}

} // namespace entry_names
