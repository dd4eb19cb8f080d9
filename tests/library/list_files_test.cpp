#include "framework/exceptions.h"
#include "library/collection_name.h"
#include "library/font_locations.h"
#include "library/list_file.h"
#include "library_test_support.h"
#include "list_changes.h"
#include "support/test_environment.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using library::FontFace;
using library::FontFolder;
using library::FontLocations;

namespace {

const QString kFolders = QStringLiteral("FontFolders.cfg");
const QString kCollections = QStringLiteral("FontCollections.cfg");

QByteArray Fixture(const char *name)
{
    return library_test::ReadBytes(QStringLiteral(TYPORAMA_FIXTURES "/") + QLatin1String(name));
}

QStringList FolderRecords(const FontLocations &library)
{
    QStringList records;
    for (const auto &folder : library.FontFolders)
        records.append(folder->Name + QLatin1Char('|') + folder->Folder);
    return records;
}

QStringList FontRecords(const FontLocations::FontList &fonts)
{
    QStringList records;
    for (const auto &font : fonts)
        records.append(font->Name + QLatin1Char('|') + font->Path.NativePath());
    return records;
}

std::shared_ptr<FontFace> Font(const QString &name, const QString &path)
{
    return std::make_shared<FontFace>(name, path);
}

// Every file and folder under `root`, with its content, so a test can tell
// that nothing at all was written. The lists' lock file, which every change
// makes and which holds nothing, is left out.
QStringList Snapshot(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        if (info.fileName() == library::kListsLockFileName && info.isFile() && info.size() == 0)
            continue;
        // A pipe is never opened: it would wait for a writer.
        const QByteArray content =
            info.isDir() ? QByteArray("folder")
            : info.isFile()
                ? QCryptographicHash::hash(library_test::ReadBytes(path), QCryptographicHash::Sha256).toHex()
                : QByteArray("not a regular file");
        entries.append(path + QLatin1Char('=') + QString::fromLatin1(content));
    }
    entries.sort();
    return entries;
}

// Makes every write beyond `bytes` bytes fail, as on a full disk, while it lives.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &mPrevious);
        mPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mPrevious;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &mPrevious);
        std::signal(SIGXFSZ, mPreviousHandler);
    }

private:
    rlimit mPrevious{};
    void (*mPreviousHandler)(int) = nullptr;
};

// The columns of a collection's own list read (its bytes; the fonts read, as
// "name|path") and the rows that either way of reading it reads alike.
void AddCollectionFontRows()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("fonts");

    QTest::newRow("no line end after the last line")
        << Fixture("no-final-line-end-collection.cfg")
        << QStringList{"Book Serif|/home/user/Fonts/BookSerif.ttf",
                       "Book Sans|/home/user/Fonts/BookSans.otf"};
    QTest::newRow("CR LF line ends") << QByteArray("A\r\n/a.ttf\r\n") << QStringList{"A|/a.ttf"};
    QTest::newRow("same font twice") << QByteArray("A\n/a.ttf\nA\n/a.ttf\n")
                                     << QStringList{"A|/a.ttf", "A|/a.ttf"};
    QTest::newRow("zero bytes") << QByteArray() << QStringList();
}

enum class ListFile
{
    Folders,
    Collections,
    CollectionFonts,
};

} // namespace

Q_DECLARE_METATYPE(ListFile)

// The three kinds of list file: their exact format, the readers' tolerance of
// odd files, and that neither a failed read nor a failed write loses anything.
class ListFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void foldersRoundTrip();
    void collectionsRoundTrip();
    void collectionFontsRoundTrip();
    void readFolders_data();
    void readFolders();
    void readCollections_data();
    void readCollections();
    void readCollectionFonts_data();
    void readCollectionFonts();
    void changeCollectionFontsReadsTheFileAsItIs_data();
    void changeCollectionFontsReadsTheFileAsItIs();
    void aDamagedCollectionListIsKeptAsideAtItsFirstChange_data();
    void aDamagedCollectionListIsKeptAsideAtItsFirstChange();
    void missingFilesLeaveListsAlone();
    void unreadableFileKeepsList_data();
    void unreadableFileKeepsList();
    void emptyValuesAreWrittenAndSkipped();
    void savedEmptyCollectionExists();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void lineBreakInValueIsRefused();
    void unsafeCollectionNames_data();
    void unsafeCollectionNames();
    void unusualButSafeCollectionNames_data();
    void unusualButSafeCollectionNames();
    void renameMovesTheFonts();
    void renameOntoExistingFileRaises_data();
    void renameOntoExistingFileRaises();
    void renameWithoutFileDoesNothing();
    void renameToTheSameName();
    void renamedCollectionHandsOverItsHolds_data();
    void renamedCollectionHandsOverItsHolds();
    void deleteRemovesOnlyThatCollectionsFile();
    void deleteWithoutFileDoesNothing();
    void deleteRefusesAFolder();
    void dataFolderBlockedByAFile();
    void twoCopiesChangeTheListsInTurn();
    void aChangeThatCannotBeSavedChangesNothing_data();
    void aChangeThatCannotBeSavedChangesNothing();
    void aDamagedFolderListIsKeptAsideWhole();
    void copiesChangingTheListsAtTheSameMomentKeepEveryChange_data();
    void copiesChangingTheListsAtTheSameMomentKeepEveryChange();
    void aLockHeldTooLongWritesNothingAndAKilledHolderHoldsNothing();
    void anUnusableLockFileWritesNothing();
    void interruptedSaveNames_data();
    void interruptedSaveNames();

private:
    QString DataPath(const QString &name = QString()) const { return mData->ListPath(name); }
    QString CollectionPath(const QString &name) const
    {
        return DataPath(name + QStringLiteral("-FontCollection.cfg"));
    }
    bool Prepare(const QString &fileName, const QByteArray &bytes) const
    {
        return mData->WriteList(fileName, bytes);
    }

    // Starts list_writer, another copy of the program as far as the list
    // files go, on the test's data folder.
    static std::unique_ptr<QProcess> StartWriter(const QStringList &arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->start(QStringLiteral(TYPORAMA_LIST_WRITER), arguments);
        return process;
    }
    // Waits for a writer started with StartWriter and checks that it made
    // every change it was asked for.
    static void Finish(QProcess &writer)
    {
        QVERIFY(writer.waitForFinished(60000));
        QVERIFY2(writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0,
                 writer.readAllStandardError().constData());
    }
    // The names of a list file: every line, or every other line from the
    // first for a list of name and path pairs.
    QStringList NamesInList(const QString &fileName, bool pairs) const
    {
        const QStringList lines = QString::fromUtf8(library_test::ReadBytes(DataPath(fileName)))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList names;
        for (qsizetype i = 0; i < lines.size(); i += pairs ? 2 : 1)
            names.append(lines.at(i));
        names.sort();
        return names;
    }

    std::unique_ptr<QTemporaryDir> mRoot;
    std::unique_ptr<test_support::TemporaryDataFolder> mData;
};

void ListFilesTest::initTestCase()
{
    // The data folder lies one level down, so that a name that climbed out of
    // the program's folder would still land inside the temporary folder.
    mRoot = std::make_unique<QTemporaryDir>();
    mData =
        std::make_unique<test_support::TemporaryDataFolder>(mRoot->filePath(QStringLiteral("data-XXXXXX")));
    QVERIFY(mData->isValid());
}

void ListFilesTest::init()
{
    QDir(DataPath()).removeRecursively();
    QFile::remove(DataPath());
}

void ListFilesTest::foldersRoundTrip()
{
    FontLocations library;
    library.AddFontFolder(QStringLiteral("Serif"), QStringLiteral("/home/user/Fonts/Serif"));
    library.AddFontFolder(QStringLiteral("  Blanks kept  "),
                          QStringLiteral(" /home/user/Fonts/With blanks "));
    library.AddFontFolder(QStringLiteral("Schrift-Ä 😀"), QStringLiteral("/home/user/Fonts/Back\\slash"));
    library.SaveFontFolders();

    QCOMPARE(library_test::ReadBytes(DataPath(kFolders)),
             QByteArray("Serif\n/home/user/Fonts/Serif\n  Blanks kept  \n /home/user/Fonts/With blanks \n"
                        "Schrift-\xc3\x84 \xf0\x9f\x98\x80\n/home/user/Fonts/Back\\slash\n"));

    FontLocations reloaded;
    reloaded.LoadFontFolders();
    QCOMPARE(FolderRecords(reloaded), FolderRecords(library));
}

void ListFilesTest::collectionsRoundTrip()
{
    FontLocations library;
    library.AddCollection(QStringLiteral("Serif faces"));
    library.AddCollection(QStringLiteral(" Display "));
    library.AddCollection(QStringLiteral("Serif faces"));
    library.SaveCollections();

    QCOMPARE(library_test::ReadBytes(DataPath(kCollections)),
             QByteArray("Serif faces\n Display \nSerif faces\n"));

    FontLocations reloaded;
    reloaded.LoadFontCollections();
    QCOMPARE(reloaded.FontCollections, library.FontCollections);
}

void ListFilesTest::collectionFontsRoundTrip()
{
    FontLocations library;
    const FontLocations::FontList fonts{
        Font(QStringLiteral("Book Serif"), QStringLiteral("/home/user/Fonts/BookSerif.ttf")),
        Font(QStringLiteral("Schrift-Ä"), QStringLiteral("/home/user/Schriften/Schrift-Ä.otf")),
        Font(QStringLiteral("Book Serif"), QStringLiteral("/home/user/Fonts/BookSerif.ttf")),
    };
    library.SaveCollectionfonts(QStringLiteral("Serif faces"), fonts);

    QCOMPARE(library_test::ReadBytes(CollectionPath(QStringLiteral("Serif faces"))),
             QByteArray(
                 "Book Serif\n/home/user/Fonts/BookSerif.ttf\nSchrift-\xc3\x84\n"
                 "/home/user/Schriften/Schrift-\xc3\x84.otf\nBook Serif\n/home/user/Fonts/BookSerif.ttf\n"));

    const FontLocations::FontList loaded = library.LoadCollectionFonts(QStringLiteral("Serif faces"));
    QCOMPARE(FontRecords(loaded), FontRecords(fonts));
    for (const auto &font : loaded) {
        QCOMPARE(font->Index, 0);
        QCOMPARE(font->Type, FontFace::FontType::Other);
    }
    QVERIFY(loaded.at(0) != loaded.at(2));
    QVERIFY(library.AllFonts.isEmpty());
}

void ListFilesTest::readFolders_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("folders");
    // The first line that belongs to no whole entry, or 0: a list read from
    // such a file is shown but never saved over it.
    QTest::addColumn<int>("damagedLine");

    QTest::newRow("zero bytes") << QByteArray() << QStringList() << 0;
    QTest::newRow("only a line end") << QByteArray("\n") << QStringList() << 0;
    QTest::newRow("two records") << QByteArray("A\n/a\nB\n/b\n") << QStringList{"A|/a", "B|/b"} << 0;
    QTest::newRow("CR LF line ends") << Fixture("crlf-folders.cfg")
                                     << QStringList{"Serif|/home/user/Fonts/Serif",
                                                    "Sans|/home/user/Fonts/Sans"}
                                     << 0;
    QTest::newRow("no line end after the last line")
        << QByteArray("A\n/a\nB\n/b") << QStringList{"A|/a", "B|/b"} << 0;
    QTest::newRow("blank lines at the end hold nothing")
        << QByteArray("A\n/a\n\n\n") << QStringList{"A|/a"} << 0;
    QTest::newRow("odd number of lines: the last is dropped")
        << QByteArray("A\n/a\nB\n") << QStringList{"A|/a"} << 3;
    QTest::newRow("pairing is by position") << QByteArray("N1\n\nP1\nN2\nP2\n") << QStringList{"P1|N2"} << 2;
    QTest::newRow("a blank line first is the one named")
        << QByteArray("\nA\n/a\nB\n") << QStringList{"/a|B"} << 1;
    QTest::newRow("lone CR line ends") << QByteArray("A\r/a\rB\r/b\r") << QStringList{"A|/a", "B|/b"} << 0;
    QTest::newRow("a record with an empty line is dropped")
        << QByteArray("A\n\n\n/b\nC\n/c\n") << QStringList{"C|/c"} << 2;
    QTest::newRow("a record of two empty lines holds nothing")
        << QByteArray("\n\nC\n/c\n") << QStringList{"C|/c"} << 0;
    QTest::newRow("blank-only lines are values") << QByteArray("  \n /a \n") << QStringList{"  | /a "} << 0;
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf"
                                                   "A\n/a\n")
                                     << QStringList{"A|/a"} << 0;
}

void ListFilesTest::readFolders()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, folders);
    QFETCH(int, damagedLine);

    QVERIFY(Prepare(kFolders, bytes));
    FontLocations library;
    library.AddFontFolder(QStringLiteral("Old"), QStringLiteral("/old"));
    if (damagedLine == 0) {
        library.LoadFontFolders();
        QVERIFY(library.FontFoldersReadError().isEmpty());
    } else {
        QVERIFY_THROWS_EXCEPTION(framework::IOException, library.LoadFontFolders());
        QVERIFY2(library.FontFoldersReadError().contains(QStringLiteral("line %1 ").arg(damagedLine)),
                 qPrintable(library.FontFoldersReadError()));
        // Saving would lose the line: refused, the file as it was.
        library.AddFontFolder(QStringLiteral("New"), QStringLiteral("/new"));
        QVERIFY_THROWS_EXCEPTION(framework::IOException, library.SaveFontFolders());
        library.FontFolders.removeLast();
    }
    QCOMPARE(FolderRecords(library), folders);
    QCOMPARE(library_test::ReadBytes(DataPath(kFolders)), bytes);
}

void ListFilesTest::readCollections_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("collections");

    QTest::newRow("zero bytes") << QByteArray() << QStringList();
    QTest::newRow("duplicates stay, empty lines go")
        << QByteArray("A\n\nA\nB\n") << QStringList{"A", "A", "B"};
    QTest::newRow("CR LF line ends") << QByteArray("A\r\nB\r\n") << QStringList{"A", "B"};
    QTest::newRow("lone CR line ends") << QByteArray("A\rB\r") << QStringList{"A", "B"};
    QTest::newRow("no line end after the last line") << QByteArray("A\nB") << QStringList{"A", "B"};
    QTest::newRow("only blank lines") << QByteArray("\n\n\r\n") << QStringList();
    QTest::newRow("blanks are kept") << QByteArray(" A \n  \n") << QStringList{" A ", "  "};
    QTest::newRow("byte-order mark") << Fixture("bom-collections.cfg") << QStringList{"First", "Second"};
}

void ListFilesTest::readCollections()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, collections);

    QVERIFY(Prepare(kCollections, bytes));
    FontLocations library;
    library.AddCollection(QStringLiteral("Old"));
    library.LoadFontCollections();
    QCOMPARE(library.FontCollections, collections);
}

void ListFilesTest::readCollectionFonts_data()
{
    AddCollectionFontRows();
    QTest::newRow("odd number of lines") << QByteArray("A\n/a.ttf\nB\n") << QStringList{"A|/a.ttf"};
}

void ListFilesTest::readCollectionFonts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, fonts);

    QVERIFY(Prepare(QStringLiteral("Mine-FontCollection.cfg"), bytes));
    FontLocations library;
    QCOMPARE(FontRecords(library.LoadCollectionFonts(QStringLiteral("Mine"))), fonts);
}

void ListFilesTest::changeCollectionFontsReadsTheFileAsItIs_data()
{
    AddCollectionFontRows();
    QTest::newRow("empty lines at the end") << QByteArray("A\n/a.ttf\n\n\n") << QStringList{"A|/a.ttf"};
}

void ListFilesTest::changeCollectionFontsReadsTheFileAsItIs()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, fonts);

    QVERIFY(Prepare(QStringLiteral("Mine-FontCollection.cfg"), bytes));
    FontLocations library;
    std::optional<QStringList> given;
    const library::ListChange change = library.ChangeCollectionFonts(
        QStringLiteral("Mine"), [&](const std::optional<FontLocations::FontList> &stored) {
            if (stored)
                given = FontRecords(*stored);
            return stored.value_or(FontLocations::FontList());
        });
    QCOMPARE(given, std::optional<QStringList>(fonts));
    QVERIFY(change.keptAside.isEmpty());
    QCOMPARE(FontRecords(library.LoadCollectionFonts(QStringLiteral("Mine"))), fonts);
    QCOMPARE(library.CollectionFontsDamage(QStringLiteral("Mine")), QString());

    // A collection without a file is given nothing, and its change makes one.
    bool called = false;
    library.ChangeCollectionFonts(
        QStringLiteral("Never saved"), [&](const std::optional<FontLocations::FontList> &stored) {
            called = true;
            return stored ? FontLocations::FontList{Font(QStringLiteral("Wrong"), QStringLiteral("/w.ttf"))}
                          : FontLocations::FontList{Font(QStringLiteral("New"), QStringLiteral("/n.ttf"))};
        });
    QVERIFY(called);
    QCOMPARE(library_test::ReadBytes(CollectionPath(QStringLiteral("Never saved"))),
             QByteArray("New\n/n.ttf\n"));
}

void ListFilesTest::aDamagedCollectionListIsKeptAsideAtItsFirstChange_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("whole");

    // What LoadCollectionFonts passes over, and a rewrite would lose.
    QTest::newRow("a name without its path") << QByteArray("A\n/a.ttf\nB\n") << 3 << QStringList{"A|/a.ttf"};
    QTest::newRow("an empty path") << QByteArray("A\n\nB\n/b.ttf\n") << 2 << QStringList{"B|/b.ttf"};
    QTest::newRow("an empty name") << QByteArray("\n/a.ttf\nB\n/b.ttf\n") << 1 << QStringList{"B|/b.ttf"};
    QTest::newRow("an empty line that shifts the pairs")
        << QByteArray("A\n/a.ttf\n\nB\n/b.ttf\n") << 3 << QStringList{"A|/a.ttf"};
}

void ListFilesTest::aDamagedCollectionListIsKeptAsideAtItsFirstChange()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QStringList, whole);

    QVERIFY(Prepare(QStringLiteral("Mine-FontCollection.cfg"), bytes));
    const QStringList before = Snapshot(mData->path());
    FontLocations library;
    // Told as it is shown, naming the line; reading it changes nothing.
    const QString damage = library.CollectionFontsDamage(QStringLiteral("Mine"));
    QVERIFY2(damage.contains(QStringLiteral("line %1 ").arg(line)), qPrintable(damage));
    QVERIFY2(damage.contains(QStringLiteral("\"Mine\"")), qPrintable(damage));
    QCOMPARE(FontRecords(library.LoadCollectionFonts(QStringLiteral("Mine"))), whole);
    QCOMPARE(Snapshot(mData->path()), before);

    // A change that throws writes nothing.
    QVERIFY_THROWS_EXCEPTION(
        framework::IOException,
        library.ChangeCollectionFonts(QStringLiteral("Mine"), [](const auto &) -> FontLocations::FontList {
            throw framework::IOException(QStringLiteral("refused"));
        }));
    QCOMPARE(library_test::ReadBytes(CollectionPath(QStringLiteral("Mine"))), bytes);

    // The first change that goes through keeps the file aside whole and saves
    // the whole entries with the change.
    QStringList given;
    const library::ListChange change = library.ChangeCollectionFonts(
        QStringLiteral("Mine"), [&](const std::optional<FontLocations::FontList> &stored) {
            given = FontRecords(stored.value_or(FontLocations::FontList()));
            FontLocations::FontList fonts = *stored;
            fonts.append(Font(QStringLiteral("C"), QStringLiteral("/c.ttf")));
            return fonts;
        });
    QCOMPARE(given, whole);
    QVERIFY2(
        change.keptAside.startsWith(CollectionPath(QStringLiteral("Mine")) + QStringLiteral(".damaged-")),
        qPrintable(change.keptAside));
    QCOMPARE(library_test::ReadBytes(change.keptAside), bytes);
    QCOMPARE(FontRecords(library.LoadCollectionFonts(QStringLiteral("Mine"))),
             whole + QStringList{"C|/c.ttf"});
    QCOMPARE(library.CollectionFontsDamage(QStringLiteral("Mine")), QString());
    // Whole now: the next change keeps nothing aside.
    QVERIFY(library.ChangeCollectionFonts(QStringLiteral("Mine"), [](const auto &stored) { return *stored; })
                .keptAside.isEmpty());
}

void ListFilesTest::missingFilesLeaveListsAlone()
{
    FontLocations library;
    library.AddFontFolder(QStringLiteral("Kept"), QStringLiteral("/kept"));
    library.AddCollection(QStringLiteral("Kept"));
    library.LoadFontFolders();
    library.LoadFontCollections();
    QCOMPARE(FolderRecords(library), QStringList{"Kept|/kept"});
    QCOMPARE(library.FontCollections, QStringList{"Kept"});
    QVERIFY(library.LoadCollectionFonts(QStringLiteral("Never saved")).isEmpty());
    QVERIFY(!QFile::exists(DataPath(kFolders)));
    QVERIFY(!QFile::exists(DataPath(kCollections)));
}

void ListFilesTest::unreadableFileKeepsList_data()
{
    QTest::addColumn<ListFile>("list");
    QTest::addColumn<QString>("blocker"); // "bytes", or what stands in the file's place
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray latin1 = Fixture("latin1-collections.cfg");
    for (const auto &[list, label] :
         {std::pair{ListFile::Folders, "folders"}, std::pair{ListFile::Collections, "collections"},
          std::pair{ListFile::CollectionFonts, "collection fonts"}}) {
        QTest::addRow("%s: not UTF-8", label) << list << "bytes" << latin1;
        QTest::addRow("%s: a folder in its place", label) << list << "folder" << QByteArray();
        QTest::addRow("%s: a pipe in its place", label) << list << "pipe" << QByteArray();
        // Far larger than any list, its first lines fine: refused unread.
        QTest::addRow("%s: oversized", label) << list << "oversized" << QByteArray("Kept\n/kept\n");
    }
}

void ListFilesTest::unreadableFileKeepsList()
{
    QFETCH(ListFile, list);
    QFETCH(QString, blocker);
    QFETCH(QByteArray, bytes);

    const QString fileName = list == ListFile::Folders       ? kFolders
                             : list == ListFile::Collections ? kCollections
                                                             : QStringLiteral("Mine-FontCollection.cfg");
    if (blocker == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(DataPath(fileName)));
    } else if (blocker == QLatin1String("pipe")) {
        QVERIFY(QDir().mkpath(DataPath()));
        QCOMPARE(::mkfifo(QFile::encodeName(DataPath(fileName)).constData(), 0600), 0);
    } else {
        QVERIFY(Prepare(fileName, bytes));
        if (blocker == QLatin1String("oversized"))
            QVERIFY(QFile(DataPath(fileName)).resize(16 * 1024 * 1024 + 1));
    }
    const QStringList before = Snapshot(mData->path());

    FontLocations library;
    library.AddFontFolder(QStringLiteral("Kept"), QStringLiteral("/kept"));
    library.AddCollection(QStringLiteral("Kept"));
    switch (list) {
    case ListFile::Folders:
        QVERIFY_THROWS_EXCEPTION(framework::IOException, library.LoadFontFolders());
        break;
    case ListFile::Collections:
        QVERIFY_THROWS_EXCEPTION(framework::IOException, library.LoadFontCollections());
        break;
    case ListFile::CollectionFonts:
        QVERIFY_THROWS_EXCEPTION(framework::IOException, library.LoadCollectionFonts(QStringLiteral("Mine")));
        QVERIFY_THROWS_EXCEPTION(framework::IOException,
                                 library.CollectionFontsDamage(QStringLiteral("Mine")));
        QVERIFY_THROWS_EXCEPTION(
            framework::IOException, library.ChangeCollectionFonts(QStringLiteral("Mine"), [](const auto &) {
                QTest::qFail("a list that cannot be read was changed", __FILE__, __LINE__);
                return FontLocations::FontList();
            }));
        break;
    }
    QCOMPARE(FolderRecords(library), QStringList{"Kept|/kept"});
    QCOMPARE(library.FontCollections, QStringList{"Kept"});
    QCOMPARE(Snapshot(mData->path()), before);

    // Saving what was kept would lose what the file holds: refused.
    const auto save = [&] {
        if (list == ListFile::Folders)
            library.SaveFontFolders();
        else if (list == ListFile::Collections)
            library.SaveCollections();
        else
            library.SaveCollectionfonts(QStringLiteral("Mine"), {});
    };
    QVERIFY_THROWS_EXCEPTION(framework::IOException, save());
    QCOMPARE(Snapshot(mData->path()), before);
    if (list == ListFile::Folders)
        QVERIFY(library.FontFoldersReadError().contains(DataPath(fileName)));
    else if (list == ListFile::Collections)
        QVERIFY(library.CollectionsReadError().contains(DataPath(fileName)));

    // Once the file reads again, and has been read, it can be saved.
    if (blocker == QLatin1String("folder"))
        QVERIFY(QDir(DataPath(fileName)).removeRecursively());
    QVERIFY(QFile::remove(DataPath(fileName)) || !QFile::exists(DataPath(fileName)));
    QVERIFY(Prepare(fileName, "Read\n/read\n"));
    library.LoadFontFolders();
    library.LoadFontCollections();
    QVERIFY(library.FontFoldersReadError().isEmpty());
    QVERIFY(library.CollectionsReadError().isEmpty());
    save();
}

void ListFilesTest::emptyValuesAreWrittenAndSkipped()
{
    FontLocations library;
    library.AddCollection(QStringLiteral("A"));
    library.AddCollection(QString());
    library.AddCollection(QStringLiteral("B"));
    library.SaveCollections();
    QCOMPARE(library_test::ReadBytes(DataPath(kCollections)), QByteArray("A\n\nB\n"));
    library.LoadFontCollections();
    QCOMPARE(library.FontCollections, (QStringList{"A", "B"}));

    library.AddFontFolder(QString(), QStringLiteral("/nameless"));
    library.AddFontFolder(QStringLiteral("Kept"), QStringLiteral("/kept"));
    library.SaveFontFolders();
    QCOMPARE(library_test::ReadBytes(DataPath(kFolders)), QByteArray("\n/nameless\nKept\n/kept\n"));
    // The nameless entry is skipped, and its path line would be lost at the
    // next save: the list is shown but not saved over the file.
    QVERIFY_THROWS_EXCEPTION(framework::IOException, library.LoadFontFolders());
    QCOMPARE(FolderRecords(library), QStringList{"Kept|/kept"});
}

void ListFilesTest::savedEmptyCollectionExists()
{
    FontLocations library;
    library.SaveCollectionfonts(QStringLiteral("Empty"), {});
    QVERIFY(QFile::exists(CollectionPath(QStringLiteral("Empty"))));
    QCOMPARE(library_test::ReadBytes(CollectionPath(QStringLiteral("Empty"))), QByteArray());
    QVERIFY(library.LoadCollectionFonts(QStringLiteral("Empty")).isEmpty());

    library.SaveCollections();
    QCOMPARE(library_test::ReadBytes(DataPath(kCollections)), QByteArray());
}

void ListFilesTest::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<ListFile>("list");

    QTest::newRow("folders") << ListFile::Folders;
    QTest::newRow("collections") << ListFile::Collections;
    QTest::newRow("collection fonts") << ListFile::CollectionFonts;
}

void ListFilesTest::failedWriteKeepsOldFile()
{
    QFETCH(ListFile, list);

    const QByteArray old("Old\n/old\n");
    const QString fileName = list == ListFile::Folders       ? kFolders
                             : list == ListFile::Collections ? kCollections
                                                             : QStringLiteral("Mine-FontCollection.cfg");
    QVERIFY(Prepare(fileName, old));

    FontLocations library;
    FontLocations::FontList fonts;
    const QString longValue(200, QLatin1Char('x'));
    for (int i = 0; i < 10; ++i) {
        library.AddFontFolder(longValue, longValue);
        library.AddCollection(longValue);
        fonts.append(Font(longValue, QLatin1Char('/') + longValue));
    }
    {
        // The disk "fills up" after 100 bytes: the new list cannot be written.
        FileSizeLimit limit(100);
        switch (list) {
        case ListFile::Folders:
            QVERIFY_THROWS_EXCEPTION(framework::IOException, library.SaveFontFolders());
            break;
        case ListFile::Collections:
            QVERIFY_THROWS_EXCEPTION(framework::IOException, library.SaveCollections());
            break;
        case ListFile::CollectionFonts:
            QVERIFY_THROWS_EXCEPTION(framework::IOException,
                                     library.SaveCollectionfonts(QStringLiteral("Mine"), fonts));
            break;
        }
    }
    QCOMPARE(library_test::ReadBytes(DataPath(fileName)), old);
    // Nothing but the list and the lists' lock file.
    QCOMPARE(QDir(DataPath()).entryList(QDir::Files | QDir::Hidden),
             QStringList({library::kListsLockFileName, fileName}));
}

void ListFilesTest::lineBreakInValueIsRefused()
{
    QVERIFY(Prepare(kFolders, "Old\n/old\n"));
    QVERIFY(Prepare(kCollections, "Old\n"));
    const QStringList before = Snapshot(mData->path());

    FontLocations library;
    library.AddFontFolder(QStringLiteral("Two\nlines"), QStringLiteral("/new"));
    QVERIFY_THROWS_EXCEPTION(framework::IOException, library.SaveFontFolders());
    library.FontFolders.clear();
    library.AddFontFolder(QStringLiteral("New"), QStringLiteral("/ends/with/cr\r"));
    QVERIFY_THROWS_EXCEPTION(framework::IOException, library.SaveFontFolders());
    library.AddCollection(QStringLiteral("Carriage\rreturn"));
    QVERIFY_THROWS_EXCEPTION(framework::IOException, library.SaveCollections());
    QVERIFY_THROWS_EXCEPTION(
        framework::IOException,
        library.SaveCollectionfonts(QStringLiteral("Mine"),
                                    {Font(QStringLiteral("A"), QStringLiteral("/a\nb.ttf"))}));
    QCOMPARE(Snapshot(mData->path()), before);
}

void ListFilesTest::unsafeCollectionNames_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("slash") << QStringLiteral("Serif/Sans");
    QTest::newRow("climbs out") << QStringLiteral("../../outside");
    QTest::newRow("absolute") << QStringLiteral("/tmp/outside");
    QTest::newRow("backslash") << QStringLiteral("Serif\\Sans");
    QTest::newRow("NUL") << QString::fromUtf8("Serif\0Sans", 10);
    QTest::newRow("CR") << QStringLiteral("Serif\rSans");
    QTest::newRow("LF") << QStringLiteral("Serif\nSans");
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dot dot") << QStringLiteral("..");
    // 237 bytes and the 19 of "-FontCollection.cfg" exceed the 255 of a file name.
    QTest::newRow("too long") << QString(237, QLatin1Char('x'));
    QTest::newRow("too long in bytes") << QString(119, QChar(u'Ä'));
}

void ListFilesTest::unsafeCollectionNames()
{
    QFETCH(QString, name);

    QVERIFY(!library::CollectionNameProblem(name).isEmpty());
    QVERIFY(Prepare(QStringLiteral("Fine-FontCollection.cfg"), "A\n/a.ttf\n"));
    const QStringList before = Snapshot(mRoot->path());

    FontLocations library;
    const FontLocations::FontList fonts{Font(QStringLiteral("A"), QStringLiteral("/a.ttf"))};
    QVERIFY_THROWS_EXCEPTION(library::InvalidCollectionNameException,
                             library.SaveCollectionfonts(name, fonts));
    QVERIFY_THROWS_EXCEPTION(library::InvalidCollectionNameException, library.LoadCollectionFonts(name));
    QVERIFY_THROWS_EXCEPTION(library::InvalidCollectionNameException,
                             library.RenameCollectionFile(name, QStringLiteral("Fine")));
    QVERIFY_THROWS_EXCEPTION(library::InvalidCollectionNameException,
                             library.RenameCollectionFile(QStringLiteral("Fine"), name));
    QVERIFY_THROWS_EXCEPTION(library::InvalidCollectionNameException, library.DeleteCollectionFile(name));
    QCOMPARE(Snapshot(mRoot->path()), before);
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/outside-FontCollection.cfg")));
}

void ListFilesTest::unusualButSafeCollectionNames_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("blanks") << QStringLiteral("Serif faces");
    QTest::newRow("only a blank") << QStringLiteral(" ");
    QTest::newRow("three dots") << QStringLiteral("...");
    QTest::newRow("leading dot") << QStringLiteral(".hidden");
    QTest::newRow("non-ASCII") << QStringLiteral("Schriften Ä 😀");
    QTest::newRow("empty") << QString();
    QTest::newRow("longest") << QString(236, QLatin1Char('x'));
}

void ListFilesTest::unusualButSafeCollectionNames()
{
    QFETCH(QString, name);

    QCOMPARE(library::CollectionNameProblem(name), QString());
    QCOMPARE(library::CollectionFileName(name), name + QStringLiteral("-FontCollection.cfg"));
    FontLocations library;
    library.SaveCollectionfonts(name, {Font(QStringLiteral("A"), QStringLiteral("/a.ttf"))});
    QVERIFY(QFile::exists(CollectionPath(name)));
    QCOMPARE(FontRecords(library.LoadCollectionFonts(name)), QStringList{"A|/a.ttf"});
}

void ListFilesTest::renameMovesTheFonts()
{
    FontLocations library;
    library.AddCollection(QStringLiteral("Old"));
    library.SaveCollectionfonts(QStringLiteral("Old"), {Font(QStringLiteral("A"), QStringLiteral("/a.ttf"))});
    library.RenameCollectionFile(QStringLiteral("Old"), QStringLiteral("New name"));

    QCOMPARE(FontRecords(library.LoadCollectionFonts(QStringLiteral("New name"))), QStringList{"A|/a.ttf"});
    QVERIFY(library.LoadCollectionFonts(QStringLiteral("Old")).isEmpty());
    QVERIFY(!QFile::exists(CollectionPath(QStringLiteral("Old"))));
    QCOMPARE(library.FontCollections, QStringList{"Old"});
}

void ListFilesTest::renameOntoExistingFileRaises_data()
{
    QTest::addColumn<bool>("oldFileExists");

    QTest::newRow("both files exist") << true;
    QTest::newRow("only the new name's file exists") << false;
}

void ListFilesTest::renameOntoExistingFileRaises()
{
    QFETCH(bool, oldFileExists);

    if (oldFileExists)
        QVERIFY(Prepare(QStringLiteral("Old-FontCollection.cfg"), "A\n/a.ttf\n"));
    QVERIFY(Prepare(QStringLiteral("Taken-FontCollection.cfg"), "B\n/b.ttf\n"));
    const QStringList before = Snapshot(mData->path());

    FontLocations library;
    QVERIFY_THROWS_EXCEPTION(framework::IOException,
                             library.RenameCollectionFile(QStringLiteral("Old"), QStringLiteral("Taken")));
    QCOMPARE(Snapshot(mData->path()), before);
}

void ListFilesTest::renameWithoutFileDoesNothing()
{
    FontLocations library;
    library.RenameCollectionFile(QStringLiteral("Never saved"), QStringLiteral("New"));
    QVERIFY(!QFile::exists(CollectionPath(QStringLiteral("New"))));
    QVERIFY(library.LoadCollectionFonts(QStringLiteral("New")).isEmpty());
}

void ListFilesTest::renameToTheSameName()
{
    QVERIFY(Prepare(QStringLiteral("Same-FontCollection.cfg"), "A\n/a.ttf\n"));
    FontLocations library;
    library.RenameCollectionFile(QStringLiteral("Same"), QStringLiteral("Same"));
    QCOMPARE(library_test::ReadBytes(CollectionPath(QStringLiteral("Same"))), QByteArray("A\n/a.ttf\n"));
}

void ListFilesTest::renamedCollectionHandsOverItsHolds_data()
{
    QTest::addColumn<QByteArray>("collections");
    QTest::addColumn<bool>("takenFileExists");
    QTest::addColumn<bool>("handedOver");
    QTest::newRow("renamed") << QByteArray("Other\nOld\n") << false << true;
    // The row that keeps the old name keeps holding the fonts.
    QTest::newRow("another row keeps the old name") << QByteArray("Old\nOld\n") << false << false;
    QTest::newRow("refused: the new name has a file") << QByteArray("Other\nOld\n") << true << false;
}

void ListFilesTest::renamedCollectionHandsOverItsHolds()
{
    QFETCH(QByteArray, collections);
    QFETCH(bool, takenFileExists);
    QFETCH(bool, handedOver);
    QVERIFY(Prepare(kCollections, collections));
    QVERIFY(Prepare(QStringLiteral("Old-FontCollection.cfg"), "A\n/a.ttf\n"));
    if (takenFileExists)
        QVERIFY(Prepare(QStringLiteral("New-FontCollection.cfg"), "B\n/b.ttf\n"));
    library_test::ScopedRecordingRegistration registration;
    FontLocations library;
    library.LoadFontCollections();
    if (takenFileExists)
        QVERIFY_THROWS_EXCEPTION(framework::IOException,
                                 library.RenameCollectionEntry(1, QStringLiteral("New")));
    else
        library.RenameCollectionEntry(1, QStringLiteral("New"));
    using Call = platform::RecordingFontRegistration::Call;
    const QList<Call> expected{{Call::Kind::RenameLocation, QString(), QStringLiteral("collection:Old"),
                                QStringLiteral("collection:New")}};
    QCOMPARE(registration->calls, handedOver ? expected : QList<Call>());
}

void ListFilesTest::deleteRemovesOnlyThatCollectionsFile()
{
    QVERIFY(Prepare(QStringLiteral("Gone-FontCollection.cfg"), "A\n/a.ttf\n"));
    QVERIFY(Prepare(QStringLiteral("Kept-FontCollection.cfg"), "B\n/b.ttf\n"));
    QVERIFY(Prepare(kCollections, "Gone\nKept\n"));
    FontLocations library;
    library.LoadFontCollections();
    library.DeleteCollectionFile(QStringLiteral("Gone"));

    QVERIFY(!QFile::exists(CollectionPath(QStringLiteral("Gone"))));
    QVERIFY(library.LoadCollectionFonts(QStringLiteral("Gone")).isEmpty());
    QCOMPARE(library_test::ReadBytes(CollectionPath(QStringLiteral("Kept"))), QByteArray("B\n/b.ttf\n"));
    QCOMPARE(library_test::ReadBytes(DataPath(kCollections)), QByteArray("Gone\nKept\n"));
    QCOMPARE(library.FontCollections, QStringList({"Gone", "Kept"}));
}

void ListFilesTest::deleteWithoutFileDoesNothing()
{
    QVERIFY(Prepare(QStringLiteral("Other-FontCollection.cfg"), "A\n/a.ttf\n"));
    const QStringList before = Snapshot(mData->path());
    FontLocations library;
    library.DeleteCollectionFile(QStringLiteral("Never saved"));
    QCOMPARE(Snapshot(mData->path()), before);
}

void ListFilesTest::deleteRefusesAFolder()
{
    QVERIFY(QDir().mkpath(CollectionPath(QStringLiteral("Odd"))));
    QVERIFY(library_test::WriteBytes(CollectionPath(QStringLiteral("Odd")) + QStringLiteral("/inside"), "x"));
    FontLocations library;
    QVERIFY_THROWS_EXCEPTION(framework::IOException, library.DeleteCollectionFile(QStringLiteral("Odd")));
    QCOMPARE(library_test::ReadBytes(CollectionPath(QStringLiteral("Odd")) + QStringLiteral("/inside")),
             QByteArray("x"));
}

void ListFilesTest::dataFolderBlockedByAFile()
{
    QVERIFY(library_test::WriteBytes(DataPath(), "not a folder"));
    FontLocations library;
    library.AddCollection(QStringLiteral("Kept"));
    QVERIFY_THROWS_EXCEPTION(framework::IOException, library.LoadFontCollections());
    QVERIFY_THROWS_EXCEPTION(framework::IOException, library.SaveCollections());
    QCOMPARE(library.FontCollections, QStringList{"Kept"});
    QCOMPARE(library_test::ReadBytes(DataPath()), QByteArray("not a folder"));
}

QTEST_GUILESS_MAIN(ListFilesTest)
#include "list_files_test.moc"

void ListFilesTest::twoCopiesChangeTheListsInTurn()
{
    QVERIFY(Prepare(kFolders, "A\n/a\nB\n/b\n"));
    QVERIFY(Prepare(kCollections, "Book\n"));
    QVERIFY(Prepare(QStringLiteral("Book-FontCollection.cfg"), "F\n/f.ttf\n"));
    FontLocations first;
    FontLocations second;
    for (FontLocations *library : {&first, &second}) {
        library->LoadFontFolders();
        library->LoadFontCollections();
    }

    first.AddFontFolderEntry(std::make_shared<FontFolder>(QStringLiteral("C"), QStringLiteral("/c")));
    second.AddFontFolderEntry(std::make_shared<FontFolder>(QStringLiteral("D"), QStringLiteral("/d")));
    QCOMPARE(library_test::ReadBytes(DataPath(kFolders)), QByteArray("A\n/a\nB\n/b\nC\n/c\nD\n/d\n"));
    // The first still holds the record it showed; the edit finds it by its
    // name and path, wherever it stands now, and keeps the same object.
    const std::shared_ptr<FontFolder> b = first.FontFolders.at(1);
    second.DeleteFontFolderEntry(second.FontFolders.at(0));
    first.EditFontFolderEntry(b, QStringLiteral("Bee"), QStringLiteral("/bee"));
    QCOMPARE(library_test::ReadBytes(DataPath(kFolders)), QByteArray("Bee\n/bee\nC\n/c\nD\n/d\n"));
    QCOMPARE(FolderRecords(first), QStringList({"Bee|/bee", "C|/c", "D|/d"}));
    QCOMPARE(first.FontFolders.at(0), b);
    // An entry the other copy edited meanwhile is not found: nothing changes.
    QVERIFY_THROWS_EXCEPTION(
        framework::IOException,
        second.EditFontFolderEntry(second.FontFolders.at(0), QStringLiteral("X"), QStringLiteral("/x")));
    QCOMPARE(FolderRecords(second), QStringList({"Bee|/bee", "C|/c", "D|/d"}));
    // A move from a list that differs from the file is refused.
    second.AddFontFolderEntry(std::make_shared<FontFolder>(QStringLiteral("E"), QStringLiteral("/e")));
    QVERIFY_THROWS_EXCEPTION(framework::IOException, first.MoveFontFolderEntry(first.FontFolders.at(0), 2));
    QCOMPARE(FolderRecords(first), QStringList({"Bee|/bee", "C|/c", "D|/d", "E|/e"}));
    first.MoveFontFolderEntry(first.FontFolders.at(0), 3);
    QCOMPARE(library_test::ReadBytes(DataPath(kFolders)), QByteArray("C\n/c\nD\n/d\nE\n/e\nBee\n/bee\n"));

    first.AddCollectionEntry(QStringLiteral("Novel"));
    second.AddCollectionEntry(QStringLiteral("Poetry"));
    second.AddCollectionEntry(QStringLiteral("Novel")); // listed already
    QCOMPARE(library_test::ReadBytes(DataPath(kCollections)), QByteArray("Book\nNovel\nPoetry\n"));
    first.RenameCollectionEntry(0, QStringLiteral("Books"));
    QCOMPARE(library_test::ReadBytes(DataPath(QStringLiteral("Books-FontCollection.cfg"))),
             QByteArray("F\n/f.ttf\n"));
    // Renamed meanwhile: the second copy's row of the old name is gone.
    QVERIFY_THROWS_EXCEPTION(framework::IOException,
                             second.RenameCollectionEntry(0, QStringLiteral("Tomes")));
    QCOMPARE(second.FontCollections, QStringList({"Books", "Novel", "Poetry"}));
    second.DeleteCollectionEntry(1);
    first.DeleteCollectionEntry(first.FontCollections.indexOf(QStringLiteral("Novel")));
    QCOMPARE(library_test::ReadBytes(DataPath(kCollections)), QByteArray("Books\nPoetry\n"));
    QCOMPARE(first.FontCollections, QStringList({"Books", "Poetry"}));
}

void ListFilesTest::aChangeThatCannotBeSavedChangesNothing_data()
{
    QTest::addColumn<ListFile>("list");
    QTest::newRow("folders") << ListFile::Folders;
    QTest::newRow("collections") << ListFile::Collections;
}

void ListFilesTest::aChangeThatCannotBeSavedChangesNothing()
{
    QFETCH(ListFile, list);
    const bool folders = list == ListFile::Folders;
    const QString fileName = folders ? kFolders : kCollections;
    const QByteArray old = folders ? QByteArray("Old\n/old\n") : QByteArray("Old\n");
    QVERIFY(Prepare(fileName, old));
    QVERIFY(Prepare(QStringLiteral("Old-FontCollection.cfg"), "F\n/f.ttf\n"));
    library_test::ScopedRecordingRegistration registration;
    FontLocations library;
    library.LoadFontFolders();
    library.LoadFontCollections();
    const QString longValue(200, QLatin1Char('x'));
    {
        // The disk "fills up" after 100 bytes.
        FileSizeLimit limit(100);
        if (folders) {
            const auto entry = library.FontFolders.at(0);
            QVERIFY_THROWS_EXCEPTION(
                framework::IOException,
                library.AddFontFolderEntry(std::make_shared<FontFolder>(longValue, longValue)));
            QVERIFY_THROWS_EXCEPTION(framework::IOException,
                                     library.EditFontFolderEntry(entry, longValue, longValue));
            QCOMPARE(entry->Name, QStringLiteral("Old"));
            QCOMPARE(FolderRecords(library), QStringList{"Old|/old"});
        } else {
            QVERIFY_THROWS_EXCEPTION(framework::IOException, library.AddCollectionEntry(longValue));
            QVERIFY_THROWS_EXCEPTION(framework::IOException,
                                     library.RenameCollectionEntry(0, longValue.left(150)));
            QCOMPARE(library.FontCollections, QStringList{"Old"});
        }
    }
    QCOMPARE(library_test::ReadBytes(DataPath(fileName)), old);
    // A collection that could not be renamed keeps its fonts under its name.
    QCOMPARE(library_test::ReadBytes(DataPath(QStringLiteral("Old-FontCollection.cfg"))),
             QByteArray("F\n/f.ttf\n"));
    // and the fonts it activated stay held under that name.
    QVERIFY(registration->calls.isEmpty());
    QCOMPARE(QDir(DataPath()).entryList(QDir::Files | QDir::Hidden),
             QStringList({library::kListsLockFileName, fileName, QStringLiteral("Old-FontCollection.cfg")}));
}

void ListFilesTest::aDamagedFolderListIsKeptAsideWhole()
{
    // A name without its path in the middle, and CR LF line ends.
    const QByteArray damaged("A\r\n/a\r\nStray\r\nB\r\n/b\r\n");
    QVERIFY(Prepare(kFolders, damaged));
    // A name that the keeping aside would take first is in use.
    const QString taken = kFolders + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmm"));
    QVERIFY(Prepare(taken, "mine\n"));
    FontLocations library;
    QVERIFY_THROWS_EXCEPTION(framework::IOException, library.LoadFontFolders());
    QCOMPARE(library.FontFoldersProblem(), FontLocations::ListProblem::Damaged);
    // Lines pair by position: "Stray" pairs with "B", and "/b" is left alone.
    QVERIFY2(library.FontFoldersReadError().contains(QStringLiteral("line 5 ")),
             qPrintable(library.FontFoldersReadError()));

    const library::ListChange change =
        library.AddFontFolderEntry(std::make_shared<FontFolder>(QStringLiteral("C"), QStringLiteral("/c")));
    QVERIFY(change.keptAside.startsWith(DataPath(kFolders + QStringLiteral(".damaged-"))));
    QCOMPARE(library_test::ReadBytes(change.keptAside), damaged);
    QCOMPARE(library_test::ReadBytes(DataPath(taken)), QByteArray("mine\n"));
    QCOMPARE(library_test::ReadBytes(DataPath(kFolders)), QByteArray("A\n/a\nStray\nB\nC\n/c\n"));
    QCOMPARE(library.FontFoldersProblem(), FontLocations::ListProblem::None);
    // Whole now: the next change keeps nothing aside.
    QVERIFY(library.DeleteFontFolderEntry(library.FontFolders.at(1)).keptAside.isEmpty());
    QCOMPARE(library_test::ReadBytes(DataPath(kFolders)), QByteArray("A\n/a\nC\n/c\n"));
}

void ListFilesTest::interruptedSaveNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("leftover");
    QTest::newRow("folders") << "FontFolders.cfg.xWRLsG" << true;
    QTest::newRow("collections") << "FontCollections.cfg.ABCDEF" << true;
    QTest::newRow("a collection's fonts") << "My Book-FontCollection.cfg.qwerty" << true;
    QTest::newRow("the list itself") << "FontFolders.cfg" << false;
    QTest::newRow("kept aside") << "FontFolders.cfg.damaged-20261217-0930" << false;
    QTest::newRow("five letters") << "FontFolders.cfg.abcde" << false;
    QTest::newRow("seven letters") << "FontFolders.cfg.abcdefg" << false;
    QTest::newRow("a digit") << "FontFolders.cfg.abc1ef" << false;
    QTest::newRow("another file") << "notes.txt.abcdef" << false;
    QTest::newRow("no collection name") << "-FontCollection.cfg.abcdef" << false;
}

void ListFilesTest::interruptedSaveNames()
{
    QFETCH(QString, name);
    QFETCH(bool, leftover);
    QCOMPARE(library::IsInterruptedSaveName(name), leftover);
}

void ListFilesTest::copiesChangingTheListsAtTheSameMomentKeepEveryChange_data()
{
    QTest::addColumn<QStringList>("inThisProcess");
    QTest::addColumn<QStringList>("inOtherProcesses");
    QTest::addColumn<int>("steps");
    // Two library objects here, taking turns, while a second process changes
    // the same lists.
    QTest::newRow("two libraries and a second process") << QStringList{"a", "b"} << QStringList{"p"} << 15;
    // Three processes at full speed, nothing between their changes.
    QTest::newRow("three processes at full speed") << QStringList() << QStringList{"p", "q", "r"} << 20;
}

void ListFilesTest::copiesChangingTheListsAtTheSameMomentKeepEveryChange()
{
    QFETCH(QStringList, inThisProcess);
    QFETCH(QStringList, inOtherProcesses);
    QFETCH(int, steps);

    QVERIFY(Prepare(kFolders, "Kept\n/kept\n"));
    QVERIFY(Prepare(kCollections, "Kept\n"));
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const QString &prefix : inOtherProcesses)
        writers.push_back(StartWriter({QStringLiteral("steps"), prefix, QString::number(steps)}));
    for (const auto &writer : writers)
        QVERIFY(writer->waitForStarted());
    std::vector<std::unique_ptr<FontLocations>> libraries;
    for (qsizetype i = 0; i < inThisProcess.size(); ++i) {
        libraries.push_back(std::make_unique<FontLocations>());
        libraries.back()->LoadFontFolders();
        libraries.back()->LoadFontCollections();
    }
    for (int step = 0; step < steps; ++step) {
        for (qsizetype i = 0; i < inThisProcess.size(); ++i)
            list_changes::MakeStep(*libraries.at(i), inThisProcess.at(i), step);
    }
    for (const auto &writer : writers)
        Finish(*writer);

    // Every entry added is there, and none that was deleted came back.
    QStringList left{QStringLiteral("Kept")};
    QStringList shared;
    for (const QString &prefix : inThisProcess + inOtherProcesses) {
        left += list_changes::NamesLeft(prefix, steps);
        shared += list_changes::SharedFonts(prefix, steps);
    }
    left.sort();
    shared.sort();
    QCOMPARE(NamesInList(kFolders, true), left);
    QCOMPARE(NamesInList(kCollections, false), left);
    QCOMPARE(NamesInList(list_changes::kSharedCollection + QStringLiteral("-FontCollection.cfg"), true),
             shared);
    // Every save renamed its file into place: none was left half-way.
    QCOMPARE(library::RemoveInterruptedSaves(framework::FolderItem(DataPath())), QStringList());
    for (const QString &name : QDir(DataPath()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!library::IsInterruptedSaveName(name), qPrintable(name));
}

void ListFilesTest::aLockHeldTooLongWritesNothingAndAKilledHolderHoldsNothing()
{
    QVERIFY(Prepare(kFolders, "A\n/a\n"));
    FontLocations library;
    library.LoadFontFolders();
    const std::unique_ptr<QProcess> holder = StartWriter({QStringLiteral("hold")});
    QVERIFY(holder->waitForReadyRead(30000));
    QCOMPARE(holder->readLine(), QByteArray("held\n"));
    const QStringList before = Snapshot(mData->path());

    try {
        library.AddFontFolderEntry(std::make_shared<FontFolder>(QStringLiteral("B"), QStringLiteral("/b")));
        QFAIL("a change was made while another copy held the lists");
    } catch (const framework::IOException &error) {
        QVERIFY2(error.Message().contains(QStringLiteral("did not come free within 2 seconds")),
                 qPrintable(error.Message()));
        QVERIFY2(error.Message().contains(QStringLiteral("nothing was written")),
                 qPrintable(error.Message()));
        QVERIFY2(error.Message().contains(DataPath(library::kListsLockFileName)),
                 qPrintable(error.Message()));
    }
    QCOMPARE(Snapshot(mData->path()), before);
    QCOMPARE(FolderRecords(library), QStringList{"A|/a"});

    // Killed while it holds the lock: the kernel lets go of it, and the lock
    // file it leaves holds nothing.
    holder->kill();
    QVERIFY(holder->waitForFinished());
    QVERIFY(QFile::exists(DataPath(library::kListsLockFileName)));
    library.AddFontFolderEntry(std::make_shared<FontFolder>(QStringLiteral("B"), QStringLiteral("/b")));
    QCOMPARE(library_test::ReadBytes(DataPath(kFolders)), QByteArray("A\n/a\nB\n/b\n"));
}

void ListFilesTest::anUnusableLockFileWritesNothing()
{
    QVERIFY(Prepare(kFolders, "A\n/a\n"));
    QVERIFY(Prepare(kCollections, "Book\n"));
    QVERIFY(Prepare(QStringLiteral("Book-FontCollection.cfg"), "F\n/f.ttf\n"));
    // A folder where the lock file would be: it cannot be made, nor opened.
    QVERIFY(QDir().mkpath(DataPath(library::kListsLockFileName)));
    FontLocations library;
    library.LoadFontFolders();
    library.LoadFontCollections();
    const QStringList before = Snapshot(mData->path());
    const auto refused = [](const std::function<void()> &change) {
        try {
            change();
        } catch (const framework::IOException &error) {
            return error.Message();
        }
        return QString();
    };
    const QStringList messages = {
        refused([&] {
            library.AddFontFolderEntry(
                std::make_shared<FontFolder>(QStringLiteral("B"), QStringLiteral("/b")));
        }),
        refused([&] { library.AddCollectionEntry(QStringLiteral("Novel")); }),
        refused([&] { library.RenameCollectionEntry(0, QStringLiteral("Books")); }),
        refused([&] { library.DeleteCollectionFile(QStringLiteral("Book")); }),
        refused([&] {
            library.ChangeCollectionFonts(QStringLiteral("Book"),
                                          [](const auto &) { return FontLocations::FontList(); });
        }),
    };
    for (const QString &message : messages) {
        QVERIFY2(message.startsWith(QStringLiteral("The lists cannot be changed: the lock file \"%1\"")
                                        .arg(DataPath(library::kListsLockFileName))),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("nothing was written")), qPrintable(message));
    }
    QCOMPARE(Snapshot(mData->path()), before);
    QCOMPARE(FolderRecords(library), QStringList{"A|/a"});
    QCOMPARE(library.FontCollections, QStringList{"Book"});
}
