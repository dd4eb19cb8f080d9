// The preview window's bevel button and eliding label.

#include "preview/preview_window_controls.h"

#include <QPaintEvent>
#include <QPainter>

namespace preview {

// ---- BevelButton -------------------------------------------------------------------

BevelButton::BevelButton(QWidget *parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(20, 20));
    setAutoRaise(false);
}

void BevelButton::SetBackgroundColor(const QColor &color)
{
    mBackgroundColor = color;
    update();
}

void BevelButton::SetHasBackgroundColor(bool has)
{
    mHasBackgroundColor = has;
    update();
}

void BevelButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    if (!mHasBackgroundColor)
        return;
    // The colour fills the face inside the bevel; a grey edge keeps a white
    // face visible on a white window.
    QPainter painter(this);
    const QRect face = rect().adjusted(4, 4, -5, -5);
    painter.fillRect(face, mBackgroundColor);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(face);
}

// ---- Label ---------------------------------------------------------------------------

ElidingLabel::ElidingLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QSize ElidingLabel::minimumSizeHint() const
{
    return {0, 0};
}

void ElidingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    // One left-to-right line whatever it holds: "4 - " and then the name,
    // which its isolates keep whole, even a right-to-left one.
    painter.drawText(area, int(alignment()) | Qt::TextForceLeftToRight, shown);
}

} // namespace preview
