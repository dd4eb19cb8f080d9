#pragma once

// The font tasks' test: its fixture and helpers here, its cases in
// font_tasks_test.cpp (loading and activating, with their window) and
// font_task_handling_test.cpp (refusals, one task at a time, and the
// handler of a task's steps).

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

namespace font_tasks_test_support {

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

inline void PressCancel(LoadingWindow *window, CancelBy how)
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

inline QStringList Repeat(const QString &key, int count)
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
inline bool OpenWindowSlicingEveryPass(MainWindow &window)
{
    for (framework::CooperativeTask *task : CooperativeTasks(window))
        task->SetTimeSlice(std::chrono::nanoseconds(0));
    return OpenWindow(window);
}

} // namespace font_tasks_test_support

using namespace font_tasks_test_support;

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
    void initTestCase();

    void init();

    void cleanup() { platform::SetFontRegistration(nullptr); }

    // ---- Loading --------------------------------------------------------------

    void loadShowsItsProgressAndClosesAtTheEnd();

    void loadOfNothingOpensAndClosesTheWindow_data();

    void loadOfNothingOpensAndClosesTheWindow();

    // A cancel reaches the loader with the first batch delivered after the
    // press, and the loader stops before its next item.
    void loadStopsAtCancel_data();

    void loadStopsAtCancel();

    void loadThatFailsStillClosesItsWindow();

    // ---- Activating and deactivating --------------------------------------

    void activationWalksTheShownFonts_data();

    void activationWalksTheShownFonts();

    // Each run names the location it acts for, and a deactivation's result
    // leaves out the fonts that another location keeps active, and says so.
    void activationActsForTheShownLocation_data();

    void activationActsForTheShownLocation();

    void activationOfAnEmptyLocation();

    void activationStopsAtCancel_data();

    void activationStopsAtCancel();

    // The run reads the list anew at every pass.
    void activationFollowsTheListAsItChanges_data();

    void activationFollowsTheListAsItChanges();

    void refusalsAreShownAndWriteNoResult_data();

    void refusalsAreShownAndWriteNoResult();

    void activationThatFailsClosesItsWindowAndReportsOnce();

    // ---- Starting tasks -------------------------------------------------------

    void commandsStartTheirTask_data();

    void commandsStartTheirTask();

    void menuHandlersReturnAtOnce();

    // While a task runs, every other request is dropped: the running task
    // keeps its window and no second task starts.
    void oneTaskAtATime_data();

    void oneTaskAtATime();

    // The task stops running just before its last batch is delivered; the
    // task is not over until that batch's "end" has closed its window.
    void noTaskStartsBetweenARunsEndAndItsEndMessage();

    void eachStartReleasesTheLastWindow();

    // A kind of task without a cooperative task starts nothing and makes
    // no window.
    void startNeedsATask();

    // ---- The tasks without the main window ---------------------------------

    // What the tasks tell the window that runs them, in order: the status
    // line at the start, then at the end the fonts loaded (with the loading
    // window still open), the stop (with it closed), the result, and the end
    // told once.
    void tasksTellTheirSteps_data();

    void tasksTellTheirSteps();

    // ---- The message handlers by themselves --------------------------------

    // Batches handed straight to the activating task's handler, as the
    // task would deliver them in one go.
    void handlerAppliesABatchInOrder_data();

    void handlerAppliesABatchInOrder();

    // The window's Cancel reaches the task's flag once per batch, one way.
    void handlerHandsCancelOn_data();

    void handlerHandsCancelOn();

    // A batch that finds no loading window is dropped: nothing is shown,
    // and its "end" still frees the next task.
    void handlerWithoutAWindowDropsTheBatch();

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
