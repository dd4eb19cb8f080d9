// Scrolling the font area: the scroll bar, the keys, the mouse wheel, the
// splitter, and the focus frame of the canvas.

#include "display/font_area.h"
#include "display/font_canvas.h"
#include "display_test_support.h"
#include "framework/message_box.h"
#include "locations/location_panel.h"
#include "locations/splitter.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QSet>
#include <QWheelEvent>

using namespace display_test;
using View = FontArea::View;

Q_DECLARE_METATYPE(FontArea::View)

namespace {

// A wheel turned over `widget`: `angle` in eighths of a degree, positive away
// from the user (scrolling back).
void Turn(QWidget *widget, QPoint angle)
{
    const QPointF at = widget->rect().center();
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

// One way of moving through the fonts: a key or a wheel turn, forward (down
// the list) or back.
enum class Step
{
    DownKey,
    UpKey,
    WheelTowards,
    WheelAway,
    PageDownKey,
    PageUpKey,
};

bool Forward(Step step)
{
    return step == Step::DownKey || step == Step::WheelTowards || step == Step::PageDownKey;
}

void Take(MainWindow &window, Step step)
{
    switch (step) {
    case Step::DownKey:
        return QTest::keyClick(window.FontArea()->Canvas(), Qt::Key_Down);
    case Step::UpKey:
        return QTest::keyClick(window.FontArea()->Canvas(), Qt::Key_Up);
    case Step::PageDownKey:
        return QTest::keyClick(window.FontArea()->Canvas(), Qt::Key_PageDown);
    case Step::PageUpKey:
        return QTest::keyClick(window.FontArea()->Canvas(), Qt::Key_PageUp);
    case Step::WheelTowards:
        return Turn(window.FontArea()->Canvas(), QPoint(0, -120));
    case Step::WheelAway:
        return Turn(window.FontArea()->Canvas(), QPoint(0, 120));
    }
}

// Notes each object that is hidden.
class HideWatch : public QObject
{
public:
    explicit HideWatch(QSet<QObject *> &hidden) : mHidden(hidden) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            mHidden.insert(watched);
        return false;
    }

private:
    QSet<QObject *> &mHidden;
};

// Where each shown font lies on the canvas, by its index.
QMap<qint64, QPoint> ShownPlaces(MainWindow &window)
{
    QMap<qint64, QPoint> places;
    for (FontPanelContainer *panel : ShownPanels(window))
        places.insert(panel->FontIndex(), panel->pos());
    return places;
}

} // namespace

Q_DECLARE_METATYPE(Step)

class FontScrollingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(mData.isValid());
        test_support::RecordMessageBoxes();
    }

    void keys_data()
    {
        QTest::addColumn<View>("view");
        QTest::addColumn<int>("sizeRow");
        QTest::addColumn<int>("fonts");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("value");

        // Box view "S" on the design canvas: rows of 4, pages of 8; 20 fonts
        // end at 12.
        QTest::newRow("Home") << View::Box << 0 << 20 << 5 << int(Qt::Key_Home) << 0;
        QTest::newRow("Home at the top") << View::Box << 0 << 20 << 0 << int(Qt::Key_Home) << 0;
        QTest::newRow("End") << View::Box << 0 << 20 << 0 << int(Qt::Key_End) << 12;
        QTest::newRow("Left") << View::Box << 0 << 20 << 5 << int(Qt::Key_Left) << 4;
        QTest::newRow("Left at the top") << View::Box << 0 << 20 << 0 << int(Qt::Key_Left) << 0;
        QTest::newRow("Right") << View::Box << 0 << 20 << 0 << int(Qt::Key_Right) << 1;
        QTest::newRow("Right at the end") << View::Box << 0 << 20 << 12 << int(Qt::Key_Right) << 12;
        QTest::newRow("Up") << View::Box << 0 << 20 << 5 << int(Qt::Key_Up) << 1;
        QTest::newRow("Up past the top") << View::Box << 0 << 20 << 2 << int(Qt::Key_Up) << 0;
        QTest::newRow("Down") << View::Box << 0 << 20 << 0 << int(Qt::Key_Down) << 4;
        QTest::newRow("Down past the end") << View::Box << 0 << 20 << 10 << int(Qt::Key_Down) << 12;
        QTest::newRow("Page Down") << View::Box << 0 << 20 << 0 << int(Qt::Key_PageDown) << 8;
        QTest::newRow("Page Down past the end") << View::Box << 0 << 20 << 8 << int(Qt::Key_PageDown) << 12;
        QTest::newRow("Page Up") << View::Box << 0 << 20 << 10 << int(Qt::Key_PageUp) << 2;
        QTest::newRow("Page Up past the top") << View::Box << 0 << 20 << 5 << int(Qt::Key_PageUp) << 0;
        QTest::newRow("another key") << View::Box << 0 << 20 << 5 << int(Qt::Key_A) << 5;
        // The arrows move by one row as the view lays it out: the canvas's
        // width over the panel size in the box view, two fonts in the column
        // view, one in the line view.
        QTest::newRow("Down, box M") << View::Box << 1 << 40 << 0 << int(Qt::Key_Down) << 3;
        QTest::newRow("Down, box L") << View::Box << 2 << 40 << 0 << int(Qt::Key_Down) << 2;
        QTest::newRow("Down, line S") << View::Line << 0 << 40 << 0 << int(Qt::Key_Down) << 1;
        QTest::newRow("Up, line S") << View::Line << 0 << 40 << 10 << int(Qt::Key_Up) << 9;
        QTest::newRow("Right, line S") << View::Line << 0 << 40 << 10 << int(Qt::Key_Right) << 11;
        QTest::newRow("Down, line M") << View::Line << 1 << 40 << 0 << int(Qt::Key_Down) << 1;
        QTest::newRow("Down, column L") << View::Column << 2 << 40 << 0 << int(Qt::Key_Down) << 2;
        QTest::newRow("Up, column S") << View::Column << 0 << 40 << 7 << int(Qt::Key_Up) << 5;
        QTest::newRow("Page Down, column S") << View::Column << 0 << 40 << 0 << int(Qt::Key_PageDown) << 10;
        // Fewer fonts than panels: the list stays at its top.
        QTest::newRow("End, short list") << View::Box << 0 << 3 << 0 << int(Qt::Key_End) << 0;
        QTest::newRow("Down, short list") << View::Box << 0 << 3 << 0 << int(Qt::Key_Down) << 0;
        QTest::newRow("Page Down, short list") << View::Box << 0 << 3 << 0 << int(Qt::Key_PageDown) << 0;
    }

    void keys()
    {
        QFETCH(View, view);
        QFETCH(int, sizeRow);
        QFETCH(int, fonts);
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, value);
        auto window = OpenWindow();
        QVERIFY(window);
        window->FontArea()->ShowView(view);
        window->FontArea()->BoxSizePopup()->SetSelectedRowIndex(sizeRow);
        FillLibrary(*window, NumberedFonts(fonts));
        window->FontArea()->ShowLoadedFonts();
        window->FontArea()->ScrollBar()->SetValue(start);
        QCOMPARE(window->FontArea()->ScrollBar()->Value(), start);
        QTest::keyClick(window->FontArea()->Canvas(), Qt::Key(key));
        QCOMPARE(window->FontArea()->ScrollBar()->Value(), value);
        // Every move redraws from the new position.
        const int shown = qMin(fonts - value, window->FontArea()->ScrollBar()->PageStep());
        QCOMPARE(ShownNames(*window), Names(value, value + shown - 1));
    }

    // Every step moves the first shown font by one row of the view (or one
    // page), until the list's end or top, so that a run through the list
    // shows every font and no font changes its column.
    void stepsMoveByRowsAndSkipNoFont_data()
    {
        QTest::addColumn<View>("view");
        QTest::addColumn<int>("sizeRow");
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("distance");

        // On the design canvas (898 x 503): the box view "S" has rows of 4
        // and pages of 8, "L" rows of 2 and pages of 2; the line view "S"
        // pages of 5, "L" pages of 2; the column view "S" pages of 10, "M"
        // pages of 6.
        struct Layout
        {
            const char *name;
            View view;
            int sizeRow;
            int row;
            int page;
        };
        const Layout layouts[] = {
            {"box S", View::Box, 0, 4, 8},        {"box L", View::Box, 2, 2, 2},
            {"line S", View::Line, 0, 1, 5},      {"line L", View::Line, 2, 1, 2},
            {"column S", View::Column, 0, 2, 10}, {"column M", View::Column, 1, 2, 6},
        };
        const std::pair<const char *, Step> steps[] = {
            {"Down", Step::DownKey},
            {"Up", Step::UpKey},
            {"wheel towards", Step::WheelTowards},
            {"wheel away", Step::WheelAway},
            {"Page Down", Step::PageDownKey},
            {"Page Up", Step::PageUpKey},
        };
        for (const Layout &layout : layouts) {
            for (const auto &[stepName, step] : steps) {
                const bool page = step == Step::PageDownKey || step == Step::PageUpKey;
                QTest::addRow("%s, %s", layout.name, stepName)
                    << layout.view << layout.sizeRow << step << (page ? layout.page : layout.row);
            }
        }
    }

    void stepsMoveByRowsAndSkipNoFont()
    {
        QFETCH(View, view);
        QFETCH(int, sizeRow);
        QFETCH(Step, step);
        QFETCH(int, distance);
        // An odd count that fills no whole page: the last row is short.
        const int fonts = 23;
        auto window = OpenWindow();
        QVERIFY(window);
        window->FontArea()->ShowView(view);
        window->FontArea()->BoxSizePopup()->SetSelectedRowIndex(sizeRow);
        FillLibrary(*window, NumberedFonts(fonts));
        window->FontArea()->ShowLoadedFonts();
        const int last = window->FontArea()->ScrollBar()->Maximum();
        QVERIFY(last > 0);
        // A run down starts at the top, a run up at the end.
        if (!Forward(step))
            QTest::keyClick(window->FontArea()->Canvas(), Qt::Key_End);
        QCOMPARE(window->FontArea()->ScrollBar()->Value(), Forward(step) ? 0 : last);

        QSet<qint64> seen;
        QMap<qint64, QPoint> places = ShownPlaces(*window);
        for (auto it = places.cbegin(); it != places.cend(); ++it)
            seen.insert(it.key());
        int value = window->FontArea()->ScrollBar()->Value();
        const int end = Forward(step) ? last : 0;
        int steps = 0;
        while (value != end) {
            QVERIFY2(++steps <= fonts, "the run never reached the end");
            Take(*window, step);
            const int expected = Forward(step) ? qMin(value + distance, last) : qMax(value - distance, 0);
            QCOMPARE(window->FontArea()->ScrollBar()->Value(), expected);
            QCOMPARE(ShownPanels(*window).first()->FontIndex(), qint64(expected));
            const QMap<qint64, QPoint> now = ShownPlaces(*window);
            // A whole step keeps every font that stays shown in its column.
            if (qAbs(expected - value) == distance) {
                for (auto it = now.cbegin(); it != now.cend(); ++it) {
                    if (places.contains(it.key()))
                        QCOMPARE(it.value().x(), places.value(it.key()).x());
                }
            }
            for (auto it = now.cbegin(); it != now.cend(); ++it)
                seen.insert(it.key());
            places = now;
            value = expected;
        }
        for (qint64 index = 0; index < fonts; ++index)
            QVERIFY2(seen.contains(index), qPrintable(QStringLiteral("font %1 was never shown").arg(index)));
    }

    void theKeyHandlerNeverConsumesAKey()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        FillLibrary(*window, NumberedFonts(20));
        window->FontArea()->ShowLoadedFonts();
        for (int key : {Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down,
                        Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_X}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(window->FontArea()->Canvas(), &press);
            QVERIFY(!press.isAccepted());
        }
    }

    void endShowsTheLastPage()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        FillLibrary(*window, NumberedFonts(23));
        window->FontArea()->ShowLoadedFonts();
        QTest::keyClick(window->FontArea()->Canvas(), Qt::Key_End);
        QCOMPARE(ShownNames(*window), Names(15, 22));
        QCOMPARE(ShownPanels(*window).last(), window->FontArea()->Panels().at(8));
    }

    // A panel that shows a font on the next page too stays shown: hiding it
    // and showing it again would make Qt look for the mouse pointer (a
    // round trip to the X server) for each panel at every page turned. The
    // panels a shorter list leaves unused are hidden.
    void aPageTurnKeepsItsPanelsShown_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("Page Down") << QString() << Names(8, 15);
        QTest::newRow("a search that leaves one") << QStringLiteral("Font 5") << QStringList{"Font 5"};
    }
    void aPageTurnKeepsItsPanelsShown()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, names);
        auto window = OpenWindow();
        QVERIFY(window);
        FillLibrary(*window, NumberedFonts(20));
        window->FontArea()->ShowLoadedFonts();
        QCOMPARE(ShownPanels(*window).size(), 8);
        QSet<QObject *> hidden;
        HideWatch watch(hidden);
        for (FontPanelContainer *panel : window->FontArea()->Panels())
            panel->installEventFilter(&watch);

        if (search.isEmpty()) {
            QTest::keyClick(window->FontArea()->Canvas(), Qt::Key_PageDown);
        } else {
            QTest::keyClicks(window->FontArea()->SearchBox(), search);
            QTest::keyClick(window->FontArea()->SearchBox(), Qt::Key_Return);
        }
        QCOMPARE(ShownNames(*window), names);
        for (FontPanelContainer *panel : ShownPanels(*window))
            QVERIFY2(!hidden.contains(panel), qPrintable(panel->FontNameLabelText()));
        QCOMPARE(hidden.size(), 8 - names.size());
    }

    void wheel_data()
    {
        QTest::addColumn<int>("fonts");
        QTest::addColumn<int>("start");
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<int>("value");
        QTest::newRow("towards the user") << 20 << 0 << QPoint(0, -120) << 4;
        QTest::newRow("away from the user") << 20 << 5 << QPoint(0, 120) << 1;
        QTest::newRow("away at the top") << 20 << 0 << QPoint(0, 120) << 0;
        QTest::newRow("towards at the end") << 20 << 12 << QPoint(0, -120) << 12;
        QTest::newRow("sideways") << 20 << 0 << QPoint(-120, 0) << 4;
        QTest::newRow("short list") << 3 << 0 << QPoint(0, -120) << 0;
    }

    void wheel()
    {
        QFETCH(int, fonts);
        QFETCH(int, start);
        QFETCH(QPoint, angle);
        QFETCH(int, value);
        auto window = OpenWindow();
        QVERIFY(window);
        FillLibrary(*window, NumberedFonts(fonts));
        window->FontArea()->ShowLoadedFonts();
        window->FontArea()->ScrollBar()->SetValue(start);
        Turn(window->FontArea()->Canvas(), angle);
        QCOMPARE(window->FontArea()->ScrollBar()->Value(), value);
        // Over a panel the wheel scrolls the same.
        window->FontArea()->ScrollBar()->SetValue(start);
        Turn(window->FontArea()->Panels().at(1), angle);
        QCOMPARE(window->FontArea()->ScrollBar()->Value(), value);
    }

    void theWheelMovesOneRowWhateverItsDelta()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        window->FontArea()->ShowView(View::Line);
        FillLibrary(*window, NumberedFonts(100));
        window->FontArea()->ShowLoadedFonts();
        emit window->FontArea()->Canvas()->WheelTurned(25);
        QCOMPARE(window->FontArea()->ScrollBar()->Value(), 1);
        emit window->FontArea()->Canvas()->WheelTurned(0);
        QCOMPARE(window->FontArea()->ScrollBar()->Value(), 2);
        emit window->FontArea()->Canvas()->WheelTurned(-9);
        QCOMPARE(window->FontArea()->ScrollBar()->Value(), 1);
    }

    void theScrollBarRedraws()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        FillLibrary(*window, NumberedFonts(20));
        window->FontArea()->ShowLoadedFonts();
        // A click on the scroll bar's lower end steps it down by one.
        const QRect bar = window->FontArea()->ScrollBar()->rect();
        Click(window->FontArea()->ScrollBar(), Qt::LeftButton, {},
              QPoint(bar.center().x(), bar.bottom() - 3));
        QCOMPARE(window->FontArea()->ScrollBar()->Value(), 1);
        QCOMPARE(ShownNames(*window), Names(1, 8));
    }

    void theFocusFrameFollowsTheCanvasFocus()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        FillLibrary(*window, NumberedFonts(3));
        window->FontArea()->ShowLoadedFonts();
        QVERIFY(!window->FontArea()->FocusFrame()->isVisible());

        // Tab from the font box reaches the canvas first.
        window->FontArea()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window->FontArea(), Qt::Key_Tab);
        QTRY_VERIFY(window->FontArea()->Canvas()->hasFocus());
        QVERIFY(window->FontArea()->FocusFrame()->isVisible());

        Click(window->FontArea()->SearchBox());
        QTRY_VERIFY(window->FontArea()->SearchBox()->hasFocus());
        QVERIFY(!window->FontArea()->FocusFrame()->isVisible());

        // A click on the canvas where no panel lies.
        Click(window->FontArea()->Canvas(), Qt::LeftButton, {}, QPoint(850, 450));
        QTRY_VERIFY(window->FontArea()->Canvas()->hasFocus());
        QVERIFY(window->FontArea()->FocusFrame()->isVisible());
        QCOMPARE(window->FontArea()->FocusFrame()->geometry(),
                 window->FontArea()->Canvas()->geometry().adjusted(-1, -1, 1, 1));
    }

    // The splitter moves the font area's left edge; releasing it redraws.
    void releasingTheSplitterRedrawsForTheNewWidth()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        FillLibrary(*window, NumberedFonts(40));
        window->FontArea()->ShowLoadedFonts();
        QCOMPARE(ShownPanels(*window).size(), 8);
        QRect fontBox = window->FontArea()->geometry();
        fontBox.setLeft(fontBox.left() + 100);
        window->FontArea()->setGeometry(fontBox);
        QCOMPARE(window->FontArea()->Canvas()->width(), 798);
        QCOMPARE(ShownPanels(*window).size(), 8);
        // The splitter's own release is the splitter's test; here its event.
        emit window->Locations()->Splitter()->MouseUp(7, 263);
        QCOMPARE(ShownPanels(*window).size(), 6);
        QCOMPARE(window->FontArea()->ScrollBar()->PageStep(), 6);
    }

private:
    test_support::TemporaryDataFolder mData;
};

QTEST_MAIN(FontScrollingTest)
#include "font_scrolling_test.moc"
