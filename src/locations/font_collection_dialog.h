#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

// The modal dialog in which the user names a new font collection or renames
// one. It changes no list and no file: ShowFontCollectionDialog hands back
// the name, and the caller stores it.
//
// OK is enabled only for a name that can be stored: not empty, more than
// blanks, equal (letter case ignored) to none of the existing names, and
// usable as part of the collection's file name (no path separator, line
// break or NUL, not "." or ".."). While OK is disabled for such a reason, the
// hint beside the buttons says why.
class FontCollectionWindow : public QDialog
{
    Q_OBJECT

public:
    explicit FontCollectionWindow(QWidget *parent = nullptr);
    ~FontCollectionWindow() override;

    // A new collection: the name entered, or an empty text when the user
    // cancelled.
    static QString ShowFontCollectionDialog(const QStringList &existingCollections,
                                            QWidget *parent = nullptr);
    // A rename of `currentName`, one of `existingCollections`: the new name, or
    // an empty text when the user cancelled.
    static QString ShowFontCollectionDialog(const QStringList &existingCollections,
                                            const QString &currentName, QWidget *parent = nullptr);

    // ---- Properties -------------------------------------------------------
    QString Name() const { return mName; }
    bool OKPressed() const { return mOKPressed; }

    // ---- Controls -----------------------------------------------------------
    QLabel *NameLabel() const { return mNameLabel; }
    QLineEdit *NameTextField() const { return mNameTextField; }
    QPushButton *CancelButton() const { return mCancelButton; }
    QPushButton *OKButton() const { return mOKButton; }
    QLabel *HintLabel() const { return mHintLabel; }

    // ---- Event handlers -----------------------------------------------------
    void OnNameEdited();
    void OnCancelClicked();
    void OnOkClicked();

    // Enables OK exactly when the name can be stored, shows why not in the
    // hint, and returns whether OK is enabled.
    bool CheckInputValid();

private:
    void SetExistingCollections(const QStringList &names);
    // The name of the collection being renamed; empty for a new one. The hint
    // does not call it a clash.
    void SetCurrentName(const QString &name);

    QStringList mExistingCollections;
    QString mName;
    bool mOKPressed = false;
    QString mCurrentName;

    QLabel *mNameLabel = nullptr;
    QLineEdit *mNameTextField = nullptr;
    QPushButton *mCancelButton = nullptr;
    QPushButton *mOKButton = nullptr;
    QLabel *mHintLabel = nullptr;
};
