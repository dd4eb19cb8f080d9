// Activation and deactivation end to end, on real font files: the tasks link
// the shown fonts into the activation folder of a temporary XDG_DATA_HOME,
// where other programs find them through fontconfig, and take away only
// their own links again.

#include "commands/commands.h"
#include "common/utilities.h"
#include "framework/folder_chooser.h"
#include "framework/list_box.h"
#include "framework/modal_dialog.h"
#include "locations/font_collection_dialog.h"
#include "locations/font_folder_dialog.h"
#include "locations/location_panel.h"
#include "platform/font_registration.h"
#include "platform/recording_font_registration.h"
#include "platform/system_folders.h"
#include "task_test_support.h"

#include <QAction>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>

#include <unistd.h>

using platform::ActivationFolder;
using platform::LinkFontRegistration;

namespace {

const QString kFamily = QStringLiteral("Typorama Fixture Serif");
const QString kInstalledFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kInstalledBoldFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
const QString kActivatedTail = QStringLiteral(" fonts. Please restart your applications to add fonts");

const QString kDeactivatedTail = QStringLiteral(" fonts. Please restart your applications to remove fonts");

// The status after an activation that linked `linked` fonts, followed by
// what it says of the fonts it passed by.
QString ActivatedText(int linked, const QString &passedBy = QString())
{
    const QString text = linked > 0 ? QStringLiteral(" Activated %1").arg(linked) + kActivatedTail
                                    : QStringLiteral(" No fonts were activated: nothing changed");
    return passedBy.isEmpty() ? text : text + QStringLiteral(". ") + passedBy;
}

// The status after a deactivation that removed `removed` links, followed by
// what it says of the fonts it passed by.
QString DeactivatedText(int removed, const QString &passedBy = QString())
{
    const QString text = removed > 0 ? QStringLiteral(" Deactivated %1").arg(removed) + kDeactivatedTail
                                     : QStringLiteral(" No fonts were deactivated: nothing changed");
    return passedBy.isEmpty() ? text : text + QStringLiteral(". ") + passedBy;
}

const QString kNotAFont = QStringLiteral("1 could not be activated: not a font file.");

// The files that fc-list reports for the family, in this test's environment
// (the temporary HOME and XDG folders).
QStringList ListedFilesOf(const QString &family)
{
    QProcess list;
    list.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    list.start(QStringLiteral("fc-list"), {family, QStringLiteral("--format=%{file}\\n")});
    if (!list.waitForFinished(60000) || list.exitStatus() != QProcess::NormalExit || list.exitCode() != 0)
        return {QStringLiteral("fc-list failed")};
    QStringList files = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    files.sort();
    return files;
}

// Every entry of the activation folder by name, links included (dangling
// ones too), but for the folder that keeps the links' holders.
QStringList ActivationEntries()
{
    QStringList names = QDir(ActivationFolder())
                            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(QDir(LinkFontRegistration::HoldersFolder()).dirName());
    names.sort();
    return names;
}

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

QString LinkOf(const QString &file)
{
    return ActivationFolder() + LinkFontRegistration::ActivationLinkName(file);
}

// How the activation folder is in the way of a link.
enum class Obstacle
{
    ForeignFile,
    ForeignLink,
    NotAFont,
    FolderIsAFile,
};

} // namespace

Q_DECLARE_METATYPE(Obstacle)

class ActivationTaskTest : public QObject
{
    Q_OBJECT

public:
    explicit ActivationTaskTest(const test_support::TemporaryHome &) {}

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("fc-list")).isEmpty())
            QSKIP("fc-list is not installed");
        QVERIFY(mFolders.isValid());
        // Nothing from the real user's home can be listed here.
        QVERIFY(ActivationFolder().startsWith(QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME")) + '/'));
        mBoxes = test_support::RecordMessageBoxes<BoxRecorder>();
    }

    void init()
    {
        mBoxes->shown.clear();
        const QFileInfo folder(QDir::cleanPath(ActivationFolder()));
        if (folder.isDir() && !folder.isSymLink())
            QDir(folder.filePath()).removeRecursively();
        else
            QFile::remove(folder.filePath());
    }

    void activationShowsTheFontsToOtherProgramsAndDeactivationHidesThem_data()
    {
        QTest::addColumn<bool>("collection");
        QTest::newRow("font folder") << false;
        // A collection may also name installed fonts, which stay as they are.
        QTest::newRow("font collection") << true;
    }

    void activationShowsTheFontsToOtherProgramsAndDeactivationHidesThem()
    {
        QFETCH(bool, collection);
        const QString folder = NewFolder();
        const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
        const QString bold = CopyFile(Fixture("uninstalled-family-bold.ttf"), folder, "bold.ttf");
        const QString notAFont = CopyFile(Fixture("not-a-font.ttf"), folder, "not-a-font.ttf");
        QVERIFY(ListedFilesOf(kFamily).isEmpty());

        MainWindow window;
        QVERIFY(OpenWindow(window));
        if (collection)
            QVERIFY(LoadCollection(window, "Fixtures", {regular, kInstalledFont, bold, notAFont}));
        else
            QVERIFY(LoadFolder(window, folder));
        const int fonts = collection ? 4 : 3;
        QCOMPARE(window.FontLocations()->AllFonts.size(), fonts);
        const QStringList links = QStringList({LinkOf(regular), LinkOf(bold)});

        window.Tasks()->Start(FontTasks::Kind::Activate);
        QVERIFY(WaitForTaskEnd(window));
        // The file that is no font got no link; the installed one needs none.
        QCOMPARE(window.StatusLabel()->text(),
                 ActivatedText(2, collection ? QStringLiteral("1 was already installed. ") + kNotAFont
                                             : kNotAFont));
        QStringList expected = links;
        expected.sort();
        QCOMPARE(ListedFilesOf(kFamily), expected);
        QCOMPARE(QFileInfo(LinkOf(regular)).symLinkTarget(), regular);
        QCOMPARE(QFileInfo(LinkOf(bold)).symLinkTarget(), bold);
        // Neither the file that is no font nor the installed one got a link.
        QCOMPARE(ActivationEntries().size(), 2);

        window.Tasks()->Start(FontTasks::Kind::Deactivate);
        QVERIFY(WaitForTaskEnd(window));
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

    void activatingTwiceKeepsOneLinkPerFile()
    {
        const QString folder = NewFolder();
        const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
        MainWindow window;
        QVERIFY(OpenWindow(window));
        QVERIFY(LoadFolder(window, folder));
        for (int run = 0; run < 2; ++run) {
            window.Tasks()->Start(FontTasks::Kind::Activate);
            QVERIFY(WaitForTaskEnd(window));
            QCOMPARE(window.StatusLabel()->text(),
                     run == 0
                         ? ActivatedText(1)
                         : ActivatedText(0, QStringLiteral("1 was already active through this location.")));
            QCOMPARE(ActivationEntries(), QStringList{LinkFontRegistration::ActivationLinkName(regular)});
            QCOMPARE(ListedFilesOf(kFamily), QStringList{LinkOf(regular)});
        }
        QVERIFY(mBoxes->shown.isEmpty());
    }

    // A folder and a collection that share a font: deactivating one leaves
    // the shared font to the other, and says so.
    void overlappingLocationsKeepTheirSharedFonts_data()
    {
        QTest::addColumn<bool>("collectionActivated");
        QTest::addColumn<bool>("restart");
        // The collection was never activated: its deactivation takes nothing.
        QTest::newRow("folder activated, collection deactivated first") << false << false;
        QTest::newRow("both activated") << true << false;
        // A new registration reads the holders from the activation folder.
        QTest::newRow("both activated, restarted in between") << true << true;
    }

    void overlappingLocationsKeepTheirSharedFonts()
    {
        QFETCH(bool, collectionActivated);
        QFETCH(bool, restart);
        const QString folder = NewFolder();
        const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
        const QString bold = CopyFile(Fixture("uninstalled-family-bold.ttf"), folder, "bold.ttf");
        const QStringList both = QStringList{LinkOf(bold), LinkOf(regular)};

        auto window = std::make_unique<MainWindow>();
        QVERIFY(OpenWindow(*window));
        QVERIFY(LoadFolder(*window, folder));
        window->Tasks()->Start(FontTasks::Kind::Activate);
        QVERIFY(WaitForTaskEnd(*window));
        QVERIFY(LoadCollection(*window, "Shared", {regular}));
        if (collectionActivated) {
            window->Tasks()->Start(FontTasks::Kind::Activate);
            QVERIFY(WaitForTaskEnd(*window));
            // The folder made its link: the collection holds it too now.
            QCOMPARE(window->StatusLabel()->text(),
                     ActivatedText(0, QStringLiteral("1 was already active through another location.")));
        }
        QCOMPARE(ListedFilesOf(kFamily), both);

        if (restart) {
            window.reset();
            platform::SetFontRegistration(std::make_shared<LinkFontRegistration>());
            window = std::make_unique<MainWindow>();
            QVERIFY(OpenWindow(*window));
        }

        if (collectionActivated) {
            // The folder goes first: the font the collection holds stays.
            QVERIFY(LoadFolder(*window, folder));
            window->Tasks()->Start(FontTasks::Kind::Deactivate);
            QVERIFY(WaitForTaskEnd(*window));
            QCOMPARE(window->StatusLabel()->text(),
                     DeactivatedText(1, QStringLiteral("1 stays active through another location.")));
            QCOMPARE(ListedFilesOf(kFamily), QStringList{LinkOf(regular)});

            QVERIFY(LoadCollection(*window, "Shared", {regular}));
            window->Tasks()->Start(FontTasks::Kind::Deactivate);
            QVERIFY(WaitForTaskEnd(*window));
            QCOMPARE(window->StatusLabel()->text(), DeactivatedText(1));
        } else {
            window->Tasks()->Start(FontTasks::Kind::Deactivate);
            QVERIFY(WaitForTaskEnd(*window));
            QCOMPARE(window->StatusLabel()->text(),
                     DeactivatedText(0, QStringLiteral("1 stays active through another location.")));
            QCOMPARE(ListedFilesOf(kFamily), both);

            QVERIFY(LoadFolder(*window, folder));
            window->Tasks()->Start(FontTasks::Kind::Deactivate);
            QVERIFY(WaitForTaskEnd(*window));
            QCOMPARE(window->StatusLabel()->text(), DeactivatedText(2));
        }
        QVERIFY(ListedFilesOf(kFamily).isEmpty());
        QVERIFY(ActivationEntries().isEmpty());
        QVERIFY(mBoxes->shown.isEmpty());
    }

    // A collection renamed with Edit deactivates under its new name what it
    // activated under the old one. While another row keeps the old name, the
    // fonts stay held by that row, which deactivates them.
    void aRenamedCollectionDeactivatesWhatItActivated_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::newRow("one row") << QByteArray("Old\n");
        QTest::newRow("another row keeps the old name") << QByteArray("Old\nOld\n");
    }

    void aRenamedCollectionDeactivatesWhatItActivated()
    {
        QFETCH(QByteArray, rows);
        const bool oldRowStays = rows.count('\n') > 1;
        const QString folder = NewFolder();
        const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
        const QString bold = CopyFile(Fixture("uninstalled-family-bold.ttf"), folder, "bold.ttf");
        const QString lists =
            QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Typorama"));
        const QString collections = QDir(lists).filePath(QStringLiteral("FontCollections.cfg"));
        // No list of fonts under the new name is left from an earlier run.
        QVERIFY(QDir(lists).removeRecursively());
        QVERIFY(!CopyBytes(rows, collections).isEmpty());

        MainWindow window;
        QVERIFY(OpenWindow(window));
        framework::ListBox *list = window.Locations()->CollectionList();
        QCOMPARE(list->RowCount(), int(rows.count('\n')));
        // The collection's fonts, shown by a click on its last row.
        QVERIFY(LoadCollection(window, "Old", {regular, bold}));
        const int row = list->RowCount() - 1;
        ClickRow(window, window.Locations()->CollectionList(), row);
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(window.FontLocations()->AllFonts.size(), 2);
        window.Tasks()->Start(FontTasks::Kind::Activate);
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(window.StatusLabel()->text(), ActivatedText(2));

        {
            framework::ScopedModalDialogRunner runner([](QDialog &dialog) {
                auto *edit = qobject_cast<FontCollectionWindow *>(&dialog);
                QVERIFY(edit);
                edit->NameTextField()->selectAll();
                QTest::keyClicks(edit->NameTextField(), QStringLiteral("New"));
                QTest::mouseClick(edit->OKButton(), Qt::LeftButton);
            });
            QVERIFY(window.Commands()->FileEdit()->isEnabled());
            window.Commands()->FileEdit()->trigger();
        }
        QCOMPARE(list->RowTextAt(row), QStringLiteral("New"));
        QCOMPARE(window.Locations()->Shown().collectionName, QStringLiteral("New"));
        QCOMPARE(ListedFilesOf(kFamily), QStringList({LinkOf(bold), LinkOf(regular)}));

        window.Tasks()->Start(FontTasks::Kind::Deactivate);
        QVERIFY(WaitForTaskEnd(window));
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

    // The fonts of a folder are held by the folder they lie in. An entry
    // whose path was edited still shows the old path's fonts and deactivates
    // them; once it shows the new path's fonts, those of the old path stay
    // to whatever shows the old path.
    void aFolderEntryWithAnEditedPathDeactivatesWhatItShows_data()
    {
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("the old path's fonts shown") << false;
        QTest::newRow("the new path's fonts shown") << true;
    }

    void aFolderEntryWithAnEditedPathDeactivatesWhatItShows()
    {
        QFETCH(bool, reloaded);
        const QString folder = NewFolder();
        const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
        const QString bold = CopyFile(Fixture("uninstalled-family-bold.ttf"), folder, "bold.ttf");
        const QString newFolder = NewFolder();
        const QString other = CopyFile(Fixture("uninstalled-family-bold.ttf"), newFolder, "other.ttf");
        const QString lists =
            QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Typorama"));
        QVERIFY(QDir(lists).removeRecursively());
        QVERIFY(!CopyBytes("Serif\n" + QFile::encodeName(folder) + '\n',
                           QDir(lists).filePath(QStringLiteral("FontFolders.cfg")))
                     .isEmpty());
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
        QCOMPARE(window.Locations()->Shown().folder->Folder, newFolder);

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

    // A folder that holds a link into the installed fonts: the installed
    // font gets no second link, so other programs list it once.
    void aLinkIntoTheInstalledFontsIsPassedBy()
    {
        if (!QFileInfo::exists(kInstalledFont))
            QSKIP("DejaVu Sans is not installed");
        const QString folder = NewFolder();
        const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
        const QString installed = QDir(folder).filePath(QStringLiteral("installed.ttf"));
        QVERIFY(QFile::link(kInstalledFont, installed));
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

    // A deactivation takes away our own links to the shown files, and
    // nothing else: not a file or foreign link of the same name, not our
    // links to other files.
    void deactivationRemovesOnlyItsOwnLinks()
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
        QVERIFY(CopyFile(Fixture("uninstalled-family-regular.ttf"), ActivationFolder(),
                         LinkFontRegistration::ActivationLinkName(regular))
                    .size());
        QVERIFY(QFile::link(otherFont, LinkOf(bold)));
        const QStringList before = ActivationEntries();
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

    // Files deleted after the load: the activation passes them by without a
    // link; links made before they vanished are still taken away.
    void fontsThatVanishAfterTheLoad()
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
        TaskRecorder recorder(window);
        window.Tasks()->Start(FontTasks::Kind::Activate);
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(recorder.Keys(), QStringList({"start", "total", "step", "step", "end"}));
        QCOMPARE(ActivationEntries(), QStringList{LinkFontRegistration::ActivationLinkName(regular)});
        QCOMPARE(window.StatusLabel()->text(),
                 ActivatedText(0, QStringLiteral("2 could not be activated: No such file or directory.")));

        // The dangling link of the vanished file is ours, and goes.
        window.Tasks()->Start(FontTasks::Kind::Deactivate);
        QVERIFY(WaitForTaskEnd(window));
        QVERIFY(ActivationEntries().isEmpty());
        QVERIFY(mBoxes->shown.isEmpty());
    }

    // A file that no link can be made for is passed by quietly; the run
    // goes on with the other fonts and leaves what is in the way alone.
    void fileThatCannotBeLinked_data()
    {
        QTest::addColumn<Obstacle>("obstacle");
        QTest::addColumn<int>("linked");
        // Why the blocked file (both files when none was linked) could not be
        // activated, as the result says.
        QTest::addColumn<QString>("reason");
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

    void fileThatCannotBeLinked()
    {
        QFETCH(Obstacle, obstacle);
        QFETCH(int, linked);
        QFETCH(QString, reason);
        const QString folder = NewFolder();
        const QString blocked =
            CopyFile(obstacle == Obstacle::NotAFont ? Fixture("not-a-font.ttf")
                                                    : Fixture("uninstalled-family-bold.ttf"),
                     folder, "blocked.ttf");
        const QString free = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "free.ttf");
        const QString elsewhere =
            CopyFile(Fixture("uninstalled-family-bold.ttf"), NewFolder(), "elsewhere.ttf");
        QString occupant;
        switch (obstacle) {
        case Obstacle::ForeignFile:
            occupant = CopyFile(Fixture("truncated.ttf"), ActivationFolder(),
                                LinkFontRegistration::ActivationLinkName(blocked));
            QVERIFY(!occupant.isEmpty());
            break;
        case Obstacle::ForeignLink:
            QVERIFY(QDir().mkpath(ActivationFolder()));
            occupant = LinkOf(blocked);
            QVERIFY(QFile::link(elsewhere, occupant));
            break;
        case Obstacle::NotAFont:
            break;
        case Obstacle::FolderIsAFile:
            occupant = QDir::cleanPath(ActivationFolder());
            QVERIFY(QDir().mkpath(QFileInfo(occupant).path()));
            QVERIFY(!CopyFile(Fixture("not-a-font.ttf"), QFileInfo(occupant).path(),
                              QFileInfo(occupant).fileName())
                         .isEmpty());
            break;
        }
        const QByteArray occupantBefore = ReadLinkOrFile(occupant);

        MainWindow window;
        QVERIFY(OpenWindow(window));
        QVERIFY(LoadFolder(window, folder));
        TaskRecorder recorder(window);
        window.Tasks()->Start(FontTasks::Kind::Activate);
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(recorder.Keys(), QStringList({"start", "total", "step", "step", "end"}));
        QCOMPARE(window.StatusLabel()->text(),
                 ActivatedText(linked,
                               QStringLiteral("%1 could not be activated: %2.").arg(2 - linked).arg(reason)));
        QVERIFY(mBoxes->shown.isEmpty());
        QCOMPARE(ListedFilesOf(kFamily).contains(LinkOf(free)), linked == 1);
        QCOMPARE(QFileInfo(LinkOf(free)).isSymLink(), linked == 1);
        QCOMPARE(ReadLinkOrFile(occupant), occupantBefore);

        // Nor does a deactivation touch what was in the way.
        window.Tasks()->Start(FontTasks::Kind::Deactivate);
        QVERIFY(WaitForTaskEnd(window));
        QVERIFY(!QFileInfo(LinkOf(free)).isSymLink());
        QCOMPARE(ReadLinkOrFile(occupant), occupantBefore);
        if (obstacle == Obstacle::FolderIsAFile)
            QVERIFY(QFile::remove(occupant));
    }

    // Installed fonts get no link and are counted apart: a location of
    // installed fonts only changes nothing, and says so.
    void activationCountsInstalledFontsApart_data()
    {
        QTest::addColumn<bool>("withOwnFont");
        QTest::newRow("installed fonts only") << false;
        QTest::newRow("installed fonts and one of the user's") << true;
    }

    void activationCountsInstalledFontsApart()
    {
        QFETCH(bool, withOwnFont);
        for (const QString &installed : {kInstalledFont, kInstalledBoldFont}) {
            if (!QFileInfo::exists(installed))
                QSKIP("DejaVu Sans is not installed");
        }
        const QString regular =
            CopyFile(Fixture("uninstalled-family-regular.ttf"), NewFolder(), "regular.ttf");
        QStringList files{kInstalledFont, kInstalledBoldFont};
        if (withOwnFont)
            files.append(regular);
        MainWindow window;
        QVERIFY(OpenWindow(window));
        QVERIFY(LoadCollection(window, "Installed", files));

        window.Tasks()->Start(FontTasks::Kind::Activate);
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(window.StatusLabel()->text(),
                 ActivatedText(withOwnFont ? 1 : 0, QStringLiteral("2 were already installed.")));
        QCOMPARE(ListedFilesOf(kFamily), withOwnFont ? QStringList{LinkOf(regular)} : QStringList());

        window.Tasks()->Start(FontTasks::Kind::Deactivate);
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(window.StatusLabel()->text(),
                 DeactivatedText(withOwnFont ? 1 : 0,
                                 QStringLiteral("2 are installed on this computer and stay.")));
        QVERIFY(ActivationEntries().isEmpty());
        QVERIFY(mBoxes->shown.isEmpty());
    }

    // A data folder that cannot be written: nothing is linked, and the result
    // says why in the system's words. As root the folder's mode stops
    // nothing, so that case is left to fileThatCannotBeLinked (a file where
    // the activation folder should be).
    void aReadOnlyActivationFolderIsReportedWithItsReason()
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
        QVERIFY(LoadFolder(window, folder));
        const QString activation = QDir::cleanPath(ActivationFolder());
        const QFileDevice::Permissions writable = QFile::permissions(activation);
        QVERIFY(QFile::setPermissions(activation, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        window.Tasks()->Start(FontTasks::Kind::Activate);
        QVERIFY(WaitForTaskEnd(window));
        const QString activated = window.StatusLabel()->text();
        QVERIFY(QFile::setPermissions(activation, writable));
        // The regular face's holders could not be written either.
        QCOMPARE(activated, ActivatedText(0, QStringLiteral("2 could not be activated: Permission denied.")));
        QCOMPARE(ActivationEntries(), QStringList{LinkFontRegistration::ActivationLinkName(regular)});
        QVERIFY(!QFileInfo(LinkOf(bold)).isSymLink());
        QVERIFY(mBoxes->shown.isEmpty());
    }

    // Deleting an activated location takes back the fonts it activated, and
    // only those no other location holds: a folder and a collection that
    // share a font are deleted in turn, with the program restarted between
    // them or not.
    void deletingActivatedLocationsWithdrawsTheirFonts_data()
    {
        QTest::addColumn<bool>("collectionFirst");
        QTest::addColumn<bool>("restart");
        QTest::newRow("folder, then collection") << false << false;
        QTest::newRow("collection, then folder") << true << false;
        // The holds are read again from the activation folder.
        QTest::newRow("folder, restart, collection") << false << true;
        QTest::newRow("collection, restart, folder") << true << true;
    }

    void deletingActivatedLocationsWithdrawsTheirFonts()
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
        QVERIFY(ActivateRow(*window, window->Locations()->FolderList(), 0));
        QCOMPARE(window->StatusLabel()->text(),
                 ActivatedText(0, QStringLiteral("1 was already active through another location.")));
        QCOMPARE(ListedFilesOf(kFamily), Sorted({LinkOf(bold), LinkOf(regular)}));

        const QString folderQuestion =
            QStringLiteral("Do you want to delete Font Folder: ") +
            Utilities::Isolated(QStringLiteral("Serif")) +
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
            QCOMPARE(window->StatusLabel()->text(), collectionDeleted + DeactivatedText(1, keptByOther));
            QCOMPARE(ListedFilesOf(kFamily), QStringList{LinkOf(regular)});
            QCOMPARE(LinkFontRegistration::Holders(regular), QStringList{platform::FolderLocation(folder)});
            QCOMPARE(window->Locations()->CollectionList()->RowCount(), 0);
        } else {
            QVERIFY(DeleteRow(*window, window->Locations()->FolderList(), folderQuestion));
            QCOMPARE(window->StatusLabel()->text(), folderDeleted + DeactivatedText(0, keptByOther));
            QCOMPARE(ListedFilesOf(kFamily), Sorted({LinkOf(bold), LinkOf(regular)}));
            QCOMPARE(LinkFontRegistration::Holders(regular),
                     QStringList{platform::CollectionLocation(QStringLiteral("Pair"))});
            QCOMPARE(window->Locations()->FolderList()->RowCount(), 0);
        }

        if (restart) {
            window.reset();
            platform::SetFontRegistration(std::make_shared<LinkFontRegistration>());
            window = std::make_unique<MainWindow>();
            QVERIFY(OpenWindow(*window));
        }

        if (collectionFirst) {
            QVERIFY(DeleteRow(*window, window->Locations()->FolderList(), folderQuestion));
            QCOMPARE(window->StatusLabel()->text(), folderDeleted + DeactivatedText(1));
        } else {
            QVERIFY(DeleteRow(*window, window->Locations()->CollectionList(), collectionQuestion));
            QCOMPARE(window->StatusLabel()->text(), collectionDeleted + DeactivatedText(2));
        }
        QVERIFY(ListedFilesOf(kFamily).isEmpty());
        QVERIFY(ActivationEntries().isEmpty());
        QVERIFY(!QFileInfo::exists(LinkFontRegistration::HoldersFolder()));
        QCOMPARE(window->Locations()->FolderList()->RowCount(), 0);
        QCOMPARE(window->Locations()->CollectionList()->RowCount(), 0);
        for (const QString &file : {regular, bold})
            QVERIFY2(QFileInfo(file).isFile() && !QFileInfo(file).isSymLink(), qPrintable(file));
        QVERIFY(mBoxes->shown.isEmpty());
    }

    // A location that activated nothing is deleted with the question of old,
    // and so is one whose fonts another row of the same folder or name holds:
    // those stay active for that row.
    void deletingALocationThatHoldsNothingAsksAsBefore_data()
    {
        QTest::addColumn<bool>("collection");
        QTest::addColumn<bool>("twoRows");
        QTest::newRow("folder never activated") << false << false;
        QTest::newRow("collection never activated") << true << false;
        QTest::newRow("another row names the same folder") << false << true;
        QTest::newRow("another row of the same name") << true << true;
    }

    void deletingALocationThatHoldsNothingAsksAsBefore()
    {
        QFETCH(bool, collection);
        QFETCH(bool, twoRows);
        const QString folder = NewFolder();
        const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
        const QByteArray folderEntry = "Serif\n" + QFile::encodeName(folder) + '\n';
        QVERIFY(WriteLocationLists(twoRows ? folderEntry + "Same\n" + QFile::encodeName(folder) + '\n'
                                           : folderEntry,
                                   twoRows ? "Pair\nPair\n" : "Pair\n"));
        MainWindow window;
        QVERIFY(OpenWindow(window));
        window.FontLocations()->SaveCollectionfonts(QStringLiteral("Pair"), FontsOf({regular}));
        framework::ListBox *list =
            collection ? window.Locations()->CollectionList() : window.Locations()->FolderList();
        if (twoRows)
            QVERIFY(ActivateRow(window, list, 1));
        mBoxes->shown.clear();
        QVERIFY(DeleteRow(window, list,
                          (collection ? QStringLiteral("Do you want to delete Font Collection: ") +
                                            Utilities::Isolated(QStringLiteral("Pair"))
                                      : QStringLiteral("Do you want to delete Font Folder: ") +
                                            Utilities::Isolated(QStringLiteral("Serif")))));
        QCOMPARE(list->RowCount(), twoRows ? 1 : 0);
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

    // A location is not deleted while a task runs, which may be activating
    // it: the user is told to wait, the entry stays, and a delete once the
    // task is over takes back what it activated.
    void deletingWhileATaskRunsIsRefused()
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
        recorder.onBatch = [&](int batch, const BatchSeen &) {
            if (batch == 0)
                window.Commands()->FileDelete()->trigger();
        };
        window.Tasks()->Start(FontTasks::Kind::Activate);
        QVERIFY(WaitForTaskEnd(window));
        recorder.onBatch = nullptr;
        QCOMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(
            mBoxes->shown.at(0).message,
            QStringLiteral("Fonts are being loaded, activated or deactivated. Please delete the Font Folder "
                           "again once that is done."));
        QCOMPARE(window.Locations()->FolderList()->RowCount(), 1);
        QCOMPARE(ActivationEntries().size(), 2);
        QVERIFY(QFileInfo(LinkOf(regular)).isSymLink());
        mBoxes->shown.clear();

        QVERIFY(DeleteRow(window, window.Locations()->FolderList(),
                          QStringLiteral("\n\n2 of its fonts are active through this Font Folder."), true));
        QCOMPARE(window.Locations()->FolderList()->RowCount(), 0);
        QVERIFY(ActivationEntries().isEmpty());
        QVERIFY(ListedFilesOf(kFamily).isEmpty());
    }

    // Fonts whose holds cannot be taken back (a data folder that cannot be
    // written): the entry stays, so that nothing is left active with no
    // location to deactivate it, and the user reads the system's reason.
    void anEntryWhoseFontsCannotBeDeactivatedStays_data()
    {
        QTest::addColumn<bool>("collection");
        QTest::newRow("folder") << false;
        QTest::newRow("collection") << true;
    }

    void anEntryWhoseFontsCannotBeDeactivatedStays()
    {
        QFETCH(bool, collection);
        const QString folder = NewFolder();
        const QString regular = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "regular.ttf");
        const QString bold = CopyFile(Fixture("uninstalled-family-bold.ttf"), folder, "bold.ttf");
        QVERIFY(WriteLocationLists("Serif\n" + QFile::encodeName(folder) + '\n', "Pair\n"));
        const QByteArray listsBefore = ReadLinkOrFile(ListsFolder() + QStringLiteral("/FontFolders.cfg")) +
                                       ReadLinkOrFile(ListsFolder() + QStringLiteral("/FontCollections.cfg"));
        const auto registration = std::make_shared<platform::RecordingFontRegistration>();
        const QString location = collection ? platform::CollectionLocation(QStringLiteral("Pair"))
                                            : platform::FolderLocation(folder);
        registration->SetHeldFiles(location, {bold, regular});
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
        QVERIFY(deleted);
        QCOMPARE(
            registration->Paths(platform::RecordingFontRegistration::Call::Kind::WithdrawFromEveryProgram),
            QStringList({bold, regular}));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).icon, framework::MessageBoxIcon::Stop);
        QCOMPARE(shown.at(0).message,
                 entry + QStringLiteral(
                             " is not deleted: not all the fonts it activated could be deactivated.\n\n"
                             "No fonts were deactivated: nothing changed. 2 could not be deactivated: "
                             "Read-only file system.\n\nIt stays in the list, so that deleting it again "
                             "once that is mended deactivates the rest."));
        QCOMPARE(window.StatusLabel()->text(),
                 DeactivatedText(0, QStringLiteral("2 could not be deactivated: Read-only file system.")));
        QCOMPARE(list->RowCount(), 1);
        QCOMPARE(ReadLinkOrFile(ListsFolder() + QStringLiteral("/FontFolders.cfg")) +
                     ReadLinkOrFile(ListsFolder() + QStringLiteral("/FontCollections.cfg")),
                 listsBefore);
        mBoxes->shown.clear();
    }

private:
    // The folder of the program's lists in the test's data folder.
    static QString ListsFolder()
    {
        return QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Typorama"));
    }

    // Writes the folder and collection lists afresh, for the window opened
    // next.
    static bool WriteLocationLists(const QByteArray &folders, const QByteArray &collections)
    {
        if (!QDir(ListsFolder()).removeRecursively())
            return false;
        return !CopyBytes(folders, QDir(ListsFolder()).filePath(QStringLiteral("FontFolders.cfg")))
                    .isEmpty() &&
               !CopyBytes(collections, QDir(ListsFolder()).filePath(QStringLiteral("FontCollections.cfg")))
                    .isEmpty();
    }

    static library::FontLocations::FontList FontsOf(const QStringList &files)
    {
        library::FontLocations::FontList fonts;
        for (const QString &file : files)
            fonts.append(std::make_shared<library::FontFace>(QFileInfo(file).completeBaseName(), file));
        return fonts;
    }

    // Shows the row's location, as a click on it does, and activates its
    // fonts.
    static bool ActivateRow(MainWindow &window, framework::ListBox *list, int row)
    {
        ClickRow(window, list, row);
        if (!WaitForTaskEnd(window))
            return false;
        window.Tasks()->Start(FontTasks::Kind::Activate);
        return WaitForTaskEnd(window);
    }

    // Chooses the first row of the list and deletes it with the File menu's
    // Delete, answering Yes to a question that reads `question` (or that
    // holds it, when `part`); the question is taken off the boxes shown.
    bool DeleteRow(MainWindow &window, framework::ListBox *list, const QString &question, bool part = false)
    {
        ClickRow(window, list, 0);
        if (!WaitForTaskEnd(window))
            return false;
        const qsizetype before = mBoxes->shown.size();
        window.Commands()->FileDelete()->trigger();
        if (mBoxes->shown.size() <= before)
            return false;
        const framework::MessageBoxRequest asked = mBoxes->shown.takeAt(before);
        if (asked.icon != framework::MessageBoxIcon::Question ||
            (part ? !asked.message.contains(question) : asked.message != question)) {
            qWarning() << "asked:" << asked.message;
            return false;
        }
        return true;
    }

    QString NewFolder()
    {
        const QString path = mFolders.filePath(QStringLiteral("folder%1").arg(++mFolderCount));
        QDir().mkpath(path);
        return path;
    }

    // Writes `bytes` to `path`, making its folder; the path, or empty on failure.
    static QString CopyBytes(const QByteArray &bytes, const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
                   ? path
                   : QString();
    }

    // Clicks the row of the list as the user does, on the page that shows it.
    static void ClickRow(MainWindow &window, framework::ListBox *list, int row)
    {
        window.Locations()->TabPanel()->setCurrentIndex(list == window.Locations()->FolderList() ? 0 : 1);
        QCoreApplication::processEvents();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
    }

    // A link's target, or a file's bytes; empty for nothing at all.
    static QByteArray ReadLinkOrFile(const QString &path)
    {
        if (path.isEmpty())
            return {};
        const QFileInfo info(path);
        if (info.isSymLink())
            return "link to " + QFile::encodeName(info.symLinkTarget());
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir mFolders;
    int mFolderCount = 0;
    std::shared_ptr<BoxRecorder> mBoxes;
};

TYPORAMA_TEST_MAIN_WITH_HOME(QApplication, ActivationTaskTest)

#include "activation_task_test.moc"
