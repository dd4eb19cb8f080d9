#include "commands/commands.h"
#include "commands/menu_bar.h"
#include "commands/toolbar.h"
#include "display/font_area.h"
#include "framework/cooperative_task.h"
#include "framework/exceptions.h"
#include "framework/folder_chooser.h"
#include "framework/list_box.h"
#include "framework/message_box.h"
#include "framework/modal_dialog.h"
#include "library/font_folder.h"
#include "library/font_locations.h"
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
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using framework::ListBox;
using namespace location_test;
using library::FontFolder;
using ShownKind = library::ShownLocation::Kind;

namespace {

const QString kFolders = QStringLiteral("FontFolders.cfg");
const QString kCollections = QStringLiteral("FontCollections.cfg");

enum class Kind
{
    Folders,
    Collections,
};

QList<int> Tags(const ListBox *list)
{
    QList<int> tags;
    for (int row = 0; row < list->RowCount(); ++row)
        tags.append(list->RowTagAt(row).toInt());
    return tags;
}

} // namespace

Q_DECLARE_METATYPE(Kind)

// The main window's location lists: filling them, choosing a location,
// reordering, painting, drops, and the New, Edit and Delete commands, with
// the list files checked on disk after every change.
class LocationListsTest : public QObject, protected location_test::MainWindowFixture
{
    Q_OBJECT

private:
    // ---- The window --------------------------------------------------------------
    // Opens the main window over the list files written so far. Its loading
    // thread runs a body that notes what a load would read and, while
    // mHoldLoad is set, keeps running; it loads nothing, so the font area's
    // side plays no part.
    void Open()
    {
        OpenWindow([this](framework::CooperativeTask &thread) { return Load(thread); });
    }

    framework::Task Load(framework::CooperativeTask &thread)
    {
        mLoads.append({mWindow->Locations()->Shown().kind, mWindow->Locations()->Shown().collectionName,
                       mWindow->Locations()->Shown().folder});
        while (mHoldLoad)
            co_await thread.Yield();
        // The end lets the window take the next task.
        thread.ReportEnd();
    }

    ListBox *List(Kind kind) const { return kind == Kind::Folders ? Folders() : Collections(); }

    void WaitForTheLoadToEnd()
    {
        mHoldLoad = false;
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
    }

    // Runs the folder dialog as the user: types `name` over the name (when not
    // empty), chooses `folder` (when not empty) and presses OK, or Cancel when
    // `ok` is false.
    framework::ModalDialogRunner FolderDialog(const QString &name, const QString &folder, bool ok = true)
    {
        return [=, this](QDialog &dialog) {
            auto *window = qobject_cast<FontFolderWindow *>(&dialog);
            QVERIFY(window);
            ++mDialogs;
            mDialogTitle = window->windowTitle();
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            if (!name.isEmpty()) {
                window->NameTextField()->selectAll();
                typing::TypeText(window->NameTextField(), name);
            }
            if (!folder.isEmpty()) {
                mChooser->answers.append(folder);
                QTest::mouseClick(window->BrowseButton(), Qt::LeftButton);
            }
            QTest::mouseClick(ok ? window->OKButton() : window->CancelButton(), Qt::LeftButton);
        };
    }

    framework::ModalDialogRunner CollectionDialog(const QString &name, bool ok = true)
    {
        return [=, this](QDialog &dialog) {
            auto *window = qobject_cast<FontCollectionWindow *>(&dialog);
            QVERIFY(window);
            ++mDialogs;
            mDialogTitle = window->windowTitle();
            mDialogText = window->NameTextField()->text();
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            window->NameTextField()->selectAll();
            typing::TypeText(window->NameTextField(), name);
            QTest::mouseClick(ok ? window->OKButton() : window->CancelButton(), Qt::LeftButton);
        };
    }

    struct LoadStart
    {
        ShownKind showing;
        QString collection;
        std::shared_ptr<FontFolder> folder;
    };

    QList<LoadStart> mLoads;
    bool mHoldLoad = false;
    int mDialogs = 0;
    QString mDialogTitle;
    QString mDialogText;

private slots:
    void initTestCase()
    {
        QVERIFY(mData.isValid());
        MakeFolders({"Serif", "Sans", "Mono", "Display"});
    }

    void init()
    {
        mData.RemoveLists();
        RecordMessageBoxes();
        RecordFolderChoices();
        mLoads.clear();
        mHoldLoad = false;
        mDialogs = 0;
        mDialogTitle.clear();
        mDialogText.clear();
    }

    void cleanup()
    {
        mHoldLoad = false;
        CloseWindow();
    }

    // ---- Filling the lists ----------------------------------------------------------

    void openingShowsTheStoredEntries()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans", "Mono"})));
        QVERIFY(Write(kCollections, "Book\nDisplay faces\n"));
        Open();
        QCOMPARE(Texts(Folders()), QStringList({"Serif", "Sans", "Mono"}));
        QCOMPARE(Tags(Folders()), QList<int>({0, 1, 2}));
        QCOMPARE(Texts(Collections()), QStringList({"Book", "Display faces"}));
        QCOMPARE(Tags(Collections()), QList<int>({0, 1}));
        QCOMPARE(Folders()->SelectedRowIndex(), -1);
        QCOMPARE(Collections()->SelectedRowIndex(), -1);
        QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::None);
        QVERIFY(!mWindow->Tasks()->Task(FontTasks::Kind::Load)->IsRunning());
        QVERIFY(Folders()->AcceptsDroppedText());
        QVERIFY(Collections()->AcceptsDroppedText());
        QVERIFY(Folders()->RowReordering());
        QVERIFY(Collections()->RowReordering());
    }

    void openingWithoutListFilesShowsEmptyLists()
    {
        Open();
        QCOMPARE(Folders()->RowCount(), 0);
        QCOMPARE(Collections()->RowCount(), 0);
        // Nothing is written by merely opening.
        QVERIFY(!QFile::exists(DataPath(kFolders)));
        QVERIFY(!QFile::exists(DataPath(kCollections)));
    }

    void theLocationCommandsAreAvailable()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif"})));
        Open();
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

    // ---- Choosing a location --------------------------------------------------------

    void choosingAFolderStartsItsLoad()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans"})));
        QVERIFY(Write(kCollections, "Book\n"));
        Open();
        mHoldLoad = true;
        ClickRow(Collections(), 0);
        QTRY_COMPARE(mLoads.size(), 1);
        WaitForTheLoadToEnd();

        ClickRow(Folders(), 1);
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

    void choosingACollectionStartsItsLoad()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif"})));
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
        QVERIFY(mWindow->Tasks()->LoadingWindow() && mWindow->Tasks()->LoadingWindow() != firstWindow);
        QTRY_COMPARE(mLoads.size(), 2);
        QCOMPARE(mLoads.last().showing, ShownKind::Collection);
        QCOMPARE(mLoads.last().collection, QStringLiteral(" Display "));
    }

    void windowsFontsLeavesBothListsWithoutSelection()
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
        QCOMPARE(mWindow->Locations()->Shown().folder, folder);
        QTRY_COMPARE(mLoads.size(), 2);
        QCOMPARE(mLoads.last().showing, ShownKind::Installed);
    }

    void aChoiceWhileALoadRunsIsIgnored_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::newRow("folder row") << "folder";
        QTest::newRow("collection row") << "collection";
        QTest::newRow("Installed Fonts") << "installed";
    }

    void aChoiceWhileALoadRunsIsIgnored()
    {
        QFETCH(QString, choice);
        QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans"})));
        QVERIFY(Write(kCollections, "Book\n"));
        Open();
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
        QTest::qWait(20);

        QCOMPARE(mLoads.size(), 1);
        QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::Folder);
        QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Folder: Serif"));
        QCOMPARE(mWindow->Locations()->Shown().folder->Name, QStringLiteral("Serif"));
        QCOMPARE(mWindow->Tasks()->LoadingWindow(), loading);
        QCOMPARE(Folders()->SelectedRowIndex(), choice == QLatin1String("folder") ? 1 : 0);
    }

    void leavingAListWithoutARowEmptiesTheFontArea()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif"})));
        Open();
        ClickRow(Folders(), 0);
        WaitForTheLoadToEnd();
        // A Ctrl-click takes the selection away.
        ClickRow(Folders(), 0, Qt::ControlModifier);
        QCOMPARE(Folders()->SelectedRowIndex(), -1);
        QCOMPARE(mWindow->StatusLabel()->text(), QStringLiteral(" Please select a Font Folder"));
        QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::Folder);
        QCOMPARE(mLoads.size(), 1);
    }

    void aBlankCollectionRowLoadsNothing()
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

    void locationsThatCannotLoadAreExplained_data()
    {
        QTest::addColumn<QByteArray>("folders");
        QTest::addColumn<QByteArray>("collections");
        QTest::addColumn<QString>("said");

        const QByteArray gone = QDir::toNativeSeparators(mFonts.filePath(QStringLiteral("gone"))).toUtf8();
        QFile file(mFonts.filePath(QStringLiteral("a-file.ttf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QTest::newRow("folder that is gone")
            << QByteArray("Gone\n" + gone + "\n") << QByteArray() << "cannot be found";
        QTest::newRow("folder that is a file")
            << QByteArray("File\n" + QFile::encodeName(file.fileName()) + "\n") << QByteArray()
            << "cannot be found";
        QTest::newRow("collection name with a slash")
            << QByteArray() << QByteArray("../elsewhere\n") << "separator";
    }

    void locationsThatCannotLoadAreExplained()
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
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Caution);
        QVERIFY(mLoads.isEmpty());
        QVERIFY(!mWindow->Tasks()->Task(FontTasks::Kind::Load)->IsRunning());
        QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::None);
    }

    // A collection that cannot be shown keeps its row chosen, for Edit to
    // rename it, and the font area shows no other location: no command acts
    // on a location whose row is not chosen.
    void anUnusableCollectionShowsNoOtherLocation()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif"})));
        QVERIFY(Write(kCollections, "../elsewhere\n"));
        Open();
        ClickRow(Folders(), 0);
        WaitForTheLoadToEnd();

        ClickRow(Collections(), 0);
        QTRY_COMPARE(mBoxes->shown.size(), 1);
        QVERIFY(mBoxes->shown.first().message.contains(QStringLiteral("separator")));
        QCOMPARE(mLoads.size(), 1);
        QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::None);
        QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Fonts"));
        QCOMPARE(Folders()->SelectedRowIndex(), -1);
        QCOMPARE(Collections()->SelectedRowIndex(), 0);
        QVERIFY(mWindow->FontLocations()->AllFonts.isEmpty());

        // Renamed while chosen, the row loads at the next click on it.
        {
            framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Book")));
            mWindow->Commands()->FileEdit()->trigger();
        }
        QCOMPARE(Read(kCollections), QByteArray("Book\n"));
        QCOMPARE(Collections()->SelectedRowIndex(), 0);
        ClickRow(Collections(), 0);
        QTRY_COMPARE(mLoads.size(), 2);
        QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::Collection);
        QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Collection: Book"));
    }

    // ---- Reordering -----------------------------------------------------------------

    void draggingARowReordersTheListFile_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("folders") << Kind::Folders;
        QTest::newRow("collections") << Kind::Collections;
    }

    void draggingARowReordersTheListFile()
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
        const auto entryA = mWindow->FontLocations()->FontFolders.at(0);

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
        QTest::qWait(600);
        QCOMPARE(list->SelectedRowText(), QStringLiteral("A"));
        QCOMPARE(mLoads.size(), 1);

        // Dropped onto the upper half of the first row, B comes first again.
        ClickRow(list, 1);
        WaitForTheLoadToEnd();
        const QRect first = list->visualItemRect(list->item(0));
        QVERIFY(Drop(list, *list->RowDragData(1), QPoint(10, first.top() + 3), Qt::MoveAction));
        QCOMPARE(Texts(list), QStringList({"C", "B", "A"}));
        QCOMPARE(Tags(list), QList<int>({0, 1, 2}));
        QCOMPARE(kind == Kind::Folders ? Read(kFolders) : Read(kCollections),
                 kind == Kind::Folders ? FolderLines({"C", "B", "A"}) : QByteArray("C\nB\nA\n"));
    }

    void afterAReorderDeleteTakesTheRowShown()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans", "Mono"})));
        Open();
        ClickRow(Folders(), 0);
        WaitForTheLoadToEnd();
        QVERIFY(Drop(Folders(), *Folders()->RowDragData(0), BelowTheRows(Folders()), Qt::MoveAction));
        ClickRow(Folders(), 0);
        WaitForTheLoadToEnd();
        QCOMPARE(Folders()->SelectedRowText(), QStringLiteral("Sans"));
        mBoxes->answers = {0};
        Toolbar("DeleteToolItem");
        QCOMPARE(Messages(), QStringList{"Do you want to delete Font Folder: \u2068Sans\u2069"});
        QCOMPARE(Read(kFolders), FolderLines({"Mono", "Serif"}));
        QCOMPARE(Texts(Folders()), QStringList({"Mono", "Serif"}));
    }

    // The question shows a folder name's direction controls as marks, so
    // that the name cannot pose as another.
    void theDeleteQuestionShowsTheNameAsItIs()
    {
        const QString name = QStringLiteral("\u202egnp.exe");
        QVERIFY(Write(kFolders, FolderLines({name})));
        Open();
        ClickRow(Folders(), 0);
        WaitForTheLoadToEnd();
        mBoxes->answers = {1};
        Toolbar("DeleteToolItem");
        QCOMPARE(Messages(), QStringList{"Do you want to delete Font Folder: \u2068<U+202E>gnp.exe\u2069"});
        QCOMPARE(Texts(Folders()), QStringList{name});
    }

    void aReorderThatCannotBeSavedChangesNothing()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans", "Mono"})));
        Open();
        ClickRow(Folders(), 0);
        WaitForTheLoadToEnd();
        // A folder in the list file's place makes every write of it fail.
        QVERIFY(QFile::remove(DataPath(kFolders)));
        QVERIFY(QDir().mkpath(DataPath(kFolders)));
        // As the row's drag ends on the third row.
        QVERIFY(Folders()->DragReorderRows(2, -1));
        // Told why, once the drop is done; nothing moved.
        QTRY_COMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Stop);
        QVERIFY2(Messages().first().contains(DataPath(kFolders)), qPrintable(Messages().first()));
        QCOMPARE(Texts(Folders()), QStringList({"Serif", "Sans", "Mono"}));
        QCOMPARE(mWindow->FontLocations()->FontFolders.at(0)->Name, QStringLiteral("Serif"));
        QCOMPARE(Folders()->SelectedRowIndex(), 0);
    }

    // ---- Painting and drops ----------------------------------------------------------

    void rowsAreStripedForTheAppearance_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("even");
        QTest::addColumn<QColor>("odd"); // invalid: the list's own background
        QTest::newRow("light") << false << QColor(230, 237, 247) << QColor();
        QTest::newRow("dark") << true << QColor(41, 38, 38) << QColor(33, 30, 30);
    }

    void rowsAreStripedForTheAppearance()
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
        mWindow->setPalette(palette);
        // Without the focus no row is marked as the current one.
        mWindow->FontArea()->SearchBox()->setFocus();
        if (!odd.isValid())
            odd = Folders()->palette().color(QPalette::Base);

        const QImage image = Folders()->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const int x = Folders()->viewport()->width() - 4;
        // Three rows of folders, then the empty rows down to the bottom.
        for (int row = 0; (row + 1) * 35 <= Folders()->viewport()->height(); ++row) {
            const QPoint probe(x, row * 35 + 17);
            QCOMPARE(image.pixelColor(probe * ratio), row % 2 == 0 ? even : odd);
        }
    }

    void textDroppedOnACollectionReachesItsRow()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif"})));
        QVERIFY(Write(kCollections, "Book\nDisplay\n"));
        Open();
        ShowPage(1);
        QList<int> rows;
        const auto hooked = Collections()->DropObjectOnRow;
        QVERIFY(hooked);
        Collections()->DropObjectOnRow = [&](int x, int y, const QMimeData *item, Qt::DropAction action,
                                             int row, int parentRow) {
            rows.append(row);
            hooked(x, y, item, action, row, parentRow);
        };
        QMimeData text;
        text.setText(QStringLiteral("fonts"));
        const QRect second = Collections()->visualItemRect(Collections()->item(1));
        QVERIFY(Drop(Collections(), text, second.center(), Qt::CopyAction));
        QVERIFY(!Drop(Collections(), text, BelowTheRows(Collections()), Qt::CopyAction));
        QCOMPARE(rows, QList<int>{1});
        QCOMPARE(Read(kCollections), QByteArray("Book\nDisplay\n"));
    }

    void textDroppedOnTheFolderListChangesNothing()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans"})));
        Open();
        QMimeData text;
        text.setText(QStringLiteral("fonts"));
        const QRect first = Folders()->visualItemRect(Folders()->item(0));
        QVERIFY(Drop(Folders(), text, first.center(), Qt::CopyAction));
        QCOMPARE(Texts(Folders()), QStringList({"Serif", "Sans"}));
        QCOMPARE(Folders()->SelectedRowIndex(), -1);
        QCOMPARE(Read(kFolders), FolderLines({"Serif", "Sans"}));
        QVERIFY(mLoads.isEmpty());
    }

    void aRowCannotBeDroppedOnTheOtherList()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif"})));
        QVERIFY(Write(kCollections, "Book\n"));
        Open();
        ClickRow(Folders(), 0);
        WaitForTheLoadToEnd();
        ShowPage(1);
        const QRect book = Collections()->visualItemRect(Collections()->item(0));
        QVERIFY(!Drop(Collections(), *Folders()->RowDragData(0), book.center(), Qt::MoveAction));
        QCOMPARE(Texts(Collections()), QStringList{"Book"});
        QCOMPARE(Texts(Folders()), QStringList{"Serif"});
    }

    // ---- Folder entries ----------------------------------------------------------------

    void newFolderIsAppendedAndSaved()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans", "Mono"})));
        Open();
        ClickRow(Folders(), 1);
        WaitForTheLoadToEnd();
        framework::ScopedModalDialogRunner runner(FolderDialog(QStringLiteral("Display"), Folder("Display")));
        mWindow->Commands()->FileNewFontFolder()->trigger();

        QCOMPARE(mDialogTitle, QStringLiteral("New Font Folder"));
        QCOMPARE(Texts(Folders()), QStringList({"Serif", "Sans", "Mono", "Display"}));
        QCOMPARE(Tags(Folders()), QList<int>({0, 1, 2, 3}));
        QCOMPARE(Folders()->SelectedRowIndex(), 1);
        QCOMPARE(Read(kFolders), FolderLines({"Serif", "Sans", "Mono", "Display"}));
        // The new folder is neither chosen nor loaded.
        QCOMPARE(mLoads.size(), 1);
        QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Folder: Sans"));
    }

    void firstFolderAddedLoadsAtItsFirstClick()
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

    void cancelledDialogsChangeNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("new folder") << "FileNewFontFolder";
        QTest::newRow("new collection") << "FileNewFontCollection";
        QTest::newRow("edit folder") << "EditFolder";
        QTest::newRow("edit collection") << "EditCollection";
    }

    void cancelledDialogsChangeNothing()
    {
        QFETCH(QString, command);
        QVERIFY(Write(kFolders, FolderLines({"Serif"})));
        QVERIFY(Write(kCollections, "Book\n"));
        QVERIFY(Write(QStringLiteral("Book-FontCollection.cfg"), "A\n/a.ttf\n"));
        Open();
        const bool folders = command.contains(QLatin1String("Folder"));
        framework::ScopedModalDialogRunner runner(
            folders ? FolderDialog(QStringLiteral("Other"), Folder("Sans"), false)
                    : CollectionDialog(QStringLiteral("Other"), false));
        if (command.startsWith(QLatin1String("Edit"))) {
            ClickRow(folders ? Folders() : Collections(), 0);
            WaitForTheLoadToEnd();
            mWindow->Commands()->FileEdit()->trigger();
        } else {
            mWindow->Commands()->findChild<QAction *>(command)->trigger();
        }
        QCOMPARE(mDialogs, 1);
        QCOMPARE(Texts(Folders()), QStringList{"Serif"});
        QCOMPARE(Texts(Collections()), QStringList{"Book"});
        QCOMPARE(Read(kFolders), FolderLines({"Serif"}));
        QCOMPARE(Read(kCollections), QByteArray("Book\n"));
        QCOMPARE(Read(QStringLiteral("Book-FontCollection.cfg")), QByteArray("A\n/a.ttf\n"));
        QVERIFY(!QFile::exists(DataPath(QStringLiteral("Other-FontCollection.cfg"))));
        QCOMPARE(mWindow->FontLocations()->FontFolders.at(0)->Name, QStringLiteral("Serif"));
    }

    void editChangesTheEntryInPlace()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans"})));
        Open();
        ClickRow(Folders(), 1);
        WaitForTheLoadToEnd();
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
        QCOMPARE(Read(kFolders),
                 "Serif\n" + Folder("Serif").toUtf8() + "\nMono faces\n" + Folder("Mono").toUtf8() + "\n");
        QCOMPARE(mLoads.size(), 1);
    }

    void editKeepingTheNameTakesANewFolder()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif", "Sans"})));
        Open();
        ClickRow(Folders(), 0);
        WaitForTheLoadToEnd();
        framework::ScopedModalDialogRunner runner(FolderDialog(QString(), Folder("Mono")));
        mWindow->Commands()->FileEdit()->trigger();
        QCOMPARE(Read(kFolders),
                 "Serif\n" + Folder("Mono").toUtf8() + "\nSans\n" + Folder("Sans").toUtf8() + "\n");
    }

    void deleteAsksAndRebuilds_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("answer"); // 0 Yes, 1 No
        QTest::addColumn<QStringList>("left");
        QTest::newRow("second of four, yes") << 1 << 0 << QStringList({"Serif", "Mono", "Display"});
        QTest::newRow("second of four, no") << 1 << 1 << QStringList({"Serif", "Sans", "Mono", "Display"});
        QTest::newRow("last of four, closed box")
            << 3 << -1 << QStringList({"Serif", "Sans", "Mono", "Display"});
    }

    void deleteAsksAndRebuilds()
    {
        QFETCH(int, row);
        QFETCH(int, answer);
        QFETCH(QStringList, left);
        const QStringList all{"Serif", "Sans", "Mono", "Display"};
        QVERIFY(Write(kFolders, FolderLines(all)));
        Open();
        ClickRow(Folders(), row);
        WaitForTheLoadToEnd();
        mBoxes->answers = {answer};
        mWindow->Commands()->FileDelete()->trigger();

        QCOMPARE(Messages(),
                 QStringList{"Do you want to delete Font Folder: \u2068" + all.at(row) + "\u2069"});
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Question);
        QCOMPARE(Texts(Folders()), left);
        QCOMPARE(Read(kFolders), FolderLines(left));
        if (left.size() < all.size()) {
            QCOMPARE(Tags(Folders()), QList<int>({0, 1, 2}));
            QCOMPARE(Folders()->SelectedRowIndex(), -1);
            // Only the entry goes; the folder stays.
            QVERIFY(QFileInfo(mFonts.filePath(all.at(row))).isDir());
        } else {
            QCOMPARE(Folders()->SelectedRowIndex(), row);
        }
    }

    void deletingTheOnlyFolderLeavesAnEmptyFile()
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

    void editAndDeleteNeedARowOfThePageShown_data()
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
        QTest::newRow("collections page, after Installed Fonts")
            << 1 << "installed"
            << "Please select a Font Collection." << false;
    }

    void editAndDeleteNeedARowOfThePageShown()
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
        framework::ScopedModalDialogRunner runner(FolderDialog(QStringLiteral("X"), Folder("Sans")));

        for (QAction *item : {mWindow->Commands()->FileEdit(), mWindow->Commands()->FileDelete()})
            QCOMPARE(item->isEnabled(), enabled);

        // The handlers themselves still refuse without a row of the page.
        page == 0 ? mWindow->Locations()->EditFontFolder() : mWindow->Locations()->EditFontCollection();
        page == 0 ? mWindow->Locations()->DeleteFontFolder() : mWindow->Locations()->DeleteFontCollection();
        if (enabled) {
            Toolbar("EditToolItem");
            Toolbar("DeleteToolItem");
        }

        QCOMPARE(Messages(), QStringList(enabled ? 4 : 2, message));
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Note);
        QCOMPARE(mDialogs, 0);
        QCOMPARE(Read(kFolders), FolderLines({"Serif"}));
        QCOMPARE(Read(kCollections), QByteArray("Book\n"));
        QCOMPARE(mWindow->Locations()->TabPanel()->currentIndex(), page);
    }

    void theNewCommandsFollowTheirItemOrThePage()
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
        QCOMPARE(mWindow->Locations()->TabPanel()->currentIndex(), 0);
        QCOMPARE(Read(kFolders), FolderLines({"Serif"}));
        QCOMPARE(Read(kCollections), QByteArray("Book\nDisplay\n"));
        QCOMPARE(Texts(Collections()), QStringList({"Book", "Display"}));
    }

    // ---- Collection entries -------------------------------------------------------------

    void newCollectionIsAppendedWithoutAFontList()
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
        QCOMPARE(Read(kCollections), QByteArray("Book\nDisplay\n\xc3\x89"
                                                "criture\n"));
        QVERIFY(!QFile::exists(DataPath(QStringLiteral("Écriture-FontCollection.cfg"))));
        QCOMPARE(mLoads.size(), 1);
    }

    void saveNewFontCollectionIgnoresAnEmptyNameAndRefusesAnUnsafeOne()
    {
        Open();
        mWindow->Locations()->SaveNewFontCollection(QString());
        QVERIFY(!QFile::exists(DataPath(kCollections)));
        QVERIFY_THROWS_EXCEPTION(framework::Exception,
                                 mWindow->Locations()->SaveNewFontCollection(QStringLiteral("a/b")));
        QCOMPARE(Collections()->RowCount(), 0);
        QVERIFY(mWindow->FontLocations()->FontCollections.isEmpty());
        QVERIFY(!QFile::exists(DataPath(kCollections)));
    }

    void renameMovesTheFontList()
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
        QCOMPARE(mDialogText, QStringLiteral("Book"));
        QCOMPARE(Texts(Collections()), QStringList({"Book faces", "Display"}));
        QCOMPARE(Collections()->SelectedRowIndex(), 0);
        QCOMPARE(Read(kCollections), QByteArray("Book faces\nDisplay\n"));
        QCOMPARE(Read(QStringLiteral("Book faces-FontCollection.cfg")), QByteArray("A\n/a.ttf\n"));
        QVERIFY(!QFile::exists(DataPath(QStringLiteral("Book-FontCollection.cfg"))));
        QCOMPARE(Read(QStringLiteral("Display-FontCollection.cfg")), QByteArray("B\n/b.ttf\n"));
        // The collection shown now goes by its new name.
        QCOMPARE(mWindow->Locations()->Shown().collectionName, QStringLiteral("Book faces"));
        QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Collection: Book faces"));
        QCOMPARE(mLoads.size(), 1);
    }

    void renameOfACollectionWithoutFontsChangesOnlyTheName()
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

    void renameThatCannotMoveTheFontListChangesNothing()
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

        QCOMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Stop);
        QVERIFY2(Messages().first().contains(QStringLiteral("exists already")),
                 qPrintable(Messages().first()));
        QCOMPARE(Texts(Collections()), QStringList{"Book"});
        QCOMPARE(mWindow->FontLocations()->FontCollections, QStringList{"Book"});
        QCOMPARE(Read(kCollections), QByteArray("Book\n"));
        QCOMPARE(Read(QStringLiteral("Book-FontCollection.cfg")), QByteArray("A\n/a.ttf\n"));
        QCOMPARE(Read(QStringLiteral("Taken-FontCollection.cfg")), QByteArray("Z\n/z.ttf\n"));
        QCOMPARE(mWindow->Locations()->Shown().collectionName, QStringLiteral("Book"));
    }

    void deleteTakesTheFontListAlong()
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
        QCOMPARE(Tags(Collections()), QList<int>{0});
        QCOMPARE(Collections()->SelectedRowIndex(), -1);
        QCOMPARE(Read(kCollections), QByteArray("Display\n"));
        QVERIFY(!QFile::exists(DataPath(QStringLiteral("Book-FontCollection.cfg"))));
        QCOMPARE(Read(QStringLiteral("Display-FontCollection.cfg")), QByteArray("B\n/b.ttf\n"));

        // A new collection of the same name starts empty.
        framework::ScopedModalDialogRunner runner(CollectionDialog(QStringLiteral("Book")));
        mWindow->Commands()->FileNewFontCollection()->trigger();
        QCOMPARE(Read(kCollections), QByteArray("Display\nBook\n"));
        QVERIFY(mWindow->FontLocations()->LoadCollectionFonts(QStringLiteral("Book")).isEmpty());
    }

    void deleteAnsweredNoChangesNothing()
    {
        QVERIFY(Write(kCollections, "Book\n"));
        QVERIFY(Write(QStringLiteral("Book-FontCollection.cfg"), "A\n/a.ttf\n"));
        Open();
        ClickRow(Collections(), 0);
        WaitForTheLoadToEnd();
        mBoxes->answers = {1};
        mWindow->Commands()->FileDelete()->trigger();
        QCOMPARE(Texts(Collections()), QStringList{"Book"});
        QCOMPARE(Collections()->SelectedRowIndex(), 0);
        QCOMPARE(Read(kCollections), QByteArray("Book\n"));
        QCOMPARE(Read(QStringLiteral("Book-FontCollection.cfg")), QByteArray("A\n/a.ttf\n"));
    }

    void deleteOfTheOnlyCollectionWithoutAFontList()
    {
        QVERIFY(Write(kCollections, "Book\n"));
        Open();
        ClickRow(Collections(), 0);
        WaitForTheLoadToEnd();
        mBoxes->answers = {0};
        mWindow->Commands()->FileDelete()->trigger();
        QCOMPARE(Collections()->RowCount(), 0);
        QCOMPARE(Read(kCollections), QByteArray());
        QCOMPARE(mBoxes->shown.size(), 1);
    }

    void deleteKeepsAFontListThatAnotherEntryOfTheNameUses()
    {
        // Two entries of one name, as an edited list file may hold, share a
        // font list.
        QVERIFY(Write(kCollections, "Book\nBook\n"));
        QVERIFY(Write(QStringLiteral("Book-FontCollection.cfg"), "A\n/a.ttf\n"));
        Open();
        ClickRow(Collections(), 1);
        WaitForTheLoadToEnd();
        mBoxes->answers = {0};
        mWindow->Commands()->FileDelete()->trigger();
        QCOMPARE(Read(kCollections), QByteArray("Book\n"));
        QCOMPARE(Read(QStringLiteral("Book-FontCollection.cfg")), QByteArray("A\n/a.ttf\n"));
    }

    void aDamagedFontListIsDeletedLikeAnyOther()
    {
        QVERIFY(Write(kCollections, "Book\n"));
        QVERIFY(Write(QStringLiteral("Book-FontCollection.cfg"), QByteArray("\xff\xfe\x00garbage", 10)));
        Open();
        ClickRow(Collections(), 0);
        WaitForTheLoadToEnd();
        mBoxes->answers = {0};
        mWindow->Commands()->FileDelete()->trigger();
        QVERIFY(!QFile::exists(DataPath(QStringLiteral("Book-FontCollection.cfg"))));
        QCOMPARE(Read(kCollections), QByteArray());
    }
};

QTEST_MAIN(LocationListsTest)
#include "location_lists_test.moc"
