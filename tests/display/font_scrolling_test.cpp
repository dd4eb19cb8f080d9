// Scrolling the font area: the scroll bar, the keys, the mouse wheel, the
// splitter, and the focus frame of the canvas.

#include "display_test_support.h"
#include "framework/message_box.h"
#include "locations/location_panel.h"
#include "locations/splitter.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMap>
#include <QSet>
#include <QWheelEvent>

using namespace display_test;
using PREVIEW = MainWindow::PREVIEW;

Q_DECLARE_METATYPE(MainWindow::PREVIEW)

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
        return QTest::keyClick(window.FontCanvas(), Qt::Key_Down);
    case Step::UpKey:
        return QTest::keyClick(window.FontCanvas(), Qt::Key_Up);
    case Step::PageDownKey:
        return QTest::keyClick(window.FontCanvas(), Qt::Key_PageDown);
    case Step::PageUpKey:
        return QTest::keyClick(window.FontCanvas(), Qt::Key_PageUp);
    case Step::WheelTowards:
        return Turn(window.FontCanvas(), QPoint(0, -120));
    case Step::WheelAway:
        return Turn(window.FontCanvas(), QPoint(0, 120));
    }
}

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
        QTest::addColumn<PREVIEW>("view");
        QTest::addColumn<int>("sizeRow");
        QTest::addColumn<int>("fonts");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("value");

        // Box view "S" on the design canvas: rows of 4, pages of 8; 20 fonts
        // end at 12.
        QTest::newRow("Home") << PREVIEW::BOX << 0 << 20 << 5 << int(Qt::Key_Home) << 0;
        QTest::newRow("Home at the top") << PREVIEW::BOX << 0 << 20 << 0 << int(Qt::Key_Home) << 0;
        QTest::newRow("End") << PREVIEW::BOX << 0 << 20 << 0 << int(Qt::Key_End) << 12;
        QTest::newRow("Left") << PREVIEW::BOX << 0 << 20 << 5 << int(Qt::Key_Left) << 4;
        QTest::newRow("Left at the top") << PREVIEW::BOX << 0 << 20 << 0 << int(Qt::Key_Left) << 0;
        QTest::newRow("Right") << PREVIEW::BOX << 0 << 20 << 0 << int(Qt::Key_Right) << 1;
        QTest::newRow("Right at the end") << PREVIEW::BOX << 0 << 20 << 12 << int(Qt::Key_Right) << 12;
        QTest::newRow("Up") << PREVIEW::BOX << 0 << 20 << 5 << int(Qt::Key_Up) << 1;
        QTest::newRow("Up past the top") << PREVIEW::BOX << 0 << 20 << 2 << int(Qt::Key_Up) << 0;
        QTest::newRow("Down") << PREVIEW::BOX << 0 << 20 << 0 << int(Qt::Key_Down) << 4;
        QTest::newRow("Down past the end") << PREVIEW::BOX << 0 << 20 << 10 << int(Qt::Key_Down) << 12;
        QTest::newRow("Page Down") << PREVIEW::BOX << 0 << 20 << 0 << int(Qt::Key_PageDown) << 8;
        QTest::newRow("Page Down past the end")
            << PREVIEW::BOX << 0 << 20 << 8 << int(Qt::Key_PageDown) << 12;
        QTest::newRow("Page Up") << PREVIEW::BOX << 0 << 20 << 10 << int(Qt::Key_PageUp) << 2;
        QTest::newRow("Page Up past the top") << PREVIEW::BOX << 0 << 20 << 5 << int(Qt::Key_PageUp) << 0;
        QTest::newRow("another key") << PREVIEW::BOX << 0 << 20 << 5 << int(Qt::Key_A) << 5;
        // The arrows move by one row as the view lays it out: the canvas's
        // width over the panel size in the box view, two fonts in the column
        // view, one in the line view.
        QTest::newRow("Down, box M") << PREVIEW::BOX << 1 << 40 << 0 << int(Qt::Key_Down) << 3;
        QTest::newRow("Down, box L") << PREVIEW::BOX << 2 << 40 << 0 << int(Qt::Key_Down) << 2;
        QTest::newRow("Down, line S") << PREVIEW::LINE << 0 << 40 << 0 << int(Qt::Key_Down) << 1;
        QTest::newRow("Up, line S") << PREVIEW::LINE << 0 << 40 << 10 << int(Qt::Key_Up) << 9;
        QTest::newRow("Right, line S") << PREVIEW::LINE << 0 << 40 << 10 << int(Qt::Key_Right) << 11;
        QTest::newRow("Down, line M") << PREVIEW::LINE << 1 << 40 << 0 << int(Qt::Key_Down) << 1;
        QTest::newRow("Down, column L") << PREVIEW::COLUMN << 2 << 40 << 0 << int(Qt::Key_Down) << 2;
        QTest::newRow("Up, column S") << PREVIEW::COLUMN << 0 << 40 << 7 << int(Qt::Key_Up) << 5;
        QTest::newRow("Page Down, column S")
            << PREVIEW::COLUMN << 0 << 40 << 0 << int(Qt::Key_PageDown) << 10;
        // Fewer fonts than panels: the list stays at its top.
        QTest::newRow("End, short list") << PREVIEW::BOX << 0 << 3 << 0 << int(Qt::Key_End) << 0;
        QTest::newRow("Down, short list") << PREVIEW::BOX << 0 << 3 << 0 << int(Qt::Key_Down) << 0;
        QTest::newRow("Page Down, short list") << PREVIEW::BOX << 0 << 3 << 0 << int(Qt::Key_PageDown) << 0;
    }

    void keys()
    {
        QFETCH(PREVIEW, view);
        QFETCH(int, sizeRow);
        QFETCH(int, fonts);
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, value);
        auto window = OpenWindow();
        QVERIFY(window);
        window->SetPreviewType(view);
        window->PreviewBoxSizePopupMenu()->SetSelectedRowIndex(sizeRow);
        FillLibrary(*window, NumberedFonts(fonts));
        window->InitialFontDisplay();
        window->FontScrollbar()->SetValue(start);
        QCOMPARE(window->FontScrollbar()->Value(), start);
        QTest::keyClick(window->FontCanvas(), Qt::Key(key));
        QCOMPARE(window->FontScrollbar()->Value(), value);
        // Every move redraws from the new position.
        const int shown = qMin(fonts - value, window->FontScrollbar()->PageStep());
        QCOMPARE(ShownNames(*window), Names(value, value + shown - 1));
    }

    // Every step moves the first shown font by one row of the view (or one
    // page), until the list's end or top, so that a run through the list
    // shows every font and no font changes its column.
    void stepsMoveByRowsAndSkipNoFont_data()
    {
        QTest::addColumn<PREVIEW>("view");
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
            PREVIEW view;
            int sizeRow;
            int row;
            int page;
        };
        const Layout layouts[] = {
            {"box S", PREVIEW::BOX, 0, 4, 8},        {"box L", PREVIEW::BOX, 2, 2, 2},
            {"line S", PREVIEW::LINE, 0, 1, 5},      {"line L", PREVIEW::LINE, 2, 1, 2},
            {"column S", PREVIEW::COLUMN, 0, 2, 10}, {"column M", PREVIEW::COLUMN, 1, 2, 6},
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
        QFETCH(PREVIEW, view);
        QFETCH(int, sizeRow);
        QFETCH(Step, step);
        QFETCH(int, distance);
        // An odd count that fills no whole page: the last row is short.
        const int fonts = 23;
        auto window = OpenWindow();
        QVERIFY(window);
        window->SetPreviewType(view);
        window->PreviewBoxSizePopupMenu()->SetSelectedRowIndex(sizeRow);
        FillLibrary(*window, NumberedFonts(fonts));
        window->InitialFontDisplay();
        const int last = window->FontScrollbar()->Maximum();
        QVERIFY(last > 0);
        // A run down starts at the top, a run up at the end.
        if (!Forward(step))
            QTest::keyClick(window->FontCanvas(), Qt::Key_End);
        QCOMPARE(window->FontScrollbar()->Value(), Forward(step) ? 0 : last);

        QSet<qint64> seen;
        QMap<qint64, QPoint> places = ShownPlaces(*window);
        for (auto it = places.cbegin(); it != places.cend(); ++it)
            seen.insert(it.key());
        int value = window->FontScrollbar()->Value();
        const int end = Forward(step) ? last : 0;
        int steps = 0;
        while (value != end) {
            QVERIFY2(++steps <= fonts, "the run never reached the end");
            Take(*window, step);
            const int expected = Forward(step) ? qMin(value + distance, last) : qMax(value - distance, 0);
            QCOMPARE(window->FontScrollbar()->Value(), expected);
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
        window->InitialFontDisplay();
        for (QChar key :
             {framework::Canvas::kHomeKey, framework::Canvas::kEndKey, framework::Canvas::kLeftKey,
              framework::Canvas::kRightKey, framework::Canvas::kUpKey, framework::Canvas::kDownKey,
              framework::Canvas::kPageUpKey, framework::Canvas::kPageDownKey, QChar('x')})
            QVERIFY(!window->FontCanvas_KeyDown(QString(key)));
    }

    void endShowsTheLastPage()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        FillLibrary(*window, NumberedFonts(23));
        window->InitialFontDisplay();
        QTest::keyClick(window->FontCanvas(), Qt::Key_End);
        QCOMPARE(ShownNames(*window), Names(15, 22));
        QCOMPARE(ShownPanels(*window).last(), window->FontPanels().at(8));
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
        window->InitialFontDisplay();
        window->FontScrollbar()->SetValue(start);
        Turn(window->FontCanvas(), angle);
        QCOMPARE(window->FontScrollbar()->Value(), value);
        // Over a panel the wheel scrolls the same.
        window->FontScrollbar()->SetValue(start);
        Turn(window->FontPanels().at(1), angle);
        QCOMPARE(window->FontScrollbar()->Value(), value);
    }

    void theWheelMovesOneRowWhateverItsDelta()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        window->SetPreviewType(PREVIEW::LINE);
        window->UpdateFontPreviewSize();
        FillLibrary(*window, NumberedFonts(100));
        window->InitialFontDisplay();
        QVERIFY(window->FontCanvas_MouseWheel(0, 0, 0, 25));
        QCOMPARE(window->FontScrollbar()->Value(), 1);
        QVERIFY(window->FontCanvas_MouseWheel(0, 0, 7, 0));
        QCOMPARE(window->FontScrollbar()->Value(), 2);
        QVERIFY(window->FontCanvas_MouseWheel(0, 0, 0, -9));
        QCOMPARE(window->FontScrollbar()->Value(), 1);
    }

    void theScrollBarRedraws()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        FillLibrary(*window, NumberedFonts(20));
        window->InitialFontDisplay();
        // A click on the scroll bar's lower end steps it down by one.
        const QRect bar = window->FontScrollbar()->rect();
        Click(window->FontScrollbar(), Qt::LeftButton, {}, QPoint(bar.center().x(), bar.bottom() - 3));
        QCOMPARE(window->FontScrollbar()->Value(), 1);
        QCOMPARE(ShownNames(*window), Names(1, 8));
    }

    void theFocusFrameFollowsTheCanvasFocus()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        FillLibrary(*window, NumberedFonts(3));
        window->InitialFontDisplay();
        QVERIFY(!window->PreviewFocusRectangle()->isVisible());

        // Tab from the font box reaches the canvas first.
        window->FontBox()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window->FontBox(), Qt::Key_Tab);
        QTRY_VERIFY(window->FontCanvas()->hasFocus());
        QVERIFY(window->PreviewFocusRectangle()->isVisible());

        Click(window->FontSearchBox());
        QTRY_VERIFY(window->FontSearchBox()->hasFocus());
        QVERIFY(!window->PreviewFocusRectangle()->isVisible());

        // A click on the canvas where no panel lies.
        Click(window->FontCanvas(), Qt::LeftButton, {}, QPoint(850, 450));
        QTRY_VERIFY(window->FontCanvas()->hasFocus());
        QVERIFY(window->PreviewFocusRectangle()->isVisible());
        QCOMPARE(window->PreviewFocusRectangle()->geometry(),
                 window->FontCanvas()->geometry().adjusted(-1, -1, 1, 1));
    }

    // The splitter moves the font area's left edge; releasing it redraws.
    void releasingTheSplitterRedrawsForTheNewWidth()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        FillLibrary(*window, NumberedFonts(40));
        window->InitialFontDisplay();
        QCOMPARE(ShownPanels(*window).size(), 8);
        QRect fontBox = window->FontBox()->geometry();
        fontBox.setLeft(fontBox.left() + 100);
        window->FontBox()->setGeometry(fontBox);
        QCOMPARE(window->FontCanvas()->width(), 798);
        QCOMPARE(ShownPanels(*window).size(), 8);
        // The splitter's own release is the splitter's test; here its event.
        emit window->Locations()->Splitter()->MouseUp(7, 263);
        QCOMPARE(ShownPanels(*window).size(), 6);
        QCOMPARE(window->FontScrollbar()->PageStep(), 6);
    }

private:
    test_support::TemporaryDataFolder mData;
};

QTEST_MAIN(FontScrollingTest)
#include "font_scrolling_test.moc"
