/*
 * Checks the picture accessors, the cache behind them and the replaceable loader that fills it. An
 * accessor returns its kept picture or else asks the loader, and a result is kept only if it is
 * not null. Most of the tests install a loader through Record(), so mRequests shows which calls
 * got past the cache, while cacheKey() shows whether two pixmaps are the same one. The loader and
 * cache are shared by the whole program, so init() and cleanup() reset both around every test.
 */
#include "common/pictures.h"
#include "framework/exceptions.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <memory>

namespace {

// Ties an accessor to the file name it must request and the size it must deliver.
struct PictureCase
{
    const char *file;
    QPixmap (*accessor)();
    QSize size; // logical size
};

// Sizes in points, not pixels: at ratio 2 the files hold 64 x 64 and 40 x 40 pixels.
const QSize kToolbarIcon(32, 32);
const QSize kButtonIcon(20, 20);

// Each accessor and each file appears once. The logo test depends on that, because it expects one
// request per row and a repeated accessor would be answered from the cache.
const PictureCase kPictures[] = {
    {"preview.png", Pictures::Magnifier, kToolbarIcon},
    {"velmaronlogo.png", Pictures::ProgramLogo, QSize(599, 204)},
    {"column.png", Pictures::ColumnRows, kToolbarIcon},
    {"remove.png", Pictures::FontMinus, kToolbarIcon},
    {"add.png", Pictures::FontPlus, kToolbarIcon},
    {"help.png", Pictures::QuestionMark, kToolbarIcon},
    {"line.png", Pictures::LineRows, kToolbarIcon},
    {"box.png", Pictures::BoxGrid, kToolbarIcon},
    {"locations.png", Pictures::LocationsPanel, kToolbarIcon},
    {"activate.png", Pictures::Bolt, kToolbarIcon},
    {"folder.png", Pictures::FolderPlus, kToolbarIcon},
    {"pencil.png", Pictures::Pencil, kToolbarIcon},
    {"delete.png", Pictures::Bin, kToolbarIcon},
    {"deactivate.png", Pictures::CrossedBolt, kToolbarIcon},
    {"addsmall.png", Pictures::PlusCircle, kButtonIcon},
    {"copy.png", Pictures::CopyPages, kButtonIcon},
    {"right.png", Pictures::AlignRight, kButtonIcon},
    {"centre.png", Pictures::AlignCentre, kButtonIcon},
    {"left.png", Pictures::AlignLeft, kButtonIcon},
    {"play.png", Pictures::PlayArrow, kButtonIcon},
    {"next1.png", Pictures::NextArrow, kButtonIcon},
    {"pause.png", Pictures::PauseBars, kButtonIcon},
    {"prev.png", Pictures::PreviousArrow, kButtonIcon},
    {"custom.png", Pictures::TextCursor, kButtonIcon},
    {"abc.png", Pictures::AbcSample, kButtonIcon},
    {"quick.png", Pictures::QuickSample, kButtonIcon},
};

// Every call creates a new pixmap with its own cache key. Equal keys in a test therefore mean that
// the picture was kept, not just that it looks the same.
QPixmap SomePicture()
{
    QPixmap picture(4, 4);
    picture.fill(Qt::red);
    return picture;
}

} // namespace

class PicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void shippedPictures_data();
    void shippedPictures();
    void shippedFormsAtBothRatios_data();
    void shippedFormsAtBothRatios();
    void defaultLoader_data();
    void defaultLoader();

    void secondCallReturnsTheKeptPicture();
    void missingPictureIsTriedAgainAtEveryCall();
    void throwingLoaderPassesTheExceptionAndKeepsNothing();
    void alignmentPicturesAreSharedByTwoWindows();
    void logoIsLoadedOnlyWhenAskedFor();
    void setLoaderReturnsThePreviousLoader();

private:
    // Installs a loader that records what it is asked for and hands the
    // request to `inner`.
    void Record(Pictures::Loader inner);

    Pictures::Loader mOriginalLoader;
    QList<QStringList> mRequests;
};

// A failure here stops the remaining tests, which would otherwise run at ratio 1 and appear to
// have covered the scaled screen. Without the variable, or with another value, nothing is checked.
void PicturesTest::initTestCase()
{
    // The second run of this test scales the screen; make sure it took.
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2"))
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void PicturesTest::init()
{
    mRequests.clear();
    // Empties the cache so that the first accessor call in a test reaches the loader and the
    // request counts start from zero.
    Pictures::ClearCacheForTesting();
    // An empty loader selects the default one, so a test that installs nothing works with the
    // shipped pictures.
    mOriginalLoader = Pictures::SetLoader(nullptr);
}

void PicturesTest::cleanup()
{
    // Also drops the loader set by Record(), which points at this object and must not remain in
    // use after it.
    Pictures::SetLoader(mOriginalLoader);
    Pictures::ClearCacheForTesting();
}

// May be called again within a test: the new loader takes over, while earlier requests and kept
// pictures stay. The tests of missing and throwing loads use this to change the outcome midway.
void PicturesTest::Record(Pictures::Loader inner)
{
    Pictures::SetLoader([this, inner](const QStringList &fileNames) {
        // Noted before the inner loader runs, so a request counts even when that loader throws.
        mRequests.append(fileNames);
        return inner(fileNames);
    });
}

void PicturesTest::shippedPictures_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    // The row carries an index into kPictures, which spares the accessor's function pointer from
    // having to be a column type.
    for (int i = 0; i < int(std::size(kPictures)); ++i)
        QTest::newRow(kPictures[i].file) << i << QString::fromLatin1(kPictures[i].file) << kPictures[i].size;
}

void PicturesTest::shippedPictures()
{
    QFETCH(int, index);
    QFETCH(QString, file);
    QFETCH(QSize, size);
    // Called without a ratio, so the loader works from its default and the result depends on the
    // screen the test runs on.
    Record([](const QStringList &fileNames) { return Pictures::LoadShippedPicture(fileNames); });

    const QPixmap picture = kPictures[index].accessor();

    QVERIFY(!picture.isNull());
    // One request with the plain name: the choice of the @2x form is made inside
    // LoadShippedPicture() and does not show in what the accessor asks for.
    QCOMPARE(mRequests, QList<QStringList>{QStringList{file}});
    QCOMPARE(picture.deviceIndependentSize(), QSizeF(size));
    // Sharp on the densest screen: the @2x form wherever a screen needs more
    // than one pixel per point.
    const qreal ratio = qApp->devicePixelRatio() > 1.0 ? 2.0 : 1.0;
    QCOMPARE(picture.devicePixelRatio(), ratio);
    // At a screen ratio of 1.25, for example, a 32 x 32 picture has 64 x 64 pixels and ratio 2, so
    // it still measures 32 x 32 points.
    QCOMPARE(picture.size(), size * ratio);
}

void PicturesTest::shippedFormsAtBothRatios_data()
{
    shippedPictures_data();
}

// Passes the ratio explicitly and calls the loading function directly, so both forms of each file
// are checked on any screen, with no cache in between.
void PicturesTest::shippedFormsAtBothRatios()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);

    const QPixmap single = Pictures::LoadShippedPicture({file}, 1.0);
    QCOMPARE(single.size(), size);
    QCOMPARE(single.devicePixelRatio(), 1.0);

    const QPixmap doubled = Pictures::LoadShippedPicture({file}, 2.0);
    QCOMPARE(doubled.size(), size * 2);
    QCOMPARE(doubled.devicePixelRatio(), 2.0);
    QCOMPARE(doubled.deviceIndependentSize(), QSizeF(size));
}

void PicturesTest::defaultLoader_data()
{
    QTest::addColumn<QStringList>("fileNames");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("pixels"); // empty: no picture
    QTest::addColumn<qreal>("pictureRatio");

    // The first five rows cover the choice of form: ratio 1 takes the plain file and anything
    // above it the doubled one, with 2 as the ceiling even for a ratio of 3.
    QTest::newRow("1x") << QStringList{"right.png"} << 1.0 << QSize(20, 20) << 1.0;
    QTest::newRow("2x") << QStringList{"right.png"} << 2.0 << QSize(40, 40) << 2.0;
    QTest::newRow("3x takes the 2x form") << QStringList{"right.png"} << 3.0 << QSize(40, 40) << 2.0;
    QTest::newRow("1.25x takes the 2x form") << QStringList{"box.png"} << 1.25 << QSize(64, 64) << 2.0;
    QTest::newRow("logo 2x") << QStringList{"velmaronlogo.png"} << 2.0 << QSize(1198, 408) << 2.0;
    // Rows without a picture use QSize(), which counts as empty. Their last column is a filler
    // that defaultLoader() does not read.
    QTest::newRow("missing file") << QStringList{"missing.png"} << 1.0 << QSize() << 0.0;
    QTest::newRow("missing file at 2x") << QStringList{"missing.png"} << 2.0 << QSize() << 0.0;
    QTest::newRow("no names") << QStringList{} << 1.0 << QSize() << 0.0;
    QTest::newRow("empty name") << QStringList{""} << 1.0 << QSize() << 0.0;
    // Names are tried in order and a missing one is passed over. This row also shows that left.png
    // opens by its bare name, so the rows below get no picture because of the path in front of it.
    QTest::newRow("first that opens")
        << QStringList{"missing.png", "left.png"} << 1.0 << QSize(20, 20) << 1.0;
    QTest::newRow("a folder is refused") << QStringList{"pictures/left.png"} << 1.0 << QSize() << 0.0;
    QTest::newRow("a resource path is refused")
        << QStringList{":/pictures/left.png"} << 1.0 << QSize() << 0.0;
    QTest::newRow("a parent folder is refused")
        << QStringList{"../pictures/left.png"} << 1.0 << QSize() << 0.0;
}

void PicturesTest::defaultLoader()
{
    QFETCH(QStringList, fileNames);
    QFETCH(qreal, ratio);
    QFETCH(QSize, pixels);
    QFETCH(qreal, pictureRatio);

    const QPixmap picture = Pictures::LoadShippedPicture(fileNames, ratio);

    // Failure is reported as a null picture, not as an exception.
    if (pixels.isEmpty()) {
        QVERIFY(picture.isNull());
        return;
    }
    QCOMPARE(picture.size(), pixels);
    QCOMPARE(picture.devicePixelRatio(), pictureRatio);
}

void PicturesTest::secondCallReturnsTheKeptPicture()
{
    Record([](const QStringList &) { return SomePicture(); });

    const QPixmap first = Pictures::Pencil();
    const QPixmap second = Pictures::Pencil();

    QVERIFY(!first.isNull());
    // SomePicture() would have produced a new key on a second load, so equal keys and a single
    // request both point to the cache.
    QCOMPARE(second.cacheKey(), first.cacheKey());
    QCOMPARE(mRequests.size(), 1);

    // Another picture is kept apart from the first.
    const QPixmap other = Pictures::FolderPlus();
    QVERIFY(other.cacheKey() != first.cacheKey());
    // Keeping a second picture must not push out or replace the first; this call adds no request
    // to the list below.
    QCOMPARE(Pictures::Pencil().cacheKey(), first.cacheKey());
    QCOMPARE(mRequests, (QList<QStringList>{{"pencil.png"}, {"folder.png"}}));
}

void PicturesTest::missingPictureIsTriedAgainAtEveryCall()
{
    // Fails for play.png alone, so a request for a wrong file would return a picture and break the
    // null checks.
    Record([](const QStringList &fileNames) {
        return fileNames == QStringList{"play.png"} ? QPixmap() : SomePicture();
    });

    QVERIFY(Pictures::PlayArrow().isNull());
    QVERIFY(Pictures::PlayArrow().isNull());
    QVERIFY(Pictures::PlayArrow().isNull());
    // Three calls, three requests: a null result is not kept, so a file that turns up later can
    // still be found.
    QCOMPARE(mRequests.size(), 3);

    // Once the file opens, it is kept.
    Record([](const QStringList &) { return SomePicture(); });
    const QPixmap found = Pictures::PlayArrow();
    QVERIFY(!found.isNull());
    QCOMPARE(Pictures::PlayArrow().cacheKey(), found.cacheKey());
    // Three failed requests plus the one that succeeded; the last call was answered from the
    // cache.
    QCOMPARE(mRequests.size(), 4);
}

void PicturesTest::throwingLoaderPassesTheExceptionAndKeepsNothing()
{
    // The return type has to be spelled out, because a lambda that only throws would be taken to
    // return void.
    Record(
        [](const QStringList &) -> QPixmap { throw framework::IOException(QStringLiteral("unreadable")); });

    QVERIFY_THROWS_EXCEPTION(framework::IOException, Pictures::QuestionMark());
    QVERIFY_THROWS_EXCEPTION(framework::IOException, Pictures::QuestionMark());
    // The second call reaches the loader again, so the exception left nothing behind that would
    // answer in its place.
    QCOMPARE(mRequests.size(), 2);

    Record([](const QStringList &) { return SomePicture(); });
    const QPixmap help = Pictures::QuestionMark();
    QVERIFY(!help.isNull());
    QCOMPARE(mRequests.size(), 3);
    QCOMPARE(Pictures::QuestionMark().cacheKey(), help.cacheKey());
    // Still 3: after two throws and one success, this last call came from the cache.
    QCOMPARE(mRequests.size(), 3);
}

void PicturesTest::alignmentPicturesAreSharedByTwoWindows()
{
    Record([](const QStringList &fileNames) { return Pictures::LoadShippedPicture(fileNames); });

    // The main window and two preview windows put the three pictures on
    // their alignment buttons.
    QList<qint64> keys[3];
    std::unique_ptr<QWidget> windows[3];
    // All three windows stay alive together in the array, and each owns its layout and buttons.
    for (auto &window : windows) {
        window = std::make_unique<QWidget>();
        auto *row = new QHBoxLayout(window.get());
        // The number is the index into keys: 0 for left, 1 for centre and 2 for right, so each
        // list gathers one picture across the windows.
        const std::pair<QPixmap (*)(), int> buttons[] = {
            {Pictures::AlignLeft, 0}, {Pictures::AlignCentre, 1}, {Pictures::AlignRight, 2}};
        for (const auto &[accessor, slot] : buttons) {
            const QPixmap picture = accessor();
            keys[slot].append(picture.cacheKey());
            auto *button = new QToolButton(window.get());
            button->setIcon(picture);
            button->setFixedSize(28, 28);
            row->addWidget(button);
        }
    }

    for (const QList<qint64> &key : keys) {
        QCOMPARE(key.size(), 3);
        // The first key occurring 3 times in a list of 3 means that all windows got the same
        // picture.
        QCOMPARE(key.count(key.first()), 3);
    }
    QVERIFY(keys[0].first() != keys[1].first());
    QVERIFY(keys[1].first() != keys[2].first());
    // Nine accessor calls lead to three requests, in the order in which the first window asked for
    // them.
    QCOMPARE(mRequests, (QList<QStringList>{{"left.png"}, {"centre.png"}, {"right.png"}}));
}

void PicturesTest::logoIsLoadedOnlyWhenAskedFor()
{
    Record([](const QStringList &) { return SomePicture(); });

    for (const PictureCase &picture : kPictures) {
        if (picture.accessor != Pictures::ProgramLogo)
            picture.accessor();
    }
    // With 26 rows this is 25 requests. Loading any picture must not bring in the logo, the
    // largest of them, as a side effect.
    QCOMPARE(mRequests.size(), int(std::size(kPictures)) - 1);
    QVERIFY(!mRequests.contains(QStringList{"velmaronlogo.png"}));

    QVERIFY(!Pictures::ProgramLogo().isNull());
    QCOMPARE(mRequests.last(), QStringList{"velmaronlogo.png"});
    QCOMPARE(mRequests.size(), int(std::size(kPictures)));
}

void PicturesTest::setLoaderReturnsThePreviousLoader()
{
    int calls = 0;
    // Counts through a reference to the local variable, and copies of the loader share it. It must
    // therefore not be used once this function has returned.
    const Pictures::Loader counting = [&calls](const QStringList &) {
        ++calls;
        return SomePicture();
    };
    // init() installed an empty loader, yet a working one comes back here: the default takes its
    // place.
    const Pictures::Loader shipped = Pictures::SetLoader(counting);

    // What came back is the default loader: it opens the shipped pictures.
    QCOMPARE(shipped({"abc.png"}).deviceIndependentSize(), QSizeF(20, 20));

    // The direct call above went past the accessor and kept nothing, so this call still has to ask
    // the counting loader.
    Pictures::AbcSample();
    QCOMPARE(calls, 1);
    const Pictures::Loader previous = Pictures::SetLoader(shipped);
    QVERIFY(previous);
    // The count rises to 2 only if the loader handed back is the counting one. The picture itself
    // does not matter.
    previous({"quick.png"});
    QCOMPARE(calls, 2);

    // An empty loader puts the default back.
    Pictures::SetLoader(counting);
    Pictures::SetLoader(nullptr);
    // Needed because the 4 x 4 picture from the counting loader is still kept for AbcSample();
    // without this the size check would see that one instead of 20 x 20.
    Pictures::ClearCacheForTesting();
    QCOMPARE(Pictures::AbcSample().deviceIndependentSize(), QSizeF(20, 20));
    // Unchanged, so the last picture did not come from the counting loader.
    QCOMPARE(calls, 2);
}

QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
