#pragma once

// The activation task's test: its fixture and helpers here, its cases in
// activation_task_test.cpp (activating and deactivating) and
// activation_obstacles_test.cpp (what stands in the way, and deleting
// activated locations).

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

namespace activation_task_test_support {

const QString kFamily = QStringLiteral("Typorama Fixture Serif");
const QString kInstalledFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kInstalledBoldFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
const QString kActivatedTail = QStringLiteral(" fonts. Please restart your applications to add fonts");

const QString kDeactivatedTail = QStringLiteral(" fonts. Please restart your applications to remove fonts");

// The status after an activation that linked `linked` fonts, followed by
// what it says of the fonts it passed by.
inline QString ActivatedText(int linked, const QString &passedBy = QString())
{
    const QString text = linked > 0 ? QStringLiteral(" Activated %1").arg(linked) + kActivatedTail
                                    : QStringLiteral(" No fonts were activated: nothing changed");
    return passedBy.isEmpty() ? text : text + QStringLiteral(". ") + passedBy;
}

// The status after a deactivation that removed `removed` links, followed by
// what it says of the fonts it passed by.
inline QString DeactivatedText(int removed, const QString &passedBy = QString())
{
    const QString text = removed > 0 ? QStringLiteral(" Deactivated %1").arg(removed) + kDeactivatedTail
                                     : QStringLiteral(" No fonts were deactivated: nothing changed");
    return passedBy.isEmpty() ? text : text + QStringLiteral(". ") + passedBy;
}

const QString kNotAFont = QStringLiteral("1 could not be activated: not a font file.");

// The files that fc-list reports for the family, in this test's environment
// (the temporary HOME and XDG folders).
inline QStringList ListedFilesOf(const QString &family)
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
inline QStringList ActivationEntries()
{
    QStringList names = QDir(ActivationFolder())
                            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(QDir(LinkFontRegistration::HoldersFolder()).dirName());
    names.sort();
    return names;
}

inline QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

inline QString LinkOf(const QString &file)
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

} // namespace activation_task_test_support

using namespace activation_task_test_support;

Q_DECLARE_METATYPE(Obstacle)

class ActivationTaskTest : public QObject
{
    Q_OBJECT

public:
    explicit ActivationTaskTest(const test_support::TemporaryHome &) {}

private slots:
    void initTestCase();

    void init();

    void activationShowsTheFontsToOtherProgramsAndDeactivationHidesThem_data();

    void activationShowsTheFontsToOtherProgramsAndDeactivationHidesThem();

    void activatingTwiceKeepsOneLinkPerFile();

    // A folder and a collection that share a font: deactivating one leaves
    // the shared font to the other, and says so.
    void overlappingLocationsKeepTheirSharedFonts_data();

    void overlappingLocationsKeepTheirSharedFonts();

    // A collection renamed with Edit deactivates under its new name what it
    // activated under the old one. While another row keeps the old name, the
    // fonts stay held by that row, which deactivates them.
    void aRenamedCollectionDeactivatesWhatItActivated_data();

    void aRenamedCollectionDeactivatesWhatItActivated();

    // The fonts of a folder are held by the folder they lie in. An entry
    // whose path was edited still shows the old path's fonts and deactivates
    // them; once it shows the new path's fonts, those of the old path stay
    // to whatever shows the old path.
    void aFolderEntryWithAnEditedPathDeactivatesWhatItShows_data();

    void aFolderEntryWithAnEditedPathDeactivatesWhatItShows();

    // A folder that holds a link into the installed fonts: the installed
    // font gets no second link, so other programs list it once.
    void aLinkIntoTheInstalledFontsIsPassedBy();

    // A deactivation takes away our own links to the shown files, and
    // nothing else: not a file or foreign link of the same name, not our
    // links to other files.
    void deactivationRemovesOnlyItsOwnLinks();

    // Files deleted after the load: the activation passes them by without a
    // link; links made before they vanished are still taken away.
    void fontsThatVanishAfterTheLoad();

    // A file that no link can be made for is passed by quietly; the run
    // goes on with the other fonts and leaves what is in the way alone.
    void fileThatCannotBeLinked_data();

    void fileThatCannotBeLinked();

    // Installed fonts get no link and are counted apart: a location of
    // installed fonts only changes nothing, and says so.
    void activationCountsInstalledFontsApart_data();

    void activationCountsInstalledFontsApart();

    // A data folder that cannot be written: nothing is linked, and the result
    // says why in the system's words. As root the folder's mode stops
    // nothing, so that case is left to fileThatCannotBeLinked (a file where
    // the activation folder should be).
    void aReadOnlyActivationFolderIsReportedWithItsReason();

    // Deleting an activated location takes back the fonts it activated, and
    // only those no other location holds: a folder and a collection that
    // share a font are deleted in turn, with the program restarted between
    // them or not.
    void deletingActivatedLocationsWithdrawsTheirFonts_data();

    void deletingActivatedLocationsWithdrawsTheirFonts();

    // A location that activated nothing is deleted with the question of old,
    // and so is one whose fonts another row of the same folder or name holds:
    // those stay active for that row.
    void deletingALocationThatHoldsNothingAsksAsBefore_data();

    void deletingALocationThatHoldsNothingAsksAsBefore();

    // A location is not deleted while a task runs, which may be activating
    // it: the user is told to wait, the entry stays, and a delete once the
    // task is over takes back what it activated.
    void deletingWhileATaskRunsIsRefused();

    // Fonts whose holds cannot be taken back (a data folder that cannot be
    // written): the entry stays, so that nothing is left active with no
    // location to deactivate it, and the user reads the system's reason.
    void anEntryWhoseFontsCannotBeDeactivatedStays_data();

    void anEntryWhoseFontsCannotBeDeactivatedStays();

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
