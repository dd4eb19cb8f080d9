#pragma once

#include "framework/task.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace framework {

// One progress report from a background task's body to its user-interface
// handler. A body reports Start first, then Total with the number of steps,
// one Step per step done, and End last, however it stops (CooperativeTask
// reports End for a body that ends by an exception); a body that refuses to
// work reports Refused with its reason just before its End.
struct TaskProgress
{
    enum class Kind
    {
        Start,
        Total,
        Step,
        Refused,
        End,
    };

    TaskProgress() = default;
    TaskProgress(Kind kind, qint64 total = 0, QString reason = QString())
        : kind(kind), total(total), reason(std::move(reason))
    {}

    Kind kind = Kind::Start;
    // The number of steps (Total).
    qint64 total = 0;
    // The reason (Refused).
    QString reason;

    bool operator==(const TaskProgress &other) const = default;
    // "start", "total", "step", "refused" or "end": the report as a word, for
    // logs and for tests that compare runs.
    QString Name() const
    {
        switch (kind) {
        case Kind::Start:
            return QStringLiteral("start");
        case Kind::Total:
            return QStringLiteral("total");
        case Kind::Step:
            return QStringLiteral("step");
        case Kind::Refused:
            return QStringLiteral("refused");
        case Kind::End:
            break;
        }
        return QStringLiteral("end");
    }
};
using TaskProgressBatch = QList<TaskProgress>;

class YieldScheduler
{
public:
    virtual ~YieldScheduler() = default;
    // Whether a yield point should suspend now; when it says no, the task
    // goes straight on.
    virtual bool WantsYield() { return true; }
    // Resumes `handle` later, after the event loop has run.
    virtual void ScheduleResume(std::coroutine_handle<> handle) = 0;
};

// `co_await runner.Yield()`: the end of one pass of a task's loop, and the
// only place where a task may be suspended, so that input, timers and queued
// messages are handled. Whether it suspends is the scheduler's choice (a
// cooperative task suspends once its time slice is spent); without a
// scheduler it does nothing.
struct YieldPoint
{
    YieldScheduler *scheduler = nullptr;

    bool await_ready() const { return scheduler == nullptr || !scheduler->WantsYield(); }
    void await_suspend(std::coroutine_handle<> handle) const { scheduler->ScheduleResume(handle); }
    void await_resume() const noexcept {}
};

// What a task body sees of what runs it: a queue of progress reports and a
// yield point. Loaders take this rather than CooperativeTask,
// so tests drive them with a SynchronousRunner and read the messages.
class TaskRunner
{
public:
    virtual ~TaskRunner() = default;
    // Queues one report for the runner's user-interface handler; does not
    // wait.
    virtual void Report(const TaskProgress &progress) = 0;
    virtual YieldPoint Yield() = 0;

    void ReportStart() { Report({TaskProgress::Kind::Start}); }
    void ReportTotal(qint64 total) { Report({TaskProgress::Kind::Total, total}); }
    void ReportStep() { Report({TaskProgress::Kind::Step}); }
    void ReportRefusal(const QString &reason) { Report({TaskProgress::Kind::Refused, 0, reason}); }
    void ReportEnd() { Report({TaskProgress::Kind::End}); }
};

// A runner for tests: records every report, never suspends, and can
// run a callback at each yield (to set a cancel flag at the third pass, say).
class SynchronousRunner : public TaskRunner
{
public:
    void Report(const TaskProgress &progress) override { messages.append(progress); }
    YieldPoint Yield() override
    {
        ++yields;
        if (onYield)
            onYield(yields);
        return {};
    }
    QStringList Keys() const
    {
        QStringList keys;
        for (const TaskProgress &message : messages)
            keys.append(message.Name());
        return keys;
    }

    TaskProgressBatch messages;
    int yields = 0;
    std::function<void(int yieldCount)> onYield;
};

// What a loader reads of the window that asked for the load: whether the user
// asked to stop.
class CancelFlag
{
public:
    virtual ~CancelFlag() = default;
    virtual bool Cancel() const = 0;
};

// A plain flag, for tests and for callers without a window.
class SimpleCancelFlag : public CancelFlag
{
public:
    bool Cancel() const override
    {
        ++reads;
        return value;
    }
    bool value = false;
    mutable int reads = 0;
};

} // namespace framework

Q_DECLARE_METATYPE(framework::TaskProgress)
