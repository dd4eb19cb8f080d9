// The location panel on its own: what it asks of its host and tells through
// its signals when the user chooses a location, leaves a list or moves the
// splitter. The window's side of it is tested with the whole window in
// location_lists_test and the tests of the other parts.

#include "framework/anchored_layout.h"
#include "framework/list_box.h"
#include "library/font_folder.h"
#include "library/font_locations.h"
#include "locations/location_panel.h"
#include "locations/splitter.h"
#include "support/test_environment.h"

#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// What the host was asked, in order: "load", "clear", "reset", and
// "caption: <text>".
struct HostLog
{
    std::shared_ptr<library::FontLocations> library;
    bool taskRunning = false;
    QList<qint64> selected;
    QWidget *fontArea = nullptr;
    QStringList calls;
};

class RecordingHost final : public LocationPanelHost
{
public:
    explicit RecordingHost(std::shared_ptr<HostLog> log) : mLog(std::move(log)) {}

    std::shared_ptr<library::FontLocations> FontLibrary() const override { return mLog->library; }
    bool TaskRunning() const override { return mLog->taskRunning; }
    void LoadShownLocation() override { mLog->calls.append(QStringLiteral("load")); }
    QList<qint64> SelectedFonts() const override { return mLog->selected; }
    void SetFontAreaCaption(const QString &caption) override
    {
        mLog->calls.append(QStringLiteral("caption: ") + caption);
    }
    void ClearFontArea() override { mLog->calls.append(QStringLiteral("clear")); }
    void ResetFontArea() override { mLog->calls.append(QStringLiteral("reset")); }
    QWidget *FontAreaWidget() const override { return mLog->fontArea; }

private:
    std::shared_ptr<HostLog> mLog;
};

using Kind = library::ShownLocation::Kind;

} // namespace

Q_DECLARE_METATYPE(library::ShownLocation::Kind)

class LocationPanelTest : public QObject
{
    Q_OBJECT

private:
    // A window laid out as the main window lays out the panel, the splitter
    // and a stand-in for the font area, over the list files written.
    void Open()
    {
        mLog = std::make_shared<HostLog>();
        mLog->library = std::make_shared<library::FontLocations>();
        mWindow = std::make_unique<QWidget>();
        auto *layout = new framework::AnchoredLayout(mWindow.get(), QRect(0, 0, 1200, 600));
        const auto allEdges = framework::AnchoredLayout::Anchors(
            framework::AnchoredLayout::Left | framework::AnchoredLayout::Top |
            framework::AnchoredLayout::Right | framework::AnchoredLayout::Bottom);
        const auto leftEdges = framework::AnchoredLayout::Anchors(framework::AnchoredLayout::Left |
                                                                  framework::AnchoredLayout::Top |
                                                                  framework::AnchoredLayout::Bottom);
        auto *fontArea = new QGroupBox;
        layout->AddWidget(fontArea, QRect(258, 0, 931, 561), allEdges);
        mLog->fontArea = fontArea;
        mPanel = new LocationPanel(std::make_unique<RecordingHost>(mLog));
        layout->AddWidget(mPanel->Splitter(), LocationPanel::kSplitterDesignRect, leftEdges);
        layout->AddWidget(mPanel, LocationPanel::kDesignRect, leftEdges);
        mPanel->FinishLayout();
        mPanel->LoadLists();
        mWindow->resize(1200, 600);
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
        mLog->calls.clear();
    }

    void ClickRow(framework::ListBox *list, int row)
    {
        mPanel->TabPanel()->setCurrentIndex(list == mPanel->FolderList() ? 0 : 1);
        QCoreApplication::processEvents();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    test_support::TemporaryDataFolder mData;
    QTemporaryDir mFonts;
    std::shared_ptr<HostLog> mLog;
    std::unique_ptr<QWidget> mWindow;
    LocationPanel *mPanel = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(mData.isValid());
        QVERIFY(mFonts.isValid());
        QVERIFY(QDir().mkpath(mFonts.filePath(QStringLiteral("Serif"))));
        QVERIFY(mData.WriteList(QStringLiteral("FontFolders.cfg"),
                                "Serif\n" + mFonts.filePath(QStringLiteral("Serif")).toUtf8() + '\n'));
        QVERIFY(mData.WriteList(QStringLiteral("FontCollections.cfg"), "Headings\n"));
    }

    void init() { Open(); }

    void cleanup()
    {
        mWindow.reset();
        mPanel = nullptr;
    }

    // A choice becomes the location shown, named on the font area, and is
    // loaded by the host's font tasks. The other list lets its row go first,
    // which empties the font area (each list that does, once).
    void aChoiceIsShownAndLoadedThroughTheHost_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("folder") << "folder" << Kind::Folder
                                << QStringList{"reset", "caption: Font Folder: Serif", "load"};
        QTest::newRow("collection") << "collection" << Kind::Collection
                                    << QStringList{"reset", "caption: Font Collection: Headings", "load"};
        QTest::newRow("installed") << "installed" << Kind::Installed
                                   << QStringList{"reset", "reset", "caption: Installed Fonts", "load"};
    }

    void aChoiceIsShownAndLoadedThroughTheHost()
    {
        QFETCH(QString, choice);
        QFETCH(Kind, kind);
        QFETCH(QStringList, calls);
        if (choice == QLatin1String("folder"))
            ClickRow(mPanel->FolderList(), 0);
        else if (choice == QLatin1String("collection"))
            ClickRow(mPanel->CollectionList(), 0);
        else
            QTest::mouseClick(mPanel->InstalledFontsButton(), Qt::LeftButton);
        QCOMPARE(mPanel->Shown().kind, kind);
        QCOMPARE(mLog->calls, calls);
        QCOMPARE(mPanel->LocationChosen(), kind != Kind::Installed);
    }

    // One task at a time: a choice made while one runs changes nothing.
    void aChoiceWhileATaskRunsIsIgnored()
    {
        mLog->taskRunning = true;
        ClickRow(mPanel->FolderList(), 0);
        QTest::mouseClick(mPanel->InstalledFontsButton(), Qt::LeftButton);
        QCOMPARE(mPanel->Shown().kind, Kind::None);
        QCOMPARE(mLog->calls, QStringList());
    }

    // A list left without a chosen row empties the font area, says so on
    // the status line and has the commands recomputed.
    void leavingAListResetsTheFontAreaAndTellsTheWindow()
    {
        ClickRow(mPanel->FolderList(), 0);
        mLog->calls.clear();
        QSignalSpy status(mPanel, &LocationPanel::StatusMessage);
        QSignalSpy choice(mPanel, &LocationPanel::ChoiceChanged);
        mPanel->FolderList()->SetSelectedRowIndex(-1);
        QCOMPARE(mLog->calls, QStringList({QStringLiteral("reset")}));
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("Please select a Font Folder"));
        QCOMPARE(choice.count(), 1);
        QVERIFY(!mPanel->LocationChosen());
    }

    // The splitter moves the panel and the host's font area together and
    // reports each move.
    void theSplitterMovesThePanelAndTheFontArea()
    {
        QSignalSpy resized(mPanel, &LocationPanel::FontAreaResized);
        mPanel->ToggleHidden();
        QVERIFY(mPanel->Splitter()->IsDocked());
        QCOMPARE(mPanel->Splitter()->x(), 30);
        QCOMPARE(mLog->fontArea->x(), 48);
        QCOMPARE(resized.count(), 1);
        mPanel->ToggleHidden();
        QVERIFY(!mPanel->Splitter()->IsDocked());
        QCOMPARE(mPanel->geometry(), LocationPanel::kDesignRect);
        QCOMPARE(resized.count(), 2);
        emit mPanel->Splitter()->MouseUp(8, 264);
        QCOMPARE(resized.count(), 3);
    }

    // Fonts are added to a collection only when some are selected in the
    // host's font area.
    void addingWithoutASelectionIsRefused()
    {
        auto boxes = std::make_shared<framework::RecordingMessageBoxSink>();
        const framework::ScopedMessageBoxSink scope(boxes);
        mPanel->AddSelectedFontsToCollection();
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(boxes->shown.at(0).message, QStringLiteral("There are no fonts selected."));
    }
};

QTEST_MAIN(LocationPanelTest)
#include "location_panel_test.moc"
