#include "display/glyph_fill.h"

#include "display/face_context.h"

#include <QPainter>

#include <algorithm>

#include FT_OUTLINE_H

namespace display {

DirectFill::DirectFill(QPainter &painter)
{
    QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image || painter.hasClipping() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1 ||
        !painter.testRenderHint(QPainter::Antialiasing))
        return;
    mImage = static_cast<QImage *>(device);
    if (mImage->format() != QImage::Format_ARGB32_Premultiplied || mImage->isNull())
        mImage = nullptr;
    mDevice = painter.deviceTransform();
}

bool DirectFill::Fill(const GlyphOutline &outline, const QTransform &place, const QColor &colour)
{
    const std::vector<QPointF> &points = outline.Points();
    if (!mImage || points.size() >= 30000)
        return false;
    if (points.empty())
        return true;
    const QTransform map = place * mDevice;
    mPoints.clear();
    mTags.clear();
    mContours.clear();
    constexpr qreal kFar = 1 << 20; // pixels: no glyph of a real font reaches so far
    const std::vector<GlyphOutline::Point> &kinds = outline.Kinds();
    // A sample's glyphs are mostly only scaled and moved: mapped without
    // QTransform::map()'s call and its test of the kind of transform, to
    // the same coordinates.
    const bool scaledOnly = map.type() <= QTransform::TxScale;
    for (size_t i = 0; i < points.size(); ++i) {
        const QPointF point =
            scaledOnly ? QPointF(map.m11() * points[i].x() + map.dx(), map.m22() * points[i].y() + map.dy())
                       : map.map(points[i]);
        if (!(qAbs(point.x()) < kFar && qAbs(point.y()) < kFar))
            return false;
        mPoints.push_back({FT_Pos(qRound(point.x() * 64)), FT_Pos(qRound(point.y() * 64))});
        switch (kinds[i]) {
        case GlyphOutline::Point::On:
            mTags.push_back(FT_CURVE_TAG_ON);
            break;
        case GlyphOutline::Point::Quadratic:
            mTags.push_back(FT_CURVE_TAG_CONIC);
            break;
        case GlyphOutline::Point::Cubic:
            mTags.push_back(FT_CURVE_TAG_CUBIC);
            break;
        }
    }
    const std::vector<int> &starts = outline.ContourStarts();
    for (size_t c = 1; c < starts.size(); ++c)
        mContours.push_back(short(starts[c] - 1));
    mContours.push_back(short(points.size() - 1));

    FT_Outline ft{};
    ft.n_points = short(mPoints.size());
    ft.n_contours = short(mContours.size());
    ft.points = mPoints.data();
    ft.tags = mTags.data();
    ft.contours = mContours.data();
    ft.flags = FT_OUTLINE_NONE; // non-zero winding, as the glyph's own

    // FreeType writes the glyph's coverage into a buffer the size of its
    // box within the picture, which is then laid over the pixels: far
    // cheaper than a call back for every row of spans.
    FT_BBox box;
    FT_Outline_Get_CBox(&ft, &box);
    const int left = qMax<FT_Pos>(0, box.xMin >> 6);
    const int top = qMax<FT_Pos>(0, box.yMin >> 6);
    const int right = int(qMin<FT_Pos>(mImage->width(), (box.xMax + 63) >> 6));
    const int bottom = int(qMin<FT_Pos>(mImage->height(), (box.yMax + 63) >> 6));
    if (right <= left || bottom <= top)
        return true;
    const int width = right - left;
    const int rows = bottom - top;
    mCoverage.assign(size_t(width) * size_t(rows), 0);
    FT_Outline_Translate(&ft, -FT_Pos(left) * 64, -FT_Pos(top) * 64);
    FT_Bitmap coverage{};
    coverage.rows = unsigned(rows);
    coverage.width = unsigned(width);
    // A negative pitch puts FreeType's row y at y rows from the buffer's
    // start, as the picture's rows go.
    coverage.pitch = -width;
    coverage.buffer = mCoverage.data();
    coverage.num_grays = 256;
    coverage.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Raster_Params params{};
    params.target = &coverage;
    params.source = &ft;
    params.flags = FT_RASTER_FLAG_AA;
    if (FT_Outline_Render(TheLibrary(), &ft, &params) != 0)
        return false;

    const quint32 colourOver = qPremultiply(colour.rgba());
    // Opaque black, as samples are drawn: the coverage is the alpha.
    const bool black = colourOver == 0xff000000;
    uchar *bits = mImage->bits();
    const qsizetype bytesPerLine = mImage->bytesPerLine();
    for (int y = 0; y < rows; ++y) {
        const uchar *covered = mCoverage.data() + size_t(y) * size_t(width);
        auto *row = reinterpret_cast<quint32 *>(bits + qsizetype(top + y) * bytesPerLine) + left;
        for (int x = 0; x < width; ++x) {
            const uint amount = covered[x];
            if (amount == 0)
                continue;
            const quint32 source = amount == 255 ? colourOver
                                   : black       ? quint32(amount) << 24
                                                 : ByteMultiply(colourOver, amount);
            // Source over: what lies under shows through where the source
            // is not opaque; nothing lies under most of a sample.
            const quint32 keep = 255 - qAlpha(source);
            row[x] = keep == 0 || row[x] == 0 ? source : source + ByteMultiply(row[x], keep);
        }
    }
    return true;
}

quint32 DirectFill::ByteMultiply(quint32 x, quint32 a)
{
    // Each of the four bytes of x times a / 255, as Qt rounds it.
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

} // namespace display
