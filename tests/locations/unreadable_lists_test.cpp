#include "commands/commands.h"
#include "commands/toolbar.h"
#include "dialog_test_support.h"
#include "display/font_area.h"
#include "display/font_panel.h"
#include "framework/cooperative_task.h"
#include "framework/exceptions.h"
#include "framework/folder_chooser.h"
#include "framework/list_box.h"
#include "framework/message_box.h"
#include "framework/modal_dialog.h"
#include "library/font_folder.h"
#include "library/font_locations.h"
#include "library/list_file.h"
#include "location_test_support.h"
#include "locations/font_collection_dialog.h"
#include "locations/font_folder_dialog.h"
#include "locations/location_panel.h"
#include "shell/main_window.h"
#include "support/test_environment.h"
#include "tasks/font_tasks.h"
#include "typing.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

using framework::ListBox;
using namespace location_test;
using framework::MessageBoxIcon;
using ShownKind = library::ShownLocation::Kind;

namespace {

const QString kFolders = QStringLiteral("FontFolders.cfg");
const QString kCollections = QStringLiteral("FontCollections.cfg");

// Delivers a drag of `row` dropped below the last row, as the user's drag
// would; returns whether the list took the drop.
bool DropBelowTheRows(ListBox *list, int row)
{
    const std::unique_ptr<QMimeData> data = list->RowDragData(row);
    return Drop(list, *data, BelowTheRows(list), Qt::MoveAction);
}

// What stands at `path`, told so that any change to it shows: the kind of
// thing, and a file's size and content or a folder's entries.
QString Describe(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("<missing>");
    if (info.isDir()) {
        QStringList entries;
        for (const QFileInfo &entry : QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            entries << entry.fileName() + QLatin1Char('=') + Describe(entry.filePath());
        }
        return QStringLiteral("folder[") + entries.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    if (!info.isFile())
        return QStringLiteral("not a regular file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QStringLiteral("file %1 %2").arg(info.size()).arg(QString::fromLatin1(hash.result().toHex()));
}

} // namespace

// List files that cannot be read, met as the user meets them: the window
// opens over them, says so once, loads the other list, and never writes over
// them, whatever command the user gives; a collection's own list of fonts
// likewise. Also collection names that cannot be file names, a folder whose
// path is gone, and the look of the lists before anything is chosen.
class UnreadableListsTest : public QObject, protected location_test::MainWindowFixture
{
    Q_OBJECT

private:
    // Puts `blocker` where the list file `name` belongs: bytes that are not
    // UTF-8, a named pipe, a folder holding a file, or a file larger than any
    // list (sparse, so it costs no disk).
    void Block(const QString &name, const QString &blocker)
    {
        QVERIFY(QDir().mkpath(DataPath()));
        const QString path = DataPath(name);
        if (blocker == QLatin1String("latin1")) {
            QFile fixture(test_support::Fixture("latin1-collections.cfg"));
            QVERIFY(fixture.open(QIODevice::ReadOnly));
            QVERIFY(Write(name, fixture.readAll()));
        } else if (blocker == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (blocker == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
            QVERIFY(Write(name + QStringLiteral("/inside"), "kept\n"));
        } else {
            QVERIFY(Write(name, "Kept\n/kept\n"));
            QFile file(path);
            QVERIFY(file.resize(library::kMaximumListFileBytes + 1));
        }
    }

    // Opens the main window through its real opening over the list files
    // written so far. Its loading thread, unless `realLoads`, notes what a
    // load would read and loads nothing.
    void Open(bool realLoads = false)
    {
        if (realLoads)
            OpenWindow();
        else
            OpenWindow([this](framework::CooperativeTask &thread) { return Load(thread); });
    }

    framework::Task Load(framework::CooperativeTask &thread)
    {
        mLoads.append(mWindow->Locations()->Shown().kind);
        co_await thread.Yield();
        // The end lets the window take the next task.
        thread.ReportEnd();
    }

    // Clicks a row and waits for the task it starts to end.
    void ClickRow(ListBox *list, int row)
    {
        MainWindowFixture::ClickRow(list, row);
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
    }

    // The folder dialog as the user fills it: a name typed, a folder chosen
    // with Browse, then OK.
    framework::ModalDialogRunner FolderDialog(const QString &name, const QString &folder)
    {
        return dialog_test::ScriptRunner<FontFolderWindow>([=, this](FontFolderWindow &window) {
            ++mDialogs;
            window.NameTextField()->selectAll();
            typing::TypeText(window.NameTextField(), name);
            mChooser->answers.append(folder);
            QTest::mouseClick(window.BrowseButton(), Qt::LeftButton);
            QTest::mouseClick(window.OKButton(), Qt::LeftButton);
        });
    }

    framework::ModalDialogRunner CollectionDialog(const QString &name)
    {
        return dialog_test::ScriptRunner<FontCollectionWindow>([=, this](FontCollectionWindow &window) {
            ++mDialogs;
            window.NameTextField()->selectAll();
            typing::TypeText(window.NameTextField(), name);
            QTest::mouseClick(window.OKButton(), Qt::LeftButton);
        });
    }

    // The boxes shown since the last call, as "icon: text".
    QStringList TakeMessages()
    {
        QStringList messages;
        for (const auto &box : std::exchange(mBoxes->shown, {}))
            messages.append(QString::number(int(box.icon)) + QStringLiteral(": ") + box.message);
        return messages;
    }

    static QString Stop() { return QString::number(int(MessageBoxIcon::Stop)) + QStringLiteral(": "); }
    static QString Caution() { return QString::number(int(MessageBoxIcon::Caution)) + QStringLiteral(": "); }

    QList<ShownKind> mLoads;
    int mDialogs = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(mData.isValid());
        MakeFolders({"Serif", "Sans", "Mono", "Display"});
    }

    void init()
    {
        QFile::remove(mData.filePath(QStringLiteral("Typorama")));
        mData.RemoveLists();
        QFile::remove(mData.filePath(QStringLiteral("outside-FontCollection.cfg")));
        RecordMessageBoxes();
        RecordFolderChoices();
        mLoads.clear();
        mDialogs = 0;
    }

    void cleanup() { CloseWindow(); }

    // ---- A list file that cannot be read ------------------------------------------

    void anUnreadableListIsNeverWrittenOver_data()
    {
        QTest::addColumn<QString>("blocked"); // the list file that cannot be read
        QTest::addColumn<QString>("blocker");
        for (const QString &file : {kFolders, kCollections}) {
            for (const char *blocker : {"latin1", "pipe", "folder", "oversized"})
                QTest::addRow("%s: %s", qPrintable(file), blocker) << file << QString::fromLatin1(blocker);
        }
    }

    void anUnreadableListIsNeverWrittenOver()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, blocker);
        const bool foldersBlocked = blocked == kFolders;
        const QString other = foldersBlocked ? kCollections : kFolders;
        QVERIFY(Write(other, foldersBlocked ? QByteArray("Book\nNovel\n") : FolderLines({"Serif", "Sans"})));
        Block(blocked, blocker);
        const QString before = Describe(DataPath(blocked));

        Open();
        // The opening finished, whatever the list file held.
        QCOMPARE(mWindow->FontArea()->Panels().size(), 21);
        QVERIFY(mWindow->FontArea()->LeftButton()->isChecked());
        QCOMPARE(mWindow->FontArea()->SampleText().size(), 57);
        QVERIFY(mWindow->Commands()->findChild<QAction *>(QStringLiteral("NewToolItem"))->isEnabled());
        // Told once, naming the file.
        QTRY_COMPARE(mBoxes->shown.size(), 1);
        QTest::qWait(20);
        QStringList messages = TakeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(Caution()), qPrintable(messages.first()));
        QVERIFY2(messages.first().contains(DataPath(blocked)), qPrintable(messages.first()));
        // The other list came in all the same.
        ListBox *good = foldersBlocked ? Collections() : Folders();
        ListBox *bad = foldersBlocked ? Folders() : Collections();
        QCOMPARE(Texts(good),
                 foldersBlocked ? QStringList({"Book", "Novel"}) : QStringList({"Serif", "Sans"}));
        QCOMPARE(bad->RowCount(), 0);

        // Every change to the list that could not be read is refused, and
        // says why; no dialog opens for it.
        const int badPage = foldersBlocked ? 0 : 1;
        ShowPage(badPage);
        {
            framework::ScopedModalDialogRunner folderRunner(
                FolderDialog(QStringLiteral("Mono"), Folder("Mono")));
            Toolbar("NewToolItem");
            // The list holds no row to edit or delete, so those commands
            // are off.
            QVERIFY(!mWindow->Commands()->findChild<QAction *>(QStringLiteral("EditToolItem"))->isEnabled());
            QVERIFY(
                !mWindow->Commands()->findChild<QAction *>(QStringLiteral("DeleteToolItem"))->isEnabled());
            if (foldersBlocked)
                mWindow->Commands()->FileNewFontFolder()->trigger();
            else
                mWindow->Commands()->FileNewFontCollection()->trigger();
            QCOMPARE(mDialogs, 0);
        }
        messages = TakeMessages();
        QCOMPARE(messages.size(), 2);
        for (const QString &message : messages) {
            QVERIFY2(message.startsWith(Stop()), qPrintable(message));
            QVERIFY2(message.contains(DataPath(blocked)), qPrintable(message));
        }

        // The other list takes every change: New, Edit, reorder, Delete, and a
        // new collection from the menu.
        ShowPage(1 - badPage);
        if (foldersBlocked) {
            {
                framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Poetry")));
                Toolbar("NewToolItem");
            }
            ClickRow(Collections(), 0);
            {
                framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Books")));
                Toolbar("EditToolItem");
            }
            QVERIFY(DropBelowTheRows(Collections(), 0));
            ClickRow(Collections(), 0);
            mBoxes->answers = {0};
            Toolbar("DeleteToolItem");
            {
                framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Essays")));
                mWindow->Commands()->FileNewFontCollection()->trigger();
            }
            QCOMPARE(Read(kCollections), QByteArray("Poetry\nBooks\nEssays\n"));
            QCOMPARE(Texts(Collections()), QStringList({"Poetry", "Books", "Essays"}));
        } else {
            {
                framework::ScopedModalDialogRunner runner(
                    FolderDialog(QStringLiteral("Mono"), Folder("Mono")));
                Toolbar("NewToolItem");
            }
            ClickRow(Folders(), 0);
            {
                framework::ScopedModalDialogRunner runner(
                    FolderDialog(QStringLiteral("Display"), Folder("Display")));
                Toolbar("EditToolItem");
            }
            QVERIFY(DropBelowTheRows(Folders(), 0));
            ClickRow(Folders(), 0);
            mBoxes->answers = {0};
            Toolbar("DeleteToolItem");
            QCOMPARE(Read(kFolders), FolderLines({"Mono", "Display"}));
            QCOMPARE(Texts(Folders()), QStringList({"Mono", "Display"}));
            // A new collection, the one change the user may still want of the
            // blocked list, is refused.
            framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Essays")));
            mWindow->Commands()->FileNewFontCollection()->trigger();
            QCOMPARE(mDialogs, 2);
        }
        messages = TakeMessages();
        QVERIFY2(messages.size() == (foldersBlocked ? 1 : 2), qPrintable(messages.join(QLatin1Char('|'))));
        QVERIFY2(messages.first().contains(QStringLiteral("Do you want to delete")),
                 qPrintable(messages.first()));
        if (!foldersBlocked)
            QVERIFY2(messages.last().startsWith(Stop()), qPrintable(messages.last()));

        // Nothing of what stood in the blocked file's place changed.
        QCOMPARE(Describe(DataPath(blocked)), before);

        // Once the file reads again, the next change reads it first and adds
        // to what it holds.
        if (blocker == QLatin1String("folder"))
            QVERIFY(QDir(DataPath(blocked)).removeRecursively());
        else
            QVERIFY(QFile::remove(DataPath(blocked)));
        QVERIFY(Write(blocked, foldersBlocked ? FolderLines({"Serif"}) : QByteArray("Book\n")));
        ShowPage(badPage);
        if (foldersBlocked) {
            framework::ScopedModalDialogRunner runner(FolderDialog(QStringLiteral("Sans"), Folder("Sans")));
            Toolbar("NewToolItem");
            QCOMPARE(Read(kFolders), FolderLines({"Serif", "Sans"}));
            QCOMPARE(Texts(Folders()), QStringList({"Serif", "Sans"}));
        } else {
            framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Novel")));
            Toolbar("NewToolItem");
            QCOMPARE(Read(kCollections), QByteArray("Book\nNovel\n"));
            QCOMPARE(Texts(Collections()), QStringList({"Book", "Novel"}));
        }
        QCOMPARE(TakeMessages(), QStringList());
    }

    void aListThatStopsReadingKeepsItsRowsButTakesNoChange()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans"})));
        Open();
        ClickRow(Folders(), 0);
        // The file turns into a pipe, and the list is rebuilt, as after a
        // Delete: the rows keep the list as it was read last.
        QVERIFY(QFile::remove(DataPath(kFolders)));
        QCOMPARE(::mkfifo(QFile::encodeName(DataPath(kFolders)).constData(), 0600), 0);
        mWindow->Locations()->LoadFontFolders();
        QCOMPARE(Texts(Folders()), QStringList({"Serif", "Sans"}));

        // A reorder, an Edit and a Delete are refused, and nothing is written.
        ClickRow(Folders(), 0);
        QVERIFY(DropBelowTheRows(Folders(), 0));
        QTRY_COMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(Texts(Folders()), QStringList({"Serif", "Sans"}));
        {
            framework::ScopedModalDialogRunner runner(FolderDialog(QStringLiteral("Mono"), Folder("Mono")));
            Toolbar("EditToolItem");
            Toolbar("DeleteToolItem");
        }
        QCOMPARE(mDialogs, 0);
        const QStringList messages = TakeMessages();
        QCOMPARE(messages.size(), 3);
        for (const QString &message : messages) {
            QVERIFY2(message.startsWith(Stop()), qPrintable(message));
            QVERIFY2(message.contains(DataPath(kFolders)), qPrintable(message));
        }
        QCOMPARE(Describe(DataPath(kFolders)), QStringLiteral("not a regular file"));

        // Read again at the next change, the file's own list comes back, and
        // the change goes to what the user sees now.
        QVERIFY(QFile::remove(DataPath(kFolders)));
        QVERIFY(Write(kFolders, FolderLines({"Mono"})));
        Toolbar("EditToolItem");
        QCOMPARE(Texts(Folders()), QStringList({"Mono"}));
        QCOMPARE(TakeMessages(), QStringList{QString::number(int(MessageBoxIcon::Note)) +
                                             QStringLiteral(": Please select a Font Folder.")});
        QCOMPARE(Read(kFolders), FolderLines({"Mono"}));
    }

    void aDataFolderThatCannotBeMadeIsToldOnce()
    {
        // A file where the program's folder belongs.
        QFile blocker(mData.filePath(QStringLiteral("Typorama")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        QCOMPARE(blocker.write("mine"), 4);
        blocker.close();

        Open();
        QCOMPARE(mWindow->FontArea()->Panels().size(), 21);
        QTRY_COMPARE(mBoxes->shown.size(), 1);
        QTest::qWait(20);
        QCOMPARE(mBoxes->shown.size(), 1);
        QVERIFY(mBoxes->shown.first().message.contains(mData.filePath(QStringLiteral("Typorama"))));
        // There is no list file to speak of.
        QVERIFY2(!mBoxes->shown.first().message.contains(QStringLiteral("file can be read")),
                 qPrintable(mBoxes->shown.first().message));
        // No hint to add a folder that could not be kept.
        QCOMPARE(mWindow->StatusLabel()->text(), QStringLiteral("Ready"));
        TakeMessages();

        framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Book")));
        mWindow->Commands()->FileNewFontFolder()->trigger();
        mWindow->Commands()->FileNewFontCollection()->trigger();
        QCOMPARE(mDialogs, 0);
        const QStringList messages = TakeMessages();
        QCOMPARE(messages.size(), 2);
        QVERIFY(messages.first().startsWith(Stop()));
        QCOMPARE(Describe(mData.filePath(QStringLiteral("Typorama"))), Describe(blocker.fileName()));
        QFile kept(blocker.fileName());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("mine"));
    }

    // ---- A collection's own list of fonts -------------------------------------------

    void aCollectionsFontListThatCannotBeReadIsKept_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<bool>("deletable"); // a file the user's Delete may remove
        QTest::newRow("not UTF-8") << "latin1" << true;
        QTest::newRow("named pipe") << "pipe" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("oversized") << "oversized" << true;
    }

    void aCollectionsFontListThatCannotBeReadIsKept()
    {
        QFETCH(QString, blocker);
        QFETCH(bool, deletable);
        const QString oldFile = QStringLiteral("Book-FontCollection.cfg");
        const QString newFile = QStringLiteral("Novel-FontCollection.cfg");
        QVERIFY(Write(kCollections, "Book\n"));
        Block(oldFile, blocker);
        const QString before = Describe(DataPath(oldFile));

        // Choosing it loads nothing, at once, and says why.
        Open(true);
        ClickRow(Collections(), 0);
        QTRY_COMPARE(mBoxes->shown.size(), 1);
        QStringList messages = TakeMessages();
        QVERIFY2(messages.first().startsWith(Stop()), qPrintable(messages.first()));
        QVERIFY2(messages.first().contains(DataPath(oldFile)), qPrintable(messages.first()));
        QVERIFY(mWindow->FontLocations()->AllFonts.isEmpty());
        QCOMPARE(Describe(DataPath(oldFile)), before);

        // Adding fonts to it would write over it: refused.
        const library::FontLocations::FontList fonts{
            std::make_shared<library::FontFace>(QStringLiteral("A"), QStringLiteral("/a.ttf"))};
        QVERIFY_THROWS_EXCEPTION(framework::IOException, mWindow->FontLocations()->SaveCollectionfonts(
                                                             QStringLiteral("Book"), fonts));
        QCOMPARE(Describe(DataPath(oldFile)), before);

        // Renamed, the collection takes it along untouched.
        {
            framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Novel")));
            Toolbar("EditToolItem");
        }
        QCOMPARE(TakeMessages(), QStringList());
        QCOMPARE(Read(kCollections), QByteArray("Novel\n"));
        QCOMPARE(Describe(DataPath(oldFile)), QStringLiteral("<missing>"));
        QCOMPARE(Describe(DataPath(newFile)), before);

        // Deleted, the collection removes a file, which is what the user
        // asked for, and keeps anything else.
        ClickRow(Collections(), 0);
        TakeMessages();
        mBoxes->answers = {0};
        Toolbar("DeleteToolItem");
        QCOMPARE(Read(kCollections), QByteArray());
        messages = TakeMessages();
        if (deletable) {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(Describe(DataPath(newFile)), QStringLiteral("<missing>"));
        } else {
            QCOMPARE(messages.size(), 2);
            QVERIFY2(messages.last().startsWith(Caution()), qPrintable(messages.last()));
            QCOMPARE(Describe(DataPath(newFile)), before);
        }
    }

    // ---- Collection names that cannot be file names ---------------------------------

    void anUnsafeCollectionNameCanBeRenamedOrDeleted_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rename"); // else delete
        const QString tooLong(240, QLatin1Char('x'));
        for (const QString &name :
             {QStringLiteral("../outside"), QStringLiteral("a/b"), QStringLiteral(".."), tooLong}) {
            const QString label = name.size() > 20 ? QStringLiteral("too long") : name;
            QTest::addRow("rename %s", qPrintable(label)) << name << true;
            QTest::addRow("delete %s", qPrintable(label)) << name << false;
        }
    }

    void anUnsafeCollectionNameCanBeRenamedOrDeleted()
    {
        QFETCH(QString, name);
        QFETCH(bool, rename);
        // What the unsafe name would reach if it were used as a file name.
        const QString outside = mData.filePath(QStringLiteral("outside-FontCollection.cfg"));
        QFile outsideFile(outside);
        QVERIFY(outsideFile.open(QIODevice::WriteOnly));
        QCOMPARE(outsideFile.write("Z\n/z.ttf\n"), 9);
        outsideFile.close();
        QVERIFY(Write(QStringLiteral("Fine-FontCollection.cfg"), "A\n/a.ttf\n"));
        QVERIFY(Write(kCollections, name.toUtf8() + "\nFine\n"));
        Open();
        const QStringList before = QDir(DataPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        // Choosing it shows nothing and says why; the row stays chosen for
        // Edit and Delete.
        ClickRow(Collections(), 0);
        QTRY_COMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(Collections()->SelectedRowIndex(), 0);
        QVERIFY(mLoads.isEmpty());
        TakeMessages();
        if (rename) {
            framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Rescued")));
            Toolbar("EditToolItem");
            QCOMPARE(Read(kCollections), QByteArray("Rescued\nFine\n"));
            QCOMPARE(Texts(Collections()), QStringList({"Rescued", "Fine"}));
            // It goes on as a collection of its own, empty.
            QVERIFY(!QFile::exists(DataPath(QStringLiteral("Rescued-FontCollection.cfg"))));
            Collections()->SetSelectedRowIndex(-1);
            ClickRow(Collections(), 0);
            QCOMPARE(mLoads.size(), 1);
            QCOMPARE(mWindow->Locations()->Shown().collectionName, QStringLiteral("Rescued"));
        } else {
            mBoxes->answers = {0};
            Toolbar("DeleteToolItem");
            QCOMPARE(Read(kCollections), QByteArray("Fine\n"));
            QCOMPARE(Texts(Collections()), QStringList({"Fine"}));
        }
        // Only the question was asked, and no file but the list changed.
        const QStringList messages = TakeMessages();
        QCOMPARE(messages.size(), rename ? 0 : 1);
        QCOMPARE(QDir(DataPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(Read(QStringLiteral("Fine-FontCollection.cfg")), QByteArray("A\n/a.ttf\n"));
        QVERIFY(outsideFile.open(QIODevice::ReadOnly));
        QCOMPARE(outsideFile.readAll(), QByteArray("Z\n/z.ttf\n"));
    }

    // ---- A folder whose path is gone --------------------------------------------------

    void aGoneFolderKeepsItsRowAndShowsNoOtherLocation_data()
    {
        QTest::addColumn<QString>("shown"); // what is shown before the click
        QTest::newRow("nothing") << "";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a collection") << "collection";
        QTest::newRow("the installed fonts") << "installed";
    }

    void aGoneFolderKeepsItsRowAndShowsNoOtherLocation()
    {
        QFETCH(QString, shown);
        QVERIFY(Write(kFolders,
                      FolderLines({"Serif"}) + "Gone\n" +
                          QDir::toNativeSeparators(mFonts.filePath(QStringLiteral("gone"))).toUtf8() + "\n"));
        QVERIFY(Write(kCollections, "Book\n"));
        Open();
        if (shown == QLatin1String("folder"))
            ClickRow(Folders(), 0);
        else if (shown == QLatin1String("collection"))
            ClickRow(Collections(), 0);
        else if (shown == QLatin1String("installed"))
            QTest::mouseClick(mWindow->Locations()->InstalledFontsButton(), Qt::LeftButton);
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
        const qsizetype loads = mLoads.size();

        ClickRow(Folders(), 1);
        QTRY_COMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(mBoxes->shown.first().icon, MessageBoxIcon::Caution);
        QVERIFY2(mBoxes->shown.first().message.contains(QStringLiteral("cannot be found")),
                 qPrintable(mBoxes->shown.first().message));
        QCOMPARE(mLoads.size(), loads);
        // The gone folder's row stays chosen, so that Edit can give it its
        // folder again, and the font area shows no other location, so that
        // no command acts on a location whose row is not chosen.
        QCOMPARE(Folders()->SelectedRowIndex(), 1);
        QCOMPARE(Collections()->SelectedRowIndex(), -1);
        QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::None);
        QCOMPARE(mWindow->Locations()->Shown().folder, nullptr);
        QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Fonts"));
        mBoxes->shown.clear();
        {
            framework::ScopedModalDialogRunner runner(FolderDialog(QStringLiteral("Found"), Folder("Mono")));
            Toolbar("EditToolItem");
        }
        QVERIFY(mBoxes->shown.isEmpty());
        QCOMPARE(Read(kFolders), FolderLines({"Serif"}) + "Found\n" + Folder("Mono").toUtf8() + "\n");
        QCOMPARE(Folders()->SelectedRowIndex(), 1);
        // A click on the mended row, still chosen, loads it.
        ClickRow(Folders(), 1);
        QTRY_COMPARE(mLoads.size(), loads + 1);
        QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Folder: Found"));
        // Another click on the row shown loads nothing more.
        ClickRow(Folders(), 1);
        QTest::qWait(20);
        QCOMPARE(mLoads.size(), loads + 1);
    }

    // ---- Lists changed behind the program's back ----------------------------------------

    void aListChangedMeanwhileKeepsEveryEntry_data()
    {
        QTest::addColumn<QStringList>("meanwhile"); // the folders the file holds before the change
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("added, then New") << QStringList{"Serif", "Sans", "Display"} << "new"
                                         << QStringList{"Serif", "Sans", "Display", "Mono"};
        QTest::newRow("removed, then New") << QStringList{"Sans"} << "new" << QStringList{"Sans", "Mono"};
        QTest::newRow("reordered, then New")
            << QStringList{"Sans", "Serif"} << "new" << QStringList{"Sans", "Serif", "Mono"};
        QTest::newRow("added, then Edit")
            << QStringList{"Display", "Serif", "Sans"} << "edit" << QStringList{"Display", "Serif", "Mono"};
        QTest::newRow("added, then Delete")
            << QStringList{"Serif", "Display", "Sans"} << "delete" << QStringList{"Serif", "Display"};
        QTest::newRow("removed, then Delete") << QStringList{"Serif"} << "delete" << QStringList{"Serif"};
    }

    void aListChangedMeanwhileKeepsEveryEntry()
    {
        QFETCH(QStringList, meanwhile);
        QFETCH(QString, command);
        QFETCH(QStringList, after);
        QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans"})));
        Open();
        ShowPage(0);
        ClickRow(Folders(), 1); // Sans
        QVERIFY(Write(kFolders, FolderLines(meanwhile)));
        if (command == QLatin1String("new")) {
            framework::ScopedModalDialogRunner runner(FolderDialog(QStringLiteral("Mono"), Folder("Mono")));
            Toolbar("NewToolItem");
        } else if (command == QLatin1String("edit")) {
            framework::ScopedModalDialogRunner runner(FolderDialog(QStringLiteral("Mono"), Folder("Mono")));
            Toolbar("EditToolItem");
        } else {
            mBoxes->answers = {0};
            Toolbar("DeleteToolItem");
        }
        QCOMPARE(Read(kFolders), FolderLines(after));
        QCOMPARE(Texts(Folders()), after);
        // The font area kept what it showed, unless its row was deleted; an
        // edit renamed the folder it shows.
        const bool deleted = command == QLatin1String("delete") && meanwhile.contains(QStringLiteral("Sans"));
        const QString caption = command == QLatin1String("edit") ? QStringLiteral("Font Folder: Mono")
                                                                 : QStringLiteral("Font Folder: Sans");
        QCOMPARE(mWindow->FontArea()->title(), deleted ? QStringLiteral("Fonts") : caption);
        // A row gone meanwhile is no longer chosen: there is nothing to delete.
        if (command == QLatin1String("delete") && !deleted) {
            QCOMPARE(TakeMessages(),
                     QStringList{
                         QStringLiteral("%1: Please select a Font Folder.").arg(int(MessageBoxIcon::Note))});
        }
    }

    void aReorderAfterTheEntriesMovedIsRefused()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans", "Mono"})));
        Open();
        ClickRow(Folders(), 0);
        QVERIFY(Write(kFolders, FolderLines({"Mono", "Serif", "Sans"})));
        QVERIFY(DropBelowTheRows(Folders(), 0));
        QTRY_COMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(mBoxes->shown.first().icon, MessageBoxIcon::Stop);
        QVERIFY2(mBoxes->shown.first().message.contains(QStringLiteral("move the row again")),
                 qPrintable(mBoxes->shown.first().message));
        QCOMPARE(Read(kFolders), FolderLines({"Mono", "Serif", "Sans"}));
        QCOMPARE(Texts(Folders()), QStringList({"Mono", "Serif", "Sans"}));
        // The chosen row follows its entry; the next drag is made.
        QCOMPARE(Folders()->SelectedRowIndex(), 1);
        QVERIFY(DropBelowTheRows(Folders(), 1));
        QTRY_COMPARE(Texts(Folders()), QStringList({"Mono", "Sans", "Serif"}));
        QCOMPARE(Read(kFolders), FolderLines({"Mono", "Sans", "Serif"}));
    }

    void aMendedListKeepsTheChosenRowAndTheFontArea()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans"})));
        Open();
        ClickRow(Folders(), 1);
        const auto shown = mWindow->Locations()->Shown().folder;
        const qsizetype loads = mLoads.size();
        QVERIFY(QFile::remove(DataPath(kFolders)));
        Block(kFolders, QStringLiteral("folder"));
        Toolbar("EditToolItem");
        QCOMPARE(TakeMessages().size(), 1);
        QCOMPARE(mDialogs, 0);

        // Mended, with a folder added before the chosen one.
        QVERIFY(QDir(DataPath(kFolders)).removeRecursively());
        QVERIFY(Write(kFolders, FolderLines({"Display", "Serif", "Sans"})));
        {
            framework::ScopedModalDialogRunner runner(FolderDialog(QStringLiteral("Mono"), Folder("Mono")));
            Toolbar("EditToolItem");
        }
        QCOMPARE(mDialogs, 1);
        QCOMPARE(TakeMessages(), QStringList());
        QCOMPARE(Texts(Folders()), QStringList({"Display", "Serif", "Mono"}));
        QCOMPARE(Folders()->SelectedRowIndex(), 2);
        QCOMPARE(Read(kFolders), FolderLines({"Display", "Serif", "Mono"}));
        // The font area still shows the folder, which is the entry edited.
        QCOMPARE(mWindow->Locations()->Shown().folder, shown);
        QCOMPARE(shown->Name, QStringLiteral("Mono"));
        QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::Folder);
        QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Folder: Mono"));
        QCOMPARE(mLoads.size(), loads);
    }

    void aListThatTurnedUnreadableIsNotWrittenOver()
    {
        QVERIFY(Write(kCollections, "Book\n"));
        Open();
        Block(kCollections, QStringLiteral("latin1"));
        const QString before = Describe(DataPath(kCollections));
        ShowPage(1);
        framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Novel")));
        Toolbar("NewToolItem");
        QCOMPARE(mDialogs, 0);
        const QStringList messages = TakeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(Stop()), qPrintable(messages.first()));
        QVERIFY2(messages.first().contains(QStringLiteral("Until the file can be read")),
                 qPrintable(messages.first()));
        QCOMPARE(Describe(DataPath(kCollections)), before);
        QCOMPARE(Texts(Collections()), QStringList{"Book"});
    }

    void twoCopiesOnOneDataFolderKeepEachOthersEntries()
    {
        // The other copy of the program is its library, which makes its
        // changes in turn with the window's, each from what it read at its
        // start. (One process holds one main window: the menu bar is shared.)
        QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans"})));
        QVERIFY(Write(kCollections, "Book\n"));
        Open();
        library::FontLocations other;
        other.LoadFontFolders();
        other.LoadFontCollections();

        ShowPage(1);
        {
            framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Novel")));
            Toolbar("NewToolItem");
        }
        other.AddCollectionEntry(QStringLiteral("Poetry"));
        QCOMPARE(other.FontCollections, QStringList({"Book", "Novel", "Poetry"}));
        {
            framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Essays")));
            Toolbar("NewToolItem");
        }
        QCOMPARE(Texts(Collections()), QStringList({"Book", "Novel", "Poetry", "Essays"}));
        other.DeleteCollectionEntry(other.FontCollections.indexOf(QStringLiteral("Book")));
        // The window follows the file without a change of its own.
        QTRY_COMPARE(Texts(Collections()), QStringList({"Novel", "Poetry", "Essays"}));
        ClickRow(Collections(), 0); // Novel
        {
            framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Novels")));
            Toolbar("EditToolItem");
        }
        QCOMPARE(Texts(Collections()), QStringList({"Novels", "Poetry", "Essays"}));
        QCOMPARE(Collections()->SelectedRowIndex(), 0);
        QCOMPARE(Read(kCollections), QByteArray("Novels\nPoetry\nEssays\n"));

        ShowPage(0);
        {
            framework::ScopedModalDialogRunner runner(FolderDialog(QStringLiteral("Mono"), Folder("Mono")));
            Toolbar("NewToolItem");
        }
        other.AddFontFolderEntry(
            std::make_shared<library::FontFolder>(QStringLiteral("Display"), Folder("Display")));
        ClickRow(Folders(), 0);
        QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Folder: Serif"));
        other.DeleteFontFolderEntry(other.FontFolders.at(0));
        // The folder shown, deleted by the other copy, is cleared and told;
        // no row is left for Delete.
        QTRY_COMPARE(Texts(Folders()), QStringList({"Sans", "Mono", "Display"}));
        QTRY_COMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Fonts"));
        QVERIFY(!mWindow->Commands()->FileDelete()->isEnabled());
        QCOMPARE(Read(kFolders), FolderLines({"Sans", "Mono", "Display"}));
        const QStringList messages = TakeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(
                     Caution() + QStringLiteral("The Font Folder \"\u2068Serif\u2069\" is no longer listed")),
                 qPrintable(messages.first()));
    }

    void aDamagedListIsKeptAsideAtTheFirstChange()
    {
        const QByteArray damaged = FolderLines({"Serif"}) + "\n" + FolderLines({"Sans"});
        QVERIFY(Write(kFolders, damaged));
        Open();
        QTRY_COMPARE(mBoxes->shown.size(), 1);
        QTest::qWait(20);
        QStringList messages = TakeMessages();
        QCOMPARE(messages.size(), 1);
        // The blank line breaks the pairing, and is the one named.
        QVERIFY2(messages.first().contains(QStringLiteral("line 3 ")), qPrintable(messages.first()));
        QVERIFY2(!messages.first().contains(QStringLiteral("Until the file")), qPrintable(messages.first()));
        // Only the lines that pair up make folders.
        QCOMPARE(Texts(Folders()), QStringList({"Serif"}));

        ShowPage(0);
        {
            framework::ScopedModalDialogRunner runner(FolderDialog(QStringLiteral("Mono"), Folder("Mono")));
            Toolbar("NewToolItem");
        }
        QCOMPARE(mDialogs, 1);
        const QStringList kept =
            QDir(DataPath()).entryList({QStringLiteral("FontFolders.cfg.damaged-*")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(Read(kept.first()), damaged);
        messages = TakeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(Caution()), qPrintable(messages.first()));
        QVERIFY2(messages.first().contains(DataPath(kept.first())), qPrintable(messages.first()));
        QCOMPARE(Texts(Folders()), QStringList({"Serif", "Mono"}));
        QCOMPARE(Read(kFolders), FolderLines({"Serif", "Mono"}));

        // From then on the list takes changes, and nothing more is kept aside.
        ClickRow(Folders(), 0);
        {
            framework::ScopedModalDialogRunner runner(
                FolderDialog(QStringLiteral("Display"), Folder("Display")));
            Toolbar("EditToolItem");
        }
        QCOMPARE(Texts(Folders()), QStringList({"Display", "Mono"}));
        QCOMPARE(
            QDir(DataPath()).entryList({QStringLiteral("FontFolders.cfg.damaged-*")}, QDir::Files).size(), 1);
        QCOMPARE(TakeMessages(), QStringList());
    }

    void aCollectionNamedTwiceKeepsItsFontsForEachRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("first") << 0;
        QTest::newRow("second") << 1;
    }

    void aCollectionNamedTwiceKeepsItsFontsForEachRow()
    {
        QFETCH(int, row);
        QVERIFY(Write(kCollections, "Book\nBook\n"));
        QVERIFY(Write(QStringLiteral("Book-FontCollection.cfg"), "A\n/a.ttf\n"));
        Open();
        QTRY_COMPARE(mBoxes->shown.size(), 1);
        QStringList messages = TakeMessages();
        QVERIFY2(messages.first().contains(QStringLiteral("\"Book\" is listed more than once")),
                 qPrintable(messages.first()));

        ClickRow(Collections(), row);
        {
            framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Novel")));
            Toolbar("EditToolItem");
        }
        QCOMPARE(Texts(Collections()),
                 row == 0 ? QStringList({"Novel", "Book"}) : QStringList({"Book", "Novel"}));
        QCOMPARE(Collections()->SelectedRowIndex(), row);
        QCOMPARE(Read(QStringLiteral("Book-FontCollection.cfg")), QByteArray("A\n/a.ttf\n"));
        QCOMPARE(Read(QStringLiteral("Novel-FontCollection.cfg")), QByteArray("A\n/a.ttf\n"));
        QCOMPARE(TakeMessages(), QStringList());
    }

    // ---- The lists at the start ------------------------------------------------------

    void savesKilledHalfWayLeaveNothingAfterTheNextStart()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif"})));
        const QStringList leftovers = {"FontFolders.cfg.AbCdEf", "FontCollections.cfg.xWRLsG",
                                       "Book-FontCollection.cfg.QwErTy"};
        const QStringList others = {"FontFolders.cfg.damaged-20261217-0930", "FontFolders.cfg.AbCdEfG",
                                    "FontFolders.cfg.AbC1Ef", "notes.txt.AbCdEf", "FontFolders.cfgXAbCdE"};
        const QStringList fresh = {"FontCollections.cfg.RtYuIo"}; // a save of another copy, under way
        const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
        for (const QString &name : leftovers + others) {
            QVERIFY(Write(name, "Kept\n/kept\n"));
            QFile file(DataPath(name));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        for (const QString &name : fresh)
            QVERIFY(Write(name, "Kept\n"));
        QVERIFY(QDir().mkpath(DataPath(QStringLiteral("Folder-FontCollection.cfg.AbCdEf"))));

        Open();
        QCOMPARE(Texts(Folders()), QStringList{"Serif"});
        for (const QString &name : leftovers)
            QVERIFY2(!QFileInfo::exists(DataPath(name)), qPrintable(name));
        for (const QString &name : others + fresh)
            QVERIFY2(QFileInfo::exists(DataPath(name)), qPrintable(name));
        QVERIFY(QFileInfo(DataPath(QStringLiteral("Folder-FontCollection.cfg.AbCdEf"))).isDir());
    }

    void noRowLooksChosenAtTheStart()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans", "Mono"})));
        Open();
        QApplication::setActiveWindow(mWindow.get());
        QTRY_VERIFY(Folders()->hasFocus());
        QCOMPARE(Folders()->SelectedRowIndex(), -1);
        QCOMPARE(Folders()->currentRow(), -1);
        const QImage focused = Folders()->viewport()->grab().toImage();

        // The same rows as without the focus: none drawn as chosen.
        mWindow->FontArea()->SearchBox()->setFocus();
        QTRY_VERIFY(!Folders()->hasFocus());
        QCOMPARE(Folders()->viewport()->grab().toImage(), focused);

        // A key still starts from the first row, which the user then chooses.
        Folders()->setFocus();
        QTRY_VERIFY(Folders()->hasFocus());
        QCOMPARE(Folders()->currentRow(), -1);
        QTest::keyClick(Folders(), Qt::Key_Down);
        QCOMPARE(Folders()->SelectedRowIndex(), 0);
        QTRY_COMPARE(mLoads.size(), 1);
        QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Folder: Serif"));
    }
};

QTEST_MAIN(UnreadableListsTest)
#include "unreadable_lists_test.moc"
