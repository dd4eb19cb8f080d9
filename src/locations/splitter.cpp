#include "locations/splitter.h"

#include "framework/anchored_layout.h"
#include "framework/exceptions.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

using framework::AnchoredLayout;

// While a mouse event is handled, the pointer's screen position is the one the
// event carries: the cursor position that the platform reports may lag behind
// the events or not follow them at all.
class DockingSplitter::PointerScope
{
public:
    PointerScope(DockingSplitter *splitter, const QMouseEvent *event)
        : mSplitter(splitter), mSaved(splitter->mEventPointer)
    {
        mSplitter->mEventPointer = event->globalPosition().toPoint();
    }
    ~PointerScope() { mSplitter->mEventPointer = mSaved; }
    PointerScope(const PointerScope &) = delete;
    PointerScope &operator=(const PointerScope &) = delete;

private:
    DockingSplitter *mSplitter;
    std::optional<QPoint> mSaved;
};

DockingSplitter::DockingSplitter(QWidget *parent) : QWidget(parent)
{
    // The bar never takes the keyboard focus.
    setFocusPolicy(Qt::NoFocus);
}

DockingSplitter::~DockingSplitter() = default;

void DockingSplitter::RaiseOpen()
{
    if (mOpened)
        return;
    mOpened = true;
    // Decided once: a later change of size does not turn the bar.
    if (height() < width()) {
        setCursor(Qt::SplitVCursor);
        mHorizontal = true;
    } else {
        setCursor(Qt::SplitHCursor);
        mHorizontal = false;
    }
    mDockedSide = DockSide::NotDocked;
    emit Open();
}

// ---- Painting ---------------------------------------------------------------

void DockingSplitter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBar(painter);
    emit Paint(&painter);
}

void DockingSplitter::PaintBar(QPainter &g)
{
    const int w = width();
    const int h = height();
    if (HasBackColor)
        g.fillRect(0, 0, w, h, mSplitterColor);
    if (!DrawHandles)
        return;

    // A flat cap ends each grip line where it is said to end, 20 pixels on.
    QPen pen(HandlesColor);
    pen.setCapStyle(Qt::FlatCap);
    g.setPen(pen);
    constexpr int kGripLength = 20;
    constexpr int kGripSpacing = 2;
    // A bar this thin has no room for three lines.
    constexpr int kThickestWithoutGrip = 9;
    if (mHorizontal) {
        if (h <= kThickestWithoutGrip)
            return;
        const int x1 = static_cast<int>(w * 0.5 - kGripLength / 2);
        const int c = static_cast<int>(h * 0.5);
        for (const int y : {c - kGripSpacing, c, c + kGripSpacing})
            g.drawLine(x1, y, x1 + kGripLength, y);
    } else {
        if (w <= kThickestWithoutGrip)
            return;
        const int y1 = static_cast<int>(h * 0.5 - kGripLength / 2);
        const int c = static_cast<int>(w * 0.5);
        for (const int x : {c - kGripSpacing, c, c + kGripSpacing})
            g.drawLine(x, y1, x, y1 + kGripLength);
    }
}

// ---- Mouse ------------------------------------------------------------------
//
// Only the left button drags the bar. Qt delivers a double-click as press,
// release, double-click, release: the double-click stands for the second
// press, and its action waits for the release that completes it, so the bar
// sees press, release, press, release and then the double-click. Otherwise
// the docking test of that last release would undo what the double-click
// did (a bar undocked to a place inside the release zone would dock again at
// once).

void DockingSplitter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    PointerScope scope(this, event);
    mPendingDoubleClick.reset();
    const QPoint at = event->position().toPoint();
    mTookPress = TakePress(at.x(), at.y());
    event->setAccepted(mTookPress);
}

void DockingSplitter::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    PointerScope scope(this, event);
    const QPoint at = event->position().toPoint();
    mTookPress = TakePress(at.x(), at.y());
    if (mTookPress)
        mPendingDoubleClick = at;
    event->setAccepted(mTookPress);
}

void DockingSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!mTookPress || !event->buttons().testFlag(Qt::LeftButton)) {
        event->ignore();
        return;
    }
    PointerScope scope(this, event);
    const QPoint at = event->position().toPoint();
    DragStep(at.x(), at.y());
}

void DockingSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !mTookPress) {
        event->ignore();
        return;
    }
    PointerScope scope(this, event);
    mTookPress = false;
    const QPoint at = event->position().toPoint();
    EndDrag(at.x(), at.y());
    if (const std::optional<QPoint> doubleClick = std::exchange(mPendingDoubleClick, std::nullopt))
        ApplyDoubleClick(doubleClick->x(), doubleClick->y());
}

bool DockingSplitter::TakePress(int x, int y)
{
    const QPoint pointer = PointerPosition();
    mLastX = pointer.x();
    mLastY = pointer.y();
    emit MouseDown(x, y);
    return true;
}

void DockingSplitter::DragStep(int x, int y)
{
    MoveSplitter(0, 0);
    emit MouseDrag(x, y);
}

void DockingSplitter::EndDrag(int x, int y)
{
    emit MouseUp(x, y);
    if (IsDocked())
        return;
    const int position = Position();
    const QSize window = WindowSize();
    const int extent = mHorizontal ? window.height() : window.width();
    // Both zones are measured at the bar's before edge.
    if (position < DockBeforeSize)
        Dock(true);
    else if (extent - DockAfterSize < position)
        Dock(false);
}

void DockingSplitter::ApplyDoubleClick(int x, int y)
{
    if (DoubleClickAction > 0) {
        if (IsDocked())
            Undock();
        else if (DoubleClickAction == 1)
            Dock(true);
        else if (DoubleClickAction == 2)
            Dock(false);
    }
    emit DoubleClick(x, y);
}

// ---- Geometry ----------------------------------------------------------------

QRect DockingSplitter::BarGeometry() const
{
    return AnchoredLayout::IntendedGeometry(this);
}

int DockingSplitter::Position() const
{
    const QRect bar = BarGeometry();
    return mHorizontal ? bar.top() : bar.left();
}

QSize DockingSplitter::WindowSize() const
{
    const QWidget *window = parentWidget() ? parentWidget() : this;
    return window->size();
}

QPoint DockingSplitter::PointerPosition() const
{
    return mEventPointer ? *mEventPointer : QCursor::pos();
}

void DockingSplitter::AddControl(QWidget *control, bool before)
{
    Q_ASSERT(control);
    (before ? mControlsBefore : mControlsAfter).append(control);
}

void DockingSplitter::AddControlNoResize(QWidget *control, bool before)
{
    Q_ASSERT(control);
    (before ? mControlsBeforeNoResize : mControlsAfterNoResize).append(control);
}

void DockingSplitter::RemoveControl(QWidget *control)
{
    if (!control)
        return;
    const auto isControl = [control](const QPointer<QWidget> &entry) {
        return entry.data() == control;
    };
    if (mControlsAfter.removeIf(isControl) == 0)
        mControlsBefore.removeIf(isControl);
}

void DockingSplitter::MoveSplitter(int dx, int dy)
{
    const QPoint pointer = PointerPosition();
    if (dx == 0)
        dx = pointer.x() - mLastX;
    if (dy == 0)
        dy = pointer.y() - mLastY;
    MoveBy(dx, dy, true);
}

void DockingSplitter::PlaceSplitter(int x, int y)
{
    const QRect bar = BarGeometry();
    if (mHorizontal)
        MoveBy(x, y - bar.top(), true);
    else
        MoveBy(x - bar.left(), y, true);
}

bool DockingSplitter::MoveBy(int dx, int dy, bool leaveDockedState)
{
    if (dx == 0 && dy == 0)
        return false;
    const QSize window = WindowSize();
    QRect bar = BarGeometry();
    const int extent = mHorizontal ? window.height() : window.width();
    const int position = (mHorizontal ? bar.top() + dy : bar.left() + dx);
    if (position > extent - MinAfterArea || position < MinBeforeArea)
        return false;

    if (mHorizontal)
        bar.moveTop(position);
    else
        bar.moveLeft(position);
    AnchoredLayout::Place(this, bar);
    emit SplitterMoved(bar.left(), bar.top());

    const QPoint pointer = PointerPosition();
    mLastX = pointer.x();
    mLastY = pointer.y();

    if (leaveDockedState && mIsDocked) {
        mIsDocked = false;
        emit Undocked(mDockedSide == DockSide::Before);
        mDockedSide = DockSide::NotDocked;
    }

    AdjustControlsBefore(dx, dy);
    AdjustControlsBeforeNoResize(dx, dy);
    AdjustControlsAfter(dx, dy);
    AdjustControlsAfterNoResize(dx, dy);
    return true;
}

void DockingSplitter::Dock(bool before)
{
    if (IsDocked())
        return;
    const QSize window = WindowSize();
    const QRect bar = BarGeometry();
    if (before)
        SetPositionBeforeDock(mHorizontal ? bar.top() : bar.left());
    else if (mHorizontal)
        SetPositionBeforeDock(window.height() - bar.top() - bar.height());
    else
        SetPositionBeforeDock(window.width() - bar.left());

    // A refused move leaves the bar where it stands; it docks all the same.
    if (before) {
        if (mHorizontal)
            MoveBy(0, MinBeforeArea - bar.top(), false);
        else
            MoveBy(MinBeforeArea - bar.left(), 0, false);
    } else {
        if (mHorizontal)
            MoveBy(0, window.height() - MinAfterArea - bar.top() - bar.height(), false);
        else
            MoveBy(window.width() - MinAfterArea - bar.left() - bar.width(), 0, false);
    }

    mIsDocked = true;
    mDockedSide = before ? DockSide::Before : DockSide::After;
    emit Docked(before);
}

void DockingSplitter::Undock()
{
    if (!IsDocked())
        return;
    const int p = qMax(PositionBeforeDock(), kLeastUndockedPosition);
    const bool before = mDockedSide != DockSide::After;
    const QRect bar = BarGeometry();
    if (before) {
        if (mHorizontal)
            MoveBy(0, p - bar.top(), false);
        else
            MoveBy(p - bar.left(), 0, false);
    } else {
        // The window's size now, so the bar comes back at the recorded
        // distance from the far edge even after the window was resized.
        const QSize window = WindowSize();
        if (mHorizontal)
            MoveBy(0, window.height() - p - bar.top() - bar.height(), false);
        else
            MoveBy(window.width() - p - bar.left(), 0, false);
    }
    mIsDocked = false;
    mDockedSide = DockSide::NotDocked;
    emit Undocked(before);
}

// Each control is read through IntendedGeometry, so one registered twice
// follows twice and one squeezed below nothing keeps its far edge.

namespace {

// Moves every control of a list by `shift` across the bar (down for a
// horizontal bar, right for a vertical one) and then grows it by `growth`
// along the same axis. The list is taken by value, so a control registered
// or removed while the others are placed does not disturb the pass.
void FollowBar(QList<QPointer<QWidget>> controls, bool horizontalBar, int shift, int growth)
{
    for (const QPointer<QWidget> &control : controls) {
        if (!control)
            continue;
        QRect r = AnchoredLayout::IntendedGeometry(control);
        if (horizontalBar) {
            r.translate(0, shift);
            r.setHeight(r.height() + growth);
        } else {
            r.translate(shift, 0);
            r.setWidth(r.width() + growth);
        }
        AnchoredLayout::Place(control, r);
    }
}

} // namespace

void DockingSplitter::AdjustControlsBefore(int dx, int dy)
{
    FollowBar(mControlsBefore, mHorizontal, 0, mHorizontal ? dy : dx);
}

void DockingSplitter::AdjustControlsBeforeNoResize(int dx, int dy)
{
    FollowBar(mControlsBeforeNoResize, mHorizontal, mHorizontal ? dy : dx, 0);
}

void DockingSplitter::AdjustControlsAfter(int dx, int dy)
{
    const int d = mHorizontal ? dy : dx;
    FollowBar(mControlsAfter, mHorizontal, d, -d);
}

void DockingSplitter::AdjustControlsAfterNoResize(int dx, int dy)
{
    FollowBar(mControlsAfterNoResize, mHorizontal, mHorizontal ? dy : dx, 0);
}
