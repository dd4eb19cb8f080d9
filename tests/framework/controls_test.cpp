#include "framework/controls.h"
#include "framework/list_box.h"

#include <QApplication>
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
};

QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
