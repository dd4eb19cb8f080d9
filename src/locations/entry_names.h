#pragma once

#include <QRect>
#include <QString>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// What the folder and collection dialogs share: judging a typed name, and the
// controls both dialogs have.
namespace entry_names {

// Why `name` cannot name an entry of a list file, as a short sentence for the
// dialog's hint, or an empty text when it can: a list file keeps one value a
// line, so a name must not hold a line break or a NUL character, and a name
// of blanks alone would show as an empty row.
QString LineProblem(const QString &name);

// Whether two names are the same to the user: letter case is ignored by
// Unicode case folding, with no rules of a particular language.
bool SameName(const QString &a, const QString &b);

// A dialog's window: modal, of a fixed size (both dialogs are equally wide,
// `height` high), with a title bar that offers only the close button.
void SetUpDialogWindow(QDialog *dialog, const QString &objectName, const QString &title, int height);

// A label that shows `text` as it is, never as rich text.
QLabel *MakeLabel(QWidget *dialog, const QString &objectName, const QString &text, const QRect &geometry);

QLineEdit *MakeTextField(QWidget *dialog, const QString &objectName, const QRect &geometry);

// The name's label ("NameLabel") and field ("NameTextField") at the top of the
// dialog.
QLabel *MakeNameLabel(QWidget *dialog, const QString &text);
QLineEdit *MakeNameTextField(QWidget *dialog);

// The buttons at the dialog's right edge, on a row at `top`. Return means
// OK wherever the focus is and Escape means Cancel: OK is the default button
// and Cancel never becomes it. OK starts disabled.
QPushButton *MakeCancelButton(QWidget *dialog, int top);
QPushButton *MakeOKButton(QWidget *dialog, int top);

// The hint beside a dialog's buttons that says why OK is disabled.
QLabel *MakeHintLabel(QWidget *dialog, const QRect &geometry);

} // namespace entry_names
