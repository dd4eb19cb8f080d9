#include "framework/controls.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace framework {

// ---- Rectangle --------------------------------------------------------------

Rectangle::Rectangle(QWidget *parent) : QWidget(parent) {}

void Rectangle::SetBorderColor(const QColor &color)
{
    mBorderColor = color;
    update();
}

void Rectangle::SetFillColor(const QColor &color)
{
    mFillColor = color;
    update();
}

void Rectangle::SetBorderThickness(int thickness)
{
    mBorderThickness = qMax(0, thickness);
    update();
}

void Rectangle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), mFillColor);
    if (mBorderThickness <= 0)
        return;
    const int t = mBorderThickness;
    painter.fillRect(QRect(0, 0, width(), t), mBorderColor);
    painter.fillRect(QRect(0, height() - t, width(), t), mBorderColor);
    painter.fillRect(QRect(0, 0, t, height()), mBorderColor);
    painter.fillRect(QRect(width() - t, 0, t, height()), mBorderColor);
}

// ---- ScrollBar --------------------------------------------------------------

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    ApplyRange();
    connect(this, &QAbstractSlider::valueChanged, this, [this] { emit ValueChanged(); });
}

int ScrollBar::Clamped(int value) const
{
    return qMax(mMinimum, qMin(value, mMaximum));
}

void ScrollBar::ApplyRange()
{
    // QScrollBar clamps its value to its range and emits valueChanged when
    // that moves it, which is the change event wanted here.
    setRange(mMinimum, qMax(mMinimum, mMaximum));
}

void ScrollBar::SetMinimum(int minimum)
{
    mMinimum = minimum;
    ApplyRange();
}

void ScrollBar::SetMaximum(int maximum)
{
    mMaximum = maximum;
    ApplyRange();
}

void ScrollBar::SetValue(int value)
{
    setValue(Clamped(value));
}

// ---- PopupMenu --------------------------------------------------------------

PopupMenu::PopupMenu(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int row) { emit SelectionChanged(row); });
}

void PopupMenu::AddRow(const QString &text)
{
    const QSignalBlocker blocker(this);
    const int selected = currentIndex();
    addItem(text);
    // QComboBox selects the first row added; a new menu has no selection.
    setCurrentIndex(selected);
}

void PopupMenu::AddRows(const QStringList &texts)
{
    for (const QString &text : texts)
        AddRow(text);
}

void PopupMenu::RemoveAllRows()
{
    const bool hadSelection = currentIndex() >= 0;
    {
        const QSignalBlocker blocker(this);
        clear();
    }
    if (hadSelection)
        emit SelectionChanged(-1);
}

void PopupMenu::SetSelectedRowIndex(int row)
{
    if (row < -1 || row >= count())
        row = -1;
    if (row == currentIndex()) {
        // Setting the same row again still raises the change event.
        emit SelectionChanged(row);
        return;
    }
    setCurrentIndex(row);
}

namespace {

// The closed popup's arrow and margins. The desktop style's own arrow takes
// nearly half of a popup drawn at its design width ("0.5 s" in 45 pixels),
// so the popup draws a narrower one and gives the text the rest.
constexpr int kPopupArrowWidth = 11;
constexpr int kPopupMargin = 3;

} // namespace

QRect PopupMenu::TextRect() const
{
    return QStyle::visualRect(layoutDirection(), rect(),
                              rect().adjusted(kPopupMargin, 0, -(kPopupArrowWidth + kPopupMargin), 0));
}

void PopupMenu::paintEvent(QPaintEvent *event)
{
    if (isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws the frame alone; arrow and text follow in their places.
    option.subControls = QStyle::SC_ComboBoxFrame;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);

    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect =
        QStyle::visualRect(layoutDirection(), rect(),
                           QRect(width() - kPopupArrowWidth - kPopupMargin, 0, kPopupArrowWidth, height()));
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);

    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(TextRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, currentText());
}

// ---- Canvas -----------------------------------------------------------------

Canvas::Canvas(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Its paint fills all of it: what lies behind (the frame round it) need
    // not be painted again when it changes.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

QString Canvas::KeyText(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        return QString(kHomeKey);
    case Qt::Key_End:
        return QString(kEndKey);
    case Qt::Key_PageUp:
        return QString(kPageUpKey);
    case Qt::Key_PageDown:
        return QString(kPageDownKey);
    case Qt::Key_Left:
        return QString(kLeftKey);
    case Qt::Key_Right:
        return QString(kRightKey);
    case Qt::Key_Up:
        return QString(kUpKey);
    case Qt::Key_Down:
        return QString(kDownKey);
    default:
        return event->text();
    }
}

void Canvas::keyPressEvent(QKeyEvent *event)
{
    if (KeyDown && KeyDown(KeyText(event)))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void Canvas::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    mMouseUpWanted = MouseDown && MouseDown(at.x(), at.y());
    event->accept();
}

void Canvas::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (mMouseUpWanted && MouseUp)
        MouseUp(at.x(), at.y());
    mMouseUpWanted = false;
    event->accept();
}

void Canvas::wheelEvent(QWheelEvent *event)
{
    if (!MouseWheel) {
        QWidget::wheelEvent(event);
        return;
    }
    // One call per wheel notch (120 units); finer devices add up to a notch.
    // The handler's vertical delta is positive towards the user, so a turn
    // away from the user (a positive angle) is a negative delta.
    const QPoint angle = event->angleDelta();
    const QPoint at = event->position().toPoint();
    int deltaX = angle.x() > 0 ? -1 : (angle.x() < 0 ? 1 : 0);
    mWheelRemainder += angle.y();
    const int notches = mWheelRemainder / 120;
    bool handled = false;
    if (notches != 0) {
        mWheelRemainder -= notches * 120;
        for (int i = 0; i < qAbs(notches); ++i)
            handled = MouseWheel(at.x(), at.y(), deltaX, notches > 0 ? -1 : 1) || handled;
    } else if (angle.y() == 0 && angle.x() != 0) {
        handled = MouseWheel(at.x(), at.y(), deltaX, 0);
    } else {
        handled = true; // part of a notch: wait for the rest
    }
    if (handled)
        event->accept();
    else
        event->ignore();
}

void Canvas::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (FocusReceived)
        FocusReceived();
}

void Canvas::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (FocusLost)
        FocusLost();
}

void Canvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
}

// ---- Style check boxes ---------------------------------------------------------

QCheckBox *NewStyleCheckBox(const char *name, const QString &caption, bool italic, bool underline,
                            const QString &toolTip)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    QFont captionFont = box->font();
    captionFont.setBold(true);
    captionFont.setItalic(italic);
    captionFont.setUnderline(underline);
    box->setFont(captionFont);
    box->setToolTip(toolTip);
    return box;
}

} // namespace framework
