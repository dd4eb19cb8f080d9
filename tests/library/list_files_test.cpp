/*
 * Checks how FontLocations reads and writes its list files: font folders and collection fonts as
 * pairs of lines, a name and then a path, and collections as one name a line. Tests put bytes in a
 * temporary data folder or save from one FontLocations, then compare the lists in memory and the
 * raw bytes on disk. Folder and collection lists live in the object, while a collection's fonts
 * are passed in and returned. A file that cannot be read whole must not be lost to a save: the
 * call throws framework::IOException, or ChangeCollectionFonts first keeps the file aside. The
 * tests share mRoot and mData, and init removes the data folder before each one, so none relies on
 * what another left.
 */
#include "list_files_test.h"

// Qt Test runs this once, before the first test. mRoot has to exist before mData, whose path is
// built from it.
void ListFilesTest::initTestCase()
{
    // The data folder lies one level down, so that a name that climbed out of
    // the program's folder would still land inside the temporary folder.
    mRoot = std::make_unique<QTemporaryDir>();
    mData =
        std::make_unique<test_support::TemporaryDataFolder>(mRoot->filePath(QStringLiteral("data-XXXXXX")));
    // A failure here makes Qt Test skip the tests, so none runs without its folder.
    QVERIFY(mData->isValid());
}

// Qt Test calls this before each test and again before each data row, so every row starts with no
// data folder at all. A test that needs the folder has to create it, through Prepare, mkpath or a
// save.
void ListFilesTest::init()
{
    QDir(DataPath()).removeRecursively();
    // removeRecursively deals with a folder; this covers a plain file standing at the same path.
    QFile::remove(DataPath());
}

// Compares the written bytes before reading them back. A round trip alone would still pass if
// writer and reader made the same mistake about the format.
void ListFilesTest::foldersRoundTrip()
{
    FontLocations library;
    library.AddFontFolder(QStringLiteral("Serif"), QStringLiteral("/home/user/Fonts/Serif"));
    // Leading and trailing blanks belong to the value, so neither the save nor the load may trim
    // them.
    library.AddFontFolder(QStringLiteral("  Blanks kept  "),
                          QStringLiteral(" /home/user/Fonts/With blanks "));
    // Text outside ASCII must reach the file as UTF-8, Ä as the two bytes C3 84, and a backslash
    // is written as it is, neither escaped nor turned into a slash.
    library.AddFontFolder(QStringLiteral("Schrift-Ä 😀"), QStringLiteral("/home/user/Fonts/Back\\slash"));
    library.SaveFontFolders();

    QCOMPARE(library_test::ReadBytes(DataPath(kFolders)),
             QByteArray("Serif\n/home/user/Fonts/Serif\n  Blanks kept  \n /home/user/Fonts/With blanks \n"
                        "Schrift-\xc3\x84 \xf0\x9f\x98\x80\n/home/user/Fonts/Back\\slash\n"));

    // A second object starts with empty lists, so what it holds after the load can only come from
    // the file.
    FontLocations reloaded;
    reloaded.LoadFontFolders();
    QCOMPARE(FolderRecords(reloaded), FolderRecords(library));
}

void ListFilesTest::collectionsRoundTrip()
{
    FontLocations library;
    library.AddCollection(QStringLiteral("Serif faces"));
    library.AddCollection(QStringLiteral(" Display "));
    // The same name twice is deliberate: order and duplicates have to survive the save and the
    // load.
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
    // The third entry repeats the first, to show that equal entries are neither merged on saving
    // nor on loading.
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
    // The file holds just a name and a path for each font, so the other fields come back with
    // fixed values, whatever the saved fonts had.
    for (const auto &font : loaded) {
        QCOMPARE(font->Index, 0);
        QCOMPARE(font->Type, FontFace::FontType::Other);
    }
    // Equal entries are still separate objects after loading, so changing one of them leaves the
    // other alone.
    QVERIFY(loaded.at(0) != loaded.at(2));
    // Neither saving nor loading a collection's fonts adds them to the library's own list of
    // fonts.
    QVERIFY(library.AllFonts.isEmpty());
}

// Lines are paired strictly by position: 1 with 2, 3 with 4, and so on. A pair is kept when both
// its lines hold something, a pair of two empty lines is passed over without complaint, and a pair
// with just one filled line is damage.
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
    // Two pairs fail here, A with an empty line and an empty line with /b. The report names the
    // first empty line, 2, while C with /c is still read.
    QTest::newRow("a record with an empty line is dropped")
        << QByteArray("A\n\n\n/b\nC\n/c\n") << QStringList{"C|/c"} << 2;
    QTest::newRow("a record of two empty lines holds nothing")
        << QByteArray("\n\nC\n/c\n") << QStringList{"C|/c"} << 0;
    // Only a line with no characters counts as empty. Two blanks are a valid name and are kept
    // untrimmed.
    QTest::newRow("blank-only lines are values") << QByteArray("  \n /a \n") << QStringList{"  | /a "} << 0;
    // The literal is split because A is a hexadecimal digit: written in one piece, the escape \xbf
    // would take it in as part of the number.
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
    // The entry is there to be replaced: a file that can be read, even a damaged or empty one,
    // takes the place of the list in memory.
    library.AddFontFolder(QStringLiteral("Old"), QStringLiteral("/old"));
    if (damagedLine == 0) {
        library.LoadFontFolders();
        QVERIFY(library.FontFoldersReadError().isEmpty());
    } else {
        // A damaged file makes the load throw, but the whole entries are in the list by then, as
        // the comparison at the end shows. Callers have to expect both the exception and a filled
        // list.
        QVERIFY_THROWS_EXCEPTION(framework::IOException, library.LoadFontFolders());
        QVERIFY2(library.FontFoldersReadError().contains(QStringLiteral("line %1 ").arg(damagedLine)),
                 qPrintable(library.FontFoldersReadError()));
        // Saving would lose the line: refused, the file as it was.
        library.AddFontFolder(QStringLiteral("New"), QStringLiteral("/new"));
        QVERIFY_THROWS_EXCEPTION(framework::IOException, library.SaveFontFolders());
        // Takes out the entry added for the refused save, so that the list can be compared with
        // what the load gave.
        library.FontFolders.removeLast();
    }
    QCOMPARE(FolderRecords(library), folders);
    // Neither loading nor the refused save may change a byte, not even to tidy line ends or drop
    // empty lines.
    QCOMPARE(library_test::ReadBytes(DataPath(kFolders)), bytes);
}

void ListFilesTest::readCollections_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("collections");

    QTest::newRow("zero bytes") << QByteArray() << QStringList();
    // Each line stands alone here, so an empty one can be dropped without shifting its neighbours.
    // That is why this list has no damaged rows, unlike the folders.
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
    // With zero bytes the list ends up empty and Old is gone. An empty file is a list with nothing
    // in it, while a missing file leaves the list as it was.
    library.LoadFontCollections();
    QCOMPARE(library.FontCollections, collections);
}

void ListFilesTest::readCollectionFonts_data()
{
    // Has to come first: it sets up the columns that the row below fills.
    AddCollectionFontRows();
    // The name without a path is dropped and the load does not throw, unlike LoadFontFolders. The
    // loss is told by CollectionFontsDamage instead.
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

// The rows here are undamaged lists, since the test expects nothing to be kept aside. The odd
// number of lines used for plain reading would break that.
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
    // An optional tells three results apart: the callback got no list, it got an empty one, or it
    // got entries. A plain list would confuse the first two.
    std::optional<QStringList> given;
    const library::ListChange change = library.ChangeCollectionFonts(
        QStringLiteral("Mine"), [&](const std::optional<FontLocations::FontList> &stored) {
            if (stored)
                given = FontRecords(*stored);
            // Hands the list back unchanged, so the file saved from it must read back as the same
            // entries.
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
            // The two results differ so that the bytes on disk show which branch ran: Wrong would
            // appear if a collection without a file were given a list.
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
    // Taken before the library is used, so that the later comparison shows any change made by
    // asking about damage or loading.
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
            // The lambda names its return type because its body only throws; otherwise the type
            // would be deduced as void.
            throw framework::IOException(QStringLiteral("refused"));
        }));
    QCOMPARE(library_test::ReadBytes(CollectionPath(QStringLiteral("Mine"))), bytes);

    // The first change that goes through keeps the file aside whole and saves
    // the whole entries with the change.
    QStringList given;
    const library::ListChange change = library.ChangeCollectionFonts(
        QStringLiteral("Mine"), [&](const std::optional<FontLocations::FontList> &stored) {
            // The callback sees just the whole entries, the same ones LoadCollectionFonts returns,
            // so what it builds on holds no half entry.
            given = FontRecords(stored.value_or(FontLocations::FontList()));
            FontLocations::FontList fonts = *stored;
            fonts.append(Font(QStringLiteral("C"), QStringLiteral("/c.ttf")));
            return fonts;
        });
    QCOMPARE(given, whole);
    QVERIFY2(
        change.keptAside.startsWith(CollectionPath(QStringLiteral("Mine")) + QStringLiteral(".damaged-")),
        qPrintable(change.keptAside));
    // The kept file must match byte for byte, including the lines the reader passes over, since
    // the rewritten list no longer has them.
    QCOMPARE(library_test::ReadBytes(change.keptAside), bytes);
    QCOMPARE(FontRecords(library.LoadCollectionFonts(QStringLiteral("Mine"))),
             whole + QStringList{"C|/c.ttf"});
    QCOMPARE(library.CollectionFontsDamage(QStringLiteral("Mine")), QString());
    // Whole now: the next change keeps nothing aside.
    QVERIFY(library.ChangeCollectionFonts(QStringLiteral("Mine"), [](const auto &stored) { return *stored; })
                .keptAside.isEmpty());
}

// A missing file is no error: the loads neither throw nor clear what is in memory, and they do not
// create the file either.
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

// Unlike a damaged list, which still gives its whole entries, a file that cannot be read at all
// gives nothing and must leave memory and disk alone. The test goes through three stages: the load
// throws, a save is refused, and a save goes through after a good read.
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
        // mkfifo does not create parent folders, and init has removed this one. Opening a pipe for
        // reading normally waits for a writer, so a reader that did not check the file's kind
        // first could hang here.
        QVERIFY(QDir().mkpath(DataPath()));
        QCOMPARE(::mkfifo(QFile::encodeName(DataPath(fileName)).constData(), 0600), 0);
    } else {
        QVERIFY(Prepare(fileName, bytes));
        // Grows the small valid file to 16,777,217 bytes, one more than 16 MiB, while its first
        // lines stay readable.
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
        // Asking about damage throws here instead of returning a message: a message stands for a
        // file that was read and found incomplete.
        QVERIFY_THROWS_EXCEPTION(framework::IOException,
                                 library.CollectionFontsDamage(QStringLiteral("Mine")));
        QVERIFY_THROWS_EXCEPTION(
            framework::IOException, library.ChangeCollectionFonts(QStringLiteral("Mine"), [](const auto &) {
                // The callback must not run when the read fails, since its result would replace
                // content nobody has seen. The return after it is still needed to give the lambda
                // its type.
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
        // Used twice, first when the save must be refused and again at the end when it must work.
        if (list == ListFile::Folders)
            library.SaveFontFolders();
        else if (list == ListFile::Collections)
            library.SaveCollections();
        else
            library.SaveCollectionfonts(QStringLiteral("Mine"), {});
    };
    QVERIFY_THROWS_EXCEPTION(framework::IOException, save());
    QCOMPARE(Snapshot(mData->path()), before);
    // The stored message has to name the file, so that it can be found and repaired.
    if (list == ListFile::Folders)
        QVERIFY(library.FontFoldersReadError().contains(DataPath(fileName)));
    else if (list == ListFile::Collections)
        QVERIFY(library.CollectionsReadError().contains(DataPath(fileName)));

    // Once the file reads again, and has been read, it can be saved.
    if (blocker == QLatin1String("folder"))
        QVERIFY(QDir(DataPath(fileName)).removeRecursively());
    // The remove fails when the folder was already taken away above, so a path with nothing there
    // counts as success too.
    QVERIFY(QFile::remove(DataPath(fileName)) || !QFile::exists(DataPath(fileName)));
    // These two lines are valid for each kind of list: one folder, two collections, or one font.
    QVERIFY(Prepare(fileName, "Read\n/read\n"));
    // The successful load is what clears the remembered error and lets the list be saved again.
    // Both loads can run for any row, as a missing file is no error.
    library.LoadFontFolders();
    library.LoadFontCollections();
    QVERIFY(library.FontFoldersReadError().isEmpty());
    QVERIFY(library.CollectionsReadError().isEmpty());
    // An exception leaving this call would fail the test, so no further check is needed.
    save();
}

void ListFilesTest::emptyValuesAreWrittenAndSkipped()
{
    FontLocations library;
    library.AddCollection(QStringLiteral("A"));
    library.AddCollection(QString());
    library.AddCollection(QStringLiteral("B"));
    library.SaveCollections();
    // Saving writes the empty name as an empty line instead of refusing it. The next load drops
    // that line without an error, because no pair depends on it.
    QCOMPARE(library_test::ReadBytes(DataPath(kCollections)), QByteArray("A\n\nB\n"));
    library.LoadFontCollections();
    // The extra parentheses keep the macro from splitting the braced list at its comma.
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

// An empty list is saved as a file of zero bytes, not by leaving the file out. Loading returns an
// empty list either way, so only the file tells an empty collection from one never saved.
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
    // One such value with its line end takes 201 bytes, already over the limit of 100. Ten entries
    // make about 2,000 bytes of collections and twice that for the paired lists.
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
    // The old content must still be complete, neither cut at the limit nor emptied by the failed
    // save.
    QCOMPARE(library_test::ReadBytes(DataPath(fileName)), old);
    // Nothing but the list and the lists' lock file.
    QCOMPARE(QDir(DataPath()).entryList(QDir::Files | QDir::Hidden),
             QStringList({library::kListsLockFileName, fileName}));
}

// The format has no escapes, so a line break inside a value would become an extra line and shift
// the pairs after it. The save refuses the whole list and writes nothing.
void ListFilesTest::lineBreakInValueIsRefused()
{
    QVERIFY(Prepare(kFolders, "Old\n/old\n"));
    QVERIFY(Prepare(kCollections, "Old\n"));
    const QStringList before = Snapshot(mData->path());

    FontLocations library;
    library.AddFontFolder(QStringLiteral("Two\nlines"), QStringLiteral("/new"));
    QVERIFY_THROWS_EXCEPTION(framework::IOException, library.SaveFontFolders());
    // Removes the first bad entry, so that the next refusal can only come from the carriage
    // return.
    library.FontFolders.clear();
    // A carriage return at the end is easy to miss: followed by the line end it would read back as
    // CR LF, and the path would silently lose its last character.
    library.AddFontFolder(QStringLiteral("New"), QStringLiteral("/ends/with/cr\r"));
    QVERIFY_THROWS_EXCEPTION(framework::IOException, library.SaveFontFolders());
    library.AddCollection(QStringLiteral("Carriage\rreturn"));
    QVERIFY_THROWS_EXCEPTION(framework::IOException, library.SaveCollections());
    QVERIFY_THROWS_EXCEPTION(
        framework::IOException,
        library.SaveCollectionfonts(QStringLiteral("Mine"),
                                    {Font(QStringLiteral("A"), QStringLiteral("/a\nb.ttf"))}));
    // Covers all the refused saves at once: both old lists are unchanged, and no file was made for
    // Mine.
    QCOMPARE(Snapshot(mData->path()), before);
}

// Supplies main with a QCoreApplication, so the tests run without a display. A function whose name
// ends in _data is called before the test of the same name to fill its rows, so the two must be
// renamed together.
QTEST_GUILESS_MAIN(ListFilesTest)
