#include "commands/commands.h"
#include "commands/enabled_controls.h"
#include "commands/menu_bar.h"
#include "commands/toolbar.h"
#include "display/font_area.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

using Facts = Commands::Facts;
using Accessor = QAction *(Commands::*)() const;
Q_DECLARE_METATYPE(Facts)
Q_DECLARE_METATYPE(Accessor)

namespace {

Facts MakeFacts(bool selected, bool collection, bool location, bool fonts, bool task)
{
    Facts facts;
    facts.fontsSelected = selected;
    facts.collectionShown = collection;
    facts.locationChosen = location;
    facts.locationHasFonts = fonts;
    facts.taskRunning = task;
    return facts;
}

QStringList Words(const char *spaced)
{
    return QString::fromLatin1(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Every entry of the bar's menus, separators left out.
QList<QAction *> MenuItems(const MainMenuBar &bar)
{
    QList<QAction *> items;
    for (QMenu *menu : {bar.FileMenu(), bar.FontMenu(), bar.ViewMenu(), bar.HelpMenu()}) {
        for (QAction *entry : menu->actions()) {
            if (!entry->isSeparator())
                items << entry;
        }
    }
    return items;
}

QList<QAction *> Buttons(const MainToolBar &toolBar)
{
    QList<QAction *> buttons;
    for (QAction *item : toolBar.actions()) {
        if (!item->isSeparator())
            buttons << item;
    }
    return buttons;
}

} // namespace

// The commands part on its own: a plain window with the commands' menu bar
// and tool bar, as the main window makes them.
class CommandsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QMainWindow> mWindow;
    Commands *mCommands = nullptr;
    MainMenuBar *mBar = nullptr;
    MainToolBar *mToolBar = nullptr;

    void Click(QAction *button) { QTest::mouseClick(mToolBar->widgetForAction(button), Qt::LeftButton); }

private slots:
    void init()
    {
        mWindow = std::make_unique<QMainWindow>();
        mCommands = new Commands(mWindow.get());
        mBar = new MainMenuBar(*mCommands, mWindow.get());
        mWindow->setMenuBar(mBar);
        mToolBar = new MainToolBar(*mCommands, mWindow.get());
        mWindow->addToolBar(mToolBar);
        mWindow->setCentralWidget(new QWidget);
        mWindow->resize(1000, 300);
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
    }

    void cleanup() { mWindow.reset(); }

    // A command on both the menu and the tool bar is one action there: its
    // item and its button share its text, enabled state and trigger.
    void aCommandOnBothIsOneActionInBoth_data()
    {
        QTest::addColumn<Accessor>("accessor");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("button");
        QTest::newRow("Edit") << Accessor(&Commands::FileEdit) << "&Edit"
                              << "Edit";
        QTest::newRow("Delete") << Accessor(&Commands::FileDelete) << "&Delete"
                                << "Delete";
        QTest::newRow("Add") << Accessor(&Commands::FontAddToCollection) << "A&dd to collection"
                             << "Add";
        QTest::newRow("Remove") << Accessor(&Commands::FontRemoveFromCollection) << "&Remove from collection"
                                << "Remove";
        QTest::newRow("Activate") << Accessor(&Commands::FontActivate) << "&Activate"
                                  << "Activate";
        QTest::newRow("Deactivate") << Accessor(&Commands::FontDeactivate) << "&Deactivate"
                                    << "Deactivate";
        QTest::newRow("Locations") << Accessor(&Commands::ViewHideFontLocations) << "&Hide Font Locations"
                                   << "Locations";
        QTest::newRow("Help") << Accessor(&Commands::HelpHelp) << "&Help"
                              << "Help";
    }

    void aCommandOnBothIsOneActionInBoth()
    {
        QFETCH(Accessor, accessor);
        QFETCH(QString, item);
        QFETCH(QString, button);
        QAction *command = (mCommands->*accessor)();
        QCOMPARE(MenuItems(*mBar).count(command), 1);
        QCOMPARE(Buttons(*mToolBar).count(command), 1);
        QCOMPARE(command->text(), item);
        auto *toolButton = qobject_cast<QToolButton *>(mToolBar->widgetForAction(command));
        QVERIFY(toolButton);
        QCOMPARE(toolButton->text(), button);

        // Switching the command off switches off both.
        command->setEnabled(false);
        QVERIFY(!toolButton->isEnabled());
        QVERIFY(command->associatedObjects().contains(mToolBar));
        QVERIFY(std::any_of(command->associatedObjects().cbegin(), command->associatedObjects().cend(),
                            [](QObject *shower) { return qobject_cast<QMenu *>(shower); }));
        command->setEnabled(true);
        QVERIFY(toolButton->isEnabled());

        // The item and the button trigger the same command.
        if (command == mCommands->HelpHelp())
            disconnect(command, &QAction::triggered, mCommands, nullptr);
        QSignalSpy triggered(command, &QAction::triggered);
        Click(command);
        QCOMPARE(triggered.size(), 1);
    }

    // The menu shows every command but the tool bar's New and its view and
    // preview buttons, which behave apart from their items; the tool bar shows
    // no action that the commands do not own.
    void theBarsShowTheCommandsActions()
    {
        QList<QAction *> owned = mCommands->findChildren<QAction *>();
        QList<QAction *> shown = MenuItems(*mBar) + Buttons(*mToolBar);
        for (QAction *action : shown)
            QVERIFY2(owned.contains(action), qPrintable(action->text()));
        QCOMPARE(MenuItems(*mBar).size(), 17);
        QCOMPARE(Buttons(*mToolBar).size(), 13);
        // 17 items and 13 buttons, 8 of them shared.
        QCOMPARE(owned.size(), 17 + 13 - 8);
        for (QAction *apart :
             {mCommands->NewLocationButton(), mCommands->BoxViewButton(), mCommands->LineViewButton(),
              mCommands->ColumnViewButton(), mCommands->PreviewButton()})
            QVERIFY(!MenuItems(*mBar).contains(apart));
    }

    // Whichever control chose a view, its tool bar button shows it pressed,
    // and the view is asked for once.
    void theChosenViewShowsOnItsButton_data()
    {
        QTest::addColumn<Accessor>("control");
        QTest::addColumn<Accessor>("pressed");
        QTest::addColumn<FontArea::View>("view");
        QTest::newRow("Line View item") << Accessor(&Commands::ViewLineView)
                                        << Accessor(&Commands::LineViewButton) << FontArea::View::Line;
        QTest::newRow("Column View item") << Accessor(&Commands::ViewColumnView)
                                          << Accessor(&Commands::ColumnViewButton) << FontArea::View::Column;
        QTest::newRow("Line View button") << Accessor(&Commands::LineViewButton)
                                          << Accessor(&Commands::LineViewButton) << FontArea::View::Line;
        QTest::newRow("Column View button")
            << Accessor(&Commands::ColumnViewButton) << Accessor(&Commands::ColumnViewButton)
            << FontArea::View::Column;
    }

    void theChosenViewShowsOnItsButton()
    {
        QFETCH(Accessor, control);
        QFETCH(Accessor, pressed);
        QFETCH(FontArea::View, view);
        QSignalSpy chosen(mCommands, &Commands::ViewChosen);
        QAction *action = (mCommands->*control)();
        if (Buttons(*mToolBar).contains(action))
            Click(action);
        else
            action->trigger();
        QCOMPARE(mCommands->ViewButtons()->checkedAction(), (mCommands->*pressed)());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).value<FontArea::View>(), view);
        // Back to the box view from the menu.
        mCommands->ViewBoxView()->trigger();
        QCOMPARE(mCommands->ViewButtons()->checkedAction(), mCommands->BoxViewButton());
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen.at(1).at(0).value<FontArea::View>(), FontArea::View::Box);
    }

    void enablingFollowsTheFacts_data()
    {
        QTest::addColumn<Facts>("facts");
        QTest::addColumn<QStringList>("enabled");
        // selected, collection shown, location chosen, location has fonts,
        // task running
        QTest::newRow("nothing") << MakeFacts(false, false, false, false, false) << Words("");
        QTest::newRow("fonts only") << MakeFacts(false, false, false, true, false) << Words("preview");
        QTest::newRow("selected in a folder")
            << MakeFacts(true, false, true, true, false) << Words("add edit activate preview");
        QTest::newRow("selected in a collection")
            << MakeFacts(true, true, true, true, false) << Words("add remove copy edit activate preview");
        QTest::newRow("empty collection chosen")
            << MakeFacts(false, true, true, false, false) << Words("edit");
        QTest::newRow("collection without a chosen row")
            << MakeFacts(false, true, false, true, false) << Words("copy preview");
        QTest::newRow("a task under way")
            << MakeFacts(true, true, true, true, true) << Words("add remove copy edit preview");
        QTest::newRow("a task under way, no row")
            << MakeFacts(false, false, false, true, true) << Words("preview");
    }

    void enablingFollowsTheFacts()
    {
        QFETCH(Facts, facts);
        QFETCH(QStringList, enabled);
        // From the opposite of what is expected, so that every action must
        // be written.
        EnableAll(*mCommands, false, enabled);
        mCommands->UpdateEnabling(facts);
        QCOMPARE(EnabledCommands(*mCommands), enabled);

        // Nothing else changes: every other item and button stays on, the
        // View menu's Font Preview among them.
        QVERIFY(OthersStayOn(*mCommands));
        QVERIFY(mCommands->ViewFontPreview()->isEnabled());
        for (QAction *item : MenuItems(*mBar) + Buttons(*mToolBar)) {
            const bool written = std::any_of(kCommands.cbegin(), kCommands.cend(), [&](const auto &command) {
                return std::any_of(
                    command.second.cbegin(), command.second.cend(),
                    [&](CommandAccessor accessor) { return (mCommands->*accessor)() == item; });
            });
            if (!written)
                QVERIFY2(item->isEnabled(), qPrintable(item->text()));
        }
    }

    // The button and the item of each command agree whatever the facts.
    void menuAndToolBarAgree()
    {
        for (bool on : {true, false}) {
            mCommands->UpdateEnabling(MakeFacts(on, on, on, on, false));
            for (QAction *button : Buttons(*mToolBar)) {
                QCOMPARE(mToolBar->widgetForAction(button)->isEnabled(), button->isEnabled());
                if (MenuItems(*mBar).contains(button))
                    QCOMPARE(button->isEnabled(), on || button == mCommands->ViewHideFontLocations() ||
                                                      button == mCommands->HelpHelp());
            }
        }
    }
};

QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
