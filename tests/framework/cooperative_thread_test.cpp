/*
 * Puts a CooperativeThread through complete runs, cancellation, a second start, failure and
 * destruction. In spite of its name it runs its body as a coroutine on the event loop of the main
 * thread, so the tests share plain counters and flags with it without locks. Bodies queue keyed
 * messages with AddUserInterfaceUpdate and give way at Yield; the messages come back in batches
 * through UserInterfaceUpdate, which BatchRecorder collects. Tests set the handler before Start,
 * wait for the thread to stop and, where they check the last batch, wait again for its delivery.
 */
#include "framework/cooperative_thread.h"
#include "framework/exceptions.h"
#include "framework/message_box.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <thread>

using framework::CooperativeThread;
using framework::Task;
using framework::TaskThread;
using framework::UserInterfaceMessages;

namespace {

// Collects every delivered batch.
struct BatchRecorder
{
    explicit BatchRecorder(CooperativeThread &thread)
    {
        QObject::connect(&thread, &CooperativeThread::UserInterfaceUpdate, &thread,
                         [this, &thread](const UserInterfaceMessages &batch) {
                             batches.append(batch);
                             // Sampled at delivery time, because after the run the flag would read
                             // false for every batch.
                             runningAtDelivery.append(thread.IsRunning());
                         });
    }
    QStringList Keys() const
    {
        QStringList keys;
        for (const auto &batch : batches)
            for (const auto &message : batch)
                keys.append(message.key);
        return keys;
    }
    QList<UserInterfaceMessages> batches;
    QList<bool> runningAtDelivery;
};

// Counts passes of `passTime` each (none by default), polling `cancel` at each.
Task CountTo(TaskThread &thread, int count, const bool *cancel, int *passes,
             std::chrono::microseconds passTime = {})
{
    // A full run of n passes queues n + 3 messages: start, total, one increment per pass and end.
    // For 5 passes that makes 8.
    thread.AddUserInterfaceUpdate(QStringLiteral("start"));
    thread.AddUserInterfaceUpdate(QStringLiteral("total"), count);
    for (int i = 0; i < count; ++i) {
        // A cancelled run stops before it counts or reports the pass. If the flag turns true after
        // pass 3, passes stays 3, three increments were queued and end follows.
        if (*cancel) {
            thread.AddUserInterfaceUpdate(QStringLiteral("end"));
            co_return;
        }
        // The sleep blocks the main thread, so timers and input wait until the next yield that
        // suspends.
        if (passTime.count() > 0)
            std::this_thread::sleep_for(passTime);
        ++*passes;
        thread.AddUserInterfaceUpdate(QStringLiteral("increment"));
        // Yield need not suspend: while the time slice lasts, the loop goes straight on to the
        // next pass.
        co_await thread.Yield();
    }
    thread.AddUserInterfaceUpdate(QStringLiteral("end"));
}

// Yields from inside a nested coroutine, so these tests also cover a suspension that Outer has to
// wait through.
Task Inner(TaskThread &thread, int *passes)
{
    for (int i = 0; i < 3; ++i) {
        ++*passes;
        co_await thread.Yield();
    }
    throw framework::NilObjectException();
}

Task Outer(TaskThread &thread, int *passes)
{
    thread.AddUserInterfaceUpdate(QStringLiteral("start"));
    co_await Inner(thread, passes);
    // Not reached, because Inner ends by throwing and the exception passes through the co_await
    // above.
    thread.AddUserInterfaceUpdate(QStringLiteral("never"));
}

bool WaitUntilStopped(CooperativeThread &thread)
{
    // The body moves forward only while the event loop runs, which qWaitFor takes care of; a plain
    // sleep here would never see it stop. After 5000 ms without a stop the result is false.
    return QTest::qWaitFor([&] { return !thread.IsRunning(); }, 5000);
}

} // namespace

class CooperativeThreadTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        mBoxes = std::make_shared<framework::RecordingMessageBoxSink>();
        mPreviousSink = framework::SetMessageBoxSink(mBoxes);
    }
    void cleanup() { framework::SetMessageBoxSink(mPreviousSink); }

    void deliversMessagesInOrderOnTheEventLoop()
    {
        CooperativeThread thread;
        BatchRecorder recorder(thread);
        bool cancel = false;
        int passes = 0;
        thread.SetRunHandler([&](CooperativeThread &t) { return CountTo(t, 5, &cancel, &passes); });
        thread.Start();
        // Nothing runs inside Start(): the first pass comes from the event loop.
        QVERIFY(thread.IsRunning());
        QCOMPARE(passes, 0);
        QVERIFY(WaitUntilStopped(thread));
        // The running flag can drop before the last batch is delivered, so the size is awaited
        // here instead of compared once.
        QTRY_COMPARE(recorder.Keys().size(), 8);
        QCOMPARE(recorder.Keys(), QStringList({"start", "total", "increment", "increment", "increment",
                                               "increment", "increment", "end"}));
        QCOMPARE(recorder.batches.first().at(1).value.toInt(), 5);
        // The batch holding "end" is delivered after the running flag dropped.
        QCOMPARE(recorder.runningAtDelivery.last(), false);
        QVERIFY(mBoxes->shown.isEmpty());
    }

    void batchesEveryPendingMessage()
    {
        CooperativeThread thread;
        BatchRecorder recorder(thread);
        // Messages queued without a run are delivered too. The loop never returns to the event
        // loop, so its four messages form one batch.
        for (int i = 0; i < 4; ++i)
            thread.AddUserInterfaceUpdate(QStringLiteral("increment"));
        QCOMPARE(recorder.batches.size(), 0);
        QTRY_COMPARE(recorder.batches.size(), 1);
        QCOMPARE(recorder.batches.first().size(), 4);
        thread.AddUserInterfaceUpdate(QStringLiteral("end"));
        QTRY_COMPARE(recorder.batches.size(), 2);
    }

    void yieldsLetTheEventLoopRunBetweenPasses()
    {
        CooperativeThread thread;
        bool cancel = false;
        int passes = 0;
        int timerFiredAtPass = -1;
        thread.SetRunHandler([&](CooperativeThread &t) { return CountTo(t, 50, &cancel, &passes); });
        // Queued before Start, so the count it stores may be 0. A value of 50 would mean that the
        // body kept the event loop from turning until it was done.
        QTimer::singleShot(0, [&] { timerFiredAtPass = passes; });
        thread.Start();
        QVERIFY(WaitUntilStopped(thread));
        QCOMPARE(passes, 50);
        QVERIFY(timerFiredAtPass >= 0);
        QVERIFY(timerFiredAtPass < 50);
    }

    // A body of many short passes runs several passes per suspension, and
    // still hands the main thread back every time slice: timers fire and
    // input events arrive while it runs.
    void yieldsByTimeSlice()
    {
        constexpr int kPasses = 60;
        constexpr auto kPassTime = std::chrono::milliseconds(1);
        CooperativeThread thread;
        QCOMPARE(thread.TimeSlice(), std::chrono::nanoseconds(CooperativeThread::kDefaultTimeSlice));
        QVERIFY(thread.TimeSlice() >= 2 * kPassTime);
        BatchRecorder recorder(thread);
        bool cancel = false;
        int passes = 0;
        thread.SetRunHandler(
            [&](CooperativeThread &t) { return CountTo(t, kPasses, &cancel, &passes, kPassTime); });

        QList<int> ticksAtPass;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        connect(&ticker, &QTimer::timeout, this, [&] {
            // The ticker can also fire once the run is over; only ticks during it show that the
            // body gave way.
            if (thread.IsRunning())
                ticksAtPass.append(passes);
        });
        ticker.start(std::chrono::milliseconds(1));
        // A key press queued while the body runs.
        struct KeyCatcher : QObject
        {
            int *passes;
            // Stays -1 if no key arrives, which fails the check for a value above 0.
            int keyAtPass = -1;
            explicit KeyCatcher(int *p) : passes(p) {}
            bool event(QEvent *event) override
            {
                if (event->type() == QEvent::KeyPress)
                    keyAtPass = *passes;
                return QObject::event(event);
            }
        } catcher(&passes);

        thread.Start();
        // The body needs at least 60 ms for its 60 passes, so a key posted at about 15 ms should
        // find it part-way. The event is created with new because postEvent takes ownership of it.
        QTimer::singleShot(std::chrono::milliseconds(15), this, [&] {
            QCoreApplication::postEvent(&catcher, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
        });
        QVERIFY(WaitUntilStopped(thread));
        ticker.stop();
        QTRY_COMPARE(recorder.Keys().last(), QStringLiteral("end"));

        QCOMPARE(passes, kPasses);
        QCOMPARE(recorder.Keys().count(QStringLiteral("increment")), kPasses);
        // Input and timers ran in the middle of the body, not after it.
        QVERIFY(catcher.keyAtPass > 0);
        QVERIFY(catcher.keyAtPass < kPasses);
        QVERIFY2(ticksAtPass.size() >= 3, qPrintable(QString::number(ticksAtPass.size())));
        QVERIFY(ticksAtPass.first() < kPasses);
        // A slice holds at least two passes: after the first yield of the
        // run, which always suspends, every delivery covers a slice.
        const qsizetype slices = recorder.batches.size();
        // For 60 passes the bound is 2 + 30 = 32 batches. A thread that suspended at every pass
        // would deliver about 60 and fail.
        QVERIFY2(slices <= 2 + kPasses / 2, qPrintable(QString::number(slices)));
        QVERIFY(slices >= 3);
    }

    // With a zero slice every yield point suspends.
    void zeroTimeSliceSuspendsAtEveryYield()
    {
        CooperativeThread thread;
        thread.SetTimeSlice(std::chrono::nanoseconds(0));
        bool cancel = false;
        int passes = 0;
        QList<int> passesAtTimer;
        thread.SetRunHandler([&](CooperativeThread &t) { return CountTo(t, 5, &cancel, &passes); });
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { passesAtTimer.append(passes); });
        ticker.start(0);
        thread.Start();
        QVERIFY(WaitUntilStopped(thread));
        ticker.stop();
        for (int pass = 1; pass < 5; ++pass)
            QVERIFY2(passesAtTimer.contains(pass), qPrintable(QString::number(pass)));
    }

    void cancelIsSeenAtTheNextPass()
    {
        CooperativeThread thread;
        BatchRecorder recorder(thread);
        bool cancel = false;
        int passes = 0;
        thread.SetRunHandler([&](CooperativeThread &t) { return CountTo(t, 1000, &cancel, &passes); });
        connect(&thread, &CooperativeThread::UserInterfaceUpdate, this,
                [&](const UserInterfaceMessages &batch) {
                    for (const auto &message : batch)
                        if (message.key == QLatin1String("increment"))
                            cancel = true;
                });
        thread.Start();
        QVERIFY(WaitUntilStopped(thread));
        QVERIFY(passes >= 1);
        QVERIFY(passes < 1000);
        QTRY_COMPARE(recorder.Keys().last(), QStringLiteral("end"));
        // Holds because a pass adds to the counter and queues its increment with no yield between
        // the two.
        QCOMPARE(recorder.Keys().count(QStringLiteral("increment")), passes);
    }

    void startWhileRunningDoesNothing()
    {
        CooperativeThread thread;
        int starts = 0;
        bool cancel = false;
        int passes = 0;
        thread.SetRunHandler([&](CooperativeThread &t) {
            ++starts;
            return CountTo(t, 10, &cancel, &passes);
        });
        thread.Start();
        thread.Start();
        QVERIFY(WaitUntilStopped(thread));
        // Here starts counts handler calls, so 1 shows that the second Start built no new body,
        // and 10 passes show that the first one was not restarted.
        QCOMPARE(starts, 1);
        QCOMPARE(passes, 10);
        thread.Start();
        QVERIFY(WaitUntilStopped(thread));
        QCOMPARE(starts, 2);
    }

    void exceptionStillEndsWithEndThenReports()
    {
        CooperativeThread thread;
        BatchRecorder recorder(thread);
        int passes = 0;
        int boxesWhenEndArrived = -1;
        connect(&thread, &CooperativeThread::UserInterfaceUpdate, this,
                [&](const UserInterfaceMessages &batch) {
                    if (batch.last().key == QLatin1String("end"))
                        boxesWhenEndArrived = int(mBoxes->shown.size());
                });
        QSignalSpy finished(&thread, &CooperativeThread::Finished);
        thread.SetRunHandler([&](CooperativeThread &t) { return Outer(t, &passes); });
        thread.Start();
        QVERIFY(WaitUntilStopped(thread));
        QTRY_COMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(passes, 3);
        // The bodies queue no end on this path, so the thread adds it after the exception.
        // Listeners that wait for the end therefore get it from failed runs too.
        QCOMPARE(recorder.Keys(), QStringList({"start", "end"}));
        QCOMPARE(boxesWhenEndArrived, 0);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Stop);
        QCOMPARE(mBoxes->shown.first().message, framework::NilObjectException().Message());
        // The thread can run again after a failure.
        thread.Start();
        QVERIFY(WaitUntilStopped(thread));
        QTRY_COMPARE(mBoxes->shown.size(), 2);
    }

    void destroyingASuspendedThreadIsSafe()
    {
        // Declared outside the block because the body holds pointers to them and passes is read
        // after the thread is gone.
        bool cancel = false;
        int passes = 0;
        {
            CooperativeThread thread;
            // Passes slow enough for the run to span many slices.
            thread.SetRunHandler([&](CooperativeThread &t) {
                return CountTo(t, 1000, &cancel, &passes, std::chrono::microseconds(200));
            });
            thread.Start();
            // Waits until the body is in the middle of its run: 1000 passes of 200 microseconds
            // take at least 200 ms, far longer than the first three.
            QTRY_VERIFY(passes > 2);
            QVERIFY(thread.IsRunning());
        }
        const int stoppedAt = passes;
        // A resume still queued for the destroyed thread would run during this wait and raise
        // passes.
        QTest::qWait(20);
        QCOMPARE(passes, stoppedAt);
    }

private:
    std::shared_ptr<framework::RecordingMessageBoxSink> mBoxes;
    std::shared_ptr<framework::MessageBoxSink> mPreviousSink;
};

QTEST_GUILESS_MAIN(CooperativeThreadTest)
#include "cooperative_thread_test.moc"
