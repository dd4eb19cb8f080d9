#include "commands/commands.h"
#include "commands/menu_bar.h"
#include "commands/toolbar.h"
#include "display/display_test_support.h"
#include "display/font_area.h"
#include "display/font_canvas.h"
#include "display/font_panel.h"
#include "framework/context_menu.h"
#include "framework/controls.h"
#include "framework/cooperative_task.h"
#include "framework/drag.h"
#include "framework/list_box.h"
#include "framework/message_box.h"
#include "framework/modal_dialog.h"
#include "library/font_face.h"
#include "library/font_locations.h"
#include "location_test_support.h"
#include "locations/add_to_collection_dialog.h"
#include "locations/location_panel.h"
#include "preview/preview_controller.h"
#include "preview/preview_window.h"
#include "preview/preview_window_controls.h"
#include "preview/text_area.h"
#include "shell/main_window.h"
#include "support/test_environment.h"
#include "tasks/font_tasks.h"
#include "typing.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <numeric>
#include <tuple>

using framework::ListBox;
using location_test::Drop;
using ShownKind = library::ShownLocation::Kind;

namespace {

const QString kFolders = QStringLiteral("FontFolders.cfg");
const QString kCollections = QStringLiteral("FontCollections.cfg");
const QString kNoneSelected = QStringLiteral("There are no fonts selected.");
// The question when one font is selected.
const QString kRemoveQuestion =
    QStringLiteral("Do you want to delete the 1 selected font from Font Collection: ");
constexpr int kYes = 0;
constexpr int kNo = 1;

QString ListOf(const QString &collection)
{
    return collection + QStringLiteral("-FontCollection.cfg");
}

// The font files of the folder that the tests load, copied from the Debian
// font packages; in the folder's order. "Twin" is an OpenType and a TrueType
// file of one name.
const QList<std::pair<QString, QString>> kWorkFiles = {
    {"Cantarell-Regular.otf", "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf"},
    {"DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"DejaVuSansMono.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
    {"DejaVuSerif.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"},
    {"Twin.otf", "/usr/share/fonts/opentype/cantarell/Cantarell-Bold.otf"},
    {"Twin.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
};

} // namespace

// Adding fonts to collections and removing them, by every way in: the
// toolbar, the Font menu, the font panels' menu, a drop on a collection row
// and the preview window's entry point; the collections' files are checked on
// disk after each change.
class CollectionMembershipTest : public QObject, protected location_test::MainWindowFixture
{
    Q_OBJECT

public:
    explicit CollectionMembershipTest(test_support::TemporaryHome &) {}

private:
    // ---- Files --------------------------------------------------------------
    QString Work(const QString &file) const { return Folder(QStringLiteral("Work/") + file); }
    // A collection's list: the name and then the path of each font.
    static QByteArray Lines(const QList<std::pair<QString, QString>> &fonts)
    {
        QByteArray bytes;
        for (const auto &[name, path] : fonts)
            bytes += name.toUtf8() + '\n' + path.toUtf8() + '\n';
        return bytes;
    }
    // The list entry of a file of the work folder, under the name the folder
    // loader gives it.
    std::pair<QString, QString> Entry(const QString &file) const
    {
        return {QFileInfo(file).completeBaseName(), Work(file)};
    }

    // ---- The window ---------------------------------------------------------
    void Open()
    {
        QVERIFY(Write(kFolders, FolderLines({"Work"})));
        OpenWindow();
    }

    library::FontLocations &Library() const { return *mWindow->FontLocations(); }

    // Chooses a location and waits until its fonts are shown.
    void Load(ListBox *list, int row)
    {
        ClickRow(list, row);
        QVERIFY(mWindow->Tasks()->IsRunning());
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
    }
    void LoadWorkFolder()
    {
        Load(mWindow->Locations()->FolderList(), 0);
        QCOMPARE(Library().AllFonts.size(), kWorkFiles.size());
    }

    FontPanelContainer *PanelOf(qint64 index) const
    {
        for (FontPanelContainer *panel : mWindow->FontArea()->Panels()) {
            if (panel->isVisibleTo(mWindow->FontArea()->Canvas()) && panel->FontIndex() == index)
                return panel;
        }
        return nullptr;
    }

    // Clicks the panels of these fonts, the first alone and the others with
    // Ctrl, as the user selects several fonts.
    void Select(const QList<qint64> &indices)
    {
        for (qsizetype i = 0; i < indices.size(); ++i) {
            FontPanelContainer *panel = PanelOf(indices.at(i));
            QVERIFY2(panel, qPrintable(QString::number(indices.at(i))));
            QTest::mouseClick(panel, Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              panel->rect().center());
        }
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), indices);
    }

    // Chooses an item of the Font menu with the mouse.
    void FontMenu(QAction *entry)
    {
        auto *bar = qobject_cast<QMenuBar *>(mWindow->menuWidget());
        QVERIFY(bar);
        QMenu *menu = mWindow->MainMenu()->FontMenu();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(entry->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        QTRY_VERIFY(!menu->isVisible());
    }

    // Runs a command by `way`: "toolbar", "menu" or "panel menu" (a right
    // click on the panel of the first selected font).
    void Command(const QString &way, bool add)
    {
        if (way == QLatin1String("toolbar")) {
            Toolbar(add ? "AddToCollectionToolItem" : "RemoveFromCollectionToolItem");
        } else if (way == QLatin1String("menu")) {
            FontMenu(add ? mWindow->Commands()->FontAddToCollection()
                         : mWindow->Commands()->FontRemoveFromCollection());
        } else {
            mMenus->answers = {add ? "Add to Font Collection" : "Remove from Font Collection"};
            FontPanelContainer *panel = PanelOf(mWindow->FontArea()->SelectedFonts().value(0, 0));
            QVERIFY(panel);
            QTest::mouseClick(panel, Qt::RightButton, Qt::NoModifier, panel->rect().center());
            QCOMPARE(mMenus->answers.size(), 0);
        }
    }

    // The add-to-collection dialog as the user: types `typed` over the name
    // (when not empty) and presses OK, or Cancel when `ok` is false.
    framework::ModalDialogRunner AddDialog(const QString &typed = QString(), bool ok = true)
    {
        return [=, this](QDialog &dialog) {
            auto *window = qobject_cast<AddToCollectionWindow *>(&dialog);
            QVERIFY(window);
            ++mDialogs;
            mDialogPreselected = window->CollectionComboBox()->currentText();
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            if (!typed.isEmpty()) {
                window->CollectionComboBox()->lineEdit()->selectAll();
                typing::TypeText(window->CollectionComboBox()->lineEdit(), typed);
            }
            QTest::mouseClick(ok ? window->OKButton() : window->CancelButton(), Qt::LeftButton);
        };
    }

    std::shared_ptr<framework::RecordingMenuChooser> mMenus;
    std::unique_ptr<framework::ScopedMenuChooser> mMenuScope;
    int mDialogs = 0;
    QString mDialogPreselected;

private slots:
    void initTestCase()
    {
        QVERIFY(mData.isValid());
        MakeFolders({"Work"});
        for (const auto &[name, source] : kWorkFiles)
            QVERIFY2(QFile::copy(source, Work(name)), qPrintable(source));
    }

    void init()
    {
        mData.RemoveLists();
        RecordMessageBoxes();
        mMenus = std::make_shared<framework::RecordingMenuChooser>();
        mMenuScope = std::make_unique<framework::ScopedMenuChooser>(mMenus);
        mDialogs = 0;
        mDialogPreselected.clear();
    }

    void cleanup()
    {
        CloseWindow();
        mMenuScope.reset();
    }

    // ---- Adding ---------------------------------------------------------------

    void addingAppendsTheSelectedFontsInOrder_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("toolbar") << "toolbar";
        QTest::newRow("Font menu") << "menu";
        QTest::newRow("panel menu") << "panel menu";
    }

    void addingAppendsTheSelectedFontsInOrder()
    {
        QFETCH(QString, way);
        const QByteArray stored = Lines({{"Old Face", "/fonts/Old Face.ttf"}});
        QVERIFY(Write(kCollections, "Book\nDisplay\n"));
        QVERIFY(Write(ListOf("Display"), stored));
        Open();
        LoadWorkFolder();
        Select({3, 0, 2});
        framework::ScopedModalDialogRunner runner(AddDialog(QStringLiteral("Display")));
        Command(way, true);
        QCOMPARE(mDialogs, 1);
        // At first the first collection is offered.
        QCOMPARE(mDialogPreselected, QStringLiteral("Book"));
        QCOMPARE(Read(ListOf("Display")),
                 stored + Lines({Entry("DejaVuSerif.ttf"), Entry("Cantarell-Regular.otf"),
                                 Entry("DejaVuSansMono.ttf")}));
        QVERIFY(!QFile::exists(mData.ListPath(ListOf("Book"))));
        QCOMPARE(mWindow->Locations()->LastCollectionUsed(), QStringLiteral("Display"));
        QVERIFY(mBoxes->shown.isEmpty());
        QCOMPARE(mWindow->StatusLabel()->text(),
                 QStringLiteral(
                     " 3 fonts added to the Font Collection \"\u2068Display\u2069\"; 0 there already."));
        // Nothing else changes: the folder stays shown with its selection.
        QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::Folder);
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), QList<qint64>({3, 0, 2}));
        QCOMPARE(Read(kCollections), QByteArray("Book\nDisplay\n"));

        // The next time the dialog offers the collection chosen last.
        Select({1});
        framework::ScopedModalDialogRunner again(AddDialog());
        Command(way, true);
        QCOMPARE(mDialogPreselected, QStringLiteral("Display"));
        QCOMPARE(Read(ListOf("Display")),
                 stored + Lines({Entry("DejaVuSerif.ttf"), Entry("Cantarell-Regular.otf"),
                                 Entry("DejaVuSansMono.ttf"), Entry("DejaVuSans.ttf")}));
    }

    void aNameAlreadyStoredIsNotAddedAgain()
    {
        // Stored in other letter case, from another file: the name decides.
        const QByteArray stored = Lines(
            {{"dejavusans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}, {"Kept", "/fonts/Kept.otf"}});
        QVERIFY(Write(kCollections, "Book\n"));
        QVERIFY(Write(ListOf("Book"), stored));
        Open();
        LoadWorkFolder();
        // The two "Twin" files: only the first selected goes in.
        Select({1, 5, 3, 4});
        framework::ScopedModalDialogRunner runner(AddDialog());
        Toolbar("AddToCollectionToolItem");
        QCOMPARE(Read(ListOf("Book")), stored + Lines({Entry("Twin.ttf"), Entry("DejaVuSerif.ttf")}));
        // The second "Twin" counts as there already, as does "DejaVuSans".
        QCOMPARE(
            mWindow->StatusLabel()->text(),
            QStringLiteral(" 2 fonts added to the Font Collection \"\u2068Book\u2069\"; 2 there already."));

        // Adding them all again adds nothing, and the file stays the same.
        framework::ScopedModalDialogRunner again(AddDialog());
        Toolbar("AddToCollectionToolItem");
        QCOMPARE(Read(ListOf("Book")), stored + Lines({Entry("Twin.ttf"), Entry("DejaVuSerif.ttf")}));
        QCOMPARE(
            mWindow->StatusLabel()->text(),
            QStringLiteral(" 0 fonts added to the Font Collection \"\u2068Book\u2069\"; 4 there already."));
    }

    void aNewCollectionNamedInTheDialogIsMade_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << kYes;
        QTest::newRow("No") << kNo;
    }

    void aNewCollectionNamedInTheDialogIsMade()
    {
        QFETCH(int, answer);
        QVERIFY(Write(kCollections, "Book\n"));
        Open();
        LoadWorkFolder();
        Select({2});
        mBoxes->answers = {answer};
        framework::ScopedModalDialogRunner runner(AddDialog(QStringLiteral("Mono faces")));
        FontMenu(mWindow->Commands()->FontAddToCollection());
        QCOMPARE(
            Messages(),
            QStringList{
                "Would you like to add the selected fonts to a new Font Collection: \u2068Mono faces\u2069"});
        if (answer == kYes) {
            QCOMPARE(Read(kCollections), QByteArray("Book\nMono faces\n"));
            QCOMPARE(Collections()->RowCount(), 2);
            QCOMPARE(Collections()->RowTextAt(1), QStringLiteral("Mono faces"));
            QCOMPARE(Read(ListOf("Mono faces")), Lines({Entry("DejaVuSansMono.ttf")}));
            QCOMPARE(mWindow->Locations()->LastCollectionUsed(), QStringLiteral("Mono faces"));
        } else {
            QCOMPARE(Read(kCollections), QByteArray("Book\n"));
            QCOMPARE(Collections()->RowCount(), 1);
            QVERIFY(!QFile::exists(mData.ListPath(ListOf("Mono faces"))));
            QVERIFY(mWindow->Locations()->LastCollectionUsed().isEmpty());
        }
    }

    void aNewCollectionThatCannotBeSavedTakesNoFonts()
    {
        QVERIFY(Write(kCollections, "Book\n"));
        Open();
        LoadWorkFolder();
        // The list of collections cannot be replaced: a folder stands there.
        QVERIFY(QFile::remove(mData.ListPath(kCollections)));
        QVERIFY(QDir().mkpath(mData.ListPath(kCollections)));
        Select({2});
        mBoxes->answers = {kYes};
        framework::ScopedModalDialogRunner runner(AddDialog(QStringLiteral("Mono faces")));
        Toolbar("AddToCollectionToolItem");
        // Told before the question, which it would make pointless.
        QCOMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(mBoxes->shown.last().icon, framework::MessageBoxIcon::Stop);
        QVERIFY2(mBoxes->shown.last().message.contains(mData.ListPath(kCollections)),
                 qPrintable(mBoxes->shown.last().message));
        QCOMPARE(Collections()->RowCount(), 1);
        QCOMPARE(Library().FontCollections, QStringList{"Book"});
        QVERIFY(!QFile::exists(mData.ListPath(ListOf("Mono faces"))));
        QVERIFY(mWindow->Locations()->LastCollectionUsed().isEmpty());
    }

    void aNewCollectionBesideAnUnreadableListTakesNoFonts()
    {
        // A list of collections that could not be read at the opening is
        // never written over, so a new name cannot join it; its fonts must
        // not go to a list file that no collection names.
        const QByteArray unreadable("Book\nCaf\xe9\n");
        QVERIFY(Write(kCollections, unreadable));
        Open();
        LoadWorkFolder();
        mBoxes->shown.clear();
        Select({2});
        mBoxes->answers = {kYes};
        framework::ScopedModalDialogRunner runner(AddDialog(QStringLiteral("Mono faces")));
        Toolbar("AddToCollectionToolItem");
        // Told without the question first.
        QCOMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(mBoxes->shown.last().icon, framework::MessageBoxIcon::Stop);
        QCOMPARE(Read(kCollections), unreadable);
        QVERIFY(!QFile::exists(mData.ListPath(ListOf("Mono faces"))));
        QVERIFY(mWindow->Locations()->LastCollectionUsed().isEmpty());
    }

    void aNameTypedInOtherCaseAddsToTheStoredCollection()
    {
        QVERIFY(Write(kCollections, "Serif\n"));
        Open();
        LoadWorkFolder();
        Select({3});
        framework::ScopedModalDialogRunner runner(AddDialog(QStringLiteral(" serif ")));
        Toolbar("AddToCollectionToolItem");
        QVERIFY(mBoxes->shown.isEmpty());
        QCOMPARE(Read(kCollections), QByteArray("Serif\n"));
        QCOMPARE(Read(ListOf("Serif")), Lines({Entry("DejaVuSerif.ttf")}));
        QCOMPARE(QDir(mData.ListPath()).entryList({"*-FontCollection.cfg"}), QStringList{ListOf("Serif")});
        QCOMPARE(mWindow->Locations()->LastCollectionUsed(), QStringLiteral("Serif"));
    }

    // The toolbar's Add and the menu's item are off without a selection (and a
    // right click on a panel selects its font first); the command, reached
    // all the same, only says so.
    void addingWithoutSelectionOnlySaysSo()
    {
        QVERIFY(Write(kCollections, "Book\n"));
        QVERIFY(Write(ListOf("Book"), "Old\n/fonts/Old.ttf\n"));
        Open();
        LoadWorkFolder();
        QVERIFY(!mWindow->Commands()->findChild<QAction *>("AddToCollectionToolItem")->isEnabled());
        QVERIFY(!mWindow->Commands()->FontAddToCollection()->isEnabled());
        framework::ScopedModalDialogRunner runner(AddDialog());
        mWindow->Locations()->AddSelectedFontsToCollection();
        QCOMPARE(mDialogs, 0);
        QCOMPARE(Messages(), QStringList{kNoneSelected});
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Note);
        QCOMPARE(Read(ListOf("Book")), QByteArray("Old\n/fonts/Old.ttf\n"));
    }

    void aCancelledDialogAddsNothing()
    {
        QVERIFY(Write(kCollections, "Book\n"));
        Open();
        LoadWorkFolder();
        Select({0});
        framework::ScopedModalDialogRunner runner(AddDialog(QString(), false));
        Toolbar("AddToCollectionToolItem");
        QCOMPARE(mDialogs, 1);
        QVERIFY(!QFile::exists(mData.ListPath(ListOf("Book"))));
        QVERIFY(mWindow->Locations()->LastCollectionUsed().isEmpty());
        QVERIFY(mBoxes->shown.isEmpty());
    }

    // ---- The preview window's entry point ---------------------------------------

    void oneFontIsAddedByItsIndex()
    {
        QVERIFY(Write(kCollections, "Book\n"));
        Open();
        LoadWorkFolder();
        // The selection plays no part.
        Select({0});
        framework::ScopedModalDialogRunner runner(AddDialog());
        mWindow->Locations()->AddFontToCollection(4);
        QCOMPARE(mDialogs, 1);
        QCOMPARE(Read(ListOf("Book")), Lines({Entry("Twin.otf")}));
        QCOMPARE(mWindow->Locations()->LastCollectionUsed(), QStringLiteral("Book"));
    }

    void thePreviewWindowsAddButtonAddsTheFontItShows()
    {
        QVERIFY(Write(kCollections, "Book\n"));
        Open();
        LoadWorkFolder();
        Select({3});
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        QVERIFY(preview);
        QCOMPARE(preview->FontIndex(), 3);
        framework::ScopedModalDialogRunner runner(AddDialog());
        QTest::mouseClick(preview->AddButton(), Qt::LeftButton, {}, preview->AddButton()->rect().center());
        QCOMPARE(mDialogs, 1);
        QCOMPARE(Read(ListOf("Book")), Lines({Entry("DejaVuSerif.ttf")}));
        preview->close();
    }

    void anIndexThatLeadsToNoFontDoesNothing_data()
    {
        QTest::addColumn<qint64>("index");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("no fonts shown") << qint64(0) << false;
        QTest::newRow("below the first") << qint64(-1) << true;
        QTest::newRow("past the last") << qint64(kWorkFiles.size()) << true;
    }

    void anIndexThatLeadsToNoFontDoesNothing()
    {
        QFETCH(qint64, index);
        QFETCH(bool, loaded);
        QVERIFY(Write(kCollections, "Book\n"));
        Open();
        if (loaded)
            LoadWorkFolder();
        framework::ScopedModalDialogRunner runner(AddDialog());
        mWindow->Locations()->AddFontToCollection(index);
        QCOMPARE(mDialogs, 0);
        QVERIFY(mBoxes->shown.isEmpty());
        QVERIFY(!QFile::exists(mData.ListPath(ListOf("Book"))));
    }

    // ---- Drops ----------------------------------------------------------------------

    void aPanelDroppedOnARowAddsToThatCollection()
    {
        const QByteArray stored = Lines({{"Old", "/fonts/Old.ttf"}});
        QVERIFY(Write(kCollections, "Book\nDisplay\nScript\n"));
        QVERIFY(Write(ListOf("Display"), stored));
        Open();
        LoadWorkFolder();

        // The user presses on a font's panel (which selects it) and drags.
        auto drags = std::make_shared<framework::RecordingDragRunner>();
        const framework::ScopedDragRunner dragRunner(drags);
        FontPanelContainer *panel = PanelOf(2);
        QVERIFY(panel);
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseMove(panel, QPoint(80, 80));
        QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(80, 80));
        QCOMPARE(drags->drags.size(), 1);
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), QList<qint64>{2});

        QMimeData dragged;
        dragged.setText(drags->drags.first().text);
        mWindow->Locations()->TabPanel()->setCurrentIndex(1);
        QCoreApplication::processEvents();
        const QRect display = Collections()->visualItemRect(Collections()->item(1));
        QVERIFY(Drop(Collections(), dragged, display.center()));
        QCOMPARE(Read(ListOf("Display")), stored + Lines({Entry("DejaVuSansMono.ttf")}));
        QCOMPARE(
            mWindow->StatusLabel()->text(),
            QStringLiteral(" 1 font added to the Font Collection \"\u2068Display\u2069\"; 0 there already."));
        // No dialog, no question, and the dialog's memory is left alone.
        QCOMPARE(mDialogs, 0);
        QVERIFY(mBoxes->shown.isEmpty());
        QVERIFY(mWindow->Locations()->LastCollectionUsed().isEmpty());
        QCOMPARE(Collections()->SelectedRowIndex(), -1);

        // Below the last row there is no collection: nothing is written.
        const QRect last = Collections()->visualItemRect(Collections()->item(2));
        QVERIFY(!Drop(Collections(), dragged, QPoint(10, last.bottom() + 8)));
        mWindow->Locations()->DropOnCollectionRow(3, &dragged);
        mWindow->Locations()->DropOnCollectionRow(-1, &dragged);
        QCOMPARE(Read(ListOf("Display")), stored + Lines({Entry("DejaVuSansMono.ttf")}));
        QCOMPARE(QDir(mData.ListPath()).entryList({"*-FontCollection.cfg"}), QStringList{ListOf("Display")});
    }

    void aDropWithoutSelectionRewritesWhatTheFileHeld()
    {
        // Written with CR LF line ends, which the rewrite replaces.
        QVERIFY(Write(kCollections, "Book\n"));
        QVERIFY(Write(ListOf("Book"), "Old\r\n/fonts/Old.ttf\r\nNew\r\n/fonts/New.otf\r\n"));
        Open();
        LoadWorkFolder();
        QVERIFY(mWindow->FontArea()->SelectedFonts().isEmpty());
        QMimeData text;
        text.setText(QStringLiteral("text from elsewhere"));
        mWindow->Locations()->TabPanel()->setCurrentIndex(1);
        QCoreApplication::processEvents();
        QVERIFY(Drop(Collections(), text, Collections()->visualItemRect(Collections()->item(0)).center()));
        QCOMPARE(Read(ListOf("Book")), QByteArray("Old\n/fonts/Old.ttf\nNew\n/fonts/New.otf\n"));
        QVERIFY(mBoxes->shown.isEmpty());
    }

    // ---- Damaged lists ------------------------------------------------------------

    // Runs a change of the collection "Book" by `way` ("add", "drop" or
    // "remove"), its list of fonts being `bytes` by the time the change reads
    // it. A removal takes the second font of "Good", shown as "Book" before
    // its list was spoilt; an addition the second font of the work folder.
    void ChangeBook(const QByteArray &bytes, const QString &way)
    {
        const QByteArray good = Lines({Entry("DejaVuSans.ttf"), Entry("DejaVuSerif.ttf")});
        QVERIFY(Write(kCollections, "Book\nGood\n"));
        QVERIFY(Write(ListOf("Good"), good));
        QVERIFY(Write(ListOf("Book"), bytes));
        Open();
        if (way == QLatin1String("remove")) {
            // The collection shown, and its list spoilt after it was read.
            QVERIFY(Write(ListOf("Book"), good));
            Load(Collections(), 0);
            QVERIFY(Write(ListOf("Book"), bytes));
            Select({1});
            mBoxes->answers = {kYes};
            Toolbar("RemoveFromCollectionToolItem");
        } else {
            LoadWorkFolder();
            Select({1});
            if (way == QLatin1String("add")) {
                framework::ScopedModalDialogRunner runner(AddDialog());
                Toolbar("AddToCollectionToolItem");
            } else {
                QMimeData text;
                text.setText(QStringLiteral("fonts"));
                mWindow->Locations()->TabPanel()->setCurrentIndex(1);
                QCoreApplication::processEvents();
                QVERIFY(Drop(Collections(), text,
                             Collections()->visualItemRect(Collections()->item(0)).center()));
            }
        }
    }

    // A list that cannot be read takes no change: the user is told before
    // the question, which it would make pointless.
    void anUnreadableListIsLeftAsItWas_data()
    {
        QTest::addColumn<QString>("way");
        for (const char *way : {"add", "drop", "remove"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }

    void anUnreadableListIsLeftAsItWas()
    {
        QFETCH(QString, way);
        const QByteArray bytes("Caf\xe9\n/fonts/Caf\xe9.ttf\n");
        ChangeBook(bytes, way);
        QCOMPARE(mBoxes->shown.size(), 1);
        if (way == QLatin1String("remove"))
            QCOMPARE(Library().AllFonts.size(), 2);
        QCOMPARE(Read(ListOf("Book")), bytes);
        const framework::MessageBoxRequest &box = mBoxes->shown.last();
        QCOMPARE(box.icon, framework::MessageBoxIcon::Stop);
        QVERIFY2(box.message.contains(QStringLiteral("\"\u2068Book\u2069\"")), qPrintable(box.message));
        QVERIFY2(box.message.contains(QStringLiteral("left as it was")), qPrintable(box.message));
    }

    // A list whose lines do not pair into whole entries takes the change
    // like the folder list: the file is kept aside whole first, the user is
    // told where, and the whole entries are saved with the change.
    void aDamagedListIsKeptAsideAtTheFirstChange_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("whole");
        QTest::addColumn<QString>("way");
        const QList<std::tuple<const char *, QByteArray, QByteArray>> damages = {
            {"a name without its path", QByteArray("Old\n/fonts/Old.ttf\nLonely\n"),
             QByteArray("Old\n/fonts/Old.ttf\n")},
            {"an empty path", QByteArray("Old\n\nNew\n/fonts/New.ttf\n"),
             QByteArray("New\n/fonts/New.ttf\n")},
        };
        for (const auto &[damage, bytes, whole] : damages) {
            for (const char *way : {"add", "drop", "remove"})
                QTest::addRow("%s, %s", damage, way) << bytes << whole << QString::fromLatin1(way);
        }
    }

    void aDamagedListIsKeptAsideAtTheFirstChange()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, whole);
        QFETCH(QString, way);
        ChangeBook(bytes, way);
        const QStringList kept =
            QDir(DataPath()).entryList({ListOf("Book") + QStringLiteral(".damaged-*")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(Read(kept.first()), bytes);
        // The removed font was not among the whole entries; the added one is
        // appended to them.
        QCOMPARE(Read(ListOf("Book")),
                 way == QLatin1String("remove") ? whole : whole + Lines({Entry("DejaVuSans.ttf")}));
        const framework::MessageBoxRequest &box = mBoxes->shown.last();
        QCOMPARE(box.icon, framework::MessageBoxIcon::Caution);
        QVERIFY2(box.message.contains(DataPath(kept.first())), qPrintable(box.message));
        // Whole from then on: the next change keeps nothing more aside.
        mBoxes->shown.clear();
        if (way == QLatin1String("remove")) {
            QCOMPARE(mWindow->FontArea()->SelectedFonts(), QList<qint64>());
        } else {
            Select({2});
            framework::ScopedModalDialogRunner runner(AddDialog());
            Toolbar("AddToCollectionToolItem");
            QCOMPARE(Read(ListOf("Book")),
                     whole + Lines({Entry("DejaVuSans.ttf"), Entry("DejaVuSansMono.ttf")}));
            QCOMPARE(mBoxes->shown.size(), 0);
        }
        QCOMPARE(
            QDir(DataPath()).entryList({ListOf("Book") + QStringLiteral(".damaged-*")}, QDir::Files).size(),
            1);
    }

    // A list that lost lines is told as soon as it is shown, with the fonts of
    // its whole entries; the first change keeps it aside.
    void aDamagedListIsToldWhenShown_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::newRow("a name without its path")
            << Lines({Entry("DejaVuSans.ttf"), Entry("DejaVuSerif.ttf")}) + "Lonely\n"
            << 5;
        QTest::newRow("an empty line inside")
            << "DejaVuSans\n\n" + Lines({Entry("DejaVuSans.ttf"), Entry("DejaVuSerif.ttf")}) << 2;
    }

    void aDamagedListIsToldWhenShown()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QVERIFY(Write(kCollections, "Book\nGood\n"));
        QVERIFY(Write(ListOf("Book"), bytes));
        QVERIFY(Write(ListOf("Good"), Lines({Entry("DejaVuSans.ttf")})));
        Open();
        // A whole list says nothing.
        Load(Collections(), 1);
        QTest::qWait(20);
        QVERIFY(mBoxes->shown.isEmpty());

        Load(Collections(), 0);
        QTRY_COMPARE(mBoxes->shown.size(), 1);
        const framework::MessageBoxRequest &box = mBoxes->shown.first();
        QCOMPARE(box.icon, framework::MessageBoxIcon::Caution);
        QVERIFY2(
            box.message.contains(QStringLiteral("the collection \"Book\", is damaged: line %1 ").arg(line)),
            qPrintable(box.message));
        QVERIFY2(box.message.contains(QStringLiteral("kept aside whole")), qPrintable(box.message));
        QCOMPARE(Library().AllFonts.size(), 2);

        // Removing asks, keeps the file aside and saves the whole entries
        // left.
        Select({1});
        mBoxes->shown.clear();
        mBoxes->answers = {kYes};
        Toolbar("RemoveFromCollectionToolItem");
        QCOMPARE(mBoxes->shown.size(), 2);
        QCOMPARE(mBoxes->shown.last().icon, framework::MessageBoxIcon::Caution);
        const QStringList kept =
            QDir(DataPath()).entryList({ListOf("Book") + QStringLiteral(".damaged-*")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(Read(kept.first()), bytes);
        QCOMPARE(Library().LoadCollectionFonts(QStringLiteral("Book")).size(), 1);
        QVERIFY(Library().CollectionFontsDamage(QStringLiteral("Book")).isEmpty());
    }

    // A new collection whose list of fonts could not be written is refused
    // before the question; so is one whose list of fonts (left under that
    // name) could not be read whole.
    void aNewCollectionThatCannotTakeFontsIsRefusedBeforeTheQuestion_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::newRow("a folder in place of its list") << "folder";
        QTest::newRow("an unreadable list left under its name") << "unreadable";
    }

    void aNewCollectionThatCannotTakeFontsIsRefusedBeforeTheQuestion()
    {
        QFETCH(QString, blocker);
        QVERIFY(Write(kCollections, "Book\n"));
        if (blocker == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(mData.ListPath(ListOf("Mono faces"))));
        else
            QVERIFY(Write(ListOf("Mono faces"), "Caf\xe9\n/fonts/Caf\xe9.ttf\n"));
        Open();
        LoadWorkFolder();
        Select({2});
        mBoxes->answers = {kYes};
        framework::ScopedModalDialogRunner runner(AddDialog(QStringLiteral("Mono faces")));
        Toolbar("AddToCollectionToolItem");
        QCOMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Stop);
        QVERIFY2(mBoxes->shown.first().message.startsWith(
                     QStringLiteral("The Font Collection \"Mono faces\" cannot be made.")),
                 qPrintable(mBoxes->shown.first().message));
        QCOMPARE(Read(kCollections), QByteArray("Book\n"));
        QCOMPARE(Collections()->RowCount(), 1);
    }

    // Thousands of fonts in and out of a collection: every one is looked up
    // once, by name, letter case aside.
    void twelveThousandFontsAreAddedAndRemoved()
    {
        constexpr int kFonts = 12000;
        QByteArray big;
        QByteArray half;
        QByteArray merged;
        QByteArray odd;
        for (int i = 0; i < kFonts; ++i) {
            const QByteArray name = "Face " + QByteArray::number(i);
            const QByteArray path = "/nonexistent/Face" + QByteArray::number(i) + ".ttf\n";
            big += name + '\n' + path;
            if (i % 2 == 0)
                half += name.toLower() + '\n' + path;
            else
                odd += name + '\n' + path;
        }
        merged = half + odd;
        QVERIFY(Write(kCollections, "Big\nHalf\n"));
        QVERIFY(Write(ListOf("Big"), big));
        QVERIFY(Write(ListOf("Half"), half));
        Open();
        Load(Collections(), 0);
        QCOMPARE(Library().AllFonts.size(), kFonts);

        // Every font of "Big" to "Half", which holds the even ones already.
        QList<qint64> all(kFonts);
        std::iota(all.begin(), all.end(), 0);
        QVERIFY(display_test::SelectFonts(*mWindow->FontArea(), all));
        mWindow->UpdateCommands();
        framework::ScopedModalDialogRunner runner(AddDialog(QStringLiteral("Half")));
        Toolbar("AddToCollectionToolItem");
        QCOMPARE(Read(ListOf("Half")), merged);
        QCOMPARE(mWindow->StatusLabel()->text(),
                 QStringLiteral(
                     " 6000 fonts added to the Font Collection \"\u2068Half\u2069\"; 6000 there already."));
        QVERIFY(!QGuiApplication::overrideCursor());

        // The even ones out of "Big".
        QList<qint64> even;
        for (qint64 i = 0; i < kFonts; i += 2)
            even.append(i);
        QVERIFY(display_test::SelectFonts(*mWindow->FontArea(), even));
        mWindow->UpdateCommands();
        mBoxes->answers = {kYes};
        Toolbar("RemoveFromCollectionToolItem");
        QCOMPARE(Read(ListOf("Big")), odd);
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
        QCOMPARE(Library().AllFonts.size(), kFonts / 2);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // ---- Removing -----------------------------------------------------------------

    void removingTakesEveryEntryOfTheSelectedNames_data() { addingAppendsTheSelectedFontsInOrder_data(); }

    void removingTakesEveryEntryOfTheSelectedNames()
    {
        QFETCH(QString, way);
        QVERIFY(Write(kCollections, "Book\nSerif\n"));
        QVERIFY(
            Write(ListOf("Book"), Lines({Entry("DejaVuSans.ttf"),
                                         {"Notes", "/fonts/notes.txt"},
                                         Entry("DejaVuSerif.ttf"),
                                         {"dejavusans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
                                         Entry("Twin.otf")})));
        Open();
        Load(Collections(), 0);
        QCOMPARE(Library().AllFonts.size(), 4);
        QCOMPARE(Library().AllFonts.at(0)->Name, QStringLiteral("DejaVuSans"));
        Select({0});
        mBoxes->answers = {kYes};
        Command(way, false);
        QCOMPARE(Messages(), QStringList{kRemoveQuestion + "Book"});
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Question);
        // Every entry of that name goes, whatever its letter case or file;
        // an entry that is never shown stays.
        const QByteArray remaining =
            Lines({{"Notes", "/fonts/notes.txt"}, Entry("DejaVuSerif.ttf"), Entry("Twin.otf")});
        QCOMPARE(Read(ListOf("Book")), remaining);
        // The collection is shown again as its file now stands, and the
        // status line counts the entries that went.
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
        QCOMPARE(mWindow->StatusLabel()->text(),
                 QStringLiteral(" Removed 2 fonts from Font Collection: \u2068Book\u2069"));
        QCOMPARE(Library().AllFonts.size(), 2);
        QCOMPARE(Library().AllFonts.at(0)->Name, QStringLiteral("DejaVuSerif"));
        QVERIFY(mWindow->FontArea()->SelectedFonts().isEmpty());
        QCOMPARE(Collections()->SelectedRowIndex(), 0);
        QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::Collection);
        // The font files stay.
        for (const auto &[name, source] : kWorkFiles)
            QVERIFY(QFile::exists(Work(name)));

        // Removing the rest leaves only what the font area never shows.
        Select({0, 1});
        mBoxes->answers = {kYes};
        mBoxes->shown.clear();
        Command(way, false);
        QCOMPARE(Messages(),
                 QStringList{"Do you want to delete the 2 selected fonts from Font Collection: Book"});
        QCOMPARE(Read(ListOf("Book")), Lines({{"Notes", "/fonts/notes.txt"}}));
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
        QVERIFY(Library().AllFonts.isEmpty());
    }

    void removingRefusesOrAsksFirst_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("no font selected") << "no selection" << QStringList();
        QTest::newRow("no collection row selected") << "no row" << QStringList{"No Font Collection selected"};
        QTest::newRow("a folder shown")
            << "folder shown" << QStringList{"You need to be displaying a Font Collection."};
        QTest::newRow("answered No") << "no" << QStringList{kRemoveQuestion + "Book"};
    }

    void removingRefusesOrAsksFirst()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, messages);
        const QByteArray stored = Lines({Entry("DejaVuSans.ttf"), Entry("DejaVuSerif.ttf")});
        QVERIFY(Write(kCollections, "Book\n"));
        QVERIFY(Write(ListOf("Book"), stored));
        Open();
        if (state == QLatin1String("no row")) {
            LoadWorkFolder();
        } else if (state == QLatin1String("folder shown")) {
            ClickRow(mWindow->Locations()->FolderList(), 0);
            // A collection row chosen while the folder loads is not loaded.
            Collections()->SetSelectedRowIndex(0);
            QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
            QCOMPARE(Collections()->SelectedRowIndex(), 0);
            QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::Folder);
        } else {
            Load(Collections(), 0);
        }
        if (state != QLatin1String("no selection"))
            Select({1});
        mBoxes->answers = {kNo};
        const QList<qint64> selected = mWindow->FontArea()->SelectedFonts();
        // Remove is on only while fonts of a collection shown are selected;
        // reached all the same, the command refuses by itself.
        const bool removable = state == QLatin1String("no");
        QCOMPARE(mWindow->Commands()->findChild<QAction *>("RemoveFromCollectionToolItem")->isEnabled(),
                 removable);
        QCOMPARE(mWindow->Commands()->FontRemoveFromCollection()->isEnabled(), removable);
        if (removable)
            Toolbar("RemoveFromCollectionToolItem");
        else
            mWindow->Locations()->RemoveSelectedFontsFromCollection();
        QCOMPARE(Messages(), messages);
        QCOMPARE(Read(ListOf("Book")), stored);
        QVERIFY(!mWindow->Tasks()->IsRunning());
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), selected);
    }

    void aListThatVanishedIsNotMadeAgain()
    {
        QVERIFY(Write(kCollections, "Book\n"));
        QVERIFY(Write(ListOf("Book"), Lines({Entry("DejaVuSans.ttf"), Entry("DejaVuSerif.ttf")})));
        Open();
        Load(Collections(), 0);
        Select({0});
        QVERIFY(QFile::remove(mData.ListPath(ListOf("Book"))));
        mBoxes->answers = {kYes};
        FontMenu(mWindow->Commands()->FontRemoveFromCollection());
        QCOMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(mBoxes->shown.last().icon, framework::MessageBoxIcon::Stop);
        QVERIFY(!QFile::exists(mData.ListPath(ListOf("Book"))));
        QVERIFY(!mWindow->Tasks()->IsRunning());
    }

    void nothingChangesWhileALoadRuns()
    {
        QVERIFY(Write(kCollections, "Book\n"));
        QVERIFY(Write(ListOf("Book"), Lines({Entry("DejaVuSans.ttf"), Entry("DejaVuSerif.ttf")})));
        Open();
        Load(Collections(), 0);
        Select({0});
        mWindow->Tasks()
            ->Task(FontTasks::Kind::Load)
            ->SetRunHandler([](framework::CooperativeTask &thread) -> framework::Task {
                for (int pass = 0; pass < 5; ++pass)
                    co_await thread.Yield();
                thread.ReportEnd();
            });
        QVERIFY(mWindow->Tasks()->Start(FontTasks::Kind::Load));
        framework::ScopedModalDialogRunner runner(AddDialog());
        mBoxes->answers = {kYes};
        mWindow->Locations()->RemoveSelectedFontsFromCollection();
        mWindow->Locations()->AddSelectedFontsToCollection();
        mWindow->Locations()->AddFontToCollection(0);
        mWindow->Locations()->DropOnCollectionRow(0, nullptr);
        QCOMPARE(mDialogs, 0);
        QVERIFY(mBoxes->shown.isEmpty());
        QCOMPARE(Read(ListOf("Book")), Lines({Entry("DejaVuSans.ttf"), Entry("DejaVuSerif.ttf")}));
    }
};

TYPORAMA_TEST_MAIN_WITH_HOME(QApplication, CollectionMembershipTest)
#include "collection_membership_test.moc"
