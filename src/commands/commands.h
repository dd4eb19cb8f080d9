#pragma once

#include "display/font_area.h"

#include <QObject>

class QAction;
class QActionGroup;

// The main window's commands: one QAction per command, with its text, icon
// and tooltip, which the window's menu bar (MainMenuBar) and tool bar
// (MainToolBar) both show. A command on both is one action in both places, so
// that the menu item and the tool button can never disagree.
//
// The part does the work of only a few commands itself (Help, About, Exit and
// the choice of a view); the window connects every other action's triggered
// signal to the part that does the work. Which commands are on is worked out
// from a handful of facts (Facts) that the window gathers and hands to
// UpdateEnabling.
//
// Two commands keep a menu item and a tool button of their own, because the
// two behave differently: each view's button shows the view in force pressed
// while the View menu's items carry no check mark, and the Preview button
// follows whether fonts are loaded while the menu's Font Preview item is
// always on. Each pair does the same work.
class Commands : public QObject
{
    Q_OBJECT

public:
    // What the enabling depends on.
    struct Facts
    {
        // Fonts are selected in the font area.
        bool fontsSelected = false;
        // The font area shows a font collection.
        bool collectionShown = false;
        // A row is chosen in either location list, whichever page is shown.
        bool locationChosen = false;
        // The location shown has fonts.
        bool locationHasFonts = false;
        // A load, an activation or a deactivation is under way.
        bool taskRunning = false;
    };

    explicit Commands(QObject *parent = nullptr);
    ~Commands() override;

    // The File menu's commands. The tool bar shows Edit and Delete, which act
    // on the list of the page shown, and has a New button of its own that
    // asks for a location of that page's kind.
    QAction *FileNewFontFolder() const { return mFileNewFontFolder; }
    QAction *FileNewFontCollection() const { return mFileNewFontCollection; }
    QAction *NewLocationButton() const { return mNewLocationButton; }
    QAction *FileEdit() const { return mFileEdit; }
    QAction *FileDelete() const { return mFileDelete; }
    // Quits the application, once the menu has closed.
    QAction *FileQuit() const { return mFileQuit; }

    // The Font menu's commands; all but Copy are on the tool bar as well.
    QAction *FontAddToCollection() const { return mFontAddToCollection; }
    QAction *FontRemoveFromCollection() const { return mFontRemoveFromCollection; }
    QAction *CopyFromCollection() const { return mCopyFromCollection; }
    QAction *FontActivate() const { return mFontActivate; }
    QAction *FontDeactivate() const { return mFontDeactivate; }

    // The View menu's commands. Hide Font Locations is also the tool bar's
    // Locations button.
    QAction *ViewHideFontLocations() const { return mViewHideFontLocations; }
    QAction *ViewBoxView() const { return mViewBoxView; }
    QAction *ViewLineView() const { return mViewLineView; }
    QAction *ViewColumnView() const { return mViewColumnView; }
    QAction *ViewFontPreview() const { return mViewFontPreview; }
    // The tool bar's view buttons: checkable, exactly one of them pressed
    // (the box view at first), whichever control chose the view.
    QAction *BoxViewButton() const { return mBoxViewButton; }
    QAction *LineViewButton() const { return mLineViewButton; }
    QAction *ColumnViewButton() const { return mColumnViewButton; }
    QActionGroup *ViewButtons() const { return mViewButtons; }
    // The tool bar's Preview button.
    QAction *PreviewButton() const { return mPreviewButton; }

    // The Help menu's commands; Help is also the tool bar's Help button.
    QAction *HelpHelp() const { return mHelpHelp; }
    QAction *HelpAboutTyporama() const { return mHelpAboutTyporama; }

    // The edge of the tool bar's icons, in logical pixels.
    static constexpr int IconSize = 32;

public slots:
    // Switches the commands on and off from the facts. Only these ten actions
    // change: add, remove, copy, edit, delete, activate, deactivate and the
    // Preview button.
    void UpdateEnabling(const Commands::Facts &facts);

    // Opens the help page; tells the user why when it cannot.
    void ShowHelp();
    // Shows the about window, modal to the whole application.
    void ShowAbout();

signals:
    // The user chose a view, from the View menu or a view button; the view's
    // button already shows it pressed.
    void ViewChosen(FontArea::View view);

private:
    // A command with the tool bar's caption, tooltip and icon; the menu, if it
    // shows the command, shows `text` and no icon.
    QAction *AddButton(const char *name, const char *text, const char *caption, const char *tooltip,
                       const QPixmap &icon);
    QAction *AddItem(const char *name, const char *text);
    void ChooseView(FontArea::View view);

    // Owned by the part (their Qt parent).
    QAction *mNewLocationButton = nullptr;
    QAction *mFileEdit = nullptr;
    QAction *mFileDelete = nullptr;
    QAction *mFontAddToCollection = nullptr;
    QAction *mFontRemoveFromCollection = nullptr;
    QAction *mFontActivate = nullptr;
    QAction *mFontDeactivate = nullptr;
    QAction *mViewHideFontLocations = nullptr;
    QAction *mBoxViewButton = nullptr;
    QAction *mLineViewButton = nullptr;
    QAction *mColumnViewButton = nullptr;
    QAction *mPreviewButton = nullptr;
    QAction *mHelpHelp = nullptr;
    QAction *mFileNewFontFolder = nullptr;
    QAction *mFileNewFontCollection = nullptr;
    QAction *mFileQuit = nullptr;
    QAction *mCopyFromCollection = nullptr;
    QAction *mViewBoxView = nullptr;
    QAction *mViewLineView = nullptr;
    QAction *mViewColumnView = nullptr;
    QAction *mViewFontPreview = nullptr;
    QAction *mHelpAboutTyporama = nullptr;
    QActionGroup *mViewButtons = nullptr;
};
