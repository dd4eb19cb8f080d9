/*
 * Checks a progress bar that keeps its own maximum and value next to the range and value Qt draws.
 * While it is indeterminate, Qt's range is 0..0 and new settings are dropped; once it is
 * determinate, the kept numbers are converted to ints for drawing. The tests therefore compare
 * both sides, MaximumValue() and Value() against maximum() and value().
 */
#include "framework/progress_bar.h"

#include <QTest>

using framework::ProgressBar;

class ProgressBarTest : public QObject
{
    Q_OBJECT

private slots:
    void startsRunningWithoutAKnownEnd()
    {
        ProgressBar bar;
        QVERIFY(bar.Indeterminate());
        QCOMPARE(bar.MaximumValue(), 100);
        QCOMPARE(bar.Value(), 0.0);
        // Qt draws its busy animation for a range of 0..0.
        QCOMPARE(bar.minimum(), 0);
        QCOMPARE(bar.maximum(), 0);
        QVERIFY(!bar.isTextVisible());
    }

    void dropsSettingsWhileIndeterminate()
    {
        ProgressBar bar;
        bar.SetMaximumValue(7);
        bar.SetValue(3);
        QCOMPARE(bar.MaximumValue(), 100);
        QCOMPARE(bar.Value(), 0.0);
        QCOMPARE(bar.maximum(), 0);

        // The 7 and the 3 set before were dropped, not put off: the range shown now is still the
        // default 100.
        bar.SetIndeterminate(false);
        QCOMPARE(bar.maximum(), 100);
        QCOMPARE(bar.value(), 0);
        bar.SetMaximumValue(7);
        bar.SetValue(3);
        QCOMPARE(bar.MaximumValue(), 7);
        QCOMPARE(bar.Value(), 3.0);
        QCOMPARE(bar.value(), 3);

        // Back to running without an end: the settings stay, unshown.
        bar.SetIndeterminate(true);
        QCOMPARE(bar.maximum(), 0);
        bar.SetValue(5);
        QCOMPARE(bar.Value(), 3.0);
    }

    void drawsTheValueAgainstTheMaximum_data()
    {
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("shownMaximum");
        QTest::addColumn<int>("shownValue");

        QTest::newRow("part way") << qint64(200) << 50.0 << 200 << 50;
        QTest::newRow("at the end") << qint64(3) << 3.0 << 3 << 3;
        // An empty task: an empty track, not the busy animation.
        QTest::newRow("maximum 0") << qint64(0) << 0.0 << 1 << 0;
        // More steps than announced (fonts appended during a run).
        QTest::newRow("beyond the maximum") << qint64(3) << 5.0 << 3 << 3;
        // Both numbers are scaled to the int range: the value is half the maximum, and half of
        // 2'147'483'647 without its fraction is 1'073'741'823.
        QTest::newRow("longer than an int counts")
            << qint64(4'294'967'294) << 2'147'483'647.0 << 2'147'483'647 << 1'073'741'823;
    }

    void drawsTheValueAgainstTheMaximum()
    {
        QFETCH(qint64, maximum);
        QFETCH(double, value);
        QFETCH(int, shownMaximum);
        QFETCH(int, shownValue);
        ProgressBar bar;
        // Has to come first, as a new bar is indeterminate and would drop both settings.
        bar.SetIndeterminate(false);
        bar.SetMaximumValue(maximum);
        bar.SetValue(value);
        QCOMPARE(bar.MaximumValue(), maximum);
        // The value is kept as given even where the drawn one is capped: 5.0 of 3 stays 5.0 but
        // shows as 3.
        QCOMPARE(bar.Value(), value);
        QCOMPARE(bar.minimum(), 0);
        QCOMPARE(bar.maximum(), shownMaximum);
        QCOMPARE(bar.value(), shownValue);
    }
};

QTEST_MAIN(ProgressBarTest)

#include "progress_bar_test.moc"
