#pragma once

#include <QMenuBar>
#include <QString>

#include <span>

class QAction;
class QMenu;

// The program's one menu bar: File, Font, View and Help, built once and never
// changed afterwards except for the enabled state of the items that depend on
// the main window's state.
//
// Every entry is a QAction whose objectName is the entry's name; a menu's
// entry is its menuAction(), named like the QMenu itself. The window's
// Commands find the entries by name and bind them to what they do; only
// FileQuit does something of its own (it quits the application).
class MainMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    // The one bar of the run, made (parentless) on the first call. The main
    // window takes it with QMainWindow::setMenuBar; should that window be
    // destroyed with it, the next call makes a new bar. A bar that no window
    // has taken by the time the event loop ends is deleted then. Main thread
    // only. When building the bar throws, nothing is kept and the exception
    // passes on.
    static MainMenuBar *Instance();

    MainMenuBar();
    ~MainMenuBar() override;

    // The entry of that name (a menu's own entry, an item or a separator), or
    // null when the bar has none.
    QAction *Item(const QString &name) const;
    // The menu of that name ("FileMenu", ...), or null.
    QMenu *Menu(const QString &name) const;

    // False for the seven items that the command enabling switches on and off;
    // true for every other entry, whose enabled state nothing changes. False
    // for null or for an action that is not an entry of a MainMenuBar.
    static bool IsAutoEnabled(const QAction *entry);

    // The names of the dynamic properties that the entries carry.
    static constexpr const char *AutoEnabledProperty = "AutoEnabled";
    static constexpr const char *IndexProperty = "Index";

signals:
    // The user opened one of the menus (with the mouse or the keyboard),
    // raised just before it shows, so that the items that depend on the main
    // window's state can be brought up to date.
    void MenuBarSelected();

protected:
    // Each builds its menu with all its entries and appends it to the bar.
    void FileMenu();
    void FontMenu();
    void ViewMenu();
    void HelpMenu();

private:
    // One row of a menu: an item, a separator or the quit item.
    struct Entry;

    void BuildMenu(const QString &name, const QString &title, std::span<const Entry> entries);
};
