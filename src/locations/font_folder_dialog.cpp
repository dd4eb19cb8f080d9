/*
 * Lets the user enter a name and choose a folder, and returns both as a new library::FontFolder.
 * The static functions create the window, hand it the known entries (and the edited one), run it
 * modally and collect the result in RunForEntry. A change of either text field, by typing,
 * browsing or setText, is stored by its handler and then judged by CheckInputValid, which looks at
 * both fields together and sets the hint and the OK button. Only OnOkClicked lets a result
 * through.
 */
#include "locations/font_folder_dialog.h"

#include "framework/folder_chooser.h"
#include "framework/modal_dialog.h"
#include "library/font_folder.h"
#include "locations/entry_names.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace {

constexpr int kHeight = 200;

const QString kNewTitle = QStringLiteral("New Font Folder");
const QString kEditTitle = QStringLiteral("Edit Font Folder");

// The folder a path names, or the nearest folder above it that exists, with
// links followed; empty when none can be found (a relative or empty text).
QString NearestExistingFolder(const QString &nativePath)
{
    const QString path = QDir::fromNativeSeparators(nativePath);
    if (!QDir::isAbsolutePath(path))
        return QString();
    // Cleaning drops a trailing slash and resolves "..", so that each step below goes up exactly
    // one folder.
    QString candidate = QDir::cleanPath(path);
    // With only "/data" existing, "/data/fonts/old" goes to "/data/fonts" and then to "/data",
    // which is returned.
    while (!QFileInfo(candidate).isDir()) {
        const QString parent = QFileInfo(candidate).path();
        // At the root a path is its own parent; without this test the loop would never end there.
        if (parent == candidate)
            return QString();
        candidate = parent;
    }
    return QFileInfo(candidate).canonicalFilePath();
}

// Runs the dialog and hands back the entry as the user left it; null unless
// the user pressed OK (or when the dialog went with its parent).
std::shared_ptr<library::FontFolder> RunForEntry(const framework::DialogHandle<FontFolderWindow> &window)
{
    framework::RunModalDialog(*window);
    // The handle is tested first, since the dialog may have been destroyed while it ran.
    if (!window || !window->OKPressed())
        return nullptr;
    // A fresh object is filled, so an entry being edited is not changed here; the caller decides
    // what to do with the new values.
    auto result = std::make_shared<library::FontFolder>();
    result->Name = window->Name();
    result->Folder = window->Folder();
    return result;
}

} // namespace

// Both fields are connected before the OK button and the hint exist, and their handlers use both.
// No text may be set until the constructor has made every control.
FontFolderWindow::FontFolderWindow(QWidget *parent) : QDialog(parent)
{
    entry_names::SetUpDialogWindow(this, QStringLiteral("FontFolderWindow"), kNewTitle, kHeight);

    mNameLabel = entry_names::MakeNameLabel(this, QStringLiteral("Font Folder Name:"));
    mNameTextField = entry_names::MakeNameTextField(this);
    connect(mNameTextField, &QLineEdit::textChanged, this, &FontFolderWindow::OnNameEdited);

    mFolderLabel = entry_names::MakeLabel(this, QStringLiteral("FolderLabel"), QStringLiteral("Font Folder:"),
                                          QRect(20, 86, 100, 20));

    // Read-only: the folder is chosen with the browse button, never typed.
    mFolderTextField =
        entry_names::MakeTextField(this, QStringLiteral("FolderTextField"), QRect(20, 118, 341, 22));
    // Read-only stops typing but not setText, which still emits textChanged; the browse button
    // depends on that.
    mFolderTextField->setReadOnly(true);
    connect(mFolderTextField, &QLineEdit::textChanged, this, &FontFolderWindow::OnFolderChanged);

    mBrowseButton = new QPushButton(QStringLiteral("..."), this);
    mBrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    mBrowseButton->setToolTip(QStringLiteral("Browse for font folder"));
    // Keeps Return with OK while this button has the focus.
    mBrowseButton->setAutoDefault(false);
    // Starts 12 after the field's end at 361 and ends at 410, in line with the right edge of
    // Cancel.
    mBrowseButton->setGeometry(373, 118, 37, 22);
    connect(mBrowseButton, &QPushButton::clicked, this, &FontFolderWindow::OnBrowseClicked);

    mCancelButton = entry_names::MakeCancelButton(this, 158);
    connect(mCancelButton, &QPushButton::clicked, this, &FontFolderWindow::OnCancelClicked);
    mOKButton = entry_names::MakeOKButton(this, 158);
    connect(mOKButton, &QPushButton::clicked, this, &FontFolderWindow::OnOkClicked);

    // Ends at x = 226, 12 before the OK button, and at y = 196 within the height of 200.
    mHintLabel = entry_names::MakeHintLabel(this, QRect(20, 148, 206, 48));

    setTabOrder(mNameTextField, mFolderTextField);
    setTabOrder(mFolderTextField, mBrowseButton);
    setTabOrder(mBrowseButton, mCancelButton);
    setTabOrder(mCancelButton, mOKButton);
    mNameTextField->setFocus(Qt::OtherFocusReason);
}

FontFolderWindow::~FontFolderWindow() = default;

std::shared_ptr<library::FontFolder> FontFolderWindow::ShowFontFolderDialog(const FolderList &fontFolders,
                                                                            QWidget *parent)
{
    framework::DialogHandle<FontFolderWindow> window(new FontFolderWindow(parent));
    window->setWindowTitle(kNewTitle);
    window->SetFontFolders(fontFolders);
    return RunForEntry(window);
}

std::shared_ptr<library::FontFolder>
FontFolderWindow::ShowFontFolderDialog(const FolderList &fontFolders,
                                       const std::shared_ptr<library::FontFolder> &folder, QWidget *parent)
{
    framework::DialogHandle<FontFolderWindow> window(new FontFolderWindow(parent));
    window->setWindowTitle(kEditTitle);
    window->SetFontFolders(fontFolders);
    // Must come before the name is set, or the check would report the entry's own name as a clash.
    window->SetEditedFolder(folder);
    // Without a folder both fields stay empty, and the dialog behaves like the one for a new entry
    // except for its title.
    if (folder) {
        // Each text change stores the text and checks the entry, as typing does.
        window->NameTextField()->setText(folder->Name);
        window->FolderTextField()->setText(folder->Folder);
    }
    return RunForEntry(window);
}

void FontFolderWindow::SetFontFolders(const FolderList &folders)
{
    mFontFolders = folders;
    CheckInputValid();
}

void FontFolderWindow::SetEditedFolder(const std::shared_ptr<library::FontFolder> &folder)
{
    // Holds the same object as the caller's list, not a copy of it: the check recognizes the
    // edited entry by its pointer.
    mEditedFolder = folder;
    CheckInputValid();
}

void FontFolderWindow::OnNameEdited()
{
    mName = mNameTextField->text();
    mOKButton->setEnabled(CheckInputValid());
}

void FontFolderWindow::OnFolderChanged()
{
    // Keeps the path in the native form in which the field shows it, and this is what the result
    // carries.
    mFolder = mFolderTextField->text();
    mOKButton->setEnabled(CheckInputValid());
}

void FontFolderWindow::OnBrowseClicked()
{
    framework::FolderChooserRequest request;
    request.parent = this;
    request.title = QStringLiteral("Select Font Folder");
    request.actionCaption = QStringLiteral("Select");
    // A stored folder that is gone opens the chooser at what is left of its
    // path.
    if (!mFolderTextField->text().isEmpty())
        request.initialFolder = NearestExistingFolder(mFolderTextField->text());
    // Reached both when no folder was chosen yet and when nothing was left of the stored path, so
    // the chooser then starts in the documents folder.
    if (request.initialFolder.isEmpty())
        request.initialFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString chosen = framework::ChooseFolder(request);
    // An empty answer leaves the present folder as it is. Otherwise setText leads on to
    // OnFolderChanged, which stores and checks the new path.
    if (!chosen.isEmpty())
        mFolderTextField->setText(QDir::toNativeSeparators(chosen));
}

void FontFolderWindow::OnCancelClicked()
{
    // The flag is false from the start, so a dialog closed without this handler also counts as
    // cancelled.
    mOKPressed = false;
    reject();
}

void FontFolderWindow::OnOkClicked()
{
    mOKPressed = true;
    accept();
}

bool FontFolderWindow::CheckInputValid()
{
    const QString name = mNameTextField->text();
    const QString folder = mFolderTextField->text();
    QString hint;
    if (!name.isEmpty()) {
        hint = entry_names::LineProblem(name);
        if (hint.isEmpty()) {
            for (const auto &entry : std::as_const(mFontFolders)) {
                // Null entries are skipped, and so is the edited one, whose name may stay as it is
                // or change only in letter case. For a new entry mEditedFolder is null and every
                // other entry is compared.
                if (entry && entry != mEditedFolder && entry_names::SameName(entry->Name, name)) {
                    hint = QStringLiteral("A Font Folder of this name exists already.");
                    break;
                }
            }
        }
    }
    // There is room for one hint, and a problem with the name comes first; the folder is looked at
    // once the name has none. An empty name does not hold this back, so a missing folder is
    // reported even before a name is typed.
    if (hint.isEmpty() && !folder.isEmpty()) {
        if (folder.contains(QLatin1Char('\r')) || folder.contains(QLatin1Char('\n')) ||
            folder.contains(QChar(u'\0')))
            hint = QStringLiteral("The folder's path holds a line break, which the folder list cannot keep.");
        else if (const QString path = QDir::fromNativeSeparators(folder);
                 !QDir::isAbsolutePath(path) || !QFileInfo(path).isDir())
            hint = QStringLiteral("This folder cannot be found. Choose it with the \"...\" button.");
    }
    // Empty fields give no hint, so they are tested separately: OK stays disabled in an untouched
    // dialog without a complaint being shown.
    const bool valid = hint.isEmpty() && !name.isEmpty() && !folder.isEmpty();
    mHintLabel->setText(hint);
    mOKButton->setEnabled(valid);
    return valid;
}
