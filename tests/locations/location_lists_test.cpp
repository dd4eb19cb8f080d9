/*
 * Tests a font window's folder and collection lists from the outside with Qt Test. A typical test
 * writes one or both list files, opens the window, clicks, drags or runs a command, then compares
 * rows, selection, shown location, title and files. The files must be written before Open(), which
 * fills the lists from them. Loads are recorded in mLoads and message boxes in mBoxes, which also
 * supplies the answers. mHoldLoad keeps a load running, so that tests can act in the middle of
 * one. init() resets this shared state before each test and each data row.
 */
#include "location_lists_test.h"

void LocationListsTest::initTestCase()
{
    // A failure here makes Qt Test skip the tests altogether, since without the data folder there
    // is nowhere to put the list files.
    QVERIFY(mData.isValid());
    // Real folders are needed because a folder entry whose path does not exist is refused with a
    // message instead of being loaded.
    MakeFolders({"Serif", "Sans", "Mono", "Display"});
}

void LocationListsTest::init()
{
    // List files left by the previous test would otherwise show up as rows in the next window.
    mData.RemoveLists();
    RecordMessageBoxes();
    RecordFolderChoices();
    mLoads.clear();
    mHoldLoad = false;
    mDialogs = 0;
    mDialogTitle.clear();
    mDialogText.clear();
}

// Qt Test calls this even when a check has failed halfway through a test. The hold is lifted
// before the window closes, so that closing does not meet a load that is still being held.
void LocationListsTest::cleanup()
{
    mHoldLoad = false;
    CloseWindow();
}

void LocationListsTest::openingShowsTheStoredEntries()
{
    // The folder file takes two lines per entry, the name and then the path. The collection file
    // takes one line per entry, the name alone.
    QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans", "Mono"})));
    QVERIFY(Write(kCollections, "Book\nDisplay faces\n"));
    Open();
    QCOMPARE(Texts(Folders()), QStringList({"Serif", "Sans", "Mono"}));
    // A row's tag is its position in the stored list, counted from 0. Commands rely on this to
    // find the entry behind a row.
    QCOMPARE(Tags(Folders()), QList<int>({0, 1, 2}));
    QCOMPARE(Texts(Collections()), QStringList({"Book", "Display faces"}));
    QCOMPARE(Tags(Collections()), QList<int>({0, 1}));
    // An index of -1 means that no row is selected. Opening the window chooses nothing, so there
    // is no shown location and no load either.
    QCOMPARE(Folders()->SelectedRowIndex(), -1);
    QCOMPARE(Collections()->SelectedRowIndex(), -1);
    QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::None);
    QVERIFY(!mWindow->Tasks()->Task(FontTasks::Kind::Load)->IsRunning());
    QVERIFY(Folders()->AcceptsDroppedText());
    QVERIFY(Collections()->AcceptsDroppedText());
    QVERIFY(Folders()->RowReordering());
    QVERIFY(Collections()->RowReordering());
}

void LocationListsTest::openingWithoutListFilesShowsEmptyLists()
{
    Open();
    QCOMPARE(Folders()->RowCount(), 0);
    QCOMPARE(Collections()->RowCount(), 0);
    // Nothing is written by merely opening.
    QVERIFY(!QFile::exists(DataPath(kFolders)));
    QVERIFY(!QFile::exists(DataPath(kCollections)));
}

void LocationListsTest::theLocationCommandsAreAvailable()
{
    QVERIFY(Write(kFolders, FolderLines({"Serif"})));
    Open();
    // Looks a command up by its object name. A command that is not found counts as not enabled, so
    // the check that Edit and Delete are disabled says nothing about their existence; the last
    // loop proves that by finding them enabled.
    const auto enabled = [this](const char *name) {
        QAction *item = mWindow->Commands()->findChild<QAction *>(QString::fromLatin1(name));
        if (!item)
            item = mWindow->Commands()->findChild<QAction *>(QString::fromLatin1(name));
        return item && item->isEnabled();
    };
    // New needs nothing; Edit and Delete need a selected row.
    for (const char *name : {"FileNewFontFolder", "FileNewFontCollection", "NewToolItem"})
        QVERIFY2(enabled(name), name);
    for (const char *name : {"EditToolItem", "DeleteToolItem"})
        QVERIFY2(!enabled(name), name);

    ClickRow(Folders(), 0);
    WaitForTheLoadToEnd();
    for (const char *name :
         {"FileNewFontFolder", "FileNewFontCollection", "NewToolItem", "EditToolItem", "DeleteToolItem"})
        QVERIFY2(enabled(name), name);
}

void LocationListsTest::choosingAFolderStartsItsLoad()
{
    QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans"})));
    QVERIFY(Write(kCollections, "Book\n"));
    Open();
    mHoldLoad = true;
    // A collection is loaded first so that the folder click has a selection in the other list to
    // clear.
    ClickRow(Collections(), 0);
    QTRY_COMPARE(mLoads.size(), 1);
    WaitForTheLoadToEnd();

    ClickRow(Folders(), 1);
    // Checked straight after the click: the task must already count as running then. The entry in
    // mLoads may arrive later, which is why it is awaited with QTRY_COMPARE.
    QVERIFY(mWindow->Tasks()->Task(FontTasks::Kind::Load)->IsRunning());
    QCOMPARE(Collections()->SelectedRowIndex(), -1);
    QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::Folder);
    // The library's own entry, not a copy.
    QCOMPARE(mWindow->Locations()->Shown().folder, mWindow->FontLocations()->FontFolders.at(1));
    QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Folder: Sans"));
    QVERIFY(mWindow->Tasks()->LoadingWindow());
    QTRY_COMPARE(mLoads.size(), 2);
    QCOMPARE(mLoads.last().showing, ShownKind::Folder);
    QCOMPARE(mLoads.last().folder->Folder, Folder("Sans"));
}

void LocationListsTest::choosingACollectionStartsItsLoad()
{
    QVERIFY(Write(kFolders, FolderLines({"Serif"})));
    // The spaces around the second name are deliberate. Names are kept exactly as stored, so the
    // title below has two spaces after its colon and the load receives the name untrimmed.
    QVERIFY(Write(kCollections, "Book\n Display \n"));
    Open();
    ClickRow(Folders(), 0);
    QTRY_COMPARE(mLoads.size(), 1);
    WaitForTheLoadToEnd();
    ::LoadingWindow *firstWindow = mWindow->Tasks()->LoadingWindow();

    ClickRow(Collections(), 1);
    QVERIFY(mWindow->Tasks()->Task(FontTasks::Kind::Load)->IsRunning());
    QCOMPARE(Folders()->SelectedRowIndex(), -1);
    QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::Collection);
    QCOMPARE(mWindow->Locations()->Shown().collectionName, QStringLiteral(" Display "));
    QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Collection:  Display "));
    // The second load has to bring up a window of its own, not the one that LoadingWindow()
    // returned after the first load.
    QVERIFY(mWindow->Tasks()->LoadingWindow() && mWindow->Tasks()->LoadingWindow() != firstWindow);
    QTRY_COMPARE(mLoads.size(), 2);
    QCOMPARE(mLoads.last().showing, ShownKind::Collection);
    QCOMPARE(mLoads.last().collection, QStringLiteral(" Display "));
}

void LocationListsTest::windowsFontsLeavesBothListsWithoutSelection()
{
    QVERIFY(Write(kFolders, FolderLines({"Serif"})));
    Open();
    ClickRow(Folders(), 0);
    WaitForTheLoadToEnd();
    const std::shared_ptr<FontFolder> folder = mWindow->Locations()->Shown().folder;

    QTest::mouseClick(mWindow->Locations()->InstalledFontsButton(), Qt::LeftButton);
    QVERIFY(mWindow->Tasks()->Task(FontTasks::Kind::Load)->IsRunning());
    QCOMPARE(Folders()->SelectedRowIndex(), -1);
    QCOMPARE(Collections()->SelectedRowIndex(), -1);
    QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::Installed);
    QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Installed Fonts"));
    // Switching to the installed fonts changes the kind but leaves the last folder in place. Code
    // that reads Shown() must therefore look at kind before it uses folder.
    QCOMPARE(mWindow->Locations()->Shown().folder, folder);
    QTRY_COMPARE(mLoads.size(), 2);
    QCOMPARE(mLoads.last().showing, ShownKind::Installed);
}

void LocationListsTest::aChoiceWhileALoadRunsIsIgnored_data()
{
    // The test compares this text with "folder" and "collection"; other values click the Installed
    // Fonts button.
    QTest::addColumn<QString>("choice");
    QTest::newRow("folder row") << "folder";
    QTest::newRow("collection row") << "collection";
    QTest::newRow("Installed Fonts") << "installed";
}

void LocationListsTest::aChoiceWhileALoadRunsIsIgnored()
{
    QFETCH(QString, choice);
    QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans"})));
    QVERIFY(Write(kCollections, "Book\n"));
    Open();
    // Without the hold the first load could finish before the second click, which would then be a
    // valid choice.
    mHoldLoad = true;
    ClickRow(Folders(), 0);
    QTRY_COMPARE(mLoads.size(), 1);
    ::LoadingWindow *loading = mWindow->Tasks()->LoadingWindow();

    if (choice == QLatin1String("folder"))
        ClickRow(Folders(), 1);
    else if (choice == QLatin1String("collection"))
        ClickRow(Collections(), 0);
    else
        QTest::mouseClick(mWindow->Locations()->InstalledFontsButton(), Qt::LeftButton);
    // Something that should not happen cannot be awaited, so the event loop runs for 20 ms to let
    // a wrongly started load show itself.
    QTest::qWait(20);

    QCOMPARE(mLoads.size(), 1);
    QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::Folder);
    QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Folder: Serif"));
    QCOMPARE(mWindow->Locations()->Shown().folder->Name, QStringLiteral("Serif"));
    QCOMPARE(mWindow->Tasks()->LoadingWindow(), loading);
    // The list moves its own highlight even though the choice is ignored. After a click on row 1
    // the selection is 1 while Serif, row 0, is still the location shown; the other two choices
    // leave it at 0.
    QCOMPARE(Folders()->SelectedRowIndex(), choice == QLatin1String("folder") ? 1 : 0);
}

void LocationListsTest::leavingAListWithoutARowEmptiesTheFontArea()
{
    QVERIFY(Write(kFolders, FolderLines({"Serif"})));
    Open();
    ClickRow(Folders(), 0);
    WaitForTheLoadToEnd();
    // A Ctrl-click takes the selection away.
    ClickRow(Folders(), 0, Qt::ControlModifier);
    QCOMPARE(Folders()->SelectedRowIndex(), -1);
    QCOMPARE(mWindow->StatusLabel()->text(), QStringLiteral(" Please select a Font Folder"));
    // Removing the selection does not choose another location: the kind stays Folder and no second
    // load is recorded.
    QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::Folder);
    QCOMPARE(mLoads.size(), 1);
}

// A name of spaces only still makes a row that can be clicked. The click clears the folder
// selection but loads nothing, shows no message and keeps the folder as the shown location.
void LocationListsTest::aBlankCollectionRowLoadsNothing()
{
    QVERIFY(Write(kFolders, FolderLines({"Serif"})));
    QVERIFY(Write(kCollections, "   \n"));
    Open();
    ClickRow(Folders(), 0);
    WaitForTheLoadToEnd();

    ClickRow(Collections(), 0);
    QTest::qWait(20);
    QCOMPARE(mLoads.size(), 1);
    QVERIFY(!mWindow->Tasks()->Task(FontTasks::Kind::Load)->IsRunning());
    QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::Folder);
    QCOMPARE(Folders()->SelectedRowIndex(), -1);
    QVERIFY(mBoxes->shown.isEmpty());
}

void LocationListsTest::locationsThatCannotLoadAreExplained_data()
{
    // Each data row fills just one of the two list files. The test uses the empty one to decide
    // which list to click.
    QTest::addColumn<QByteArray>("folders");
    QTest::addColumn<QByteArray>("collections");
    QTest::addColumn<QString>("said");

    const QByteArray gone = QDir::toNativeSeparators(mFonts.filePath(QStringLiteral("gone"))).toUtf8();
    // Opening the file for writing creates it, which gives a path that exists but is not a folder.
    // It must get the same message as a missing one.
    QFile file(mFonts.filePath(QStringLiteral("a-file.ttf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QTest::newRow("folder that is gone")
        << QByteArray("Gone\n" + gone + "\n") << QByteArray() << "cannot be found";
    QTest::newRow("folder that is a file") << QByteArray("File\n" + QFile::encodeName(file.fileName()) + "\n")
                                           << QByteArray() << "cannot be found";
    QTest::newRow("collection name with a slash")
        << QByteArray() << QByteArray("../elsewhere\n") << "separator";
}

void LocationListsTest::locationsThatCannotLoadAreExplained()
{
    QFETCH(QByteArray, folders);
    QFETCH(QByteArray, collections);
    QFETCH(QString, said);
    QVERIFY(Write(kFolders, folders));
    QVERIFY(Write(kCollections, collections));
    Open();
    ClickRow(folders.isEmpty() ? Collections() : Folders(), 0);
    QTRY_COMPARE(mBoxes->shown.size(), 1);
    QVERIFY2(mBoxes->shown.first().message.contains(said), qPrintable(mBoxes->shown.first().message));
    // A location that cannot load is a Caution, while a list file that cannot be written is a
    // Stop. The refusal comes before any load starts, so mLoads stays empty.
    QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Caution);
    QVERIFY(mLoads.isEmpty());
    QVERIFY(!mWindow->Tasks()->Task(FontTasks::Kind::Load)->IsRunning());
    QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::None);
}

void LocationListsTest::anUnusableCollectionShowsNoOtherLocation()
{
    QVERIFY(Write(kFolders, FolderLines({"Serif"})));
    QVERIFY(Write(kCollections, "../elsewhere\n"));
    Open();
    // Loading a folder first gives the window a location, a title and a selection that the refused
    // collection then has to clear.
    ClickRow(Folders(), 0);
    WaitForTheLoadToEnd();

    ClickRow(Collections(), 0);
    QTRY_COMPARE(mBoxes->shown.size(), 1);
    QVERIFY(mBoxes->shown.first().message.contains(QStringLiteral("separator")));
    QCOMPARE(mLoads.size(), 1);
    // Unlike a blank row, a refused collection resets everything: no shown location, the plain
    // title and an empty font list. Otherwise the previous folder's fonts would appear under the
    // chosen collection.
    QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::None);
    QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Fonts"));
    QCOMPARE(Folders()->SelectedRowIndex(), -1);
    // The refused row stays selected, which is what lets the Edit command below rename it.
    QCOMPARE(Collections()->SelectedRowIndex(), 0);
    QVERIFY(mWindow->FontLocations()->AllFonts.isEmpty());

    // Renamed while chosen, the row loads at the next click on it.
    {
        // The runner has to exist before the command is triggered, because the modal dialog is
        // handled inside trigger(). The braces end its life once the edit is done.
        framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Book")));
        mWindow->Commands()->FileEdit()->trigger();
    }
    QCOMPARE(Read(kCollections), QByteArray("Book\n"));
    QCOMPARE(Collections()->SelectedRowIndex(), 0);
    // The row is already selected, so this click changes no selection. It must load all the same,
    // or the renamed collection could not be reached without choosing something else first.
    ClickRow(Collections(), 0);
    QTRY_COMPARE(mLoads.size(), 2);
    QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::Collection);
    QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Collection: Book"));
}

void LocationListsTest::draggingARowReordersTheListFile_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("folders") << Kind::Folders;
    QTest::newRow("collections") << Kind::Collections;
}

void LocationListsTest::draggingARowReordersTheListFile()
{
    QFETCH(Kind, kind);
    QVERIFY(Write(kFolders, FolderLines({"A", "B", "C"})));
    QVERIFY(Write(kCollections, "A\nB\nC\n"));
    for (const char *name : {"A", "B", "C"})
        QVERIFY(QDir().mkpath(mFonts.filePath(QString::fromLatin1(name))));
    Open();
    ListBox *list = List(kind);
    ClickRow(list, 0);
    WaitForTheLoadToEnd();
    // Kept to prove that a reorder moves the existing entry object instead of making a new one: it
    // goes from index 0 to index 2.
    const auto entryA = mWindow->FontLocations()->FontFolders.at(0);

    // Dropping row 0 below the last row moves it to the end, so A, B, C becomes B, C, A.
    QVERIFY(Drop(list, *list->RowDragData(0), BelowTheRows(list), Qt::MoveAction));

    // The file holds the new order at once, and every row's tag is its
    // position at once, so Edit and Delete find the row the user sees.
    if (kind == Kind::Folders) {
        QCOMPARE(Read(kFolders), FolderLines({"B", "C", "A"}));
        QCOMPARE(mWindow->FontLocations()->FontFolders.at(2), entryA);
    } else {
        QCOMPARE(Read(kCollections), QByteArray("B\nC\nA\n"));
    }
    QCOMPARE(Texts(list), QStringList({"B", "C", "A"}));
    QCOMPARE(Tags(list), QList<int>({0, 1, 2}));
    // The moved row stays chosen and nothing is reloaded or rebuilt later.
    QCOMPARE(list->SelectedRowText(), QStringLiteral("A"));
    // This wait is much longer than the others so that a delayed rebuild, which could lose the
    // selection or load again, has time to happen.
    QTest::qWait(600);
    QCOMPARE(list->SelectedRowText(), QStringLiteral("A"));
    QCOMPARE(mLoads.size(), 1);

    // Dropped onto the upper half of the first row, B comes first again.
    ClickRow(list, 1);
    WaitForTheLoadToEnd();
    // After the first move the order is B, C, A, so row 1 is C. Three pixels below the top of row
    // 0 is in its upper half, which means insert before it, and the result is C, B, A.
    const QRect first = list->visualItemRect(list->item(0));
    QVERIFY(Drop(list, *list->RowDragData(1), QPoint(10, first.top() + 3), Qt::MoveAction));
    QCOMPARE(Texts(list), QStringList({"C", "B", "A"}));
    QCOMPARE(Tags(list), QList<int>({0, 1, 2}));
    QCOMPARE(kind == Kind::Folders ? Read(kFolders) : Read(kCollections),
             kind == Kind::Folders ? FolderLines({"C", "B", "A"}) : QByteArray("C\nB\nA\n"));
}

void LocationListsTest::afterAReorderDeleteTakesTheRowShown()
{
    QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans", "Mono"})));
    Open();
    ClickRow(Folders(), 0);
    WaitForTheLoadToEnd();
    QVERIFY(Drop(Folders(), *Folders()->RowDragData(0), BelowTheRows(Folders()), Qt::MoveAction));
    ClickRow(Folders(), 0);
    WaitForTheLoadToEnd();
    // The drag turned Serif, Sans, Mono into Sans, Mono, Serif, so row 0 is now Sans. A stale tag
    // would make Delete remove Serif instead.
    QCOMPARE(Folders()->SelectedRowText(), QStringLiteral("Sans"));
    // Answer 0 confirms the deletion and answer 1 declines it. It must be set before the command
    // runs, because the question is asked during the command.
    mBoxes->answers = {0};
    Toolbar("DeleteToolItem");
    QCOMPARE(Messages(), QStringList{"Do you want to delete Font Folder: \u2068Sans\u2069"});
    QCOMPARE(Read(kFolders), FolderLines({"Mono", "Serif"}));
    QCOMPARE(Texts(Folders()), QStringList({"Mono", "Serif"}));
}

void LocationListsTest::theDeleteQuestionShowsTheNameAsItIs()
{
    // The name starts with U+202E, the right-to-left override, which would make "gnp.exe" read as
    // "exe.png" on screen.
    const QString name = QStringLiteral("\u202egnp.exe");
    QVERIFY(Write(kFolders, FolderLines({name})));
    Open();
    ClickRow(Folders(), 0);
    WaitForTheLoadToEnd();
    mBoxes->answers = {1};
    Toolbar("DeleteToolItem");
    // The override is spelled out as visible text, and the isolate characters U+2068 and U+2069
    // keep the name from affecting the direction of the sentence. Only the message is changed; the
    // row keeps the raw name.
    QCOMPARE(Messages(), QStringList{"Do you want to delete Font Folder: \u2068<U+202E>gnp.exe\u2069"});
    QCOMPARE(Texts(Folders()), QStringList{name});
}

void LocationListsTest::aReorderThatCannotBeSavedChangesNothing()
{
    QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans", "Mono"})));
    Open();
    ClickRow(Folders(), 0);
    // The list file is replaced only after the window has read it, so the rows are in place and
    // just the later save fails.
    WaitForTheLoadToEnd();
    // A folder in the list file's place makes every write of it fail.
    QVERIFY(QFile::remove(DataPath(kFolders)));
    QVERIFY(QDir().mkpath(DataPath(kFolders)));
    // As the row's drag ends on the third row.
    QVERIFY(Folders()->DragReorderRows(2, -1));
    // Told why, once the drop is done; nothing moved.
    QTRY_COMPARE(mBoxes->shown.size(), 1);
    // The drag call itself returns true although the save failed. The user learns of the failure
    // from this box, whose message names the path of the list file.
    QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Stop);
    QVERIFY2(Messages().first().contains(DataPath(kFolders)), qPrintable(Messages().first()));
    QCOMPARE(Texts(Folders()), QStringList({"Serif", "Sans", "Mono"}));
    // The entries in memory must keep their order too, or rows, tags and file would no longer
    // agree.
    QCOMPARE(mWindow->FontLocations()->FontFolders.at(0)->Name, QStringLiteral("Serif"));
    QCOMPARE(Folders()->SelectedRowIndex(), 0);
}

void LocationListsTest::rowsAreStripedForTheAppearance_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("even");
    QTest::addColumn<QColor>("odd"); // invalid: the list's own background
    QTest::newRow("light") << false << QColor(230, 237, 247) << QColor();
    QTest::newRow("dark") << true << QColor(41, 38, 38) << QColor(33, 30, 30);
}

void LocationListsTest::rowsAreStripedForTheAppearance()
{
    QFETCH(bool, dark);
    QFETCH(QColor, even);
    QFETCH(QColor, odd);
    QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans", "Mono"})));
    Open();
    QPalette palette = mWindow->palette();
    if (dark) {
        palette.setColor(QPalette::Window, QColor(0x2D, 0x2D, 0x2D));
        palette.setColor(QPalette::Base, QColor(0x1A, 0x1A, 0x1A));
        palette.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    } else {
        palette.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
        palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xFF));
        palette.setColor(QPalette::Text, QColor(0x00, 0x00, 0x00));
    }
    // The colours are set on the window and reach the list from there, so the list has to pick its
    // stripes after it was built.
    mWindow->setPalette(palette);
    // Without the focus no row is marked as the current one.
    mWindow->FontArea()->SearchBox()->setFocus();
    // Read after the palette change, so that an invalid colour stands for the background now in
    // use.
    if (!odd.isValid())
        odd = Folders()->palette().color(QPalette::Base);

    const QImage image = Folders()->viewport()->grab().toImage();
    // Widget positions are in logical pixels and the image is in device pixels. At a ratio of 2,
    // the probe at y 17 reads image row 34.
    const qreal ratio = image.devicePixelRatio();
    const int x = Folders()->viewport()->width() - 4;
    // Three rows of folders, then the empty rows down to the bottom.
    for (int row = 0; (row + 1) * 35 <= Folders()->viewport()->height(); ++row) {
        // Rows are 35 pixels high and are probed near their middle, at y 17, 52, 87 and so on. A
        // row cut off at the bottom is left out: a height of 100 checks rows 0 and 1, since row 2
        // would need 105.
        const QPoint probe(x, row * 35 + 17);
        QCOMPARE(image.pixelColor(probe * ratio), row % 2 == 0 ? even : odd);
    }
}

void LocationListsTest::textDroppedOnACollectionReachesItsRow()
{
    QVERIFY(Write(kFolders, FolderLines({"Serif"})));
    QVERIFY(Write(kCollections, "Book\nDisplay\n"));
    Open();
    ShowPage(1);
    QList<int> rows;
    // The handler the window installed is kept and called from the replacement, so the row is
    // recorded while the real handling still runs.
    const auto hooked = Collections()->DropObjectOnRow;
    QVERIFY(hooked);
    // It refers to local variables, so it may only be called while this test function is running.
    Collections()->DropObjectOnRow = [&](int x, int y, const QMimeData *item, Qt::DropAction action, int row,
                                         int parentRow) {
        rows.append(row);
        hooked(x, y, item, action, row, parentRow);
    };
    QMimeData text;
    text.setText(QStringLiteral("fonts"));
    const QRect second = Collections()->visualItemRect(Collections()->item(1));
    QVERIFY(Drop(Collections(), text, second.center(), Qt::CopyAction));
    // A text drop below the rows is refused and never reaches the handler, so only row 1 is
    // recorded.
    QVERIFY(!Drop(Collections(), text, BelowTheRows(Collections()), Qt::CopyAction));
    QCOMPARE(rows, QList<int>{1});
    QCOMPARE(Read(kCollections), QByteArray("Book\nDisplay\n"));
}

void LocationListsTest::textDroppedOnTheFolderListChangesNothing()
{
    QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans"})));
    Open();
    QMimeData text;
    text.setText(QStringLiteral("fonts"));
    const QRect first = Folders()->visualItemRect(Folders()->item(0));
    // The list accepts the drop, but the rows, the selection and the file stay as they were and
    // nothing is loaded.
    QVERIFY(Drop(Folders(), text, first.center(), Qt::CopyAction));
    QCOMPARE(Texts(Folders()), QStringList({"Serif", "Sans"}));
    QCOMPARE(Folders()->SelectedRowIndex(), -1);
    QCOMPARE(Read(kFolders), FolderLines({"Serif", "Sans"}));
    QVERIFY(mLoads.isEmpty());
}

// Supplies main(), which creates the application object and runs the test slots.
QTEST_MAIN(LocationListsTest)
