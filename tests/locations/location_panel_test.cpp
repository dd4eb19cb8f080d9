// The location panel's signals: what it asks of the window's other parts and
// tells them when the user chooses a location, leaves a list or moves the
// splitter. The panel sits in the main window, whose font tasks run a load
// that loads nothing; the window's side of it is tested in
// location_lists_test and the tests of the other parts.

#include "display/font_area.h"
#include "framework/list_box.h"
#include "framework/message_box.h"
#include "library/font_folder.h"
#include "location_test_support.h"
#include "locations/location_panel.h"
#include "locations/splitter.h"
#include "shell/main_window.h"
#include "support/test_environment.h"
#include "tasks/font_tasks.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

using Kind = library::ShownLocation::Kind;

// What the panel asked, in order: "load", "clear", "reset", and
// "caption: <text>".
class Requests : public QObject
{
public:
    explicit Requests(LocationPanel *panel)
    {
        connect(panel, &LocationPanel::LoadRequested, this, [this] { calls.append(QStringLiteral("load")); });
        connect(panel, &LocationPanel::FontAreaClearRequested, this,
                [this] { calls.append(QStringLiteral("clear")); });
        connect(panel, &LocationPanel::FontAreaResetRequested, this,
                [this] { calls.append(QStringLiteral("reset")); });
        connect(panel, &LocationPanel::FontAreaCaptionRequested, this,
                [this](const QString &caption) { calls.append(QStringLiteral("caption: ") + caption); });
    }

    QStringList calls;
};

} // namespace

Q_DECLARE_METATYPE(library::ShownLocation::Kind)

class LocationPanelTest : public QObject, protected location_test::MainWindowFixture
{
    Q_OBJECT

public:
    explicit LocationPanelTest(test_support::TemporaryHome &) {}

private:
    // Opens the main window over the list files; its loads end at once
    // unless mHoldLoad is set.
    void Open()
    {
        OpenWindow([this](framework::CooperativeTask &task) { return Load(task); });
        mRequests = std::make_unique<Requests>(Panel());
    }

    framework::Task Load(framework::CooperativeTask &task)
    {
        while (mHoldLoad)
            co_await task.Yield();
        // The end lets the window take the next task.
        task.ReportEnd();
    }

    LocationPanel *Panel() const { return mWindow->Locations(); }

    bool mHoldLoad = false;
    std::unique_ptr<Requests> mRequests;

private slots:
    void initTestCase()
    {
        MakeFolders({QStringLiteral("Serif")});
        QVERIFY(Write(QStringLiteral("FontFolders.cfg"), FolderLines({QStringLiteral("Serif")})));
        QVERIFY(Write(QStringLiteral("FontCollections.cfg"), "Headings\n"));
    }

    void init()
    {
        mHoldLoad = false;
        Open();
    }

    void cleanup()
    {
        mHoldLoad = false;
        mRequests.reset();
        CloseWindow();
    }

    // The lists, once read, have the font area's panels hidden (one request
    // a list with rows).
    void readingTheListsClearsTheFontArea()
    {
        QSignalSpy cleared(Panel(), &LocationPanel::FontAreaClearRequested);
        Panel()->LoadFontFolders();
        Panel()->LoadFontCollections();
        QCOMPARE(cleared.count(), 2);
        QCOMPARE(mRequests->calls, QStringList({"clear", "clear"}));
    }

    // A choice becomes the location shown, told to whatever follows it,
    // named on the font area, and loaded by the font tasks. The other list
    // lets its row go first, which empties the font area (each list that
    // does, once).
    void aChoiceIsShownAndLoaded_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("chosenCollection");
        QTest::newRow("folder") << "folder" << Kind::Folder
                                << QStringList{"reset", "caption: Font Folder: Serif", "load"} << "";
        QTest::newRow("collection") << "collection" << Kind::Collection
                                    << QStringList{"reset", "caption: Font Collection: Headings", "load"}
                                    << "Headings";
        QTest::newRow("installed") << "installed" << Kind::Installed
                                   << QStringList{"reset", "reset", "caption: Installed Fonts", "load"} << "";
    }

    void aChoiceIsShownAndLoaded()
    {
        QFETCH(QString, choice);
        QFETCH(Kind, kind);
        QFETCH(QStringList, calls);
        QFETCH(QString, chosenCollection);
        QSignalSpy shown(Panel(), &LocationPanel::ShownLocationChanged);
        QSignalSpy loads(Panel(), &LocationPanel::LoadRequested);
        QSignalSpy chosen(Panel(), &LocationPanel::ChosenCollectionChanged);
        if (choice == QLatin1String("folder"))
            ClickRow(Folders(), 0);
        else if (choice == QLatin1String("collection"))
            ClickRow(Collections(), 0);
        else
            QTest::mouseClick(Panel()->InstalledFontsButton(), Qt::LeftButton);
        QCOMPARE(Panel()->Shown().kind, kind);
        QCOMPARE(mRequests->calls, calls);
        QCOMPARE(loads.count(), 1);
        QCOMPARE(Panel()->LocationChosen(), kind != Kind::Installed);
        // The location shown is told before its load is asked for.
        QCOMPARE(shown.count(), 1);
        const auto told = shown.at(0).at(0).value<library::ShownLocation>();
        QCOMPARE(told.kind, kind);
        if (kind == Kind::Folder)
            QCOMPARE(told.folder->Name, QStringLiteral("Serif"));
        if (kind == Kind::Collection)
            QCOMPARE(told.collectionName, QStringLiteral("Headings"));
        QCOMPARE(Panel()->ChosenCollectionName(), chosenCollection);
        QCOMPARE(chosen.count(), chosenCollection.isEmpty() ? 0 : 1);
        if (!chosenCollection.isEmpty())
            QCOMPARE(chosen.at(0).at(0).toString(), chosenCollection);
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
    }

    // The chosen collection is told as its row goes, too.
    void leavingTheCollectionRowTellsNoCollectionChosen()
    {
        ClickRow(Collections(), 0);
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
        QSignalSpy chosen(Panel(), &LocationPanel::ChosenCollectionChanged);
        ClickRow(Folders(), 0);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QString());
        QVERIFY(Panel()->ChosenCollectionName().isEmpty());
    }

    // One task at a time: a choice made while one runs changes nothing.
    void aChoiceWhileATaskRunsIsIgnored()
    {
        mHoldLoad = true;
        QTest::mouseClick(Panel()->InstalledFontsButton(), Qt::LeftButton);
        QVERIFY(mWindow->Tasks()->IsRunning());
        mRequests->calls.clear();
        QSignalSpy shown(Panel(), &LocationPanel::ShownLocationChanged);
        ClickRow(Folders(), 0);
        QTest::mouseClick(Panel()->InstalledFontsButton(), Qt::LeftButton);
        QCOMPARE(Panel()->Shown().kind, Kind::Installed);
        QCOMPARE(mRequests->calls, QStringList());
        QCOMPARE(shown.count(), 0);
        mHoldLoad = false;
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
    }

    // A list left without a chosen row empties the font area, says so on
    // the status line and has the commands recomputed.
    void leavingAListResetsTheFontAreaAndTellsTheWindow()
    {
        ClickRow(Folders(), 0);
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
        mRequests->calls.clear();
        QSignalSpy status(Panel(), &LocationPanel::StatusMessage);
        QSignalSpy choice(Panel(), &LocationPanel::ChoiceChanged);
        Folders()->SetSelectedRowIndex(-1);
        QCOMPARE(mRequests->calls, QStringList({QStringLiteral("reset")}));
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("Please select a Font Folder"));
        QCOMPARE(choice.count(), 1);
        QVERIFY(!Panel()->LocationChosen());
    }

    // The splitter moves the panel and the font area together and reports
    // each move.
    void theSplitterMovesThePanelAndTheFontArea()
    {
        const QRect panel = Panel()->geometry();
        const QRect fontArea = mWindow->FontArea()->geometry();
        QSignalSpy resized(Panel(), &LocationPanel::FontAreaResized);
        Panel()->ToggleHidden();
        QVERIFY(Panel()->Splitter()->IsDocked());
        QCOMPARE(Panel()->Splitter()->x(), 30);
        QCOMPARE(mWindow->FontArea()->x(), 48);
        QCOMPARE(resized.count(), 1);
        Panel()->ToggleHidden();
        QVERIFY(!Panel()->Splitter()->IsDocked());
        QCOMPARE(Panel()->geometry(), panel);
        QCOMPARE(mWindow->FontArea()->geometry(), fontArea);
        QCOMPARE(resized.count(), 2);
        emit Panel()->Splitter()->MouseUp(8, 264);
        QCOMPARE(resized.count(), 3);
    }

    // Fonts are added to a collection only when some are selected in the
    // font area.
    void addingWithoutASelectionIsRefused()
    {
        RecordMessageBoxes();
        Panel()->AddSelectedFontsToCollection();
        QCOMPARE(Messages(), QStringList{"There are no fonts selected."});
    }
};

TYPORAMA_TEST_MAIN_WITH_HOME(QApplication, LocationPanelTest)
#include "location_panel_test.moc"
