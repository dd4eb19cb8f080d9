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

bool DirectFill::Fill(const QPainterPath &outline, const QTransform &place, const QColor &colour)
{
    if (!mImage || outline.elementCount() >= 30000)
        return false;
    const QTransform map = place * mDevice;
    mPoints.clear();
    mTags.clear();
    mContours.clear();
    constexpr qreal kFar = 1 << 20; // pixels: no glyph of a real font reaches so far
    const auto add = [&](const QPointF &at, char tag) {
        const QPointF point = map.map(at);
        if (!(qAbs(point.x()) < kFar && qAbs(point.y()) < kFar))
            return false;
        mPoints.push_back({FT_Pos(qRound(point.x() * 64)), FT_Pos(qRound(point.y() * 64))});
        mTags.push_back(tag);
        return true;
    };
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element &element = outline.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            if (!mPoints.empty() && (mContours.empty() || mContours.back() != short(mPoints.size() - 1)))
                mContours.push_back(short(mPoints.size() - 1));
            if (!add(element, FT_CURVE_TAG_ON))
                return false;
            break;
        case QPainterPath::LineToElement:
            if (!add(element, FT_CURVE_TAG_ON))
                return false;
            break;
        case QPainterPath::CurveToElement: {
            if (i == 0 || i + 2 >= outline.elementCount())
                return false;
            const QPointF from = outline.elementAt(i - 1);
            const QPointF first = element;
            const QPointF second = outline.elementAt(i + 1);
            const QPointF to = outline.elementAt(i + 2);
            // A quadratic curve (all of a TrueType glyph's) reaches here
            // raised to a cubic one; handed back as the quadratic it is, the
            // rasterizer cuts it into far fewer lines.
            const QPointF control = (3 * first - from) / 2;
            const QPointF sameControl = (3 * second - to) / 2;
            constexpr qreal kSame = 1e-6; // font units, far below a pixel's 64th
            const bool quadratic =
                qAbs(control.x() - sameControl.x()) < kSame && qAbs(control.y() - sameControl.y()) < kSame;
            if (quadratic) {
                if (!add(control, FT_CURVE_TAG_CONIC) || !add(to, FT_CURVE_TAG_ON))
                    return false;
            } else if (!add(first, FT_CURVE_TAG_CUBIC) || !add(second, FT_CURVE_TAG_CUBIC) ||
                       !add(to, FT_CURVE_TAG_ON)) {
                return false;
            }
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    if (mPoints.empty())
        return true;
    mContours.push_back(short(mPoints.size() - 1));

    FT_Outline ft{};
    ft.n_points = short(mPoints.size());
    ft.n_contours = short(mContours.size());
    ft.points = mPoints.data();
    ft.tags = mTags.data();
    ft.contours = mContours.data();
    ft.flags = outline.fillRule() == Qt::OddEvenFill ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;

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
    uchar *bits = mImage->bits();
    const qsizetype bytesPerLine = mImage->bytesPerLine();
    for (int y = 0; y < rows; ++y) {
        const uchar *covered = mCoverage.data() + size_t(y) * size_t(width);
        auto *row = reinterpret_cast<quint32 *>(bits + qsizetype(top + y) * bytesPerLine) + left;
        for (int x = 0; x < width; ++x) {
            const uint amount = covered[x];
            if (amount == 0)
                continue;
            const quint32 source = amount == 255 ? colourOver : ByteMultiply(colourOver, amount);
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
