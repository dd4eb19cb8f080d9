/*
 * Loads the stored collection "Mine" and checks what the load leaves behind: the messages sent to
 * the runner, the three font lists and the recorded registrations. Store or WriteList first puts a
 * list file into the temporary data folder, then RunSynchronously drives LoadCollectionFiles to
 * its end. The cancel flag is changed through the runner's yields, so a test can stop a load at a
 * chosen font. Lists and recording start afresh for each data row.
 */
#include "framework/exceptions.h"
#include "library/collection_name.h"
#include "library/font_locations.h"
#include "library_test_support.h"
#include "support/test_environment.h"

#include <QDir>
#include <QTest>

#include <optional>

using framework::SimpleCancelFlag;
using framework::SynchronousRunner;
using library::FontFace;
using library::FontLocations;
using library_test::Messages;

namespace {

// The list file of the collection "Mine", which the tests store and load.
const QString kCollectionFile = QStringLiteral("Mine-FontCollection.cfg");

} // namespace

// Loading the fonts stored in a collection's file: messages, lists, the
// private addition of every stored file, and every way a load ends early.
class CollectionLoaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void load_data();
    void load();
    void nothingStored_data();
    void nothingStored();
    void cancel_data();
    void cancel();
    void unreadableCollectionEndsTheLoad_data();
    void unreadableCollectionEndsTheLoad();

private:
    // Stores the fonts "name|path" under the collection "Mine".
    void Store(const QStringList &fonts)
    {
        // Splits at the first bar only: "Open|/fonts/Open.otf" gives the name "Open" and the path
        // "/fonts/Open.otf", and a later bar would stay in the path.
        FontLocations::FontList records;
        for (const QString &font : fonts)
            records.append(std::make_shared<FontFace>(font.section(QLatin1Char('|'), 0, 0),
                                                      font.section(QLatin1Char('|'), 1)));
        // Saved through a separate FontLocations, so the one under test starts without these
        // records and has to load them.
        FontLocations().SaveCollectionfonts(QStringLiteral("Mine"), records);
    }
    QString CollectionPath() const { return mData.ListPath(kCollectionFile); }

    test_support::TemporaryDataFolder mData;
    std::unique_ptr<library_test::ScopedRecordingRegistration> mRegistration;
};

void CollectionLoaderTest::initTestCase()
{
    QVERIFY(mData.isValid());
}

// Qt Test calls this before every data row, not just once per test, so no row sees the list files
// or the calls of the one before.
void CollectionLoaderTest::init()
{
    mData.RemoveLists();
    mRegistration = std::make_unique<library_test::ScopedRecordingRegistration>();
}

void CollectionLoaderTest::cleanup()
{
    // Ends the recording before init() makes the next one. The assignment there builds the new
    // object before it destroys an old one, so without this the two would overlap.
    mRegistration.reset();
}

void CollectionLoaderTest::load_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("allFonts");
    QTest::addColumn<QStringList>("otfFonts");
    QTest::addColumn<QStringList>("ttfFonts");

    // The .woff file is in none of the lists, though it still counts as a step and is registered.
    QTest::newRow("OpenType, TrueType, other")
        << QStringList{"Open|/fonts/Open.otf", "True|/fonts/True.ttf", "Web|/fonts/Web.woff"}
        << QStringList{"Open", "True"} << QStringList{"Open"} << QStringList{"True"};
    QTest::newRow("the same file twice")
        << QStringList{"Twice|/fonts/Twice.otf", "Twice|/fonts/Twice.otf"} << QStringList{"Twice", "Twice"}
        << QStringList{"Twice", "Twice"} << QStringList();
    // The ending alone decides the list, in either case of letters: .TTF counts as TrueType, and
    // random bytes named .otf count as OpenType. Nothing needs to exist or be readable for that.
    QTest::newRow("missing and broken files are listed by their paths")
        << QStringList{"Gone|/nonexistent/Gone.TTF", "Empty|" TYPORAMA_FIXTURES "/empty.ttf",
                       "Random|" TYPORAMA_FIXTURES "/random-bytes.otf"}
        << QStringList{"Gone", "Empty", "Random"} << QStringList{"Random"} << QStringList{"Gone", "Empty"};
    QTest::newRow("only other files")
        << QStringList{"A|/fonts/a.ttc", "B|/fonts/b.fon"} << QStringList() << QStringList() << QStringList();
}

void CollectionLoaderTest::load()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, allFonts);
    QFETCH(QStringList, otfFonts);
    QFETCH(QStringList, ttfFonts);

    Store(stored);
    FontLocations library;
    SynchronousRunner runner;
    bool consistent = true;
    // Hooked in before the run, so that the lists are also compared in the middle of the load and
    // not just at its end.
    library_test::CheckListsAtEveryYield(runner, library, consistent);
    SimpleCancelFlag window;

    framework::RunSynchronously(library.LoadCollectionFiles(QStringLiteral("Mine"), &runner, &window));

    // The total and the steps count every stored font, not the listed ones: the first case
    // announces 3 and makes 3 steps for 2 listed fonts.
    QCOMPARE(runner.messages, Messages(stored.size(), stored.size()));
    QVERIFY(consistent);
    QVERIFY(library_test::ListsAreConsistent(library));
    QCOMPARE(library_test::Names(library.AllFonts), allFonts);
    QCOMPARE(library_test::Names(library.OtfFonts), otfFonts);
    QCOMPARE(library_test::Names(library.TtfFonts), ttfFonts);

    // Every stored file, of whatever kind, goes to the private addition.
    QStringList paths;
    // Folds parts such as ".." in the expected path, which the fixture folder may contain, so that
    // both sides are in normal form.
    for (const QString &font : stored)
        paths.append(QDir::cleanPath(font.section(QLatin1Char('|'), 1)));
    QCOMPARE(mRegistration->Paths(), paths);
    for (const auto &call : (*mRegistration)->calls)
        QCOMPARE(call.kind, platform::RecordingFontRegistration::Call::Kind::AddForThisProgram);
}

void CollectionLoaderTest::nothingStored_data()
{
    QTest::addColumn<QByteArray>("file");
    // Tells a missing file from an empty one, as both have the same empty bytes.
    QTest::addColumn<bool>("exists");

    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("empty file") << QByteArray() << true;
    // An entry is a line with the name and a line with the path; a name alone makes no font.
    QTest::newRow("no complete entry") << QByteArray("Name only\n") << true;
}

void CollectionLoaderTest::nothingStored()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, exists);

    if (exists) {
        QVERIFY(mData.WriteList(kCollectionFile, file));
    }
    FontLocations library;
    // Left over from an earlier load, as it were: the lists must be emptied even when nothing
    // takes its place.
    const auto stale = std::make_shared<FontFace>(QStringLiteral("Stale"), QStringLiteral("/s.ttf"));
    library.AllFonts = {stale};
    library.TtfFonts = {stale};
    SynchronousRunner runner;
    SimpleCancelFlag window;

    framework::RunSynchronously(library.LoadCollectionFiles(QStringLiteral("Mine"), &runner, &window));

    // No total is expected here, which is not the same as a total of 0.
    QCOMPARE(runner.messages, Messages(std::nullopt, 0));
    QVERIFY(library.AllFonts.isEmpty());
    QVERIFY(library.TtfFonts.isEmpty());
    QVERIFY((*mRegistration)->calls.isEmpty());
    // With no font to handle, the load never asks whether it was cancelled.
    QCOMPARE(window.reads, 0);
}

void CollectionLoaderTest::cancel_data()
{
    QTest::addColumn<int>("cancelAfterYield");
    QTest::addColumn<int>("increments");

    // The load yields once per font, so a flag set after yield n is seen before font n + 1: 3 lets
    // three fonts through, and 0 none.
    QTest::newRow("before the first font") << 0 << 0;
    QTest::newRow("while the third font is handled") << 3 << 3;
    QTest::newRow("before the last font") << 4 << 4;
    // No poll follows the fifth font, so the load completes as if nobody had cancelled.
    QTest::newRow("after the last font: too late") << 5 << 5;
}

void CollectionLoaderTest::cancel()
{
    QFETCH(int, cancelAfterYield);
    QFETCH(int, increments);

    Store({"1|/f/1.ttf", "2|/f/2.otf", "3|/f/3.ttf", "4|/f/4.otf", "5|/f/5.ttf"});
    FontLocations library;
    SynchronousRunner runner;
    SimpleCancelFlag window;
    library_test::CancelAfterYield(runner, window, cancelAfterYield);

    framework::RunSynchronously(library.LoadCollectionFiles(QStringLiteral("Mine"), &runner, &window));

    // The announced total stays 5 however early the load stops; lists and registrations hold just
    // the fonts handled until then.
    QCOMPARE(runner.messages, Messages(5, increments));
    QCOMPARE(library.AllFonts.size(), increments);
    QCOMPARE((*mRegistration)->calls.size(), increments);
}

void CollectionLoaderTest::unreadableCollectionEndsTheLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");

    // The name leads out of the folder of the lists and must be refused. The file written for
    // "Mine" is there to show that it stays untouched.
    QTest::newRow("unsafe name") << QStringLiteral("../Mine") << QByteArray();
    // The byte E9 opens a three-byte sequence in UTF-8, but a line break or a dot follows it, so
    // the text cannot be decoded.
    QTest::newRow("not UTF-8") << QStringLiteral("Mine") << QByteArray("Caf\xe9\n/f/caf\xe9.ttf\n");
}

void CollectionLoaderTest::unreadableCollectionEndsTheLoad()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);

    QVERIFY(mData.WriteList(kCollectionFile, file));
    FontLocations library;
    library.AllFonts = {std::make_shared<FontFace>(QStringLiteral("Stale"), QStringLiteral("/s.ttf"))};
    SynchronousRunner runner;
    SimpleCancelFlag window;

    // The call that makes the task and the run both stand inside the macro, so the exception may
    // come from either.
    QVERIFY_THROWS_EXCEPTION(framework::Exception, framework::RunSynchronously(
                                                       library.LoadCollectionFiles(name, &runner, &window)));
    // "start" was sent and the lists were emptied; the file is untouched.
    QCOMPARE(runner.Keys(), QStringList{"start"});
    QVERIFY(library.AllFonts.isEmpty());
    QCOMPARE(library_test::ReadBytes(CollectionPath()), file);
}

QTEST_GUILESS_MAIN(CollectionLoaderTest)
#include "collection_loader_test.moc"
