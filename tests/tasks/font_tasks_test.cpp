// The background font tasks as the user meets them: the loading window's
// texts and progress bar, Cancel and Esc, the order of every task's messages,
// the refusals, the one-task rule and the way out of a task that fails.
// Font additions and removals go to a recording stand-in here; the real
// activation folder is exercised by activation_task_test.

#include "commands/commands.h"
#include "commands/menu_bar.h"
#include "commands/toolbar.h"
#include "display/font_area.h"
#include "display/font_canvas.h"
#include "display/font_panel.h"
#include "framework/controls.h"
#include "framework/exceptions.h"
#include "locations/location_panel.h"
#include "platform/font_registration.h"
#include "platform/recording_font_registration.h"
#include "task_test_support.h"

#include <QAction>
#include <QCloseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QToolButton>
#include <QWindow>

using framework::TaskProgress;
using framework::TaskProgressBatch;
using platform::RecordingFontRegistration;
using CallKind = platform::RecordingFontRegistration::Call::Kind;
using ShownKind = library::ShownLocation::Kind;
using Kind = FontTasks::Kind;

namespace {

const QString kInstalledFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kActivatedTail = QStringLiteral(" fonts. Please restart your applications to add fonts");
const QString kDeactivatedTail = QStringLiteral(" fonts. Please restart your applications to remove fonts");

// How the user asks a running task to stop.
enum class CancelBy
{
    Button,
    Escape,
    CloseRequest,
};

void PressCancel(LoadingWindow *window, CancelBy how)
{
    QVERIFY(window);
    switch (how) {
    case CancelBy::Button:
        QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
        break;
    case CancelBy::Escape:
        QTest::keyClick(window->CancelButton(), Qt::Key_Escape);
        break;
    case CancelBy::CloseRequest: {
        // What the window manager sends when the user closes the window.
        QCloseEvent request;
        QCoreApplication::sendEvent(window->windowHandle(), &request);
        break;
    }
    }
    QVERIFY(window->Cancel());
    QVERIFY(window->isVisible());
}

// Calls `painted` as each paint of `window` begins.
class PaintWatcher : public QObject
{
public:
    PaintWatcher(QWidget *window, std::function<void()> painted) : mPainted(std::move(painted))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            mPainted();
        return false;
    }

private:
    std::function<void()> mPainted;
};

QStringList Repeat(const QString &key, int count)
{
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys.append(key);
    return keys;
}

// The tasks suspend at every yield point rather than once a time
// slice is spent. The runs here are of a few items, which would end within a
// single slice; so each item comes in a batch of its own, as the slices of a
// long run do, and a press between two batches lands in the middle of a run.
bool OpenWindowSlicingEveryPass(MainWindow &window)
{
    for (framework::CooperativeTask *task : CooperativeTasks(window))
        task->SetTimeSlice(std::chrono::nanoseconds(0));
    return OpenWindow(window);
}

} // namespace

Q_DECLARE_METATYPE(CancelBy)
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(library::ShownLocation::Kind)
Q_DECLARE_METATYPE(platform::RecordingFontRegistration::Call::Kind)

class FontTasksTest : public QObject
{
    Q_OBJECT

public:
    explicit FontTasksTest(const test_support::TemporaryHome &) {}

private slots:
    void initTestCase()
    {
        QVERIFY(mFolders.isValid());
        mBoxes = test_support::RecordMessageBoxes<BoxRecorder>();
    }

    void init()
    {
        mRegistration = std::make_shared<RecordingFontRegistration>();
        platform::SetFontRegistration(mRegistration);
        mBoxes->shown.clear();
        mBoxes->loadingWindowOpen.clear();
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Typorama")
            .removeRecursively();
    }

    void cleanup() { platform::SetFontRegistration(nullptr); }

    // ---- Loading --------------------------------------------------------------

    void loadShowsItsProgressAndClosesAtTheEnd()
    {
        // Four items: three fonts and a text file. A sub-folder and a link to
        // nothing are no items, whatever their names say.
        const QString folder = NewFolder();
        for (const char *name : {"a.ttf", "b.ttf", "c.otf"})
            QVERIFY(!CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, name).isEmpty());
        QVERIFY(QDir(folder).mkdir("x.ttf"));
        QVERIFY(QFile::link(QDir(folder).filePath("nothing.ttf"), QDir(folder).filePath("gone.ttf")));
        QVERIFY(!CopyFile(Fixture("crlf-folders.cfg"), folder, "notes.txt").isEmpty());

        MainWindow window;
        QVERIFY(OpenWindow(window));
        TaskRecorder recorder(window);
        mBoxes->window = &window;
        SetShown(window,
                 {ShownKind::Folder, std::make_shared<library::FontFolder>("Folder", folder), QString()});

        QVERIFY(window.Tasks()->Start(Kind::Load));
        // The window is there at once, before any message, titled and
        // labelled as its task; the start did not wait.
        QPointer<LoadingWindow> loading = window.Tasks()->LoadingWindow();
        QVERIFY(loading);
        QVERIFY(loading->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), loading.data());
        QCOMPARE(loading->Title(), QStringLiteral("Loading Fonts"));
        QCOMPARE(loading->LoadingLabel()->text(), QStringLiteral("Loading Fonts"));
        QVERIFY(loading->ProgressBar()->Indeterminate());
        // What its first paint shows, and how many batches had come by then:
        // the window is painted before the task's body runs.
        QStringList firstPaint;
        qsizetype batchesAtFirstPaint = -1;
        PaintWatcher watcher(loading, [&] {
            if (firstPaint.isEmpty()) {
                firstPaint = {loading->windowTitle(), loading->LoadingLabel()->text()};
                batchesAtFirstPaint = recorder.batches.size();
            }
        });
        QVERIFY(window.Tasks()->Task(Kind::Load)->IsRunning());
        QVERIFY(window.Tasks()->IsRunning());
        QVERIFY(recorder.batches.isEmpty());

        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(recorder.Keys(), QStringList({"start", "total"}) + Repeat("step", 4) + QStringList{"end"});
        QCOMPARE(recorder.TaskNames(), QStringList{"FontLoadingTask"});
        QCOMPARE(firstPaint, QStringList({"Loading Fonts", "Loading Fonts"}));
        QCOMPARE(batchesAtFirstPaint, 0);

        const BatchSeen first = recorder.batches.first();
        QCOMPARE(first.title, QStringLiteral("Loading Fonts"));
        QCOMPARE(first.status, QStringLiteral(" Loading fonts"));
        QVERIFY(first.windowVisible);
        QVERIFY(!first.barIndeterminate);
        QCOMPARE(first.barMaximum, 4);
        // The label counts what the bar shows, one step per item, however
        // the items are batched; the batch that ends the load resets it.
        QStringList labels = recorder.Labels();
        QCOMPARE(labels.takeLast(), QStringLiteral("Loading Fonts"));
        int delivered = 0;
        for (int i = 0; i < labels.size(); ++i) {
            delivered += int(recorder.batches.at(i).keys.count(QStringLiteral("step")));
            QCOMPARE(labels.at(i), QStringLiteral("Loading Fonts: (%1 of 4)").arg(delivered));
        }

        // The end closed the window and left it ready to be released.
        QVERIFY(loading);
        QVERIFY(loading->IsClosed());
        QVERIFY(!loading->isVisible());
        QVERIFY(!recorder.batches.last().windowVisible);
        QCOMPARE(loading->ProgressBar()->Value(), 0.0);
        QCOMPARE(loading->LoadingLabel()->text(), QStringLiteral("Loading Fonts"));
        QVERIFY(!loading->Cancel());
        QCOMPARE(window.Tasks()->LoadingWindow(), loading.data());
        QCOMPARE(window.FontLocations()->AllFonts.size(), 3);
        // One panel per font, none for the folder or the link.
        QStringList shown;
        for (FontPanelContainer *panel : window.FontArea()->Panels()) {
            if (panel->isVisibleTo(window.FontArea()->Canvas()))
                shown.append(panel->FontNameLabelText());
        }
        QCOMPARE(shown, QStringList({"a", "b", "c"}));
        QVERIFY(!window.Tasks()->IsRunning());
        QVERIFY(mBoxes->shown.isEmpty());
    }

    void loadOfNothingOpensAndClosesTheWindow_data()
    {
        QTest::addColumn<int>("display");
        QTest::addColumn<QString>("location");
        QTest::newRow("missing folder") << int(ShownKind::Folder) << QStringLiteral("missing");
        QTest::newRow("empty folder") << int(ShownKind::Folder) << QStringLiteral("empty");
        QTest::newRow("collection without fonts") << int(ShownKind::Collection) << QStringLiteral("None");
        QTest::newRow("no location chosen") << int(ShownKind::None) << QString();
    }

    void loadOfNothingOpensAndClosesTheWindow()
    {
        QFETCH(int, display);
        QFETCH(QString, location);
        MainWindow window;
        QVERIFY(OpenWindowSlicingEveryPass(window));
        TaskRecorder recorder(window);
        const QString folder = location == QLatin1String("empty") ? NewFolder() : mFolders.filePath(location);
        SetShown(window,
                 {ShownKind(display), std::make_shared<library::FontFolder>("Folder", folder), location});

        QVERIFY(window.Tasks()->Start(Kind::Load));
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(recorder.Keys(), QStringList({"start", "end"}));
        QVERIFY(window.Tasks()->LoadingWindow()->IsClosed());
        QCOMPARE(window.Tasks()->LoadingWindow()->Title(), QStringLiteral("Loading Fonts"));
        QVERIFY(window.FontLocations()->AllFonts.isEmpty());
        QVERIFY(mBoxes->shown.isEmpty());
    }

    // A cancel reaches the loader with the first batch delivered after the
    // press, and the loader stops before its next item.
    void loadStopsAtCancel_data()
    {
        QTest::addColumn<int>("pressAfterBatch"); // -1: before the first delivery
        QTest::addColumn<CancelBy>("how");
        QTest::addColumn<int>("fontsLoaded");

        // The first batch carries "start", "total" and the first item.
        QTest::newRow("before the first delivery") << -1 << CancelBy::Button << 1;
        QTest::newRow("in the middle") << 1 << CancelBy::Button << 3;
        QTest::newRow("in the middle, by Esc") << 1 << CancelBy::Escape << 3;
        QTest::newRow("in the middle, by closing the window") << 1 << CancelBy::CloseRequest << 3;
        QTest::newRow("after the last item") << 4 << CancelBy::Button << 5;
    }

    void loadStopsAtCancel()
    {
        QFETCH(int, pressAfterBatch);
        QFETCH(CancelBy, how);
        QFETCH(int, fontsLoaded);
        const QString folder = FolderOfFonts(5);
        MainWindow window;
        QVERIFY(OpenWindowSlicingEveryPass(window));
        TaskRecorder recorder(window);
        recorder.onBatch = [&](int batch, const BatchSeen &) {
            if (batch == pressAfterBatch)
                PressCancel(window.Tasks()->LoadingWindow(), how);
        };
        SetShown(window,
                 {ShownKind::Folder, std::make_shared<library::FontFolder>("Folder", folder), QString()});
        QVERIFY(window.Tasks()->Start(Kind::Load));
        if (pressAfterBatch < 0)
            PressCancel(window.Tasks()->LoadingWindow(), how);

        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(recorder.Keys(),
                 QStringList({"start", "total"}) + Repeat("step", fontsLoaded) + QStringList{"end"});
        QCOMPARE(window.FontLocations()->AllFonts.size(), fontsLoaded);
        QVERIFY(window.Tasks()->LoadingWindow()->IsClosed());
        QVERIFY(!window.Tasks()->LoadingWindow()->Cancel());
        // The request stays with the main window until the next task.
        QVERIFY(window.Tasks()->Cancel());

        // The next load starts afresh and loads everything.
        recorder.onBatch = nullptr;
        QVERIFY(LoadFolder(window, folder));
        QVERIFY(!window.Tasks()->Cancel());
        QCOMPARE(window.FontLocations()->AllFonts.size(), 5);
    }

    void loadThatFailsStillClosesItsWindow()
    {
        MainWindow window;
        QVERIFY(OpenWindowSlicingEveryPass(window));
        TaskRecorder recorder(window);
        mBoxes->window = &window;
        // A collection whose name cannot be a file name: the loader fails
        // at once.
        SetShown(window, {ShownKind::Collection, nullptr, QStringLiteral("a/b")});

        QVERIFY(window.Tasks()->Start(Kind::Load));
        QVERIFY(WaitForTaskEnd(window));
        QTRY_COMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(recorder.Keys(), QStringList({"start", "end"}));
        QVERIFY(window.Tasks()->LoadingWindow()->IsClosed());
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Stop);
        QCOMPARE(mBoxes->loadingWindowOpen, QList<bool>{false});
        QTest::qWait(50);
        QCOMPARE(mBoxes->shown.size(), 1);

        // The program is free for the next task.
        QVERIFY(LoadFolder(window, FolderOfFonts(2)));
        QCOMPARE(window.FontLocations()->AllFonts.size(), 2);
    }

    // ---- Activating and deactivating --------------------------------------

    void activationWalksTheShownFonts_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<CallKind>("function");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("result");

        QTest::newRow("activate") << Kind::Activate << CallKind::AddForEveryProgram
                                  << QStringLiteral("Activating Fonts") << QStringLiteral(" Activating fonts")
                                  << QStringLiteral(" Activated 2") + kActivatedTail +
                                         QStringLiteral(". 1 was already installed.");
        QTest::newRow("deactivate") << Kind::Deactivate << CallKind::WithdrawFromEveryProgram
                                    << QStringLiteral("Deactivating Fonts")
                                    << QStringLiteral(" Deactivating fonts")
                                    << QStringLiteral(" Deactivated 2") + kDeactivatedTail +
                                           QStringLiteral(". 1 is installed on this computer and stays.");
    }

    void activationWalksTheShownFonts()
    {
        QFETCH(Kind, kind);
        QFETCH(CallKind, function);
        QFETCH(QString, title);
        QFETCH(QString, status);
        QFETCH(QString, result);
        const QString folder = NewFolder();
        const QString one = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "one.ttf");
        const QString two = CopyFile(Fixture("uninstalled-family-bold.ttf"), folder, "two.ttf");
        MainWindow window;
        QVERIFY(OpenWindowSlicingEveryPass(window));
        QVERIFY(LoadCollection(window, "Mixed", {one, kInstalledFont, two}));
        mRegistration->calls.clear();
        TaskRecorder recorder(window);
        const QPointer<LoadingWindow> loadWindow = window.Tasks()->LoadingWindow();

        QVERIFY(window.Tasks()->Start(kind));
        QPointer<LoadingWindow> loading = window.Tasks()->LoadingWindow();
        QVERIFY(loading != loadWindow);
        QVERIFY(loading->isVisible());
        // Titled as its task from the start.
        QCOMPARE(loading->Title(), title);
        QCOMPARE(loading->LoadingLabel()->text(), title);
        QVERIFY(WaitForTaskEnd(window));

        QCOMPARE(recorder.Keys(), QStringList({"start", "total"}) + Repeat("step", 3) + QStringList{"end"});
        const BatchSeen first = recorder.batches.first();
        QCOMPARE(first.title, title);
        QCOMPARE(first.status, status);
        QCOMPARE(first.label, title + ": (0 of 3)");
        QCOMPARE(recorder.Labels(), QStringList({title + ": (0 of 3)", title + ": (1 of 3)",
                                                 title + ": (2 of 3)", title + ": (3 of 3)", title}));
        // The installed font was counted apart and left alone.
        QCOMPARE(Paths(function), QStringList({one, two}));
        QCOMPARE(mRegistration->calls.size(), 2);

        QVERIFY(loading->IsClosed());
        QVERIFY(!loading->Cancel());
        QCOMPARE(loading->ProgressBar()->Value(), 0.0);
        QCOMPARE(loading->LoadingLabel()->text(), title);
        QCOMPARE(window.StatusLabel()->text(), result);
        QVERIFY(!window.Tasks()->Cancel());
        QVERIFY(mBoxes->shown.isEmpty());
        // The load's window was released when this task started.
        QTRY_VERIFY(!loadWindow);
    }

    // Each run names the location it acts for, and a deactivation's result
    // leaves out the fonts that another location keeps active, and says so.
    void activationActsForTheShownLocation_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("collection");
        QTest::addColumn<bool>("heldElsewhere");
        QTest::addColumn<QString>("result");

        QTest::newRow("activate a folder")
            << Kind::Activate << false << false << QStringLiteral(" Activated 2") + kActivatedTail;
        QTest::newRow("activate a collection")
            << Kind::Activate << true << false << QStringLiteral(" Activated 2") + kActivatedTail;
        QTest::newRow("deactivate a folder")
            << Kind::Deactivate << false << false << QStringLiteral(" Deactivated 2") + kDeactivatedTail;
        QTest::newRow("deactivate a collection whose fonts stay through another location")
            << Kind::Deactivate << true << true
            << QStringLiteral(" No fonts were deactivated: nothing changed. 2 stay active through another "
                              "location.");
        QTest::newRow("deactivate a folder whose fonts stay through another location")
            << Kind::Deactivate << false << true
            << QStringLiteral(" No fonts were deactivated: nothing changed. 2 stay active through another "
                              "location.");
    }

    void activationActsForTheShownLocation()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, collection);
        QFETCH(bool, heldElsewhere);
        QFETCH(QString, result);
        const QString folder = NewFolder();
        const QString one = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "one.ttf");
        const QString two = CopyFile(Fixture("uninstalled-family-bold.ttf"), folder, "two.ttf");
        MainWindow window;
        QVERIFY(OpenWindow(window));
        QVERIFY(collection ? LoadCollection(window, "Pair", {one, two}) : LoadFolder(window, folder));
        mRegistration->calls.clear();
        if (heldElsewhere)
            mRegistration->SetWithdrawal({0, true});

        QVERIFY(window.Tasks()->Start(kind));
        QVERIFY(WaitForTaskEnd(window));

        const QString location = collection ? platform::CollectionLocation(QStringLiteral("Pair"))
                                            : platform::FolderLocation(folder);
        const CallKind call =
            kind == Kind::Activate ? CallKind::AddForEveryProgram : CallKind::WithdrawFromEveryProgram;
        QCOMPARE(mRegistration->calls,
                 (QList<RecordingFontRegistration::Call>{{call, one, location}, {call, two, location}}));
        QCOMPARE(window.StatusLabel()->text(), result);
    }

    void activationOfAnEmptyLocation()
    {
        MainWindow window;
        QVERIFY(OpenWindowSlicingEveryPass(window));
        QVERIFY(LoadFolder(window, NewFolder()));
        window.StatusLabel()->setText(" what the display wrote");
        TaskRecorder recorder(window);
        QVERIFY(window.Tasks()->Start(Kind::Activate));
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(recorder.Keys(), QStringList({"start", "total", "end"}));
        QCOMPARE(recorder.batches.first().label, QStringLiteral("Activating Fonts: (0 of 0)"));
        QVERIFY(window.Tasks()->LoadingWindow()->IsClosed());
        // No result for no fonts: the line keeps what the first display of
        // the (empty) location wrote at the end.
        QCOMPARE(window.StatusLabel()->text(), QStringLiteral(" No fonts found"));
        QVERIFY(mRegistration->calls.isEmpty());
    }

    void activationStopsAtCancel_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("pressAfterBatch"); // -1: before the first delivery
        QTest::addColumn<CancelBy>("how");
        QTest::addColumn<int>("fontsHandled");

        // Each font's "step" comes in a batch of its own, after
        // "start" and "total"; the run waits one pass before its first font.
        for (Kind kind : {Kind::Activate, Kind::Deactivate}) {
            const char *name = kind == Kind::Activate ? "activate" : "deactivate";
            QTest::addRow("%s: before the first font", name) << kind << -1 << CancelBy::Button << 0;
            QTest::addRow("%s: after the first font", name) << kind << 1 << CancelBy::Button << 2;
            QTest::addRow("%s: after the first font, by Esc", name) << kind << 1 << CancelBy::Escape << 2;
            QTest::addRow("%s: after the first font, by closing the window", name)
                << kind << 1 << CancelBy::CloseRequest << 2;
            QTest::addRow("%s: after the last font", name) << kind << 3 << CancelBy::Button << 3;
        }
    }

    void activationStopsAtCancel()
    {
        QFETCH(Kind, kind);
        QFETCH(int, pressAfterBatch);
        QFETCH(CancelBy, how);
        QFETCH(int, fontsHandled);
        const QString folder = FolderOfFonts(3);
        MainWindow window;
        QVERIFY(OpenWindowSlicingEveryPass(window));
        QVERIFY(LoadFolder(window, folder));
        mRegistration->calls.clear();
        TaskRecorder recorder(window);
        recorder.onBatch = [&](int batch, const BatchSeen &) {
            if (batch == pressAfterBatch)
                PressCancel(window.Tasks()->LoadingWindow(), how);
        };

        QVERIFY(window.Tasks()->Start(kind));
        if (pressAfterBatch < 0)
            PressCancel(window.Tasks()->LoadingWindow(), how);
        QVERIFY(WaitForTaskEnd(window));

        QCOMPARE(recorder.Keys(),
                 QStringList({"start", "total"}) + Repeat("step", fontsHandled) + QStringList{"end"});
        QCOMPARE(mRegistration->calls.size(), fontsHandled);
        // The result counts the fonts handled before the cancel, each of
        // which the stand-in answers as changed.
        const QString result =
            fontsHandled == 0
                ? (kind == Kind::Activate
                       ? QStringLiteral(" Activation cancelled: no fonts were activated, nothing changed")
                       : QStringLiteral(
                             " Deactivation cancelled: no fonts were deactivated, nothing changed"))
                : (kind == Kind::Activate
                       ? QStringLiteral(" Attempted to activate %1").arg(fontsHandled) + kActivatedTail
                       : QStringLiteral(" Attempted to deactivate %1").arg(fontsHandled) + kDeactivatedTail);
        QCOMPARE(window.StatusLabel()->text(), result);
        QVERIFY(window.Tasks()->LoadingWindow()->IsClosed());
        QVERIFY(!window.Tasks()->LoadingWindow()->Cancel());
        QVERIFY(window.Tasks()->Cancel());

        // A cancel left by that task does not stop the next one.
        recorder.onBatch = nullptr;
        mRegistration->calls.clear();
        QVERIFY(window.Tasks()->Start(kind));
        QVERIFY(!window.Tasks()->LoadingWindow()->Cancel());
        QVERIFY(WaitForTaskEnd(window));
        QVERIFY(!window.Tasks()->Cancel());
        QCOMPARE(mRegistration->calls.size(), 3);
        QVERIFY(window.StatusLabel()->text().startsWith(kind == Kind::Activate ? " Activated 3"
                                                                               : " Deactivated 3"));
    }

    // The run reads the list anew at every pass.
    void activationFollowsTheListAsItChanges_data()
    {
        QTest::addColumn<int>("change"); // fonts appended (> 0) or removed (< 0)
        QTest::addColumn<int>("increments");
        QTest::newRow("two removed") << -2 << 1;
        QTest::newRow("two appended") << 2 << 5;
    }

    void activationFollowsTheListAsItChanges()
    {
        QFETCH(int, change);
        QFETCH(int, increments);
        MainWindow window;
        QVERIFY(OpenWindowSlicingEveryPass(window));
        QVERIFY(LoadFolder(window, FolderOfFonts(3)));
        mRegistration->calls.clear();
        TaskRecorder recorder(window);
        recorder.onBatch = [&](int batch, const BatchSeen &) {
            if (batch != 1)
                return;
            auto &fonts = window.FontLocations()->AllFonts;
            for (int i = 0; i < qAbs(change); ++i) {
                if (change < 0)
                    fonts.removeLast();
                else
                    fonts.append(
                        std::make_shared<library::FontFace>("extra", mFolders.filePath("extra.ttf")));
            }
        };
        QVERIFY(window.Tasks()->Start(Kind::Activate));
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(recorder.Keys(),
                 QStringList({"start", "total"}) + Repeat("step", increments) + QStringList{"end"});
        QCOMPARE(recorder.batches.first().barMaximum, 3);
        QCOMPARE(mRegistration->calls.size(), increments);
        QCOMPARE(window.StatusLabel()->text(),
                 QStringLiteral(" Activated %1").arg(3 + change) + kActivatedTail);
    }

    void refusalsAreShownAndWriteNoResult_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("display");
        QTest::addColumn<QString>("message");

        QTest::newRow("activate the installed fonts")
            << Kind::Activate << int(ShownKind::Installed)
            << QStringLiteral("You cannot activate fonts that are already installed on this computer.");
        QTest::newRow("activate with no location")
            << Kind::Activate << int(ShownKind::None)
            << QStringLiteral("You must have a Font Folder or Font Collection selected to activate fonts.");
        QTest::newRow("deactivate the installed fonts")
            << Kind::Deactivate << int(ShownKind::Installed)
            << QStringLiteral("You cannot deactivate fonts that are already installed on this computer.");
        QTest::newRow("deactivate with no location")
            << Kind::Deactivate << int(ShownKind::None)
            << QStringLiteral("You must have a Font Folder or Font Collection selected to deactivate fonts.");
    }

    void refusalsAreShownAndWriteNoResult()
    {
        QFETCH(Kind, kind);
        QFETCH(int, display);
        QFETCH(QString, message);
        MainWindow window;
        QVERIFY(OpenWindowSlicingEveryPass(window));
        mBoxes->window = &window;
        // The lists hold fonts, so a result would have something to count.
        QVERIFY(LoadFolder(window, FolderOfFonts(2)));
        mRegistration->calls.clear();
        SetShown(window, {ShownKind(display), window.Locations()->Shown().folder,
                          window.Locations()->Shown().collectionName});
        window.Tasks()->SetCancel(true);
        TaskRecorder recorder(window);

        QVERIFY(window.Tasks()->Start(kind));
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(recorder.Keys(), QStringList({"start", "refused", "end"}));
        QCOMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Note);
        QCOMPARE(mBoxes->shown.first().message, message);
        QCOMPARE(mBoxes->shown.first().buttons, QStringList{"OK"});
        // The box comes once the window has closed.
        QCOMPARE(mBoxes->loadingWindowOpen, QList<bool>{false});
        QVERIFY(window.Tasks()->LoadingWindow()->IsClosed());
        QVERIFY(!window.Tasks()->Cancel());
        QVERIFY(mRegistration->calls.isEmpty());
        const QString status = window.StatusLabel()->text();
        QVERIFY2(!status.contains("ctivated") && !status.contains("Attempted"), qPrintable(status));
    }

    void activationThatFailsClosesItsWindowAndReportsOnce()
    {
        MainWindow window;
        QVERIFY(OpenWindowSlicingEveryPass(window));
        mBoxes->window = &window;
        QVERIFY(LoadFolder(window, FolderOfFonts(3)));
        // The registration breaks.
        mRegistration->SetFailure(QStringLiteral("The font registration broke."));
        TaskRecorder recorder(window);

        QVERIFY(window.Tasks()->Start(Kind::Activate));
        QVERIFY(WaitForTaskEnd(window));
        QTRY_COMPARE(mBoxes->shown.size(), 1);
        // The first font was taken on, then its addition failed; the task's
        // own "end" closes the window.
        QCOMPARE(recorder.Keys(), QStringList({"start", "total", "step", "end"}));
        QVERIFY(window.Tasks()->LoadingWindow()->IsClosed());
        QVERIFY(!window.Tasks()->LoadingWindow()->Cancel());
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Stop);
        QVERIFY2(mBoxes->shown.first().message.contains("The font registration broke."),
                 qPrintable(mBoxes->shown.first().message));
        QCOMPARE(mBoxes->loadingWindowOpen, QList<bool>{false});
        // No result claims that anything was activated: the line shows the
        // location as the display wrote it at the end.
        QVERIFY2(window.StatusLabel()->text().startsWith(QStringLiteral(" Found 3 fonts in ")),
                 qPrintable(window.StatusLabel()->text()));
        QTest::qWait(50);
        QCOMPARE(mBoxes->shown.size(), 1);

        // The program is free for the next task, once the registration works again.
        mRegistration->SetFailure(QString());
        QVERIFY(window.Tasks()->Start(Kind::Deactivate));
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(window.StatusLabel()->text(), QStringLiteral(" Deactivated 3") + kDeactivatedTail);
    }

    // ---- Starting tasks -------------------------------------------------------

    void commandsStartTheirTask_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("task");
        QTest::newRow("Activate button")
            << QStringLiteral("ActivateFontsToolItem") << QStringLiteral("FontActivatingTask");
        QTest::newRow("Deactivate button")
            << QStringLiteral("DeactivateFontsToolItem") << QStringLiteral("FontDeactivatingTask");
        QTest::newRow("Font menu's Activate")
            << QStringLiteral("FontActivate") << QStringLiteral("FontActivatingTask");
        QTest::newRow("Font menu's Deactivate")
            << QStringLiteral("FontDeactivate") << QStringLiteral("FontDeactivatingTask");
    }

    void commandsStartTheirTask()
    {
        QFETCH(QString, command);
        QFETCH(QString, task);
        MainWindow window;
        QVERIFY(OpenWindowSlicingEveryPass(window));
        QVERIFY(LoadFolder(window, FolderOfFonts(2)));
        TaskRecorder recorder(window);
        const QPointer<LoadingWindow> before = window.Tasks()->LoadingWindow();

        // Which commands are on is the command enabling's business; here they
        // are all switched on.
        if (QAction *button = window.Commands()->findChild<QAction *>(command)) {
            button->setEnabled(true);
            QTest::mouseClick(window.MainToolbar()->widgetForAction(button), Qt::LeftButton);
        } else {
            QAction *item = command == QLatin1String("FontActivate") ? window.Commands()->FontActivate()
                                                                     : window.Commands()->FontDeactivate();
            QVERIFY(item);
            item->setEnabled(true);
            item->trigger();
        }
        // Started, not run: the command returned before any message.
        QVERIFY(window.Tasks()->LoadingWindow() != before);
        QVERIFY(window.Tasks()->LoadingWindow()->isVisible());
        QVERIFY(window.findChild<framework::CooperativeTask *>(task)->IsRunning());
        QVERIFY(recorder.batches.isEmpty());
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(recorder.TaskNames(), QStringList{task});
        QCOMPARE(mRegistration->calls.size(), 2 + 2); // the load's private additions, then the task's
    }

    void menuHandlersReturnAtOnce()
    {
        MainWindow window;
        QVERIFY(OpenWindowSlicingEveryPass(window));
        QVERIFY(LoadFolder(window, FolderOfFonts(1)));
        window.Tasks()->Start(FontTasks::Kind::Activate);
        QVERIFY(window.Tasks()->Task(Kind::Activate)->IsRunning());
        QVERIFY(WaitForTaskEnd(window));
        window.Tasks()->Start(FontTasks::Kind::Deactivate);
        QVERIFY(window.Tasks()->Task(Kind::Deactivate)->IsRunning());
        QVERIFY(!window.Tasks()->Task(Kind::Activate)->IsRunning());
        QVERIFY(WaitForTaskEnd(window));
    }

    // While a task runs, every other request is dropped: the running task
    // keeps its window and no second task starts.
    void oneTaskAtATime_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("running");
        QTest::newRow("during a load") << Kind::Load << QStringLiteral("FontLoadingTask");
        QTest::newRow("during an activation") << Kind::Activate << QStringLiteral("FontActivatingTask");
        QTest::newRow("during a deactivation") << Kind::Deactivate << QStringLiteral("FontDeactivatingTask");
    }

    void oneTaskAtATime()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, running);
        const QString folder = FolderOfFonts(4);
        MainWindow window;
        QVERIFY(OpenWindowSlicingEveryPass(window));
        QVERIFY(LoadFolder(window, folder));
        auto *task = window.findChild<framework::CooperativeTask *>(running);
        QCOMPARE(window.Tasks()->Task(kind), task);
        const QList<framework::CooperativeTask *> tasks = CooperativeTasks(window);
        MainMenuBar *bar = window.MainMenu();
        TaskRecorder recorder(window);
        QPointer<LoadingWindow> taskWindow;
        int attempts = 0;
        recorder.onBatch = [&](int batch, const BatchSeen &) {
            if (batch != 1)
                return;
            for (Kind other : {Kind::Load, Kind::Activate, Kind::Deactivate}) {
                QVERIFY(!window.Tasks()->Start(other));
                ++attempts;
            }
            window.Tasks()->Start(FontTasks::Kind::Activate);
            window.Tasks()->Start(FontTasks::Kind::Deactivate);
            window.Commands()->FontActivate()->trigger();
            window.Commands()->FontDeactivate()->trigger();
            bar->FontMenu()->actions().at(4)->trigger();
            bar->FontMenu()->actions().at(5)->trigger();
            attempts += 6;
            QCOMPARE(window.Tasks()->LoadingWindow(), taskWindow.data());
            QVERIFY(taskWindow->isVisible());
            for (framework::CooperativeTask *other : tasks)
                QCOMPARE(other->IsRunning(), other == task);
        };

        QVERIFY(window.Tasks()->Start(kind));
        taskWindow = window.Tasks()->LoadingWindow();
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(attempts, 9);
        QCOMPARE(recorder.TaskNames(), QStringList{running});
        QCOMPARE(recorder.Keys(), QStringList({"start", "total"}) + Repeat("step", 4) + QStringList{"end"});
        QVERIFY(taskWindow->IsClosed());
    }

    // The task stops running just before its last batch is delivered; the
    // task is not over until that batch's "end" has closed its window.
    void noTaskStartsBetweenARunsEndAndItsEndMessage()
    {
        MainWindow window;
        QVERIFY(OpenWindowSlicingEveryPass(window));
        QVERIFY(LoadFolder(window, FolderOfFonts(2)));
        TaskRecorder recorder(window);
        QList<bool> started;
        QList<bool> running;
        QObject::connect(window.Tasks()->Task(Kind::Activate), &framework::CooperativeTask::Finished, &window,
                         [&] {
                             running.append(window.Tasks()->Task(Kind::Activate)->IsRunning());
                             started.append(window.Tasks()->Start(Kind::Load));
                         });
        QVERIFY(window.Tasks()->Start(Kind::Activate));
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(running, QList<bool>{false});
        QCOMPARE(started, QList<bool>{false});
        QCOMPARE(recorder.TaskNames(), QStringList{"FontActivatingTask"});
        QVERIFY(window.Tasks()->LoadingWindow()->IsClosed());
    }

    void eachStartReleasesTheLastWindow()
    {
        MainWindow window;
        QVERIFY(OpenWindowSlicingEveryPass(window));
        QVERIFY(window.Tasks()->Start(Kind::Load));
        QPointer<LoadingWindow> first = window.Tasks()->LoadingWindow();
        QVERIFY(WaitForTaskEnd(window));
        QVERIFY(first);
        QVERIFY(window.Tasks()->Start(Kind::Load));
        QPointer<LoadingWindow> second = window.Tasks()->LoadingWindow();
        QVERIFY(second && second != first);
        QTRY_VERIFY(!first);
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(window.findChildren<LoadingWindow *>().size(), 1);
    }

    // A kind of task without a cooperative task starts nothing and makes
    // no window.
    void startNeedsATask()
    {
        MainWindow window;
        const auto noKind = Kind(-1);
        QVERIFY(!window.Tasks()->Task(noKind));
        QVERIFY(!window.Tasks()->Start(noKind));
        QVERIFY(!window.Tasks()->IsRunning());
        QVERIFY(!window.Tasks()->LoadingWindow());
    }

    // ---- The tasks without the main window ---------------------------------

    // What the tasks tell the window that runs them, in order: the status
    // line at the start, then at the end the fonts loaded (with the loading
    // window still open), the stop (with it closed), the result, and the end
    // told once.
    void tasksTellTheirSteps_data()
    {
        using Where = library::ShownLocation::Kind;
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Where>("where");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("registrations");

        const QStringList end = {"fonts shown, window open", "commands updated, window closed"};
        QTest::newRow("load of nothing")
            << Kind::Load << Where::None
            << QStringList{"status: Loading fonts"} + end + QStringList{"finished"} << QString() << 0;
        QTest::newRow("activation of a folder")
            << Kind::Activate << Where::Folder
            << QStringList{"status: Activating fonts"} + end +
                   QStringList{"status: Activated 2" + kActivatedTail, "finished"}
            << QString() << 2;
        QTest::newRow("deactivation of a collection")
            << Kind::Deactivate << Where::Collection
            << QStringList{"status: Deactivating fonts"} + end +
                   QStringList{"status: Deactivated 2" + kDeactivatedTail, "finished"}
            << QString() << 2;
        QTest::newRow("activation of the installed fonts")
            << Kind::Activate << Where::Installed
            << QStringList{"status: Activating fonts"} + end + QStringList{"finished"}
            << QStringLiteral("You cannot activate fonts that are already installed on this computer.") << 0;
    }

    void tasksTellTheirSteps()
    {
        QFETCH(Kind, kind);
        QFETCH(library::ShownLocation::Kind, where);
        QFETCH(QStringList, log);
        QFETCH(QString, refusal);
        QFETCH(int, registrations);
        const QString folder = FolderOfFonts(2);

        QWidget owner;
        owner.resize(400, 300);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QStringList seen;
        const auto library = std::make_shared<library::FontLocations>();
        for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
            library->AllFonts.append(
                std::make_shared<library::FontFace>(QFileInfo(name).completeBaseName(), folder + '/' + name));
        FontTasks tasks(library, &owner);
        tasks.SetShownLocation(
            {where, std::make_shared<library::FontFolder>("Folder", folder), QStringLiteral("Collection")});
        const auto note = [&](const QString &what) {
            const LoadingWindow *loading = tasks.LoadingWindow();
            seen.append(what + (loading && loading->isVisible() ? QStringLiteral(", window open")
                                                                : QStringLiteral(", window closed")));
        };
        QObject::connect(&tasks, &FontTasks::FontsLoaded, &tasks,
                         [&] { note(QStringLiteral("fonts shown")); });
        QObject::connect(&tasks, &FontTasks::Stopped, &tasks, [&] {
            QVERIFY(!tasks.IsRunning());
            note(QStringLiteral("commands updated"));
        });
        for (Kind each : {Kind::Load, Kind::Activate, Kind::Deactivate})
            tasks.Task(each)->SetTimeSlice(std::chrono::nanoseconds(0));
        QObject::connect(&tasks, &FontTasks::StatusChanged, &tasks,
                         [&](const QString &text) { seen.append("status: " + text); });
        QObject::connect(&tasks, &FontTasks::Finished, &tasks, [&] {
            QVERIFY(!tasks.IsRunning());
            seen.append("finished");
        });

        QVERIFY(tasks.Start(kind));
        QVERIFY(tasks.IsRunning());
        QPointer<LoadingWindow> loading = tasks.LoadingWindow();
        QVERIFY(loading);
        QCOMPARE(loading->parentWidget(), &owner);
        QVERIFY(QTest::qWaitFor([&] { return !tasks.IsRunning(); }, 20000));
        QCOMPARE(seen, log);
        QVERIFY(loading->IsClosed());
        QCOMPARE(mRegistration->calls.size(), registrations);
        // The fonts are held for the location shown.
        const QString location = where == library::ShownLocation::Kind::Folder
                                     ? platform::FolderLocation(folder)
                                     : platform::CollectionLocation(QStringLiteral("Collection"));
        for (const RecordingFontRegistration::Call &call : mRegistration->calls)
            QCOMPARE(call.location, location);
        if (refusal.isEmpty()) {
            QVERIFY(mBoxes->shown.isEmpty());
        } else {
            QCOMPARE(mBoxes->shown.size(), 1);
            QCOMPARE(mBoxes->shown.first().message, refusal);
        }
        // The loaders' cancel flag is the tasks object.
        const framework::CancelFlag &flag = tasks;
        QVERIFY(!flag.Cancel());
        tasks.SetCancel(true);
        QVERIFY(flag.Cancel());
    }

    // ---- The message handlers by themselves --------------------------------

    // Batches handed straight to the activating task's handler, as the
    // task would deliver them in one go.
    void handlerAppliesABatchInOrder_data()
    {
        QTest::addColumn<TaskProgressBatch>("batch");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("indeterminate");
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<bool>("visible");

        const TaskProgress start{TaskProgress::Kind::Start};
        const TaskProgress step{TaskProgress::Kind::Step};
        const TaskProgress end{TaskProgress::Kind::End};
        const auto total = [](qint64 n) {
            return TaskProgress{TaskProgress::Kind::Total, n};
        };

        QTest::newRow("start, total and increments")
            << TaskProgressBatch{start, total(4), step, step, step}
            << QStringLiteral("Activating Fonts: (3 of 4)") << false << 3.0 << qint64(4) << true;
        QTest::newRow("total 0") << TaskProgressBatch{start, total(0)}
                                 << QStringLiteral("Activating Fonts: (0 of 0)") << false << 0.0 << qint64(0)
                                 << true;
        // The bar takes no value before it knows its end.
        QTest::newRow("increment before total")
            << TaskProgressBatch{start, step} << QStringLiteral("Activating Fonts: (0 of 100)") << true << 0.0
            << qint64(100) << true;
        QTest::newRow("start and end at once")
            << TaskProgressBatch{start, end} << QStringLiteral("Activating Fonts") << true << 0.0
            << qint64(100) << false;
        QTest::newRow("end after counting")
            << TaskProgressBatch{start, total(2), step, end} << QStringLiteral("Activating Fonts") << false
            << 0.0 << qint64(2) << false;
        QTest::newRow("more increments than the total")
            << TaskProgressBatch{start, total(1), step, step} << QStringLiteral("Activating Fonts: (2 of 1)")
            << false << 2.0 << qint64(1) << true;
    }

    void handlerAppliesABatchInOrder()
    {
        QFETCH(TaskProgressBatch, batch);
        QFETCH(QString, label);
        QFETCH(bool, indeterminate);
        QFETCH(double, value);
        QFETCH(qint64, maximum);
        QFETCH(bool, visible);
        MainWindow window;
        QVERIFY(OpenWindowSlicingEveryPass(window));
        auto *loading = new LoadingWindow(&window);
        window.Tasks()->SetLoadingWindow(loading);

        window.Tasks()->ApplyProgress(Kind::Activate, batch);
        QCOMPARE(loading->LoadingLabel()->text(), label);
        QCOMPARE(loading->Title(), QStringLiteral("Activating Fonts"));
        QCOMPARE(loading->ProgressBar()->Indeterminate(), indeterminate);
        QCOMPARE(loading->ProgressBar()->Value(), value);
        QCOMPARE(loading->ProgressBar()->MaximumValue(), maximum);
        QCOMPARE(loading->isVisible(), visible);
        QCOMPARE(loading->IsClosed(), !visible);
        // An "end" shows the location again, here one without fonts.
        QCOMPARE(window.StatusLabel()->text(),
                 visible ? QStringLiteral(" Activating fonts") : QStringLiteral(" No fonts found"));
    }

    // The window's Cancel reaches the task's flag once per batch, one way.
    void handlerHandsCancelOn_data()
    {
        QTest::addColumn<bool>("windowCancel");
        QTest::addColumn<bool>("taskCancelBefore");
        QTest::addColumn<bool>("taskCancelAfter");
        QTest::newRow("pressed") << true << false << true;
        QTest::newRow("not pressed") << false << false << false;
        QTest::newRow("not pressed, never cleared here") << false << true << true;
    }

    void handlerHandsCancelOn()
    {
        QFETCH(bool, windowCancel);
        QFETCH(bool, taskCancelBefore);
        QFETCH(bool, taskCancelAfter);
        MainWindow window;
        QVERIFY(OpenWindowSlicingEveryPass(window));
        auto *loading = new LoadingWindow(&window);
        window.Tasks()->SetLoadingWindow(loading);
        loading->SetCancel(windowCancel);
        window.Tasks()->SetCancel(taskCancelBefore);
        window.Tasks()->ApplyProgress(Kind::Load, {{TaskProgress::Kind::Step}});
        QCOMPARE(window.Tasks()->Cancel(), taskCancelAfter);
        QCOMPARE(loading->Cancel(), windowCancel);
        // "end" clears the window's flag, not the task's.
        window.Tasks()->ApplyProgress(Kind::Load, {{TaskProgress::Kind::End}});
        QVERIFY(!loading->Cancel());
        QCOMPARE(window.Tasks()->Cancel(), taskCancelAfter);
    }

    // A batch that finds no loading window is dropped: nothing is shown,
    // and its "end" still frees the next task.
    void handlerWithoutAWindowDropsTheBatch()
    {
        MainWindow window;
        QVERIFY(OpenWindowSlicingEveryPass(window));
        QVERIFY(window.Tasks()->Start(Kind::Activate));
        window.Tasks()->SetLoadingWindow(nullptr);
        const QString status = window.StatusLabel()->text();
        window.Tasks()->ApplyProgress(Kind::Deactivate,
                                      {{TaskProgress::Kind::Start}, {TaskProgress::Kind::End}});
        QVERIFY(!window.Tasks()->LoadingWindow());
        QCOMPARE(window.StatusLabel()->text(), status);
        QVERIFY(WaitForTaskEnd(window));
    }

private:
    QString NewFolder()
    {
        const QString path = mFolders.filePath(QStringLiteral("folder%1").arg(++mFolderCount));
        QDir().mkpath(path);
        return path;
    }

    // A folder of `count` font files and nothing else.
    QString FolderOfFonts(int count)
    {
        const QString folder = NewFolder();
        for (int i = 0; i < count; ++i)
            CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, QStringLiteral("font%1.ttf").arg(i));
        return folder;
    }

    QStringList Paths(CallKind kind) const { return mRegistration->Paths(kind); }

    QTemporaryDir mFolders;
    int mFolderCount = 0;
    std::shared_ptr<BoxRecorder> mBoxes;
    std::shared_ptr<RecordingFontRegistration> mRegistration;
};

TYPORAMA_TEST_MAIN_WITH_HOME(QApplication, FontTasksTest)

#include "font_tasks_test.moc"
