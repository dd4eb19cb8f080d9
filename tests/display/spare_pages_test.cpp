// The pages kept for the next files and pictures: a page's worth for the
// page shown, so that the next page takes pages used before rather than
// pages the system must clear, and no more.

#include "display/spare_pages.h"

#include <QTest>

#include <cstring>

using display::SparePages;

namespace {

constexpr qint64 kBlockSize = 500 * 1024;
constexpr char kMarker[] = "given back";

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
        // Whatever an earlier case left is taken first, and held meanwhile.
        QList<SparePages::Block> earlier;
        for (int i = 0; i < 400; ++i)
            earlier.append(spare.Take(kBlockSize));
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
};

QTEST_GUILESS_MAIN(SparePagesTest)
#include "spare_pages_test.moc"
