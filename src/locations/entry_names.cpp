/*
 * Holds what two dialogs share: the rules for a typed name and the making of their controls.
 * LineProblem and SameName depend on nothing but their arguments. The other functions work on a
 * dialog passed in, and each control they create is a child of it, so Qt deletes the control
 * together with the dialog. Places are fixed pixels measured against kDialogWidth, so a change of
 * width also touches the rectangles written out here and by the callers.
 */
#include "locations/entry_names.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace entry_names {

namespace {

// The width of both dialogs; the buttons stand at its right edge.
constexpr int kDialogWidth = 430;

} // namespace

// An empty name also gives an empty text, so a caller has to test for emptiness itself before it
// accepts a name.
QString LineProblem(const QString &name)
{
    if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')) || name.contains(QChar(u'\0')))
        return QStringLiteral("A name cannot hold a line break.");
    if (!name.isEmpty() && name.trimmed().isEmpty())
        return QStringLiteral("A name needs more than blanks.");
    return QString();
}

// Blanks count: "Serif" and "SERIF" are the same name, "Serif" and "Serif " are not.
bool SameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

void SetUpDialogWindow(QDialog *dialog, const QString &objectName, const QString &title, int height)
{
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    // This replaces all window flags at once. Changing flags hides a window that is showing, so it
    // belongs before the dialog is shown.
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint);
    dialog->setFixedSize(kDialogWidth, height);
    dialog->setModal(true);
}

QLabel *MakeLabel(QWidget *dialog, const QString &objectName, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, dialog);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    return label;
}

QLineEdit *MakeTextField(QWidget *dialog, const QString &objectName, const QRect &geometry)
{
    auto *field = new QLineEdit(dialog);
    field->setObjectName(objectName);
    field->setGeometry(geometry);
    return field;
}

QLabel *MakeNameLabel(QWidget *dialog, const QString &text)
{
    return MakeLabel(dialog, QStringLiteral("NameLabel"), text, QRect(20, 20, 132, 20));
}

QLineEdit *MakeNameTextField(QWidget *dialog)
{
    return MakeTextField(dialog, QStringLiteral("NameTextField"), QRect(20, 52, 341, 22));
}

QPushButton *MakeCancelButton(QWidget *dialog, int top)
{
    auto *button = new QPushButton(QStringLiteral("Cancel"), dialog);
    button->setObjectName(QStringLiteral("CancelButton"));
    // Push buttons in a dialog start out auto-default, so without this Cancel would take over
    // Return whenever it had the focus.
    button->setAutoDefault(false);
    // Left edge 430 - 100 = 330; 80 wide, it ends at 410, 20 short of the dialog's edge.
    button->setGeometry(kDialogWidth - 100, top, 80, 22);
    return button;
}

QPushButton *MakeOKButton(QWidget *dialog, int top)
{
    auto *button = new QPushButton(QStringLiteral("OK"), dialog);
    button->setObjectName(QStringLiteral("OKButton"));
    button->setDefault(true);
    button->setEnabled(false);
    // Left edge 430 - 192 = 238; it ends at 318, 12 before Cancel.
    button->setGeometry(kDialogWidth - 192, top, 80, 22);
    return button;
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
