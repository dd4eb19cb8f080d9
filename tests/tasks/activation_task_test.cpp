/*
 * Runs the Activate and Deactivate tasks through a real MainWindow and checks the outcome in the
 * status text, in the links of the activation folder and in what fc-list reports. Each case copies
 * fixture fonts into fresh folders, shows a folder or a collection, starts a task and waits for
 * its end before it looks at the result. A task works on the location shown at that moment, so the
 * order of loads and starts decides whose fonts are linked or released. The activation folder and
 * the message box recorder are shared by the cases, and init() resets both. The program's own list
 * files are not reset there, so the cases that write them clear them first.
 */
#include "activation_task_test.h"

void ActivationTaskTest::initTestCase()
{
    // QSKIP in initTestCase() skips the whole test class, not just this function. That is wanted
    // here, since the cases compare against the output of fc-list.
    if (QStandardPaths::findExecutable(QStringLiteral("fc-list")).isEmpty())
        QSKIP("fc-list is not installed");
    // NewFolder() builds its paths below mFolders and does not check its mkpath(), so a temporary
    // folder that could not be made has to stop the run here.
    QVERIFY(mFolders.isValid());
    // Nothing from the real user's home can be listed here.
    QVERIFY(ActivationFolder().startsWith(QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME")) + '/'));
    // One recorder serves the whole run. init() empties only its list, so a case can end by
    // checking which boxes came up during that case.
    mBoxes = test_support::RecordMessageBoxes<BoxRecorder>();
}

// Qt Test calls this before each test function and again before each data row, so a link left by
// one row cannot satisfy or spoil the next.
void ActivationTaskTest::init()
{
    mBoxes->shown.clear();
    // LinkOf() appends a name straight to ActivationFolder(), so that path ends in a slash.
    // cleanPath() drops it: with the slash, a link in the folder's place would be followed instead
    // of being seen as a link.
    const QFileInfo folder(QDir::cleanPath(ActivationFolder()));
    // isDir() follows links, hence the second check: a link to a folder is removed as a link, and
    // the contents of its target stay. When nothing exists at the path, the remove() below fails
    // and its result is ignored.
    if (folder.isDir() && !folder.isSymLink())
        QDir(folder.filePath()).removeRecursively();
    else
        QFile::remove(folder.filePath());
}

void ActivationTaskTest::activationShowsTheFontsToOtherProgramsAndDeactivationHidesThem_data()
{
    QTest::addColumn<bool>("collection");
    QTest::newRow("font folder") << false;
    // A collection may also name installed fonts, which stay as they are.
    QTest::newRow("font collection") << true;
}

void ActivationTaskTest::activationShowsTheFontsToOtherProgramsAndDeactivationHidesThem()
{
    QFETCH(bool, collection);
    const QString folder = NewFolder();
    const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
    const QString bold = CopyFile(Fixture("uninstalled-family-bold.ttf"), folder, "bold.ttf");
    const QString notAFont = CopyFile(Fixture("not-a-font.ttf"), folder, "not-a-font.ttf");
    // The family must be unknown to fontconfig beforehand, or the listings after the activation
    // would prove nothing. A failing fc-list cannot pass for an empty result, because
    // ListedFilesOf() then returns one entry with an error text.
    QVERIFY(ListedFilesOf(kFamily).isEmpty());

    MainWindow window;
    QVERIFY(OpenWindow(window));
    if (collection)
        QVERIFY(LoadCollection(window, "Fixtures", {regular, kInstalledFont, bold, notAFont}));
    else
        QVERIFY(LoadFolder(window, folder));
    // The load takes in the file that is no font as well, so the task has to deal with it:
    // regular, bold and not-a-font make 3, and the collection's installed font makes 4.
    const int fonts = collection ? 4 : 3;
    QCOMPARE(window.FontLocations()->AllFonts.size(), fonts);
    const QStringList links = QStringList({LinkOf(regular), LinkOf(bold)});

    window.Tasks()->Start(FontTasks::Kind::Activate);
    QVERIFY(WaitForTaskEnd(window));
    // The file that is no font got no link; the installed one needs none.
    QCOMPARE(
        window.StatusLabel()->text(),
        ActivatedText(2, collection ? QStringLiteral("1 was already installed. ") + kNotAFont : kNotAFont));
    // ListedFilesOf() sorts its result and QCOMPARE on lists is sensitive to order, so the
    // expected paths are sorted too.
    QStringList expected = links;
    expected.sort();
    QCOMPARE(ListedFilesOf(kFamily), expected);
    // The links lead to the files where they lie. A listed path alone would not show that, since a
    // copy in the activation folder would be listed the same way.
    QCOMPARE(QFileInfo(LinkOf(regular)).symLinkTarget(), regular);
    QCOMPARE(QFileInfo(LinkOf(bold)).symLinkTarget(), bold);
    // Neither the file that is no font nor the installed one got a link.
    QCOMPARE(ActivationEntries().size(), 2);

    window.Tasks()->Start(FontTasks::Kind::Deactivate);
    QVERIFY(WaitForTaskEnd(window));
    // The counts add up to the fonts shown. For the collection that is 2 links removed, 1
    // installed font that stays and 1 file that never had a link, 4 in all; for the folder it is 2
    // and 1.
    QCOMPARE(window.StatusLabel()->text(),
             DeactivatedText(2, collection
                                    ? QStringLiteral("1 is installed on this computer and stays. 1 was "
                                                     "not active.")
                                    : QStringLiteral("1 was not active.")));
    QVERIFY(ListedFilesOf(kFamily).isEmpty());
    QVERIFY(ActivationEntries().isEmpty());
    // The fonts themselves are untouched.
    for (const QString &file : {regular, bold, notAFont, kInstalledFont})
        QVERIFY2(QFileInfo(file).isFile() && !QFileInfo(file).isSymLink(), qPrintable(file));
    QVERIFY(mBoxes->shown.isEmpty());
}

void ActivationTaskTest::activatingTwiceKeepsOneLinkPerFile()
{
    const QString folder = NewFolder();
    const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
    MainWindow window;
    QVERIFY(OpenWindow(window));
    QVERIFY(LoadFolder(window, folder));
    // Run 0 makes the link and reports 1. Run 1 finds it held by the same location and reports 0,
    // while the entry and the listing checked below stay the same in both runs.
    for (int run = 0; run < 2; ++run) {
        window.Tasks()->Start(FontTasks::Kind::Activate);
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(window.StatusLabel()->text(),
                 run == 0 ? ActivatedText(1)
                          : ActivatedText(0, QStringLiteral("1 was already active through this location.")));
        QCOMPARE(ActivationEntries(), QStringList{LinkFontRegistration::ActivationLinkName(regular)});
        QCOMPARE(ListedFilesOf(kFamily), QStringList{LinkOf(regular)});
    }
    QVERIFY(mBoxes->shown.isEmpty());
}

void ActivationTaskTest::overlappingLocationsKeepTheirSharedFonts_data()
{
    // Of the four combinations, restart without collectionActivated is left out. The branch for a
    // collection that was not activated relies on the first window still showing that collection,
    // which a new window has not been told to load.
    QTest::addColumn<bool>("collectionActivated");
    QTest::addColumn<bool>("restart");
    // The collection was never activated: its deactivation takes nothing.
    QTest::newRow("folder activated, collection deactivated first") << false << false;
    QTest::newRow("both activated") << true << false;
    // A new registration reads the holders from the activation folder.
    QTest::newRow("both activated, restarted in between") << true << true;
}

void ActivationTaskTest::overlappingLocationsKeepTheirSharedFonts()
{
    QFETCH(bool, collectionActivated);
    QFETCH(bool, restart);
    const QString folder = NewFolder();
    const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
    const QString bold = CopyFile(Fixture("uninstalled-family-bold.ttf"), folder, "bold.ttf");
    // Written in sorted order, bold before regular, to match what ListedFilesOf() returns.
    const QStringList both = QStringList{LinkOf(bold), LinkOf(regular)};

    // Held by pointer so that the restart can destroy the window in the middle of the case and
    // open another.
    auto window = std::make_unique<MainWindow>();
    QVERIFY(OpenWindow(*window));
    QVERIFY(LoadFolder(*window, folder));
    window->Tasks()->Start(FontTasks::Kind::Activate);
    QVERIFY(WaitForTaskEnd(*window));
    // From here on the collection is the location shown, so the next task acts for it and on its
    // single font.
    QVERIFY(LoadCollection(*window, "Shared", {regular}));
    if (collectionActivated) {
        window->Tasks()->Start(FontTasks::Kind::Activate);
        QVERIFY(WaitForTaskEnd(*window));
        // The folder made its link: the collection holds it too now.
        QCOMPARE(window->StatusLabel()->text(),
                 ActivatedText(0, QStringLiteral("1 was already active through another location.")));
    }
    // The same two links are expected whether or not the collection was activated: a second holder
    // of a font adds no second link.
    QCOMPARE(ListedFilesOf(kFamily), both);

    if (restart) {
        // The old window is destroyed before the registration is replaced, as at a program's end.
        // The new registration object has nothing in memory from the old one, so what it knows of
        // earlier activations must come from disk.
        window.reset();
        platform::SetFontRegistration(std::make_shared<LinkFontRegistration>());
        window = std::make_unique<MainWindow>();
        QVERIFY(OpenWindow(*window));
    }

    if (collectionActivated) {
        // The folder goes first: the font the collection holds stays.
        QVERIFY(LoadFolder(*window, folder));
        // The folder gives up both fonts, but only the bold link goes. The regular one has the
        // collection as a second holder, which gives 1 removed and 1 staying.
        window->Tasks()->Start(FontTasks::Kind::Deactivate);
        QVERIFY(WaitForTaskEnd(*window));
        QCOMPARE(window->StatusLabel()->text(),
                 DeactivatedText(1, QStringLiteral("1 stays active through another location.")));
        QCOMPARE(ListedFilesOf(kFamily), QStringList{LinkOf(regular)});

        QVERIFY(LoadCollection(*window, "Shared", {regular}));
        // The collection is now the last holder of the regular font, so this time the link itself
        // is removed.
        window->Tasks()->Start(FontTasks::Kind::Deactivate);
        QVERIFY(WaitForTaskEnd(*window));
        QCOMPARE(window->StatusLabel()->text(), DeactivatedText(1));
    } else {
        // The collection is still shown from its load above. It holds nothing, so its deactivation
        // removes 0 links and reports the shared font as active through the folder.
        window->Tasks()->Start(FontTasks::Kind::Deactivate);
        QVERIFY(WaitForTaskEnd(*window));
        QCOMPARE(window->StatusLabel()->text(),
                 DeactivatedText(0, QStringLiteral("1 stays active through another location.")));
        QCOMPARE(ListedFilesOf(kFamily), both);

        QVERIFY(LoadFolder(*window, folder));
        window->Tasks()->Start(FontTasks::Kind::Deactivate);
        QVERIFY(WaitForTaskEnd(*window));
        // The folder was the only holder all along, so both of its links go at once.
        QCOMPARE(window->StatusLabel()->text(), DeactivatedText(2));
    }
    QVERIFY(ListedFilesOf(kFamily).isEmpty());
    QVERIFY(ActivationEntries().isEmpty());
    QVERIFY(mBoxes->shown.isEmpty());
}

void ActivationTaskTest::aRenamedCollectionDeactivatesWhatItActivated_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::newRow("one row") << QByteArray("Old\n");
    QTest::newRow("another row keeps the old name") << QByteArray("Old\nOld\n");
}

void ActivationTaskTest::aRenamedCollectionDeactivatesWhatItActivated()
{
    QFETCH(QByteArray, rows);
    // Each line of the list file is one collection: "Old\n" has one line break and gives false,
    // "Old\nOld\n" has two and gives true.
    const bool oldRowStays = rows.count('\n') > 1;
    const QString folder = NewFolder();
    const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
    const QString bold = CopyFile(Fixture("uninstalled-family-bold.ttf"), folder, "bold.ttf");
    const QString lists = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Typorama"));
    const QString collections = QDir(lists).filePath(QStringLiteral("FontCollections.cfg"));
    // No list of fonts under the new name is left from an earlier run.
    QVERIFY(QDir(lists).removeRecursively());
    // The list has to be on disk before the window opens, because the row count checked below
    // comes from it.
    QVERIFY(!CopyBytes(rows, collections).isEmpty());

    MainWindow window;
    QVERIFY(OpenWindow(window));
    framework::ListBox *list = window.Locations()->CollectionList();
    QCOMPARE(list->RowCount(), int(rows.count('\n')));
    // The collection's fonts, shown by a click on its last row.
    QVERIFY(LoadCollection(window, "Old", {regular, bold}));
    // The last row is row 0 with one line in the file and row 1 with two. In the second case row 0
    // keeps the name "Old" when this one is renamed.
    const int row = list->RowCount() - 1;
    ClickRow(window, window.Locations()->CollectionList(), row);
    QVERIFY(WaitForTaskEnd(window));
    QCOMPARE(window.FontLocations()->AllFonts.size(), 2);
    window.Tasks()->Start(FontTasks::Kind::Activate);
    QVERIFY(WaitForTaskEnd(window));
    QCOMPARE(window.StatusLabel()->text(), ActivatedText(2));

    {
        // The runner must be in place before the action is triggered, because the modal dialog
        // holds up trigger() until it is closed. A QVERIFY that fails inside the lambda leaves
        // only the lambda, though the failure is still recorded.
        framework::ScopedModalDialogRunner runner([](QDialog &dialog) {
            auto *edit = qobject_cast<FontCollectionWindow *>(&dialog);
            QVERIFY(edit);
            // With the old text selected, the typed keys replace it. Without this they would be
            // added to the name already there.
            edit->NameTextField()->selectAll();
            QTest::keyClicks(edit->NameTextField(), QStringLiteral("New"));
            QTest::mouseClick(edit->OKButton(), Qt::LeftButton);
        });
        // Triggering a disabled action does nothing, so the check makes that case fail here and
        // not at the name comparison further down.
        QVERIFY(window.Commands()->FileEdit()->isEnabled());
        window.Commands()->FileEdit()->trigger();
    }
    QCOMPARE(list->RowTextAt(row), QStringLiteral("New"));
    QCOMPARE(window.Locations()->Shown().collectionName, QStringLiteral("New"));
    // Renaming alone must leave the links as they are; only the holder's name is at stake.
    QCOMPARE(ListedFilesOf(kFamily), QStringList({LinkOf(bold), LinkOf(regular)}));

    window.Tasks()->Start(FontTasks::Kind::Deactivate);
    QVERIFY(WaitForTaskEnd(window));
    // With a second "Old" row, the renamed collection removes 0 links and both fonts stay. Showing
    // row 0 and deactivating again then removes the 2, so the checks after this block hold for
    // both data rows.
    if (oldRowStays) {
        QCOMPARE(window.StatusLabel()->text(),
                 DeactivatedText(0, QStringLiteral("2 stay active through another location.")));
        QCOMPARE(ActivationEntries().size(), 2);
        ClickRow(window, window.Locations()->CollectionList(), 0);
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(window.Locations()->Shown().collectionName, QStringLiteral("Old"));
        window.Tasks()->Start(FontTasks::Kind::Deactivate);
        QVERIFY(WaitForTaskEnd(window));
    }
    QCOMPARE(window.StatusLabel()->text(), DeactivatedText(2));
    QVERIFY(ListedFilesOf(kFamily).isEmpty());
    QVERIFY(ActivationEntries().isEmpty());
    // Only the note on the name listed twice, at the opening.
    QCOMPARE(mBoxes->shown.size(), oldRowStays ? 1 : 0);
}

void ActivationTaskTest::aFolderEntryWithAnEditedPathDeactivatesWhatItShows_data()
{
    QTest::addColumn<bool>("reloaded");
    QTest::newRow("the old path's fonts shown") << false;
    QTest::newRow("the new path's fonts shown") << true;
}

void ActivationTaskTest::aFolderEntryWithAnEditedPathDeactivatesWhatItShows()
{
    QFETCH(bool, reloaded);
    const QString folder = NewFolder();
    const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
    const QString bold = CopyFile(Fixture("uninstalled-family-bold.ttf"), folder, "bold.ttf");
    const QString newFolder = NewFolder();
    // The same font data as bold.ttf under another path. Links are named after the file's path, so
    // this copy has a link name of its own and can be told apart from the old folder's font.
    const QString other = CopyFile(Fixture("uninstalled-family-bold.ttf"), newFolder, "other.ttf");
    const QString lists = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Typorama"));
    QVERIFY(QDir(lists).removeRecursively());
    // An entry takes two lines, its name and then its path. encodeName() gives the path in the
    // bytes the file system uses.
    QVERIFY(!CopyBytes("Serif\n" + QFile::encodeName(folder) + '\n',
                       QDir(lists).filePath(QStringLiteral("FontFolders.cfg")))
                 .isEmpty());
    // Stands in for the folder dialog that Browse would open, and answers with the paths queued in
    // its list.
    auto chooser = std::make_shared<framework::RecordingFolderChooser>();
    framework::ScopedFolderChooser chooserScope(chooser);

    MainWindow window;
    QVERIFY(OpenWindow(window));
    ClickRow(window, window.Locations()->FolderList(), 0);
    QVERIFY(WaitForTaskEnd(window));
    QCOMPARE(window.FontLocations()->AllFonts.size(), 2);
    window.Tasks()->Start(FontTasks::Kind::Activate);
    QVERIFY(WaitForTaskEnd(window));
    QCOMPARE(ListedFilesOf(kFamily), QStringList({LinkOf(bold), LinkOf(regular)}));

    // The answer has to be queued before the dialog runs, since Browse asks for it while trigger()
    // is still under way.
    chooser->answers.append(newFolder);
    {
        framework::ScopedModalDialogRunner runner([](QDialog &dialog) {
            auto *edit = qobject_cast<FontFolderWindow *>(&dialog);
            QVERIFY(edit);
            QTest::mouseClick(edit->BrowseButton(), Qt::LeftButton);
            QTest::mouseClick(edit->OKButton(), Qt::LeftButton);
        });
        QVERIFY(window.Commands()->FileEdit()->isEnabled());
        window.Commands()->FileEdit()->trigger();
    }
    // The entry has the new path now, but nothing has been loaded again: the window still shows
    // the 2 fonts of the old one.
    QCOMPARE(window.Locations()->Shown().folder->Folder, newFolder);

    // Without the reload, the deactivation after this block works on the old fonts still shown.
    // With it, the new folder's single font is tried first, and the old folder is loaded again so
    // that both data rows end with the same 2 links removed.
    if (reloaded) {
        QVERIFY(LoadFolder(window, newFolder));
        QCOMPARE(window.FontLocations()->AllFonts.size(), 1);
        // The new path's font was never activated; the old path's stay.
        window.Tasks()->Start(FontTasks::Kind::Deactivate);
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(ListedFilesOf(kFamily), QStringList({LinkOf(bold), LinkOf(regular)}));
        QVERIFY(!QFileInfo(LinkOf(other)).isSymLink());
        QVERIFY(LoadFolder(window, folder));
    }
    window.Tasks()->Start(FontTasks::Kind::Deactivate);
    QVERIFY(WaitForTaskEnd(window));
    QCOMPARE(window.StatusLabel()->text(), DeactivatedText(2));
    QVERIFY(ListedFilesOf(kFamily).isEmpty());
    QVERIFY(ActivationEntries().isEmpty());
    QVERIFY(mBoxes->shown.isEmpty());
}

void ActivationTaskTest::aLinkIntoTheInstalledFontsIsPassedBy()
{
    if (!QFileInfo::exists(kInstalledFont))
        QSKIP("DejaVu Sans is not installed");
    const QString folder = NewFolder();
    const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
    const QString installed = QDir(folder).filePath(QStringLiteral("installed.ttf"));
    // The folder holds a link whose target is an installed font, so the path lies outside the
    // system's font folders while the file it leads to is inside them.
    QVERIFY(QFile::link(kInstalledFont, installed));
    // The family is listed before any task runs, so the later comparison shows whether the
    // activation added a second entry for the installed font.
    const QStringList listedBefore = ListedFilesOf(QStringLiteral("DejaVu Sans"));

    MainWindow window;
    QVERIFY(OpenWindow(window));
    QVERIFY(LoadFolder(window, folder));
    QCOMPARE(window.FontLocations()->AllFonts.size(), 2);
    window.Tasks()->Start(FontTasks::Kind::Activate);
    QVERIFY(WaitForTaskEnd(window));
    QCOMPARE(window.StatusLabel()->text(), ActivatedText(1, QStringLiteral("1 was already installed.")));
    QCOMPARE(ActivationEntries(), QStringList{LinkFontRegistration::ActivationLinkName(regular)});
    QCOMPARE(ListedFilesOf(QStringLiteral("DejaVu Sans")), listedBefore);
    QCOMPARE(ListedFilesOf(kFamily), QStringList{LinkOf(regular)});

    window.Tasks()->Start(FontTasks::Kind::Deactivate);
    QVERIFY(WaitForTaskEnd(window));
    QCOMPARE(window.StatusLabel()->text(),
             DeactivatedText(1, QStringLiteral("1 is installed on this computer and stays.")));
    QVERIFY(ActivationEntries().isEmpty());
    QVERIFY(QFileInfo(kInstalledFont).isFile());
    QVERIFY(mBoxes->shown.isEmpty());
}

void ActivationTaskTest::deactivationRemovesOnlyItsOwnLinks()
{
    const QString shown = NewFolder();
    const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), shown, "regular.ttf");
    const QString bold = CopyFile(Fixture("uninstalled-family-bold.ttf"), shown, "bold.ttf");
    const QString other = NewFolder();
    const QString otherFont = CopyFile(Fixture("uninstalled-family-regular.ttf"), other, "regular.ttf");

    MainWindow window;
    QVERIFY(OpenWindow(window));
    // Fonts of another folder activated earlier.
    QVERIFY(LoadFolder(window, other));
    window.Tasks()->Start(FontTasks::Kind::Activate);
    QVERIFY(WaitForTaskEnd(window));
    QVERIFY(QFileInfo(LinkOf(otherFont)).isSymLink());
    // Under the names of the shown fonts' links: a file of the user's and
    // a link of someone else's.
    QVERIFY(QDir().mkpath(ActivationFolder()));
    // CopyFile() returns the path it wrote, so a size of 0 means that the copy failed.
    QVERIFY(CopyFile(Fixture("uninstalled-family-regular.ttf"), ActivationFolder(),
                     LinkFontRegistration::ActivationLinkName(regular))
                .size());
    // This is a link under the right name but with the wrong target: it leads to otherFont, not to
    // bold. A deactivation that went by the name alone would remove it.
    QVERIFY(QFile::link(otherFont, LinkOf(bold)));
    const QStringList before = ActivationEntries();
    // The three are the program's own link to otherFont, the plain file and the foreign link. Two
    // of the fonts are called regular.ttf, yet their link names differ because they lie in
    // different folders.
    QCOMPARE(before.size(), 3);

    // The shown fonts were never activated.
    QVERIFY(LoadFolder(window, shown));
    window.Tasks()->Start(FontTasks::Kind::Deactivate);
    QVERIFY(WaitForTaskEnd(window));
    QCOMPARE(window.StatusLabel()->text(), DeactivatedText(0, QStringLiteral("2 were not active.")));
    QCOMPARE(ActivationEntries(), before);
    QVERIFY(QFileInfo(LinkOf(regular)).isFile() && !QFileInfo(LinkOf(regular)).isSymLink());
    QCOMPARE(QFileInfo(LinkOf(bold)).symLinkTarget(), otherFont);
    QCOMPARE(QFileInfo(LinkOf(otherFont)).symLinkTarget(), otherFont);
    QVERIFY(mBoxes->shown.isEmpty());
}

void ActivationTaskTest::fontsThatVanishAfterTheLoad()
{
    const QString folder = NewFolder();
    const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
    const QString bold = CopyFile(Fixture("uninstalled-family-bold.ttf"), folder, "bold.ttf");
    MainWindow window;
    QVERIFY(OpenWindow(window));
    QVERIFY(LoadFolder(window, folder));
    window.Tasks()->Start(FontTasks::Kind::Activate);
    QVERIFY(WaitForTaskEnd(window));
    QCOMPARE(ActivationEntries().size(), 2);

    // Both vanish; the bold one is gone before it was ever linked.
    QVERIFY(QFile::remove(LinkOf(bold)));
    QVERIFY(QFile::remove(regular));
    QVERIFY(QFile::remove(bold));
    // Created after the first activation, so that it records the second run only.
    TaskRecorder recorder(window);
    window.Tasks()->Start(FontTasks::Kind::Activate);
    QVERIFY(WaitForTaskEnd(window));
    // Two steps for two fonts: a vanished file still counts as a step, so the progress reaches its
    // total.
    QCOMPARE(recorder.Keys(), QStringList({"start", "total", "step", "step", "end"}));
    // The failed activation leaves the older dangling link in place and makes none for bold.
    // ActivationEntries() can see the dangling link because it lists with QDir::System.
    QCOMPARE(ActivationEntries(), QStringList{LinkFontRegistration::ActivationLinkName(regular)});
    QCOMPARE(window.StatusLabel()->text(),
             ActivatedText(0, QStringLiteral("2 could not be activated: No such file or directory.")));

    // The dangling link of the vanished file is ours, and goes.
    window.Tasks()->Start(FontTasks::Kind::Deactivate);
    QVERIFY(WaitForTaskEnd(window));
    QVERIFY(ActivationEntries().isEmpty());
    QVERIFY(mBoxes->shown.isEmpty());
}

// The class takes a TemporaryHome in its constructor, which the plain QTEST_MAIN would not pass.
TYPORAMA_TEST_MAIN_WITH_HOME(QApplication, ActivationTaskTest)
