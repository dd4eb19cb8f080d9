#include "platform/screen_capture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QtMath>

namespace platform {

namespace {

// A screen's rectangle in device pixels. Qt places every screen at the same
// top-left corner in device and in device-independent pixels and scales only
// its size.
QRect DeviceGeometry(const QScreen *screen)
{
    const QRect geometry = screen->geometry();
    const qreal ratio = screen->devicePixelRatio();
    return QRect(geometry.topLeft(),
                 QSize(qRound(geometry.width() * ratio), qRound(geometry.height() * ratio)));
}

QScreen *ScreenHolding(const QRect &area)
{
    const QPoint centre = area.center();
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (DeviceGeometry(screen).contains(centre))
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

} // namespace

QImage CaptureScreen(int x, int y, int width, int height)
{
    if (width < 1 || height < 1)
        return {};
    QImage picture(width, height, QImage::Format_RGB888);
    if (picture.isNull())
        return {};
    picture.fill(Qt::black);

    const QRect area(x, y, width, height);
    QScreen *screen = ScreenHolding(area);
    if (!screen)
        return picture;

    // grabWindow() takes device-independent pixels relative to the screen and
    // answers in device pixels. Under a scale factor the rectangle need not
    // start on a device-independent pixel: grab the device-independent
    // rectangle around it and cut the asked pixels out.
    const qreal ratio = screen->devicePixelRatio();
    const QPoint offset = area.topLeft() - screen->geometry().topLeft();
    const int left = qFloor(offset.x() / ratio);
    const int top = qFloor(offset.y() / ratio);
    const int right = qCeil((offset.x() + width) / ratio);
    const int bottom = qCeil((offset.y() + height) / ratio);
    const QPixmap grabbed = screen->grabWindow(0, left, top, right - left, bottom - top);
    if (grabbed.isNull())
        return picture;

    // copy() pads with black where the grab came out smaller (a rectangle
    // that leaves the screen) and cuts off the rounding of a fractional scale.
    QImage image =
        grabbed.toImage()
            .convertToFormat(QImage::Format_RGB888)
            .copy(offset.x() - qRound(left * ratio), offset.y() - qRound(top * ratio), width, height);
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace platform
