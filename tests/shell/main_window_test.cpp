/*
 * Runs the main window through Qt Test and checks its state before and after the first showing,
 * the layout of its controls, focus order, docking, menus and status line. Tests build their own
 * window on the stack and share only the data folder and the recorded message boxes held by the
 * test object. A test that needs font folders or collections writes the list files first and then
 * builds and shows the window, because the lists are read at the first showing. The layout test
 * computes each rectangle from the drawn one and compares it with where the live widget stands.
 */
#include "commands/commands.h"
#include "commands/menu_bar.h"
#include "commands/toolbar.h"
#include "display/display_test_support.h"
#include "display/font_area.h"
#include "display/font_canvas.h"
#include "display/font_panel.h"
#include "framework/controls.h"
#include "framework/cooperative_task.h"
#include "framework/list_box.h"
#include "framework/message_box.h"
#include "framework/task.h"
#include "library/font_locations.h"
#include "locations/location_panel.h"
#include "locations/splitter.h"
#include "preview/preview_controller.h"
#include "shell/main_window.h"
#include "support/test_environment.h"
#include "tasks/font_tasks.h"
#include "tasks/loading_window.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Bits that are combined with | to say which sides of its parent a control follows. Opposite sides
// together stretch the control, while R without L, or B without T, moves it at its drawn size.
enum Edge
{
    L = 1,
    T = 2,
    R = 4,
    B = 8,
};

// One drawn control. In kControls the row of a group box has to come before the rows of its
// children, because the layout test looks up the box's measured rectangle when it reaches a child.
struct ControlRow
{
    // The widget's object name, by which findChild() locates it in the window.
    const char *name;
    // Left, top, width and height, counted from the window content even for a control inside a
    // group box. FontCanvas therefore has x 265 although it lies only 7 pixels into FontBox, which
    // starts at 258.
    QRect design;
    // A combination of Edge bits.
    int anchors;
};

// The window's controls as drawn, in window content coordinates.
const QList<ControlRow> kControls = {
    {"FontBox", {258, 0, 931, 561}, L | T | R | B},
    {"PreviewFocusRectangle", {264, 21, 900, 505}, L | T | R | B},
    {"ScrollBarFrame", {1168, 15, 19, 540}, T | R | B},
    {"FontSearchBox", {679, 533, 478, 22}, L | R | B},
    {"FontScrollbar", {1169, 16, 17, 538}, T | R | B},
    {"PreviewBoxSizePopupMenu", {264, 533, 47, 22}, L | B},
    {"FontTypePopupMenu", {621, 533, 46, 22}, L | B},
    {"FontCanvas", {265, 22, 898, 503}, L | T | R | B},
    {"FontSizePopupMenu", {335, 533, 47, 22}, L | B},
    {"RightButton", {456, 530, 28, 28}, L | B},
    {"CenterButton", {423, 530, 28, 28}, L | B},
    {"LeftButton", {390, 530, 28, 28}, L | B},
    {"BoldCheckBox", {495, 533, 52, 20}, L | B},
    {"ItalicCheckBox", {526, 533, 43, 20}, L | B},
    {"UnderlineCheckBox", {557, 533, 37, 20}, L | B},
    {"LocationSplitter", {240, 20, 16, 528}, L | T | B},
    {"StatusBox", {11, 560, 1178, 33}, L | R | B},
    {"StatusLabel", {18, 570, 1151, 20}, L | R | B},
    {"LocationBox", {11, 0, 228, 561}, L | T | B},
    {"LocationTabPanel", {22, 23, 208, 526}, L | T | R | B},
};

// Where a control drawn at `design` stands once its parent chain grew by
// (dw, dh): only the window grows; group boxes pass their own growth on.
QRect Expected(const QRect &design, int anchors, int parentDw, int parentDh, const QPoint &parentShift)
{
    // The control first follows its parent's top left corner; growth is applied to the shifted
    // rectangle.
    QRect r = design.translated(parentShift);
    // Without R the width and left edge stay as drawn. ScrollBarFrame has R but not L, so a parent
    // 400 wider moves it from 1168 to 1568 and its width stays 19. FontCanvas has both, so its
    // width goes from 898 to 1298.
    if (anchors & R) {
        if (anchors & L)
            r.setWidth(design.width() + parentDw);
        else
            r.moveLeft(r.left() + parentDw);
    }
    // Same rule for the height. StatusBox has B but not T, so 300 more height moves its top from
    // 560 to 860 and leaves it 33 high. A negative growth works alike: at -100 FontCanvas shrinks
    // from 503 to 403.
    if (anchors & B) {
        if (anchors & T)
            r.setHeight(design.height() + parentDh);
        else
            r.moveTop(r.top() + parentDh);
    }
    return r;
}

} // namespace

// Qt Test runs the private slots as tests, except that initTestCase() runs once at the start,
// init() runs before each test, and a slot ending in _data supplies the rows for the test of the
// same name.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // If the data folder could not be made, this fails and Qt Test runs none of the tests.
    void initTestCase()
    {
        QVERIFY(mData.isValid());
        mBoxes = test_support::RecordMessageBoxes();
    }

    // Also runs before each data row, so lists written by one test or row do not reach the next.
    void init() { mData.RemoveLists(); }

    // The window is built but not shown here, so these values come from construction alone.
    // openingSetsTheStartingState() checks what the first showing then adds.
    void stateBeforeTheOpening()
    {
        MainWindow window;
        QCOMPARE(window.Locations()->Shown().kind, library::ShownLocation::Kind::None);
        QCOMPARE(window.FontArea()->CurrentView(), FontArea::View::Box);
        QCOMPARE(window.FontArea()->BoxSize(), 200);
        QCOMPARE(window.FontArea()->TextSize(), 28);
        QVERIFY(!window.FontArea()->FilteredFontsDisplayed());
        QVERIFY(window.FontArea()->Panels().isEmpty());
        QVERIFY(window.FontArea()->SelectedFonts().isEmpty());
        // The library object comes with the window; its lists are read at the
        // first showing.
        QVERIFY(window.FontLocations());
        QVERIFY(window.FontLocations()->FontFolders.isEmpty());
        QVERIFY(window.FontLocations()->FontCollections.isEmpty());
        QVERIFY(!window.Locations()->Shown().folder);
        QVERIFY(!window.Tasks()->LoadingWindow());
        QVERIFY(!window.Preview()->Window());
        QVERIFY(window.FontArea()->SampleText().isEmpty());
        // No alignment is set yet, which is why none of the three alignment buttons is checked
        // further down. The opening sets it to 1 and checks the left button.
        QCOMPARE(window.FontArea()->SampleTextAlignment(), 0);

        // The pop-ups have to agree with the sizes checked above: row "S" stands with box size 200
        // and row "28" with text size 28.
        QCOMPARE(window.FontArea()->BoxSizePopup()->SelectedRowText(), QStringLiteral("S"));
        QCOMPARE(window.FontArea()->TextSizePopup()->SelectedRowText(), QStringLiteral("28"));
        QCOMPARE(window.FontArea()->TypePopup()->RowCount(), 0);
        QCOMPARE(window.FontArea()->ScrollBar()->Value(), 0);
        QCOMPARE(window.FontArea()->ScrollBar()->Minimum(), 0);
        QCOMPARE(window.FontArea()->ScrollBar()->Maximum(), 100);
        QCOMPARE(window.FontArea()->ScrollBar()->PageStep(), 20);
        QCOMPARE(window.StatusLabel()->text(), QStringLiteral("Ready"));
        QCOMPARE(window.Locations()->TabPanel()->currentIndex(), 0);
        QCOMPARE(window.Locations()->TabPanel()->tabText(0), QStringLiteral("Font Folders"));
        QCOMPARE(window.Locations()->TabPanel()->tabText(1), QStringLiteral("Font Collections"));
        QCOMPARE(window.Locations()->FolderList()->RowCount(), 0);
        QCOMPARE(window.Locations()->CollectionList()->RowCount(), 0);
        QVERIFY(!window.FontArea()->LeftButton()->isChecked());
        QVERIFY(!window.FontArea()->CenterButton()->isChecked());
        QVERIFY(!window.FontArea()->RightButton()->isChecked());
        QCOMPARE(window.FontArea()->title(), QStringLiteral("Fonts"));
        QCOMPARE(window.Locations()->title(), QStringLiteral("Locations"));
        QCOMPARE(window.Locations()->InstalledFontsButton()->text(), QStringLiteral("Installed Fonts"));
        QCOMPARE(window.Locations()->InstalledFontsButton()->toolTip(),
                 QStringLiteral("Show the fonts installed on this computer"));
        QCOMPARE(window.FontArea()->SearchBox()->placeholderText(), QStringLiteral("Filter font name"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Typorama"));
        // The window's menu bar is its own.
        QCOMPARE(window.menuBar(), static_cast<QMenuBar *>(window.MainMenu()));
        QCOMPARE(window.MainMenu()->parentWidget(), &window);
    }

    // Needs a window on screen, because isVisible() is true only when the widget and all its
    // ancestors are shown. The row's name is passed along so that a failure tells which control it
    // was.
    void onlyTheFocusRectangleIsHiddenAndNothingIsDisabled()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const ControlRow &row : kControls) {
            QWidget *control = window.findChild<QWidget *>(QString::fromLatin1(row.name));
            QVERIFY2(control, row.name);
            QVERIFY2(control->isEnabled(), row.name);
            // The name is wrapped in a QByteArray to compare characters; two plain char pointers
            // would be compared by address.
            QCOMPARE(control->isVisible(), QByteArray(row.name) != "PreviewFocusRectangle");
        }
    }

    // The columns hold the change against the drawn content size of 1200 x 600, so "800 x 500" is
    // -400 and -100.
    void controlsFollowTheirAnchors_data()
    {
        QTest::addColumn<int>("dw");
        QTest::addColumn<int>("dh");
        QTest::newRow("design size") << 0 << 0;
        QTest::newRow("wider") << 400 << 0;
        QTest::newRow("taller") << 0 << 300;
        QTest::newRow("1600 x 900") << 400 << 300;
        QTest::newRow("800 x 500") << -400 << -100;
    }

    // Resizes the window, then walks kControls and measures each control, working out its expected
    // place from how far its parent really grew and moved.
    void controlsFollowTheirAnchors()
    {
        QFETCH(int, dw);
        QFETCH(int, dh);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *content = window.centralWidget();
        // The sums below are differences from the drawing, so they hold only if the content starts
        // at the drawn size.
        QCOMPARE(content->size(), QSize(1200, 600));
        // The window is larger than its content by the bars around it. Adding the change to the
        // window's own size makes the content change by the same amount.
        window.resize(window.width() + dw, window.height() + dh);
        // The window system may deliver the new size later, so this keeps checking until the
        // content has it.
        QTRY_COMPARE(content->size(), QSize(1200 + dw, 600 + dh));

        // Group boxes pass on their own growth; the window's children take
        // the window's.
        const QMap<QString, QString> parentOf = {{"PreviewFocusRectangle", "FontBox"},
                                                 {"ScrollBarFrame", "FontBox"},
                                                 {"FontSearchBox", "FontBox"},
                                                 {"FontScrollbar", "FontBox"},
                                                 {"PreviewBoxSizePopupMenu", "FontBox"},
                                                 {"FontTypePopupMenu", "FontBox"},
                                                 {"FontCanvas", "FontBox"},
                                                 {"FontSizePopupMenu", "FontBox"},
                                                 {"RightButton", "FontBox"},
                                                 {"CenterButton", "FontBox"},
                                                 {"LeftButton", "FontBox"},
                                                 {"BoldCheckBox", "FontBox"},
                                                 {"ItalicCheckBox", "FontBox"},
                                                 {"UnderlineCheckBox", "FontBox"},
                                                 {"StatusLabel", "StatusBox"},
                                                 {"LocationTabPanel", "LocationBox"}};
        // Measured rectangles by object name, filled row by row and read again for the children of
        // a group box.
        QMap<QString, QRect> placed;
        for (const ControlRow &row : kControls) {
            const QString name = QString::fromLatin1(row.name);
            int parentDw = dw;
            int parentDh = dh;
            QPoint parentShift;
            // A control that is not listed in parentOf is a child of the window: it takes the full
            // growth and no shift.
            if (parentOf.contains(name)) {
                const ControlRow *parentRow = nullptr;
                // Finds the parent's drawn rectangle. Every box named in parentOf needs its own
                // row in kControls for this to succeed.
                for (const ControlRow &candidate : kControls)
                    if (parentOf.value(name) == QLatin1String(candidate.name))
                        parentRow = &candidate;
                // Growth and shift are taken from the measured parent. At 1600 x 900 StatusBox has
                // moved down by 300 without getting taller, so StatusLabel gets parentDh 0 and a
                // shift of 300 and is expected at top 870. LocationBox keeps its width, so
                // LocationTabPanel stays 208 wide although it is anchored on both sides.
                const QRect parentRect = placed.value(parentOf.value(name));
                parentDw = parentRect.width() - parentRow->design.width();
                parentDh = parentRect.height() - parentRow->design.height();
                parentShift = parentRect.topLeft() - parentRow->design.topLeft();
            }
            QWidget *control = window.findChild<QWidget *>(name);
            // mapTo() gives the position in the content's coordinates, which are those of the
            // drawing, however deeply the control is nested.
            const QRect actual(control->mapTo(content, QPoint(0, 0)), control->size());
            placed.insert(name, actual);
            // For FontSearchBox at 1600 x 900 this expects left 679, top 833, width 878 and height
            // 22.
            QCOMPARE(actual, Expected(row.design, row.anchors, parentDw, parentDh, parentShift));
        }
        // The lists and the button sit on the tab pages, anchored to the tab panel.
        QWidget *tabs = window.Locations()->TabPanel();
        const QPoint tabsAt = tabs->mapTo(content, QPoint(0, 0));
        // 526 is the drawn height of LocationTabPanel, so this is how much the panel itself grew.
        const int tabDh = tabs->height() - 526;
        // Takes off the tab panel's present position and adds its drawn one, (22, 23), so the
        // results can be compared with drawn coordinates.
        const auto onPage = [&](QWidget *control) {
            return QRect(control->mapTo(content, QPoint(0, 0)) - tabsAt + QPoint(22, 23), control->size());
        };
        // Each page is made current before it is measured, because the stacked layout behind a tab
        // widget gives a new geometry only to the page it shows.
        window.Locations()->TabPanel()->setCurrentIndex(1);
        QCOMPARE(onPage(window.Locations()->CollectionList()), QRect(42, 61, 168, 468 + tabDh));
        window.Locations()->TabPanel()->setCurrentIndex(0);
        // The folder list is 34 shorter than the collection list to leave room for the button
        // below it. As drawn, both pages end at 529: 61 + 468 for the collections, 507 + 22 for
        // the button.
        QCOMPARE(onPage(window.Locations()->FolderList()), QRect(42, 61, 168, 434 + tabDh));
        QCOMPARE(onPage(window.Locations()->InstalledFontsButton()), QRect(42, 507 + tabDh, 95, 22));
    }

    // The splitter is a vertical bar: it decides so from its drawn shape when
    // the window is built, and a drag moves it sideways only.
    void theSplitterMovesSideways()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DockingSplitter *splitter = window.Locations()->Splitter();
        // A click in the middle of the bar without a drag has to leave the layout as drawn.
        QTest::mouseClick(splitter, Qt::LeftButton, {}, QPoint(8, 264));
        QCOMPARE(splitter->geometry(), QRect(240, 20, 16, 528));
        QCOMPARE(window.FontArea()->geometry(), QRect(258, 0, 931, 561));
        // The points are in the splitter's own coordinates. Going from x 8 to x 58 is a drag of 50
        // to the right.
        QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(8, 264));
        QTest::mouseMove(splitter, QPoint(58, 264));
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(58, 264));
        // The 50 pixels pass from one panel to the other: the locations grow from 228 to 278 wide,
        // while the font area starts at 308 instead of 258 and narrows from 931 to 881. Its right
        // edge stays at 1189.
        QCOMPARE(splitter->geometry(), QRect(290, 20, 16, 528));
        QCOMPARE(window.Locations()->geometry(), QRect(11, 0, 278, 561));
        QCOMPARE(window.FontArea()->geometry(), QRect(308, 0, 881, 561));
    }

    // The toolbar's Locations button docks the locations panel to the left
    // and brings it back.
    void locationsButtonDocksAndUndocksThePanel()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Clicks the button that the toolbar made for the command, so the link from toolbar to
        // command is tested along with the docking.
        QWidget *button = window.MainToolbar()->widgetForAction(window.Commands()->ViewHideFontLocations());
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(window.Locations()->Splitter()->IsDocked());
        // The font area keeps its distance of 18 from the splitter: 48 - 30 when docked, 258 - 240
        // as drawn.
        QCOMPARE(window.Locations()->Splitter()->x(), 30);
        QCOMPARE(window.FontArea()->x(), 48);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!window.Locations()->Splitter()->IsDocked());
        // Undocking has to restore the position from before the docking, not just some open
        // position.
        QCOMPARE(window.Locations()->Splitter()->x(), 240);
        QCOMPARE(window.FontArea()->geometry(), QRect(258, 0, 931, 561));
    }

    // Asks for far less than the window allows and checks where the shrinking stops, measured on
    // the content.
    void theSmallestWindow()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(10, 10);
        QTRY_COMPARE(window.centralWidget()->size(), QSize(64, 64));
    }

    // Presses Tab from the locations box and notes the object name of each widget that gets the
    // focus, until the focus is back at the start.
    void tabOrderRunsThroughThePanelsInOrder()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QStringList chain;
        QWidget *start = window.Locations();
        start->setFocus(Qt::TabFocusReason);
        // Focus is given only once the window is active, which may take a few turns of the event
        // loop.
        QTRY_COMPARE(QApplication::focusWidget(), start);
        // The full round has 18 stops. The limit of 20 ends the loop if the focus never returns,
        // and the longer chain then fails the comparison.
        for (int i = 0; i < 20; ++i) {
            chain.append(QApplication::focusWidget()->objectName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == start)
                break;
        }
        // "qt_tabwidget_tabbar" is the name Qt itself gives the tab bar. The collection list is
        // missing because its page is not the current one.
        const QStringList expected = {"LocationBox",
                                      "qt_tabwidget_tabbar",
                                      "FontFolderListBox",
                                      "InstalledFontsButton",
                                      "FontBox",
                                      "FontCanvas",
                                      "PreviewBoxSizePopupMenu",
                                      "FontSizePopupMenu",
                                      "LeftButton",
                                      "CenterButton",
                                      "RightButton",
                                      "BoldCheckBox",
                                      "ItalicCheckBox",
                                      "UnderlineCheckBox",
                                      "FontTypePopupMenu",
                                      "FontSearchBox",
                                      "FontScrollbar",
                                      "StatusBox"};
        QCOMPARE(chain, expected);
    }

    // Sets the focus on the canvas directly, so a canvas that kept the Tab key for itself would
    // show up here apart from the rest of the chain.
    void tabOnTheCanvasMovesTheFocusOn()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        window.FontArea()->Canvas()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(window.FontArea()->Canvas()->hasFocus());
        QTest::keyClick(window.FontArea()->Canvas(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window.FontArea()->BoxSizePopup());
    }

    void openingSetsTheStartingState()
    {
        // Font folders take two lines each, a name and then its path, so these four lines make two
        // rows. Collections take one line each. Both files have to exist before the window is
        // shown.
        WriteList("FontFolders.cfg", "Work\n/usr/share/fonts/truetype/dejavu\nSpare\n/tmp\n");
        WriteList("FontCollections.cfg", "Favourites\nHeadlines\n");
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.FontLocations());
        QCOMPARE(window.Locations()->FolderList()->RowCount(), 2);
        QCOMPARE(window.Locations()->FolderList()->RowTextAt(1), QStringLiteral("Spare"));
        QCOMPARE(window.Locations()->FolderList()->RowTagAt(1).toLongLong(), 1);
        QCOMPARE(window.Locations()->CollectionList()->RowCount(), 2);
        QCOMPARE(window.Locations()->CollectionList()->RowTextAt(0), QStringLiteral("Favourites"));
        QCOMPARE(window.Locations()->FolderList()->SelectedRowIndex(), -1);
        QCOMPARE(window.Locations()->CollectionList()->SelectedRowIndex(), -1);
        QCOMPARE(window.FontArea()->SampleText(),
                 QStringLiteral("The quick brown fox\r\njumps over\r\nthe lazy dog\r\n0123456789"));
        // The lines have 19, 10, 12 and 10 characters, 51 in all, and the three line ends count
        // two characters each, which gives 57.
        QCOMPARE(window.FontArea()->SampleText().size(), 57);
        QCOMPARE(window.FontArea()->SampleTextAlignment(), 1);
        QVERIFY(window.FontArea()->LeftButton()->isChecked());
        QVERIFY(!window.FontArea()->CenterButton()->isChecked());
        QVERIFY(!window.FontArea()->RightButton()->isChecked());
        QCOMPARE(window.FontArea()->CurrentView(), FontArea::View::Box);
        QCOMPARE(window.FontArea()->BoxSize(), 200);
        QCOMPARE(window.FontArea()->TextSize(), 28);
        // The pool: 21 hidden panels on the canvas, at the computed sizes.
        QCOMPARE(window.FontArea()->Panels().size(), 21);
        for (FontPanelContainer *panel : window.FontArea()->Panels()) {
            QCOMPARE(panel->parentWidget(), window.FontArea()->Canvas());
            // isVisibleTo() asks whether the panel would show if the canvas did, so it proves that
            // the panel itself is hidden whatever the state of the window.
            QVERIFY(!panel->isVisibleTo(window.FontArea()->Canvas()));
            QCOMPARE(panel->BoxSize(), 200);
            QCOMPARE(panel->TextSize(), 28);
        }
        QCOMPARE(window.Locations()->Shown().kind, library::ShownLocation::Kind::None);
        QCOMPARE(window.Locations()->FolderList()->font().pointSize(), 16);
        QCOMPARE(window.Locations()->CollectionList()->font().pointSize(), 16);
        QVERIFY(QApplication::quitOnLastWindowClosed());
        window.activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), window.Locations()->FolderList());
        // With a folder, the first activation leaves the design text.
        QCOMPARE(window.StatusLabel()->text(), QStringLiteral("Ready"));
    }

    // Only a collection is written: having collections does not count as having a folder, so the
    // prompt still appears.
    void activationHintWhileNoFolderExists()
    {
        WriteList("FontCollections.cfg", "Favourites\n");
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QTRY_COMPARE(window.StatusLabel()->text(),
                     QStringLiteral(" Please add a new Font Location to start"));
        // This text is told while the window is active, so the next activation may replace it. The
        // event is sent directly and handled before sendEvent() returns, so the comparison needs
        // no waiting.
        window.UpdateStatus(QStringLiteral("Something else"));
        QEvent activated(QEvent::WindowActivate);
        QApplication::sendEvent(&window, &activated);
        QCOMPARE(window.StatusLabel()->text(), QStringLiteral(" Please add a new Font Location to start"));
    }

    // A result told while another window is active (a question's answer,
    // written as the question closes) is still there when the window comes
    // back; the activation after that shows the start prompt again.
    void activationKeepsAResultToldWhileInactive()
    {
        WriteList("FontCollections.cfg", "Favourites\n");
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QString prompt = QStringLiteral(" Please add a new Font Location to start");
        QCOMPARE(window.StatusLabel()->text(), prompt);

        // A second top-level window, used to take the activation away from the main window.
        QWidget question;
        question.show();
        question.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&question));
        // Has to come while the other window is active; a text told to the active window gives way
        // to the prompt at the next activation.
        window.UpdateStatus(QStringLiteral("Deleted Font Folder: Sans."));
        question.close();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.StatusLabel()->text(), QStringLiteral(" Deleted Font Folder: Sans."));

        // Nothing new was told since the last activation, so this one brings the prompt back.
        QEvent activated(QEvent::WindowActivate);
        QApplication::sendEvent(&window, &activated);
        QCOMPARE(window.StatusLabel()->text(), prompt);
    }

    // With fonts on screen the status line keeps describing them when the
    // window is activated again; the start prompt is for an empty font area.
    void activationKeepsTheStatusOfTheFontsShown()
    {
        MainWindow window;
        // Keeps the load running until the test clears it, so the status can be checked halfway.
        // The handler captures it by reference and sees the change the next time it resumes.
        bool holdLoad = true;
        // Replaces the work of the load task before the button starts it, so the result is three
        // known fonts whatever the machine has installed.
        window.Tasks()
            ->Task(FontTasks::Kind::Load)
            ->SetRunHandler([&](framework::CooperativeTask &thread) -> framework::Task {
                thread.ReportStart();
                while (holdLoad)
                    co_await thread.Yield();
                // What the installed fonts' loader leaves: three of the
                // package fonts.
                library::FontLocations &library = *window.FontLocations();
                // chopped(4) drops ".ttf" to get the font's name, so "DejaVuSans.ttf" becomes
                // "DejaVuSans", while the path keeps the full file name.
                for (const char *file : {"DejaVuSans.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"})
                    display_test::AddFont(
                        library, display_test::NamedFont(QString::fromLatin1(file).chopped(4),
                                                         QStringLiteral("/usr/share/fonts/truetype/dejavu/") +
                                                             QLatin1String(file)));
                thread.ReportEnd();
            });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString prompt = QStringLiteral(" Please add a new Font Location to start");
        QCOMPARE(window.StatusLabel()->text(), prompt);

        QTest::mouseClick(window.Locations()->InstalledFontsButton(), Qt::LeftButton);
        // The pointer is tested first because there is no loading window before a load has begun.
        QTRY_VERIFY(window.Tasks()->LoadingWindow() && window.Tasks()->LoadingWindow()->isVisible());
        // The wording is not fixed here. It only has to differ from the prompt and survive an
        // activation.
        const QString loading = window.StatusLabel()->text();
        QVERIFY(loading != prompt);
        // Activated while the load runs: the status still says what goes on.
        QEvent activate(QEvent::WindowActivate);
        // sendEvent() does not take ownership, so one event on the stack can be sent again below.
        QCoreApplication::sendEvent(&window, &activate);
        QCOMPARE(window.StatusLabel()->text(), loading);

        // Lets the task finish. The panels are counted only after it has stopped running.
        holdLoad = false;
        QTRY_VERIFY(!window.Tasks()->IsRunning());
        QCOMPARE(display_test::ShownPanels(window).size(), 3);
        const QString shown = window.StatusLabel()->text();
        // Only the beginning is compared; the text after "in " is left open and printed if the
        // check fails.
        QVERIFY2(shown.startsWith(QStringLiteral(" Found 3 installed fonts in ")), qPrintable(shown));
        // One activation would not be enough: a result told while the window was inactive survives
        // the first and is replaced at the second.
        for (int activation = 0; activation < 2; ++activation) {
            QCoreApplication::sendEvent(&window, &activate);
            QCOMPARE(window.StatusLabel()->text(), shown);
        }
        // Repeats the check with a real activation by the window system instead of a sent event.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.StatusLabel()->text(), shown);
    }

    // Each expected text is the last one given with a single blank put in front, with no trimming:
    // " x" becomes two blanks and x, and an empty text becomes one blank.
    void statusLine_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one text") << QStringList{"Loading fonts"} << " Loading fonts";
        QTest::newRow("empty") << QStringList{""} << " ";
        QTest::newRow("leading blank kept") << QStringList{" x"} << "  x";
        QTest::newRow("last wins") << QStringList{"first", "second"} << " second";
        QTest::newRow("markup shown as text") << QStringList{"<b>bold</b>"} << " <b>bold</b>";
    }

    // The window is never shown, so no activation can put the start prompt over the text.
    void statusLine()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, shown);
        MainWindow window;
        for (const QString &text : texts)
            window.UpdateStatus(text);
        QCOMPARE(window.StatusLabel()->text(), shown);
        // Plain text format is what makes the label show "<b>" as characters instead of reading it
        // as markup.
        QCOMPARE(window.StatusLabel()->textFormat(), Qt::PlainText);
    }

    void theMenusHoldTheCommands()
    {
        MainWindow window;
        QCOMPARE(window.Commands()->FileNewFontFolder()->objectName(), QStringLiteral("FileNewFontFolder"));
        QCOMPARE(window.Commands()->ViewHideFontLocations()->text(), QStringLiteral("&Hide Font Locations"));
        QCOMPARE(window.MainMenu()->HelpMenu()->objectName(), QStringLiteral("HelpMenu"));
        // A separator is found among its menu's entries.
        const QList<QAction *> fontEntries = window.MainMenu()->FontMenu()->actions();
        // actions() lists separators too, so the six entries include the one at index 3.
        QCOMPARE(fontEntries.size(), 6);
        QVERIFY(fontEntries.at(3)->isSeparator());
    }

    // Pictures of the window at three sizes, for a look by eye: set
    // TYPORAMA_SNAPSHOT_DIR to a folder to have them written there.
    void snapshots_data()
    {
        // The sizes are those of the content, without the bars around it.
        QTest::addColumn<QSize>("content");
        QTest::newRow("1200x600") << QSize(1200, 600);
        QTest::newRow("1600x900") << QSize(1600, 900);
        QTest::newRow("800x500") << QSize(800, 500);
    }

    void snapshots()
    {
        QFETCH(QSize, content);
        const QString folder = qEnvironmentVariable("TYPORAMA_SNAPSHOT_DIR");
        // Ends this data row before any window is built, so a normal run reports the three rows as
        // skipped.
        if (folder.isEmpty())
            QSKIP("TYPORAMA_SNAPSHOT_DIR is not set");
        WriteList(
            "FontFolders.cfg",
            "DejaVu\n/usr/share/fonts/truetype/dejavu\nLiberation\n/usr/share/fonts/truetype/liberation2\n");
        WriteList("FontCollections.cfg", "Favourites\n");
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The difference between window and content is the room the bars take; adding the wanted
        // content size gives the window size to ask for.
        window.resize(window.size() + content - window.centralWidget()->size());
        QTRY_COMPARE(window.centralWidget()->size(), content);
        // Runs the event loop for 300 milliseconds so that pending layout and painting are done
        // before the picture is taken.
        QTest::qWait(300);
        // Gives, for example, main-window-1600x900.png.
        const QString name =
            QStringLiteral("main-window-%1x%2.png").arg(content.width()).arg(content.height());
        // The folder has to exist already. save() returns false if it cannot write there, and the
        // test fails.
        QVERIFY(window.grab().save(QDir(folder).filePath(name)));
    }

private:
    // A failed write marks the running test as failed, but QVERIFY returns only from this helper,
    // so the calling test goes on with its next line.
    void WriteList(const QString &name, const QByteArray &content)
    {
        QVERIFY(mData.WriteList(name, content));
    }

    // One folder for the whole run; init() empties it of lists between tests.
    test_support::TemporaryDataFolder mData;
    // Set in initTestCase() and held until the test object goes away.
    std::shared_ptr<framework::RecordingMessageBoxSink> mBoxes;
};

// Supplies main() with a QApplication and runs the class. The moc file has to be included after
// the class, because a Q_OBJECT class defined in a .cpp file gets its meta-object code compiled
// there.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
