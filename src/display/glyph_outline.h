#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <vector>

namespace display {

// A glyph's outline in font units, y downward, as FreeType walks it: its
// points, each on the curve or a control point of a quadratic or a cubic
// curve, and where each contour starts. The fill hands it to FreeType's
// rasterizer as it is; a painter gets it as the QPainterPath that Qt builds
// from the same walk (Path()).
//
// Built by MoveTo(), LineTo(), QuadTo() and CubicTo() as QPainterPath is,
// with its rules: a move right after a move replaces it, and a line or a
// curve that goes nowhere is left out. IsEmpty() and ControlPointRect() are
// then what they are for that path, without making it.
class GlyphOutline
{
public:
    enum class Point : char
    {
        On,        // on the curve
        Quadratic, // the control point of a quadratic curve
        Cubic,     // one of the two control points of a cubic curve
    };

    // Room for an outline of about `points` points in `contours` contours,
    // made at once rather than grown a point at a time.
    void Reserve(qsizetype points, qsizetype contours);

    void MoveTo(QPointF to);
    void LineTo(QPointF to);
    void QuadTo(QPointF control, QPointF to);
    void CubicTo(QPointF first, QPointF second, QPointF to);

    bool IsEmpty() const { return mSegments == 0; }
    // The bounds of every point of the path, a quadratic curve's control
    // point counted as the two of the cubic curve QPainterPath makes of it.
    QRectF ControlPointRect() const;
    // The points of every contour that holds a line or a curve, in order,
    // and the kind of each.
    const std::vector<QPointF> &Points() const { return mPoints; }
    const std::vector<Point> &Kinds() const { return mKinds; }
    // The index of each contour's first point, a move.
    const std::vector<int> &ContourStarts() const { return mContourStarts; }
    // The outline as QPainterPath builds it, made anew at each call.
    QPainterPath Path() const;
    qint64 Bytes() const;

private:
    void Reach(QPointF point);
    // Starts the contour of the last move, when a line or curve follows it.
    void BeginContour();

    std::vector<QPointF> mPoints;
    std::vector<Point> mKinds;
    std::vector<int> mContourStarts;
    QPointF mCurrent;
    QPointF mMove;            // where the last move went
    bool mMovePending = true; // a path starts with a move to the origin
    qsizetype mSegments = 0;
    bool mReached = false;
    qreal mLeft = 0;
    qreal mTop = 0;
    qreal mRight = 0;
    qreal mBottom = 0;
};

} // namespace display
