#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// What the folder and collection dialogs share in judging a typed name.
namespace entry_names {

// Why `name` cannot name an entry of a list file, as a short sentence for the
// dialog's hint, or an empty text when it can: a list file keeps one value a
// line, so a name must not hold a line break or a NUL character, and a name
// of blanks alone would show as an empty row.
QString LineProblem(const QString &name);

// Whether two names are the same to the user: letter case is ignored by
// Unicode case folding, with no rules of a particular language.
bool SameName(const QString &a, const QString &b);

// The hint beside a dialog's buttons that says why OK is disabled.
QLabel *MakeHintLabel(QWidget *dialog, const QRect &geometry);

} // namespace entry_names
