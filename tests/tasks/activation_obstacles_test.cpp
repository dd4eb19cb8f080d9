/*
 * Runs activation, deactivation and deletion of locations through a real main window in cases
 * where something stands in the way or a font is held more than once. Fixture fonts are copied
 * into new folders, a folder or collection of them is loaded or its row activated, and the end of
 * the task is awaited before its outcome is checked. Outcomes are read both from the status line
 * and from the activation folder, so a right message over wrong files still fails. Functions
 * ending in _data supply the rows for the function of the same name.
 */
#include "activation_task_test.h"

void ActivationTaskTest::fileThatCannotBeLinked_data()
{
    QTest::addColumn<Obstacle>("obstacle");
    // How many of the row's two files end up linked. The test expects 2 - linked failures, so 1
    // means that one file is blocked and the other still goes through.
    QTest::addColumn<int>("linked");
    // Why the blocked file (both files when none was linked) could not be
    // activated, as the result says.
    QTest::addColumn<QString>("reason");
    // The activation folder's path becomes part of the expected text while the rows are built, so
    // it has to be the same when the row runs.
    QTest::newRow("a file of that name in the way")
        << Obstacle::ForeignFile << 1
        << QStringLiteral("another file is in its place in ") + ActivationFolder();
    QTest::newRow("a foreign link of that name in the way")
        << Obstacle::ForeignLink << 1
        << QStringLiteral("another link is in its place in ") + ActivationFolder();
    QTest::newRow("not a font") << Obstacle::NotAFont << 1 << QStringLiteral("not a font file");
    // The system's reason, as for a data folder that cannot be written.
    QTest::newRow("the activation folder cannot be made")
        << Obstacle::FolderIsAFile << 0 << QStringLiteral("File exists");
}

// Activates a folder of two files, "blocked.ttf" and "free.ttf", with one obstacle set up
// beforehand. The free file shows that a failure on one does not cost the other its link, unless
// the activation folder itself cannot be made.
void ActivationTaskTest::fileThatCannotBeLinked()
{
    QFETCH(Obstacle, obstacle);
    QFETCH(int, linked);
    QFETCH(QString, reason);
    const QString folder = NewFolder();
    const QString blocked = CopyFile(obstacle == Obstacle::NotAFont ? Fixture("not-a-font.ttf")
                                                                    : Fixture("uninstalled-family-bold.ttf"),
                                     folder, "blocked.ttf");
    const QString free = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "free.ttf");
    // A real font in another folder, so that the foreign link is a working one and differs from
    // the expected link only in where it leads.
    const QString elsewhere = CopyFile(Fixture("uninstalled-family-bold.ttf"), NewFolder(), "elsewhere.ttf");
    QString occupant;
    switch (obstacle) {
    case Obstacle::ForeignFile:
        // The occupant must have the very name that activation would give the link for the blocked
        // file, or the two would never meet.
        occupant = CopyFile(Fixture("truncated.ttf"), ActivationFolder(),
                            LinkFontRegistration::ActivationLinkName(blocked));
        QVERIFY(!occupant.isEmpty());
        break;
    case Obstacle::ForeignLink:
        // QFile::link() does not make missing folders.
        QVERIFY(QDir().mkpath(ActivationFolder()));
        occupant = LinkOf(blocked);
        QVERIFY(QFile::link(elsewhere, occupant));
        break;
    case Obstacle::NotAFont:
        break;
    case Obstacle::FolderIsAFile:
        // cleanPath() drops a trailing slash. With "a/b/" QFileInfo would give "a/b" as the path
        // and an empty file name; with "a/b" it gives "a" and "b", the parent to make and the file
        // to put in it.
        occupant = QDir::cleanPath(ActivationFolder());
        QVERIFY(QDir().mkpath(QFileInfo(occupant).path()));
        QVERIFY(
            !CopyFile(Fixture("not-a-font.ttf"), QFileInfo(occupant).path(), QFileInfo(occupant).fileName())
                 .isEmpty());
        break;
    }
    // Read before the window exists, so that a change made by loading, activating or deactivating
    // would show in the comparisons below.
    const QByteArray occupantBefore = ReadLinkOrFile(occupant);

    MainWindow window;
    QVERIFY(OpenWindow(window));
    QVERIFY(LoadFolder(window, folder));
    // Made after the folder was loaded, so that the keys of the load are not among those recorded.
    TaskRecorder recorder(window);
    window.Tasks()->Start(FontTasks::Kind::Activate);
    QVERIFY(WaitForTaskEnd(window));
    // The same sequence is expected for all four obstacles: a file that cannot be linked neither
    // ends the run early nor drops a step.
    QCOMPARE(recorder.Keys(), QStringList({"start", "total", "step", "step", "end"}));
    QCOMPARE(
        window.StatusLabel()->text(),
        ActivatedText(linked, QStringLiteral("%1 could not be activated: %2.").arg(2 - linked).arg(reason)));
    QVERIFY(mBoxes->shown.isEmpty());
    // The free file is linked in three of the rows. With a file in place of the folder it cannot
    // be, and must not be listed either.
    QCOMPARE(ListedFilesOf(kFamily).contains(LinkOf(free)), linked == 1);
    QCOMPARE(QFileInfo(LinkOf(free)).isSymLink(), linked == 1);
    QCOMPARE(ReadLinkOrFile(occupant), occupantBefore);

    // Nor does a deactivation touch what was in the way.
    window.Tasks()->Start(FontTasks::Kind::Deactivate);
    QVERIFY(WaitForTaskEnd(window));
    // This holds for the free file whether its link was made and withdrawn or never made at all.
    QVERIFY(!QFileInfo(LinkOf(free)).isSymLink());
    QCOMPARE(ReadLinkOrFile(occupant), occupantBefore);
    // The file stands where the activation folder belongs, and would keep later rows and tests
    // from making that folder.
    if (obstacle == Obstacle::FolderIsAFile)
        QVERIFY(QFile::remove(occupant));
}

void ActivationTaskTest::activationCountsInstalledFontsApart_data()
{
    QTest::addColumn<bool>("withOwnFont");
    QTest::newRow("installed fonts only") << false;
    QTest::newRow("installed fonts and one of the user's") << true;
}

// Fonts installed on the computer are counted apart from those activated: they add nothing to the
// first number and get a sentence of their own.
void ActivationTaskTest::activationCountsInstalledFontsApart()
{
    QFETCH(bool, withOwnFont);
    for (const QString &installed : {kInstalledFont, kInstalledBoldFont}) {
        // Both faces are needed, since the expected texts count two installed fonts.
        if (!QFileInfo::exists(installed))
            QSKIP("DejaVu Sans is not installed");
    }
    const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), NewFolder(), "regular.ttf");
    QStringList files{kInstalledFont, kInstalledBoldFont};
    if (withOwnFont)
        files.append(regular);
    MainWindow window;
    QVERIFY(OpenWindow(window));
    QVERIFY(LoadCollection(window, "Installed", files));

    window.Tasks()->Start(FontTasks::Kind::Activate);
    QVERIFY(WaitForTaskEnd(window));
    // With the user's own font, three files give 1 activated and 2 already installed; without it,
    // two files give 0 and 2.
    QCOMPARE(window.StatusLabel()->text(),
             ActivatedText(withOwnFont ? 1 : 0, QStringLiteral("2 were already installed.")));
    QCOMPARE(ListedFilesOf(kFamily), withOwnFont ? QStringList{LinkOf(regular)} : QStringList());

    window.Tasks()->Start(FontTasks::Kind::Deactivate);
    QVERIFY(WaitForTaskEnd(window));
    // The same split on the way back: the two installed fonts are reported as staying and are not
    // counted as deactivated.
    QCOMPARE(
        window.StatusLabel()->text(),
        DeactivatedText(withOwnFont ? 1 : 0, QStringLiteral("2 are installed on this computer and stay.")));
    QVERIFY(ActivationEntries().isEmpty());
    QVERIFY(mBoxes->shown.isEmpty());
}

// Activates one face while the folder can be written, then tries both after it turned read-only.
// The first face's link must survive the failed attempt.
void ActivationTaskTest::aReadOnlyActivationFolderIsReportedWithItsReason()
{
    if (::geteuid() == 0)
        QSKIP("run as root: a folder's mode does not stop root writing in it");
    const QString folder = NewFolder();
    const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
    const QString bold = CopyFile(Fixture("uninstalled-family-bold.ttf"), folder, "bold.ttf");
    MainWindow window;
    QVERIFY(OpenWindow(window));
    QVERIFY(LoadFolder(window, folder));
    // The regular face is active already; the folder then turns read-only.
    QVERIFY(LoadCollection(window, "One", {regular}));
    window.Tasks()->Start(FontTasks::Kind::Activate);
    QVERIFY(WaitForTaskEnd(window));
    // Back to the folder, so that the next activation covers both faces.
    QVERIFY(LoadFolder(window, folder));
    const QString activation = QDir::cleanPath(ActivationFolder());
    const QFileDevice::Permissions writable = QFile::permissions(activation);
    // Read and execute let the folder be listed and entered, but no entry can be made in it. This
    // is why the run as root is skipped above.
    QVERIFY(QFile::setPermissions(activation, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    window.Tasks()->Start(FontTasks::Kind::Activate);
    QVERIFY(WaitForTaskEnd(window));
    const QString activated = window.StatusLabel()->text();
    // Writable again before the text is compared: a failed comparison returns at once and would
    // leave the folder read-only for the tests after it.
    QVERIFY(QFile::setPermissions(activation, writable));
    // The regular face's holders could not be written either.
    QCOMPARE(activated, ActivatedText(0, QStringLiteral("2 could not be activated: Permission denied.")));
    // The link from the first activation is the only entry; the failed run neither removed it nor
    // left anything of the bold face behind.
    QCOMPARE(ActivationEntries(), QStringList{LinkFontRegistration::ActivationLinkName(regular)});
    QVERIFY(!QFileInfo(LinkOf(bold)).isSymLink());
    QVERIFY(mBoxes->shown.isEmpty());
}

void ActivationTaskTest::deletingActivatedLocationsWithdrawsTheirFonts_data()
{
    QTest::addColumn<bool>("collectionFirst");
    QTest::addColumn<bool>("restart");
    QTest::newRow("folder, then collection") << false << false;
    QTest::newRow("collection, then folder") << true << false;
    // The holds are read again from the activation folder.
    QTest::newRow("folder, restart, collection") << false << true;
    QTest::newRow("collection, restart, folder") << true << true;
}

// A font stays active for as long as one location holds it. The regular face has two holders, the
// folder "Serif" and the collection "Pair", and the bold face has the collection alone, so the
// order of the deletions decides what goes first.
void ActivationTaskTest::deletingActivatedLocationsWithdrawsTheirFonts()
{
    QFETCH(bool, collectionFirst);
    QFETCH(bool, restart);
    // The folder holds the regular face; the collection both faces, the
    // bold one from a folder that is no location of its own.
    const QString folder = NewFolder();
    const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
    const QString bold = CopyFile(Fixture("uninstalled-family-bold.ttf"), NewFolder(), "bold.ttf");
    QVERIFY(WriteLocationLists("Serif\n" + QFile::encodeName(folder) + '\n', "Pair\n"));

    auto window = std::make_unique<MainWindow>();
    QVERIFY(OpenWindow(*window));
    window->FontLocations()->SaveCollectionfonts(QStringLiteral("Pair"), FontsOf({regular, bold}));
    QVERIFY(ActivateRow(*window, window->Locations()->CollectionList(), 0));
    QCOMPARE(window->StatusLabel()->text(), ActivatedText(2));
    // Nothing new is linked, as the regular face is active already, but the folder becomes its
    // second holder. The deletions below depend on that.
    QVERIFY(ActivateRow(*window, window->Locations()->FolderList(), 0));
    QCOMPARE(window->StatusLabel()->text(),
             ActivatedText(0, QStringLiteral("1 was already active through another location.")));
    QCOMPARE(ListedFilesOf(kFamily), Sorted({LinkOf(bold), LinkOf(regular)}));

    // The question counts the fonts held through the location being deleted, whoever else holds
    // them. That is 1 for the folder and 2 for the collection in either order, so the same text
    // serves for a first and a second deletion.
    const QString folderQuestion =
        QStringLiteral("Do you want to delete Font Folder: ") + Utilities::Isolated(QStringLiteral("Serif")) +
        QStringLiteral(
            "\n\n1 of its fonts is active through this Font Folder. It will be deactivated, unless "
            "another location keeps it active.");
    const QString collectionQuestion =
        QStringLiteral("Do you want to delete Font Collection: ") +
        Utilities::Isolated(QStringLiteral("Pair")) +
        QStringLiteral(
            "\n\n2 of its fonts are active through this Font Collection. They will be deactivated, "
            "but for those that another location keeps active.");
    const QString folderDeleted = QStringLiteral(" Deleted Font Folder: ") +
                                  Utilities::Isolated(QStringLiteral("Serif")) + QStringLiteral(".");
    const QString collectionDeleted = QStringLiteral(" Deleted Font Collection: ") +
                                      Utilities::Isolated(QStringLiteral("Pair")) + QStringLiteral(".");
    const QString keptByOther = QStringLiteral("1 stays active through another location.");

    if (collectionFirst) {
        QVERIFY(DeleteRow(*window, window->Locations()->CollectionList(), collectionQuestion));
        // The bold face loses its one holder and is deactivated; the regular face is kept by the
        // folder.
        QCOMPARE(window->StatusLabel()->text(), collectionDeleted + DeactivatedText(1, keptByOther));
        QCOMPARE(ListedFilesOf(kFamily), QStringList{LinkOf(regular)});
        QCOMPARE(LinkFontRegistration::Holders(regular), QStringList{platform::FolderLocation(folder)});
        QCOMPARE(window->Locations()->CollectionList()->RowCount(), 0);
    } else {
        QVERIFY(DeleteRow(*window, window->Locations()->FolderList(), folderQuestion));
        // Nothing is deactivated, since the folder's one font is also held by the collection.
        QCOMPARE(window->StatusLabel()->text(), folderDeleted + DeactivatedText(0, keptByOther));
        QCOMPARE(ListedFilesOf(kFamily), Sorted({LinkOf(bold), LinkOf(regular)}));
        QCOMPARE(LinkFontRegistration::Holders(regular),
                 QStringList{platform::CollectionLocation(QStringLiteral("Pair"))});
        QCOMPARE(window->Locations()->FolderList()->RowCount(), 0);
    }

    if (restart) {
        // The old window goes before the registration is replaced. The new registration object
        // starts with nothing remembered, so the second deletion can only go by what is on disk.
        window.reset();
        platform::SetFontRegistration(std::make_shared<LinkFontRegistration>());
        window = std::make_unique<MainWindow>();
        QVERIFY(OpenWindow(*window));
    }

    if (collectionFirst) {
        QVERIFY(DeleteRow(*window, window->Locations()->FolderList(), folderQuestion));
        // The folder was the last holder of the regular face, so now it goes too.
        QCOMPARE(window->StatusLabel()->text(), folderDeleted + DeactivatedText(1));
    } else {
        QVERIFY(DeleteRow(*window, window->Locations()->CollectionList(), collectionQuestion));
        // The collection was by now the only holder of both faces, so both go at once.
        QCOMPARE(window->StatusLabel()->text(), collectionDeleted + DeactivatedText(2));
    }
    QVERIFY(ListedFilesOf(kFamily).isEmpty());
    QVERIFY(ActivationEntries().isEmpty());
    // The record of holders has to go with the last hold, not just the links.
    QVERIFY(!QFileInfo::exists(LinkFontRegistration::HoldersFolder()));
    QCOMPARE(window->Locations()->FolderList()->RowCount(), 0);
    QCOMPARE(window->Locations()->CollectionList()->RowCount(), 0);
    // The user's own files must outlast their links. isFile() follows links, so isSymLink() is
    // asked as well to tell a real file from one.
    for (const QString &file : {regular, bold})
        QVERIFY2(QFileInfo(file).isFile() && !QFileInfo(file).isSymLink(), qPrintable(file));
    QVERIFY(mBoxes->shown.isEmpty());
}

void ActivationTaskTest::deletingALocationThatHoldsNothingAsksAsBefore_data()
{
    QTest::addColumn<bool>("collection");
    QTest::addColumn<bool>("twoRows");
    QTest::newRow("folder never activated") << false << false;
    QTest::newRow("collection never activated") << true << false;
    QTest::newRow("another row names the same folder") << false << true;
    QTest::newRow("another row of the same name") << true << true;
}

// Covers deletions that withdraw nothing: the location was never activated, or a second row stands
// for the same one. The question then has no sentence about active fonts.
void ActivationTaskTest::deletingALocationThatHoldsNothingAsksAsBefore()
{
    QFETCH(bool, collection);
    QFETCH(bool, twoRows);
    const QString folder = NewFolder();
    const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
    const QByteArray folderEntry = "Serif\n" + QFile::encodeName(folder) + '\n';
    // A folder is recognised by its path and a collection by its name. The folder rows therefore
    // differ in name, "Serif" and "Same", but share a path, while the collection rows are both
    // called "Pair".
    QVERIFY(
        WriteLocationLists(twoRows ? folderEntry + "Same\n" + QFile::encodeName(folder) + '\n' : folderEntry,
                           twoRows ? "Pair\nPair\n" : "Pair\n"));
    MainWindow window;
    QVERIFY(OpenWindow(window));
    window.FontLocations()->SaveCollectionfonts(QStringLiteral("Pair"), FontsOf({regular}));
    framework::ListBox *list =
        collection ? window.Locations()->CollectionList() : window.Locations()->FolderList();
    // Row 1 is activated, yet the hold belongs to the location and not to the row, so it counts
    // for the other row as well.
    if (twoRows)
        QVERIFY(ActivateRow(window, list, 1));
    mBoxes->shown.clear();
    QVERIFY(DeleteRow(window, list,
                      (collection ? QStringLiteral("Do you want to delete Font Collection: ") +
                                        Utilities::Isolated(QStringLiteral("Pair"))
                                  : QStringLiteral("Do you want to delete Font Folder: ") +
                                        Utilities::Isolated(QStringLiteral("Serif")))));
    QCOMPARE(list->RowCount(), twoRows ? 1 : 0);
    // One row of the location is left, so the font must still be listed.
    QCOMPARE(ListedFilesOf(kFamily), twoRows ? QStringList{LinkOf(regular)} : QStringList());
    if (twoRows) {
        // The row left deletes them.
        QVERIFY(DeleteRow(
            window, list,
            QStringLiteral("\n\n1 of its fonts is active through this Font ") +
                (collection ? QStringLiteral("Collection") : QStringLiteral("Folder")) +
                QStringLiteral(". It will be deactivated, unless another location keeps it active."),
            true));
        QVERIFY(ListedFilesOf(kFamily).isEmpty());
    }
    QVERIFY(ActivationEntries().isEmpty());
    QVERIFY(mBoxes->shown.isEmpty());
}

// A deletion asked for in the middle of an activation must be refused with a message, leave the
// activation to finish, and work when asked for again afterwards.
void ActivationTaskTest::deletingWhileATaskRunsIsRefused()
{
    const QString folder = NewFolder();
    const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
    CopyFile(Fixture("uninstalled-family-bold.ttf"), folder, "bold.ttf");
    QVERIFY(WriteLocationLists("Serif\n" + QFile::encodeName(folder) + '\n', QByteArray()));
    MainWindow window;
    QVERIFY(OpenWindow(window));
    ClickRow(window, window.Locations()->FolderList(), 0);
    QVERIFY(WaitForTaskEnd(window));
    TaskRecorder recorder(window);
    // Triggering the command from within the first batch makes sure that the task is still
    // running. Later batches do nothing, so exactly one message box is expected.
    recorder.onBatch = [&](int batch, const BatchSeen &) {
        if (batch == 0)
            window.Commands()->FileDelete()->trigger();
    };
    window.Tasks()->Start(FontTasks::Kind::Activate);
    QVERIFY(WaitForTaskEnd(window));
    // The recorder stays attached to the window. Without this, a first batch reported by a later
    // task would trigger the deletion once more.
    recorder.onBatch = nullptr;
    QCOMPARE(mBoxes->shown.size(), 1);
    QCOMPARE(mBoxes->shown.at(0).message,
             QStringLiteral("Fonts are being loaded, activated or deactivated. Please delete the Font Folder "
                            "again once that is done."));
    QCOMPARE(window.Locations()->FolderList()->RowCount(), 1);
    // Both faces are linked: the refusal did not cut the activation short.
    QCOMPARE(ActivationEntries().size(), 2);
    QVERIFY(QFileInfo(LinkOf(regular)).isSymLink());
    mBoxes->shown.clear();

    QVERIFY(DeleteRow(window, window.Locations()->FolderList(),
                      QStringLiteral("\n\n2 of its fonts are active through this Font Folder."), true));
    QCOMPARE(window.Locations()->FolderList()->RowCount(), 0);
    QVERIFY(ActivationEntries().isEmpty());
    QVERIFY(ListedFilesOf(kFamily).isEmpty());
}

void ActivationTaskTest::anEntryWhoseFontsCannotBeDeactivatedStays_data()
{
    QTest::addColumn<bool>("collection");
    QTest::newRow("folder") << false;
    QTest::newRow("collection") << true;
}

// When the withdrawal fails, the entry has to stay in the list, on screen and on disk, or nothing
// would be left to retry the deletion from.
void ActivationTaskTest::anEntryWhoseFontsCannotBeDeactivatedStays()
{
    QFETCH(bool, collection);
    const QString folder = NewFolder();
    const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
    const QString bold = CopyFile(Fixture("uninstalled-family-bold.ttf"), folder, "bold.ttf");
    QVERIFY(WriteLocationLists("Serif\n" + QFile::encodeName(folder) + '\n', "Pair\n"));
    const QByteArray listsBefore = ReadLinkOrFile(ListsFolder() + QStringLiteral("/FontFolders.cfg")) +
                                   ReadLinkOrFile(ListsFolder() + QStringLiteral("/FontCollections.cfg"));
    // Stands in for the real registration, so that the failure can be set by hand without a file
    // system that refuses writes.
    const auto registration = std::make_shared<platform::RecordingFontRegistration>();
    const QString location =
        collection ? platform::CollectionLocation(QStringLiteral("Pair")) : platform::FolderLocation(folder);
    registration->SetHeldFiles(location, {bold, regular});
    // The withdrawal takes back none of the two files and gives a reason, which is expected word
    // for word in both the message box and the status line.
    registration->SetWithdrawal({0, false, QStringLiteral("Read-only file system")});
    platform::SetFontRegistration(registration);
    MainWindow window;
    QVERIFY(OpenWindow(window));
    framework::ListBox *list =
        collection ? window.Locations()->CollectionList() : window.Locations()->FolderList();
    const QString entry =
        (collection ? QStringLiteral("Font Collection: ") : QStringLiteral("Font Folder: ")) +
        Utilities::Isolated(collection ? QStringLiteral("Pair") : QStringLiteral("Serif"));
    const bool deleted =
        DeleteRow(window, list, QStringLiteral("\n\n2 of its fonts are active through this "), true);
    const QList<framework::MessageBoxRequest> shown = mBoxes->shown;
    platform::SetFontRegistration(std::make_shared<LinkFontRegistration>());
    // True although the row is still there, as the row count below shows: the result does not say
    // that the entry is gone.
    QVERIFY(deleted);
    // Both held files must have been asked for, in the order in which they were set above.
    QCOMPARE(registration->Paths(platform::RecordingFontRegistration::Call::Kind::WithdrawFromEveryProgram),
             QStringList({bold, regular}));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).icon, framework::MessageBoxIcon::Stop);
    QCOMPARE(shown.at(0).message,
             entry +
                 QStringLiteral(" is not deleted: not all the fonts it activated could be deactivated.\n\n"
                                "No fonts were deactivated: nothing changed. 2 could not be deactivated: "
                                "Read-only file system.\n\nIt stays in the list, so that deleting it again "
                                "once that is mended deactivates the rest."));
    QCOMPARE(window.StatusLabel()->text(),
             DeactivatedText(0, QStringLiteral("2 could not be deactivated: Read-only file system.")));
    QCOMPARE(list->RowCount(), 1);
    // The list files are compared byte for byte with their state before the window opened, so an
    // entry taken out and written back differently would show.
    QCOMPARE(ReadLinkOrFile(ListsFolder() + QStringLiteral("/FontFolders.cfg")) +
                 ReadLinkOrFile(ListsFolder() + QStringLiteral("/FontCollections.cfg")),
             listsBefore);
    mBoxes->shown.clear();
}
