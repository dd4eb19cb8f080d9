// The panel pool, the display cycle and the box, line and column views.

#include "commands/toolbar.h"
#include "display/font_area.h"
#include "display/font_canvas.h"
#include "display/sample_drawing.h"
#include "display_test_support.h"
#include "framework/context_menu.h"
#include "framework/controls.h"
#include "framework/list_box.h"
#include "framework/message_box.h"
#include "library/font_folder.h"
#include "locations/location_panel.h"
#include "platform/desktop.h"
#include "preview/preview_controller.h"
#include "preview/preview_window.h"
#include "preview/preview_window_controls.h"
#include "preview/text_area.h"
#include "tasks/font_tasks.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>

#include <fcntl.h>
#include <unistd.h>

using namespace display_test;
using View = FontArea::View;

// Makes the view type known to Qt's meta-type system, which Qt Test relies on to keep the values
// of an addColumn<View>() column and hand them back through QFETCH. The macro has to stand at
// global scope, so it stays ahead of the anonymous namespace.
Q_DECLARE_METATYPE(FontArea::View)

namespace {

// The text a panel shows in the box view, with CR LF between its four lines. The geometry test
// compares it character for character, so the line ends count.
const QString kDefaultText =
    QStringLiteral("The quick brown fox\r\njumps over\r\nthe lazy dog\r\n0123456789");
// The same words for the line and column views: each CR LF of the text above becomes one space, so
// the sample fits in a single row.
const QString kDefaultLineText = QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789");

// Rows of `count` panels `width` wide and `height` high, stacked from the top.
QList<QRect> Rows(int count, int width, int height)
{
    // Rows(3, 898, 150), for example, gives rectangles with their tops at 0, 150 and 300, all
    // starting at x = 0. A count of 0 gives an empty list, which viewGeometry would take as "do
    // not compare".
    QList<QRect> rects;
    for (int i = 0; i < count; ++i)
        rects.append(QRect(0, i * height, width, height));
    return rects;
}

// Chooses a view as the user does, with its toolbar button.
void ChooseView(MainWindow &window, View view)
{
    // Any view other than Box and Line falls through to the column button, so a fourth view would
    // need its own branch here.
    QAction *button = view == View::Box    ? window.Commands()->BoxViewButton()
                      : view == View::Line ? window.Commands()->LineViewButton()
                                           : window.Commands()->ColumnViewButton();
    // The click goes to the widget the toolbar made for the action, so the button, its action and
    // whatever is connected to it are exercised together. The other tests call ShowView()
    // directly.
    QTest::mouseClick(window.MainToolbar()->widgetForAction(button), Qt::LeftButton);
}

} // namespace

// Checks how the font area lays out a library in its pool of reusable panels. A typical test opens
// a fresh window, puts fonts into the library with FillLibrary(), asks the font area to draw, and
// then reads back the shown panels, the scroll bar and the status line. Filling the library does
// not draw by itself, so ShowLoadedFonts() or UpdateFontDisplay() has to follow it. Slots whose
// names end in _data supply the rows for the slot of the same name, which runs once for each row.
class FontViewsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure in initTestCase() makes Qt Test skip the remaining tests, so none of them runs
        // without its data folder.
        QVERIFY(mData.isValid());
        test_support::RecordMessageBoxes();
    }

    // Looks at the pool as the window leaves it before anything is drawn, then emits each panel's
    // three signals by hand. A click must select the font, a double click must reach the desktop
    // recorder and a right click must bring up a menu.
    void theOpeningMakesTwentyOneHiddenPanelsHookedToTheWindow()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        QCOMPARE(window->FontArea()->Canvas()->size(), QSize(898, 503));
        QCOMPARE(window->FontArea()->Panels().size(), 21);
        // One font for each panel, so panel i can take font i below and its selection can be told
        // from that of the panel before.
        FillLibrary(*window, NumberedFonts(21));
        auto desktop = test_support::RecordDesktop();
        auto menus = std::make_shared<framework::RecordingMenuChooser>();
        const framework::ScopedMenuChooser chooser(menus);
        for (int i = 0; i < 21; ++i) {
            FontPanelContainer *panel = window->FontArea()->Panels().at(i);
            QCOMPARE(panel->parentWidget(), window->FontArea()->Canvas());
            // isVisibleTo() asks whether the panel would show if the canvas did. Plain isVisible()
            // would also be false merely because the window is not on the screen, and would prove
            // nothing here.
            QVERIFY(!panel->isVisibleTo(window->FontArea()->Canvas()));
            QCOMPARE(panel->BoxSize(), 200);
            QCOMPARE(panel->TextSize(), 28);
            // -1 stands for "no font yet". This has to be checked before UpdateFromFont() below
            // gives the panel its font.
            QCOMPARE(panel->FontIndex(), -1);
            // Each of its events reaches the window's handler.
            panel->UpdateFromFont(window->FontLocations()->AllFonts.at(i));
            emit panel->FontClicked(panel);
            // The list holds this one font and not those of earlier rounds: a click without
            // modifiers replaces the selection.
            QCOMPARE(window->FontArea()->SelectedFonts(), QList<qint64>{i});
            emit panel->FontDoubleClicked(panel);
            // The recorders are never emptied, so after panel i they must hold exactly i + 1
            // entries. A panel hooked up twice, or not at all, breaks the count at its own turn.
            QCOMPARE(desktop->calls.size(), i + 1);
            emit panel->FontRightClicked(panel);
            QCOMPARE(menus->shown.size(), i + 1);
        }
        // Takes the recording desktop away again, since it was installed for the whole process and
        // not just for this window. The menu chooser needs no such line, as its scoped object ends
        // with the test.
        platform::SetDesktop(nullptr);
    }

    // The argument of CreatePanels() is the highest pool position, not the number of panels:
    // positions 0 to 5 make six panels, and -1 makes an empty pool.
    void createFontPanels_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("panels");
        QTest::newRow("none") << -1 << 0;
        QTest::newRow("position 0 only") << 0 << 1;
        QTest::newRow("five") << 5 << 6;
        QTest::newRow("thirty") << 30 << 31;
    }

    void createFontPanels()
    {
        QFETCH(int, count);
        QFETCH(int, panels);
        auto window = OpenWindow();
        QVERIFY(window);
        // A QPointer turns null when its object is destroyed. That lets the test watch the old
        // panels go without touching freed memory.
        QList<QPointer<FontPanelContainer>> old;
        for (FontPanelContainer *panel : window->FontArea()->Panels())
            old.append(panel);
        window->FontArea()->CreatePanels(count);
        QCOMPARE(window->FontArea()->Panels().size(), panels);
        for (FontPanelContainer *panel : window->FontArea()->Panels()) {
            // The old panels still exist at this point, so a new one cannot have been given the
            // address of an old one and the comparison is reliable.
            QVERIFY(!old.contains(panel));
            QVERIFY(!panel->isVisibleTo(window->FontArea()->Canvas()));
            // New panels wait in the canvas's top left corner. They get their real places only
            // when a view is drawn.
            QCOMPARE(panel->pos(), QPoint(0, 0));
        }
        // The old pool is closed: hidden at once, gone once the event is over.
        for (const QPointer<FontPanelContainer> &panel : old)
            QVERIFY(panel && !panel->isVisibleTo(window->FontArea()->Canvas()));
        // Deferred deletions normally wait for control to return to the event loop, which does not
        // happen inside a test function. Asking for this event type by name delivers them now;
        // without it the old panels would still be alive in the next loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<FontPanelContainer> &panel : old)
            QVERIFY(!panel);
        // An empty pool is cleared without complaint.
        window->FontArea()->ClearFontDisplay();
    }

    // Panels made later must look like those they replace. The settings are changed first and the
    // pool is rebuilt afterwards, so the new panels can only have got them from the font area's
    // current state.
    void aRebuiltPoolTakesTheCurrentLook()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        QTest::mouseClick(window->FontArea()->BoldCheckBox(), Qt::LeftButton);
        QTest::mouseClick(window->FontArea()->ItalicCheckBox(), Qt::LeftButton);
        QTest::mouseClick(window->FontArea()->RightButton(), Qt::LeftButton);
        window->FontArea()->TextSizePopup()->SetSelectedRowIndex(4); // "48"
        window->FontArea()->BoxSizePopup()->SetSelectedRowIndex(1);  // "M": 250
        window->FontArea()->CreatePanels(3);
        for (FontPanelContainer *panel : window->FontArea()->Panels()) {
            QVERIFY(panel->Bold());
            QVERIFY(panel->Italic());
            // Underline was never clicked. It shows that each style is carried over on its own and
            // not all of them together.
            QVERIFY(!panel->Underline());
            // 3 is the value that goes with the right alignment button clicked above.
            QCOMPARE(panel->TextAlignment(), 3);
            QCOMPARE(panel->BoxSize(), 250);
            QCOMPARE(panel->TextSize(), 48);
        }
    }

    // The geometry of the three views. Rectangles are the shown panels' places
    // on the canvas, in pool order; an empty list is not compared.
    void viewGeometry_data()
    {
        // The rows below are positional, so their values must follow this order of columns. The
        // page step is the number of whole panels that fit, and the maximum is the number of fonts
        // less the page step.
        QTest::addColumn<View>("view");
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<int>("sizeRow"); // 0 "S", 1 "M", 2 "L"
        QTest::addColumn<int>("fonts");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("pageStep");
        QTest::addColumn<int>("maximum");
        // First and last are indexes into the whole font list, both included, and not places on
        // the canvas. With value 12 and eight places they are 12 and 19.
        QTest::addColumn<int>("firstShown"); // -1: nothing shown
        QTest::addColumn<int>("lastShown");
        QTest::addColumn<QList<QRect>>("places");
        QTest::addColumn<int>("poolSize");

        // At this size box S holds 898 / 200 = 4 panels across and 503 / 200 = 2 down, both
        // rounded down. That makes a page of 8 and, for 20 fonts, a maximum of 12.
        const QSize design(898, 503);
        // Box view: squares of 200, 250 or 300, row by row.
        QTest::newRow("box S, 20 fonts")
            << View::Box << design << 0 << 20 << 0 << 8 << 12 << 0 << 7
            << QList<QRect>{{0, 0, 200, 200},     {200, 0, 200, 200},  {400, 0, 200, 200},
                            {600, 0, 200, 200},   {0, 200, 200, 200},  {200, 200, 200, 200},
                            {400, 200, 200, 200}, {600, 200, 200, 200}}
            << 21;
        // 250 goes three times into 898 and twice into 503, which gives 6 places and a maximum of
        // 20 - 6 = 14.
        QTest::newRow("box M") << View::Box << design << 1 << 20 << 0 << 6 << 14 << 0 << 5
                               << QList<QRect>{{0, 0, 250, 250},   {250, 0, 250, 250},   {500, 0, 250, 250},
                                               {0, 250, 250, 250}, {250, 250, 250, 250}, {500, 250, 250, 250}}
                               << 21;
        // Two panels fit across and only one row down, since 503 is less than 2 * 300.
        QTest::newRow("box L") << View::Box << design << 2 << 20 << 0 << 2 << 18 << 0 << 1
                               << QList<QRect>{{0, 0, 300, 300}, {300, 0, 300, 300}} << 21;
        // With fewer fonts than places the maximum goes below zero, 3 - 8 = -5, and is not held at
        // 0. The value still stays at 0.
        QTest::newRow("box, 3 fonts")
            << View::Box << design << 0 << 3 << 0 << 8 << -5 << 0 << 2
            << QList<QRect>{{0, 0, 200, 200}, {200, 0, 200, 200}, {400, 0, 200, 200}} << 21;
        // 12 is also the maximum here, so the last page is exactly full: fonts 12 to 19.
        QTest::newRow("box, value 12")
            << View::Box << design << 0 << 20 << 12 << 8 << 12 << 12 << 19 << QList<QRect>{} << 21;
        // 7 across and 3 down are 21 places. Position 0 of the pool is never shown, so 22 panels
        // are needed and the opening 21 fall short by one. The pool grows with some to spare, to
        // 27.
        QTest::newRow("box, 1500 x 650 grows the pool")
            << View::Box << QSize(1500, 650) << 0 << 40 << 0 << 21 << 19 << 0 << 20 << QList<QRect>{} << 27;
        // No panel fits across 150 pixels, so the page step is 0 and nothing is shown. The maximum
        // is then the whole number of fonts, 20 - 0.
        QTest::newRow("box, narrower than a panel")
            << View::Box << QSize(150, 503) << 0 << 20 << 0 << 0 << 20 << -1 << -1 << QList<QRect>{} << 21;

        // Line view: rows as wide as the canvas, 100, 150 or 200 high.
        QTest::newRow("line S, 20 fonts")
            << View::Line << design << 0 << 20 << 0 << 5 << 15 << 0 << 4 << Rows(5, 898, 100) << 21;
        QTest::newRow("line M") << View::Line << design << 1 << 20 << 0 << 3 << 17 << 0 << 2
                                << Rows(3, 898, 150) << 21;
        QTest::newRow("line L") << View::Line << design << 2 << 20 << 0 << 2 << 18 << 0 << 1
                                << Rows(2, 898, 200) << 21;
        QTest::newRow("line, 3 fonts")
            << View::Line << design << 0 << 3 << 0 << 5 << -2 << 0 << 2 << Rows(3, 898, 100) << 21;
        QTest::newRow("line, value 15")
            << View::Line << design << 0 << 20 << 15 << 5 << 15 << 15 << 19 << Rows(5, 898, 100) << 21;
        // 21 rows need positions 1 to 21, hence 22 panels. Unlike the box view, the line view
        // grows the pool by just what it needs.
        QTest::newRow("line, 21 rows grow the pool")
            << View::Line << QSize(898, 2150) << 0 << 40 << 0 << 21 << 19 << 0 << 20 << QList<QRect>{} << 22;
        // The other side of the same limit: 20 rows use positions 1 to 20, which the opening pool
        // of 21 just covers, so it must not be rebuilt.
        QTest::newRow("line, 20 rows fit the opening pool")
            << View::Line << QSize(898, 2050) << 0 << 40 << 0 << 20 << 20 << 0 << 19 << QList<QRect>{} << 21;
        QTest::newRow("line, lower than a row")
            << View::Line << QSize(898, 90) << 0 << 20 << 0 << 0 << 20 << -1 << -1 << QList<QRect>{} << 21;

        // Column view: two panels a row, each half the canvas wide.
        QList<QRect> halves;
        // Builds ten places, left then right in each row, because fonts run across before they run
        // down. 449 is half of 898.
        for (int row = 0; row < 5; ++row)
            halves << QRect(0, row * 100, 449, 100) << QRect(449, row * 100, 449, 100);
        QTest::newRow("column S, 20 fonts")
            << View::Column << design << 0 << 20 << 0 << 10 << 10 << 0 << 9 << halves << 21;
        QTest::newRow("column M") << View::Column << design << 1 << 20 << 0 << 6 << 14 << 0 << 5
                                  << QList<QRect>{} << 21;
        QTest::newRow("column L") << View::Column << design << 2 << 20 << 0 << 4 << 16 << 0 << 3
                                  << QList<QRect>{} << 21;
        // 899 / 2 is rounded down to 449, so the places are the same as at 898 and the odd pixel
        // on the right is left over.
        QTest::newRow("column, odd width")
            << View::Column << QSize(899, 503) << 0 << 20 << 0 << 10 << 10 << 0 << 9 << halves << 21;
        // Seven fonts fill three rows and the left half of the fourth. The maximum is 7 - 10 = -3.
        QTest::newRow("column, 7 fonts")
            << View::Column << design << 0 << 7 << 0 << 10 << -3 << 0 << 6 << halves.mid(0, 7) << 21;
        // The scroll bar counts fonts, not rows. At value 3 the font with index 3 takes the first
        // place on the left, and the ten places themselves do not move.
        QTest::newRow("column, value 3")
            << View::Column << design << 0 << 20 << 3 << 10 << 10 << 3 << 12 << halves << 21;
        // 11 rows of two are 22 places, which need 23 panels with the unused position 0. The pool
        // goes to 28, with spare panels as in the box view.
        QTest::newRow("column, 22 places grow the pool") << View::Column << QSize(898, 1150) << 0 << 40 << 0
                                                         << 22 << 18 << 0 << 21 << QList<QRect>{} << 28;
        QTest::newRow("column, 20 places fit the opening pool")
            << View::Column << QSize(898, 1050) << 0 << 40 << 0 << 20 << 20 << 0 << 19 << QList<QRect>{}
            << 21;
        QTest::newRow("column, lower than a row")
            << View::Column << QSize(898, 90) << 0 << 20 << 0 << 0 << 20 << -1 << -1 << QList<QRect>{} << 21;
    }

    void viewGeometry()
    {
        QFETCH(View, view);
        QFETCH(QSize, canvas);
        QFETCH(int, sizeRow);
        QFETCH(int, fonts);
        QFETCH(int, value);
        QFETCH(int, pageStep);
        QFETCH(int, maximum);
        QFETCH(int, firstShown);
        QFETCH(int, lastShown);
        QFETCH(QList<QRect>, places);
        QFETCH(int, poolSize);

        auto window = OpenWindow();
        QVERIFY(window);
        // The canvas gets its size before there are any fonts, so ShowLoadedFonts() below draws at
        // that size at once and the test need not wait for the delayed redraw that follows a
        // resize.
        QVERIFY(ResizeCanvas(*window, canvas));
        window->FontArea()->ShowView(view);
        window->FontArea()->BoxSizePopup()->SetSelectedRowIndex(sizeRow);
        FillLibrary(*window, NumberedFonts(fonts));
        // Drawing for a new location goes back to the top, so the scroll value may only be set
        // after this call.
        window->FontArea()->ShowLoadedFonts();
        if (value)
            window->FontArea()->ScrollBar()->SetValue(value);

        QCOMPARE(window->FontArea()->ScrollBar()->PageStep(), pageStep);
        QCOMPARE(window->FontArea()->ScrollBar()->Maximum(), maximum);
        // Also shows that the value asked for was accepted. Had it been cut back to the maximum,
        // the rows with a value would fail here and not in the list of names.
        QCOMPARE(window->FontArea()->ScrollBar()->Value(), value);
        QCOMPARE(window->FontArea()->Panels().size(), poolSize);
        // A negative first index stands for an empty canvas, for which Names() has no range to
        // build.
        QCOMPARE(ShownNames(*window), firstShown < 0 ? QStringList() : Names(firstShown, lastShown));
        const QList<FontPanelContainer *> shown = ShownPanels(*window);
        // The shown panels are pool positions 1, 2, ... in order.
        for (int i = 0; i < shown.size(); ++i)
            QCOMPARE(shown.at(i), window->FontArea()->Panels().at(i + 1));
        if (!places.isEmpty()) {
            QCOMPARE(shown.size(), places.size());
            for (int i = 0; i < shown.size(); ++i)
                QCOMPARE(shown.at(i)->geometry(), places.at(i));
        }
        // Only the box view breaks the sample into lines. The other two have low, wide panels and
        // get the one-line text.
        for (FontPanelContainer *panel : shown)
            QCOMPARE(panel->Text(), view == View::Box ? kDefaultText : kDefaultLineText);
    }

    // The design canvas lies at 265, 22 of the window's content.
    void panelsLieOnTheCanvasInWindowCoordinates()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        // The column view has panels both beside and below each other, so four corners test both
        // directions: 265 + 449 = 714 across and 22 + 100 = 122 down.
        window->FontArea()->ShowView(View::Column);
        FillLibrary(*window, NumberedFonts(20));
        window->FontArea()->ShowLoadedFonts();
        QList<QPoint> corners;
        for (FontPanelContainer *panel : ShownPanels(*window).mid(0, 4))
            corners.append(panel->mapTo(window->centralWidget(), QPoint(0, 0)));
        QCOMPARE(corners, (QList<QPoint>{{265, 22}, {714, 22}, {265, 122}, {714, 122}}));
    }

    void locationsOfOneAndOfThousandsOfFonts_data()
    {
        QTest::addColumn<int>("fonts");
        QTest::addColumn<int>("maximum");
        // 1 - 8 = -7 and 3000 - 8 = 2992, with the 8 places of the box view in the opening window.
        QTest::newRow("one") << 1 << -7;
        QTest::newRow("three thousand") << 3000 << 2992;
    }

    void locationsOfOneAndOfThousandsOfFonts()
    {
        QFETCH(int, fonts);
        QFETCH(int, maximum);
        auto window = OpenWindow();
        QVERIFY(window);
        FillLibrary(*window, NumberedFonts(fonts));
        window->FontArea()->ShowLoadedFonts();
        QCOMPARE(window->FontArea()->ScrollBar()->Maximum(), maximum);
        QCOMPARE(ShownNames(*window), Names(0, qMin(fonts, 8) - 1));
        // End goes to the last full page. With a single font the maximum is negative, and the view
        // must stay at font 0 and not move to a position below zero.
        QTest::keyClick(window->FontArea()->Canvas(), Qt::Key_End);
        QCOMPARE(ShownNames(*window), Names(qMax(0, fonts - 8), fonts - 1));
        // Panels number their fonts from 1, so the last one shown carries the size of the whole
        // list.
        QCOMPARE(ShownPanels(*window).last()->FontNumberLabelText(), QString::number(fonts));
    }

    void aListThatShrinksUnderAScrolledView_data()
    {
        QTest::addColumn<View>("view");
        QTest::addColumn<int>("maximum");
        // Twelve fonts remain, less the page of each view at size S: 12 - 8 = 4, 12 - 5 = 7 and 12
        // - 10 = 2.
        QTest::newRow("box") << View::Box << 4;
        QTest::newRow("line") << View::Line << 7;
        QTest::newRow("column") << View::Column << 2;
    }

    void aListThatShrinksUnderAScrolledView()
    {
        QFETCH(View, view);
        QFETCH(int, maximum);
        auto window = OpenWindow();
        QVERIFY(window);
        window->FontArea()->ShowView(view);
        FillLibrary(*window, NumberedFonts(40));
        window->FontArea()->ShowLoadedFonts();
        // With 40 fonts the maxima are 32, 35 and 30, so 30 can be reached in all three views and
        // lies beyond the end of the shorter list in each.
        window->FontArea()->ScrollBar()->SetValue(30);
        QCOMPARE(window->FontArea()->ScrollBar()->Value(), 30);
        FillLibrary(*window, NumberedFonts(12));
        // UpdateFontDisplay() redraws from the current position, whereas ShowLoadedFonts() would
        // return to the top and hide the case. The old value of 30 must be drawn back to the new
        // maximum, so the last page is full and no empty page appears.
        window->FontArea()->UpdateFontDisplay();
        QCOMPARE(window->FontArea()->ScrollBar()->Maximum(), maximum);
        QCOMPARE(window->FontArea()->ScrollBar()->Value(), maximum);
        QCOMPARE(ShownNames(*window), Names(maximum, 11));
    }

    // The range stays as the last list left it; the position goes back to
    // the top, as for every new search.
    void aSearchThatFindsNothingHidesEveryPanelAndKeepsTheScrollRange()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        FillLibrary(*window, NumberedFonts(30));
        window->FontArea()->ShowLoadedFonts();
        window->FontArea()->ScrollBar()->SetValue(10);
        QTest::keyClicks(window->FontArea()->SearchBox(), QStringLiteral("no such font"));
        QTest::keyClick(window->FontArea()->SearchBox(), Qt::Key_Return);
        QVERIFY(ShownPanels(*window).isEmpty());
        QCOMPARE(window->FontArea()->ScrollBar()->PageStep(), 8);
        // 22 is 30 - 8, the maximum of the list before the search. An empty result does not work
        // out a new range.
        QCOMPARE(window->FontArea()->ScrollBar()->Maximum(), 22);
        QCOMPARE(window->FontArea()->ScrollBar()->Value(), 0);
    }

    void marksFollowTheIndexWhateverTheList_data()
    {
        QTest::addColumn<View>("view");
        QTest::newRow("box") << View::Box;
        QTest::newRow("line") << View::Line;
        QTest::newRow("column") << View::Column;
    }

    void marksFollowTheIndexWhateverTheList()
    {
        QFETCH(View, view);
        auto window = OpenWindow();
        QVERIFY(window);
        window->FontArea()->ShowView(view);
        // Fonts 1, 3 and 5 are OpenType; the OTF list shows them as 0, 1, 2.
        FillLibrary(*window, NumberedFonts(8, {1, 3, 5}));
        window->FontArea()->ShowLoadedFonts();
        // The selection holds indexes into the whole list. If marks went by place in the shown
        // list, the 2 would mark Font 5, the third OpenType font. Going by index, only Font 3 is
        // marked, as Font 2 is not in that list.
        QVERIFY(SelectFonts(*window->FontArea(), {3, 2}));
        window->FontArea()->TypePopup()->SetSelectedRowIndex(1);
        QCOMPARE(window->FontArea()->TypePopup()->SelectedRowText(), QStringLiteral("OTF"));
        QStringList marked;
        for (FontPanelContainer *panel : ShownPanels(*window)) {
            QCOMPARE(panel->IsSelected(), panel->FontIndex() == 3);
            // The fill colour is compared as well as the flag, since a panel could know that it is
            // selected and still not be repainted.
            QCOMPARE(panel->CardFillColor(), QColor(panel->Selected() ? 0xCCCCCC : 0xFFFFFF));
            if (panel->Selected())
                marked.append(panel->FontNameLabelText());
        }
        QCOMPARE(marked, QStringList{"Font 3"});
        QCOMPARE(ShownNames(*window), (QStringList{"Font 1", "Font 3", "Font 5"}));
    }

    void aNewViewSquaresThePanelsAgain()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        window->FontArea()->ShowView(View::Line);
        FillLibrary(*window, NumberedFonts(20));
        window->FontArea()->ShowLoadedFonts();
        // Position 1 is the first panel shown. It confirms that the line view really stretched the
        // panels before the box view has to undo it.
        QCOMPARE(window->FontArea()->Panels().at(1)->size(), QSize(898, 100));
        window->FontArea()->ShowView(View::Box);
        // Goes through the whole pool, hidden panels and position 0 included, since a panel left
        // at its old size would show up wrong as soon as scrolling or a longer list brings it in.
        for (FontPanelContainer *panel : window->FontArea()->Panels())
            QCOMPARE(panel->size(), QSize(200, 200));
    }

    void initialDisplayOfAnEmptyLocation()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        FillLibrary(*window, NumberedFonts(20));
        window->FontArea()->ShowLoadedFonts();
        QCOMPARE(ShownPanels(*window).size(), 8);
        // The library is emptied behind panels that are still showing fonts. Only the next
        // ShowLoadedFonts() clears them, together with the type list.
        FillLibrary(*window, {});
        window->FontArea()->ShowLoadedFonts();
        QCOMPARE(window->FontArea()->TypePopup()->RowCount(), 0);
        QVERIFY(ShownPanels(*window).isEmpty());
        QCOMPARE(window->Preview()->PlayPosition(), 1);
        QCOMPARE(window->StatusLabel()->text(), QStringLiteral(" No fonts found"));
    }

    void initialDisplayStartsFromTheTopWithNothingSelected()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        // One OpenType font among twenty gives the type list the three rows All, OTF and TTF, so
        // that row 2 can be chosen below.
        FillLibrary(*window, NumberedFonts(20, {2}));
        window->FontArea()->ShowLoadedFonts();
        window->FontArea()->TypePopup()->SetSelectedRowIndex(2); // "TTF"
        window->FontArea()->ScrollBar()->SetValue(5);
        QVERIFY(SelectFonts(*window->FontArea(), {6}));
        QTest::keyClicks(window->FontArea()->SearchBox(), QStringLiteral("Font 1"));
        QTest::keyClick(window->FontArea()->SearchBox(), Qt::Key_Return);
        QVERIFY(window->FontArea()->FilteredFontsDisplayed());

        // Everything set above must be undone by this one call: the type, the scroll value, the
        // selection and the search text.
        window->FontArea()->ShowLoadedFonts();
        QCOMPARE(window->FontArea()->SearchBox()->text(), QString());
        QCOMPARE(window->FontArea()->TypePopup()->SelectedRowText(), QStringLiteral("All"));
        QCOMPARE(window->FontArea()->ScrollBar()->Value(), 0);
        QVERIFY(window->FontArea()->SelectedFonts().isEmpty());
        // The flag stays, and an empty search text holds every name.
        QVERIFY(window->FontArea()->FilteredFontsDisplayed());
        QCOMPARE(ShownNames(*window), Names(0, 7));
        for (FontPanelContainer *panel : ShownPanels(*window))
            QVERIFY(!panel->Selected());
    }

    void resetEmptiesTheFontArea()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        FillLibrary(*window, NumberedFonts(20));
        window->FontArea()->setTitle(QStringLiteral("Font Folder: Work"));
        window->FontArea()->ShowLoadedFonts();
        window->FontArea()->ScrollBar()->SetValue(4);
        QVERIFY(SelectFonts(*window->FontArea(), {5}));
        window->FontArea()->SearchBox()->setText(QStringLiteral("Font"));
        QTest::keyClick(window->FontArea()->SearchBox(), Qt::Key_Return);
        QVERIFY(window->FontArea()->FilteredFontsDisplayed());

        // Unlike ShowLoadedFonts(), this also empties the three font lists, puts the title back to
        // "Fonts" and clears the filter flag. The panels are only hidden, and the pool keeps its
        // 21.
        window->FontArea()->ResetFontDisplay();
        QVERIFY(window->FontLocations()->AllFonts.isEmpty());
        QVERIFY(window->FontLocations()->OtfFonts.isEmpty());
        QVERIFY(window->FontLocations()->TtfFonts.isEmpty());
        QVERIFY(window->FontArea()->SelectedFonts().isEmpty());
        QCOMPARE(window->FontArea()->title(), QStringLiteral("Fonts"));
        QCOMPARE(window->FontArea()->SearchBox()->text(), QString());
        QCOMPARE(window->FontArea()->TypePopup()->RowCount(), 0);
        QCOMPARE(window->FontArea()->ScrollBar()->Value(), 0);
        QVERIFY(!window->FontArea()->FilteredFontsDisplayed());
        QVERIFY(ShownPanels(*window).isEmpty());
        QCOMPARE(window->FontArea()->Panels().size(), 21);
    }

    void aResizeRedrawsOnceTheSizeHasSettled()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        FillLibrary(*window, NumberedFonts(40));
        window->FontArea()->ShowLoadedFonts();
        QCOMPARE(ShownPanels(*window).size(), 8);
        // 1098 x 603 holds 5 across and 3 down, 15 panels in place of 8.
        QVERIFY(ResizeCanvas(*window, QSize(1098, 603)));
        // Not at once: 200 ms after the last resize.
        QCOMPARE(ShownPanels(*window).size(), 8);
        // Retries while the event loop runs, which the delayed redraw needs in order to happen at
        // all. A plain comparison would still find 8.
        QTRY_COMPARE(ShownPanels(*window).size(), 15);
        QCOMPARE(window->FontArea()->ScrollBar()->PageStep(), 15);
    }

    void theSmallestWindowShowsNothingAndSurvives()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        FillLibrary(*window, NumberedFonts(40));
        window->FontArea()->ShowLoadedFonts();
        window->resize(10, 10);
        // The 10 x 10 asked for is not granted: the content stops at 64 x 64, which is still
        // smaller than any panel or row.
        QTRY_COMPARE(window->centralWidget()->size(), QSize(64, 64));
        for (View view : {View::Box, View::Line, View::Column}) {
            window->FontArea()->ShowView(view);
            QVERIFY(ShownPanels(*window).isEmpty());
            // With no places the page step is 0 and the maximum is the full 40. The keys below
            // then move by a page of nothing, a case in which a division by the page step or a
            // look at the last shown panel would fail.
            QCOMPARE(window->FontArea()->ScrollBar()->PageStep(), 0);
            QCOMPARE(window->FontArea()->ScrollBar()->Maximum(), 40);
            QTest::keyClick(window->FontArea()->Canvas(), Qt::Key_End);
            QTest::keyClick(window->FontArea()->Canvas(), Qt::Key_Down);
        }
        // Makes the window paint itself at this size, so the drawing code meets the tiny canvas
        // too.
        window->grab();
    }

    // The whole road: the user picks a folder, the loader fills the lists,
    // and the display shows each font in its own face with the folder's count.
    void aFolderChosenInTheListIsShown()
    {
        QTemporaryDir folder;
        const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
        // A serif face is stored under a name that says nothing about it. A panel that looked its
        // face up by name, and not by file, could not draw it properly.
        QVERIFY(QFile::copy(dejavu + "DejaVuSerif-Bold.ttf", folder.filePath("Zeta.ttf")));
        QVERIFY(QFile::copy(dejavu + "DejaVuSansMono.ttf", folder.filePath("DejaVuSansMono.ttf")));
        QVERIFY(QFile::copy(QStringLiteral(TYPORAMA_FIXTURES "/truncated.ttf"),
                            folder.filePath("truncated.ttf")));
        // A file that is not a font; the status line must count three fonts and not four.
        QFile notes(folder.filePath("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();
        // A folder takes two lines in the list, its name and then its path. It has to be written
        // before the window opens, as the folder list is checked straight after that.
        QVERIFY(mData.WriteList("FontFolders.cfg", "Samples\n" + QFile::encodeName(folder.path()) + "\n"));

        auto window = OpenWindow();
        QVERIFY(window);
        QCOMPARE(window->Locations()->FolderList()->RowCount(), 1);
        QListWidgetItem *row = window->Locations()->FolderList()->item(0);
        // Mouse events of an item view belong to its viewport, and visualItemRect() gives the row
        // in viewport coordinates.
        Click(window->Locations()->FolderList()->viewport(), Qt::LeftButton, {},
              window->Locations()->FolderList()->visualItemRect(row).center());
        // Loading runs as a task. First its end is awaited, then the panels, as the display may
        // follow a little later through the event loop.
        QTRY_VERIFY(!window->Tasks()->IsRunning());
        QTRY_COMPARE(ShownPanels(*window).size(), 3);

        QCOMPARE(window->FontArea()->title(), QStringLiteral("Font Folder: Samples"));
        // The path stands between the Unicode characters for a first strong isolate and its end,
        // so a right-to-left folder name cannot reorder the words around it.
        QCOMPARE(window->StatusLabel()->text(),
                 QStringLiteral(" Found 3 fonts in \u2068%1\u2069 (0 OTF fonts, and 3 TTF fonts)")
                     .arg(folder.path()));
        // Each panel draws in the face of its own file, whatever it is called;
        // a broken one says so.
        QMap<QString, FontPanelContainer *> panels;
        for (FontPanelContainer *panel : ShownPanels(*window))
            panels.insert(panel->FontNameLabelText(), panel);
        // QMap sorts its keys by character code, so capitals come before small letters and
        // "truncated" is last. This is not the order on the canvas.
        QCOMPARE(panels.keys(), (QStringList{"DejaVuSansMono", "Zeta", "truncated"}));
        // Lays out the panel's own request again with only the path exchanged, and compares glyph
        // ids and x positions of the first line. Text, size and style are thus the same on both
        // sides, and only the face can make a difference.
        const auto drawsIn = [](FontPanelContainer *panel, const QString &file) {
            display::SampleRequest request = panel->SampleRequest();
            request.path = QStringLiteral("/usr/share/fonts/truetype/dejavu/") + file;
            display::SampleText expected;
            bool readable = false;
            QString note;
            display::LayOutRequestedSample(request, expected, readable, note);
            QList<std::pair<quint32, qreal>> wanted;
            QList<std::pair<quint32, qreal>> drawn;
            for (const auto &glyph : expected.LineGlyphs(0))
                wanted.append({glyph.id, glyph.x});
            for (const auto &glyph : panel->SampleLineGlyphs(0))
                drawn.append({glyph.id, glyph.x});
            // Two empty lines would be equal as well, so a layout without glyphs counts as a
            // failure.
            return readable && !wanted.isEmpty() && drawn == wanted;
        };
        QVERIFY(drawsIn(panels.value("Zeta"), QStringLiteral("DejaVuSerif-Bold.ttf")));
        // The counter-check: the comparison must be able to say no, or the line above would prove
        // nothing.
        QVERIFY(!drawsIn(panels.value("Zeta"), QStringLiteral("DejaVuSansMono.ttf")));
        QVERIFY(drawsIn(panels.value("DejaVuSansMono"), QStringLiteral("DejaVuSansMono.ttf")));
        QVERIFY(panels.value("Zeta")->SampleIsReadable());
        QVERIFY(!panels.value("truncated")->SampleIsReadable());
    }

    // A file whose name is not UTF-8 has no path the program can open: the
    // folder's status line says it was left out rather than losing it quietly.
    void aFolderWithANameThatIsNotUtf8SaysSo()
    {
        QTemporaryDir folder;
        const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        QVERIFY(QFile::copy(dejavu, folder.filePath("Plain.ttf")));
        QFile source(dejavu);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        // The path is put together as bytes, since a QString cannot carry a lone E9 to the file
        // system unchanged. In UTF-8 that byte would have to be followed by two continuation
        // bytes, and here a full stop follows.
        const QByteArray latin1 = QFile::encodeName(folder.path()) + "/Caf\xE9.ttf";
        // Declared after the folder, so it runs before the folder's destructor, and the file is
        // removed by its exact bytes before Qt clears the directory. If the file was never made,
        // unlink() merely fails.
        const auto remove = qScopeGuard([&] { ::unlink(latin1.constData()); });
        const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        // The file gets the contents of a sound font, so its name is the only reason left for not
        // showing it.
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
        QVERIFY(mData.WriteList("FontFolders.cfg", "Samples\n" + QFile::encodeName(folder.path()) + "\n"));

        auto window = OpenWindow();
        QVERIFY(window);
        QListWidgetItem *row = window->Locations()->FolderList()->item(0);
        QVERIFY(row);
        Click(window->Locations()->FolderList()->viewport(), Qt::LeftButton, {},
              window->Locations()->FolderList()->visualItemRect(row).center());
        QTRY_VERIFY(!window->Tasks()->IsRunning());
        // Only Plain.ttf gets a panel. The other file appears in the status text and is not
        // counted among the fonts found.
        QTRY_COMPARE(ShownPanels(*window).size(), 1);
        QCOMPARE(window->StatusLabel()->text(),
                 QStringLiteral(" Found 1 fonts in \u2068%1\u2069 (0 OTF fonts, and 1 TTF fonts), 1 file not "
                                "shown: its name is not valid UTF-8")
                     .arg(folder.path()));
    }

    // The status line counts the files left out; its tooltip names them, the
    // first five in name order, their bytes that are not UTF-8 as "\\xNN".
    void theFilesNotShownAreNamedInTheTooltip_data()
    {
        QTest::addColumn<QByteArrayList>("names");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("toolTip");
        QTest::newRow("one") << QByteArrayList{"Caf\xE9.ttf"}
                             << QStringLiteral(", 1 file not shown: its name is not valid UTF-8")
                             << QStringList{"This file is not shown: its name is not valid UTF-8.",
                                            "Caf\\xE9.ttf"};
        // The names are given in reverse to show that the tooltip sorts them. Five of the seven
        // are listed, and 7 - 5 leaves "and 2 more".
        QTest::newRow("seven") << QByteArrayList{"g\xFF.ttf", "f\xFF.otf", "e\xFF.ttf", "d\xFF.ttf",
                                                 "c\xFF.ttf", "b\xFF.ttf", "a\xFF.ttf"}
                               << QStringLiteral(", 7 files not shown: their names are not valid UTF-8")
                               << QStringList{"These files are not shown: their names are not valid UTF-8.",
                                              "a\\xFF.ttf",
                                              "b\\xFF.ttf",
                                              "c\\xFF.ttf",
                                              "d\\xFF.ttf",
                                              "e\\xFF.ttf",
                                              "and 2 more"};
        // Valid characters stay as they are; a line break in a name does
        // not break the tooltip's lines.
        QTest::newRow("mixed") << QByteArrayList{"\xC3\xA9t\xE9\n\xC0\xAF.otf", "Plain\xA0.ttf"}
                               << QStringLiteral(", 2 files not shown: their names are not valid UTF-8")
                               << QStringList{"These files are not shown: their names are not valid UTF-8.",
                                              "Plain\\xA0.ttf",
                                              QStringLiteral("\u00e9t\\xE9\\x0A\\xC0\\xAF.otf")};
    }

    void theFilesNotShownAreNamedInTheTooltip()
    {
        QFETCH(QByteArrayList, names);
        QFETCH(QString, status);
        QFETCH(QStringList, toolTip);
        QTemporaryDir folder;
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                            folder.filePath("Plain.ttf")));
        QByteArrayList made;
        // Works on the list by reference, so it removes just the files made by the time the test
        // ends, even when a check in the loop below stops it halfway.
        const auto remove = qScopeGuard([&] {
            for (const QByteArray &path : made)
                ::unlink(path.constData());
        });
        for (const QByteArray &name : names) {
            const QByteArray path = QFile::encodeName(folder.path()) + '/' + name;
            // The files stay empty. The name alone is enough to have them left out and counted,
            // whatever they contain. O_EXCL makes a name used twice in a row of data fail at once.
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            QVERIFY(fd >= 0);
            ::close(fd);
            made.append(path);
        }
        QVERIFY(mData.WriteList("FontFolders.cfg", "Samples\n" + QFile::encodeName(folder.path()) + "\n"));

        auto window = OpenWindow();
        QVERIFY(window);
        QListWidgetItem *row = window->Locations()->FolderList()->item(0);
        QVERIFY(row);
        Click(window->Locations()->FolderList()->viewport(), Qt::LeftButton, {},
              window->Locations()->FolderList()->visualItemRect(row).center());
        QTRY_VERIFY(!window->Tasks()->IsRunning());
        QTRY_COMPARE(ShownPanels(*window).size(), 1);
        // Only the end is compared, because the text before it holds the path of the temporary
        // folder. On failure the whole text is printed.
        QVERIFY2(window->StatusLabel()->text().endsWith(status), qPrintable(window->StatusLabel()->text()));
        QCOMPARE(window->StatusLabel()->toolTip().split(QLatin1Char('\n')), toolTip);
        // Qt guesses whether a tooltip is rich text. If it took this one for HTML, the line breaks
        // would be lost and the names would run together.
        QVERIFY(!Qt::mightBeRichText(window->StatusLabel()->toolTip()));

        // Another text on the status line takes its own tooltip, none here.
        window->Preview()->Show();
        // A search that finds nothing leaves the status line alone, so the tooltip must survive
        // it. It also leaves the preview without fonts, which the Next button then reports.
        window->FontArea()->SearchBox()->setText(QStringLiteral("zzz"));
        QTest::keyClick(window->FontArea()->SearchBox(), Qt::Key_Return);
        QCOMPARE(window->StatusLabel()->toolTip().split(QLatin1Char('\n')), toolTip);
        QTest::mouseClick(window->Preview()->Window()->NextButton(), Qt::LeftButton);
        QCOMPARE(window->StatusLabel()->text(), QStringLiteral(" No fonts to preview"));
        // A tooltip left over here would name files under a message that has nothing to do with
        // them.
        QVERIFY(window->StatusLabel()->toolTip().isEmpty());
    }

    // Pictures of the font area for a look by eye: set TYPORAMA_SNAPSHOT_DIR
    // to a folder to have them written there.
    void snapshots_data()
    {
        QTest::addColumn<View>("view");
        QTest::addColumn<int>("sizeRow");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("styled");
        QTest::newRow("box") << View::Box << 0 << QString() << false;
        QTest::newRow("line") << View::Line << 1 << QString() << false;
        QTest::newRow("column") << View::Column << 0 << QString() << true;
        QTest::newRow("search") << View::Box << 0 << QStringLiteral("mono") << false;
        QTest::newRow("odd-names") << View::Line << 0 << QStringLiteral("odd") << false;
        QTest::newRow("right-to-left") << View::Box << 0 << QStringLiteral("hebrew") << true;
    }

    void snapshots()
    {
        QFETCH(View, view);
        QFETCH(int, sizeRow);
        QFETCH(QString, search);
        QFETCH(bool, styled);
        // Read before the window is opened, so an ordinary run skips these rows at little cost.
        const QString folder = qEnvironmentVariable("TYPORAMA_SNAPSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("TYPORAMA_SNAPSHOT_DIR is not set");
        auto window = OpenWindow();
        QVERIFY(window);
        QList<FontPointer> fonts;
        for (const QString &path :
             FontFiles({"DejaVu", "Liberation", "Cantarell", "NotoSans-", "NotoSerif-", "NotoSansMono-",
                        "NotoSerifDisplay-", "NotoSansHebrew-", "NotoSerifHebrew-"}))
            fonts.append(FileFont(path));
        // Names that are not what they seem, on missing files.
        fonts.append(NamedFont(QStringLiteral("odd <b>markup</b> &amp; name")));
        // A Hebrew word between English ones shows whether the name keeps its order and stays in
        // its place in the row.
        fonts.append(NamedFont(QStringLiteral("odd \u05e9\u05dc\u05d5\u05dd right-to-left name")));
        // 120 capital W's, a very wide letter, show what becomes of a name that has no room.
        fonts.append(NamedFont(QStringLiteral("odd ") + QString(120, QLatin1Char('W'))));
        FillLibrary(*window, fonts);
        // The shown location is set by hand because the fonts were put straight into the library
        // and no folder was clicked.
        window->FontArea()->SetShownLocation(
            {library::ShownLocation::Kind::Folder,
             std::make_shared<library::FontFolder>(QStringLiteral("Samples"),
                                                   QStringLiteral("/usr/share/fonts")),
             QString()});
        ChooseView(*window, view);
        window->FontArea()->BoxSizePopup()->SetSelectedRowIndex(sizeRow);
        if (styled) {
            QTest::mouseClick(window->FontArea()->BoldCheckBox(), Qt::LeftButton);
            QTest::mouseClick(window->FontArea()->CenterButton(), Qt::LeftButton);
        }
        // Lines that mix both directions, with CR LF between them, in place of the default sample.
        // The style clicks above add bold and centring to the same picture.
        if (search == QLatin1String("hebrew"))
            window->FontArea()->SetSampleText(
                QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd\r\nabc "
                               "\u05d0\u05d1\u05d2\r\n0123456789"));
        window->FontArea()->ShowLoadedFonts();
        // Scrolls into the list so that the pictures without a search do not show just the first
        // fonts. For the rows with a search this has no lasting effect, as a search returns to the
        // top.
        window->FontArea()->ScrollBar()->SetValue(view == View::Box ? 12 : 30);
        if (!search.isEmpty()) {
            QTest::keyClicks(window->FontArea()->SearchBox(), search);
            QTest::keyClick(window->FontArea()->SearchBox(), Qt::Key_Return);
        }
        const QList<FontPanelContainer *> shown = ShownPanels(*window);
        // The two clicks below need two panels, so a search that finds fewer stops here and not at
        // an index out of range.
        QVERIFY(shown.size() >= 2);
        QTest::mouseClick(shown.at(0), Qt::LeftButton);
        // Control adds the second font to the selection, so the picture has two marked panels
        // beside unmarked ones.
        QTest::mouseClick(shown.at(1), Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The name comes from the row's tag, so tags must differ and be fit for file names, or one
        // picture would overwrite another.
        const QString name =
            QStringLiteral("font-area-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()));
        // save() returns false if the folder does not exist, and the test then fails: the folder
        // has to be made beforehand.
        QVERIFY(window->grab().save(QDir(folder).filePath(name)));
    }

private:
    // One data folder for the whole run, shared by all tests. A test that needs a certain folder
    // list writes it anew before it opens its window.
    test_support::TemporaryDataFolder mData;
};

QTEST_MAIN(FontViewsTest)
#include "font_views_test.moc"
