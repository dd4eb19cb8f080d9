#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace library {
class FontFolder;
} // namespace library

// The modal dialog in which the user names a font folder entry and picks its
// folder, for a new entry or an edited one. It changes no list and no file:
// ShowFontFolderDialog hands back what was entered, and the caller stores it.
//
// OK is enabled only for an entry the folder list can keep: a name with more
// than blanks and no line break, not used (letter case ignored) by another
// entry, and an existing folder whose path has no line break. While OK is
// disabled for a reason the fields do not show by themselves, the hint beside
// the buttons says why.
class FontFolderWindow : public QDialog
{
    Q_OBJECT

public:
    using FolderList = QList<std::shared_ptr<library::FontFolder>>;

    explicit FontFolderWindow(QWidget *parent = nullptr);
    ~FontFolderWindow() override;

    // A new entry: a new folder record with the name and folder entered, or
    // null when the user cancelled. `fontFolders` are the entries whose names
    // are taken.
    static std::shared_ptr<library::FontFolder> ShowFontFolderDialog(const FolderList &fontFolders,
                                                                     QWidget *parent = nullptr);
    // An edit of `folder`, one of `fontFolders`, whose own name is no clash: a
    // new record with the name and folder as they stand at OK, or null when the
    // user cancelled. `folder` itself is never changed here.
    static std::shared_ptr<library::FontFolder>
    ShowFontFolderDialog(const FolderList &fontFolders, const std::shared_ptr<library::FontFolder> &folder,
                         QWidget *parent = nullptr);

    // ---- Properties -------------------------------------------------------
    QString Folder() const { return mFolder; }
    QString Name() const { return mName; }
    bool OKPressed() const { return mOKPressed; }

    // ---- Controls -----------------------------------------------------------
    QLabel *NameLabel() const { return mNameLabel; }
    QLineEdit *NameTextField() const { return mNameTextField; }
    QLabel *FolderLabel() const { return mFolderLabel; }
    QLineEdit *FolderTextField() const { return mFolderTextField; }
    QPushButton *BrowseButton() const { return mBrowseButton; }
    QPushButton *CancelButton() const { return mCancelButton; }
    QPushButton *OKButton() const { return mOKButton; }
    QLabel *HintLabel() const { return mHintLabel; }

    // ---- Event handlers -----------------------------------------------------
    void OnNameEdited();
    void OnFolderChanged();
    void OnBrowseClicked();
    void OnCancelClicked();
    void OnOkClicked();

    // Enables OK exactly when the entry can be stored, shows why not in the
    // hint, and returns whether OK is enabled.
    bool CheckInputValid();

private:
    void SetFontFolders(const FolderList &folders);
    // The entry being edited; null for a new one.
    void SetEditedFolder(const std::shared_ptr<library::FontFolder> &folder);

    QString mFolder;
    FolderList mFontFolders;
    QString mName;
    bool mOKPressed = false;
    std::shared_ptr<library::FontFolder> mEditedFolder;

    QLabel *mNameLabel = nullptr;
    QLineEdit *mNameTextField = nullptr;
    QLabel *mFolderLabel = nullptr;
    QLineEdit *mFolderTextField = nullptr;
    QPushButton *mBrowseButton = nullptr;
    QPushButton *mCancelButton = nullptr;
    QPushButton *mOKButton = nullptr;
    QLabel *mHintLabel = nullptr;
};
