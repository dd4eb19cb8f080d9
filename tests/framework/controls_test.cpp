/*
 * Drives real scroll bars, popup menus and list boxes and checks the values they settle on, the
 * change signals they raise and, for the scroll bar, the pixels it draws. The two scroll bar tests
 * are table driven: Qt Test runs each once per row of the function with the same name plus _data,
 * and QFETCH reads the columns by name. Each test builds its own widgets, so the tests share no
 * state.
 */
#include "framework/controls.h"
#include "framework/list_box.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

using namespace framework;

class ControlsTest : public QObject
{
    Q_OBJECT

private slots:
    // The value is applied first and the maximum second, to a bar that starts at 0, so
    // expectedChanges counts the moves made by both calls together.
    void scrollBarKeepsItsValueInRange_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("expectedValue");
        QTest::addColumn<int>("expectedChanges");

        QTest::newRow("inside") << 30 << 100 << 30 << 1;
        // SetValue(80) moves the bar from 0 to 80, then SetMaximum(50) pulls it down to 50, which
        // makes two changes.
        QTest::newRow("maximum lowered below the value") << 80 << 50 << 50 << 2;
        // The value goes to 10 and then back to the minimum, 0, because a maximum of -5 can't drag
        // it any lower.
        QTest::newRow("maximum below the minimum") << 10 << -5 << 0 << 2;
        // The value -3 is clamped to 0, where the bar already stands, so nothing is raised.
        QTest::newRow("value below the minimum") << -3 << 100 << 0 << 0;
        QTest::newRow("value above the maximum") << 500 << 100 << 100 << 1;
    }

    void scrollBarKeepsItsValueInRange()
    {
        QFETCH(int, value);
        QFETCH(int, maximum);
        QFETCH(int, expectedValue);
        QFETCH(int, expectedChanges);
        ScrollBar bar(Qt::Vertical);
        QSignalSpy changes(&bar, &ScrollBar::ValueChanged);
        bar.SetValue(value);
        bar.SetMaximum(maximum);
        // The maximum is read back as it was given, -5 included; only the value is held to the
        // range.
        QCOMPARE(bar.Maximum(), maximum);
        QCOMPARE(bar.Value(), expectedValue);
        QCOMPARE(changes.count(), expectedChanges);
        // Setting the same value again reports nothing.
        bar.SetValue(expectedValue);
        QCOMPARE(changes.count(), expectedChanges);
    }

    // The scroll bar draws its groove from a kept picture under Fusion; what
    // reaches the screen must be what Qt's own scroll bar draws, wherever
    // the slider is, however the bar is sized, and while the user holds it.
    void scrollBarLooksAsQtDrawsIt_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("pressSlider");

        QTest::newRow("vertical, top") << Qt::Vertical << QSize(16, 413) << 0 << true << false;
        QTest::newRow("vertical, middle") << Qt::Vertical << QSize(16, 413) << 500 << true << false;
        QTest::newRow("vertical, end") << Qt::Vertical << QSize(16, 413) << 1000 << true << false;
        QTest::newRow("vertical, short") << Qt::Vertical << QSize(16, 60) << 300 << true << false;
        QTest::newRow("vertical, disabled") << Qt::Vertical << QSize(16, 413) << 500 << false << false;
        QTest::newRow("vertical, slider held") << Qt::Vertical << QSize(16, 413) << 0 << true << true;
        QTest::newRow("horizontal, middle") << Qt::Horizontal << QSize(600, 16) << 500 << true << false;
        QTest::newRow("horizontal, slider held") << Qt::Horizontal << QSize(600, 16) << 0 << true << true;
    }

    void scrollBarLooksAsQtDrawsIt()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(QSize, size);
        QFETCH(int, value);
        QFETCH(bool, enabled);
        QFETCH(bool, pressSlider);

        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
        framework::ScrollBar ours(orientation);
        QScrollBar qts(orientation);
        ours.SetMaximum(1000);
        ours.SetPageStep(8);
        qts.setRange(0, 1000);
        qts.setPageStep(8);
        QScrollBar *bars[] = {&ours, &qts};
        for (QScrollBar *bar : bars) {
            bar->resize(size);
            // The range has to be set before this: under Qt's default maximum of 99 a value of 500
            // would be cut to 99.
            bar->setValue(value);
            bar->setEnabled(enabled);
            bar->show();
            QVERIFY(QTest::qWaitForWindowExposed(bar));
        }
        // Drawn twice: once making the groove's picture, once from it.
        for (int paint = 0; paint < 2; ++paint) {
            for (QScrollBar *bar : bars) {
                // The slider is pressed only before the second painting, so the first compares the
                // bars at rest and the second compares them with the slider held.
                if (pressSlider && paint == 1) {
                    QStyleOptionSlider option;
                    // initFrom fills in just the general widget state, such as the rectangle and
                    // palette. The range, position and page step decide where the slider lies, so
                    // they are copied by hand.
                    option.initFrom(bar);
                    option.orientation = bar->orientation();
                    option.minimum = bar->minimum();
                    option.maximum = bar->maximum();
                    option.sliderPosition = bar->sliderPosition();
                    option.sliderValue = bar->value();
                    option.pageStep = bar->pageStep();
                    option.singleStep = bar->singleStep();
                    option.subControls = QStyle::SC_All;
                    const QRect slider = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                                      QStyle::SC_ScrollBarSlider, bar);
                    QTest::mousePress(bar, Qt::LeftButton, {}, slider.center());
                    // Proves that the press hit the slider and not the groove beside it.
                    QVERIFY(bar->isSliderDown());
                }
            }
            const QImage drawn = ours.grab().toImage();
            QCOMPARE(drawn, qts.grab().toImage());
        }
        if (pressSlider) {
            for (QScrollBar *bar : bars)
                QTest::mouseRelease(bar, Qt::LeftButton);
        }
    }

    // Setting index 0 twice raises two events, since an unchanged index still counts as a choice.
    // Clearing the rows raises one more, with -1, because a row was selected; clearing the empty
    // menu raises none, so the count stays at 3.
    void popupMenuRaisesItsEventLikeAUserChoice()
    {
        PopupMenu menu;
        QSignalSpy changes(&menu, &PopupMenu::SelectionChanged);
        menu.AddRows({"All", "OTF", "TTF"});
        QCOMPARE(menu.SelectedRowIndex(), -1);
        QCOMPARE(changes.count(), 0);
        menu.SetSelectedRowIndex(0);
        menu.SetSelectedRowIndex(0);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(menu.SelectedRowText(), QStringLiteral("All"));
        menu.RemoveAllRows();
        QCOMPARE(changes.count(), 3);
        QCOMPARE(changes.last().first().toInt(), -1);
        menu.RemoveAllRows();
        QCOMPARE(changes.count(), 3);
    }

    // The count grows even when the index stays the same: 1 after setting -1 with nothing
    // selected, 3 after setting row 1 twice, 4 after the rows are removed.
    void listBoxReportsEverySelectionSetFromCode()
    {
        ListBox list;
        QSignalSpy changes(&list, &ListBox::SelectionChanged);
        list.AddRow("A", 0);
        list.AddRow("B", 1);
        QCOMPARE(list.SelectedRowIndex(), -1);
        list.SetSelectedRowIndex(-1);
        QCOMPARE(changes.count(), 1);
        list.SetSelectedRowIndex(1);
        list.SetSelectedRowIndex(1);
        QCOMPARE(changes.count(), 3);
        QCOMPARE(list.RowTagAt(list.SelectedRowIndex()).toInt(), 1);
        list.RemoveAllRows();
        QCOMPARE(changes.count(), 4);
        QCOMPARE(list.SelectedRowIndex(), -1);
    }

    void listBoxReportsAUserClickOnce()
    {
        ListBox list;
        list.resize(200, 200);
        list.AddRow("A", 0);
        list.AddRow("B", 1);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Connected after the rows are added and the window is shown, so the spy sees only what
        // the click raises.
        QSignalSpy changes(&list, &ListBox::SelectionChanged);
        // visualItemRect gives viewport coordinates, and item views take their mouse input on the
        // viewport, so the click goes there and not to the list itself.
        const QRect rowRect = list.visualItemRect(list.item(1));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowRect.center());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(list.SelectedRowIndex(), 1);
    }
};

// QTEST_MAIN creates the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
