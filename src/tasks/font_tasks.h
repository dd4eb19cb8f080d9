#pragma once

#include "framework/cooperative_task.h"
#include "framework/task.h"
#include "framework/task_runner.h"
#include "library/shown_location.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class ActivationResult;
class LoadingWindow;
class QWidget;

namespace library {
class FontLocations;
} // namespace library

// The background font tasks: loading the shown location's fonts, and
// activating or deactivating them for every program. One task at a time:
// every start goes through Start(), which refuses while a task is under way,
// from its start until its "end" message has been handled.
//
// A task's body runs as a framework::CooperativeTask and reports through
// typed progress reports (framework::TaskProgress); ApplyProgress() shows them in the task's loading window
// on the main thread. Each task gets a new loading window; Cancel in it stops
// the task before its next font.
//
// The object is the loaders' cancel flag: before each step a body reads
// Cancel(), which is set by the first batch handled after the loading
// window's Cancel was pressed, and cleared only when the next task's body
// begins.
class FontTasks : public QObject, public framework::CancelFlag
{
    Q_OBJECT

public:
    enum class Kind
    {
        Load,
        Activate,
        Deactivate,
    };

    // `library` is the library object the tasks load and work on;
    // `loadingWindowOwner` is the window the loading windows open over and
    // belong to, and owns this object too.
    FontTasks(std::shared_ptr<library::FontLocations> library, QWidget *loadingWindowOwner);
    ~FontTasks() override;

    // Makes a new loading window (releasing the last one) and starts the
    // task of `kind`. Returns false, and does nothing, while a task is under
    // way.
    bool Start(Kind kind);
    // True from a task's start until its "end" has been handled, and while any
    // of the tasks runs.
    bool IsRunning() const;

    // The cooperative task that runs the work of `kind`.
    framework::CooperativeTask *Task(Kind kind) const;

    // Whether the user asked the task to stop.
    bool Cancel() const override { return mCancel; }
    void SetCancel(bool cancel) { mCancel = cancel; }

    // The window of the last task started; it stays, closed, after the task's
    // end until the next start releases it.
    ::LoadingWindow *LoadingWindow() const;
    void SetLoadingWindow(::LoadingWindow *window);

    // Applies a batch of a task's progress reports to the loading window:
    // what the task of `kind` delivers. A batch that finds no loading window
    // is dropped, but its "end" still frees the next task.
    void ApplyProgress(Kind kind, const framework::TaskProgressBatch &messages);

public slots:
    // The location the font area shows, which the next task loads or works
    // on; read when a task's body begins.
    void SetShownLocation(const library::ShownLocation &shown);

signals:
    // A task writes what it does, and at its end its result, on the status line.
    void StatusChanged(const QString &text);
    // A task has loaded the library's fonts anew (every task does at its
    // end): the font area shows them from the top.
    void FontsLoaded();
    // A task has stopped: its window is closed and its fonts loaded;
    // IsRunning() is false from here, so the commands come back.
    void Stopped();
    // A task's "end" has been handled: after Stopped, its result or refusal
    // has been told.
    void Finished();

private:
    struct Texts;
    static const Texts &TextsOf(Kind kind);

    // Runs `body` once the loading window has been painted, or at once when
    // it cannot be (hidden, closed, gone), or after kPaintWaitMilliseconds at
    // the latest. A body's first slice can hold the main thread a while (a
    // folder of thousands of files is listed before its first step), and a
    // window shown just before would stand unpainted all that time.
    framework::Task AfterLoadingWindowPainted(framework::CooperativeTask &task,
                                              framework::CooperativeTask::RunHandler body);
    static constexpr qint64 kPaintWaitMilliseconds = 300;
    framework::Task RunLoad(framework::CooperativeTask &task);
    framework::Task RunActivation(framework::TaskRunner &runner, bool activate);
    void EndTask(const Texts &texts);

    const std::shared_ptr<library::FontLocations> mLibrary;
    QWidget *const mLoadingWindowOwner;
    library::ShownLocation mShown;
    framework::CooperativeTask *mLoadingTask = nullptr;
    framework::CooperativeTask *mActivatingTask = nullptr;
    framework::CooperativeTask *mDeactivatingTask = nullptr;
    QPointer<::LoadingWindow> mLoadingWindow;
    bool mCancel = false;

    // The task under way; null once its "end" has been handled.
    framework::CooperativeTask *mRunningTask = nullptr;
    // Set when the task's body ended by its own "end", not by an exception.
    bool mReturned = false;
    // The reason a run refused to work, shown once its window has closed.
    QString mRefusal;
    // What the activation or deactivation run under way did, font by font.
    std::unique_ptr<ActivationResult> mResult;
};
