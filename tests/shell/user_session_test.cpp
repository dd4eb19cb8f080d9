// A user's first minutes, through the real widgets only: choose the installed
// fonts, a collection and a folder, narrow by type and name, switch views.

#include "commands/commands.h"
#include "display/font_area.h"
#include "display/font_canvas.h"
#include "display/font_panel.h"
#include "framework/controls.h"
#include "framework/cooperative_task.h"
#include "framework/list_box.h"
#include "framework/message_box.h"
#include "library/font_locations.h"
#include "locations/location_panel.h"
#include "platform/desktop.h"
#include "platform/font_registration.h"
#include "shell/main_window.h"
#include "support/test_environment.h"
#include "tasks/font_tasks.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

// Tests one window carried through a whole session: each step starts from the state the step
// before it left, and a failed check returns from the function, so later steps never run on a
// wrong state. The lists on disk are written once, before the window that reads them is made.
class UserSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // An invalid folder is not put in XDG_DATA_HOME, so the lists must not be written before
        // this check has passed.
        QVERIFY(mData.isValid());
        mBoxes = test_support::RecordMessageBoxes();
        test_support::RecordDesktop();
        // Folder lists and a collection's own list hold two lines an entry, the name and then the
        // path. FontCollections.cfg holds names alone, and the fonts of "Headlines" are in the
        // file whose name starts with it.
        WriteList("FontFolders.cfg", "DejaVu\n/usr/share/fonts/truetype/dejavu\n");
        WriteList("FontCollections.cfg", "Headlines\n");
        WriteList("Headlines-FontCollection.cfg",
                  "Liberation Serif Bold\n/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf\n"
                  "Cantarell\n/usr/share/fonts/opentype/cantarell/Cantarell-VF.otf\n");
    }

    void choosingLocationsFillsTheFontArea()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The installed fonts.
        QTest::mouseClick(window.Locations()->InstalledFontsButton(), Qt::LeftButton);
        QCOMPARE(window.Locations()->Shown().kind, library::ShownLocation::Kind::Installed);
        QCOMPARE(window.FontArea()->title(), QStringLiteral("Installed Fonts"));
        QVERIFY(WaitForTheLoad(window));
        // This local hides the namespace of the same name, but a name before :: is looked up among
        // namespaces and types only, so library::ShownLocation still compiles further down.
        const auto &library = *window.FontLocations();
        QVERIFY(library.AllFonts.size() > 10);
        bool dejaVuSans = false;
        for (const auto &font : library.AllFonts) {
            // The flag stays false when the file was not loaded, and also when it was loaded under
            // another name, so one check covers both.
            if (font->Path.NativePath() == QLatin1String("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
                dejaVuSans = font->Name == QLatin1String("DejaVu Sans");
        }
        QVERIFY(dejaVuSans);
        QVERIFY(window.StatusLabel()->text().startsWith(
            QStringLiteral(" Found %1 installed fonts in /usr/share/fonts/").arg(library.AllFonts.size())));
        // How many panels fit depends on the window's size, hence no exact number.
        QVERIFY(VisiblePanels(window) > 0);
        Snapshot(window, "session-installed.png");

        // A collection: its two fonts, drawn.
        window.Locations()->TabPanel()->setCurrentIndex(1);
        ClickRow(window.Locations()->CollectionList(), 0);
        QCOMPARE(window.Locations()->Shown().kind, library::ShownLocation::Kind::Collection);
        QVERIFY(WaitForTheLoad(window));
        QCOMPARE(window.FontLocations()->AllFonts.size(), 2);
        // The literal is 48 characters long with its two direction marks, so left(47) ends at the
        // opening bracket and the digit after it is not compared.
        QCOMPARE(window.StatusLabel()->text().left(47),
                 QStringLiteral(" Found 2 fonts in \u2068Headlines\u2069 Font Collection (1").left(47));
        QCOMPARE(VisiblePanels(window), 2);
        Snapshot(window, "session-collection.png");

        // A folder, then only its TrueType fonts, then a search.
        window.Locations()->TabPanel()->setCurrentIndex(0);
        ClickRow(window.Locations()->FolderList(), 0);
        QCOMPARE(window.Locations()->Shown().kind, library::ShownLocation::Kind::Folder);
        QCOMPARE(window.FontArea()->title(), QStringLiteral("Font Folder: DejaVu"));
        QVERIFY(WaitForTheLoad(window));
        // Taken before the search, while the whole folder is shown; the status text must give the
        // same number.
        const qsizetype dejaVuCount = window.FontLocations()->AllFonts.size();
        QVERIFY(dejaVuCount >= 6);
        QVERIFY(window.StatusLabel()->text().startsWith(
            QStringLiteral(" Found %1 fonts in \u2068/usr/share/fonts/truetype/dejavu").arg(dejaVuCount)));

        QLineEdit *search = window.FontArea()->SearchBox();
        QTest::keyClicks(search, QStringLiteral("mono"));
        QTest::keyClick(search, Qt::Key_Return);
        // There is no wait here: the filter has to be in force by the time the Return key has been
        // handled.
        QVERIFY(window.FontArea()->FilteredFontsDisplayed());
        const QList<std::shared_ptr<library::FontFace>> shown = window.FontArea()->CurrentFonts();
        // With an empty result the loop below would pass without having checked a name. The names
        // hold "Mono" while "mono" was typed, so the search has to ignore case.
        QVERIFY(!shown.isEmpty());
        for (const auto &font : shown)
            QVERIFY2(font->Name.contains(QStringLiteral("Mono")), qPrintable(font->Name));
        QVERIFY(window.StatusLabel()->text().contains(QStringLiteral("filtered fonts")));
        // Three matches should give three panels, and twelve should give eight.
        QCOMPARE(VisiblePanels(window), qMin<qsizetype>(shown.size(), 8));

        // The line view shows one panel a row across the font area.
        window.Commands()->ViewLineView()->trigger();
        QCOMPARE(window.FontArea()->CurrentView(), FontArea::View::Line);
        QCOMPARE(window.FontArea()->BoxSize(), 100);
        for (FontPanelContainer *panel : window.FontArea()->Panels()) {
            if (panel->isVisible())
                QCOMPARE(panel->width(), window.FontArea()->Canvas()->width());
        }
        Snapshot(window, "session-line-view.png");
        QVERIFY(mBoxes->shown.isEmpty());
    }

private:
    // Runs the event loop until the load has ended and its end was handled.
    // (QTest::qWaitFor would sleep between its rounds of events, and a load
    // takes one round per font.)
    bool WaitForTheLoad(MainWindow &window)
    {
        // A spy sees only signals sent after it was made. If the load had already ended, waiting
        // for Finished would use up the full 20 seconds and fail.
        if (window.Tasks()->Task(FontTasks::Kind::Load)->IsRunning()) {
            QSignalSpy finished(window.Tasks()->Task(FontTasks::Kind::Load),
                                &framework::CooperativeTask::Finished);
            if (!finished.wait(20000))
                return false;
        }
        // The end of the load task is not yet the end of the handling that follows it, so this
        // also waits until the tasks as a whole no longer run.
        return QTest::qWaitFor([&] { return !window.Tasks()->IsRunning(); }, 5000);
    }

    // With TYPORAMA_SNAPSHOT_DIR set, a picture of the window for a look by eye.
    static void Snapshot(MainWindow &window, const char *name)
    {
        const QString folder = qEnvironmentVariable("TYPORAMA_SNAPSHOT_DIR");
        if (!folder.isEmpty())
            window.grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
    }

    // isVisible() is true only while the parents are shown as well, so the window has to be open
    // for this count to mean anything.
    static int VisiblePanels(MainWindow &window)
    {
        int visible = 0;
        for (FontPanelContainer *panel : window.FontArea()->Panels())
            visible += panel->isVisible() ? 1 : 0;
        return visible;
    }

    static void ClickRow(framework::ListBox *list, int row)
    {
        // An item view takes its mouse events on the viewport, and visualItemRect() gives viewport
        // coordinates, so the two fit together. The row must exist and its tab must be in front.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    // A failed check in here returns from this helper alone, but it is recorded against
    // initTestCase, and Qt Test then runs none of the test functions.
    void WriteList(const QString &name, const QByteArray &content)
    {
        QVERIFY(mData.WriteList(name, content));
    }

    test_support::TemporaryDataFolder mData;
    // Shared with the installed sink, so that what the window shows can be read here.
    std::shared_ptr<framework::RecordingMessageBoxSink> mBoxes;
};

QTEST_MAIN(UserSessionTest)
#include "user_session_test.moc"
