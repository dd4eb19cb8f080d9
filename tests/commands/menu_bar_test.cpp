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

namespace {

// Opens a menu as the user does: a click on its title in the bar.
void ClickTitle(QMenuBar *bar, QMenu *menu)
{
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
}

void ClickEntry(QMenu *menu, QAction *entry)
{
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
}

// A shown window that holds a bar, as the main window will.
std::unique_ptr<QMainWindow> WindowWith(QMenuBar *bar)
{
    auto window = std::make_unique<QMainWindow>();
    window->setMenuBar(bar);
    window->setCentralWidget(new QWidget);
    window->resize(640, 400);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("window not exposed");
    return window;
}

} // namespace

class MenuBarTest : public QObject
{
    Q_OBJECT

private slots:
    void entries_data()
    {
        QTest::addColumn<QString>("menu");
        // For a menu its place on the bar, for an entry its place in its menu;
        // both from 1.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("autoEnabled");
        // 0: the entry carries no index.
        QTest::addColumn<int>("index");

        struct Row
        {
            const char *menu;
            int position;
            const char *name;
            const char *caption;
            const char *kind;
            bool autoEnabled;
            int index;
        };
        const Row rows[] = {
            {"FileMenu", 1, "FileMenu", "&File", "menu", true, 0},
            {"FileMenu", 1, "FileNewFontFolder", "New Font &Folder", "item", true, 0},
            {"FileMenu", 2, "FileNewFontCollection", "New Font &Collection", "item", true, 0},
            {"FileMenu", 3, "FileEdit", "&Edit", "item", false, 0},
            {"FileMenu", 4, "FileDelete", "&Delete", "item", false, 0},
            {"FileMenu", 5, "FileQuitSeparator", "-", "separator", true, 0},
            {"FileMenu", 6, "FileQuit", "E&xit", "quit", true, 0},
            {"FontMenu", 2, "FontMenu", "F&ont", "menu", true, 0},
            {"FontMenu", 1, "FontAddToCollection", "A&dd to collection", "item", false, 0},
            {"FontMenu", 2, "FontRemoveFromCollection", "&Remove from collection", "item", false, 0},
            {"FontMenu", 3, "CopyFromCollection", "&Copy collection to folder", "item", false, 0},
            {"FontMenu", 4, "FontActivationSeparator", "-", "separator", true, 0},
            {"FontMenu", 5, "FontActivate", "&Activate", "item", false, 0},
            {"FontMenu", 6, "FontDeactivate", "&Deactivate", "item", false, 0},
            {"ViewMenu", 3, "ViewMenu", "&View", "menu", true, 0},
            {"ViewMenu", 1, "ViewHideFontLocations", "&Hide Font Locations", "item", true, 1},
            {"ViewMenu", 2, "ViewLocationsSeparator", "-", "separator", true, 0},
            {"ViewMenu", 3, "ViewBoxView", "&Box View", "item", true, 0},
            {"ViewMenu", 4, "ViewLineView", "&Line View", "item", true, 0},
            {"ViewMenu", 5, "ViewColumnView", "&Column View", "item", true, 0},
            {"ViewMenu", 6, "ViewPreviewSeparator", "-", "separator", true, 0},
            {"ViewMenu", 7, "ViewFontPreview", "&Font Preview", "item", true, 0},
            {"HelpMenu", 4, "HelpMenu", "&Help", "menu", true, 0},
            {"HelpMenu", 1, "HelpHelp", "&Help", "item", true, 0},
            {"HelpMenu", 2, "HelpAboutSeparator", "-", "separator", true, 0},
            {"HelpMenu", 3, "HelpAboutTyporama", "&About Typorama", "item", true, 0},
        };
        for (const Row &row : rows) {
            QTest::newRow(row.name) << QString::fromUtf8(row.menu) << row.position
                                    << QString::fromUtf8(row.name) << QString::fromUtf8(row.caption)
                                    << QString::fromUtf8(row.kind) << row.autoEnabled << row.index;
        }
    }

    void entries()
    {
        QFETCH(QString, menu);
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, kind);
        QFETCH(bool, autoEnabled);
        QFETCH(int, index);

        MainMenuBar bar;
        QMenu *ownMenu = bar.Menu(menu);
        QVERIFY(ownMenu);
        QAction *entry = bar.Item(name);
        QVERIFY(entry);
        QCOMPARE(entry->objectName(), name);

        if (kind == QLatin1String("menu")) {
            QCOMPARE(entry, ownMenu->menuAction());
            QCOMPARE(bar.actions().indexOf(entry), position - 1);
            QCOMPARE(ownMenu->objectName(), name);
            QCOMPARE(ownMenu->title(), caption);
            QCOMPARE(entry->text(), caption);
        } else {
            QCOMPARE(ownMenu->actions().indexOf(entry), position - 1);
            QCOMPARE(entry->parent(), ownMenu);
            QCOMPARE(entry->isSeparator(), kind == QLatin1String("separator"));
            // A separator shows no text: the "-" would be drawn as a heading.
            QCOMPARE(entry->text(), entry->isSeparator() ? QString() : caption);
            QCOMPARE(entry->menuRole(), kind == QLatin1String("quit") ? QAction::QuitRole : QAction::NoRole);
            QVERIFY(!entry->menu());
            QVERIFY(!entry->isCheckable());
        }
        QCOMPARE(MainMenuBar::IsAutoEnabled(entry), autoEnabled);
        QCOMPARE(entry->property(MainMenuBar::AutoEnabledProperty).toBool(), autoEnabled);
        if (index == 0)
            QVERIFY(!entry->property(MainMenuBar::IndexProperty).isValid());
        else
            QCOMPARE(entry->property(MainMenuBar::IndexProperty).toInt(), index);
        QVERIFY(entry->isVisible());
        QVERIFY(entry->isEnabled());
        QVERIFY(entry->shortcut().isEmpty());
        QVERIFY(entry->shortcuts().isEmpty());
    }

    void holdsFourMenusAndNothingElse()
    {
        MainMenuBar bar;
        QStringList menus;
        QList<int> sizes;
        for (QAction *entry : bar.actions()) {
            QVERIFY(entry->menu());
            menus << entry->menu()->objectName();
            sizes << entry->menu()->actions().size();
        }
        QCOMPARE(menus, QStringList({"FileMenu", "FontMenu", "ViewMenu", "HelpMenu"}));
        QCOMPARE(sizes, QList<int>({6, 6, 7, 3}));

        // Every entry's name is its own, so a lookup by name finds that entry.
        QSet<QString> names;
        int count = 0;
        for (QAction *menuEntry : bar.actions()) {
            names << menuEntry->objectName();
            ++count;
            for (QAction *entry : menuEntry->menu()->actions()) {
                names << entry->objectName();
                ++count;
                QCOMPARE(bar.Item(entry->objectName()), entry);
            }
        }
        QCOMPARE(count, 26);
        QCOMPARE(names.size(), 26);

        QCOMPARE(MainMenuBar::IsAutoEnabled(nullptr), false);
    }

    void lookupOfUnknownNames()
    {
        MainMenuBar bar;
        QVERIFY(!bar.Item(QStringLiteral("FileOpen")));
        QVERIFY(!bar.Item(QString()));
        // Names are compared exactly.
        QVERIFY(!bar.Item(QStringLiteral("fileedit")));
        QVERIFY(!bar.Menu(QStringLiteral("filemenu")));
        // An item is no menu.
        QVERIFY(!bar.Menu(QStringLiteral("FileEdit")));
        QVERIFY(!bar.Menu(QStringLiteral("FileQuitSeparator")));
    }

    void instanceIsMadeOnceAndKeptUntilItsWindowGoes()
    {
        MainMenuBar *bar = MainMenuBar::Instance();
        QVERIFY(bar);
        QCOMPARE(MainMenuBar::Instance(), bar);
        QVERIFY(!bar->parent());
        // The second request built nothing more.
        QCOMPARE(bar->actions().size(), 4);
        QCOMPARE(bar->Menu(QStringLiteral("FileMenu"))->actions().size(), 6);

        QPointer<MainMenuBar> guard = bar;
        {
            QMainWindow window;
            window.setMenuBar(MainMenuBar::Instance());
            QCOMPARE(window.menuBar(), bar);
            QCOMPARE(bar->parentWidget(), &window);
            QCOMPARE(MainMenuBar::Instance(), bar);
        }
        QVERIFY(guard.isNull());

        MainMenuBar *next = MainMenuBar::Instance();
        QVERIFY(next);
        QCOMPARE(MainMenuBar::Instance(), next);
        QCOMPARE(next->actions().size(), 4);
        delete next;
    }

    void openingAMenuRaisesMenuBarSelected_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::newRow("File") << QStringLiteral("FileMenu");
        QTest::newRow("Font") << QStringLiteral("FontMenu");
        QTest::newRow("View") << QStringLiteral("ViewMenu");
        QTest::newRow("Help") << QStringLiteral("HelpMenu");
    }

    void openingAMenuRaisesMenuBarSelected()
    {
        QFETCH(QString, menu);
        auto *bar = new MainMenuBar;
        auto window = WindowWith(bar);
        QMenu *opened = bar->Menu(menu);
        QSignalSpy selected(bar, &MainMenuBar::MenuBarSelected);
        // Raised before the menu shows, so that the items can be set first.
        bool visibleWhenRaised = true;
        connect(bar, &MainMenuBar::MenuBarSelected, this, [&] { visibleWhenRaised = opened->isVisible(); });

        ClickTitle(bar, opened);
        QTRY_VERIFY(opened->isVisible());
        QCOMPARE(selected.size(), 1);
        QVERIFY(!visibleWhenRaised);

        QTest::keyClick(opened, Qt::Key_Escape);
        QTRY_VERIFY(!opened->isVisible());
        QCOMPARE(selected.size(), 1);
    }

    void openingAMenuByItsMnemonicRaisesMenuBarSelected()
    {
        auto *bar = new MainMenuBar;
        auto window = WindowWith(bar);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QSignalSpy selected(bar, &MainMenuBar::MenuBarSelected);

        QTest::keyClick(window.get(), Qt::Key_V, Qt::AltModifier);
        QMenu *view = bar->Menu(QStringLiteral("ViewMenu"));
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(selected.size(), 1);
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(!view->isVisible());
    }

    // Every item but the quit item only reports its choice; the main window
    // binds its commands to that.
    void choosingAnItemTriggersItOnce_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("item");
        QTest::newRow("FileNewFontFolder")
            << QStringLiteral("FileMenu") << QStringLiteral("FileNewFontFolder");
        QTest::newRow("FontActivate") << QStringLiteral("FontMenu") << QStringLiteral("FontActivate");
        QTest::newRow("ViewHideFontLocations")
            << QStringLiteral("ViewMenu") << QStringLiteral("ViewHideFontLocations");
        QTest::newRow("ViewColumnView") << QStringLiteral("ViewMenu") << QStringLiteral("ViewColumnView");
        QTest::newRow("HelpAboutTyporama")
            << QStringLiteral("HelpMenu") << QStringLiteral("HelpAboutTyporama");
    }

    void choosingAnItemTriggersItOnce()
    {
        QFETCH(QString, menu);
        QFETCH(QString, item);
        auto *bar = new MainMenuBar;
        auto window = WindowWith(bar);
        QMenu *opened = bar->Menu(menu);
        QAction *chosen = bar->Item(item);
        QSignalSpy triggered(chosen, &QAction::triggered);
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);

        ClickTitle(bar, opened);
        QTRY_VERIFY(opened->isVisible());
        ClickEntry(opened, chosen);
        QTRY_VERIFY(!opened->isVisible());
        QCOMPARE(triggered.size(), 1);
        // Chosen items keep no check mark: the view items do not show the
        // view in force.
        QVERIFY(!chosen->isChecked());
        QCoreApplication::processEvents();
        QVERIFY(window->isVisible());
        QCOMPARE(quitting.size(), 0);
    }

    // Runs the event loop and ends it through the Exit item, so it comes last.
    void choosingExitClosesTheWindowsAndQuits()
    {
        // A bar that no window took goes with the end of the run.
        delete MainMenuBar::Instance();
        QPointer<MainMenuBar> orphan = MainMenuBar::Instance();

        auto *bar = new MainMenuBar;
        auto window = WindowWith(bar);
        QPointer<MainMenuBar> kept = bar;
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);

        QMenu *file = bar->Menu(QStringLiteral("FileMenu"));
        QTimer::singleShot(0, this, [&] {
            ClickTitle(bar, file);
            QTRY_VERIFY(file->isVisible());
            ClickEntry(file, bar->Item(QStringLiteral("FileQuit")));
        });
        // Should the item fail to quit, the loop still ends, with another code.
        QTimer::singleShot(10000, this, [] { QCoreApplication::exit(2); });
        QCOMPARE(QApplication::exec(), 0);

        QCOMPARE(quitting.size(), 1);
        QVERIFY(!window->isVisible());
        QVERIFY(orphan.isNull());
        // The window's own bar stays with the window.
        QVERIFY(!kept.isNull());
    }
};

QTEST_MAIN(MenuBarTest)
#include "menu_bar_test.moc"
