/*
 * Asks for the name of a font collection and returns it as plain text. The two static functions
 * create the window, give it the existing names (and the current one for a rename), run it modally
 * and read the result through RunForName. Every change of the text field goes through
 * OnNameEdited, which stores the text and has CheckInputValid set the hint and the OK button. The
 * result depends on mOKPressed, which becomes true only in OnOkClicked.
 */
#include "locations/font_collection_dialog.h"

#include "framework/modal_dialog.h"
#include "library/collection_name.h"
#include "locations/entry_names.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kHeight = 136;

const QString kNewTitle = QStringLiteral("New Font Collection");
const QString kEditTitle = QStringLiteral("Edit Font Collection");

// Why a name cannot be part of a collection's file name, said briefly enough
// for the dialog's hint; the library's own sentence where no short one fits.
QString FileNameHint(const QString &name)
{
    // The library decides whether there is a problem at all; the tests below only choose a shorter
    // wording, so they can never reject a name that the library accepts.
    const QString problem = library::CollectionNameProblem(name);
    if (problem.isEmpty())
        return QString();
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("A name cannot hold \"/\" or \"\\\".");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("A name cannot be \".\" or \"..\".");
    return problem;
}

// Runs the dialog and hands back the name as the user left it; empty unless
// the user pressed OK (or when the dialog went with its parent).
QString RunForName(const framework::DialogHandle<FontCollectionWindow> &window)
{
    framework::RunModalDialog(*window);
    // The handle is tested before it is used, since the dialog may have been destroyed while it
    // ran.
    if (!window || !window->OKPressed())
        return QString();
    return window->Name();
}

} // namespace

// The field's signal is connected before the OK button and the hint exist, and its handler uses
// both. The field must therefore stay untouched until the constructor has made them all.
FontCollectionWindow::FontCollectionWindow(QWidget *parent) : QDialog(parent)
{
    entry_names::SetUpDialogWindow(this, QStringLiteral("FontCollectionWindow"), kNewTitle, kHeight);

    mNameLabel = entry_names::MakeNameLabel(this, QStringLiteral("Font Collection Name:"));
    mNameTextField = entry_names::MakeNameTextField(this);
    connect(mNameTextField, &QLineEdit::textChanged, this, &FontCollectionWindow::OnNameEdited);

    mCancelButton = entry_names::MakeCancelButton(this, 94);
    connect(mCancelButton, &QPushButton::clicked, this, &FontCollectionWindow::OnCancelClicked);
    mOKButton = entry_names::MakeOKButton(this, 94);
    connect(mOKButton, &QPushButton::clicked, this, &FontCollectionWindow::OnOkClicked);

    // Ends at x = 226, 12 before the OK button at 238, and at y = 132 within the height of 136.
    mHintLabel = entry_names::MakeHintLabel(this, QRect(20, 82, 206, 50));

    setTabOrder(mNameTextField, mCancelButton);
    setTabOrder(mCancelButton, mOKButton);
    mNameTextField->setFocus(Qt::OtherFocusReason);
}

FontCollectionWindow::~FontCollectionWindow() = default;

QString FontCollectionWindow::ShowFontCollectionDialog(const QStringList &existingCollections,
                                                       QWidget *parent)
{
    framework::DialogHandle<FontCollectionWindow> window(new FontCollectionWindow(parent));
    window->setWindowTitle(kNewTitle);
    window->SetExistingCollections(existingCollections);
    return RunForName(window);
}

QString FontCollectionWindow::ShowFontCollectionDialog(const QStringList &existingCollections,
                                                       const QString &currentName, QWidget *parent)
{
    framework::DialogHandle<FontCollectionWindow> window(new FontCollectionWindow(parent));
    window->setWindowTitle(kEditTitle);
    window->SetExistingCollections(existingCollections);
    // Set before the text, so that the check started by setText already knows which name is the
    // collection's own.
    window->SetCurrentName(currentName);
    // Stores the name and checks it, as typing does.
    window->NameTextField()->setText(currentName);
    return RunForName(window);
}

void FontCollectionWindow::SetExistingCollections(const QStringList &names)
{
    mExistingCollections = names;
    CheckInputValid();
}

void FontCollectionWindow::SetCurrentName(const QString &name)
{
    mCurrentName = name;
    CheckInputValid();
}

void FontCollectionWindow::OnNameEdited()
{
    // Stored exactly as typed; blanks at either end are kept.
    mName = mNameTextField->text();
    mOKButton->setEnabled(CheckInputValid());
}

// Escape and the title bar's close button may bypass this handler; the flag is false from the
// start, so they count as a cancel too.
void FontCollectionWindow::OnCancelClicked()
{
    mOKPressed = false;
    reject();
}

void FontCollectionWindow::OnOkClicked()
{
    mOKPressed = true;
    accept();
}

bool FontCollectionWindow::CheckInputValid()
{
    const QString name = mNameTextField->text();
    QString hint;
    bool taken = false;
    if (!name.isEmpty()) {
        hint = entry_names::LineProblem(name);
        if (hint.isEmpty())
            hint = FileNameHint(name);
        // The current name of a renamed collection is in this list as well, so an unchanged name
        // counts as taken.
        for (const QString &existing : std::as_const(mExistingCollections))
            taken = taken || entry_names::SameName(existing, name);
        // A clash is mentioned only when the name has no other problem. Renaming "Serif": "Serif"
        // gives no hint, "SERIF" gives the letter case hint, and "Mono", if it is in the list,
        // gives the hint that it exists.
        if (hint.isEmpty() && taken) {
            // The collection's own name, unchanged, needs no word.
            if (!mCurrentName.isEmpty() && entry_names::SameName(name, mCurrentName))
                hint = name == mCurrentName
                           ? QString()
                           : QStringLiteral("A rename must change more than the letter case.");
            else
                hint = QStringLiteral("A Font Collection of this name exists already.");
        }
    }
    // Testing the hint alone would not do: an unchanged name and an empty one both leave it empty,
    // yet neither may be accepted.
    const bool valid = !name.isEmpty() && !taken && hint.isEmpty();
    mHintLabel->setText(hint);
    mOKButton->setEnabled(valid);
    return valid;
}
