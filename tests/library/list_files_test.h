#pragma once

// The list files' test: its fixture and helpers here, its cases in
// list_files_test.cpp (reading and writing each list) and
// list_file_changes_test.cpp (names, renames, deletes, and copies of the
// program changing the lists at once).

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

namespace list_files_test_support {

const QString kFolders = QStringLiteral("FontFolders.cfg");
const QString kCollections = QStringLiteral("FontCollections.cfg");

inline QByteArray Fixture(const char *name)
{
    return library_test::ReadBytes(QStringLiteral(TYPORAMA_FIXTURES "/") + QLatin1String(name));
}

inline QStringList FolderRecords(const FontLocations &library)
{
    QStringList records;
    for (const auto &folder : library.FontFolders)
        records.append(folder->Name + QLatin1Char('|') + folder->Folder);
    return records;
}

inline QStringList FontRecords(const FontLocations::FontList &fonts)
{
    QStringList records;
    for (const auto &font : fonts)
        records.append(font->Name + QLatin1Char('|') + font->Path.NativePath());
    return records;
}

inline std::shared_ptr<FontFace> Font(const QString &name, const QString &path)
{
    return std::make_shared<FontFace>(name, path);
}

// Every file and folder under `root`, with its content, so a test can tell
// that nothing at all was written. The lists' lock file, which every change
// makes and which holds nothing, is left out.
inline QStringList Snapshot(const QString &root)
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
inline void AddCollectionFontRows()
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

} // namespace list_files_test_support

using namespace list_files_test_support;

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
