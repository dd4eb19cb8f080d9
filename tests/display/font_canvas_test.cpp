// The canvas of the font area: what it reports of the keys, the mouse, the
// wheel and the focus.

#include "display/font_canvas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

// Drives a FontCanvas with synthetic input and counts the signals it emits, with a QSignalSpy
// attached before the input it is to record. Each test builds its own canvas, so no state passes
// from one to the next. Key and mouse tests wait until the window is exposed, the focus test until
// it is active, and the wheel test sends its events straight to a canvas that is never shown.
class FontCanvasTest : public QObject
{
    Q_OBJECT

private slots:
    void reportsEveryKeyAndConsumesNone_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Home") << int(Qt::Key_Home);
        QTest::newRow("End") << int(Qt::Key_End);
        QTest::newRow("Page Up") << int(Qt::Key_PageUp);
        QTest::newRow("Page Down") << int(Qt::Key_PageDown);
        QTest::newRow("Left") << int(Qt::Key_Left);
        QTest::newRow("Right") << int(Qt::Key_Right);
        QTest::newRow("Up") << int(Qt::Key_Up);
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("a") << int(Qt::Key_A);
    }

    void reportsEveryKeyAndConsumesNone()
    {
        QFETCH(int, key);
        FontCanvas canvas;
        QSignalSpy keys(&canvas, &FontCanvas::KeyPressed);
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        QTest::keyClick(&canvas, Qt::Key(key), Qt::NoModifier);
        // keyClick sends a press and a release, so a count of one shows that the release adds no
        // second signal.
        QCOMPARE(keys.count(), 1);
        QCOMPARE(keys.at(0).at(0).toInt(), key);

        // The key goes on to the parent.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // A QKeyEvent starts out accepted, so it ends unaccepted only because the canvas ignored
        // it.
        QApplication::sendEvent(&canvas, &press);
        QVERIFY(!press.isAccepted());
    }

    void reportsAReleaseOnlyAfterAPressOnIt()
    {
        FontCanvas canvas;
        canvas.resize(100, 100);
        QSignalSpy releases(&canvas, &FontCanvas::MouseReleased);
        canvas.show();
        QVERIFY(QTest::qWaitForWindowExposed(&canvas));
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(releases.count(), 0);
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(releases.count(), 1);
        // The click above used up its own press, so this release has none to pair with and the
        // count stays at one.
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(releases.count(), 1);
    }

    void theWheelGivesOneSignalPerNotch()
    {
        FontCanvas canvas;
        QSignalSpy turns(&canvas, &FontCanvas::WheelTurned);
        // Sends one wheel event with an empty pixel delta, leaving the angle as the only distance,
        // and returns whether the canvas took it.
        const auto turn = [&](QPoint angle) {
            QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(&canvas, &event);
            return event.isAccepted();
        };
        QVERIFY(turn(QPoint(0, 120)));  // away from the user: up
        QVERIFY(turn(QPoint(0, -240))); // two notches towards the user
        QVERIFY(turn(QPoint(0, 60)));   // half a notch: nothing yet, but taken
        QVERIFY(turn(QPoint(0, 60)));
        QVERIFY(turn(QPoint(-120, 0))); // sideways
        QList<int> deltas;
        for (const QList<QVariant> &signal : std::as_const(turns))
            deltas.append(signal.at(0).toInt());
        // Up is negative: 120 gives -1, -240 gives 1 and 1, the two halves of 60 add up to one -1,
        // and the sideways turn gives 0.
        QCOMPARE(deltas, QList<int>({-1, 1, 1, -1, 0}));
    }

    void reportsTheFocusComingAndGoing()
    {
        QWidget window;
        auto *canvas = new FontCanvas(&window);
        auto *other = new QWidget(&window);
        other->setFocusPolicy(Qt::StrongFocus);
        QSignalSpy received(canvas, &FontCanvas::FocusReceived);
        QSignalSpy lost(canvas, &FontCanvas::FocusLost);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        canvas->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(received.count(), 1);
        other->setFocus(Qt::OtherFocusReason);
        // Moving the focus to the sibling is what takes it from the canvas; QTRY_COMPARE keeps the
        // event loop running until the signal arrives.
        QTRY_COMPARE(lost.count(), 1);
    }
};

QTEST_MAIN(FontCanvasTest)
#include "font_canvas_test.moc"
