#include "framework/controls.h"
#include "framework/list_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

using namespace framework;

class ControlsTest : public QObject
{
    Q_OBJECT

private slots:
    void scrollBarKeepsItsValueInRange_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("expectedValue");
        QTest::addColumn<int>("expectedChanges");

        QTest::newRow("inside") << 30 << 100 << 30 << 1;
        QTest::newRow("maximum lowered below the value") << 80 << 50 << 50 << 2;
        QTest::newRow("maximum below the minimum") << 10 << -5 << 0 << 2;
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
        QCOMPARE(bar.Maximum(), maximum);
        QCOMPARE(bar.Value(), expectedValue);
        QCOMPARE(changes.count(), expectedChanges);
        // Setting the same value again reports nothing.
        bar.SetValue(expectedValue);
        QCOMPARE(changes.count(), expectedChanges);
    }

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
        QSignalSpy changes(&list, &ListBox::SelectionChanged);
        const QRect rowRect = list.visualItemRect(list.item(1));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowRect.center());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(list.SelectedRowIndex(), 1);
    }

    void canvasTurnsNavigationKeysIntoControlCharacters_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("Home") << int(Qt::Key_Home) << QString(Canvas::kHomeKey);
        QTest::newRow("End") << int(Qt::Key_End) << QString(Canvas::kEndKey);
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << QString(Canvas::kPageUpKey);
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << QString(Canvas::kPageDownKey);
        QTest::newRow("Left") << int(Qt::Key_Left) << QString(Canvas::kLeftKey);
        QTest::newRow("Right") << int(Qt::Key_Right) << QString(Canvas::kRightKey);
        QTest::newRow("Up") << int(Qt::Key_Up) << QString(Canvas::kUpKey);
        QTest::newRow("Down") << int(Qt::Key_Down) << QString(Canvas::kDownKey);
        QTest::newRow("a") << int(Qt::Key_A) << QStringLiteral("a");
    }

    void canvasTurnsNavigationKeysIntoControlCharacters()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        Canvas canvas;
        QStringList keys;
        canvas.KeyDown = [&](const QString &k) {
            keys.append(k);
            return false;
        };
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        QTest::keyClick(&canvas, Qt::Key(key), Qt::NoModifier);
        QCOMPARE(keys, QStringList{text});
    }

    void canvasReportsMouseUpOnlyWhenMouseDownAskedForIt()
    {
        Canvas canvas;
        canvas.resize(100, 100);
        int ups = 0;
        bool wantUp = false;
        canvas.MouseDown = [&](int, int) {
            return wantUp;
        };
        canvas.MouseUp = [&](int, int) {
            ++ups;
        };
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(ups, 0);
        wantUp = true;
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(ups, 1);
    }

    void canvasWheelGivesOneCallPerNotch()
    {
        Canvas canvas;
        QList<int> deltas;
        canvas.MouseWheel = [&](int, int, int, int deltaY) {
            deltas.append(deltaY);
            return true;
        };
        const auto turn = [&](int angle) {
            QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, angle), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&canvas, &event);
        };
        turn(120);  // away from the user: up
        turn(-240); // two notches towards the user
        turn(60);   // half a notch: nothing yet
        turn(60);
        QCOMPARE(deltas, QList<int>({-1, 1, 1, -1}));
    }
};

QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
