#include "commands/commands.h"
#include "commands/enabled_controls.h"
#include "commands/menu_bar.h"
#include "commands/toolbar.h"
#include "display/display_test_support.h"
#include "display/font_area.h"
#include "display/font_panel.h"
#include "framework/cooperative_task.h"
#include "framework/list_box.h"
#include "library/font_face.h"
#include "library/font_locations.h"
#include "locations/location_panel.h"
#include "shell/main_window.h"
#include "support/main_window_fixture.h"
#include "support/test_environment.h"
#include "tasks/font_tasks.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using ShownKind = library::ShownLocation::Kind;

namespace {

// Opens a menu of the bar as the user does and closes it again.
void OpenMenu(MainWindow &window, const char *menu)
{
    QMenu *opened = window.MainMenu()->findChild<QMenu *>(QString::fromLatin1(menu));
    window.menuBar()->setActiveAction(opened->menuAction());
    QTRY_VERIFY(opened->isVisible());
    opened->close();
    window.menuBar()->setActiveAction(nullptr);
}

QStringList CommandList(const char *spaced)
{
    return QString::fromLatin1(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// Which commands are on, from the selection, the kind of location shown, the
// lists' selected rows and the location's fonts, and the moments at which
// they are worked out anew.
class CommandEnablingTest : public QObject
{
    Q_OBJECT

public:
    explicit CommandEnablingTest(test_support::TemporaryHome &home) : mHome(home) {}

private:
    test_support::TemporaryHome &mHome;
    QTemporaryDir mFonts;
    std::unique_ptr<MainWindow> mWindow;
    QStringList mFontFiles;

    QString DataFile(const QString &name) const
    {
        return QDir(mHome.DataHome()).filePath(QStringLiteral("Typorama/") + name);
    }

    bool WriteDataFile(const QString &name, const QByteArray &bytes) const
    {
        QDir().mkpath(QDir(mHome.DataHome()).filePath(QStringLiteral("Typorama")));
        QFile file(DataFile(name));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    framework::ListBox *Folders() const { return mWindow->Locations()->FolderList(); }
    framework::ListBox *Collections() const { return mWindow->Locations()->CollectionList(); }

    void ClickRow(framework::ListBox *list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mWindow->Locations()->TabPanel()->setCurrentIndex(list == Folders() ? 0 : 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                          list->visualItemRect(list->item(row)).center());
    }

    bool WaitForTaskEnd() const
    {
        return QTest::qWaitFor([this] { return !mWindow->Tasks()->IsRunning(); }, 20000);
    }

    void ClickFirstPanel()
    {
        const QList<FontPanelContainer *> shown = display_test::ShownPanels(*mWindow);
        QVERIFY(!shown.isEmpty());
        display_test::Click(shown.first());
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), QList<qint64>{0});
    }

    // Sets the four facts behind the window's back, so that only a trigger
    // can show them. `row`: "" for no row, "folder", "collection", or either
    // with " hidden" for a row in the list of the page not shown.
    void SetFacts(bool selected, bool collection, const QString &row, bool fonts)
    {
        // The selection is clicked on a page of fonts whose announcements are
        // held back.
        {
            const QSignalBlocker quiet(mWindow->FontArea());
            display_test::FillLibrary(*mWindow, display_test::NumberedFonts(3));
            mWindow->FontArea()->ShowLoadedFonts();
            QVERIFY(display_test::SelectFonts(*mWindow->FontArea(),
                                              selected ? QList<qint64>{0} : QList<qint64>{}));
        }
        mWindow->Locations()->SetShown(
            {collection ? ShownKind::Collection : ShownKind::Folder, nullptr, QString()});
        {
            const QSignalBlocker folders(Folders());
            const QSignalBlocker collections(Collections());
            Folders()->SetSelectedRowIndex(row.startsWith(QLatin1String("folder")) ? 0 : -1);
            Collections()->SetSelectedRowIndex(row.startsWith(QLatin1String("collection")) ? 0 : -1);
        }
        const bool onFolders = row.startsWith(QLatin1String("folder"));
        const bool hidden = row.endsWith(QLatin1String("hidden"));
        mWindow->Locations()->TabPanel()->setCurrentIndex(onFolders != hidden ? 0 : 1);
        display_test::FillLibrary(*mWindow, fonts ? display_test::NumberedFonts(3)
                                                  : QList<display_test::FontPointer>{});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mFonts.isValid());
        test_support::RecordMessageBoxes();
        // Two real fonts in a folder of their own, and the same two as the
        // collection "Book"; the collection "Bare" holds none.
        for (const char *name : {"DejaVuSans.ttf", "DejaVuSerif.ttf"}) {
            const QString source = QStringLiteral("/usr/share/fonts/truetype/dejavu/") + QLatin1String(name);
            if (!QFile::exists(source))
                QSKIP("The DejaVu fonts are not installed.");
            const QString copy = mFonts.filePath(QLatin1String(name));
            QVERIFY(QFile::copy(source, copy));
            mFontFiles << copy;
        }
        QVERIFY(WriteDataFile(QStringLiteral("FontFolders.cfg"), "Sans\n" + mFonts.path().toUtf8() + "\n"));
        QVERIFY(WriteDataFile(QStringLiteral("FontCollections.cfg"), "Book\nBare\n"));
        QByteArray book;
        for (const QString &file : std::as_const(mFontFiles))
            book += QFileInfo(file).completeBaseName().toUtf8() + '\n' + file.toUtf8() + '\n';
        QVERIFY(WriteDataFile(QStringLiteral("Book-FontCollection.cfg"), book));
    }

    void init()
    {
        mWindow = test_support::OpenWindow();
        QVERIFY(mWindow);
        QCOMPARE(Folders()->RowCount(), 1);
        QCOMPARE(Collections()->RowCount(), 2);
    }

    void cleanup() { mWindow.reset(); }

    void statesFollowTheFourFacts_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("collection");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("fonts");
        QTest::addColumn<QStringList>("enabled");

        // selected, collection shown, selected row, location has fonts
        QTest::newRow("nothing") << false << false << "" << false << CommandList("");
        QTest::newRow("fonts") << false << false << "" << true << CommandList("preview");
        QTest::newRow("folder row") << false << false << "folder" << false << CommandList("edit");
        QTest::newRow("folder row, fonts")
            << false << false << "folder" << true << CommandList("edit activate preview");
        QTest::newRow("collection") << false << true << "" << false << CommandList("");
        QTest::newRow("collection, fonts") << false << true << "" << true << CommandList("copy preview");
        QTest::newRow("collection row, empty collection")
            << false << true << "collection" << false << CommandList("edit");
        QTest::newRow("collection row, fonts")
            << false << true << "collection" << true << CommandList("copy edit activate preview");
        QTest::newRow("selected") << true << false << "" << false << CommandList("add");
        QTest::newRow("selected, fonts (installed fonts)")
            << true << false << "" << true << CommandList("add preview");
        QTest::newRow("selected, folder row")
            << true << false << "folder" << false << CommandList("add edit");
        QTest::newRow("selected, folder row, fonts")
            << true << false << "folder" << true << CommandList("add edit activate preview");
        QTest::newRow("selected, collection") << true << true << "" << false << CommandList("add remove");
        QTest::newRow("selected, collection, fonts")
            << true << true << "" << true << CommandList("add remove copy preview");
        QTest::newRow("selected, collection row")
            << true << true << "collection" << false << CommandList("add remove edit");
        QTest::newRow("everything") << true << true << "collection" << true
                                    << CommandList("add remove copy edit activate preview");
        // A row counts in either list, whichever page is shown.
        QTest::newRow("folder row on the hidden page")
            << false << false << "folder hidden" << true << CommandList("edit activate preview");
        QTest::newRow("collection row on the hidden page")
            << false << true << "collection hidden" << true << CommandList("copy edit activate preview");
    }

    void statesFollowTheFourFacts()
    {
        QFETCH(bool, selected);
        QFETCH(bool, collection);
        QFETCH(QString, row);
        QFETCH(bool, fonts);
        QFETCH(QStringList, enabled);

        // From the opposite of what is expected, so that every control must
        // be written.
        EnableAll(*mWindow->Commands(), false, enabled);
        SetFacts(selected, collection, row, fonts);
        OpenMenu(*mWindow, "FontMenu");
        QCOMPARE(EnabledCommands(*mWindow->Commands()), enabled);
        QVERIFY(OthersStayOn(*mWindow->Commands()));

        // A second run with nothing changed writes the same.
        OpenMenu(*mWindow, "HelpMenu");
        QCOMPARE(EnabledCommands(*mWindow->Commands()), enabled);
        QVERIFY(OthersStayOn(*mWindow->Commands()));
    }

    void openingLeavesTheFourteenOff()
    {
        QCOMPARE(EnabledCommands(*mWindow->Commands()), QStringList());
        QVERIFY(OthersStayOn(*mWindow->Commands()));
        // The View menu's preview item is not the button: it stays on.
        QVERIFY(mWindow->Commands()->ViewFontPreview()->isEnabled());
    }

    void eachMenuOpeningWorksThemOut_data()
    {
        QTest::addColumn<QString>("menu");
        for (const char *menu : {"FileMenu", "FontMenu", "ViewMenu", "HelpMenu"})
            QTest::newRow(menu) << QString::fromLatin1(menu);
    }

    void eachMenuOpeningWorksThemOut()
    {
        QFETCH(QString, menu);
        SetFacts(true, false, QStringLiteral("folder"), true);
        QCOMPARE(EnabledCommands(*mWindow->Commands()), QStringList());
        OpenMenu(*mWindow, menu.toLatin1().constData());
        QCOMPARE(EnabledCommands(*mWindow->Commands()), CommandList("add edit activate preview"));
    }

    // The user's own steps, with real fonts: each trigger shows the state
    // that it leaves, with no menu opened in between.
    void loadsClicksAndDeselectionsWorkThemOut()
    {
        // The end of a folder's load.
        ClickRow(Folders(), 0);
        QVERIFY(WaitForTaskEnd());
        QCOMPARE(mWindow->FontLocations()->AllFonts.size(), 2);
        QCOMPARE(EnabledCommands(*mWindow->Commands()), CommandList("edit activate preview"));

        // A click on a panel.
        ClickFirstPanel();
        QCOMPARE(EnabledCommands(*mWindow->Commands()), CommandList("add edit activate preview"));

        // The folder list left without a row: the area is emptied.
        ClickRow(Folders(), 0, Qt::ControlModifier);
        QCOMPARE(Folders()->SelectedRowIndex(), -1);
        QCOMPARE(EnabledCommands(*mWindow->Commands()), QStringList());

        // The end of a collection's load, then a panel.
        ClickRow(Collections(), 0);
        QVERIFY(WaitForTaskEnd());
        QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::Collection);
        QCOMPARE(mWindow->FontLocations()->AllFonts.size(), 2);
        QCOMPARE(EnabledCommands(*mWindow->Commands()), CommandList("copy edit activate preview"));
        ClickFirstPanel();
        QCOMPARE(EnabledCommands(*mWindow->Commands()), CommandList("add remove copy edit activate preview"));

        // An empty collection: nothing to copy, activate or preview.
        ClickRow(Collections(), 1);
        QVERIFY(WaitForTaskEnd());
        QCOMPARE(mWindow->FontLocations()->AllFonts.size(), 0);
        QCOMPARE(EnabledCommands(*mWindow->Commands()), CommandList("edit"));
    }

    void theEndOfAnActivationWorksThemOut()
    {
        ClickRow(Folders(), 0);
        QVERIFY(WaitForTaskEnd());
        ClickFirstPanel();
        QCOMPARE(EnabledCommands(*mWindow->Commands()), CommandList("add edit activate preview"));

        // The selection goes; the end of the task brings the commands up to
        // date again.
        QVERIFY(display_test::SelectFonts(*mWindow->FontArea(), {}));
        QAction *activate = mWindow->Commands()->FontActivate();
        QTest::mouseClick(mWindow->MainToolbar()->widgetForAction(activate), Qt::LeftButton);
        QVERIFY(mWindow->Tasks()->IsRunning());
        QVERIFY(WaitForTaskEnd());
        QCOMPARE(EnabledCommands(*mWindow->Commands()), CommandList("edit activate preview"));

        mWindow->Commands()->FontDeactivate()->trigger();
        QVERIFY(WaitForTaskEnd());
        QCOMPARE(EnabledCommands(*mWindow->Commands()), CommandList("edit activate preview"));
    }

    void activateStaysOffWhileATaskRuns()
    {
        bool hold = true;
        mWindow->Tasks()
            ->Task(FontTasks::Kind::Load)
            ->SetRunHandler([&hold](framework::CooperativeTask &thread) -> framework::Task {
                while (hold)
                    co_await thread.Yield();
                thread.ReportEnd();
            });
        SetFacts(false, false, QStringLiteral("folder"), true);
        QVERIFY(mWindow->Tasks()->Start(FontTasks::Kind::Load));

        // A menu opened meanwhile: Activate and Deactivate would only be
        // refused, so they are off; the rest follows the facts.
        OpenMenu(*mWindow, "FontMenu");
        QCOMPARE(EnabledCommands(*mWindow->Commands()), CommandList("edit preview"));
        // Nor does a press of the disabled button start anything.
        QAction *activate = mWindow->Commands()->FontActivate();
        QTest::mouseClick(mWindow->MainToolbar()->widgetForAction(activate), Qt::LeftButton);
        QVERIFY(!mWindow->Tasks()->Task(FontTasks::Kind::Activate)->IsRunning());

        hold = false;
        QVERIFY(WaitForTaskEnd());
        QCOMPARE(EnabledCommands(*mWindow->Commands()), CommandList("edit activate preview"));
    }
};

TYPORAMA_TEST_MAIN_WITH_HOME(QApplication, CommandEnablingTest)
#include "command_enabling_test.moc"
