// The pages kept for the next files and pictures: a page's worth for the
// page shown, so that the next page takes pages used before rather than
// pages the system must clear, and no more; and pages written ahead, which
// blocks are cut from while no spare one fits; and a thread's heap grown
// ahead, which keeps its pages.

#include "display/spare_pages.h"

#include <QTest>

#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <thread>
#include <vector>

using display::SparePages;

namespace {

constexpr qint64 kBlockSize = 500 * 1024;
constexpr char kMarker[] = "given back";
// Larger than any block the other cases give back, so that none fits.
constexpr qint64 kLargeBlockSize = 2 * 1024 * 1024;

// Whatever spare blocks an earlier case left, taken so that a case starts
// with none; the case gives them back when it ends.
QList<SparePages::Block> HoldEarlierBlocks()
{
    QList<SparePages::Block> earlier;
    for (int i = 0; i < 400; ++i)
        earlier.append(SparePages::Instance().Take(kBlockSize));
    return earlier;
}

// The page faults the process has taken so far that needed no reading.
long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The page faults taken while `blocks` are taken and written whole.
long FaultsTaking(QList<SparePages::Block> &taken, int blocks)
{
    const long before = MinorFaults();
    for (int i = 0; i < blocks; ++i) {
        taken.append(SparePages::Instance().Take(kLargeBlockSize));
        if (!taken.last().data)
            return -1;
        std::memset(taken.last().data, 1, size_t(kLargeBlockSize));
    }
    return MinorFaults() - before;
}

// The page faults the calling thread takes while it allocates `rounds`
// times about `bytes` in blocks of a few dozen bytes to 3 kB, writes them
// and frees them, as drawing a sample does.
long ThreadFaultsAllocating(qint64 bytes, int rounds)
{
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    std::vector<void *> blocks;
    blocks.reserve(4096);
    for (int round = 0; round < rounds; ++round) {
        qint64 allocated = 0;
        for (int i = 0; allocated < bytes; ++i) {
            const size_t size = size_t(i * 7919 % 3000 + 24);
            void *block = std::malloc(size);
            if (!block)
                return -1;
            std::memset(block, 1, size);
            blocks.push_back(block);
            allocated += qint64(size);
        }
        for (void *block : blocks)
            std::free(block);
        blocks.clear();
    }
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    return after.ru_minflt - before.ru_minflt;
}

} // namespace

class SparePagesTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { SparePages::Instance().KeepForPanels(8); }

    void aPageWorthOfBlocksIsKeptForTheNextPage_data()
    {
        QTest::addColumn<int>("panels");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("leastKept");
        QTest::addColumn<int>("mostKept");
        // Half a megabyte a panel.
        QTest::newRow("the design size's eight panels, a page's worth") << 8 << 8 << 8 << 8;
        QTest::newRow("the design size's eight panels, more than a page's worth") << 8 << 20 << 8 << 8;
        QTest::newRow("a maximised window's 32 panels") << 32 << 20 << 20 << 20;
        QTest::newRow("fewer panels keep as much as eight") << 2 << 20 << 8 << 8;
    }
    void aPageWorthOfBlocksIsKeptForTheNextPage()
    {
        QFETCH(int, panels);
        QFETCH(int, blocks);
        QFETCH(int, leastKept);
        QFETCH(int, mostKept);
        SparePages &spare = SparePages::Instance();
        spare.KeepForPanels(panels);
        const QList<SparePages::Block> earlier = HoldEarlierBlocks();
        QList<SparePages::Block> taken;
        for (int i = 0; i < blocks; ++i) {
            taken.append(spare.Take(kBlockSize));
            QVERIFY(taken.last().data);
            std::memcpy(taken.last().data, kMarker, sizeof kMarker);
        }
        for (const SparePages::Block &block : std::as_const(taken))
            spare.Give(block);
        taken.clear();
        int kept = 0;
        for (int i = 0; i < blocks; ++i) {
            taken.append(spare.Take(kBlockSize));
            kept += std::memcmp(taken.last().data, kMarker, sizeof kMarker) == 0 ? 1 : 0;
        }
        for (const SparePages::Block &block : std::as_const(taken) + earlier)
            spare.Give(block);
        QVERIFY2(kept >= leastKept && kept <= mostKept, qPrintable(QString::number(kept)));
    }

    // Of the spare blocks as small as fit, the one given back last is taken
    // first: its pages are the likeliest still in the processor's caches.
    void theBlockGivenBackLastIsTakenFirst()
    {
        SparePages &spare = SparePages::Instance();
        const QList<SparePages::Block> earlier = HoldEarlierBlocks();
        QList<SparePages::Block> given;
        for (int i = 0; i < 3; ++i) {
            given.append(spare.Take(kBlockSize));
            QVERIFY(given.last().data);
        }
        for (const SparePages::Block &block : std::as_const(given))
            spare.Give(block);
        QList<SparePages::Block> taken;
        for (int i = 0; i < 3; ++i)
            taken.append(spare.Take(kBlockSize));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(static_cast<void *>(taken.at(i).data), static_cast<void *>(given.at(2 - i).data));
        for (const SparePages::Block &block : std::as_const(taken) + earlier)
            spare.Give(block);
    }

    // Pages are written ahead for the largest page shown yet (at least a
    // page's worth of spare pages), and what no spare block fits is cut
    // from them: pages written before, which take no fault, until they run
    // out.
    void blocksAreCutFromPagesWrittenAheadWhileTheyLast()
    {
        SparePages &spare = SparePages::Instance();
        spare.KeepForPanels(32);
        while (spare.WriteAhead(256 * 1024)) {
        }
        const qint64 written = spare.WrittenAhead();
        QVERIFY2(written >= 32 * kBlockSize, qPrintable(QString::number(written)));
        // Fewer panels write no more, and take back nothing written.
        spare.KeepForPanels(8);
        QVERIFY(!spare.WriteAhead(256 * 1024));
        QCOMPARE(spare.WrittenAhead(), written);

        QList<SparePages::Block> taken;
        const int cut = int(written / kLargeBlockSize);
        const long faultsCut = FaultsTaking(taken, cut);
        // A few faults for the list and the stack.
        QVERIFY2(faultsCut >= 0 && faultsCut < 32, qPrintable(QString::number(faultsCut)));
        const long faultsNew = FaultsTaking(taken, 1);
        QVERIFY2(faultsNew >= kLargeBlockSize / 4096 / 2, qPrintable(QString::number(faultsNew)));
        for (const SparePages::Block &block : std::as_const(taken))
            spare.Give(block);
    }

    // A heap grown ahead keeps its pages while it is held: what a thread
    // allocates and frees after, less than was grown, takes no new page,
    // where a heap not grown takes new pages as it grows.
    void aHeapGrownAheadKeepsItsPages_data()
    {
        QTest::addColumn<bool>("grown");
        QTest::newRow("grown ahead") << true;
        QTest::newRow("not grown") << false;
    }

    void aHeapGrownAheadKeepsItsPages()
    {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        QSKIP("Which pages a heap keeps is glibc's allocator's, which the sanitizers replace");
#endif
        QFETCH(bool, grown);
        constexpr qint64 kGrown = 2 * 1024 * 1024;
        constexpr qint64 kAllocated = 1536 * 1024;
        constexpr int kRounds = 3;
        long faults = -1;
        // A thread of its own: a heap (an arena) no other case has used.
        std::thread([&] {
            const display::HeapHold hold = grown ? display::GrowThreadHeap(kGrown) : display::HeapHold();
            faults = ThreadFaultsAllocating(kAllocated, kRounds);
        }).join();
        QVERIFY(faults >= 0);
        if (grown)
            QVERIFY2(faults < 16, qPrintable(QString::number(faults)));
        else
            QVERIFY2(faults >= kAllocated / 4096 / 2, qPrintable(QString::number(faults)));
    }
};

QTEST_GUILESS_MAIN(SparePagesTest)
#include "spare_pages_test.moc"
