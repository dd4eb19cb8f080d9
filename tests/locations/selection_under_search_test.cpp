// What the commands on the selection take when a search or the type filter
// hides part of a collection: the fonts marked on screen, never a font the
// user cannot see. The collection's list files are checked on disk for every
// hidden entry.

#include "commands/commands.h"
#include "commands/menu_bar.h"
#include "commands/toolbar.h"
#include "display/font_area.h"
#include "display/font_canvas.h"
#include "display/font_panel.h"
#include "framework/context_menu.h"
#include "framework/controls.h"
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

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QTest>

using framework::ListBox;
using location_test::Drop;

namespace {

const QString kCollections = QStringLiteral("FontCollections.cfg");
constexpr int kYes = 0;

QString ListOf(const QString &collection)
{
    return collection + QStringLiteral("-FontCollection.cfg");
}

// The ten fonts of the collection "Ten", in its order. A search for "mono"
// shows 1, 4 and 7, with four fonts hidden between them; 8 and 9 are the
// OpenType ones.
const QStringList kTen = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
    "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf",
    "/usr/share/fonts/opentype/cantarell/Cantarell-Bold.otf",
};

// The list lines of these fonts of "Ten": the name, then the path.
QByteArray Lines(const QList<int> &fonts)
{
    QByteArray bytes;
    for (const int font : fonts)
        bytes += QFileInfo(kTen.at(font)).completeBaseName().toUtf8() + '\n' + kTen.at(font).toUtf8() + '\n';
    return bytes;
}

QList<int> AllBut(const QList<int> &removed)
{
    QList<int> kept;
    for (int font = 0; font < kTen.size(); ++font) {
        if (!removed.contains(font))
            kept.append(font);
    }
    return kept;
}

} // namespace

class SelectionUnderSearchTest : public QObject, protected location_test::MainWindowFixture
{
    Q_OBJECT

public:
    explicit SelectionUnderSearchTest(test_support::TemporaryHome &) {}

private:
    FontArea *Area() const { return mWindow->FontArea(); }
    library::FontLocations &Library() const { return *mWindow->FontLocations(); }

    // Opens the window over "Ten" and an empty "Other", and shows "Ten".
    void OpenTen()
    {
        QVERIFY(Write(kCollections, "Ten\nOther\n"));
        QVERIFY(Write(ListOf("Ten"), Lines(AllBut({}))));
        OpenWindow();
        // 15 panels a page: all ten fonts are shown.
        const QSize grow = QSize(1098, 603) - Area()->Canvas()->size();
        mWindow->resize(mWindow->size() + grow);
        QTRY_COMPARE(Area()->Canvas()->size(), QSize(1098, 603));
        ClickRow(Collections(), 0);
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
        QCOMPARE(Library().AllFonts.size(), kTen.size());
    }

    // Types `text` into the search field and confirms it with Return.
    void Search(const QString &text)
    {
        QLineEdit *field = Area()->SearchBox();
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // The shown panel of the font with that Index.
    FontPanelContainer *PanelOf(qint64 index) const
    {
        for (FontPanelContainer *panel : Area()->Panels()) {
            if (panel->isVisibleTo(Area()->Canvas()) && panel->FontIndex() == index)
                return panel;
        }
        return nullptr;
    }

    QList<qint64> ShownIndexes() const
    {
        QList<qint64> shown;
        for (FontPanelContainer *panel : Area()->Panels()) {
            if (panel->isVisibleTo(Area()->Canvas()))
                shown.append(panel->FontIndex());
        }
        return shown;
    }

    void Click(qint64 index, Qt::KeyboardModifiers modifiers = {})
    {
        FontPanelContainer *panel = PanelOf(index);
        QVERIFY2(panel, qPrintable(QString::number(index)));
        QTest::mouseClick(panel, Qt::LeftButton, modifiers, panel->rect().center());
    }

    // Under a search for "mono": a click on the first match, a Shift-click
    // on the third.
    void SelectTheThreeMatches()
    {
        Search(QStringLiteral("mono"));
        QCOMPARE(ShownIndexes(), (QList<qint64>{1, 4, 7}));
        Click(1);
        Click(7, Qt::ShiftModifier);
        QCOMPARE(Area()->SelectedFonts(), (QList<qint64>{1, 4, 7}));
        for (const qint64 index : {1, 4, 7})
            QVERIFY(PanelOf(index)->Selected());
    }

    // Every panel shown is marked exactly when its font is selected.
    void CheckMarks() const
    {
        for (FontPanelContainer *panel : Area()->Panels()) {
            if (panel->isVisibleTo(Area()->Canvas()))
                QCOMPARE(panel->Selected(), Area()->SelectedFonts().contains(panel->FontIndex()));
        }
    }

    bool Enabled(const char *toolbarItem) const
    {
        return mWindow->Commands()->findChild<QAction *>(QString::fromLatin1(toolbarItem))->isEnabled();
    }

    // Runs Remove or Add by `way`: "toolbar", "menu" (the Font menu's item)
    // or "panel menu" (a right click on a marked panel).
    void Command(const QString &way, bool add)
    {
        if (way == QLatin1String("toolbar")) {
            Toolbar(add ? "AddToCollectionToolItem" : "RemoveFromCollectionToolItem");
        } else if (way == QLatin1String("menu")) {
            QAction *item = add ? mWindow->Commands()->FontAddToCollection()
                                : mWindow->Commands()->FontRemoveFromCollection();
            auto *bar = qobject_cast<QMenuBar *>(mWindow->menuWidget());
            QVERIFY(bar);
            QMenu *menu = mWindow->MainMenu()->FontMenu();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
            QTRY_VERIFY(menu->isVisible());
            QVERIFY(item->isEnabled());
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            QTRY_VERIFY(!menu->isVisible());
        } else {
            mMenus->answers = {add ? "Add to Font Collection" : "Remove from Font Collection"};
            FontPanelContainer *panel = PanelOf(Area()->SelectedFonts().value(1, -1));
            QVERIFY(panel);
            QTest::mouseClick(panel, Qt::RightButton, Qt::NoModifier, panel->rect().center());
            QCOMPARE(mMenus->answers.size(), 0);
        }
    }

    // The add dialog as the user: picks the collection "Other" and presses OK.
    static framework::ModalDialogRunner ChooseOther()
    {
        return [](QDialog &dialog) {
            auto *window = qobject_cast<AddToCollectionWindow *>(&dialog);
            QVERIFY(window);
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            window->CollectionComboBox()->lineEdit()->selectAll();
            typing::TypeText(window->CollectionComboBox()->lineEdit(), QStringLiteral("Other"));
            QTest::mouseClick(window->OKButton(), Qt::LeftButton);
        };
    }

    std::shared_ptr<framework::RecordingMenuChooser> mMenus;
    std::unique_ptr<framework::ScopedMenuChooser> mMenuScope;

private slots:
    void initTestCase() { QVERIFY(mData.isValid()); }

    void init()
    {
        mData.RemoveLists();
        RecordMessageBoxes();
        mMenus = std::make_shared<framework::RecordingMenuChooser>();
        mMenuScope = std::make_unique<framework::ScopedMenuChooser>(mMenus);
    }

    void cleanup()
    {
        CloseWindow();
        mMenuScope.reset();
    }

    void ways_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("toolbar") << "toolbar";
        QTest::newRow("Font menu") << "menu";
        QTest::newRow("panel menu") << "panel menu";
    }

    // The case: 10 fonts, 3 shown by a search, the first clicked and
    // the third Shift-clicked, then Remove: the 3 go, and every hidden entry
    // stays.
    void removingARangeUnderASearchKeepsTheHiddenFonts_data() { ways_data(); }
    void removingARangeUnderASearchKeepsTheHiddenFonts()
    {
        QFETCH(QString, way);
        OpenTen();
        SelectTheThreeMatches();
        mBoxes->answers = {kYes};
        Command(way, false);
        QCOMPARE(Messages(),
                 QStringList{"Do you want to delete the 3 selected fonts from Font Collection: Ten"});
        QCOMPARE(Read(ListOf("Ten")), Lines(AllBut({1, 4, 7})));
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
        QCOMPARE(Library().AllFonts.size(), 7);
        // Told after the collection is shown again, over the load's own text.
        QCOMPARE(mWindow->StatusLabel()->text(),
                 QStringLiteral(" Removed 3 fonts from Font Collection: \u2068Ten\u2069"));
        QCOMPARE(Read(ListOf("Other")), QByteArray("<missing>"));
    }

    // One font: the question and the result in the singular.
    void removingOneFontSaysSo()
    {
        OpenTen();
        Search(QStringLiteral("serif"));
        Click(6);
        mBoxes->answers = {kYes};
        Toolbar("RemoveFromCollectionToolItem");
        QCOMPARE(Messages(),
                 QStringList{"Do you want to delete the 1 selected font from Font Collection: Ten"});
        QCOMPARE(Read(ListOf("Ten")), Lines(AllBut({6})));
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
        QCOMPARE(mWindow->StatusLabel()->text(),
                 QStringLiteral(" Removed 1 font from Font Collection: \u2068Ten\u2069"));
    }

    // The same selection added to another collection takes the 3 alone.
    void addingARangeUnderASearchTakesTheMarkedFonts_data() { ways_data(); }
    void addingARangeUnderASearchTakesTheMarkedFonts()
    {
        QFETCH(QString, way);
        OpenTen();
        SelectTheThreeMatches();
        framework::ScopedModalDialogRunner runner(ChooseOther());
        Command(way, true);
        QCOMPARE(Read(ListOf("Other")), Lines({1, 4, 7}));
        QCOMPARE(Read(ListOf("Ten")), Lines(AllBut({})));
        QCOMPARE(
            mWindow->StatusLabel()->text(),
            QStringLiteral(" 3 fonts added to the Font Collection \"\u2068Other\u2069\"; 0 there already."));
    }

    // A drag of a marked panel carries the 3, and its drop adds the 3.
    void aDragUnderASearchCarriesTheMarkedFonts()
    {
        OpenTen();
        SelectTheThreeMatches();
        auto drags = std::make_shared<framework::RecordingDragRunner>();
        const framework::ScopedDragRunner dragRunner(drags);
        FontPanelContainer *panel = PanelOf(4);
        QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseMove(panel, QPoint(80, 80));
        QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(80, 80));
        QCOMPARE(drags->drags.size(), 1);
        QMimeData dragged;
        for (auto it = drags->drags.first().data.cbegin(); it != drags->drags.first().data.cend(); ++it)
            dragged.setData(it.key(), it.value());
        QStringList names;
        for (const auto &font : FontPanelContainer::DraggedFonts(&dragged))
            names.append(font->Name);
        QCOMPARE(names, (QStringList{"DejaVuSansMono", "DejaVuSansMono-Bold", "LiberationMono-Regular"}));
        QCOMPARE(Area()->SelectedFonts(), (QList<qint64>{1, 4, 7}));

        QVERIFY(Drop(Collections(), dragged, Collections()->visualItemRect(Collections()->item(1)).center()));
        QCOMPARE(Read(ListOf("Other")), Lines({1, 4, 7}));
    }

    // The preview's slide show of several selected fonts plays those alone.
    void thePreviewPlaysTheMarkedFonts()
    {
        OpenTen();
        SelectTheThreeMatches();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        QVERIFY(preview);
        QSet<qint64> played;
        for (int step = 0; step < 6; ++step) {
            QTest::mouseClick(preview->NextButton(), Qt::LeftButton, {},
                              preview->NextButton()->rect().center());
            played.insert(preview->FontIndex());
        }
        QCOMPARE(played, (QSet<qint64>{1, 4, 7}));
        preview->close();
    }

    // A selection made before a search loses the fonts that the search
    // hides, and does not get them back when the search is cleared; the
    // commands follow what is left.
    void aSearchDropsTheSelectedFontsItHides_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<qint64>>("left");
        QTest::newRow("part hidden") << "mono" << QList<qint64>{1, 7};
        QTest::newRow("all hidden") << "cantarell" << QList<qint64>{};
        QTest::newRow("none hidden") << "a" << QList<qint64>{0, 1, 7};
    }

    void aSearchDropsTheSelectedFontsItHides()
    {
        QFETCH(QString, search);
        QFETCH(QList<qint64>, left);
        OpenTen();
        Click(0);
        Click(1, Qt::ControlModifier);
        Click(7, Qt::ControlModifier);
        QVERIFY(Enabled("RemoveFromCollectionToolItem"));
        Search(search);
        QCOMPARE(Area()->SelectedFonts(), left);
        CheckMarks();
        QCOMPARE(Enabled("RemoveFromCollectionToolItem"), !left.isEmpty());
        QCOMPARE(Enabled("AddToCollectionToolItem"), !left.isEmpty());
        QCOMPARE(mWindow->Commands()->FontRemoveFromCollection()->isEnabled(), !left.isEmpty());

        // Cleared, the search shows every font again; the selection stays.
        Search(QString());
        QCOMPARE(ShownIndexes().size(), kTen.size());
        QCOMPARE(Area()->SelectedFonts(), left);
        CheckMarks();
        if (left.isEmpty())
            return;
        mBoxes->answers = {kYes};
        Toolbar("RemoveFromCollectionToolItem");
        QCOMPARE(Messages(), QStringList{QStringLiteral("Do you want to delete the %1 selected fonts from "
                                                        "Font Collection: Ten")
                                             .arg(left.size())});
        QList<int> removed;
        for (const qint64 index : left)
            removed.append(int(index));
        QCOMPARE(Read(ListOf("Ten")), Lines(AllBut(removed)));
    }

    // A change of the type filter drops the selected fonts of the other
    // type; a Shift-click then runs over the fonts of the chosen type.
    void aTypeChangeDropsTheSelectedFontsItHides()
    {
        OpenTen();
        Click(0);
        Click(8, Qt::ControlModifier);
        framework::PopupMenu *types = Area()->TypePopup();
        QCOMPARE(types->SelectedRowText(), QStringLiteral("All"));
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
        QCOMPARE(types->SelectedRowText(), QStringLiteral("OTF"));
        QCOMPARE(ShownIndexes(), (QList<qint64>{8, 9}));
        QCOMPARE(Area()->SelectedFonts(), QList<qint64>{8});
        CheckMarks();

        // TrueType only: nothing selected is left, and the commands say so.
        QTest::keyClick(types, Qt::Key_Down);
        QCOMPARE(types->SelectedRowText(), QStringLiteral("TTF"));
        QVERIFY(Area()->SelectedFonts().isEmpty());
        QVERIFY(!Enabled("RemoveFromCollectionToolItem"));
        QVERIFY(!Enabled("AddToCollectionToolItem"));

        // A range from nothing starts at the first TrueType font shown.
        Click(3, Qt::ShiftModifier);
        QCOMPARE(Area()->SelectedFonts(), (QList<qint64>{0, 1, 2, 3}));
        // Back to every font (straight, not through "OTF", which would hide
        // them all): the range runs on from the selection's last font.
        QTest::keyClick(types, Qt::Key_Home);
        QCOMPARE(types->SelectedRowText(), QStringLiteral("All"));
        QCOMPARE(Area()->SelectedFonts(), (QList<qint64>{0, 1, 2, 3}));
        Click(9, Qt::ShiftModifier);
        QCOMPARE(Area()->SelectedFonts(), (QList<qint64>{3, 4, 5, 6, 7, 8, 9}));
        CheckMarks();
    }
};

TYPORAMA_TEST_MAIN_WITH_HOME(QApplication, SelectionUnderSearchTest)
#include "selection_under_search_test.moc"
