/*
 * Checks the main menu bar made from a Commands object: which action stands where and how it
 * looks, and what happens when a menu is opened or an item chosen. The data tables hold pointers
 * to member functions, which each case applies to the bar and commands it has made itself. Cases
 * that only read the structure do without a window, while those that click or type use a shown
 * WindowWithBar. QtTest runs the slots in the order they are declared, and the Exit case must stay
 * last because it quits the application.
 */
#include "commands/commands.h"
#include "commands/menu_bar.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using MenuAccessor = QMenu *(MainMenuBar::*)() const;
using Accessor = QAction *(Commands::*)() const;
// Registering the types lets addColumn and QFETCH carry them. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(MenuAccessor)
Q_DECLARE_METATYPE(Accessor)

namespace {

// Opens a menu as the user does: a click on its title in the bar.
void ClickTitle(QMenuBar *bar, QMenu *menu)
{
    // actionGeometry is in the bar's own coordinates, which are the ones mouseClick takes for the
    // bar.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
}

void ClickEntry(QMenu *menu, QAction *entry)
{
    // The menu must be open for this, so callers wait until it is visible.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
}

// A shown window that owns the commands and a menu bar of them, as the main
// window does.
struct WindowWithBar
{
    // Declared first, because the members below take its address and are made in the order they
    // are declared. The window deletes the bar as its child, so nothing here deletes it.
    QMainWindow window;
    Commands *commands = new Commands(&window);
    // Reads *commands, so it must stay below that member.
    MainMenuBar *bar = new MainMenuBar(*commands, &window);

    WindowWithBar()
    {
        window.setMenuBar(bar);
        window.setCentralWidget(new QWidget);
        window.resize(640, 400);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("window not exposed");
    }
};

} // namespace

class MenuBarTest : public QObject
{
    Q_OBJECT

private slots:
    void entries_data()
    {
        QTest::addColumn<MenuAccessor>("menu");
        // The entry's place in its menu, from 1.
        QTest::addColumn<int>("position");
        // Null for a separator.
        QTest::addColumn<Accessor>("accessor");
        QTest::addColumn<QString>("caption");

        struct Row
        {
            // The typed fields turn the nullptr of a separator into an Accessor, so that the cell
            // has the type its column was declared with.
            MenuAccessor menu;
            int position;
            Accessor accessor;
            const char *caption;
        };
        const Row rows[] = {
            {&MainMenuBar::FileMenu, 1, &Commands::FileNewFontFolder, "New Font &Folder"},
            {&MainMenuBar::FileMenu, 2, &Commands::FileNewFontCollection, "New Font &Collection"},
            {&MainMenuBar::FileMenu, 3, &Commands::FileEdit, "&Edit"},
            {&MainMenuBar::FileMenu, 4, &Commands::FileDelete, "&Delete"},
            {&MainMenuBar::FileMenu, 5, nullptr, ""},
            {&MainMenuBar::FileMenu, 6, &Commands::FileQuit, "E&xit"},
            {&MainMenuBar::FontMenu, 1, &Commands::FontAddToCollection, "A&dd to collection"},
            {&MainMenuBar::FontMenu, 2, &Commands::FontRemoveFromCollection, "&Remove from collection"},
            {&MainMenuBar::FontMenu, 3, &Commands::CopyFromCollection, "&Copy collection to folder"},
            {&MainMenuBar::FontMenu, 4, nullptr, ""},
            {&MainMenuBar::FontMenu, 5, &Commands::FontActivate, "&Activate"},
            {&MainMenuBar::FontMenu, 6, &Commands::FontDeactivate, "&Deactivate"},
            {&MainMenuBar::ViewMenu, 1, &Commands::ViewHideFontLocations, "&Hide Font Locations"},
            {&MainMenuBar::ViewMenu, 2, nullptr, ""},
            {&MainMenuBar::ViewMenu, 3, &Commands::ViewBoxView, "&Box View"},
            {&MainMenuBar::ViewMenu, 4, &Commands::ViewLineView, "&Line View"},
            {&MainMenuBar::ViewMenu, 5, &Commands::ViewColumnView, "&Column View"},
            {&MainMenuBar::ViewMenu, 6, nullptr, ""},
            {&MainMenuBar::ViewMenu, 7, &Commands::ViewFontPreview, "&Font Preview"},
            {&MainMenuBar::HelpMenu, 1, &Commands::HelpHelp, "&Help"},
            {&MainMenuBar::HelpMenu, 2, nullptr, ""},
            {&MainMenuBar::HelpMenu, 3, &Commands::HelpAboutTyporama, "&About Typorama"},
        };
        for (const Row &row : rows) {
            // A separator has no caption, so its row is named after its place: position 5 gives
            // "separator 5".
            const QString name = row.accessor ? QString::fromUtf8(row.caption)
                                              : QStringLiteral("separator %1").arg(row.position);
            QTest::newRow(qPrintable(name))
                << row.menu << row.position << row.accessor << QString::fromUtf8(row.caption);
        }
    }

    void entries()
    {
        QFETCH(MenuAccessor, menu);
        QFETCH(int, position);
        QFETCH(Accessor, accessor);
        QFETCH(QString, caption);

        Commands commands;
        MainMenuBar bar(commands);
        QMenu *ownMenu = (bar.*menu)();
        QVERIFY(ownMenu);
        // Positions count from 1, so position 6 reads index 5. For a place past the end value()
        // gives null, which the next check reports, where at() would stop the program.
        QAction *entry = ownMenu->actions().value(position - 1);
        QVERIFY(entry);
        if (!accessor) {
            // A separator shows no text: a text would be drawn as a heading.
            QVERIFY(entry->isSeparator());
            QVERIFY(entry->text().isEmpty());
            // The checks below call through the accessor, which is null for a separator.
            return;
        }
        // Compares the objects and not their texts: the menu must hold the command's own action,
        // so that enabling or triggering it works everywhere at once.
        QCOMPARE(entry, (commands.*accessor)());
        QVERIFY(!entry->isSeparator());
        QCOMPARE(entry->text(), caption);
        // By default Qt guesses a role from the text and on macOS moves such items into the
        // application menu. NoRole keeps them in place; only the Exit item is marked to be moved.
        QCOMPARE(entry->menuRole(), accessor == &Commands::FileQuit ? QAction::QuitRole : QAction::NoRole);
        QVERIFY(!entry->menu());
        QVERIFY(!entry->isCheckable());
        // Menu items show no icons, even those that the tool bar shows with one.
        QVERIFY(entry->icon().isNull() || !entry->isIconVisibleInMenu());
        QVERIFY(entry->isVisible());
        QVERIFY(entry->isEnabled());
        // The letter after "&" in a caption works through the open menu and is no shortcut, so
        // both lists must be empty.
        QVERIFY(entry->shortcut().isEmpty());
        QVERIFY(entry->shortcuts().isEmpty());
    }

    void holdsFourMenusAndNothingElse()
    {
        Commands commands;
        MainMenuBar bar(commands);
        QStringList titles;
        QStringList names;
        QList<int> sizes;
        for (QAction *entry : bar.actions()) {
            // An action on the bar that opens no menu, a separator included, fails here.
            QVERIFY(entry->menu());
            QVERIFY(entry->isVisible());
            QVERIFY(entry->isEnabled());
            titles << entry->text();
            names << entry->menu()->objectName();
            sizes << entry->menu()->actions().size();
        }
        QCOMPARE(titles, QStringList({"&File", "F&ont", "&View", "&Help"}));
        QCOMPARE(names, QStringList({"FileMenu", "FontMenu", "ViewMenu", "HelpMenu"}));
        // Separators count too: View has 5 commands and 2 separators, which makes 7. The sizes
        // also catch an extra entry at the end of a menu, which the rows of entries would not
        // notice.
        QCOMPARE(sizes, QList<int>({6, 6, 7, 3}));
        QCOMPARE(bar.FileMenu()->menuAction(), bar.actions().at(0));
        QCOMPARE(bar.FontMenu()->menuAction(), bar.actions().at(1));
        QCOMPARE(bar.ViewMenu()->menuAction(), bar.actions().at(2));
        QCOMPARE(bar.HelpMenu()->menuAction(), bar.actions().at(3));
        QCOMPARE(bar.HelpMenu()->title(), QStringLiteral("&Help"));
    }

    // The tool bar's icons take no room in the menus: each menu is as wide
    // as one of the same texts without icons.
    void menusLeaveNoRoomForIcons()
    {
        Commands commands;
        MainMenuBar bar(commands);
        for (QMenu *menu : {bar.FileMenu(), bar.FontMenu(), bar.ViewMenu(), bar.HelpMenu()}) {
            // The comparison menu gets the same texts and separators, so a difference in size can
            // only come from something else, such as a column for icons.
            QMenu plain;
            for (QAction *entry : menu->actions()) {
                if (entry->isSeparator())
                    plain.addSeparator();
                else
                    plain.addAction(entry->text());
            }
            QCOMPARE(menu->sizeHint(), plain.sizeHint());
        }
    }

    // Each window makes its own bar and takes it with it.
    void theBarGoesWithItsWindow()
    {
        // Declared outside the block, so that it can still be asked after the window has been
        // destroyed at the block's end.
        QPointer<MainMenuBar> bar;
        {
            WindowWithBar shown;
            bar = shown.bar;
            // The cast is needed because QCOMPARE wants both sides to be of one type.
            QCOMPARE(shown.window.menuBar(), static_cast<QMenuBar *>(shown.bar));
            QCOMPARE(bar->parentWidget(), &shown.window);
        }
        QVERIFY(bar.isNull());
    }

    void openingAMenuRaisesMenuAboutToShow_data()
    {
        QTest::addColumn<MenuAccessor>("menu");
        // The cast gives the cell exactly the type named in addColumn, which QtTest checks when
        // the row is filled.
        QTest::newRow("File") << MenuAccessor(&MainMenuBar::FileMenu);
        QTest::newRow("Font") << MenuAccessor(&MainMenuBar::FontMenu);
        QTest::newRow("View") << MenuAccessor(&MainMenuBar::ViewMenu);
        QTest::newRow("Help") << MenuAccessor(&MainMenuBar::HelpMenu);
    }

    void openingAMenuRaisesMenuAboutToShow()
    {
        QFETCH(MenuAccessor, menu);
        WindowWithBar shown;
        QMenu *opened = (shown.bar->*menu)();
        QSignalSpy selected(shown.bar, &MainMenuBar::MenuAboutToShow);
        // Raised before the menu shows, so that the items can be set first.
        bool visibleWhenRaised = true;
        // The flag starts as true, so only a signal that comes while the menu is still hidden can
        // turn it to false.
        connect(shown.bar, &MainMenuBar::MenuAboutToShow, this,
                [&] { visibleWhenRaised = opened->isVisible(); });

        ClickTitle(shown.bar, opened);
        QTRY_VERIFY(opened->isVisible());
        QCOMPARE(selected.size(), 1);
        QVERIFY(!visibleWhenRaised);

        QTest::keyClick(opened, Qt::Key_Escape);
        QTRY_VERIFY(!opened->isVisible());
        // The count is taken again to show that closing the menu does not raise the signal a
        // second time.
        QCOMPARE(selected.size(), 1);
    }

    void openingAMenuByItsMnemonicRaisesMenuAboutToShow()
    {
        WindowWithBar shown;
        shown.window.activateWindow();
        // Key combinations for the menu bar work only in the active window, and activation takes a
        // moment.
        QVERIFY(QTest::qWaitForWindowActive(&shown.window));
        QSignalSpy selected(shown.bar, &MainMenuBar::MenuAboutToShow);

        // "V" is the marked letter of "&View". The key goes to the window and not to the bar, as
        // it does when a user types it.
        QTest::keyClick(&shown.window, Qt::Key_V, Qt::AltModifier);
        QMenu *view = shown.bar->ViewMenu();
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(selected.size(), 1);
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(!view->isVisible());
    }

    // Choosing an item triggers its command once; the window connects the
    // commands to what they do.
    void choosingAnItemTriggersItOnce_data()
    {
        QTest::addColumn<MenuAccessor>("menu");
        QTest::addColumn<Accessor>("item");
        QTest::newRow("New Font Folder")
            << MenuAccessor(&MainMenuBar::FileMenu) << Accessor(&Commands::FileNewFontFolder);
        QTest::newRow("Activate") << MenuAccessor(&MainMenuBar::FontMenu)
                                  << Accessor(&Commands::FontActivate);
        QTest::newRow("Hide Font Locations")
            << MenuAccessor(&MainMenuBar::ViewMenu) << Accessor(&Commands::ViewHideFontLocations);
        QTest::newRow("Column View") << MenuAccessor(&MainMenuBar::ViewMenu)
                                     << Accessor(&Commands::ViewColumnView);
    }

    void choosingAnItemTriggersItOnce()
    {
        QFETCH(MenuAccessor, menu);
        QFETCH(Accessor, item);
        WindowWithBar shown;
        QMenu *opened = (shown.bar->*menu)();
        QAction *chosen = (shown.commands->*item)();
        QSignalSpy triggered(chosen, &QAction::triggered);
        // Watches for the application quitting, which none of the items in the table may cause.
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);

        ClickTitle(shown.bar, opened);
        QTRY_VERIFY(opened->isVisible());
        ClickEntry(opened, chosen);
        // A menu closes itself when an item is chosen, so this also shows that the click reached
        // the item.
        QTRY_VERIFY(!opened->isVisible());
        QCOMPARE(triggered.size(), 1);
        // Chosen items keep no check mark: the view items do not show the
        // view in force.
        QVERIFY(!chosen->isChecked());
        // Lets events that are still waiting run, so that a close or quit that was only queued
        // would show in the two checks below.
        QCoreApplication::processEvents();
        QVERIFY(shown.window.isVisible());
        QCOMPARE(quitting.size(), 0);
    }

    // Runs the event loop and ends it through the Exit item, so it comes last.
    void choosingExitClosesTheWindowsAndQuits()
    {
        auto shown = std::make_unique<WindowWithBar>();
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);

        QMenu *file = shown->bar->FileMenu();
        // With a delay of 0 the clicks wait until exec() below runs the loop. Quitting before that
        // would have no effect, as there would be no loop to end.
        QTimer::singleShot(0, this, [&] {
            ClickTitle(shown->bar, file);
            // If this fails, only the lambda is left and Exit is never clicked; the timer below
            // then ends the loop.
            QTRY_VERIFY(file->isVisible());
            ClickEntry(file, shown->commands->FileQuit());
        });
        // Should the item fail to quit, the loop still ends, with another code.
        QTimer::singleShot(10000, this, [] { QCoreApplication::exit(2); });
        // The code tells the two ends apart: 0 comes from the Exit item and 2 from the timer. The
        // signal counted below would be sent in both cases.
        QCOMPARE(QApplication::exec(), 0);

        QCOMPARE(quitting.size(), 1);
        // The window object outlives the loop, so it can still be asked whether Exit closed it.
        QVERIFY(!shown->window.isVisible());
    }
};

QTEST_MAIN(MenuBarTest)
#include "menu_bar_test.moc"
