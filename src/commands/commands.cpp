/*
 * Turns menu choices and toolbar presses into calls on a CommandHost, and switches the items and
 * buttons on or off to suit what the host reports. Menu items are connected by name at
 * construction and toolbar presses are sorted by the button's object name, so both routes meet in
 * the same small command methods. Those methods keep no state of their own: they ask the host
 * which kind of location is shown and pass the work on. Help and the about window are opened
 * without the host. Enabling runs from a fresh set of facts before a menu opens.
 */
#include "commands/commands.h"

#include "commands/about_window.h"
#include "commands/help_file.h"
#include "commands/menu_bar.h"
#include "commands/toolbar.h"
#include "common/utilities.h"
#include "framework/exceptions.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

#include <functional>

// Takes over the host and becomes a child of the window, which deletes it. The window's menu
// widget must already be the MainMenuBar, since items are looked up and connected here; the
// toolbar may be null, and then only the menus are connected.
Commands::Commands(QMainWindow *window, ViewToolbarItem *toolbar, std::unique_ptr<CommandHost> host)
    : QObject(window), mWindow(window), mToolbar(toolbar), mHost(std::move(host))
{
    // Checked in debug builds only; later methods use the host without testing it.
    Q_ASSERT(mHost.get());

    // Pairs each item's object name with what it runs. The handlers take no arguments, so the
    // checked flag that QAction::triggered sends is dropped. To add a menu command, its name here
    // must match the menu bar's exactly.
    const QList<QPair<const char *, std::function<void()>>> handlers = {
        {"CopyFromCollection",
         [this] {
             CopyCollectionToFolder();
         }},
        {"FileDelete",
         [this] {
             DeleteLocation();
         }},
        {"FileEdit",
         [this] {
             EditLocation();
         }},
        {"FileNewFontCollection",
         [this] {
             NewFontCollection();
         }},
        {"FileNewFontFolder",
         [this] {
             NewFontFolder();
         }},
        {"FontActivate",
         [this] {
             ActivateFonts();
         }},
        {"FontAddToCollection",
         [this] {
             AddToCollection();
         }},
        {"FontDeactivate",
         [this] {
             DeactivateFonts();
         }},
        {"FontRemoveFromCollection",
         [this] {
             RemoveFromCollection();
         }},
        {"HelpAboutTyporama",
         [this] {
             ShowAbout();
         }},
        {"ViewBoxView",
         [this] {
             ShowView(FontArea::View::Box);
         }},
        {"ViewColumnView",
         [this] {
             ShowView(FontArea::View::Column);
         }},
        {"ViewFontPreview",
         [this] {
             ShowPreview();
         }},
        // The item carries an index, which the command has no use for.
        {"ViewHideFontLocations",
         [this] {
             ToggleFontLocations();
         }},
        {"ViewLineView",
         [this] {
             ShowView(FontArea::View::Line);
         }},
        {"HelpHelp",
         [this] {
             ShowHelp();
         }},
    };
    // An item the menu bar does not have is skipped without a message. Each connection keeps its
    // own copy of the handler, so the list may go away when the constructor ends, and having this
    // as context breaks the connection when the object is destroyed.
    for (const auto &[name, handler] : handlers) {
        if (QAction *item = MenuItem(QString::fromLatin1(name)))
            connect(item, &QAction::triggered, this, handler);
    }
    // Opening a menu brings its items up to date before it shows.
    connect(qobject_cast<MainMenuBar *>(mWindow->menuWidget()), &MainMenuBar::MenuBarSelected, this,
            [this] { UpdateEnabling(); });
    if (mToolbar)
        connect(mToolbar, &ViewToolbarItem::Pressed, this, &Commands::OnToolbarPressed);
}

Commands::~Commands() = default;

// ---- Menus and items -------------------------------------------------------------

QAction *Commands::MenuItem(const QString &name) const
{
    // Looked up on each call, not cached, so it finds whatever bar the window has now. The
    // handlers, however, stay connected to the items that were there at construction.
    auto *bar = qobject_cast<MainMenuBar *>(mWindow->menuWidget());
    Q_ASSERT(bar);
    return bar->Item(name);
}

QMenu *Commands::Menu(const QString &name) const
{
    auto *bar = qobject_cast<MainMenuBar *>(mWindow->menuWidget());
    Q_ASSERT(bar);
    return bar->Menu(name);
}

QMenu *Commands::FileMenu() const
{
    return Menu(QStringLiteral("FileMenu"));
}
QAction *Commands::FileNewFontFolder() const
{
    return MenuItem(QStringLiteral("FileNewFontFolder"));
}
QAction *Commands::FileNewFontCollection() const
{
    return MenuItem(QStringLiteral("FileNewFontCollection"));
}
QAction *Commands::FileEdit() const
{
    return MenuItem(QStringLiteral("FileEdit"));
}
QAction *Commands::FileDelete() const
{
    return MenuItem(QStringLiteral("FileDelete"));
}
// The constructor's list has no entry for this item, so choosing it runs nothing in this class.
QAction *Commands::FileQuit() const
{
    return MenuItem(QStringLiteral("FileQuit"));
}
QMenu *Commands::FontMenu() const
{
    return Menu(QStringLiteral("FontMenu"));
}
QAction *Commands::FontAddToCollection() const
{
    return MenuItem(QStringLiteral("FontAddToCollection"));
}
QAction *Commands::FontRemoveFromCollection() const
{
    return MenuItem(QStringLiteral("FontRemoveFromCollection"));
}
QAction *Commands::CopyFromCollection() const
{
    return MenuItem(QStringLiteral("CopyFromCollection"));
}
QAction *Commands::FontActivate() const
{
    return MenuItem(QStringLiteral("FontActivate"));
}
QAction *Commands::FontDeactivate() const
{
    return MenuItem(QStringLiteral("FontDeactivate"));
}
QMenu *Commands::ViewMenu() const
{
    return Menu(QStringLiteral("ViewMenu"));
}
QAction *Commands::ViewHideFontLocations(int index) const
{
    // The menu has one such item, and the index is a property on it. An index other than the
    // stored one gives null, as does a missing item. A property that was never set reads as 0 and
    // so matches index 0.
    QAction *item = MenuItem(QStringLiteral("ViewHideFontLocations"));
    return item && item->property(MainMenuBar::IndexProperty).toInt() == index ? item : nullptr;
}
QAction *Commands::ViewBoxView() const
{
    return MenuItem(QStringLiteral("ViewBoxView"));
}
QAction *Commands::ViewLineView() const
{
    return MenuItem(QStringLiteral("ViewLineView"));
}
QAction *Commands::ViewColumnView() const
{
    return MenuItem(QStringLiteral("ViewColumnView"));
}
QAction *Commands::ViewFontPreview() const
{
    return MenuItem(QStringLiteral("ViewFontPreview"));
}
QMenu *Commands::HelpMenu() const
{
    return Menu(QStringLiteral("HelpMenu"));
}
QAction *Commands::HelpHelp() const
{
    return MenuItem(QStringLiteral("HelpHelp"));
}
QAction *Commands::HelpAboutTyporama() const
{
    return MenuItem(QStringLiteral("HelpAboutTyporama"));
}

// ---- Enabling ----------------------------------------------------------------------

void Commands::UpdateEnabling()
{
    // The facts are asked for anew each time, so a change in the host shows in the menus and
    // toolbar only once this has run again.
    EnableFor(mHost->CurrentFacts());
}

// Works from the given facts alone and does not consult the host. Where a command has both a
// button and a menu item, the two get the same value, except for the preview.
void Commands::EnableFor(const Facts &facts)
{
    ViewToolbarItem *toolbar = mToolbar.get();
    const auto button = [](QAction *item) -> QAction * {
        return item;
    };
    // Each menu item is looked up when its step writes it, so a missing one
    // stops the run there with the earlier states written.
    const auto item = [](QAction *entry) -> QAction * {
        return entry;
    };

    // 1. The commands on the selected fonts.
    const bool selected = facts.fontsSelected;
    // Removing needs a collection on screen as well as a selection: with fonts selected in a
    // folder, Add is on and Remove is off.
    const bool removable = selected && facts.collectionShown;
    button(toolbar->AddToCollectionToolItem())->setEnabled(selected);
    item(FontAddToCollection())->setEnabled(selected);
    button(toolbar->RemoveFromCollectionToolItem())->setEnabled(removable);
    item(FontRemoveFromCollection())->setEnabled(removable);

    // 2. Copying the shown collection's files.
    item(CopyFromCollection())->setEnabled(facts.collectionShown && facts.locationHasFonts);

    // 3. The commands on the chosen location. Activate and Deactivate start a
    // task; while one is under way they would only be refused, so they stay
    // off until its end runs this again.
    const bool location = facts.locationChosen;
    // A running task turns off only these two commands. With a location chosen, fonts in it and a
    // task under way, Edit and Delete stay on while Activate and Deactivate go off.
    const bool activatable = location && facts.locationHasFonts && !facts.taskRunning;
    button(toolbar->EditToolItem())->setEnabled(location);
    button(toolbar->DeleteToolItem())->setEnabled(location);
    button(toolbar->ActivateFontsToolItem())->setEnabled(activatable);
    button(toolbar->DeactivateFontsToolItem())->setEnabled(activatable);
    item(FontActivate())->setEnabled(activatable);
    item(FontDeactivate())->setEnabled(activatable);
    item(FileEdit())->setEnabled(location);
    item(FileDelete())->setEnabled(location);

    // 4. The preview button; the View menu's item stays on whatever the fonts.
    button(toolbar->PreviewToolItem())->setEnabled(facts.locationHasFonts);
}

// ---- The commands ------------------------------------------------------------------

void Commands::OnToolbarPressed(QAction *button)
{
    // The object names are the contract with the toolbar: renaming a button there without changing
    // it here leaves that button doing nothing, since an unmatched name falls through. The button
    // must not be null.
    const QString name = button->objectName();
    if (name == QLatin1String("NewToolItem"))
        NewLocation();
    else if (name == QLatin1String("EditToolItem"))
        EditLocation();
    else if (name == QLatin1String("DeleteToolItem"))
        DeleteLocation();
    else if (name == QLatin1String("ActivateFontsToolItem"))
        ActivateFonts();
    else if (name == QLatin1String("DeactivateFontsToolItem"))
        DeactivateFonts();
    else if (name == QLatin1String("AddToCollectionToolItem"))
        AddToCollection();
    else if (name == QLatin1String("RemoveFromCollectionToolItem"))
        RemoveFromCollection();
    else if (name == QLatin1String("LocationsToolItem"))
        ToggleFontLocations();
    else if (name == QLatin1String("PreviewToolItem"))
        ShowPreview();
    else if (name == QLatin1String("BoxViewToolItem"))
        ShowView(FontArea::View::Box);
    else if (name == QLatin1String("LineViewToolItem"))
        ShowView(FontArea::View::Line);
    else if (name == QLatin1String("ColumnViewToolItem"))
        ShowView(FontArea::View::Column);
    else if (name == QLatin1String("HelpToolItem"))
        ShowHelp();
}

void Commands::NewFontFolder()
{
    mHost->NewLocation(LocationKind::Folder);
}

void Commands::NewFontCollection()
{
    mHost->NewLocation(LocationKind::Collection);
}

// The toolbar has a single New button, so the kind comes from what the host shows now; the File
// menu has a separate item for each kind and does not ask.
void Commands::NewLocation()
{
    mHost->NewLocation(mHost->ShownLocationKind());
}

// The kind is read at the moment of the command, so the same item edits a folder or a collection
// depending on what is on screen.
void Commands::EditLocation()
{
    mHost->EditLocation(mHost->ShownLocationKind());
}

void Commands::DeleteLocation()
{
    mHost->DeleteLocation(mHost->ShownLocationKind());
}

void Commands::AddToCollection()
{
    mHost->AddSelectedFontsToCollection();
}

void Commands::RemoveFromCollection()
{
    mHost->RemoveSelectedFontsFromCollection();
}

void Commands::CopyCollectionToFolder()
{
    mHost->CopyCollectionToFolder();
}

// Nothing is checked again here. The enabled states date from the last update, so the host can
// still be asked while a task is running.
void Commands::ActivateFonts()
{
    mHost->ActivateFonts();
}

void Commands::DeactivateFonts()
{
    mHost->DeactivateFonts();
}

void Commands::ToggleFontLocations()
{
    mHost->ToggleFontLocations();
}

void Commands::ShowView(FontArea::View view)
{
    // The toolbar shows the view on screen, whichever command chose it.
    if (mToolbar) {
        // Anything other than Box or Line selects the Column button, so a new view needs its own
        // branch here.
        QAction *button = view == FontArea::View::Box    ? mToolbar->BoxViewToolItem()
                          : view == FontArea::View::Line ? mToolbar->LineViewToolItem()
                                                         : mToolbar->ColumnViewToolItem();
        // Setting the check from code emits toggled but not triggered, so marking the button does
        // not count as the user choosing it.
        button->setChecked(true);
    }
    mHost->ShowView(view);
}

// The menu item stays enabled without fonts, unlike the button, so the host can get this call for
// an empty location.
void Commands::ShowPreview()
{
    mHost->ShowPreviewWindow();
}

void Commands::ShowHelp()
{
    // An empty string means the page was opened; otherwise the text is the reason, shown to the
    // user as it is.
    if (const QString why = OpenHelpPage(); !why.isEmpty())
        Utilities::ShowCautionMessage(why);
}

// Returns once the window has closed. The window deletes itself then, so its pointer is used for
// this one call and not kept.
void Commands::ShowAbout()
{
    // Modal to the whole application, not to this window.
    AboutWindow::Instance()->ShowModal();
}
