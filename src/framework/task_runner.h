#pragma once

#include "framework/task.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace framework {

// One progress message from a background task to its user-interface handler.
struct UserInterfaceMessage
{
    QString key;
    QVariant value;
    bool operator==(const UserInterfaceMessage &other) const = default;
};
using UserInterfaceMessages = QList<UserInterfaceMessage>;

// The keys of the progress messages that a task's body sends to its handler:
// "start" first, then "total" with the number of steps, one "increment" per
// step, and "end" last, however the body stops (CooperativeTask sends it
// for a body that ends by an exception).
namespace progress {

inline const QString kStart = QStringLiteral("start");
inline const QString kTotal = QStringLiteral("total");
inline const QString kIncrement = QStringLiteral("increment");
inline const QString kEnd = QStringLiteral("end");

} // namespace progress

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

// What a task body sees of what runs it: a queue of user-interface messages
// and a yield point. Loaders take this rather than CooperativeTask,
// so tests drive them with a SynchronousRunner and read the messages.
class TaskRunner
{
public:
    virtual ~TaskRunner() = default;
    // Queues one message for the runner's user-interface handler; does not wait.
    virtual void AddUserInterfaceUpdate(const QString &key, const QVariant &value = QString()) = 0;
    virtual YieldPoint Yield() = 0;
};

// A runner for tests: records every message, never suspends, and can
// run a callback at each yield (to set a cancel flag at the third pass, say).
class SynchronousRunner : public TaskRunner
{
public:
    void AddUserInterfaceUpdate(const QString &key, const QVariant &value = QString()) override
    {
        messages.append({key, value});
    }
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
        for (const auto &message : messages)
            keys.append(message.key);
        return keys;
    }

    UserInterfaceMessages messages;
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

Q_DECLARE_METATYPE(framework::UserInterfaceMessage)
