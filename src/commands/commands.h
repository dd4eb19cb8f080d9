#pragma once

#include "display/font_area.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class CommandHost;
class QAction;
class QMainWindow;
class QMenu;
class ViewToolbarItem;

// The main window's commands: the items of its menu bar (MainMenuBar) and
// the buttons of its toolbar (ViewToolbarItem) bound to what they do, and
// which of them can be chosen.
//
// Most commands act on the rest of the window, which the part reaches only
// through CommandHost; Help and About are its own. Which commands are on is
// worked out from a handful of facts (Facts) that the host reads at the
// moment: whenever a menu of the bar is opened, and whenever the window asks
// for it with UpdateEnabling.
//
// The part is a child of the window whose menu bar it binds. The Exit item
// is not bound here: the menu bar quits the application by itself.
class Commands : public QObject
{
    Q_OBJECT

public:
    // The two kinds of location, each with its own list on a page of its
    // own.
    enum class LocationKind
    {
        Folder,
        Collection,
    };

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

    // Binds the items of `window`'s menu bar (a MainMenuBar, taken before)
    // and the buttons of `toolbar` to `host`. Throws the nil-object exception
    // for a null window or host.
    Commands(QMainWindow *window, ViewToolbarItem *toolbar, std::unique_ptr<CommandHost> host);
    ~Commands() override;

    // The menus and items of the window's menu bar, looked up by name at
    // each call; each throws the nil-object exception when the window has no
    // MainMenuBar.
    QMenu *FileMenu() const;
    QAction *FileNewFontFolder() const;
    QAction *FileNewFontCollection() const;
    QAction *FileEdit() const;
    QAction *FileDelete() const;
    QAction *FileQuit() const;
    QMenu *FontMenu() const;
    QAction *FontAddToCollection() const;
    QAction *FontRemoveFromCollection() const;
    QAction *CopyFromCollection() const;
    QAction *FontActivate() const;
    QAction *FontDeactivate() const;
    QMenu *ViewMenu() const;
    // The item when it carries that index, else null.
    QAction *ViewHideFontLocations(int index) const;
    QAction *ViewBoxView() const;
    QAction *ViewLineView() const;
    QAction *ViewColumnView() const;
    QAction *ViewFontPreview() const;
    QMenu *HelpMenu() const;
    QAction *HelpHelp() const;
    QAction *HelpAboutTyporama() const;

public slots:
    // Switches the commands on and off from the host's facts of the moment.
    void UpdateEnabling();
    // The same from given facts. Only these fourteen controls change: the
    // add, remove, edit, delete, activate, deactivate and preview buttons
    // and the add, remove, copy, edit, delete, activate and deactivate items.
    // A missing control stops the run there, the earlier ones written.
    void EnableFor(const Commands::Facts &facts);

    // What the items and buttons do. Each runs also when its control is off:
    // the host's operations refuse by themselves what they cannot do.
    void NewFontFolder();
    void NewFontCollection();
    // New, Edit and Delete of the toolbar, and Edit and Delete of the menu,
    // act on the list of the page shown.
    void NewLocation();
    void EditLocation();
    void DeleteLocation();
    void AddToCollection();
    void RemoveFromCollection();
    void CopyCollectionToFolder();
    void ActivateFonts();
    void DeactivateFonts();
    // Hides the location panel when it shows and shows it when hidden.
    void ToggleFontLocations();
    // Shows `view` in the font area and its toolbar button pressed.
    void ShowView(FontArea::View view);
    void ShowPreview();
    // Opens the help page; tells the user why when it cannot.
    void ShowHelp();
    // Shows the about window, modal to the whole application.
    void ShowAbout();

private:
    void OnToolbarPressed(QAction *button);
    QAction *MenuItem(const QString &name) const;
    QMenu *Menu(const QString &name) const;

    QMainWindow *mWindow;
    QPointer<ViewToolbarItem> mToolbar;
    std::unique_ptr<CommandHost> mHost;
};

// What the commands ask of the window that holds them. The main window
// implements it; tests stand in for it.
class CommandHost
{
public:
    virtual ~CommandHost() = default;

    // The facts that the enabling depends on, as they are now.
    virtual Commands::Facts CurrentFacts() const = 0;
    // The kind of the location list whose page is shown.
    virtual Commands::LocationKind ShownLocationKind() const = 0;

    // Asks for a new location of that kind; edits or deletes the one chosen
    // in that kind's list.
    virtual void NewLocation(Commands::LocationKind kind) = 0;
    virtual void EditLocation(Commands::LocationKind kind) = 0;
    virtual void DeleteLocation(Commands::LocationKind kind) = 0;
    // Adds the selected fonts to a collection the user chooses; removes them
    // from the collection shown.
    virtual void AddSelectedFontsToCollection() = 0;
    virtual void RemoveSelectedFontsFromCollection() = 0;
    // Copies the files of the collection shown to a folder the user chooses.
    virtual void CopyCollectionToFolder() = 0;
    // Starts the activation or deactivation of the chosen location's fonts.
    virtual void ActivateFonts() = 0;
    virtual void DeactivateFonts() = 0;
    // Hides the location panel when it shows, shows it when hidden.
    virtual void ToggleFontLocations() = 0;
    // Lays the font area out in `view`.
    virtual void ShowView(FontArea::View view) = 0;
    // Opens the preview window.
    virtual void ShowPreviewWindow() = 0;
};
