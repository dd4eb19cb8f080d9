/*
 * Exercises the command layer apart from the real main window, with a host that only writes down
 * what it is asked to do. Before each test and each data row, init() builds a new window, menu
 * bar, toolbar, host and Commands object, so recorded calls never carry over. Tests set the shown
 * page or the facts on the host, work a control found by its object name, then compare the
 * recorded calls or the controls' enabled states. The raw pointers are only good between init()
 * and cleanup().
 */
#include "commands/commands.h"
#include "commands/enabled_controls.h"
#include "commands/menu_bar.h"
#include "commands/toolbar.h"
#include "display/font_area.h"
#include "framework/exceptions.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTest>

#include <memory>

using Facts = Commands::Facts;
// Lets the data tables hold Facts as a column type. It has to stay at global scope, because the
// macro specialises a Qt template.
Q_DECLARE_METATYPE(Facts)

namespace {

// Stands in for the main window: notes each operation asked of it and hands
// over the facts and the page that the test sets.
class RecordingHost : public CommandHost
{
public:
    // Kept in the order of arrival, so comparing the whole list also shows that no second
    // operation was asked for.
    QStringList calls;
    Facts facts;
    // Independent of facts.collectionShown: page tests set this one, enabling tests set the facts,
    // and neither updates the other.
    Commands::LocationKind shown = Commands::LocationKind::Folder;
    int factReads = 0;

    Facts CurrentFacts() const override
    {
        // The interface makes this method const, yet the read has to be counted. Casting is
        // allowed here because init() creates the host as a non-const object.
        ++const_cast<RecordingHost *>(this)->factReads;
        return facts;
    }
    Commands::LocationKind ShownLocationKind() const override { return shown; }
    void NewLocation(Commands::LocationKind kind) override { calls << QStringLiteral("new ") + Name(kind); }
    void EditLocation(Commands::LocationKind kind) override { calls << QStringLiteral("edit ") + Name(kind); }
    void DeleteLocation(Commands::LocationKind kind) override
    {
        calls << QStringLiteral("delete ") + Name(kind);
    }
    void AddSelectedFontsToCollection() override { calls << QStringLiteral("add"); }
    void RemoveSelectedFontsFromCollection() override { calls << QStringLiteral("remove"); }
    void CopyCollectionToFolder() override { calls << QStringLiteral("copy"); }
    void ActivateFonts() override { calls << QStringLiteral("activate"); }
    void DeactivateFonts() override { calls << QStringLiteral("deactivate"); }
    void ToggleFontLocations() override { calls << QStringLiteral("toggle locations"); }
    void ShowView(FontArea::View view) override
    {
        // A view that is neither Box nor Line is recorded as "view column", so a further view
        // would need its own branch to be told apart.
        calls << (view == FontArea::View::Box    ? QStringLiteral("view box")
                  : view == FontArea::View::Line ? QStringLiteral("view line")
                                                 : QStringLiteral("view column"));
    }
    void ShowPreviewWindow() override { calls << QStringLiteral("preview"); }

private:
    static QString Name(Commands::LocationKind kind)
    {
        return kind == Commands::LocationKind::Folder ? QStringLiteral("folder")
                                                      : QStringLiteral("collection");
    }
};

// The arguments stand in the order of the comment over the enabling table. All five are bool, so
// swapped ones still compile: (false, true, false, true, false) means a collection with fonts is
// shown, but no location is chosen.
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
    // Skipping empty parts makes Words("") an empty list; otherwise it would hold one empty string
    // and never equal the result for "nothing enabled".
    return QString::fromLatin1(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// The commands part on its own: a plain window with the program's menu bar
// and toolbar, and a recording host in place of the main window.
class CommandsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QMainWindow> mWindow;
    MainMenuBar *mBar = nullptr;
    ViewToolbarItem *mToolbar = nullptr;
    // Borrowed: ownership passes to Commands in init().
    RecordingHost *mHost = nullptr;
    Commands *mCommands = nullptr;

    // Looks among the toolbar buttons first and asks the menu bar only when there is no such
    // button. Callers can therefore use one name space for both, provided that no menu item shares
    // a button's name.
    QAction *Control(const QString &name) const
    {
        if (QAction *button = mToolbar->Item(name))
            return button;
        return mBar->Item(name);
    }

    // Presses a toolbar button with the mouse, or chooses a menu item.
    void Choose(const QString &name)
    {
        QAction *control = Control(name);
        // A failed check returns from Choose() only; the calling test goes on, so the message
        // names the control that was not found.
        QVERIFY2(control, qPrintable(name));
        if (mToolbar->Item(name))
            QTest::mouseClick(mToolbar->widgetForAction(control), Qt::LeftButton);
        else
            control->trigger();
    }

    // The commands that are on, in the order of kCommands; a command whose
    // controls disagree shows as "mixed <command>".
    QStringList EnabledCommands() const
    {
        QStringList enabled;
        for (const auto &[command, names] : kCommands) {
            int on = 0;
            for (const QString &name : names)
                on += Control(name)->isEnabled() ? 1 : 0;
            // With two controls, both on lists the command, one on lists it as "mixed", and none
            // on leaves it out. A half-updated command thus fails the comparison instead of
            // passing as on or off.
            if (on == names.size())
                enabled << command;
            else if (on > 0)
                enabled << QStringLiteral("mixed ") + command;
        }
        return enabled;
    }

private slots:
    void init()
    {
        mWindow = std::make_unique<QMainWindow>();
        mBar = new MainMenuBar;
        mWindow->setMenuBar(mBar);
        mToolbar = new ViewToolbarItem(mWindow.get());
        mWindow->addToolBar(mToolbar);
        mWindow->setCentralWidget(new QWidget);
        auto host = std::make_unique<RecordingHost>();
        // Taken before the move, which leaves the local pointer null.
        mHost = host.get();
        mCommands = new Commands(mWindow.get(), mToolbar, std::move(host));
        // The width matters to Choose(): QToolBar hides buttons that do not fit behind its
        // extension button, and the mouse clicks go to the button widgets themselves.
        mWindow->resize(1000, 300);
        mWindow->show();
        // Mouse clicks and opened menus need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
    }

    void cleanup() { mWindow.reset(); }

    void eachControlAsksItsOperation_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("collectionPage");
        QTest::addColumn<QString>("call");

        // The menu's New items ignore the page; the toolbar's New, and Edit
        // and Delete everywhere, follow it.
        QTest::newRow("New Font Folder on the collections") << "FileNewFontFolder" << true << "new folder";
        // The page is the opposite of the item's kind, as in the row before. An item that wrongly
        // followed the page would record "new folder" here.
        QTest::newRow("New Font Collection on the folders")
            << "FileNewFontCollection" << false << "new collection";
        QTest::newRow("New button on the folders") << "NewToolItem" << false << "new folder";
        QTest::newRow("New button on the collections") << "NewToolItem" << true << "new collection";
        QTest::newRow("Edit item on the folders") << "FileEdit" << false << "edit folder";
        QTest::newRow("Edit button on the collections") << "EditToolItem" << true << "edit collection";
        QTest::newRow("Delete item on the collections") << "FileDelete" << true << "delete collection";
        QTest::newRow("Delete button on the folders") << "DeleteToolItem" << false << "delete folder";
        // From here on the recorded words carry no location kind, so the page column only sets the
        // scene.
        QTest::newRow("Add item") << "FontAddToCollection" << false << "add";
        QTest::newRow("Add button") << "AddToCollectionToolItem" << false << "add";
        QTest::newRow("Remove item") << "FontRemoveFromCollection" << true << "remove";
        QTest::newRow("Remove button") << "RemoveFromCollectionToolItem" << true << "remove";
        QTest::newRow("Copy item") << "CopyFromCollection" << true << "copy";
        QTest::newRow("Activate item") << "FontActivate" << false << "activate";
        QTest::newRow("Activate button") << "ActivateFontsToolItem" << false << "activate";
        QTest::newRow("Deactivate item") << "FontDeactivate" << false << "deactivate";
        QTest::newRow("Deactivate button") << "DeactivateFontsToolItem" << false << "deactivate";
        QTest::newRow("Hide Font Locations") << "ViewHideFontLocations" << false << "toggle locations";
        QTest::newRow("Locations button") << "LocationsToolItem" << false << "toggle locations";
        QTest::newRow("Box View item") << "ViewBoxView" << false << "view box";
        QTest::newRow("Line View item") << "ViewLineView" << false << "view line";
        QTest::newRow("Column View button") << "ColumnViewToolItem" << false << "view column";
        QTest::newRow("Font Preview item") << "ViewFontPreview" << false << "preview";
        QTest::newRow("Preview button") << "PreviewToolItem" << false << "preview";
    }

    void eachControlAsksItsOperation()
    {
        QFETCH(QString, control);
        QFETCH(bool, collectionPage);
        QFETCH(QString, call);
        mHost->shown = collectionPage ? Commands::LocationKind::Collection : Commands::LocationKind::Folder;
        Choose(control);
        // Compared with a list of one, so a control connected twice fails as surely as one not
        // connected.
        QCOMPARE(mHost->calls, QStringList{call});
    }

    // Whichever control chose a view, its toolbar button shows it pressed.
    void theChosenViewShowsOnItsButton_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("Line View item") << "ViewLineView"
                                        << "LineViewToolItem";
        QTest::newRow("Column View item") << "ViewColumnView"
                                          << "ColumnViewToolItem";
        QTest::newRow("Line View button") << "LineViewToolItem"
                                          << "LineViewToolItem";
    }

    void theChosenViewShowsOnItsButton()
    {
        QFETCH(QString, control);
        QFETCH(QString, pressed);
        Choose(control);
        // Compared by object name, since the control chosen may be a menu item while the checked
        // action belongs to the toolbar's group.
        QCOMPARE(mToolbar->ViewButtons()->checkedAction()->objectName(), pressed);
        // Back to the box view from the menu.
        mCommands->ViewBoxView()->trigger();
        QCOMPARE(mToolbar->ViewButtons()->checkedAction(), mToolbar->BoxViewToolItem());
        // Only the last entry is compared, because the first choice was recorded too: "view line",
        // then "view box".
        QCOMPARE(mHost->calls.last(), QStringLiteral("view box"));
    }

    // The rows bear out these rules: add needs a selection; remove a selection and a collection;
    // copy a collection with fonts; edit a chosen location; activate a chosen location with fonts
    // and no running task; preview only fonts. Expected words must keep the order of kCommands,
    // since the lists are compared in order.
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
        // Copy depends on the collection shown, not on a chosen row, so it stays on while edit and
        // activate drop out.
        QTest::newRow("collection without a chosen row")
            << MakeFacts(false, true, false, true, false) << Words("copy preview");
        // The same facts as "selected in a collection" plus a running task: only activate
        // disappears.
        QTest::newRow("a task under way")
            << MakeFacts(true, true, true, true, true) << Words("add remove copy edit preview");
        QTest::newRow("a task under way, no row")
            << MakeFacts(false, false, false, true, true) << Words("preview");
    }

    void enablingFollowsTheFacts()
    {
        QFETCH(Facts, facts);
        QFETCH(QStringList, enabled);
        // From the opposite of what is expected, so that every control must
        // be written.
        for (const auto &[command, names] : kCommands) {
            for (const QString &name : names)
                Control(name)->setEnabled(!enabled.contains(command));
        }
        mCommands->EnableFor(facts);
        QCOMPARE(EnabledCommands(), enabled);

        // The same from the host's facts.
        EnableAllFourteen();
        // UpdateEnabling() takes no facts and asks the host, so they must be set before it runs.
        // All controls were switched on just above, so what EnableFor() had turned off must be
        // turned off again.
        mHost->facts = facts;
        mCommands->UpdateEnabling();
        QCOMPARE(EnabledCommands(), enabled);

        // Nothing else changes: every other item and button stays on.
        for (QAction *entry : mBar->findChildren<QAction *>()) {
            // The search goes through everything below the bar, including items whose state
            // follows the facts. Those are passed over, as they may rightly be off.
            if (MainMenuBar::IsAutoEnabled(entry))
                QVERIFY2(entry->isEnabled(), qPrintable(entry->objectName()));
        }
        // Toolbar buttons are not found under the menu bar, so the ones that must stay on are
        // named here.
        for (const char *name : {"NewToolItem", "LocationsToolItem", "BoxViewToolItem", "LineViewToolItem",
                                 "ColumnViewToolItem", "HelpToolItem"})
            QVERIFY2(mToolbar->Item(QString::fromLatin1(name))->isEnabled(), name);
    }

    void openingAMenuReadsTheFactsAnew()
    {
        mHost->facts = MakeFacts(true, false, true, true, false);
        // Building the window and Commands has read no facts, so the single read counted below
        // comes from opening the menu.
        QCOMPARE(mHost->factReads, 0);
        QMenu *font = mCommands->FontMenu();
        mWindow->menuBar()->setActiveAction(font->menuAction());
        // The popup appears through the event loop, hence the retrying check.
        QTRY_VERIFY(font->isVisible());
        QCOMPARE(mHost->factReads, 1);
        QCOMPARE(EnabledCommands(), Words("add edit activate preview"));
        // Closed before cleanup() destroys the window that the menu belongs to.
        font->close();
        mWindow->menuBar()->setActiveAction(nullptr);
    }

    // Items are looked up in the window's menu bar at each call.
    void withoutAMenuBarTheItemsCannotBeReached()
    {
        // QMainWindow schedules the replaced bar for deletion, so mBar must not be used after
        // this. The name chosen below is a toolbar button's, which Control() finds without asking
        // the bar.
        mWindow->setMenuBar(nullptr);
        // The toolbar still works.
        Choose(QStringLiteral("PreviewToolItem"));
        QCOMPARE(mHost->calls, QStringList{QStringLiteral("preview")});
    }

    void itemsAreReachedByName()
    {
        QCOMPARE(mCommands->FileNewFontFolder()->objectName(), QStringLiteral("FileNewFontFolder"));
        QCOMPARE(mCommands->FileQuit()->objectName(), QStringLiteral("FileQuit"));
        // The index must match the one stored with the item: 1 finds it, while 0 gives null even
        // though the name is right.
        QCOMPARE(mCommands->ViewHideFontLocations(1)->objectName(), QStringLiteral("ViewHideFontLocations"));
        // The item carries the index 1 and no other.
        QVERIFY(!mCommands->ViewHideFontLocations(0));
        QCOMPARE(mCommands->HelpMenu()->objectName(), QStringLiteral("HelpMenu"));
        QCOMPARE(mCommands->HelpAboutTyporama()->parent(), mCommands->HelpMenu());
    }

private:
    // Sets the controls directly rather than through Commands, so the starting state does not
    // depend on the code under test.
    void EnableAllFourteen()
    {
        for (const auto &[command, names] : kCommands) {
            for (const QString &name : names)
                Control(name)->setEnabled(true);
        }
    }
};

// The test class is defined in a source file, so its moc output is included after the definition.
QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
