#include "framework/cooperative_task.h"

#include "framework/unhandled_exception.h"

namespace framework {

CooperativeTask::CooperativeTask(QObject *parent) : QObject(parent) {}

CooperativeTask::~CooperativeTask() = default;

void CooperativeTask::Start()
{
    if (mRunning || !mRunHandler)
        return;
    mRunning = true;
    try {
        mTask = mRunHandler(*this);
    } catch (...) {
        // A handler that throws before its first suspension point (a plain
        // function, not a coroutine) ends the task like a body would.
        mTask = Task();
        mRunning = false;
        ReportEnd();
        const std::exception_ptr error = std::current_exception();
        QMetaObject::invokeMethod(
            this, [error] { ReportUnhandledException(error); }, Qt::QueuedConnection);
        emit Finished();
        return;
    }
    mPending = {};
    mFirstYieldOfRun = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            StartSlice();
            mTask.Resume();
            AfterPass();
        },
        Qt::QueuedConnection);
}

bool CooperativeTask::WantsYield()
{
    if (std::exchange(mFirstYieldOfRun, false))
        return true;
    return std::chrono::nanoseconds(mSlice.nsecsElapsed()) >= mTimeSlice;
}

void CooperativeTask::StartSlice()
{
    mSlice.start();
}

void CooperativeTask::ScheduleResume(std::coroutine_handle<> handle)
{
    mPending = handle;
    QMetaObject::invokeMethod(this, &CooperativeTask::ResumePending, Qt::QueuedConnection);
}

void CooperativeTask::ResumePending()
{
    // The innermost suspended coroutine goes on; when it ends, control passes
    // up through the tasks that awaited it.
    if (auto handle = std::exchange(mPending, {})) {
        StartSlice();
        handle.resume();
    }
    AfterPass();
}

void CooperativeTask::AfterPass()
{
    if (!mRunning || !mTask.IsDone())
        return;
    mRunning = false;
    const std::exception_ptr error = mTask.Exception();
    mTask = Task();
    if (error) {
        ReportEnd();
        // Queued after the delivery, so the handler closes its window before
        // the error is shown.
        QMetaObject::invokeMethod(
            this, [error] { ReportUnhandledException(error); }, Qt::QueuedConnection);
    }
    emit Finished();
}

void CooperativeTask::Report(const TaskProgress &progress)
{
    mQueue.append(progress);
    if (!mDeliveryScheduled) {
        mDeliveryScheduled = true;
        QMetaObject::invokeMethod(this, &CooperativeTask::DeliverMessages, Qt::QueuedConnection);
    }
}

void CooperativeTask::DeliverMessages()
{
    mDeliveryScheduled = false;
    const TaskProgressBatch batch = std::exchange(mQueue, {});
    if (batch.isEmpty())
        return;
    try {
        emit ProgressReported(batch);
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
}

} // namespace framework
