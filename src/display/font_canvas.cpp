#include "display/font_canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <utility>

namespace {

// The angle of one notch of a wheel, in eighths of a degree.
constexpr int kNotch = 120;

} // namespace

FontCanvas::FontCanvas(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Its paint fills all of it: what lies behind (the frame round it) need
    // not be painted again when it changes.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void FontCanvas::keyPressEvent(QKeyEvent *event)
{
    emit KeyPressed(event->key());
    QWidget::keyPressEvent(event);
}

void FontCanvas::mousePressEvent(QMouseEvent *event)
{
    mPressed = true;
    event->accept();
}

void FontCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (std::exchange(mPressed, false))
        emit MouseReleased();
    event->accept();
}

void FontCanvas::wheelEvent(QWheelEvent *event)
{
    // A turn away from the user (a positive angle) is a negative delta.
    const QPoint angle = event->angleDelta();
    mWheelRemainder += angle.y();
    const int notches = mWheelRemainder / kNotch;
    if (notches != 0) {
        mWheelRemainder -= notches * kNotch;
        for (int i = 0; i < qAbs(notches); ++i)
            emit WheelTurned(notches > 0 ? -1 : 1);
    } else if (angle.y() == 0 && angle.x() != 0) {
        emit WheelTurned(0);
    }
    event->accept();
}

void FontCanvas::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    emit FocusReceived();
}

void FontCanvas::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    emit FocusLost();
}

void FontCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
}
