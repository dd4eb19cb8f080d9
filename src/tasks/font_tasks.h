#pragma once

#include "framework/cooperative_thread.h"
#include "framework/task.h"
#include "framework/task_thread.h"
#include "library/shown_location.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class ActivationResult;
class LoadingWindow;
class QWidget;

namespace framework {
class CooperativeThread;
} // namespace framework

namespace library {
class FontFolder;
class FontLocations;
} // namespace library

// What the font tasks need from the window that runs them: the library, the
// location the font area shows, and the few things the end of a task does
// there. The tasks know that window only through this.
class FontTasksHost
{
public:
    virtual ~FontTasksHost() = default;

    // The library object; nil until the window's opening made it.
    virtual std::shared_ptr<library::FontLocations> FontLibrary() const = 0;
    // The location the font area shows, which a task loads or works on.
    virtual library::ShownLocation ShownLocation() const = 0;
    // Shows the library's fonts anew, from the top; at every task's end.
    virtual void ShowLoadedFonts() = 0;
    // Recomputes which commands are on; at every task's end.
    virtual void UpdateCommands() = 0;
    // The window that owns the loading windows and that they open over.
    virtual QWidget *LoadingWindowOwner() const = 0;
};

// The background font tasks: loading the shown location's fonts, and
// activating or deactivating them for every program. One task at a time:
// every start goes through Start(), which refuses while a task is under way,
// from its start until its "end" message has been handled.
//
// A task's body runs on a framework::CooperativeThread and reports through
// progress messages; ApplyProgress() shows them in the task's loading window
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

    explicit FontTasks(std::unique_ptr<FontTasksHost> host, QObject *parent = nullptr);
    ~FontTasks() override;

    // Makes a new loading window (releasing the last one) and starts the
    // task's thread. Returns false, and does nothing, while a task is under
    // way. Throws framework::NilObjectException for a kind without a thread.
    bool Start(Kind kind);
    // True from a task's start until its "end" has been handled, and while any
    // of the threads runs.
    bool IsRunning() const;

    // The thread that runs the tasks of `kind`; null for no kind.
    framework::CooperativeThread *Thread(Kind kind) const;

    // Whether the user asked the task to stop.
    bool Cancel() const override { return mCancel; }
    void SetCancel(bool cancel) { mCancel = cancel; }

    // The window of the last task started; it stays, closed, after the task's
    // end until the next start releases it.
    ::LoadingWindow *LoadingWindow() const;
    void SetLoadingWindow(::LoadingWindow *window);

    // Applies a batch of a task's progress messages to the loading window:
    // what the thread of `kind` delivers. Throws
    // framework::NilObjectException when there is no loading window.
    void ApplyProgress(Kind kind, const framework::UserInterfaceMessages &messages);

signals:
    // A task writes what it does, and at its end its result, on the status line.
    void StatusChanged(const QString &text);
    // A task's "end" has been handled: its window is closed, the fonts shown
    // and the commands recomputed, its result or refusal told. IsRunning() is
    // false from here. (An "end" that finds no loading window throws instead.)
    void Finished();

private:
    struct Texts;
    static const Texts &TextsOf(Kind kind);

    // Runs `body` once the loading window has been painted, or at once when
    // it cannot be (hidden, closed, gone), or after kPaintWaitMilliseconds at
    // the latest. A body's first slice can hold the main thread a while (a
    // folder of thousands of files is listed before its first step), and a
    // window shown just before would stand unpainted all that time.
    framework::Task AfterLoadingWindowPainted(framework::CooperativeThread &thread,
                                              framework::CooperativeThread::RunHandler body);
    static constexpr qint64 kPaintWaitMilliseconds = 300;
    framework::Task RunLoad(framework::CooperativeThread &thread);
    framework::Task RunActivation(framework::TaskThread &thread, bool activate);
    void EndTask(const Texts &texts);

    std::unique_ptr<FontTasksHost> mHost;
    framework::CooperativeThread *mLoadingThread = nullptr;
    framework::CooperativeThread *mActivatingThread = nullptr;
    framework::CooperativeThread *mDeactivatingThread = nullptr;
    QPointer<::LoadingWindow> mLoadingWindow;
    bool mCancel = false;

    // The thread of the task under way; null once its "end" has been handled.
    framework::CooperativeThread *mRunningThread = nullptr;
    // Set when the task's body ended by its own "end", not by an exception.
    bool mReturned = false;
    // The reason a run refused to work, shown once its window has closed.
    QString mRefusal;
    // What the activation or deactivation run under way did, font by font.
    std::unique_ptr<ActivationResult> mResult;
};
