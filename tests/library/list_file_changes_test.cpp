/*
 * Checks what the library does to its list files on disk: collection files saved, renamed and
 * deleted under good and bad names, and the folder and collection lists changed by one library
 * object, by two in turn and by several processes at once. A test mostly prepares files, makes a
 * change through a FontLocations and then compares the bytes on disk as well as the lists in
 * memory. A refused change has to throw and leave the files as they were, though the list in
 * memory may catch up with the file. The tests with several processes rely on the steps in
 * list_changes, which let the names left at the end be worked out beforehand.
 */
#include "list_files_test.h"

void ListFilesTest::unsafeCollectionNames_data()
{
    QTest::addColumn<QString>("name");

    // A separator in the name would make it point to a file in some other folder.
    QTest::newRow("slash") << QStringLiteral("Serif/Sans");
    QTest::newRow("climbs out") << QStringLiteral("../../outside");
    QTest::newRow("absolute") << QStringLiteral("/tmp/outside");
    QTest::newRow("backslash") << QStringLiteral("Serif\\Sans");
    // The length is given because a conversion without it would stop at the NUL: 5 bytes, the NUL
    // and 4 more make 10.
    QTest::newRow("NUL") << QString::fromUtf8("Serif\0Sans", 10);
    // The lists hold one name per line, so a line break inside a name would turn it into two
    // entries.
    QTest::newRow("CR") << QStringLiteral("Serif\rSans");
    QTest::newRow("LF") << QStringLiteral("Serif\nSans");
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dot dot") << QStringLiteral("..");
    // 237 bytes and the 19 of "-FontCollection.cfg" exceed the 255 of a file name.
    QTest::newRow("too long") << QString(237, QLatin1Char('x'));
    // Each letter here takes two bytes in UTF-8: 119 of them make 238, and with the 19 of the
    // ending 257. Counted in characters the file name has just 138, so a check of the length in
    // characters would let it through.
    QTest::newRow("too long in bytes") << QString(119, QChar(u'Ä'));
}

void ListFilesTest::unsafeCollectionNames()
{
    QFETCH(QString, name);

    // A text that is not empty is the reason for refusing the name; an empty one means that the
    // name can be used.
    QVERIFY(!library::CollectionNameProblem(name).isEmpty());
    // Gives the renames below a real file, so that a bad name is the one thing that can stop them.
    QVERIFY(Prepare(QStringLiteral("Fine-FontCollection.cfg"), "A\n/a.ttf\n"));
    const QStringList before = Snapshot(mRoot->path());

    FontLocations library;
    const FontLocations::FontList fonts{Font(QStringLiteral("A"), QStringLiteral("/a.ttf"))};
    QVERIFY_THROWS_EXCEPTION(library::InvalidCollectionNameException,
                             library.SaveCollectionfonts(name, fonts));
    QVERIFY_THROWS_EXCEPTION(library::InvalidCollectionNameException, library.LoadCollectionFonts(name));
    QVERIFY_THROWS_EXCEPTION(library::InvalidCollectionNameException,
                             library.RenameCollectionFile(name, QStringLiteral("Fine")));
    // The bad name is tried in both places, first as the old name and here as the new one, where
    // the file of "Fine" would be moved if the name got through.
    QVERIFY_THROWS_EXCEPTION(library::InvalidCollectionNameException,
                             library.RenameCollectionFile(QStringLiteral("Fine"), name));
    QVERIFY_THROWS_EXCEPTION(library::InvalidCollectionNameException, library.DeleteCollectionFile(name));
    QCOMPARE(Snapshot(mRoot->path()), before);
    // The row with the absolute path would have made this file. It is looked for by its own path
    // because the snapshot covers just mRoot.
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/outside-FontCollection.cfg")));
}

void ListFilesTest::unusualButSafeCollectionNames_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("blanks") << QStringLiteral("Serif faces");
    QTest::newRow("only a blank") << QStringLiteral(" ");
    // Starts like the refused ".." but is an ordinary file name that leads nowhere else.
    QTest::newRow("three dots") << QStringLiteral("...");
    QTest::newRow("leading dot") << QStringLiteral(".hidden");
    QTest::newRow("non-ASCII") << QStringLiteral("Schriften Ä 😀");
    QTest::newRow("empty") << QString();
    // 236 and the 19 of the ending make 255, the longest file name that fits; one more is the "too
    // long" row above.
    QTest::newRow("longest") << QString(236, QLatin1Char('x'));
}

void ListFilesTest::unusualButSafeCollectionNames()
{
    QFETCH(QString, name);

    QCOMPARE(library::CollectionNameProblem(name), QString());
    QCOMPARE(library::CollectionFileName(name), name + QStringLiteral("-FontCollection.cfg"));
    FontLocations library;
    // The collection was not added to FontCollections before: its file can be saved and loaded
    // without an entry in the list.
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
    // A collection that has no file loads as an empty list and does not throw.
    QVERIFY(library.LoadCollectionFonts(QStringLiteral("Old")).isEmpty());
    QVERIFY(!QFile::exists(CollectionPath(QStringLiteral("Old"))));
    // Renaming the file leaves the list alone, so the entry still has the old name here.
    // RenameCollectionEntry() is the call that changes both.
    QCOMPARE(library.FontCollections, QStringList{"Old"});
}

void ListFilesTest::renameOntoExistingFileRaises_data()
{
    QTest::addColumn<bool>("oldFileExists");

    QTest::newRow("both files exist") << true;
    // There is nothing to move in this row, yet the taken name is refused all the same.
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
    // Both files have to be untouched: moving one over the other would lose the fonts of "Taken".
    QCOMPARE(Snapshot(mData->path()), before);
}

void ListFilesTest::renameWithoutFileDoesNothing()
{
    FontLocations library;
    library.RenameCollectionFile(QStringLiteral("Never saved"), QStringLiteral("New"));
    // A collection that was never saved has nothing to move, and no empty file is made for the new
    // name either.
    QVERIFY(!QFile::exists(CollectionPath(QStringLiteral("New"))));
    QVERIFY(library.LoadCollectionFonts(QStringLiteral("New")).isEmpty());
}

void ListFilesTest::renameToTheSameName()
{
    QVERIFY(Prepare(QStringLiteral("Same-FontCollection.cfg"), "A\n/a.ttf\n"));
    FontLocations library;
    // The new name does have a file here, but it is the collection's own, so it must not be
    // refused as taken.
    library.RenameCollectionFile(QStringLiteral("Same"), QStringLiteral("Same"));
    QCOMPARE(library_test::ReadBytes(CollectionPath(QStringLiteral("Same"))), QByteArray("A\n/a.ttf\n"));
}

void ListFilesTest::renamedCollectionHandsOverItsHolds_data()
{
    QTest::addColumn<QByteArray>("collections");
    QTest::addColumn<bool>("takenFileExists");
    QTest::addColumn<bool>("handedOver");
    // The tests rename the entry at index 1, which is "Old" in all three rows; what stands at
    // index 0 decides whether the old name lives on.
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
    // With the new name's file in place the rename throws, and the check at the end then shows
    // that the registration was not told of it.
    if (takenFileExists)
        QVERIFY_THROWS_EXCEPTION(framework::IOException,
                                 library.RenameCollectionEntry(1, QStringLiteral("New")));
    else
        library.RenameCollectionEntry(1, QStringLiteral("New"));
    using Call = platform::RecordingFontRegistration::Call;
    // The registration knows a collection as "collection:" and its name, so a rename has to pass
    // on the old text and the new one, in a single call.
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
    // Deleting a collection's file does not take its entry out of the list, neither on disk nor in
    // memory.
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
    // A folder stands where the collection's file would be. The file inside it shows afterwards
    // that nothing in the folder was removed.
    QVERIFY(QDir().mkpath(CollectionPath(QStringLiteral("Odd"))));
    QVERIFY(library_test::WriteBytes(CollectionPath(QStringLiteral("Odd")) + QStringLiteral("/inside"), "x"));
    FontLocations library;
    QVERIFY_THROWS_EXCEPTION(framework::IOException, library.DeleteCollectionFile(QStringLiteral("Odd")));
    QCOMPARE(library_test::ReadBytes(CollectionPath(QStringLiteral("Odd")) + QStringLiteral("/inside")),
             QByteArray("x"));
}

void ListFilesTest::dataFolderBlockedByAFile()
{
    // A plain file takes the place of the data folder, so the lists can be neither read nor
    // written. This works only while nothing has made the folder yet.
    QVERIFY(library_test::WriteBytes(DataPath(), "not a folder"));
    FontLocations library;
    library.AddCollection(QStringLiteral("Kept"));
    // This is an error and not an empty list: the entry already in memory has to survive it, as
    // the check below shows.
    QVERIFY_THROWS_EXCEPTION(framework::IOException, library.LoadFontCollections());
    QVERIFY_THROWS_EXCEPTION(framework::IOException, library.SaveCollections());
    QCOMPARE(library.FontCollections, QStringList{"Kept"});
    QCOMPARE(library_test::ReadBytes(DataPath()), QByteArray("not a folder"));
}

void ListFilesTest::twoCopiesChangeTheListsInTurn()
{
    QVERIFY(Prepare(kFolders, "A\n/a\nB\n/b\n"));
    QVERIFY(Prepare(kCollections, "Book\n"));
    QVERIFY(Prepare(QStringLiteral("Book-FontCollection.cfg"), "F\n/f.ttf\n"));
    FontLocations first;
    FontLocations second;
    // Both start from the same files. From here on, a change by one leaves the other's list in
    // memory behind the file.
    for (FontLocations *library : {&first, &second}) {
        library->LoadFontFolders();
        library->LoadFontCollections();
    }

    first.AddFontFolderEntry(std::make_shared<FontFolder>(QStringLiteral("C"), QStringLiteral("/c")));
    second.AddFontFolderEntry(std::make_shared<FontFolder>(QStringLiteral("D"), QStringLiteral("/d")));
    // The second had not seen "C" when it added "D", and "C" is still there: a change is applied
    // to what the file holds now, not to the list in memory.
    QCOMPARE(library_test::ReadBytes(DataPath(kFolders)), QByteArray("A\n/a\nB\n/b\nC\n/c\nD\n/d\n"));
    // The first still holds the record it showed; the edit finds it by its
    // name and path, wherever it stands now, and keeps the same object.
    const std::shared_ptr<FontFolder> b = first.FontFolders.at(1);
    // Takes away "A", so "B" moves to index 0 in the file while the first copy still shows it at
    // index 1.
    second.DeleteFontFolderEntry(second.FontFolders.at(0));
    first.EditFontFolderEntry(b, QStringLiteral("Bee"), QStringLiteral("/bee"));
    QCOMPARE(library_test::ReadBytes(DataPath(kFolders)), QByteArray("Bee\n/bee\nC\n/c\nD\n/d\n"));
    // The edit also brought the first copy up to date: "D" has come in and "A" has gone.
    QCOMPARE(FolderRecords(first), QStringList({"Bee|/bee", "C|/c", "D|/d"}));
    // Compares pointers: an update of the list has to keep the objects that callers may still
    // hold.
    QCOMPARE(first.FontFolders.at(0), b);
    // An entry the other copy edited meanwhile is not found: nothing changes.
    QVERIFY_THROWS_EXCEPTION(
        framework::IOException,
        second.EditFontFolderEntry(second.FontFolders.at(0), QStringLiteral("X"), QStringLiteral("/x")));
    // The edit was refused, yet the second copy now shows what the file holds, so the user sees
    // what has changed.
    QCOMPARE(FolderRecords(second), QStringList({"Bee|/bee", "C|/c", "D|/d"}));
    // A move from a list that differs from the file is refused.
    second.AddFontFolderEntry(std::make_shared<FontFolder>(QStringLiteral("E"), QStringLiteral("/e")));
    // The first copy shows three entries and the file has four since "E" was added, so an index
    // taken from the old list could mean another place.
    QVERIFY_THROWS_EXCEPTION(framework::IOException, first.MoveFontFolderEntry(first.FontFolders.at(0), 2));
    QCOMPARE(FolderRecords(first), QStringList({"Bee|/bee", "C|/c", "D|/d", "E|/e"}));
    // The same entry can be moved now that the refusal has brought the list up to date. The target
    // is the index after the move: from 0 to 3 makes it the last of four.
    first.MoveFontFolderEntry(first.FontFolders.at(0), 3);
    QCOMPARE(library_test::ReadBytes(DataPath(kFolders)), QByteArray("C\n/c\nD\n/d\nE\n/e\nBee\n/bee\n"));

    first.AddCollectionEntry(QStringLiteral("Novel"));
    second.AddCollectionEntry(QStringLiteral("Poetry"));
    second.AddCollectionEntry(QStringLiteral("Novel")); // listed already
    QCOMPARE(library_test::ReadBytes(DataPath(kCollections)), QByteArray("Book\nNovel\nPoetry\n"));
    // Renaming an entry takes the fonts along to the file of the new name.
    first.RenameCollectionEntry(0, QStringLiteral("Books"));
    QCOMPARE(library_test::ReadBytes(DataPath(QStringLiteral("Books-FontCollection.cfg"))),
             QByteArray("F\n/f.ttf\n"));
    // Renamed meanwhile: the second copy's row of the old name is gone.
    QVERIFY_THROWS_EXCEPTION(framework::IOException,
                             second.RenameCollectionEntry(0, QStringLiteral("Tomes")));
    QCOMPARE(second.FontCollections, QStringList({"Books", "Novel", "Poetry"}));
    // Index 1 is "Novel" in the list that the refused rename has just brought up to date.
    second.DeleteCollectionEntry(1);
    // The first copy still lists "Novel", which the second has already deleted. Deleting it once
    // more goes through, and the other two entries stay.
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
    // The text is prepared and compared again at the end. It is short enough to be written under
    // the limit; the changes tried below are not.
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
            // The new list would take the 9 bytes there now and 201 for each of the two long
            // lines, 411 in all, so the save breaks off at the limit.
            QVERIFY_THROWS_EXCEPTION(
                framework::IOException,
                library.AddFontFolderEntry(std::make_shared<FontFolder>(longValue, longValue)));
            QVERIFY_THROWS_EXCEPTION(framework::IOException,
                                     library.EditFontFolderEntry(entry, longValue, longValue));
            // An edit may reach the object only after the save has worked, since callers share it.
            QCOMPARE(entry->Name, QStringLiteral("Old"));
            QCOMPARE(FolderRecords(library), QStringList{"Old|/old"});
        } else {
            QVERIFY_THROWS_EXCEPTION(framework::IOException, library.AddCollectionEntry(longValue));
            // 150 characters and the 19 of the ending make a valid file name, so it is the save
            // that fails: the renamed list would need 151 bytes.
            QVERIFY_THROWS_EXCEPTION(framework::IOException,
                                     library.RenameCollectionEntry(0, longValue.left(150)));
            QCOMPARE(library.FontCollections, QStringList{"Old"});
        }
    }
    // The limit ended with the block above, so this reads under normal conditions.
    QCOMPARE(library_test::ReadBytes(DataPath(fileName)), old);
    // A collection that could not be renamed keeps its fonts under its name.
    QCOMPARE(library_test::ReadBytes(DataPath(QStringLiteral("Old-FontCollection.cfg"))),
             QByteArray("F\n/f.ttf\n"));
    // and the fonts it activated stay held under that name.
    QVERIFY(registration->calls.isEmpty());
    // Besides the two prepared files just the lock file is there; the failed saves left no
    // half-written file behind.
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
    // The name is exact only to the minute, so two copies kept aside can want the same one. The
    // file that is already there must not be overwritten.
    QVERIFY(Prepare(taken, "mine\n"));
    FontLocations library;
    QVERIFY_THROWS_EXCEPTION(framework::IOException, library.LoadFontFolders());
    // The load throws but also records why, so that a caller can tell a damaged list from other
    // trouble later.
    QCOMPARE(library.FontFoldersProblem(), FontLocations::ListProblem::Damaged);
    // Lines pair by position: "Stray" pairs with "B", and "/b" is left alone.
    QVERIFY2(library.FontFoldersReadError().contains(QStringLiteral("line 5 ")),
             qPrintable(library.FontFoldersReadError()));

    // The damage does not block a change. The old file is first kept aside, and the list is then
    // written anew from the pairs that could be read, with the new entry at the end.
    const library::ListChange change =
        library.AddFontFolderEntry(std::make_shared<FontFolder>(QStringLiteral("C"), QStringLiteral("/c")));
    QVERIFY(change.keptAside.startsWith(DataPath(kFolders + QStringLiteral(".damaged-"))));
    // Compared byte for byte, CR LF included: the copy is the file as it was, not a rewritten one.
    QCOMPARE(library_test::ReadBytes(change.keptAside), damaged);
    QCOMPARE(library_test::ReadBytes(DataPath(taken)), QByteArray("mine\n"));
    // "Stray" has "B" for its path, the line ends are plain LF now, and "/b" lives on only in the
    // copy kept aside.
    QCOMPARE(library_test::ReadBytes(DataPath(kFolders)), QByteArray("A\n/a\nStray\nB\nC\n/c\n"));
    QCOMPARE(library.FontFoldersProblem(), FontLocations::ListProblem::None);
    // Whole now: the next change keeps nothing aside.
    QVERIFY(library.DeleteFontFolderEntry(library.FontFolders.at(1)).keptAside.isEmpty());
    // The entry at index 1 was the pair of "Stray" and "B", so the two proper ones remain.
    QCOMPARE(library_test::ReadBytes(DataPath(kFolders)), QByteArray("A\n/a\nC\n/c\n"));
}

void ListFilesTest::interruptedSaveNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("leftover");
    // The ending that counts is a dot and exactly six letters, upper or lower case, after the name
    // of a list file. The rows below miss it by one thing each.
    QTest::newRow("folders") << "FontFolders.cfg.xWRLsG" << true;
    QTest::newRow("collections") << "FontCollections.cfg.ABCDEF" << true;
    QTest::newRow("a collection's fonts") << "My Book-FontCollection.cfg.qwerty" << true;
    QTest::newRow("the list itself") << "FontFolders.cfg" << false;
    // A copy kept aside holds the user's entries, so it must not be taken for the leftover of a
    // save.
    QTest::newRow("kept aside") << "FontFolders.cfg.damaged-20261217-0930" << false;
    QTest::newRow("five letters") << "FontFolders.cfg.abcde" << false;
    QTest::newRow("seven letters") << "FontFolders.cfg.abcdefg" << false;
    QTest::newRow("a digit") << "FontFolders.cfg.abc1ef" << false;
    QTest::newRow("another file") << "notes.txt.abcdef" << false;
    QTest::newRow("no collection name") << "-FontCollection.cfg.abcdef" << false;
}

void ListFilesTest::interruptedSaveNames()
{
    // Only the name is judged; no such file exists in this test.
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
    // All writers are started before any of them is waited for, so that their changes overlap.
    for (const QString &prefix : inOtherProcesses)
        writers.push_back(StartWriter({QStringLiteral("steps"), prefix, QString::number(steps)}));
    for (const auto &writer : writers)
        QVERIFY(writer->waitForStarted());
    std::vector<std::unique_ptr<FontLocations>> libraries;
    // Each library loads the lists while the writers may already be changing them, so it can start
    // from any state in between.
    for (qsizetype i = 0; i < inThisProcess.size(); ++i) {
        libraries.push_back(std::make_unique<FontLocations>());
        libraries.back()->LoadFontFolders();
        libraries.back()->LoadFontCollections();
    }
    // The libraries take turns step by step, so each finds the file changed by the other since its
    // own last step.
    for (int step = 0; step < steps; ++step) {
        for (qsizetype i = 0; i < inThisProcess.size(); ++i)
            list_changes::MakeStep(*libraries.at(i), inThisProcess.at(i), step);
    }
    // The files can be compared only once the other processes have made their last change.
    for (const auto &writer : writers)
        Finish(*writer);

    // Every entry added is there, and none that was deleted came back.
    QStringList left{QStringLiteral("Kept")};
    QStringList shared;
    for (const QString &prefix : inThisProcess + inOtherProcesses) {
        // In 15 steps a writer deletes 5 of its entries again and leaves 10; in 20 steps it
        // deletes 6 and leaves 14. The fonts in the shared collection are never deleted, so all 15
        // or 20 of them count.
        left += list_changes::NamesLeft(prefix, steps);
        shared += list_changes::SharedFonts(prefix, steps);
    }
    // The order in which the writers get their turns differs from run to run, so the names are
    // compared sorted.
    left.sort();
    shared.sort();
    // The flag tells files that hold a name and a path for each entry from the collection list,
    // which holds names alone.
    QCOMPARE(NamesInList(kFolders, true), left);
    QCOMPARE(NamesInList(kCollections, false), left);
    QCOMPARE(NamesInList(list_changes::kSharedCollection + QStringLiteral("-FontCollection.cfg"), true),
             shared);
    // Every save renamed its file into place: none was left half-way.
    QCOMPARE(library::RemoveInterruptedSaves(framework::FolderItem(DataPath())), QStringList());
    // Goes through the folder itself too, so that the check does not rest on the answer of
    // RemoveInterruptedSaves() alone.
    for (const QString &name : QDir(DataPath()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!library::IsInterruptedSaveName(name), qPrintable(name));
}

void ListFilesTest::aLockHeldTooLongWritesNothingAndAKilledHolderHoldsNothing()
{
    QVERIFY(Prepare(kFolders, "A\n/a\n"));
    FontLocations library;
    library.LoadFontFolders();
    const std::unique_ptr<QProcess> holder = StartWriter({QStringLiteral("hold")});
    // The holder writes "held" once it has the lock. Going on sooner could let the change below
    // slip in before the lock is taken.
    QVERIFY(holder->waitForReadyRead(30000));
    QCOMPARE(holder->readLine(), QByteArray("held\n"));
    const QStringList before = Snapshot(mData->path());

    // Caught by hand, and not with the macro used elsewhere, because the text of the error is
    // checked as well.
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
    // The new folder is not in memory either, so the list shown still matches the file.
    QCOMPARE(FolderRecords(library), QStringList{"A|/a"});

    // Killed while it holds the lock: the kernel lets go of it, and the lock
    // file it leaves holds nothing.
    holder->kill();
    // The lock goes only with the process, so its end has to be waited for before the next change.
    QVERIFY(holder->waitForFinished());
    // The file is still there and the next change works, so it is not the file's existence that
    // locks.
    QVERIFY(QFile::exists(DataPath(library::kListsLockFileName)));
    // The same library object carries on after the refusal, without loading its lists again.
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
    // Loading works although the lock file cannot be used; only changes are refused.
    library.LoadFontFolders();
    library.LoadFontCollections();
    const QStringList before = Snapshot(mData->path());
    // Gives the text of the error a change throws, or an empty one if the change goes through, and
    // that then fails the checks in the loop below.
    const auto refused = [](const std::function<void()> &change) {
        try {
            change();
        } catch (const framework::IOException &error) {
            return error.Message();
        }
        return QString();
    };
    // One change of each sort: the folder list, the collection list, a rename, the deletion of a
    // collection's file and a change of its fonts.
    const QStringList messages = {
        refused([&] {
            library.AddFontFolderEntry(
                std::make_shared<FontFolder>(QStringLiteral("B"), QStringLiteral("/b")));
        }),
        refused([&] { library.AddCollectionEntry(QStringLiteral("Novel")); }),
        refused([&] { library.RenameCollectionEntry(0, QStringLiteral("Books")); }),
        refused([&] { library.DeleteCollectionFile(QStringLiteral("Book")); }),
        refused([&] {
            // Would leave "Book" without fonts if it were saved, so the snapshot below would show
            // it.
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
    // The lists in memory have not moved either: no change was applied there ahead of its save.
    QCOMPARE(FolderRecords(library), QStringList{"A|/a"});
    QCOMPARE(library.FontCollections, QStringList{"Book"});
}
