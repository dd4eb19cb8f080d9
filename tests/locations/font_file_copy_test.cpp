/*
 * Tests copying font files at two levels. Some tests call CopyFontFiles() directly and read its
 * Summary; others write a collection's lists, open the main window, choose the menu command with
 * the mouse and read the folder, the message box and the status line. In those, the lists come
 * first, then OpenBook(), then the chooser's answer, then ChooseCopy(). Full disks, slow disks and
 * a cancel in mid-file are played by a copier put in with SetCopier(), which stays in force until
 * it is replaced, so a guard resets it.
 */
#include "commands/commands.h"
#include "commands/menu_bar.h"
#include "framework/folder_chooser.h"
#include "framework/folder_item.h"
#include "framework/list_box.h"
#include "framework/message_box.h"
#include "library/font_locations.h"
#include "location_test_support.h"
#include "locations/font_file_copy.h"
#include "shell/main_window.h"
#include "support/test_environment.h"
#include "tasks/font_tasks.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>

namespace {

// Real font files of the system, used as sources. initTestCase() stops the run if one is missing.
const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kDejaVuSerif = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
const QString kDejaVuMono = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
const QString kCantarell = QStringLiteral("/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf");
const QString kCollections = QStringLiteral("FontCollections.cfg");
// The fonts of the collection "Book", two lines for each: a name, then the path of the file.
const QString kBookList = QStringLiteral("Book-FontCollection.cfg");
// Differs from the font files' contents, so an overwritten file shows up in a comparison.
const QByteArray kMine = "a file of the user's own, not to be replaced\n";

// A file that cannot be opened gives a marker instead of an empty array, so it is not mistaken for
// an empty file.
QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces what the file held. A short write counts as a failure.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A widget that counts how often it is painted.
class PaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

// Copying a collection's font files into a folder: the copy itself on real
// font files, and the Font menu's command over a loaded collection.
class FontFileCopyTest : public QObject, protected location_test::MainWindowFixture
{
    Q_OBJECT

public:
    // The argument is not used, but requiring it means that a temporary home exists before the
    // fixture and its members are constructed.
    explicit FontFileCopyTest(test_support::TemporaryHome &) {}

private:
    QList<framework::FolderItem> Items(const QStringList &paths)
    {
        QList<framework::FolderItem> items;
        for (const QString &path : paths)
            items.append(framework::FolderItem(path));
        return items;
    }

    // Opens the main window and shows the collection "Book".
    void OpenBook(const QByteArray &list)
    {
        // Both lists must be on disk before the window opens. Row 0 is the one collection written
        // here, and the wait at the end lets the running task finish, so callers may count the
        // fonts at once. A failed check returns from this helper only, not from the test that
        // called it.
        QVERIFY(Write(kCollections, "Book\n"));
        QVERIFY(Write(kBookList, list));
        OpenWindow();
        ClickRow(Collections(), 0);
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
    }

    // Chooses "Copy collection to folder" in the Font menu with the mouse.
    void ChooseCopy()
    {
        // Needs an open window and, unless the choice is to be cancelled, an answer already set in
        // mChooser. Clicks go to the places where the menu bar and the menu draw their entries.
        // Callers check the results right after this returns, so the command has to be finished by
        // then.
        auto *bar = qobject_cast<QMenuBar *>(mWindow->menuWidget());
        QVERIFY(bar);
        QMenu *menu = mWindow->MainMenu()->FontMenu();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY(menu->isVisible());
        QAction *entry = mWindow->Commands()->CopyFromCollection();
        // The ampersand marks the access key and is part of the action's text.
        QCOMPARE(entry->text(), QStringLiteral("&Copy collection to folder"));
        QVERIFY(entry->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        QTRY_VERIFY(!menu->isVisible());
    }

    // Hidden and system entries are listed too, so a leftover partial file or an odd entry cannot
    // go unnoticed. Sorting by name gives the lists a fixed order to compare with.
    QStringList Entries(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    // The folder copied into. init() makes a new one for each test and cleanup() deletes it, so no
    // test meets another's files.
    std::unique_ptr<QTemporaryDir> mDestination;

private slots:
    void initTestCase()
    {
        QVERIFY(mData.isValid());
        for (const QString &font : {kDejaVuSans, kDejaVuSerif, kDejaVuMono, kCantarell})
            QVERIFY2(QFile::exists(font), qPrintable(font));
    }

    void init()
    {
        // Lists left by an earlier test would otherwise be loaded by the next window.
        mData.RemoveLists();
        mDestination = std::make_unique<QTemporaryDir>();
        QVERIFY(mDestination->isValid());
        RecordMessageBoxes();
        RecordFolderChoices();
    }

    void cleanup()
    {
        // The window goes first, while the folder it may still refer to exists.
        CloseWindow();
        mDestination.reset();
    }

    // ---- The copy -------------------------------------------------------------------

    void filesAreCopiedByteForByteAndFailuresDoNotStopTheCopy()
    {
        const QString folder = mDestination->path();
        // Occupies the target name of the third source, to force a clash.
        QVERIFY(WriteFile(QDir(folder).filePath("DejaVuSerif.ttf"), kMine));
        QTemporaryDir sources;
        const QString pipe = sources.filePath("Pipe.ttf");
        // A pipe exists under a font's name but is not a regular file. Simply opening it for
        // reading would wait for a writer that never comes, so a copy that does not refuse it
        // would hang here.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QList<qsizetype> done;
        const font_file_copy::Summary summary = font_file_copy::CopyFontFiles(
            Items({kDejaVuSans, "/nonexistent/Missing.ttf", kDejaVuSerif, pipe, kCantarell}), folder,
            [&](qsizetype count) { done.append(count); });
        // The callback comes after every source, whatever became of it, and gives the number dealt
        // with so far.
        QCOMPARE(done, QList<qsizetype>({1, 2, 3, 4, 5}));
        // The five sources divide into 2 copied, 1 there already and 2 failed.
        QCOMPARE(summary.copied, 2);
        QCOMPARE(summary.alreadyThere, 1);
        QCOMPARE(Entries(folder),
                 QStringList({"Cantarell-Regular.otf", "DejaVuSans.ttf", "DejaVuSerif.ttf"}));
        QCOMPARE(Bytes(QDir(folder).filePath("DejaVuSans.ttf")), Bytes(kDejaVuSans));
        QCOMPARE(Bytes(QDir(folder).filePath("Cantarell-Regular.otf")), Bytes(kCantarell));
        // The clash leaves the file that was there.
        QCOMPARE(Bytes(QDir(folder).filePath("DejaVuSerif.ttf")), kMine);
        // Failures keep the order of the sources: the missing file was second, the pipe fourth.
        QCOMPARE(summary.failures.size(), 2);
        QCOMPARE(summary.failures.at(0),
                 QStringLiteral("\"/nonexistent/Missing.ttf\": No such file or directory."));
        QVERIFY2(summary.failures.at(1).contains(pipe), qPrintable(summary.failures.at(1)));
        // Nothing was moved.
        QVERIFY(QFile::exists(kDejaVuSans) && QFile::exists(kCantarell) && QFile::exists(pipe));
    }

    void aFolderThatVanishesFailsEveryCopyAfterIt()
    {
        const QString folder = mDestination->path();
        bool removed = false;
        const font_file_copy::Summary summary = font_file_copy::CopyFontFiles(
            Items({"/nonexistent/First.ttf", kDejaVuSans, kCantarell}), folder, [&](qsizetype) {
                // Called after the first file, which has failed for its own reason. The folder is
                // gone before the two real fonts are tried.
                if (!removed)
                    removed = QDir(folder).removeRecursively();
            });
        QVERIFY(removed);
        QCOMPARE(summary.copied, 0);
        QCOMPARE(summary.failures.size(), 3);
        // The source exists; it is the target's folder that is missing, yet the message names the
        // source. The characters around the path are Unicode direction isolates, which keep its
        // writing direction from affecting the rest of the sentence.
        QCOMPARE(summary.failures.at(1),
                 QStringLiteral("\"\u2068%1\u2069\": No such file or directory.").arg(kDejaVuSans));
        QCOMPARE(summary.failures.at(2),
                 QStringLiteral("\"\u2068%1\u2069\": No such file or directory.").arg(kCantarell));
        // The copy must not create the folder again.
        QVERIFY(!QFileInfo::exists(folder));
    }

    // A file system that fills up part way: the system's reason is told, the
    // partial file is removed, and the copy goes on with the next file. The
    // real one is a small tmpfs, which only a test run with the right to
    // mount one can make; the stand-in copier plays the same failure anywhere.
    void aFullDiskIsToldInTheSystemsWords_data()
    {
        QTest::addColumn<bool>("realDisk");
        QTest::newRow("stand-in copier") << false;
        QTest::newRow("full tmpfs") << true;
    }

    void aFullDiskIsToldInTheSystemsWords()
    {
        QFETCH(bool, realDisk);
        const QString folder = mDestination->path();
        // Only one of the two guards is filled, depending on the row. Being locals, they act on
        // every way out of the function, a failed check included, and so before cleanup() deletes
        // the folder. The std::function type gives both a type that can be declared before the
        // lambda is known.
        std::optional<QScopeGuard<std::function<void()>>> unmount;
        std::optional<QScopeGuard<std::function<void()>>> restore;
        if (realDisk) {
            // Room for the small Cantarell file, not for DejaVu Sans.
            if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=200k") != 0)
                QSKIP("No tmpfs can be mounted here.");
            // Set only once the mount has succeeded. MNT_DETACH takes the file system out of the
            // tree even if something still has it in use.
            unmount.emplace(std::function<void()>(
                [folder] { ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH); }));
        } else {
            restore.emplace(std::function<void()>([] { font_file_copy::SetCopier({}); }));
            font_file_copy::SetCopier(
                [](const QString &source, const QString &target, const font_file_copy::KeepGoing &keepGoing) {
                    if (source == kDejaVuSans) {
                        // Some bytes reached the disk before it filled up.
                        WriteFile(target, "partial");
                        QFile::remove(target);
                        // A copier reports failure as an errno value, which the summary turns into
                        // the system's words: "No space left on device."
                        return ENOSPC;
                    }
                    return font_file_copy::CopyBytes(source, target, keepGoing);
                });
        }
        // The third entry has another name but the same file as the first. By then
        // Cantarell-Regular.otf is in the folder, so it counts as there already, which also shows
        // that the copy went on after the failure: 1 copied + 1 there + 1 failed = 3.
        OpenBook("Cantarell\n" + kCantarell.toUtf8() + "\nDejaVu Sans\n" + kDejaVuSans.toUtf8() +
                 "\nDejaVu Serif Copy\n" + kCantarell.toUtf8() + '\n');
        mChooser->answers = {folder};
        ChooseCopy();
        QCOMPARE(Entries(folder), QStringList{"Cantarell-Regular.otf"});
        QCOMPARE(Bytes(QDir(folder).filePath("Cantarell-Regular.otf")), Bytes(kCantarell));
        QCOMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Caution);
        // Both values go into one arg() call, so a percent sign in the folder's path is not taken
        // for a place marker.
        QCOMPARE(mBoxes->shown.first().message,
                 QStringLiteral("1 of 3 font files copied to \"%1\".\n"
                                "1 file of the same name there already, left as they were.\n"
                                "1 file could not be copied:\n"
                                "\"\u2068%2\u2069\": No space left on device.")
                     .arg(folder, kDejaVuSans));
        QCOMPARE(
            mWindow->StatusLabel()->text(),
            QStringLiteral(" Copied 1 of 3 font files to \"%1\": 1 there already, 1 failed.").arg(folder));
    }

    void theWindowRepaintsDuringALongCopy()
    {
        // This widget has nothing to do with the copy. It gets painted during the copy only if
        // CopyFontFiles() lets events through between files.
        PaintCounter widget;
        widget.resize(50, 50);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // Lets the paints caused by showing the window pass before the count starts at zero.
        QTest::qWait(20);
        widget.paints = 0;
        // Missing files fail at once; each failure takes a millisecond here,
        // so the copy takes about a second in all.
        QStringList missing;
        for (int i = 0; i < 1000; ++i)
            missing.append(QStringLiteral("/nonexistent/Font%1.ttf").arg(i));
        int paintsDuringCopy = 0;
        font_file_copy::CopyFontFiles(Items(missing), mDestination->path(), [&](qsizetype) {
            // This only requests a paint; the paint itself comes when events are next handled.
            widget.update();
            // Read inside the callback, so paints that arrive after the copy has returned do not
            // count.
            paintsDuringCopy = widget.paints;
            QThread::msleep(1);
        });
        // A low bound for slow machines: five paints in about a second is one in 200 ms.
        QVERIFY2(paintsDuringCopy >= 5, qPrintable(QString::number(paintsDuringCopy)));
    }

    void aLongCopyShowsItsProgress()
    {
        // Many files of their own names, each a link to one font file.
        QTemporaryDir sources;
        // The names must differ, since equal file names would clash in the one destination folder.
        QByteArray list;
        constexpr int kFiles = 60;
        for (int i = 0; i < kFiles; ++i) {
            const QString link = sources.filePath(QStringLiteral("Font%1.ttf").arg(i));
            QVERIFY(QFile::link(kDejaVuSans, link));
            list += "Font " + QByteArray::number(i) + '\n' + QFile::encodeName(link) + '\n';
        }
        OpenBook(list);
        // Links to the same font file count as separate fonts.
        QCOMPARE(mWindow->FontLocations()->AllFonts.size(), kFiles);
        int copies = 0;
        int seenProgress = 0;
        // The copier below refers to the local counters. Declared after them, this guard runs
        // before they go out of scope.
        const auto restore = qScopeGuard([] { font_file_copy::SetCopier({}); });
        font_file_copy::SetCopier(
            [&](const QString &source, const QString &target, const font_file_copy::KeepGoing &keepGoing) {
                ++copies;
                // Looked up anew on each call, because the window may not exist yet or may still
                // be hidden during the first files.
                auto *progress = mWindow->findChild<QProgressDialog *>(QStringLiteral("CopyProgress"));
                if (progress && progress->isVisible()) {
                    ++seenProgress;
                    // It counts the files done.
                    if (progress->value() != copies - 1 || progress->maximum() != kFiles)
                        return EPROTO;
                }
                // A slow disk: the copy takes more than a second.
                QThread::msleep(20);
                return font_file_copy::CopyBytes(source, target, keepGoing);
            });
        mChooser->answers = {mDestination->path()};
        ChooseCopy();
        QCOMPARE(copies, kFiles);
        // The first files may pass before the window appears, so only more than 10 of the 60
        // copies have to see it.
        QVERIFY2(seenProgress > 10, qPrintable(QString::number(seenProgress)));
        QCOMPARE(Entries(mDestination->path()).size(), kFiles);
        // Gone at the end, with the summary told.
        auto *progress = mWindow->findChild<QProgressDialog *>(QStringLiteral("CopyProgress"));
        QVERIFY(!progress || !progress->isVisible());
        // The first arg() fills both places marked %1, giving "60 of 60"; the second fills in the
        // folder.
        QCOMPARE(Messages(), QStringList{QStringLiteral("%1 of %1 font files copied to \"%2\".")
                                             .arg(kFiles)
                                             .arg(mDestination->path())});
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Note);
    }

    // A cancel between two files: the files copied stay, the rest is counted.
    void aCancelBetweenFilesKeepsWhatWasCopied()
    {
        qsizetype doneSoFar = 0;
        // The last argument is asked whether to stop. It says yes once one file is done, so the
        // second source is never started.
        const font_file_copy::Summary summary = font_file_copy::CopyFontFiles(
            Items({kCantarell, kDejaVuSans, kDejaVuSerif}), mDestination->path(),
            [&](qsizetype done) { doneSoFar = done; }, [&] { return doneSoFar >= 1; });
        QCOMPARE(summary.copied, 1);
        // Files not reached are counted apart from failures.
        QCOMPARE(summary.notCopied, 2);
        // The callback is not called for the files left out, so the count stays at 1.
        QCOMPARE(doneSoFar, 1);
        QCOMPARE(Entries(mDestination->path()), QStringList{"Cantarell-Regular.otf"});
        QCOMPARE(Bytes(QDir(mDestination->path()).filePath("Cantarell-Regular.otf")), Bytes(kCantarell));
        // The total is the sum of all outcomes: 1 + 0 + 0 + 2 = 3. The window's status label shows
        // such a text with a blank in front.
        QCOMPARE(font_file_copy::StatusText(summary, mDestination->path()),
                 QStringLiteral("Copied 1 of 3 font files to \"%1\" before the copy was cancelled: 0 there "
                                "already, 0 failed, 2 not copied.")
                     .arg(mDestination->path()));
    }

    // The user presses the progress window's Cancel while DejaVu Sans is
    // half copied: the file copied before stays whole, the half copy goes,
    // and the summary counts both.
    void cancelOnTheProgressStopsTheCopy()
    {
        const QString folder = mDestination->path();
        const QString halfCopied = QDir(folder).filePath("DejaVuSans.ttf");
        OpenBook("Cantarell\n" + kCantarell.toUtf8() + "\nDejaVu Sans\n" + kDejaVuSans.toUtf8() +
                 "\nDejaVu Serif\n" + kDejaVuSerif.toUtf8() + '\n');
        qint64 partialSize = -1;
        bool pressed = false;
        const auto restore = qScopeGuard([] { font_file_copy::SetCopier({}); });
        font_file_copy::SetCopier(
            [&](const QString &source, const QString &target, const font_file_copy::KeepGoing &keepGoing) {
                // Other files are copied normally; only DejaVu Sans, the second in the list, is
                // held up.
                if (source != kDejaVuSans)
                    return font_file_copy::CopyBytes(source, target, keepGoing);
                int pieces = 0;
                // CopyBytes() asks this function whether to go on while it copies. Wrapping the
                // real keepGoing gives a place to act in the middle of a file, at the second
                // question, when part of the file has been written.
                return font_file_copy::CopyBytes(source, target, [&] {
                    if (++pieces == 2 && !pressed) {
                        // A slow disk: the progress shows, and the user cancels.
                        QElapsedTimer waited;
                        waited.start();
                        QProgressDialog *progress = nullptr;
                        // Calling keepGoing() over and over lets the progress window appear and
                        // handle events. Its answer is of no interest yet, as nobody has
                        // cancelled. The ten-second limit keeps a window that never shows from
                        // hanging the test; pressed then stays false and the check after the copy
                        // fails.
                        while (!(progress && progress->isVisible()) && waited.elapsed() < 10000) {
                            keepGoing();
                            QThread::msleep(5);
                            progress = mWindow->findChild<QProgressDialog *>(QStringLiteral("CopyProgress"));
                        }
                        // Measured before the click, because the partial file is removed once the
                        // copy stops.
                        partialSize = QFileInfo(target).size();
                        // The button is looked up by type alone, so its text is compared before it
                        // is clicked.
                        auto *cancel = progress ? progress->findChild<QPushButton *>() : nullptr;
                        if (cancel && cancel->isVisible() && cancel->text() == QStringLiteral("Cancel")) {
                            QTest::mouseClick(cancel, Qt::LeftButton);
                            pressed = true;
                        }
                    }
                    // Asked after the click, so this answer carries the cancel back to
                    // CopyBytes().
                    return keepGoing();
                });
            });
        mChooser->answers = {folder};
        ChooseCopy();
        QVERIFY(pressed);
        // Some of the file had been written when the cancel came.
        QVERIFY2(partialSize > 0 && partialSize < QFileInfo(kDejaVuSans).size(),
                 qPrintable(QString::number(partialSize)));
        QVERIFY(!QFile::exists(halfCopied));
        QCOMPARE(Entries(folder), QStringList{"Cantarell-Regular.otf"});
        QCOMPARE(Bytes(QDir(folder).filePath("Cantarell-Regular.otf")), Bytes(kCantarell));
        // The two files not copied are the half-copied DejaVu Sans and DejaVu Serif, which was
        // never started. A file stopped by the user is not a failure, so the icon is a note rather
        // than a caution.
        QCOMPARE(Messages(), QStringList{QStringLiteral("The copy was cancelled. 1 of 3 font files copied to "
                                                        "\"%1\".\n2 files not copied.")
                                             .arg(folder)});
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Note);
        QCOMPARE(mWindow->StatusLabel()->text(),
                 QStringLiteral(" Copied 1 of 3 font files to \"%1\" before the copy was cancelled: 0 there "
                                "already, 0 failed, 2 not copied.")
                     .arg(folder));
        auto *progress = mWindow->findChild<QProgressDialog *>(QStringLiteral("CopyProgress"));
        QVERIFY(!progress || !progress->isVisible());
        // No busy cursor may remain after a cancelled copy.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // ---- The Font menu's command ---------------------------------------------------

    void theCollectionShownIsCopiedToTheChosenFolder()
    {
        const QString folder = mDestination->path();
        QVERIFY(WriteFile(QDir(folder).filePath("DejaVuSerif.ttf"), kMine));
        // Five entries with different fates: two to copy, one missing, one that clashes with the
        // user's file, and "Notes", which points to a configuration file instead of a font.
        const QByteArray list = "DejaVu Sans\n" + kDejaVuSans.toUtf8() +
                                "\nGone\n/nonexistent/Gone.ttf\n"
                                "DejaVu Serif\n" +
                                kDejaVuSerif.toUtf8() + "\nNotes\n" +
                                QFile::encodeName(test_support::Fixture("bom-collections.cfg")) +
                                "\nCantarell\n" + kCantarell.toUtf8() + '\n';
        OpenBook(list);
        // "Notes" is dropped on loading, while the missing file still counts as a font of the
        // collection. That leaves 4, the total in the messages: 2 copied + 1 there + 1 failed.
        QCOMPARE(mWindow->FontLocations()->AllFonts.size(), 4);
        mChooser->answers = {QDir::toNativeSeparators(folder)};
        ChooseCopy();
        QCOMPARE(mChooser->requests.size(), 1);
        const framework::FolderChooserRequest &request = mChooser->requests.front();
        QCOMPARE(request.title, QStringLiteral("Destination Folder"));
        QCOMPARE(request.actionCaption, QStringLiteral("Select"));
        QCOMPARE(request.prompt, QStringLiteral("Select a folder to copy the Font Collection to."));
        // The chooser starts in the user's documents folder, not in a folder of the fonts.
        QCOMPARE(request.initialFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QCOMPARE(request.parent, mWindow.get());
        // Only the fonts shown are copied, and the clash is left alone.
        QCOMPARE(Entries(folder),
                 QStringList({"Cantarell-Regular.otf", "DejaVuSans.ttf", "DejaVuSerif.ttf"}));
        QCOMPARE(Bytes(QDir(folder).filePath("DejaVuSans.ttf")), Bytes(kDejaVuSans));
        QCOMPARE(Bytes(QDir(folder).filePath("Cantarell-Regular.otf")), Bytes(kCantarell));
        QCOMPARE(Bytes(QDir(folder).filePath("DejaVuSerif.ttf")), kMine);
        // The summary tells every outcome, and each failure with its reason.
        QCOMPARE(Messages(),
                 QStringList{QStringLiteral("2 of 4 font files copied to \"%1\".\n"
                                            "1 file of the same name there already, left as they "
                                            "were.\n"
                                            "1 file could not be copied:\n"
                                            "\"/nonexistent/Gone.ttf\": No such file or directory.")
                                 .arg(folder)});
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Caution);
        QCOMPARE(
            mWindow->StatusLabel()->text(),
            QStringLiteral(" Copied 2 of 4 font files to \"%1\": 1 there already, 1 failed.").arg(folder));
        // The collection and its list stay as they were, and so does the cursor.
        QCOMPARE(mData.ReadList(kBookList), list);
        QCOMPARE(mWindow->FontLocations()->AllFonts.size(), 4);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void aSuccessfulCopyReplacesAnEarlierFailureInTheStatusLine()
    {
        QTemporaryDir sources;
        const QString late = sources.filePath(QStringLiteral("Late.ttf"));
        // Late.ttf is listed but does not exist yet, so the first copy has one failure.
        OpenBook("DejaVu Sans Mono\n" + kDejaVuMono.toUtf8() + "\nLate\n" + QFile::encodeName(late) + '\n');
        mChooser->answers = {mDestination->path()};
        ChooseCopy();
        QVERIFY(mWindow->StatusLabel()->text().endsWith(QStringLiteral("1 failed.")));

        // Into a second folder, once the missing file is there.
        QVERIFY(QFile::copy(kDejaVuSans, late));
        // In the first folder DejaVuSansMono.ttf would now count as there already.
        QTemporaryDir second;
        mChooser->answers = {second.path()};
        // Emptied so that the checks below see only the second copy's message.
        mBoxes->shown.clear();
        ChooseCopy();
        QCOMPARE(Entries(second.path()), QStringList({"DejaVuSansMono.ttf", "Late.ttf"}));
        QCOMPARE(mWindow->StatusLabel()->text(),
                 QStringLiteral(" Copied 2 of 2 font files to \"%1\": 0 there already, 0 failed.")
                     .arg(second.path()));
        QCOMPARE(Messages(),
                 QStringList{QStringLiteral("2 of 2 font files copied to \"%1\".").arg(second.path())});
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Note);
    }

    void aCancelledChoiceCopiesNothing()
    {
        OpenBook("DejaVu Sans\n" + kDejaVuSans.toUtf8() + '\n');
        const QString status = mWindow->StatusLabel()->text();
        // No answer was set in mChooser, which stands for the user cancelling the choice.
        ChooseCopy();
        QCOMPARE(mChooser->requests.size(), 1);
        QVERIFY(Entries(mDestination->path()).isEmpty());
        QCOMPARE(mWindow->StatusLabel()->text(), status);
        QVERIFY(mBoxes->shown.isEmpty());
    }

    void anUnusableFolderIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing folder") << "missing";
        QTest::newRow("a file") << "file";
    }

    void anUnusableFolderIsRefused()
    {
        QFETCH(QString, kind);
        OpenBook("DejaVu Sans\n" + kDejaVuSans.toUtf8() + '\n');
        // A path inside the temporary folder that nothing has created.
        QString chosen = QDir(mDestination->path()).filePath("gone");
        if (kind == QLatin1String("file")) {
            chosen = QDir(mDestination->path()).filePath("a file");
            QVERIFY(WriteFile(chosen, kMine));
        }
        const QString status = mWindow->StatusLabel()->text();
        mChooser->answers = {chosen};
        ChooseCopy();
        QCOMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Stop);
        QCOMPARE(mBoxes->shown.first().message, QStringLiteral("The destination folder is not writable."));
        // A refusal leaves the status line alone, as no copy took place.
        QCOMPARE(mWindow->StatusLabel()->text(), status);
        // The missing folder must not be created, and no font may land beside the chosen file.
        QCOMPARE(Entries(mDestination->path()),
                 kind == QLatin1String("file") ? QStringList{"a file"} : QStringList());
        // The file chosen in place of a folder keeps its contents.
        if (kind == QLatin1String("file"))
            QCOMPARE(Bytes(chosen), kMine);
    }
};

TYPORAMA_TEST_MAIN_WITH_HOME(QApplication, FontFileCopyTest)
#include "font_file_copy_test.moc"
