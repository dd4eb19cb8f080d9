/*
 * Checks that a screen rectangle comes back as an unscaled RGB888 image of the size asked for. One
 * window in two known colours is shown at a fixed place before the first test and stays there, so
 * the corner pixels of a capture tell which part of the screen was read. Further tests cover areas
 * the window does not fill, which keep their size, and empty sizes, which give a null image.
 */
#include "platform/screen_capture.h"
#include "support/test_environment.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QTest>

using namespace platform;

namespace {

// A window that paints itself in one colour, with a band of another colour
// along its left edge so that a capture shows where it was taken.
class ColouredWindow : public QRasterWindow
{
public:
    static constexpr int kBandWidth = 10;

    ColouredWindow(QColor fill, QColor band) : mFill(fill), mBand(band) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The fill covers the whole window, so the band has to be painted after it or it would
        // vanish.
        painter.fillRect(QRect(QPoint(), size()), mFill);
        painter.fillRect(QRect(0, 0, kBandWidth, height()), mBand);
    }

private:
    QColor mFill;
    QColor mBand;
};

const QColor kFill(200, 30, 60);
const QColor kBand(20, 180, 90);
// The window covers x from 40 to 239 and y from 30 to 149. The rows below use screen coordinates
// worked out from these numbers.
const QRect kWindowGeometry(40, 30, 200, 120);

} // namespace

class ScreenCaptureTest : public QObject
{
    Q_OBJECT

public:
    explicit ScreenCaptureTest(const test_support::TemporaryHome &) {}

private slots:
    void initTestCase()
    {
        mWindow.setGeometry(kWindowGeometry);
        mWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mWindow));
        // A window placed or sized differently by the platform would make the fixed coordinates in
        // the rows point at the wrong pixels, so the run stops here.
        QCOMPARE(mWindow.geometry(), kWindowGeometry);
        // Qt's offscreen platform grabs correctly only unscaled.
        QCOMPARE(mWindow.devicePixelRatio(), 1.0);
    }

    void capturesTheRectangle_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QColor>("topLeft");
        QTest::addColumn<QColor>("bottomRight");
        // This is 40 + 10 = 50, the first column of the fill. The two-pixel row starts at 49 and
        // so takes one column of each colour, which catches a capture shifted by a single pixel.
        const int bandRight = kWindowGeometry.left() + ColouredWindow::kBandWidth;
        QTest::newRow("one pixel") << QRect(100, 80, 1, 1) << kFill << kFill;
        QTest::newRow("inside the fill") << QRect(60, 50, 100, 40) << kFill << kFill;
        QTest::newRow("from the band") << QRect(kWindowGeometry.left(), 50, 100, 40) << kBand << kFill;
        QTest::newRow("inside the band")
            << QRect(kWindowGeometry.left(), 50, ColouredWindow::kBandWidth, 20) << kBand << kBand;
        QTest::newRow("across the band's edge") << QRect(bandRight - 1, 50, 2, 1) << kBand << kFill;
        QTest::newRow("the whole window") << kWindowGeometry << kBand << kFill;
    }

    void capturesTheRectangle()
    {
        QFETCH(QRect, area);
        const QImage picture = CaptureScreen(area.x(), area.y(), area.width(), area.height());
        QCOMPARE(picture.size(), area.size());
        QCOMPARE(picture.format(), QImage::Format_RGB888);
        QCOMPARE(picture.devicePixelRatio(), 1.0);
        QTEST(picture.pixelColor(0, 0), "topLeft");
        QTEST(picture.pixelColor(area.width() - 1, area.height() - 1), "bottomRight");
    }

    // What the platform cannot grab still comes back at the asked size.
    void keepsTheSizeWhereNothingCanBeGrabbed_data()
    {
        QTest::addColumn<QRect>("area");
        // Columns 220 to 319 are asked for, while the window ends at 239. Size and format are
        // compared for these rows, but not colours.
        QTest::newRow("across the window's edge") << QRect(220, 50, 100, 40);
        QTest::newRow("off every screen") << QRect(-5000, -5000, 64, 32);
        QTest::newRow("large") << QRect(0, 0, 4000, 3000);
    }

    void keepsTheSizeWhereNothingCanBeGrabbed()
    {
        QFETCH(QRect, area);
        const QImage picture = CaptureScreen(area.x(), area.y(), area.width(), area.height());
        QCOMPARE(picture.size(), area.size());
        QCOMPARE(picture.format(), QImage::Format_RGB888);
    }

    void emptyRectangleGivesNoPicture_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("no width") << QSize(0, 10);
        QTest::newRow("no height") << QSize(10, 0);
        QTest::newRow("negative") << QSize(-1, 10);
    }

    void emptyRectangleGivesNoPicture()
    {
        QFETCH(QSize, size);
        QVERIFY(CaptureScreen(60, 50, size.width(), size.height()).isNull());
    }

private:
    ColouredWindow mWindow{kFill, kBand};
};

TYPORAMA_TEST_MAIN_WITH_HOME(QGuiApplication, ScreenCaptureTest)

#include "screen_capture_test.moc"
