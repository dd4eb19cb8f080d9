/*
 * Records an outline as parallel arrays of points and kinds, with the index at which each contour
 * starts, and widens running bounds as points arrive. A move is only remembered; the first line or
 * curve after it that goes somewhere writes the contour's start point. Path() replays the arrays,
 * using the kinds to tell how many points each segment takes.
 */
#include "display/glyph_outline.h"

#include <QtGlobal>

namespace display {

void GlyphOutline::Reach(QPointF point)
{
    // The first point sets all four edges; widening from the initial zeros would pull the origin
    // into the bounds.
    if (!mReached) {
        mLeft = mRight = point.x();
        mTop = mBottom = point.y();
        mReached = true;
        return;
    }
    mLeft = qMin(mLeft, point.x());
    mRight = qMax(mRight, point.x());
    mTop = qMin(mTop, point.y());
    mBottom = qMax(mBottom, point.y());
}

void GlyphOutline::BeginContour()
{
    if (!mMovePending)
        return;
    mMovePending = false;
    // Taken before the push, so the index is that of the move's own point.
    mContourStarts.push_back(int(mPoints.size()));
    mPoints.push_back(mMove);
    mKinds.push_back(Point::On);
    Reach(mMove);
}

void GlyphOutline::Reserve(qsizetype points, qsizetype contours)
{
    // A negative count cast to size_t would become a huge one, which reserve() rejects by
    // throwing.
    mPoints.reserve(size_t(qMax<qsizetype>(0, points)));
    mKinds.reserve(size_t(qMax<qsizetype>(0, points)));
    mContourStarts.reserve(size_t(qMax<qsizetype>(0, contours)));
}

void GlyphOutline::MoveTo(QPointF to)
{
    // As QPainterPath::moveTo(): a move right after a move takes its place.
    mMove = to;
    mCurrent = to;
    mMovePending = true;
}

void GlyphOutline::LineTo(QPointF to)
{
    // Returning before BeginContour() leaves the move pending, so a move to (5, 5) and a line to
    // (5, 5) store nothing.
    if (to == mCurrent)
        return;
    BeginContour();
    mPoints.push_back(to);
    mKinds.push_back(Point::On);
    Reach(to);
    mCurrent = to;
    ++mSegments;
}

void GlyphOutline::QuadTo(QPointF control, QPointF to)
{
    const QPointF from = mCurrent;
    if (from == control && control == to)
        return;
    BeginContour();
    mPoints.push_back(control);
    mKinds.push_back(Point::Quadratic);
    mPoints.push_back(to);
    mKinds.push_back(Point::On);
    // The control points of the cubic curve QPainterPath::quadTo() makes.
    Reach(QPointF((from.x() + 2 * control.x()) / 3, (from.y() + 2 * control.y()) / 3));
    // With x going from 0 by control 3 back to 0, both points lie at 2, so the bounds end there
    // and not at 3.
    Reach(QPointF((to.x() + 2 * control.x()) / 3, (to.y() + 2 * control.y()) / 3));
    Reach(to);
    mCurrent = to;
    ++mSegments;
}

void GlyphOutline::CubicTo(QPointF first, QPointF second, QPointF to)
{
    if (mCurrent == first && first == second && second == to)
        return;
    BeginContour();
    // Path() relies on this order: two Cubic points, then the end point.
    for (const QPointF &point : {first, second}) {
        mPoints.push_back(point);
        mKinds.push_back(Point::Cubic);
        Reach(point);
    }
    mPoints.push_back(to);
    mKinds.push_back(Point::On);
    Reach(to);
    mCurrent = to;
    ++mSegments;
}

QRectF GlyphOutline::ControlPointRect() const
{
    if (IsEmpty())
        return QRectF();
    // Widened in copies, since a later move may still replace the pending one.
    qreal left = mLeft;
    qreal top = mTop;
    qreal right = mRight;
    qreal bottom = mBottom;
    // A path that ends in a move holds that point too.
    if (mMovePending) {
        left = qMin(left, mMove.x());
        right = qMax(right, mMove.x());
        top = qMin(top, mMove.y());
        bottom = qMax(bottom, mMove.y());
    }
    return QRectF(left, top, right - left, bottom - top);
}

QPainterPath GlyphOutline::Path() const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    size_t contour = 0;
    for (size_t i = 0; i < mPoints.size(); ++i) {
        // Tested before the kind: a start point is stored as On and would otherwise be drawn as a
        // line.
        if (contour < mContourStarts.size() && size_t(mContourStarts[contour]) == i) {
            path.moveTo(mPoints[i]);
            ++contour;
            continue;
        }
        switch (mKinds[i]) {
        case Point::On:
            path.lineTo(mPoints[i]);
            break;
        case Point::Quadratic:
            path.quadTo(mPoints[i], mPoints[i + 1]);
            // Skips the end point just used: with the control at 1 and the end at 2, the loop goes
            // on at 3.
            ++i;
            break;
        case Point::Cubic:
            path.cubicTo(mPoints[i], mPoints[i + 1], mPoints[i + 2]);
            i += 2;
            break;
        }
    }
    if (mMovePending)
        path.moveTo(mMove);
    return path;
}

qint64 GlyphOutline::Bytes() const
{
    // Counts capacity, not size, so room reserved but unfilled is included.
    return qint64(sizeof(GlyphOutline)) + qint64(mPoints.capacity() * sizeof(QPointF)) +
           qint64(mKinds.capacity() * sizeof(Point)) + qint64(mContourStarts.capacity() * sizeof(int));
}

} // namespace display
