#pragma once

#include "framework/task_runner.h"

#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <functional>

namespace framework {

// A background task that shares the main thread cooperatively: its body is a
// coroutine that the event loop resumes slice by slice. Only one body runs at
// a time and a switch happens only at a yield point, so a body and the user
// interface share data without locks, and the user interface stays live:
// between two slices the event loop handles input, timers and the queued
// messages.
//
// A yield point suspends the body once its time slice (TimeSlice(), a few
// milliseconds) is spent, so a loop of short passes does not pay an event-loop
// round trip per pass; a body must therefore poll its cancel flag at every
// pass, not only after a suspension. The first yield point of a run always
// suspends, so the reports made before it (a Start and a Total, say)
// are delivered, and a Cancel pressed meanwhile is seen, before the body goes
// on.
//
// Reports made with Report() reach the ProgressReported signal in the order
// made, in batches: every report pending when a delivery runs goes out in one
// batch.
//
// An exception that leaves the body ends the task; the runner then reports
// End itself, so the handler always sees an end, and hands the exception to
// the unhandled-exception handler after that final batch.
class CooperativeTask : public QObject, public TaskRunner, private YieldScheduler
{
    Q_OBJECT

public:
    using RunHandler = std::function<Task(CooperativeTask &task)>;

    explicit CooperativeTask(QObject *parent = nullptr);
    ~CooperativeTask() override;

    // The body: called at each start, on the main thread, to make the coroutine.
    void SetRunHandler(RunHandler handler) { mRunHandler = std::move(handler); }

    // Starts the body unless it is running already; the first pass runs from
    // the event loop, not inside this call.
    void Start();
    // True from Start() until the body ends. It is false before the batch
    // holding the body's last message is delivered.
    bool IsRunning() const { return mRunning; }

    void Report(const TaskProgress &progress) override;
    YieldPoint Yield() override { return {this}; }
    // The next yield point suspends, however little of the slice is spent,
    // as the first of a run does: for a body that starts with a wait of its
    // own before the work whose first messages are to go out at once.
    void SuspendAtNextYield() { mFirstYieldOfRun = true; }

    // How long the body runs before a yield point hands the main thread back
    // to the event loop; zero suspends at every yield point.
    static constexpr std::chrono::milliseconds kDefaultTimeSlice{4};
    std::chrono::nanoseconds TimeSlice() const { return mTimeSlice; }
    void SetTimeSlice(std::chrono::nanoseconds slice) { mTimeSlice = slice; }

signals:
    // A batch of the body's progress reports, in the order made.
    void ProgressReported(const framework::TaskProgressBatch &batch);
    // Emitted once the body has ended, normally or by an exception.
    void Finished();

private:
    bool WantsYield() override;
    void ScheduleResume(std::coroutine_handle<> handle) override;
    void StartSlice();
    void ResumePending();
    void AfterPass();
    void DeliverMessages();

    RunHandler mRunHandler;
    Task mTask;
    std::coroutine_handle<> mPending;
    TaskProgressBatch mQueue;
    QElapsedTimer mSlice;
    std::chrono::nanoseconds mTimeSlice = kDefaultTimeSlice;
    bool mFirstYieldOfRun = false;
    bool mDeliveryScheduled = false;
    bool mRunning = false;
};

} // namespace framework
