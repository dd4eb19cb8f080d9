/*
 * Checks how a CooperativeTask runs a coroutine in slices on the event loop and passes its
 * progress on in batches. A test gives the task a handler that returns one of the helper
 * coroutines, calls Start and spins the event loop until IsRunning turns false; meanwhile the body
 * reports progress and awaits Yield, and BatchRecorder stores what ProgressReported delivers. The
 * last batch can arrive after the task has stopped, so checks on it keep waiting with
 * QTRY_COMPARE. Message boxes are caught by a recording sink that is swapped in around each test.
 */
#include "framework/cooperative_task.h"
#include "framework/exceptions.h"
#include "framework/message_box.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <thread>

using framework::CooperativeTask;
using framework::Task;
using framework::TaskProgressBatch;
using framework::TaskRunner;

namespace {

// Collects every delivered batch.
struct BatchRecorder
{
    explicit BatchRecorder(CooperativeTask &task)
    {
        // The lambda holds this recorder's address, so the recorder must not be copied or moved
        // once connected. The task is the context object, which ends the connection when the task
        // is destroyed.
        QObject::connect(&task, &CooperativeTask::ProgressReported, &task,
                         [this, &task](const TaskProgressBatch &batch) {
                             batches.append(batch);
                             runningAtDelivery.append(task.IsRunning());
                         });
    }
    // Flattens the batches into one list of names, so tests can check the order of messages
    // whatever slices they arrived in.
    QStringList Keys() const
    {
        QStringList keys;
        for (const auto &batch : batches)
            for (const auto &message : batch)
                keys.append(message.Name());
        return keys;
    }
    QList<TaskProgressBatch> batches;
    QList<bool> runningAtDelivery;
};

// Counts passes of `passTime` each (none by default), polling `cancel` at each.
Task CountTo(TaskRunner &task, int count, const bool *cancel, int *passes,
             std::chrono::microseconds passTime = {})
{
    task.ReportStart();
    task.ReportTotal(count);
    for (int i = 0; i < count; ++i) {
        // Cancel is polled before the pass does anything, so a cancelled run has reported exactly
        // as many steps as it counted, and it still reports its end.
        if (*cancel) {
            task.ReportEnd();
            co_return;
        }
        if (passTime.count() > 0)
            std::this_thread::sleep_for(passTime);
        // Counted before the yield, so code that runs during a suspension sees this pass as done.
        ++*passes;
        task.ReportStep();
        co_await task.Yield();
    }
    task.ReportEnd();
}

Task Inner(TaskRunner &task, int *passes)
{
    for (int i = 0; i < 3; ++i) {
        ++*passes;
        co_await task.Yield();
    }
    // Thrown after three passes. The exception leaves through the co_await in Outer, so the step
    // that follows there is never reported.
    throw framework::IOException(QStringLiteral("The inner task failed."));
}

Task Outer(TaskRunner &task, int *passes)
{
    task.ReportStart();
    co_await Inner(task, passes);
    task.ReportStep();
}

bool WaitUntilStopped(CooperativeTask &task)
{
    return QTest::qWaitFor([&] { return !task.IsRunning(); }, 5000);
}

} // namespace

class CooperativeTaskTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        mBoxes = std::make_shared<framework::RecordingMessageBoxSink>();
        // SetMessageBoxSink returns the sink it replaces, which cleanup puts back even when a test
        // fails. A new recorder for each test makes its box count start at 0.
        mPreviousSink = framework::SetMessageBoxSink(mBoxes);
    }
    void cleanup() { framework::SetMessageBoxSink(mPreviousSink); }

    void deliversMessagesInOrderOnTheEventLoop()
    {
        CooperativeTask task;
        BatchRecorder recorder(task);
        bool cancel = false;
        int passes = 0;
        // The lambda only calls CountTo and is no coroutine itself. CountTo's frame keeps copies
        // of the pointers, so the variables they point to must outlive the run.
        task.SetRunHandler([&](CooperativeTask &t) { return CountTo(t, 5, &cancel, &passes); });
        task.Start();
        // Nothing runs inside Start(): the first pass comes from the event loop.
        QVERIFY(task.IsRunning());
        QCOMPARE(passes, 0);
        QVERIFY(WaitUntilStopped(task));
        QTRY_COMPARE(recorder.Keys().size(), 8);
        QCOMPARE(recorder.Keys(),
                 QStringList({"start", "total", "step", "step", "step", "step", "step", "end"}));
        // Start and total are both reported before the first yield, so they share the first batch
        // and the total sits at index 1.
        QCOMPARE(recorder.batches.first().at(1).total, 5);
        // The batch holding "end" is delivered after the running flag dropped.
        QCOMPARE(recorder.runningAtDelivery.last(), false);
        QVERIFY(mBoxes->shown.isEmpty());
    }

    void batchesEveryPendingMessage()
    {
        CooperativeTask task;
        BatchRecorder recorder(task);
        for (int i = 0; i < 4; ++i)
            task.ReportStep();
        // Reports are held until the event loop turns: four made in a row arrive as one batch, and
        // the later end forms a second.
        QCOMPARE(recorder.batches.size(), 0);
        QTRY_COMPARE(recorder.batches.size(), 1);
        QCOMPARE(recorder.batches.first().size(), 4);
        task.ReportEnd();
        QTRY_COMPARE(recorder.batches.size(), 2);
    }

    void yieldsLetTheEventLoopRunBetweenPasses()
    {
        CooperativeTask task;
        bool cancel = false;
        int passes = 0;
        int timerFiredAtPass = -1;
        task.SetRunHandler([&](CooperativeTask &t) { return CountTo(t, 50, &cancel, &passes); });
        QTimer::singleShot(0, [&] { timerFiredAtPass = passes; });
        task.Start();
        QVERIFY(WaitUntilStopped(task));
        QCOMPARE(passes, 50);
        // The variable stays -1 if the timer never fires and becomes 50 if it fires only after the
        // body. A count of 0 is accepted, as the timer may fire before the first pass.
        QVERIFY(timerFiredAtPass >= 0);
        QVERIFY(timerFiredAtPass < 50);
    }

    // A body of many short passes runs several passes per suspension, and
    // still hands the main task back every time slice: timers fire and
    // input events arrive while it runs.
    void yieldsByTimeSlice()
    {
        constexpr int kPasses = 60;
        constexpr auto kPassTime = std::chrono::milliseconds(1);
        CooperativeTask task;
        QCOMPARE(task.TimeSlice(), std::chrono::nanoseconds(CooperativeTask::kDefaultTimeSlice));
        // The limit on the number of batches below rests on this: a slice shorter than two passes
        // would suspend more often.
        QVERIFY(task.TimeSlice() >= 2 * kPassTime);
        BatchRecorder recorder(task);
        bool cancel = false;
        int passes = 0;
        task.SetRunHandler(
            [&](CooperativeTask &t) { return CountTo(t, kPasses, &cancel, &passes, kPassTime); });

        QList<int> ticksAtPass;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        connect(&ticker, &QTimer::timeout, this, [&] {
            if (task.IsRunning())
                ticksAtPass.append(passes);
        });
        ticker.start(std::chrono::milliseconds(1));
        // A key press queued while the body runs.
        struct KeyCatcher : QObject
        {
            int *passes;
            int keyAtPass = -1;
            explicit KeyCatcher(int *p) : passes(p) {}
            bool event(QEvent *event) override
            {
                if (event->type() == QEvent::KeyPress)
                    keyAtPass = *passes;
                return QObject::event(event);
            }
        } catcher(&passes);

        task.Start();
        // Sixty passes of at least 1 ms take at least 60 ms, so a key posted after about 15 ms
        // should fall inside the run. postEvent takes ownership of the event.
        QTimer::singleShot(std::chrono::milliseconds(15), this, [&] {
            QCoreApplication::postEvent(&catcher, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
        });
        QVERIFY(WaitUntilStopped(task));
        ticker.stop();
        QTRY_COMPARE(recorder.Keys().last(), QStringLiteral("end"));

        QCOMPARE(passes, kPasses);
        QCOMPARE(recorder.Keys().count(QStringLiteral("step")), kPasses);
        // Input and timers ran in the middle of the body, not after it.
        QVERIFY(catcher.keyAtPass > 0);
        QVERIFY(catcher.keyAtPass < kPasses);
        QVERIFY2(ticksAtPass.size() >= 3, qPrintable(QString::number(ticksAtPass.size())));
        QVERIFY(ticksAtPass.first() < kPasses);
        // A slice holds at least two passes: after the first yield of the
        // run, which always suspends, every delivery covers a slice.
        const qsizetype slices = recorder.batches.size();
        // With 60 passes at most 32 batches are allowed; one suspension per pass would give about
        // 60.
        QVERIFY2(slices <= 2 + kPasses / 2, qPrintable(QString::number(slices)));
        QVERIFY(slices >= 3);
    }

    // With a zero slice every yield point suspends.
    void zeroTimeSliceSuspendsAtEveryYield()
    {
        CooperativeTask task;
        task.SetTimeSlice(std::chrono::nanoseconds(0));
        bool cancel = false;
        int passes = 0;
        QList<int> passesAtTimer;
        task.SetRunHandler([&](CooperativeTask &t) { return CountTo(t, 5, &cancel, &passes); });
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { passesAtTimer.append(passes); });
        ticker.start(0);
        task.Start();
        QVERIFY(WaitUntilStopped(task));
        ticker.stop();
        // The zero timer fires when the event loop turns, so each count from 1 to 4 must have been
        // seen. A count of 5 isn't required, since no further pass follows it.
        for (int pass = 1; pass < 5; ++pass)
            QVERIFY2(passesAtTimer.contains(pass), qPrintable(QString::number(pass)));
    }

    void cancelIsSeenAtTheNextPass()
    {
        CooperativeTask task;
        BatchRecorder recorder(task);
        bool cancel = false;
        int passes = 0;
        task.SetRunHandler([&](CooperativeTask &t) { return CountTo(t, 1000, &cancel, &passes); });
        connect(&task, &CooperativeTask::ProgressReported, this, [&](const TaskProgressBatch &batch) {
            for (const auto &message : batch)
                if (message.kind == framework::TaskProgress::Kind::Step)
                    cancel = true;
        });
        task.Start();
        QVERIFY(WaitUntilStopped(task));
        QVERIFY(passes >= 1);
        QVERIFY(passes < 1000);
        QTRY_COMPARE(recorder.Keys().last(), QStringLiteral("end"));
        QCOMPARE(recorder.Keys().count(QStringLiteral("step")), passes);
    }

    void startWhileRunningDoesNothing()
    {
        CooperativeTask task;
        int starts = 0;
        bool cancel = false;
        int passes = 0;
        task.SetRunHandler([&](CooperativeTask &t) {
            ++starts;
            return CountTo(t, 10, &cancel, &passes);
        });
        task.Start();
        task.Start();
        QVERIFY(WaitUntilStopped(task));
        // The second Start made no second body: one handler call and 10 passes, not 20. Once the
        // task has stopped, Start calls the handler again.
        QCOMPARE(starts, 1);
        QCOMPARE(passes, 10);
        task.Start();
        QVERIFY(WaitUntilStopped(task));
        QCOMPARE(starts, 2);
    }

    void exceptionStillEndsWithEndThenReports()
    {
        CooperativeTask task;
        BatchRecorder recorder(task);
        int passes = 0;
        int boxesWhenEndArrived = -1;
        connect(&task, &CooperativeTask::ProgressReported, this, [&](const TaskProgressBatch &batch) {
            // Notes how many boxes had been shown when the end arrived. A count of 0 proves the
            // order, and -1 would mean that no end came.
            if (batch.last().kind == framework::TaskProgress::Kind::End)
                boxesWhenEndArrived = int(mBoxes->shown.size());
        });
        QSignalSpy finished(&task, &CooperativeTask::Finished);
        task.SetRunHandler([&](CooperativeTask &t) { return Outer(t, &passes); });
        task.Start();
        QVERIFY(WaitUntilStopped(task));
        QTRY_COMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(passes, 3);
        // Neither Outer nor Inner reports an end, so this one is added by the task itself when the
        // exception stops the body.
        QCOMPARE(recorder.Keys(), QStringList({"start", "end"}));
        QCOMPARE(boxesWhenEndArrived, 0);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Stop);
        QCOMPARE(mBoxes->shown.first().message, QStringLiteral("The inner task failed."));
        // The task can run again after a failure.
        task.Start();
        QVERIFY(WaitUntilStopped(task));
        QTRY_COMPARE(mBoxes->shown.size(), 2);
    }

    void destroyingASuspendedThreadIsSafe()
    {
        bool cancel = false;
        int passes = 0;
        {
            CooperativeTask task;
            // Passes slow enough for the run to span many slices.
            task.SetRunHandler([&](CooperativeTask &t) {
                return CountTo(t, 1000, &cancel, &passes, std::chrono::microseconds(200));
            });
            task.Start();
            // The 1000 passes take at least 200 ms, which leaves time to catch the body part-way,
            // before the end of the block destroys the task.
            QTRY_VERIFY(passes > 2);
            QVERIFY(task.IsRunning());
        }
        const int stoppedAt = passes;
        // Gives a resume left in the event queue the time to run; if one did, passes would grow.
        QTest::qWait(20);
        QCOMPARE(passes, stoppedAt);
    }

private:
    std::shared_ptr<framework::RecordingMessageBoxSink> mBoxes;
    std::shared_ptr<framework::MessageBoxSink> mPreviousSink;
};

QTEST_GUILESS_MAIN(CooperativeTaskTest)
#include "cooperative_task_test.moc"
