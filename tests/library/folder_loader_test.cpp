#include "framework/cooperative_task.h"
#include "framework/exceptions.h"
#include "library/font_locations.h"
#include "library_test_support.h"
#include "platform/private_fonts.h"

#include <QDir>
#include <QEventLoop>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using framework::SimpleCancelFlag;
using framework::SynchronousRunner;
using framework::TaskProgress;
using framework::TaskProgressBatch;
using library::FontFolder;
using library::FontLocations;
using library_test::Messages;

namespace {

const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// Makes the entries of a test folder: "Name/" a sub-folder with a font file
// in it, "Name@path" a symbolic link to path (a relative path leads from the
// folder), "Name|" a named pipe, "Name<fixture" a copy of a fixture, anything
// else an empty file.
bool MakeEntries(const QString &folder, const QStringList &entries)
{
    const QDir dir(folder);
    for (const QString &entry : entries) {
        if (entry.endsWith(QLatin1Char('/'))) {
            // A font inside, which the load must not reach.
            if (!dir.mkpath(entry) || !library_test::Touch(dir.filePath(entry + QStringLiteral("Inner.ttf"))))
                return false;
        } else if (entry.endsWith(QLatin1Char('|'))) {
            if (::mkfifo(QFile::encodeName(dir.filePath(entry.chopped(1))).constData(), 0600) != 0)
                return false;
        } else if (entry.contains(QLatin1Char('@'))) {
            // The target as written, not made absolute.
            const QStringList parts = entry.split(QLatin1Char('@'));
            if (::symlink(QFile::encodeName(parts.at(1)).constData(),
                          QFile::encodeName(dir.filePath(parts.at(0))).constData()) != 0)
                return false;
        } else if (entry.contains(QLatin1Char('<'))) {
            const QStringList parts = entry.split(QLatin1Char('<'));
            if (!QFile::copy(QStringLiteral(TYPORAMA_FIXTURES "/") + parts.at(1), dir.filePath(parts.at(0))))
                return false;
        } else if (!library_test::Touch(dir.filePath(entry))) {
            return false;
        }
    }
    return true;
}

} // namespace

// Loading the fonts that lie directly in a font folder: the progress
// messages of each path, what enters the lists, what is handed to the
// private addition, and every way a load ends early.
class FolderLoaderTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void walk_data();
    void walk();
    void privateFontsRecordWhatTheListingFound_data() { walk_data(); }
    void privateFontsRecordWhatTheListingFound();
    void nothingToWalk_data();
    void nothingToWalk();
    void cancel_data();
    void cancel();
    void folderVanishesDuringTheLoad();
    void failingActivationEndsTheLoad();
    void loadingAgainMakesNewRecords();
    void namesThatAreNotUtf8AreCounted();
    void runsOnACooperativeTask();
    void cancelMidLoadOnACooperativeTask();

private:
    QString FolderPath() const { return mFolder->filePath(QStringLiteral("fonts")); }
    std::shared_ptr<FontFolder> Folder() const
    {
        return std::make_shared<FontFolder>(QStringLiteral("Fonts"), FolderPath());
    }
    void PrefillLists(FontLocations &library) const
    {
        const auto stale =
            std::make_shared<library::FontFace>(QStringLiteral("Stale"), QStringLiteral("/s.ttf"));
        library.AllFonts = {stale};
        library.TtfFonts = {stale};
        library.OtfFonts = {stale};
    }

    std::unique_ptr<QTemporaryDir> mFolder;
    std::unique_ptr<library_test::ScopedRecordingRegistration> mRegistration;
};

void FolderLoaderTest::init()
{
    mFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(mFolder->path()).mkdir(QStringLiteral("fonts")));
    mRegistration = std::make_unique<library_test::ScopedRecordingRegistration>();
}

void FolderLoaderTest::cleanup()
{
    mRegistration.reset();
    mFolder.reset();
}

void FolderLoaderTest::walk_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("walked");
    QTest::addColumn<QStringList>("allFonts");
    QTest::addColumn<QStringList>("otfFonts");
    QTest::addColumn<QStringList>("ttfFonts");

    QTest::newRow("fonts, other files and a sub-folder")
        << QStringList{"A.otf", "B.ttf", "readme.txt", "Extra/", "C.OTF"}
        << QStringList{"A.otf", "B.ttf", "C.OTF", "readme.txt"} << QStringList{"A", "B", "C"}
        << QStringList{"A", "C"} << QStringList{"B"};
    QTest::newRow("no fonts at all") << QStringList{"notes.txt", "Old/"} << QStringList{"notes.txt"}
                                     << QStringList() << QStringList() << QStringList();
    QTest::newRow("only a sub-folder and a link to it")
        << QStringList{"Sub.ttf/", "sub.otf@Sub.ttf", "Real.ttf"} << QStringList{"Real.ttf"}
        << QStringList{"Real"} << QStringList() << QStringList{"Real"};
    QTest::newRow("broken font files are listed by their names")
        << QStringList{"empty.ttf<empty.ttf", "random.otf<random-bytes.otf", "truncated.ttf<truncated.ttf",
                       "text.ttf<not-a-font.ttf", "DejaVuSans.ttf@" + kDejaVu}
        << QStringList{"DejaVuSans.ttf", "empty.ttf", "random.otf", "text.ttf", "truncated.ttf"}
        << QStringList{"DejaVuSans", "empty", "random", "text", "truncated"} << QStringList{"random"}
        << QStringList{"DejaVuSans", "empty", "text", "truncated"};
    QTest::newRow("hidden files count, dangling links do not")
        << QStringList{".hidden.ttf", "gone.otf@/nonexistent/gone.otf", "Collection.ttc", "x"}
        << QStringList{".hidden.ttf", "Collection.ttc", "x"} << QStringList{".hidden"} << QStringList()
        << QStringList{".hidden"};
    QTest::newRow("folder named like a font") << QStringList{"Oldttf/", "Sans.ttf"} << QStringList{"Sans.ttf"}
                                              << QStringList{"Sans"} << QStringList() << QStringList{"Sans"};
    // Only regular files and links to them are fonts: a folder named like a
    // font, a link to nothing and a link to a folder are passed over.
    QTest::newRow("folder and links named like fonts")
        << QStringList{"x.ttf/", "gone.ttf@/nonexistent/gone.ttf", "fonts.otf@/usr/share/fonts", "Sans.ttf",
                       "Serif.ttf@" + kDejaVu}
        << QStringList{"Sans.ttf", "Serif.ttf"} << QStringList{"Sans", "Serif"} << QStringList()
        << QStringList{"Sans", "Serif"};
    // A link counts by what it finally leads to, through other links too;
    // a link that leads round in a circle leads to nothing.
    QTest::newRow("chains of links") << QStringList{"Real.ttf", "one.ttf@Real.ttf", "two.otf@one.ttf",
                                                    "loop.ttf@loop.ttf", "away.otf@../fonts/Real.ttf"}
                                     << QStringList{"Real.ttf", "away.otf", "one.ttf", "two.otf"}
                                     << QStringList{"Real", "away", "one", "two"}
                                     << QStringList{"away", "two"} << QStringList{"Real", "one"};
    // Opening a pipe would block the load; neither it nor a link to it is a font.
    QTest::newRow("named pipes and links to them")
        << QStringList{"pipe.ttf|", "to-pipe.otf@pipe.ttf", "Sans.ttf"} << QStringList{"Sans.ttf"}
        << QStringList{"Sans"} << QStringList() << QStringList{"Sans"};
}

void FolderLoaderTest::walk()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, walked);
    QFETCH(QStringList, allFonts);
    QFETCH(QStringList, otfFonts);
    QFETCH(QStringList, ttfFonts);

    QVERIFY(MakeEntries(FolderPath(), entries));
    FontLocations library;
    PrefillLists(library);
    SynchronousRunner runner;
    bool consistent = true;
    library_test::CheckListsAtEveryYield(runner, library, consistent);
    SimpleCancelFlag window;

    framework::RunSynchronously(library.LoadFontFolderFiles(Folder(), &runner, &window));

    QCOMPARE(runner.messages, Messages(walked.size(), walked.size()));
    QCOMPARE(runner.yields, walked.size());
    QVERIFY(consistent);
    QVERIFY(library_test::ListsAreConsistent(library));
    QCOMPARE(library_test::Names(library.AllFonts), allFonts);
    QCOMPARE(library_test::Names(library.OtfFonts), otfFonts);
    QCOMPARE(library_test::Names(library.TtfFonts), ttfFonts);
    for (const auto &font : library.AllFonts)
        QCOMPARE(font->Path.Parent().NativePath(), FolderPath());
    QCOMPARE(window.reads, walked.size());

    // Every file, font or not, goes to the private addition, in walk order.
    QStringList expectedPaths;
    for (const QString &name : walked)
        expectedPaths.append(QDir(FolderPath()).filePath(name));
    QCOMPARE(mRegistration.get()->Paths(), expectedPaths);
    for (const auto &call : (*mRegistration)->calls)
        QCOMPARE(call.kind, platform::RecordingFontRegistration::Call::Kind::AddForThisProgram);
}

// With the program's own registration, which takes the listing's word that
// an entry is a regular file: what it records is exactly what was walked, by
// the path any other spelling of it is looked up by, and never a folder, a
// pipe or a link to nothing.
void FolderLoaderTest::privateFontsRecordWhatTheListingFound()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, walked);

    mRegistration.reset();
    QVERIFY(MakeEntries(FolderPath(), entries));
    FontLocations library;
    SynchronousRunner runner;
    SimpleCancelFlag window;
    framework::RunSynchronously(library.LoadFontFolderFiles(Folder(), &runner, &window));

    const platform::PrivateFonts &fonts = platform::PrivateFonts::Instance();
    const QDir folder(FolderPath());
    for (const QString &name : walked) {
        QVERIFY2(fonts.Contains(folder.filePath(name)), qPrintable(name));
        QVERIFY2(fonts.Contains(FolderPath() + QStringLiteral("/../fonts/./") + name), qPrintable(name));
    }
    for (const QString &entry : entries) {
        const QString name = entry.section(QRegularExpression(QStringLiteral("[@<|/]")), 0, 0);
        QCOMPARE(fonts.Contains(folder.filePath(name)), walked.contains(name));
    }
}

void FolderLoaderTest::nothingToWalk_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("missing folder") << "missing";
    QTest::newRow("empty folder") << "fonts";
    QTest::newRow("a file, not a folder") << "file.ttf";
    QTest::newRow("empty path text") << "";
}

void FolderLoaderTest::nothingToWalk()
{
    QFETCH(QString, path);

    QVERIFY(library_test::Touch(mFolder->filePath(QStringLiteral("file.ttf"))));
    const QString folderPath = path.isEmpty() ? QString() : mFolder->filePath(path);
    FontLocations library;
    PrefillLists(library);
    SynchronousRunner runner;
    SimpleCancelFlag window;

    framework::RunSynchronously(library.LoadFontFolderFiles(
        std::make_shared<FontFolder>(QStringLiteral("Fonts"), folderPath), &runner, &window));

    QCOMPARE(runner.messages, Messages(std::nullopt, 0));
    QVERIFY(library.AllFonts.isEmpty());
    QVERIFY(library.OtfFonts.isEmpty());
    QVERIFY(library.TtfFonts.isEmpty());
    QVERIFY((*mRegistration)->calls.isEmpty());
    QCOMPARE(window.reads, 0);
}

void FolderLoaderTest::cancel_data()
{
    QTest::addColumn<int>("cancelAfterYield");
    QTest::addColumn<int>("increments");

    QTest::newRow("before the first item") << 0 << 0;
    QTest::newRow("after the second item") << 2 << 2;
    QTest::newRow("before the last item") << 4 << 4;
    QTest::newRow("after the last item: too late") << 5 << 5;
}

void FolderLoaderTest::cancel()
{
    QFETCH(int, cancelAfterYield);
    QFETCH(int, increments);

    QVERIFY(MakeEntries(FolderPath(), {"1.ttf", "2.otf", "3.ttf", "4.otf", "5.ttf"}));
    FontLocations library;
    SynchronousRunner runner;
    SimpleCancelFlag window;
    library_test::CancelAfterYield(runner, window, cancelAfterYield);

    framework::RunSynchronously(library.LoadFontFolderFiles(Folder(), &runner, &window));

    QCOMPARE(runner.messages, Messages(5, increments));
    QCOMPARE(library.AllFonts.size(), increments);
    QCOMPARE((*mRegistration)->calls.size(), increments);
    QVERIFY(library_test::ListsAreConsistent(library));
}

void FolderLoaderTest::folderVanishesDuringTheLoad()
{
    QVERIFY(MakeEntries(FolderPath(), {"1.ttf", "2.otf", "3.ttf", "4.otf", "5.ttf"}));
    FontLocations library;
    SynchronousRunner runner;
    SimpleCancelFlag window;
    runner.onYield = [&](int yields) {
        if (yields == 2)
            QVERIFY(QDir(FolderPath()).removeRecursively());
    };

    framework::RunSynchronously(library.LoadFontFolderFiles(Folder(), &runner, &window));

    QCOMPARE(runner.messages, Messages(5, 2));
    QCOMPARE(library_test::Names(library.AllFonts), (QStringList{"1", "2"}));
    QCOMPARE((*mRegistration)->calls.size(), 2);
}

void FolderLoaderTest::failingActivationEndsTheLoad()
{
    QVERIFY(MakeEntries(FolderPath(), {"A.ttf", "B.ttf"}));
    (*mRegistration)->SetFailure(QStringLiteral("The font could not be added."));
    FontLocations library;
    SynchronousRunner runner;
    SimpleCancelFlag window;

    QVERIFY_THROWS_EXCEPTION(framework::IOException, framework::RunSynchronously(library.LoadFontFolderFiles(
                                                         Folder(), &runner, &window)));
    // No "end": the item in hand was listed before its addition failed.
    QCOMPARE(runner.Keys(), (QStringList{"start", "total"}));
    QCOMPARE(library_test::Names(library.AllFonts), QStringList{"A"});
}

void FolderLoaderTest::loadingAgainMakesNewRecords()
{
    QVERIFY(MakeEntries(FolderPath(), {"A.ttf", "B.otf"}));
    FontLocations library;
    SynchronousRunner runner;
    SimpleCancelFlag window;
    framework::RunSynchronously(library.LoadFontFolderFiles(Folder(), &runner, &window));
    const FontLocations::FontList first = library.AllFonts;
    framework::RunSynchronously(library.LoadFontFolderFiles(Folder(), &runner, &window));

    QCOMPARE(library_test::Names(library.AllFonts), library_test::Names(first));
    QVERIFY(library.AllFonts.at(0) != first.at(0));
    QCOMPARE((*mRegistration)->calls.size(), 4);
}

// A name that is not UTF-8 has no QString path that opens its file: the load
// counts such files rather than listing a path that leads nowhere.
void FolderLoaderTest::namesThatAreNotUtf8AreCounted()
{
    const QByteArray folder = QFile::encodeName(FolderPath()) + '/';
    QFile dejaVu(kDejaVu);
    QVERIFY(dejaVu.open(QIODevice::ReadOnly));
    const QByteArray fontBytes = dejaVu.readAll();
    // Latin-1 names, made from their bytes: two named like fonts, one not,
    // and a folder. Removed by their bytes too, which QTemporaryDir cannot do.
    const QList<QByteArray> files{"Caf\xE9.ttf", "Na\xEFve.OTF", "r\xE9sum\xE9.txt"};
    const QByteArray subFolder = folder + "D\xE9j\xE0.ttf";
    const auto removeByBytes = qScopeGuard([&] {
        for (const QByteArray &name : files)
            ::unlink((folder + name).constData());
        ::rmdir(subFolder.constData());
    });
    for (const QByteArray &name : files) {
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        QVERIFY2(fd >= 0, name.constData());
        QCOMPARE(::write(fd, fontBytes.constData(), size_t(fontBytes.size())), ssize_t(fontBytes.size()));
        ::close(fd);
    }
    QCOMPARE(::mkdir(subFolder.constData(), 0755), 0);
    QVERIFY(MakeEntries(FolderPath(), {QStringLiteral("Caf\u00E9.ttf<empty.ttf"), "Plain.otf"}));

    FontLocations library;
    SynchronousRunner runner;
    SimpleCancelFlag window;
    framework::RunSynchronously(library.LoadFontFolderFiles(Folder(), &runner, &window));

    QCOMPARE(runner.messages, Messages(2, 2));
    QCOMPARE(library_test::Names(library.AllFonts), (QStringList{QStringLiteral("Caf\u00E9"), "Plain"}));
    QCOMPARE(library.UnreadableNameCount(), 2);
    QCOMPARE(mRegistration.get()->Paths(),
             (QStringList{QDir(FolderPath()).filePath(QStringLiteral("Caf\u00E9.ttf")),
                          QDir(FolderPath()).filePath("Plain.otf")}));

    // The count belongs to the load: the next one starts it afresh.
    QVERIFY(QDir(mFolder->path()).mkdir(QStringLiteral("other")));
    framework::RunSynchronously(library.LoadFontFolderFiles(
        std::make_shared<FontFolder>(QStringLiteral("Other"), mFolder->filePath(QStringLiteral("other"))),
        &runner, &window));
    QCOMPARE(library.UnreadableNameCount(), 0);
}

void FolderLoaderTest::runsOnACooperativeTask()
{
    QVERIFY(MakeEntries(FolderPath(), {"1.ttf", "2.otf", "3.ttf", "4.otf", "5.ttf"}));
    FontLocations library;
    SimpleCancelFlag window;
    framework::CooperativeTask runner;
    runner.SetRunHandler([&](framework::CooperativeTask &self) {
        return library.LoadFontFolderFiles(Folder(), &self, &window);
    });
    QList<TaskProgressBatch> batches;
    connect(&runner, &framework::CooperativeTask::ProgressReported, this,
            [&](const TaskProgressBatch &batch) {
                batches.append(batch);
                // The user presses Cancel as soon as the first progress shows.
                window.value = true;
            });
    QEventLoop loop;
    connect(&runner, &framework::CooperativeTask::Finished, &loop, &QEventLoop::quit);
    runner.Start();
    loop.exec();
    QCoreApplication::processEvents();

    // The first batch arrives between the first and the second item, so the
    // load stops at the second item's cancel poll.
    TaskProgressBatch delivered;
    for (const auto &batch : batches)
        delivered += batch;
    QCOMPARE(delivered, Messages(5, 1));
    QCOMPARE(batches.first(), Messages(5, 1).mid(0, 3));
    QCOMPARE(library_test::Names(library.AllFonts), QStringList{"1"});
}

// A cancel flag as slow to read as a real item is to load, so that a load
// of a couple of hundred items spans many time slices.
class SlowCancelFlag : public SimpleCancelFlag
{
public:
    bool Cancel() const override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(250));
        return SimpleCancelFlag::Cancel();
    }
};

// The runner yields by time slice, not at every item, yet Cancel pressed in
// the middle of a long load still stops it at the next item.
void FolderLoaderTest::cancelMidLoadOnACooperativeTask()
{
    constexpr int kItems = 200;
    QStringList entries;
    for (int i = 0; i < kItems; ++i)
        entries.append(QStringLiteral("%1.ttf").arg(i, 3, 10, QLatin1Char('0')));
    QVERIFY(MakeEntries(FolderPath(), entries));
    FontLocations library;
    SlowCancelFlag window;
    framework::CooperativeTask runner;
    runner.SetRunHandler([&](framework::CooperativeTask &self) {
        return library.LoadFontFolderFiles(Folder(), &self, &window);
    });
    TaskProgressBatch delivered;
    connect(&runner, &framework::CooperativeTask::ProgressReported, this,
            [&](const TaskProgressBatch &batch) { delivered += batch; });
    // The load takes at least 50 ms; the user presses Cancel after 10.
    int readsWhenCancelled = -1;
    QTimer::singleShot(std::chrono::milliseconds(10), Qt::PreciseTimer, this, [&] {
        readsWhenCancelled = window.reads;
        window.value = true;
    });
    QEventLoop loop;
    connect(&runner, &framework::CooperativeTask::Finished, &loop, &QEventLoop::quit);
    runner.Start();
    loop.exec();
    QCoreApplication::processEvents();

    QVERIFY(readsWhenCancelled > 0);
    QVERIFY(readsWhenCancelled < kItems);
    // Stopped at the first item after the press.
    QCOMPARE(window.reads, readsWhenCancelled + 1);
    QCOMPARE(delivered, Messages(kItems, readsWhenCancelled));
    QCOMPARE(library.AllFonts.size(), readsWhenCancelled);
    QVERIFY(library_test::ListsAreConsistent(library));
}

QTEST_GUILESS_MAIN(FolderLoaderTest)
#include "folder_loader_test.moc"
