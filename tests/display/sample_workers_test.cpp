// Samples drawn by the worker threads: the same pictures as drawn on the main
// thread, a font file written over drawn anew by the worker that kept its
// face, batches dropped as a user pages on, and the main thread told once
// for what waits to be taken.

#include "display/renderer_test_access.h"
#include "display/sample_workers.h"
#include "display/spare_pages.h"
#include "support/test_environment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

using display::SampleRequest;
using display::SampleWorkers;
using display::SampleWorkersTestAccess;

Q_DECLARE_METATYPE(SampleRequest)

namespace {

const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kLiberationMono =
    QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf");

SampleRequest Request(const QString &path, const QString &text = QStringLiteral("Drawn aside\nand here"))
{
    SampleRequest request;
    request.hasFont = true;
    request.path = path;
    request.text = text;
    request.style.pixelSize = 37;
    request.area = QSize(260, 110);
    request.keepOut = QRect(200, 0, 60, 40);
    request.colour = Qt::black;
    return request;
}

// What the main thread draws for `request`, asked of a cache of its own
// (the pictures then cannot come from a face a worker opened).
display::SamplePicture DrawnHere(const SampleRequest &request)
{
    return display::DrawRequestedSample(request);
}

void CompareDrawn(const display::SamplePicture &drawn, const display::SamplePicture &expected)
{
    QCOMPARE(drawn.readable, expected.readable);
    QCOMPARE(drawn.note, expected.note);
    QCOMPARE(drawn.image, expected.image);
}

// Runs the event loop until every sample of `batch` is drawn.
bool AllDrawnSoon(const display::SampleBatchPointer &batch)
{
    return QTest::qWaitFor([&] { return batch->AllDrawn(); }, 20000);
}

} // namespace

class SampleWorkersTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { SampleWorkers::Instance().Restart(3); }

    void cleanup()
    {
        SampleWorkersTestAccess::SetDrawer(SampleWorkers::Instance(), nullptr);
        SampleWorkersTestAccess::SetHeld(SampleWorkers::Instance(), false);
        SampleWorkers::Instance().Restart(SampleWorkers::DefaultCount());
    }

    void aSampleDrawnByAWorkerIsTheOneDrawnHere_data()
    {
        QTest::addColumn<SampleRequest>("request");
        QTest::newRow("plain") << Request(kDejaVuSans);
        SampleRequest styled =
            Request(QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"));
        styled.style.bold = true;
        styled.style.italic = true;
        styled.style.underline = true;
        styled.style.alignment = 2;
        QTest::newRow("made bold and italic, underlined, centred") << styled;
        QTest::newRow("right to left")
            << Request(QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"),
                       QStringLiteral("مرحبا بالعالم"));
        QTest::newRow("joined letters")
            << Request(QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"),
                       QStringLiteral("नमस्ते दुनिया"));
        QTest::newRow("colour layers") << Request(test_support::Fixture("colour-layers.ttf"));
        QTest::newRow("not a font") << Request(test_support::Fixture("not-a-font.ttf"));
        QTest::newRow("cut short") << Request(test_support::Fixture("truncated.ttf"));
        QTest::newRow("missing") << Request(QStringLiteral("/nonexistent/Missing.ttf"));
        SampleRequest noFile = Request(QString());
        QTest::newRow("a font without a file") << noFile;
        noFile.hasFont = false;
        QTest::newRow("no font") << noFile;
    }

    void aSampleDrawnByAWorkerIsTheOneDrawnHere()
    {
        QFETCH(SampleRequest, request);
        // Several of the same at once, so that workers draw it side by side.
        const QList<SampleRequest> requests(5, request);
        QObject receiver;
        const display::SampleBatchPointer batch = SampleWorkers::Instance().Start(requests, &receiver, [] {});
        QVERIFY(AllDrawnSoon(batch));
        const auto drawn = batch->TakeDrawn();
        QCOMPARE(drawn.size(), requests.size());
        QVERIFY(batch->IsDone());
        const display::SamplePicture here = DrawnHere(request);
        for (const auto &[index, picture] : drawn)
            CompareDrawn(picture, here);
        if (request.hasFont && !request.path.startsWith(QLatin1String("/nonexistent")) &&
            !request.path.isEmpty() && here.readable)
            QVERIFY(!here.image.isNull());
    }

    // A batch is drawn by one worker for every kSamplesPerWorker samples,
    // no more at once: a page at the design size by one, beside the main
    // thread, a maximised one by every worker.
    void aBatchIsDrawnByAsManyWorkersAsItsSizeNeeds_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("workers");
        const int perWorker = SampleWorkers::kSamplesPerWorker;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("a page at the design size") << perWorker << 1;
        QTest::newRow("one more") << perWorker + 1 << 2;
        QTest::newRow("a maximised page") << 4 * perWorker << 3;
    }
    void aBatchIsDrawnByAsManyWorkersAsItsSizeNeeds()
    {
        QFETCH(int, samples);
        QFETCH(int, workers);
        SampleWorkers &sampleWorkers = SampleWorkers::Instance();
        std::mutex mutex;
        int drawing = 0;
        int mostAtOnce = 0;
        SampleWorkersTestAccess::SetDrawer(sampleWorkers, [&](const SampleRequest &request) {
            {
                const std::lock_guard lock(mutex);
                mostAtOnce = qMax(mostAtOnce, ++drawing);
            }
            // Long enough for every worker allowed to join in.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            {
                const std::lock_guard lock(mutex);
                --drawing;
            }
            return display::DrawRequestedSample(request);
        });
        QList<SampleRequest> requests;
        for (int i = 0; i < samples; ++i)
            requests.append(Request(kDejaVuSans, QStringLiteral("Sample %1").arg(i)));
        QObject receiver;
        const display::SampleBatchPointer batch = sampleWorkers.Start(requests, &receiver, [] {});
        // Not SampleWorkers::Wait(): the main thread would draw some itself.
        // Drawn well before a worker waiting for work would look again by
        // itself: no sample waits for a worker that was never woken.
        const auto waitingWorkerLooksAgain = SampleWorkers::kIdleBeforeReturningMemory;
        QVERIFY(QTest::qWaitFor([&] { return batch->AllDrawn(); }, int(waitingWorkerLooksAgain.count() / 2)));
        QCOMPARE(mostAtOnce, workers);
    }

    // Batches that one worker draws (pages at the design size) go to the
    // same worker each time it is free, whose caches are warm, rather than
    // to each worker in turn.
    void batchesOfOneWorkerGoToTheSameWorker()
    {
        SampleWorkers &workers = SampleWorkers::Instance();
        std::mutex mutex;
        std::set<std::thread::id> drawers;
        SampleWorkersTestAccess::SetDrawer(workers, [&](const SampleRequest &request) {
            {
                const std::lock_guard lock(mutex);
                drawers.insert(std::this_thread::get_id());
            }
            return display::DrawRequestedSample(request);
        });
        QObject receiver;
        for (int page = 0; page < 6; ++page) {
            QTRY_VERIFY_WITH_TIMEOUT(SampleWorkersTestAccess::EveryWorkerWaits(workers), 20000);
            const display::SampleBatchPointer batch =
                workers.Start({Request(kDejaVuSans, QStringLiteral("Page %1").arg(page))}, &receiver, [] {});
            QVERIFY(AllDrawnSoon(batch));
        }
        const std::lock_guard lock(mutex);
        QCOMPARE(drawers.size(), size_t(1));
        QVERIFY(*drawers.begin() != std::this_thread::get_id());
    }

    // A worker busy with a long sample (a damaged font) holds up no batch
    // that comes after it: another worker draws it.
    void aWorkerBusyWithALongSampleHoldsUpNoOtherBatch()
    {
        SampleWorkers &workers = SampleWorkers::Instance();
        std::mutex mutex;
        std::condition_variable changed;
        bool longStarted = false;
        bool released = false;
        const QString longText = QStringLiteral("A long one");
        SampleWorkersTestAccess::SetDrawer(workers, [&](const SampleRequest &request) {
            if (request.text == longText) {
                std::unique_lock lock(mutex);
                longStarted = true;
                changed.notify_all();
                changed.wait(lock, [&] { return released; });
            }
            return display::DrawRequestedSample(request);
        });
        QObject receiver;
        const display::SampleBatchPointer held =
            workers.Start({Request(kDejaVuSans, longText)}, &receiver, [] {});
        {
            std::unique_lock lock(mutex);
            QVERIFY(changed.wait_for(lock, std::chrono::seconds(20), [&] { return longStarted; }));
        }
        QList<SampleRequest> page;
        for (int i = 0; i < SampleWorkers::kSamplesPerWorker; ++i)
            page.append(Request(kLiberationMono, QStringLiteral("Page %1").arg(i)));
        const display::SampleBatchPointer next = workers.Start(page, &receiver, [] {});
        const bool nextDrawn = AllDrawnSoon(next);
        {
            const std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
        QVERIFY(nextDrawn);
        QVERIFY(AllDrawnSoon(held));
    }

    // The workers keep the faces they open; one whose file is written over
    // in place is read again as the file now is.
    void aFileWrittenOverIsDrawnAnewByTheWorkerThatKeptItsFace()
    {
        SampleWorkers::Instance().Restart(1);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString changing = folder.filePath(QStringLiteral("Changing.ttf"));
        QVERIFY(QFile::copy(kDejaVuSans, changing));
        QObject receiver;
        const auto drawOnWorker = [&] {
            const display::SampleBatchPointer batch =
                SampleWorkers::Instance().Start({Request(changing)}, &receiver, [] {});
            // Not SampleWorkers::Wait(): the main thread would draw it itself.
            batch->Wait(1, QDeadlineTimer(QDeadlineTimer::Forever));
            const auto drawn = batch->TakeDrawn();
            return drawn.isEmpty() ? display::SamplePicture() : drawn.first().second;
        };
        const display::SamplePicture before = drawOnWorker();
        CompareDrawn(before, DrawnHere(Request(kDejaVuSans)));

        QFile source(kLiberationMono);
        QFile target(changing);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QVERIFY(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(target.write(source.readAll()) == source.size());
        target.close();

        const display::SamplePicture after = drawOnWorker();
        QVERIFY(after.image != before.image);
        CompareDrawn(after, DrawnHere(Request(kLiberationMono)));
    }

    // The main thread draws what no worker has started while it waits, so
    // a page is drawn at once even with every worker busy or held.
    void theWaitingThreadDrawsWhatNoWorkerStarted()
    {
        SampleWorkersTestAccess::SetHeld(SampleWorkers::Instance(), true);
        QObject receiver;
        const QList<SampleRequest> requests{Request(kDejaVuSans), Request(kLiberationMono)};
        const display::SampleBatchPointer batch = SampleWorkers::Instance().Start(requests, &receiver, [] {});
        SampleWorkers::Instance().Wait(batch, 2, QDeadlineTimer(0));
        QVERIFY(batch->AllDrawn());
        const auto drawn = batch->TakeDrawn();
        QCOMPARE(drawn.size(), 2);
        for (const auto &[index, picture] : drawn)
            CompareDrawn(picture, DrawnHere(requests.at(index)));

        // Without workers, the samples are drawn as they are asked for.
        SampleWorkers::Instance().Restart(0);
        const display::SampleBatchPointer alone = SampleWorkers::Instance().Start(requests, &receiver, [] {});
        QVERIFY(alone->AllDrawn());
    }

    // Workers with nothing to draw write pages ahead for the pages to come.
    void idleWorkersWritePagesAhead()
    {
        display::SparePages &spare = display::SparePages::Instance();
        spare.KeepForPanels(8);
        QObject receiver;
        const display::SampleBatchPointer batch =
            SampleWorkers::Instance().Start({Request(kDejaVuSans)}, &receiver, [] {});
        QVERIFY(AllDrawnSoon(batch));
        // A page's worth of spare pages for the eight panels, at least.
        QTRY_VERIFY_WITH_TIMEOUT(spare.WrittenAhead() >= 8 * 512 * 1024, 20000);
    }

    // A sample asked for again while a worker draws it (its page dropped and
    // shown again), or twice before any worker started it, is drawn once:
    // every request takes that one picture.
    void theSameSampleAskedTwiceIsDrawnOnce()
    {
        std::mutex mutex;
        std::condition_variable changed;
        int started = 0;
        bool released = false;
        std::atomic<int> drawings{0};
        SampleWorkers &workers = SampleWorkers::Instance();
        SampleWorkersTestAccess::SetDrawer(workers, [&](const SampleRequest &request) {
            ++drawings;
            std::unique_lock lock(mutex);
            ++started;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
            return display::DrawRequestedSample(request);
        });
        QObject receiver;
        const QList<SampleRequest> requests{Request(kDejaVuSans)};

        // Asked again while drawn.
        const display::SampleBatchPointer first = workers.Start(requests, &receiver, [] {});
        {
            std::unique_lock lock(mutex);
            const bool startedSoon =
                changed.wait_for(lock, std::chrono::seconds(20), [&] { return started == 1; });
            released = !startedSoon;
            QVERIFY(startedSoon);
        }
        workers.Drop(first);
        const display::SampleBatchPointer second = workers.Start(requests, &receiver, [] {});
        // Every other worker is free to start it meanwhile.
        QTest::qWait(100);
        int startedMeanwhile = 0;
        {
            const std::lock_guard lock(mutex);
            startedMeanwhile = started;
            released = true;
        }
        changed.notify_all();
        QCOMPARE(startedMeanwhile, 1);
        workers.Wait(second, 1, QDeadlineTimer(20000));
        QVERIFY(AllDrawnSoon(first));
        QVERIFY(AllDrawnSoon(second));
        QCOMPARE(drawings.load(), 1);
        const display::SamplePicture expected = DrawnHere(requests.first());
        CompareDrawn(second->TakeDrawn().first().second, expected);
        CompareDrawn(first->TakeDrawn().first().second, expected);

        // Asked twice before any worker starts it, in one batch and in two.
        drawings = 0;
        SampleWorkersTestAccess::SetHeld(workers, true);
        const display::SampleBatchPointer both = workers.Start(
            requests + requests + QList<SampleRequest>{Request(kLiberationMono)}, &receiver, [] {});
        const display::SampleBatchPointer again = workers.Start(requests, &receiver, [] {});
        SampleWorkersTestAccess::SetHeld(workers, false);
        QVERIFY(AllDrawnSoon(both));
        QVERIFY(AllDrawnSoon(again));
        QCOMPARE(drawings.load(), 2);
        for (const auto &[index, picture] : both->TakeDrawn())
            CompareDrawn(picture, index < 2 ? expected : DrawnHere(Request(kLiberationMono)));
        CompareDrawn(again->TakeDrawn().first().second, expected);
    }

    // Told once when samples wait, however many are drawn meanwhile, and
    // again only once they have been taken.
    void theReceiverIsToldOnceUntilTheSamplesAreTaken()
    {
        SampleWorkersTestAccess::SetHeld(SampleWorkers::Instance(), true);
        QObject receiver;
        int told = 0;
        QList<SampleRequest> requests;
        for (const QString &path : {kDejaVuSans, kLiberationMono})
            requests += QList<SampleRequest>(4, Request(path));
        const display::SampleBatchPointer batch =
            SampleWorkers::Instance().Start(requests, &receiver, [&] { ++told; });
        SampleWorkersTestAccess::SetHeld(SampleWorkers::Instance(), false);
        QVERIFY(QTest::qWaitFor([&] { return batch->AllDrawn(); }, 20000));
        QCoreApplication::processEvents();
        QCOMPARE(told, 1);
        QCOMPARE(batch->TakeDrawn().size(), requests.size());
        QVERIFY(batch->IsDone());
        QCoreApplication::processEvents();
        QCOMPARE(told, 1);
    }

    // Paging on faster than the samples are drawn: each page's batch is
    // dropped for the next. Nothing is drawn for a dropped batch once
    // dropped, no receiver is told of one, and a receiver may go as soon as
    // its batch is dropped.
    void droppedBatchesDrawNoMoreAndTellNoOne()
    {
        QStringList files;
        for (const char *name :
             {"dejavu/DejaVuSans.ttf", "dejavu/DejaVuSerif.ttf", "dejavu/DejaVuSansMono.ttf",
              "liberation2/LiberationSans-Regular.ttf", "liberation2/LiberationSerif-Bold.ttf",
              "liberation2/LiberationMono-Italic.ttf", "noto/NotoSans-Regular.ttf",
              "noto/NotoSerif-Italic.ttf"})
            files.append(QStringLiteral("/usr/share/fonts/truetype/") + QLatin1String(name));
        int told = 0;
        display::SampleBatchPointer last;
        QList<SampleRequest> lastRequests;
        for (int page = 0; page < 12; ++page) {
            auto receiver = std::make_unique<QObject>();
            QList<SampleRequest> requests;
            for (int i = 0; i < 8; ++i)
                requests.append(
                    Request(files.at((page + i) % files.size()), QStringLiteral("Page %1").arg(page)));
            const display::SampleBatchPointer batch =
                SampleWorkers::Instance().Start(requests, receiver.get(), [&] { ++told; });
            if (page < 11) {
                SampleWorkers::Instance().Drop(batch);
                receiver.reset();
                continue;
            }
            last = batch;
            lastRequests = requests;
            SampleWorkers::Instance().Wait(batch, 8, QDeadlineTimer(QDeadlineTimer::Forever));
            QCoreApplication::processEvents();
            QCOMPARE(told, 1);
            const auto drawn = batch->TakeDrawn();
            QCOMPARE(drawn.size(), 8);
            for (const auto &[index, picture] : drawn)
                CompareDrawn(picture, DrawnHere(lastRequests.at(index)));
        }

        // A dropped batch keeps what was drawn before it was dropped, and no
        // more is drawn of it.
        SampleWorkersTestAccess::SetHeld(SampleWorkers::Instance(), true);
        QObject receiver;
        const display::SampleBatchPointer held = SampleWorkers::Instance().Start(
            QList<SampleRequest>(6, Request(kDejaVuSans)), &receiver, [&] { ++told; });
        SampleWorkers::Instance().Drop(held);
        SampleWorkersTestAccess::SetHeld(SampleWorkers::Instance(), false);
        QTest::qWait(50);
        QVERIFY(!held->AllDrawn());
        QVERIFY(held->TakeDrawn().isEmpty());
        QCOMPARE(told, 1);
    }
};

QTEST_MAIN(SampleWorkersTest)
#include "sample_workers_test.moc"
