#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>

class QPainter;

// A thin bar, painted by itself, that divides two areas of its window and is
// dragged along one axis; the controls registered on either side follow it.
// It docks against either edge of the window (the area on that side shrinks
// to a minimum) and is brought back where it was.
//
// A bar taller than wide (or square) is vertical: it moves left and right and
// divides a left ("before") area from a right ("after") one. A bar wider than
// tall is horizontal and moves up and down. Its position is its left (top)
// edge in the coordinates of the window it is placed on, its thickness its
// width (height), the window extent the window's width (height).
//
// Every move of the bar and of the registered controls goes through
// framework::AnchoredLayout::Place, so a window laid out by an AnchoredLayout
// keeps the new places when it is resized later. Sizes are read through
// AnchoredLayout::IntendedGeometry, so a control squeezed below nothing near
// a bound keeps its far edge exactly where it was.
class DockingSplitter : public QWidget
{
    Q_OBJECT

public:
    // The edge the bar is docked against, if any.
    enum class DockSide
    {
        Before = 0,
        After = 1,
        NotDocked = 2,
    };
    Q_ENUM(DockSide)

    explicit DockingSplitter(QWidget *parent = nullptr);
    ~DockingSplitter() override;

    // Design properties, set by the window's layout before RaiseOpen().

    // Release zone at the after edge: a release that leaves the position
    // beyond the window extent less this value docks the bar on that side.
    int DockAfterSize = 40;
    // Release zone at the before edge: a release that leaves the position
    // below this value docks the bar on that side.
    int DockBeforeSize = 40;
    // A double-click: 0 does nothing, 1 docks on the before side or undocks,
    // 2 docks on the after side or undocks, above 2 only undocks, below 0
    // does nothing.
    int DoubleClickAction = 0;
    // Paints the grip: three 20-pixel lines 2 pixels apart across the middle
    // of a bar thicker than 9 pixels.
    bool DrawHandles = false;
    QColor HandlesColor = Qt::black;
    // Fills the whole bar with SplitterColor(); otherwise the bar paints no
    // background and its window shows through.
    bool HasBackColor = false;
    // Least room kept at the after edge: a move that would put the position
    // beyond the window extent less this value is refused, and a bar docked
    // on the after side ends this far from that edge.
    int MinAfterArea = 0;
    // Least position: a move below it is refused, and a bar docked on the
    // before side stands here.
    int MinBeforeArea = 0;
    // Which sides a layout means the bar to dock on. Kept for the layouts
    // that set them; docking is decided by the release zones, the double-click
    // action and the callers of Dock(), none of which reads these.
    bool DockBefore = true;
    bool DockAfter = true;

    bool IsDocked() const { return mIsDocked; }
    DockSide DockedSide() const { return mDockedSide; }
    // Where Undock() brings the bar back: the position it had on the before
    // side, or its distance from the window's far edge on the after side.
    // Written by Dock(); the setter only stores.
    int PositionBeforeDock() const { return mPositionBeforeDock; }
    void SetPositionBeforeDock(int value) { mPositionBeforeDock = value; }
    // Shows at the next repaint, and only while HasBackColor is set.
    QColor SplitterColor() const { return mSplitterColor; }
    void SetSplitterColor(const QColor &value) { mSplitterColor = value; }

    // Opens the bar: fixes its orientation from its size, sets the matching
    // splitter cursor, marks it not docked and raises Open, whose handler
    // registers the neighbouring controls. The window calls it once, after
    // it has made every one of its controls; later calls do nothing.
    void RaiseOpen();

    // Registers a control of the bar's window on the before side (its width
    // or height follows the bar, its left or top edge stays) or on the after
    // side (its left or top edge follows the bar, its far edge stays). A
    // control registered twice follows twice. The control must not be null.
    virtual void AddControl(QWidget *control, bool before);
    // Registers a control that moves with the bar and keeps its size; both
    // sides are treated alike.
    virtual void AddControlNoResize(QWidget *control, bool before);
    // Takes every entry of `control` out of the after-side list or, when it
    // has none there, out of the before-side list. Controls registered
    // without resizing stay.
    virtual void RemoveControl(QWidget *control);
    // Docks the bar against the before or after edge, recording in
    // PositionBeforeDock() where to bring it back; does nothing when docked.
    virtual void Dock(bool before);
    // Moves the bar by (dx, dy) along its axis. A zero difference stands for
    // the mouse's movement on the screen since the last press or accepted
    // move. A move that would leave the bounds (MinBeforeArea, window extent
    // less MinAfterArea, both inclusive) is refused whole and changes
    // nothing. An accepted move of a docked bar undocks it.
    virtual void MoveSplitter(int dx, int dy);
    // Moves the bar to `x` (vertical bar) or `y` (horizontal bar), by the
    // rules of MoveSplitter; the other coordinate is passed on as a
    // difference. A bar already at the point moves nothing.
    virtual void PlaceSplitter(int x, int y);
    // Brings a docked bar back to where Dock() recorded, but never nearer
    // than kLeastUndockedPosition to the edge it was docked at; does nothing
    // when not docked.
    virtual void Undock();

    // A bar brought back from the dock stands at least this far from the edge
    // it was docked at, so the area it uncovers is big enough to use.
    static constexpr int kLeastUndockedPosition = 100;

signals:
    // After docking: the bar has moved and the state is docked.
    void Docked(bool before);
    // After the double-click's action; (x, y) within the bar.
    void DoubleClick(int x, int y);
    void MouseDown(int x, int y);
    // After each drag step.
    void MouseDrag(int x, int y);
    // On each release, before the release docking test.
    void MouseUp(int x, int y);
    void Open();
    // After the bar has painted itself; the owner may draw on top.
    void Paint(QPainter *painter);
    // After each accepted move, with the bar's new left and top, before the
    // registered controls follow.
    void SplitterMoved(int x, int y);
    // `before` tells the side the bar had been docked on. Raised by a move of
    // a docked bar (IsDocked() already false, DockedSide() still the
    // side, the registered controls not yet moved) and, last, by Undock().
    void Undocked(bool before);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class PointerScope;

    // The bar's own handling of a paint and of the mouse, (x, y) within the
    // bar. TakePress answers whether the bar takes the press, and with it the
    // drag and the release that follow; it takes every one.
    void PaintBar(QPainter &g);
    bool TakePress(int x, int y);
    void DragStep(int x, int y);
    // Docks a bar released in either release zone.
    void EndDrag(int x, int y);
    // Carries out DoubleClickAction.
    void ApplyDoubleClick(int x, int y);

    // Steps of a move once its differences are known. `leaveDockedState`
    // is false for the moves of Dock() and Undock(), which set the state
    // themselves. Answers whether the move was accepted.
    bool MoveBy(int dx, int dy, bool leaveDockedState);
    void AdjustControlsBefore(int dx, int dy);
    void AdjustControlsBeforeNoResize(int dx, int dy);
    void AdjustControlsAfter(int dx, int dy);
    void AdjustControlsAfterNoResize(int dx, int dy);

    QRect BarGeometry() const;
    int Position() const;
    QSize WindowSize() const;
    // The mouse pointer on the screen: where the mouse event being handled
    // happened, or the cursor's position outside mouse events.
    QPoint PointerPosition() const;

    QList<QPointer<QWidget>> mControlsAfter;
    QList<QPointer<QWidget>> mControlsAfterNoResize;
    QList<QPointer<QWidget>> mControlsBefore;
    QList<QPointer<QWidget>> mControlsBeforeNoResize;
    bool mHorizontal = false;
    // The mouse on the screen at the last press or accepted move: the base
    // of the next drag step.
    int mLastX = 0;
    int mLastY = 0;
    bool mIsDocked = false;
    DockSide mDockedSide = DockSide::NotDocked;
    int mPositionBeforeDock = 100;
    QColor mSplitterColor = QColor(192, 192, 192);

    bool mOpened = false;
    // Whether the bar took the press whose drag and release are under way.
    bool mTookPress = false;
    // A double-click waiting for the release that completes it.
    std::optional<QPoint> mPendingDoubleClick;
    std::optional<QPoint> mEventPointer;
};
