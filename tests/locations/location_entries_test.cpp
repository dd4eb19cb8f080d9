/*
 * Runs the commands that add, edit and delete folders and collections in the main window, and one
 * refused drop between the two lists. A typical case writes the list files, opens the window,
 * clicks a row, waits for its fonts and triggers a command, then compares the rows, the library
 * and the files on disk, which must agree. Files have to be written before Open(), and the dialog
 * script or the message box answer has to be ready before the command, which asks while it runs.
 * The counts in mLoads and mDialogs show whether a command loaded fonts or opened a dialog.
 */
#include "location_lists_test.h"

// Both lists have a row 0, so a list that looked only at the row number would take the other's row
// for one of its own. The drop must be turned down and both lists left as they were.
void LocationListsTest::aRowCannotBeDroppedOnTheOtherList()
{
    QVERIFY(Write(kFolders, FolderLines({"Serif"})));
    QVERIFY(Write(kCollections, "Book\n"));
    Open();
    ClickRow(Folders(), 0);
    WaitForTheLoadToEnd();
    // The collections page has to be in front, so that its row is laid out and has a rectangle to
    // drop on.
    ShowPage(1);
    const QRect book = Collections()->visualItemRect(Collections()->item(0));
    QVERIFY(!Drop(Collections(), *Folders()->RowDragData(0), book.center(), Qt::MoveAction));
    QCOMPARE(Texts(Collections()), QStringList{"Book"});
    QCOMPARE(Texts(Folders()), QStringList{"Serif"});
}

// The second of three folders is chosen first, so that a selection that jumps to the new row, or a
// second load, would be noticed.
void LocationListsTest::newFolderIsAppendedAndSaved()
{
    QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans", "Mono"})));
    Open();
    ClickRow(Folders(), 1);
    WaitForTheLoadToEnd();
    framework::ScopedModalDialogRunner runner(FolderDialog(QStringLiteral("Display"), Folder("Display")));
    mWindow->Commands()->FileNewFontFolder()->trigger();

    QCOMPARE(mDialogTitle, QStringLiteral("New Font Folder"));
    QCOMPARE(Texts(Folders()), QStringList({"Serif", "Sans", "Mono", "Display"}));
    // A row's tag is its index in the library's list, so the appended row gets 3.
    QCOMPARE(Tags(Folders()), QList<int>({0, 1, 2, 3}));
    QCOMPARE(Folders()->SelectedRowIndex(), 1);
    QCOMPARE(Read(kFolders), FolderLines({"Serif", "Sans", "Mono", "Display"}));
    // The new folder is neither chosen nor loaded.
    QCOMPARE(mLoads.size(), 1);
    QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Folder: Sans"));
}

// Starts without list files, so the first entry goes into an empty list. The single load counted
// at the end belongs to the click; adding the folder started none.
void LocationListsTest::firstFolderAddedLoadsAtItsFirstClick()
{
    Open();
    framework::ScopedModalDialogRunner runner(FolderDialog(QStringLiteral("Display"), Folder("Display")));
    mWindow->Commands()->FileNewFontFolder()->trigger();
    QCOMPARE(Texts(Folders()), QStringList({"Display"}));
    ClickRow(Folders(), 0);
    WaitForTheLoadToEnd();
    QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::Folder);
    QCOMPARE(mLoads.size(), 1);
}

// The two "new" rows hold object names of menu actions and must match them exactly. The "edit"
// rows only tell the case which list to use, as both go through FileEdit.
void LocationListsTest::cancelledDialogsChangeNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("new folder") << "FileNewFontFolder";
    QTest::newRow("new collection") << "FileNewFontCollection";
    QTest::newRow("edit folder") << "EditFolder";
    QTest::newRow("edit collection") << "EditCollection";
}

void LocationListsTest::cancelledDialogsChangeNothing()
{
    QFETCH(QString, command);
    QVERIFY(Write(kFolders, FolderLines({"Serif"})));
    QVERIFY(Write(kCollections, "Book\n"));
    QVERIFY(Write(QStringLiteral("Book-FontCollection.cfg"), "A\n/a.ttf\n"));
    Open();
    // "FileNewFontFolder" and "EditFolder" contain "Folder" and the collection commands do not,
    // which picks both the list and the dialog to script.
    const bool folders = command.contains(QLatin1String("Folder"));
    // The final false makes the script leave the dialog without OK after filling it in, so there
    // is a changed entry to throw away.
    framework::ScopedModalDialogRunner runner(
        folders ? FolderDialog(QStringLiteral("Other"), Folder("Sans"), false)
                : CollectionDialog(QStringLiteral("Other"), false));
    // Edit works on the selected row, so a row must be clicked first; the "new" commands need
    // none.
    if (command.startsWith(QLatin1String("Edit"))) {
        ClickRow(folders ? Folders() : Collections(), 0);
        WaitForTheLoadToEnd();
        mWindow->Commands()->FileEdit()->trigger();
    } else {
        mWindow->Commands()->findChild<QAction *>(command)->trigger();
    }
    // Shows that the dialog did open. Without this, a command that did nothing would pass the
    // checks below.
    QCOMPARE(mDialogs, 1);
    QCOMPARE(Texts(Folders()), QStringList{"Serif"});
    QCOMPARE(Texts(Collections()), QStringList{"Book"});
    QCOMPARE(Read(kFolders), FolderLines({"Serif"}));
    QCOMPARE(Read(kCollections), QByteArray("Book\n"));
    QCOMPARE(Read(QStringLiteral("Book-FontCollection.cfg")), QByteArray("A\n/a.ttf\n"));
    QVERIFY(!QFile::exists(DataPath(QStringLiteral("Other-FontCollection.cfg"))));
    // The entry object in memory must be untouched too, not only the row and the file.
    QCOMPARE(mWindow->FontLocations()->FontFolders.at(0)->Name, QStringLiteral("Serif"));
}

void LocationListsTest::editChangesTheEntryInPlace()
{
    QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans"})));
    Open();
    ClickRow(Folders(), 1);
    WaitForTheLoadToEnd();
    // Taken before the edit, so that the entry can be compared by identity afterwards. The panel
    // and the library share this one object, and replacing it would leave the panel showing a
    // stale folder.
    const std::shared_ptr<FontFolder> shown = mWindow->Locations()->Shown().folder;
    framework::ScopedModalDialogRunner runner(FolderDialog(QStringLiteral("Mono faces"), Folder("Mono")));
    Toolbar("EditToolItem");

    QCOMPARE(mDialogTitle, QStringLiteral("Edit Font Folder"));
    QCOMPARE(Texts(Folders()), QStringList({"Serif", "Mono faces"}));
    QCOMPARE(Folders()->SelectedRowIndex(), 1);
    // The same entry object, which is also the folder shown.
    QCOMPARE(mWindow->FontLocations()->FontFolders.at(1), shown);
    QCOMPARE(shown->Name, QStringLiteral("Mono faces"));
    QCOMPARE(shown->Folder, Folder("Mono"));
    // The file holds two lines for an entry, the name and then the folder, in list order.
    QCOMPARE(Read(kFolders),
             "Serif\n" + Folder("Serif").toUtf8() + "\nMono faces\n" + Folder("Mono").toUtf8() + "\n");
    // The one load is that of the click. Editing the folder shown does not load its fonts again,
    // even though its path has changed.
    QCOMPARE(mLoads.size(), 1);
}

void LocationListsTest::editKeepingTheNameTakesANewFolder()
{
    QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans"})));
    Open();
    ClickRow(Folders(), 0);
    WaitForTheLoadToEnd();
    // An empty name tells the script to leave the name field alone, so the dialog must accept
    // "Serif" although the list already has it: it is the entry's own name.
    framework::ScopedModalDialogRunner runner(FolderDialog(QString(), Folder("Mono")));
    mWindow->Commands()->FileEdit()->trigger();
    QCOMPARE(Read(kFolders),
             "Serif\n" + Folder("Mono").toUtf8() + "\nSans\n" + Folder("Sans").toUtf8() + "\n");
}

void LocationListsTest::deleteAsksAndRebuilds_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("answer"); // 0 Yes, 1 No
    QTest::addColumn<QStringList>("left");
    QTest::newRow("second of four, yes") << 1 << 0 << QStringList({"Serif", "Mono", "Display"});
    QTest::newRow("second of four, no") << 1 << 1 << QStringList({"Serif", "Sans", "Mono", "Display"});
    // Closing the box without pressing a button gives -1, which has to count as No.
    QTest::newRow("last of four, closed box") << 3 << -1 << QStringList({"Serif", "Sans", "Mono", "Display"});
}

void LocationListsTest::deleteAsksAndRebuilds()
{
    QFETCH(int, row);
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    const QStringList all{"Serif", "Sans", "Mono", "Display"};
    QVERIFY(Write(kFolders, FolderLines(all)));
    Open();
    ClickRow(Folders(), row);
    WaitForTheLoadToEnd();
    // Queued only after the load has ended and before the command, which asks its question at
    // once.
    mBoxes->answers = {answer};
    mWindow->Commands()->FileDelete()->trigger();

    // The name stands between U+2068 and U+2069, the Unicode marks that isolate its writing
    // direction from the sentence around it.
    QCOMPARE(Messages(), QStringList{"Do you want to delete Font Folder: \u2068" + all.at(row) + "\u2069"});
    QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Question);
    QCOMPARE(Texts(Folders()), left);
    QCOMPARE(Read(kFolders), FolderLines(left));
    // Only the "yes" row gets here, with three of four entries left.
    if (left.size() < all.size()) {
        // The tags close up after a deletion: Mono moves from row 1 + 1 to row 1 and its tag goes
        // from 2 to 1. A tag left at 2 would point to Display.
        QCOMPARE(Tags(Folders()), QList<int>({0, 1, 2}));
        QCOMPARE(Folders()->SelectedRowIndex(), -1);
        // Only the entry goes; the folder stays.
        QVERIFY(QFileInfo(mFonts.filePath(all.at(row))).isDir());
    } else {
        // After No or a closed box, the row stays selected.
        QCOMPARE(Folders()->SelectedRowIndex(), row);
    }
}

// With its last entry gone, the list has to be saved as no text at all, without a blank line that
// could be read back as an entry.
void LocationListsTest::deletingTheOnlyFolderLeavesAnEmptyFile()
{
    QVERIFY(Write(kFolders, FolderLines({"Serif"})));
    Open();
    ClickRow(Folders(), 0);
    WaitForTheLoadToEnd();
    mBoxes->answers = {0};
    Toolbar("DeleteToolItem");
    QCOMPARE(Folders()->RowCount(), 0);
    QCOMPARE(Read(kFolders), QByteArray());
}

// The actions are enabled by a selected row in either list, but they work on the page in front. So
// they can be enabled while that page has no selected row, and then they have to ask for one.
void LocationListsTest::editAndDeleteNeedARowOfThePageShown_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("chosen"); // the list with a selected row
    QTest::addColumn<QString>("message");
    // Whether Edit and Delete are on: a selected row in either list.
    QTest::addColumn<bool>("enabled");
    QTest::newRow("folders page, nothing chosen") << 0 << ""
                                                  << "Please select a Font Folder." << false;
    QTest::newRow("folders page, collection chosen") << 0 << "collection"
                                                     << "Please select a Font Folder." << true;
    QTest::newRow("collections page, folder chosen") << 1 << "folder"
                                                     << "Please select a Font Collection." << true;
    // Installed Fonts is not a row of either list, so choosing it leaves Edit and Delete disabled.
    QTest::newRow("collections page, after Installed Fonts") << 1 << "installed"
                                                             << "Please select a Font Collection." << false;
}

void LocationListsTest::editAndDeleteNeedARowOfThePageShown()
{
    QFETCH(int, page);
    QFETCH(QString, chosen);
    QFETCH(QString, message);
    QFETCH(bool, enabled);
    QVERIFY(Write(kFolders, FolderLines({"Serif"})));
    QVERIFY(Write(kCollections, "Book\n"));
    Open();
    if (chosen == QLatin1String("collection"))
        ClickRow(Collections(), 0);
    else if (chosen == QLatin1String("folder"))
        ClickRow(Folders(), 0);
    else if (chosen == QLatin1String("installed"))
        QTest::mouseClick(mWindow->Locations()->InstalledFontsButton(), Qt::LeftButton);
    WaitForTheLoadToEnd();
    ShowPage(page);
    // In place only to catch a dialog that should not open; mDialogs must still be 0 at the end.
    framework::ScopedModalDialogRunner runner(FolderDialog(QStringLiteral("X"), Folder("Sans")));

    for (QAction *item : {mWindow->Commands()->FileEdit(), mWindow->Commands()->FileDelete()})
        QCOMPARE(item->isEnabled(), enabled);

    // The handlers themselves still refuse without a row of the page.
    page == 0 ? mWindow->Locations()->EditFontFolder() : mWindow->Locations()->EditFontCollection();
    page == 0 ? mWindow->Locations()->DeleteFontFolder() : mWindow->Locations()->DeleteFontCollection();
    // Only enabled commands can be reached from the toolbar.
    if (enabled) {
        Toolbar("EditToolItem");
        Toolbar("DeleteToolItem");
    }

    // The two direct calls give one message each, and the two toolbar clicks add two more where
    // the commands are enabled: 4 or 2 copies of the same text.
    QCOMPARE(Messages(), QStringList(enabled ? 4 : 2, message));
    QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Note);
    QCOMPARE(mDialogs, 0);
    QCOMPARE(Read(kFolders), FolderLines({"Serif"}));
    QCOMPARE(Read(kCollections), QByteArray("Book\n"));
    QCOMPARE(mWindow->Locations()->TabPanel()->currentIndex(), page);
}

// Each block has a runner of its own, which ends with the block, so that a dialog meets the script
// meant for it and not the one before.
void LocationListsTest::theNewCommandsFollowTheirItemOrThePage()
{
    Open();
    ShowPage(1);
    {
        // The menu's folder item ignores the page.
        framework::ScopedModalDialogRunner runner(FolderDialog(QStringLiteral("Serif"), Folder("Serif")));
        mWindow->Locations()->NewFontFolder();
        QCOMPARE(mDialogTitle, QStringLiteral("New Font Folder"));
    }
    {
        // The toolbar's New button follows it.
        framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Book")));
        Toolbar("NewToolItem");
        QCOMPARE(mDialogTitle, QStringLiteral("New Font Collection"));
    }
    ShowPage(0);
    {
        framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Display")));
        mWindow->Locations()->NewFontCollection();
    }
    // Adding a collection from the folders page must not turn to the other page.
    QCOMPARE(mWindow->Locations()->TabPanel()->currentIndex(), 0);
    QCOMPARE(Read(kFolders), FolderLines({"Serif"}));
    QCOMPARE(Read(kCollections), QByteArray("Book\nDisplay\n"));
    QCOMPARE(Texts(Collections()), QStringList({"Book", "Display"}));
}

// The font list file of a collection is not made together with its entry, so the new name appears
// in the list file alone. The collection clicked before stays selected, and its load remains the
// only one.
void LocationListsTest::newCollectionIsAppendedWithoutAFontList()
{
    QVERIFY(Write(kCollections, "Book\nDisplay\n"));
    Open();
    ClickRow(Collections(), 0);
    WaitForTheLoadToEnd();
    framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Écriture")));
    mWindow->Commands()->FileNewFontCollection()->trigger();

    QCOMPARE(Texts(Collections()), QStringList({"Book", "Display", "Écriture"}));
    QCOMPARE(Tags(Collections()), QList<int>({0, 1, 2}));
    QCOMPARE(Collections()->SelectedRowIndex(), 0);
    // The literal is split because a hex escape takes in as many hex digits as follow it, and the
    // "c" of "criture" is one. The two bytes are É in UTF-8.
    QCOMPARE(Read(kCollections), QByteArray("Book\nDisplay\n\xc3\x89"
                                            "criture\n"));
    QVERIFY(!QFile::exists(DataPath(QStringLiteral("Écriture-FontCollection.cfg"))));
    QCOMPARE(mLoads.size(), 1);
}

// The name becomes part of a file name, so a slash in it would point into another folder. An empty
// name is passed over quietly, while "a/b" throws.
void LocationListsTest::saveNewFontCollectionIgnoresAnEmptyNameAndRefusesAnUnsafeOne()
{
    Open();
    mWindow->Locations()->SaveNewFontCollection(QString());
    QVERIFY(!QFile::exists(DataPath(kCollections)));
    QVERIFY_THROWS_EXCEPTION(framework::Exception,
                             mWindow->Locations()->SaveNewFontCollection(QStringLiteral("a/b")));
    // The exception must come before anything is added: no row, no library entry and no list file
    // may be left behind.
    QCOMPARE(Collections()->RowCount(), 0);
    QVERIFY(mWindow->FontLocations()->FontCollections.isEmpty());
    QVERIFY(!QFile::exists(DataPath(kCollections)));
}

// The font list is tied to its collection by the file name alone, so a rename has to move
// Book-FontCollection.cfg to the new name, or the collection would lose its fonts.
void LocationListsTest::renameMovesTheFontList()
{
    QVERIFY(Write(kCollections, "Book\nDisplay\n"));
    QVERIFY(Write(QStringLiteral("Book-FontCollection.cfg"), "A\n/a.ttf\n"));
    QVERIFY(Write(QStringLiteral("Display-FontCollection.cfg"), "B\n/b.ttf\n"));
    Open();
    ClickRow(Collections(), 0);
    WaitForTheLoadToEnd();
    framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Book faces")));
    Toolbar("EditToolItem");

    QCOMPARE(mDialogTitle, QStringLiteral("Edit Font Collection"));
    // The dialog opens with the current name filled in.
    QCOMPARE(mDialogText, QStringLiteral("Book"));
    QCOMPARE(Texts(Collections()), QStringList({"Book faces", "Display"}));
    QCOMPARE(Collections()->SelectedRowIndex(), 0);
    QCOMPARE(Read(kCollections), QByteArray("Book faces\nDisplay\n"));
    QCOMPARE(Read(QStringLiteral("Book faces-FontCollection.cfg")), QByteArray("A\n/a.ttf\n"));
    QVERIFY(!QFile::exists(DataPath(QStringLiteral("Book-FontCollection.cfg"))));
    // The other collection's font list must not be touched by the move.
    QCOMPARE(Read(QStringLiteral("Display-FontCollection.cfg")), QByteArray("B\n/b.ttf\n"));
    // The collection shown now goes by its new name.
    QCOMPARE(mWindow->Locations()->Shown().collectionName, QStringLiteral("Book faces"));
    QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Collection: Book faces"));
    // The caption changes without a second load, as the fonts shown are still the same.
    QCOMPARE(mLoads.size(), 1);
}

// There is no font list to move here. That must neither count as a failure nor cause an empty file
// to be made under the new name.
void LocationListsTest::renameOfACollectionWithoutFontsChangesOnlyTheName()
{
    QVERIFY(Write(kCollections, "Book\n"));
    Open();
    ClickRow(Collections(), 0);
    WaitForTheLoadToEnd();
    framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Novel")));
    mWindow->Commands()->FileEdit()->trigger();
    QCOMPARE(Read(kCollections), QByteArray("Novel\n"));
    QVERIFY(!QFile::exists(DataPath(QStringLiteral("Novel-FontCollection.cfg"))));
    QVERIFY(mBoxes->shown.isEmpty());
}

void LocationListsTest::renameThatCannotMoveTheFontListChangesNothing()
{
    // A font list left under the new name by another program or an older
    // version must not be overwritten.
    QVERIFY(Write(kCollections, "Book\n"));
    QVERIFY(Write(QStringLiteral("Book-FontCollection.cfg"), "A\n/a.ttf\n"));
    QVERIFY(Write(QStringLiteral("Taken-FontCollection.cfg"), "Z\n/z.ttf\n"));
    Open();
    ClickRow(Collections(), 0);
    WaitForTheLoadToEnd();
    framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Taken")));
    mWindow->Commands()->FileEdit()->trigger();

    // One message and no more, which gives the reason the rename was refused.
    QCOMPARE(mBoxes->shown.size(), 1);
    QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Stop);
    QVERIFY2(Messages().first().contains(QStringLiteral("exists already")), qPrintable(Messages().first()));
    // The rows, the library, the three files and the location shown must all still be as before. A
    // new name in the list with the font list left under the old one would give the collection the
    // fonts in Taken-FontCollection.cfg.
    QCOMPARE(Texts(Collections()), QStringList{"Book"});
    QCOMPARE(mWindow->FontLocations()->FontCollections, QStringList{"Book"});
    QCOMPARE(Read(kCollections), QByteArray("Book\n"));
    QCOMPARE(Read(QStringLiteral("Book-FontCollection.cfg")), QByteArray("A\n/a.ttf\n"));
    QCOMPARE(Read(QStringLiteral("Taken-FontCollection.cfg")), QByteArray("Z\n/z.ttf\n"));
    QCOMPARE(mWindow->Locations()->Shown().collectionName, QStringLiteral("Book"));
}

void LocationListsTest::deleteTakesTheFontListAlong()
{
    QVERIFY(Write(kCollections, "Book\nDisplay\n"));
    QVERIFY(Write(QStringLiteral("Book-FontCollection.cfg"), "A\n/a.ttf\n"));
    QVERIFY(Write(QStringLiteral("Display-FontCollection.cfg"), "B\n/b.ttf\n"));
    Open();
    ClickRow(Collections(), 0);
    WaitForTheLoadToEnd();
    mBoxes->answers = {0};
    Toolbar("DeleteToolItem");

    QCOMPARE(Messages(), QStringList{"Do you want to delete Font Collection: \u2068Book\u2069"});
    QCOMPARE(Texts(Collections()), QStringList{"Display"});
    // Display moves up to row 0 and its tag follows.
    QCOMPARE(Tags(Collections()), QList<int>{0});
    QCOMPARE(Collections()->SelectedRowIndex(), -1);
    QCOMPARE(Read(kCollections), QByteArray("Display\n"));
    // If this file stayed behind, a later collection called "Book" would come up with the old
    // fonts, which the second half of the case checks.
    QVERIFY(!QFile::exists(DataPath(QStringLiteral("Book-FontCollection.cfg"))));
    QCOMPARE(Read(QStringLiteral("Display-FontCollection.cfg")), QByteArray("B\n/b.ttf\n"));

    // A new collection of the same name starts empty.
    framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Book")));
    mWindow->Commands()->FileNewFontCollection()->trigger();
    QCOMPARE(Read(kCollections), QByteArray("Display\nBook\n"));
    QVERIFY(mWindow->FontLocations()->LoadCollectionFonts(QStringLiteral("Book")).isEmpty());
}

void LocationListsTest::deleteAnsweredNoChangesNothing()
{
    QVERIFY(Write(kCollections, "Book\n"));
    QVERIFY(Write(QStringLiteral("Book-FontCollection.cfg"), "A\n/a.ttf\n"));
    Open();
    ClickRow(Collections(), 0);
    WaitForTheLoadToEnd();
    // Answer 1 is No: the row, its selection and both files stay.
    mBoxes->answers = {1};
    mWindow->Commands()->FileDelete()->trigger();
    QCOMPARE(Texts(Collections()), QStringList{"Book"});
    QCOMPARE(Collections()->SelectedRowIndex(), 0);
    QCOMPARE(Read(kCollections), QByteArray("Book\n"));
    QCOMPARE(Read(QStringLiteral("Book-FontCollection.cfg")), QByteArray("A\n/a.ttf\n"));
}

// A collection that never had fonts saved has no font list file, and deleting it must not fail
// over that.
void LocationListsTest::deleteOfTheOnlyCollectionWithoutAFontList()
{
    QVERIFY(Write(kCollections, "Book\n"));
    Open();
    ClickRow(Collections(), 0);
    WaitForTheLoadToEnd();
    mBoxes->answers = {0};
    mWindow->Commands()->FileDelete()->trigger();
    QCOMPARE(Collections()->RowCount(), 0);
    QCOMPARE(Read(kCollections), QByteArray());
    // The question is the only box, so the absent font list was not reported as an error.
    QCOMPARE(mBoxes->shown.size(), 1);
}

void LocationListsTest::deleteKeepsAFontListThatAnotherEntryOfTheNameUses()
{
    // Two entries of one name, as an edited list file may hold, share a
    // font list.
    QVERIFY(Write(kCollections, "Book\nBook\n"));
    QVERIFY(Write(QStringLiteral("Book-FontCollection.cfg"), "A\n/a.ttf\n"));
    Open();
    // The second of the two equal entries is deleted, which must remove that one entry and not
    // both.
    ClickRow(Collections(), 1);
    WaitForTheLoadToEnd();
    mBoxes->answers = {0};
    mWindow->Commands()->FileDelete()->trigger();
    QCOMPARE(Read(kCollections), QByteArray("Book\n"));
    // The entry that is left still reads its fonts from this file, so it may go only with the last
    // entry of the name.
    QCOMPARE(Read(QStringLiteral("Book-FontCollection.cfg")), QByteArray("A\n/a.ttf\n"));
}

// Deleting must not depend on being able to read the font list, or a damaged one could never be
// removed from the program.
void LocationListsTest::aDamagedFontListIsDeletedLikeAnyOther()
{
    QVERIFY(Write(kCollections, "Book\n"));
    // The length is given because the text contains a zero byte: 3 bytes and the 7 letters make
    // 10. Without it, the array would end after the first two bytes.
    QVERIFY(Write(QStringLiteral("Book-FontCollection.cfg"), QByteArray("\xff\xfe\x00garbage", 10)));
    Open();
    ClickRow(Collections(), 0);
    WaitForTheLoadToEnd();
    // Set once the load is over, so that no box shown while loading the damaged list can use up
    // the answer meant for the question.
    mBoxes->answers = {0};
    mWindow->Commands()->FileDelete()->trigger();
    QVERIFY(!QFile::exists(DataPath(QStringLiteral("Book-FontCollection.cfg"))));
    QCOMPARE(Read(kCollections), QByteArray());
}
