// Activation and deactivation end to end, on real font files: the tasks link
// the shown fonts into the activation folder of a temporary XDG_DATA_HOME,
// where other programs find them through fontconfig, and take away only
// their own links again.

#include "commands/commands.h"
#include "framework/folder_chooser.h"
#include "framework/list_box.h"
#include "framework/modal_dialog.h"
#include "locations/font_collection_dialog.h"
#include "locations/font_folder_dialog.h"
#include "locations/location_panel.h"
#include "platform/font_registration.h"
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

using platform::ActivationFolder;
using platform::LinkFontRegistration;

namespace {

const QString kFamily = QStringLiteral("Typorama Fixture Serif");
const QString kInstalledFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kActivatedTail = QStringLiteral(" fonts. Please restart your applications to add fonts");

// The status after an activation of `fonts` fonts, `failed` of whose files
// got no link: the count covers every font, so the failures are told apart.
QString ActivatedText(int fonts, int failed)
{
    QString text = QStringLiteral(" Activated %1").arg(fonts) + kActivatedTail;
    if (failed > 0)
        text += QStringLiteral(". %1 could not be activated.").arg(failed);
    return text;
}
const QString kDeactivatedTail = QStringLiteral(" fonts. Please restart your applications to remove fonts");

// The status after a deactivation of `fonts` fonts, `held` of which stay
// available to other programs through another location that holds them.
QString DeactivatedText(int fonts, int held)
{
    QString text = QStringLiteral(" Deactivated %1").arg(fonts) + kDeactivatedTail;
    if (held > 0)
        text += QStringLiteral(". %1 stay active through another location.").arg(held);
    return text;
}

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

        window.Commands()->ActivateFonts();
        QVERIFY(WaitForTaskEnd(window));
        // The file that is no font got no link; the installed one needs none.
        QCOMPARE(window.StatusLabel()->text(), ActivatedText(fonts, 1));
        QStringList expected = links;
        expected.sort();
        QCOMPARE(ListedFilesOf(kFamily), expected);
        QCOMPARE(QFileInfo(LinkOf(regular)).symLinkTarget(), regular);
        QCOMPARE(QFileInfo(LinkOf(bold)).symLinkTarget(), bold);
        // Neither the file that is no font nor the installed one got a link.
        QCOMPARE(ActivationEntries().size(), 2);

        window.Commands()->DeactivateFonts();
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(window.StatusLabel()->text(),
                 QStringLiteral(" Deactivated %1").arg(fonts) + kDeactivatedTail);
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
            window.Commands()->ActivateFonts();
            QVERIFY(WaitForTaskEnd(window));
            QCOMPARE(window.StatusLabel()->text(), QStringLiteral(" Activated 1") + kActivatedTail);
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
        window->Commands()->ActivateFonts();
        QVERIFY(WaitForTaskEnd(*window));
        QVERIFY(LoadCollection(*window, "Shared", {regular}));
        if (collectionActivated) {
            window->Commands()->ActivateFonts();
            QVERIFY(WaitForTaskEnd(*window));
            QCOMPARE(window->StatusLabel()->text(), ActivatedText(1, 0));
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
            window->Commands()->DeactivateFonts();
            QVERIFY(WaitForTaskEnd(*window));
            QCOMPARE(window->StatusLabel()->text(), DeactivatedText(1, 1));
            QCOMPARE(ListedFilesOf(kFamily), QStringList{LinkOf(regular)});

            QVERIFY(LoadCollection(*window, "Shared", {regular}));
            window->Commands()->DeactivateFonts();
            QVERIFY(WaitForTaskEnd(*window));
            QCOMPARE(window->StatusLabel()->text(), DeactivatedText(1, 0));
        } else {
            window->Commands()->DeactivateFonts();
            QVERIFY(WaitForTaskEnd(*window));
            QCOMPARE(window->StatusLabel()->text(), DeactivatedText(0, 1));
            QCOMPARE(ListedFilesOf(kFamily), both);

            QVERIFY(LoadFolder(*window, folder));
            window->Commands()->DeactivateFonts();
            QVERIFY(WaitForTaskEnd(*window));
            QCOMPARE(window->StatusLabel()->text(), DeactivatedText(2, 0));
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
        window.Commands()->ActivateFonts();
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(window.StatusLabel()->text(), ActivatedText(2, 0));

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

        window.Commands()->DeactivateFonts();
        QVERIFY(WaitForTaskEnd(window));
        if (oldRowStays) {
            QCOMPARE(window.StatusLabel()->text(), DeactivatedText(0, 2));
            QCOMPARE(ActivationEntries().size(), 2);
            ClickRow(window, window.Locations()->CollectionList(), 0);
            QVERIFY(WaitForTaskEnd(window));
            QCOMPARE(window.Locations()->Shown().collectionName, QStringLiteral("Old"));
            window.Commands()->DeactivateFonts();
            QVERIFY(WaitForTaskEnd(window));
        }
        QCOMPARE(window.StatusLabel()->text(), DeactivatedText(2, 0));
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
        window.Commands()->ActivateFonts();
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
            window.Commands()->DeactivateFonts();
            QVERIFY(WaitForTaskEnd(window));
            QCOMPARE(ListedFilesOf(kFamily), QStringList({LinkOf(bold), LinkOf(regular)}));
            QVERIFY(!QFileInfo(LinkOf(other)).isSymLink());
            QVERIFY(LoadFolder(window, folder));
        }
        window.Commands()->DeactivateFonts();
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(window.StatusLabel()->text(), DeactivatedText(2, 0));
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
        window.Commands()->ActivateFonts();
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(window.StatusLabel()->text(), ActivatedText(2, 0));
        QCOMPARE(ActivationEntries(), QStringList{LinkFontRegistration::ActivationLinkName(regular)});
        QCOMPARE(ListedFilesOf(QStringLiteral("DejaVu Sans")), listedBefore);
        QCOMPARE(ListedFilesOf(kFamily), QStringList{LinkOf(regular)});

        window.Commands()->DeactivateFonts();
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(window.StatusLabel()->text(), DeactivatedText(2, 0));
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
        window.Commands()->ActivateFonts();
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
        window.Commands()->DeactivateFonts();
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(window.StatusLabel()->text(), QStringLiteral(" Deactivated 2") + kDeactivatedTail);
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
        window.Commands()->ActivateFonts();
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(ActivationEntries().size(), 2);

        // Both vanish; the bold one is gone before it was ever linked.
        QVERIFY(QFile::remove(LinkOf(bold)));
        QVERIFY(QFile::remove(regular));
        QVERIFY(QFile::remove(bold));
        TaskRecorder recorder(window);
        window.Commands()->ActivateFonts();
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(recorder.Keys(), QStringList({"start", "total", "increment", "increment", "end"}));
        QCOMPARE(ActivationEntries(), QStringList{LinkFontRegistration::ActivationLinkName(regular)});
        QCOMPARE(window.StatusLabel()->text(), ActivatedText(2, 2));

        // The dangling link of the vanished file is ours, and goes.
        window.Commands()->DeactivateFonts();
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
        QTest::newRow("a file of that name in the way") << Obstacle::ForeignFile << 1;
        QTest::newRow("a foreign link of that name in the way") << Obstacle::ForeignLink << 1;
        QTest::newRow("not a font") << Obstacle::NotAFont << 1;
        QTest::newRow("the activation folder cannot be made") << Obstacle::FolderIsAFile << 0;
    }

    void fileThatCannotBeLinked()
    {
        QFETCH(Obstacle, obstacle);
        QFETCH(int, linked);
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
        window.Commands()->ActivateFonts();
        QVERIFY(WaitForTaskEnd(window));
        QCOMPARE(recorder.Keys(), QStringList({"start", "total", "increment", "increment", "end"}));
        QCOMPARE(window.StatusLabel()->text(), ActivatedText(2, 2 - linked));
        QVERIFY(mBoxes->shown.isEmpty());
        QCOMPARE(ListedFilesOf(kFamily).contains(LinkOf(free)), linked == 1);
        QCOMPARE(QFileInfo(LinkOf(free)).isSymLink(), linked == 1);
        QCOMPARE(ReadLinkOrFile(occupant), occupantBefore);

        // Nor does a deactivation touch what was in the way.
        window.Commands()->DeactivateFonts();
        QVERIFY(WaitForTaskEnd(window));
        QVERIFY(!QFileInfo(LinkOf(free)).isSymLink());
        QCOMPARE(ReadLinkOrFile(occupant), occupantBefore);
        if (obstacle == Obstacle::FolderIsAFile)
            QVERIFY(QFile::remove(occupant));
    }

private:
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
