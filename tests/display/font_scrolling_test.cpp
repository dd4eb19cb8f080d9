// Scrolling the font area: the scroll bar, the keys, the mouse wheel, the
// splitter, and the focus frame of the canvas.

#include "display_test_support.h"
#include "framework/message_box.h"
#include "locations/splitter.h"

#include <QGroupBox>
#include <QLineEdit>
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

} // namespace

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
        // The row step is the canvas's width over the panel size in every view.
        QTest::newRow("Down, box M") << PREVIEW::BOX << 1 << 40 << 0 << int(Qt::Key_Down) << 3;
        QTest::newRow("Down, box L") << PREVIEW::BOX << 2 << 40 << 0 << int(Qt::Key_Down) << 2;
        QTest::newRow("Down, line S") << PREVIEW::LINE << 0 << 40 << 0 << int(Qt::Key_Down) << 8;
        QTest::newRow("Up, line S") << PREVIEW::LINE << 0 << 40 << 10 << int(Qt::Key_Up) << 2;
        QTest::newRow("Right, line S") << PREVIEW::LINE << 0 << 40 << 10 << int(Qt::Key_Right) << 11;
        QTest::newRow("Down, line M") << PREVIEW::LINE << 1 << 40 << 0 << int(Qt::Key_Down) << 5;
        QTest::newRow("Down, column L") << PREVIEW::COLUMN << 2 << 40 << 0 << int(Qt::Key_Down) << 4;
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
        QCOMPARE(window->FontScrollbar()->Value(), 8);
        QVERIFY(window->FontCanvas_MouseWheel(0, 0, 7, 0));
        QCOMPARE(window->FontScrollbar()->Value(), 16);
        QVERIFY(window->FontCanvas_MouseWheel(0, 0, 0, -9));
        QCOMPARE(window->FontScrollbar()->Value(), 8);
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
        emit window->LocationSplitter()->MouseUp(7, 263);
        QCOMPARE(ShownPanels(*window).size(), 6);
        QCOMPARE(window->FontScrollbar()->PageStep(), 6);
    }

private:
    test_support::TemporaryDataFolder mData;
};

QTEST_MAIN(FontScrollingTest)
#include "font_scrolling_test.moc"
