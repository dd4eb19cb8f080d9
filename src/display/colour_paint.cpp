/*
 * Draws colour glyphs given as graphs of paints in a 'COLR' table of version 1. ColourPaintTable
 * loads the table, HasColourPaint looks a glyph up, and DrawColourPaint renders it. PaintReader
 * turns bytes into FreeType's structures and GraphPainter walks them, measuring first when the
 * glyph has no clip box, then drawing into a picture that is put on the device. Transform and clip
 * travel down the walk in State, while the caller's PaintBudget is shared and runs down. The
 * table's bytes must outlive the reader, because paints are pointers into them.
 */
#include "display/colour_paint.h"

#include <QConicalGradient>
#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QRadialGradient>
#include <QScopeGuard>
#include <QtMath>

#include FT_COLOR_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace display {

namespace {

// How deep paints nest in one glyph: real fonts nest a handful.
constexpr int kDeepest = 64;
// The most paints read for one glyph: real glyphs have a few hundred at most.
constexpr int kMostPaints = 4096;
// The most composites open at once, each with two pictures of the glyph.
constexpr int kDeepestComposite = 8;
// The most pixels of the pictures held at once for one glyph.
constexpr qint64 kMostHeldPixels = qint64(8) * 1024 * 1024;
// The most stops of a colour line read.
constexpr int kMostStops = 256;
// The most stops a sweep is drawn with; past that its colours are sampled.
constexpr int kMostSweepStops = 1024;

qreal FromFixed(FT_Fixed value)
{
    // FreeType's 16.16 numbers: 98304 is 1.5.
    return qreal(value) / 65536.0;
}

struct Stop
{
    // In units of the colour line, where 1.0 is stored as 16384. The colour beside it already has
    // its palette entry and alpha applied.
    qreal offset;
    QColor colour;
};

// The colour at `offset` of stops in order of offset: the first stop's
// before it, the last's after it, and between two stops the mix of both.
QColor ColourAt(const std::vector<Stop> &stops, qreal offset)
{
    // `stops` must hold at least one stop; the callers return early on an empty line.
    if (offset < stops.front().offset)
        return stops.front().colour;
    for (size_t i = 1; i < stops.size(); ++i) {
        // The first stop beyond the offset ends the interval, so b lies strictly after a and the
        // division below is never by zero. With stops at 0 and 0.5, offset 0.125 gives t = 0.25.
        // Where two stops share an offset, the later one's colour holds from there on.
        if (offset < stops[i].offset) {
            const Stop &a = stops[i - 1];
            const Stop &b = stops[i];
            const qreal t = (offset - a.offset) / (b.offset - a.offset);
            const auto mix = [t](qreal x, qreal y) {
                // Rounding could push a part slightly out of 0 to 1, which fromRgbF does not take
                // as a valid colour.
                return std::clamp(x + (y - x) * t, 0.0, 1.0);
            };
            return QColor::fromRgbF(float(mix(a.colour.redF(), b.colour.redF())),
                                    float(mix(a.colour.greenF(), b.colour.greenF())),
                                    float(mix(a.colour.blueF(), b.colour.blueF())),
                                    float(mix(a.colour.alphaF(), b.colour.alphaF())));
        }
    }
    return stops.back().colour;
}

QGradient::Spread SpreadOf(FT_PaintExtend extend)
{
    switch (extend) {
    case FT_COLR_PAINT_EXTEND_REPEAT:
        return QGradient::RepeatSpread;
    case FT_COLR_PAINT_EXTEND_REFLECT:
        return QGradient::ReflectSpread;
    default:
        return QGradient::PadSpread;
    }
}

// Qt's composition for each mode it has; the others are drawn over.
QPainter::CompositionMode CompositionOf(FT_Composite_Mode mode)
{
    // Source and destination mean the same on both sides here, because Composite draws the source
    // picture onto the backdrop, which is the painter's destination.
    switch (mode) {
    case FT_COLR_COMPOSITE_CLEAR:
        return QPainter::CompositionMode_Clear;
    case FT_COLR_COMPOSITE_SRC:
        return QPainter::CompositionMode_Source;
    case FT_COLR_COMPOSITE_DEST:
        return QPainter::CompositionMode_Destination;
    case FT_COLR_COMPOSITE_DEST_OVER:
        return QPainter::CompositionMode_DestinationOver;
    case FT_COLR_COMPOSITE_SRC_IN:
        return QPainter::CompositionMode_SourceIn;
    case FT_COLR_COMPOSITE_DEST_IN:
        return QPainter::CompositionMode_DestinationIn;
    case FT_COLR_COMPOSITE_SRC_OUT:
        return QPainter::CompositionMode_SourceOut;
    case FT_COLR_COMPOSITE_DEST_OUT:
        return QPainter::CompositionMode_DestinationOut;
    case FT_COLR_COMPOSITE_SRC_ATOP:
        return QPainter::CompositionMode_SourceAtop;
    case FT_COLR_COMPOSITE_DEST_ATOP:
        return QPainter::CompositionMode_DestinationAtop;
    case FT_COLR_COMPOSITE_XOR:
        return QPainter::CompositionMode_Xor;
    case FT_COLR_COMPOSITE_PLUS:
        return QPainter::CompositionMode_Plus;
    case FT_COLR_COMPOSITE_SCREEN:
        return QPainter::CompositionMode_Screen;
    case FT_COLR_COMPOSITE_OVERLAY:
        return QPainter::CompositionMode_Overlay;
    case FT_COLR_COMPOSITE_DARKEN:
        return QPainter::CompositionMode_Darken;
    case FT_COLR_COMPOSITE_LIGHTEN:
        return QPainter::CompositionMode_Lighten;
    case FT_COLR_COMPOSITE_COLOR_DODGE:
        return QPainter::CompositionMode_ColorDodge;
    case FT_COLR_COMPOSITE_COLOR_BURN:
        return QPainter::CompositionMode_ColorBurn;
    case FT_COLR_COMPOSITE_HARD_LIGHT:
        return QPainter::CompositionMode_HardLight;
    case FT_COLR_COMPOSITE_SOFT_LIGHT:
        return QPainter::CompositionMode_SoftLight;
    case FT_COLR_COMPOSITE_DIFFERENCE:
        return QPainter::CompositionMode_Difference;
    case FT_COLR_COMPOSITE_EXCLUSION:
        return QPainter::CompositionMode_Exclusion;
    case FT_COLR_COMPOSITE_MULTIPLY:
        return QPainter::CompositionMode_Multiply;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// From font units, y upward, to y downward: the outlines' direction.
const QTransform kFlip(1, 0, 0, -1, 0, 0);

// Reads graphs of paints from a colour table ('COLR' version 1) into
// FreeType's structures of them, every read checked against the table's
// end: a paint, layer or stop that does not lie wholly inside it is not read.
class PaintReader
{
public:
    explicit PaintReader(const QByteArray &table)
        : mData(reinterpret_cast<const FT_Byte *>(table.constData())), mSize(quint64(table.size()))
    {
        // A version 1 header takes 34 bytes. When it is short or of another version, the counts
        // and offsets stay 0 and the lookups find nothing.
        if (!Fits(0, 34) || U16(0) != 1)
            return;
        mBaseGlyphs = U32(14);
        mLayers = U32(18);
        mClips = U32(22);
        // A count is taken over only if all its records lie inside the table, so later code may
        // index up to it. The product is made in 64 bits: 0x30000000 records of 6 bytes would wrap
        // in 32.
        if (mBaseGlyphs && Fits(mBaseGlyphs, 4) && Fits(mBaseGlyphs + 4, quint64(U32(mBaseGlyphs)) * 6))
            mBaseCount = U32(mBaseGlyphs);
        if (mLayers && Fits(mLayers, 4) && Fits(mLayers + 4, quint64(U32(mLayers)) * 4))
            mLayerCount = U32(mLayers);
    }

    bool GlyphPaint(uint32_t glyph, FT_OpaquePaint *paint) const
    {
        // A binary search over 6-byte records, a glyph and a 4-byte offset, in the half-open range
        // from low to high. It relies on the records being in order of glyph; in an unordered list
        // a glyph may go unfound.
        quint64 low = 0;
        quint64 high = mBaseCount;
        while (low < high) {
            const quint64 middle = (low + high) / 2;
            const quint64 at = mBaseGlyphs + 4 + middle * 6;
            const uint32_t found = U16(at);
            if (found < glyph) {
                low = middle + 1;
            } else if (found > glyph) {
                high = middle;
            } else {
                // The offset counts from the start of the base glyph list, not of the table.
                const quint64 target = mBaseGlyphs + quint64(U32(at + 2));
                // Checks the format byte alone; Paint checks the remaining length once it knows
                // the format.
                if (!Fits(target, 1))
                    return false;
                // FreeType's structure wants a pointer that is not const, but nothing in this
                // reader writes through it.
                paint->p = const_cast<FT_Byte *>(mData + target);
                paint->insert_root_transform = false;
                return true;
            }
        }
        return false;
    }

    bool Paint(const FT_OpaquePaint &opaque, FT_COLR_Paint *paint) const
    {
        // The pointer must lie in this reader's table, since the offset worked out next is the
        // basis of the reads below.
        if (!opaque.p || opaque.p < mData || opaque.p >= mData + mSize)
            return false;
        const quint64 at = quint64(opaque.p - mData);
        const auto f2dot14 = [this](quint64 from) {
            // From 2.14 to 16.16, a factor of 4: 16384 (1.0) becomes 65536.
            return FT_Fixed(S16(from)) * 4;
        };
        const auto units = [this](quint64 from) {
            // Whole font units to 16.16: 100 becomes 6553600, which FromFixed later turns back
            // into 100.
            return FT_Fixed(S16(from)) * 65536;
        };
        // The first byte is the format, and offsets to other paints count from this byte. When
        // false is returned `paint` may be partly filled, so it is to be used only after true.
        switch (U8(at)) {
        case 1: {
            if (!Fits(at, 6))
                return false;
            const quint64 count = U8(at + 1);
            const quint64 first = U32(at + 2);
            // The whole run of layers must lie in the list. Both numbers are 64 bits wide, so the
            // sum cannot wrap.
            if (first + count > mLayerCount)
                return false;
            paint->format = FT_COLR_PAINTFORMAT_COLR_LAYERS;
            paint->u.colr_layers.layer_iterator.num_layers = FT_UInt32(count);
            paint->u.colr_layers.layer_iterator.layer = 0;
            // The layer list starts with its 4-byte count, then has 4 bytes for each layer; the
            // iterator starts at the first one's entry.
            paint->u.colr_layers.layer_iterator.p = const_cast<FT_Byte *>(mData + mLayers + 4 + first * 4);
            return true;
        }
        case 2:
            if (!Fits(at, 5))
                return false;
            paint->format = FT_COLR_PAINTFORMAT_SOLID;
            paint->u.solid.color.palette_index = FT_UInt16(U16(at + 1));
            // Alpha stays in 2.14 here, because Colour divides it by 16384.
            paint->u.solid.color.alpha = FT_F2Dot14(S16(at + 3));
            return true;
        case 4: {
            FT_PaintLinearGradient &g = paint->u.linear_gradient;
            if (!Fits(at, 16) || !Line(at, &g.colorline))
                return false;
            paint->format = FT_COLR_PAINTFORMAT_LINEAR_GRADIENT;
            g.p0 = {units(at + 4), units(at + 6)};
            g.p1 = {units(at + 8), units(at + 10)};
            g.p2 = {units(at + 12), units(at + 14)};
            return true;
        }
        case 6: {
            FT_PaintRadialGradient &g = paint->u.radial_gradient;
            if (!Fits(at, 16) || !Line(at, &g.colorline))
                return false;
            paint->format = FT_COLR_PAINTFORMAT_RADIAL_GRADIENT;
            g.c0 = {units(at + 4), units(at + 6)};
            g.r0 = FT_Pos(U16(at + 8)) * 65536;
            g.c1 = {units(at + 10), units(at + 12)};
            g.r1 = FT_Pos(U16(at + 14)) * 65536;
            return true;
        }
        case 8: {
            FT_PaintSweepGradient &g = paint->u.sweep_gradient;
            if (!Fits(at, 12) || !Line(at, &g.colorline))
                return false;
            paint->format = FT_COLR_PAINTFORMAT_SWEEP_GRADIENT;
            g.center = {units(at + 4), units(at + 6)};
            // Kept as stored, in half turns less one; Sweep adds the missing half turn.
            g.start_angle = f2dot14(at + 8);
            g.end_angle = f2dot14(at + 10);
            return true;
        }
        case 10:
            // The 3-byte offset at 1 leads to what fills the outline, and the glyph at 4 says
            // which outline.
            if (!Fits(at, 6) || !Child(at, at + 1, &paint->u.glyph.paint))
                return false;
            paint->format = FT_COLR_PAINTFORMAT_GLYPH;
            paint->u.glyph.glyphID = U16(at + 4);
            return true;
        case 11:
            if (!Fits(at, 3))
                return false;
            paint->format = FT_COLR_PAINTFORMAT_COLR_GLYPH;
            paint->u.colr_glyph.glyphID = U16(at + 1);
            return true;
        case 12: {
            if (!Fits(at, 7) || !Child(at, at + 1, &paint->u.transform.paint))
                return false;
            // The matrix stands apart from the paint, at an offset from the paint's start, and
            // takes six numbers of 4 bytes.
            const quint64 affine = at + U24(at + 4);
            if (!Fits(affine, 24))
                return false;
            paint->format = FT_COLR_PAINTFORMAT_TRANSFORM;
            FT_Affine23 &a = paint->u.transform.affine;
            // The table stores the matrix column by column, so yx comes before xy.
            a.xx = S32(affine);
            a.yx = S32(affine + 4);
            a.xy = S32(affine + 8);
            a.yy = S32(affine + 12);
            a.dx = S32(affine + 16);
            a.dy = S32(affine + 20);
            return true;
        }
        case 14:
            if (!Fits(at, 8) || !Child(at, at + 1, &paint->u.translate.paint))
                return false;
            paint->format = FT_COLR_PAINTFORMAT_TRANSLATE;
            paint->u.translate.dx = units(at + 4);
            paint->u.translate.dy = units(at + 6);
            return true;
        case 16:
        case 18:
        case 20:
        case 22: {
            const int format = U8(at);
            // Four formats become one structure. One scale or two, with or without a centre, make
            // the sizes 8, 12, 6 and 10 bytes for formats 16, 18, 20 and 22.
            const bool uniform = format >= 20;
            const bool centred = format == 18 || format == 22;
            const quint64 size = 4 + (uniform ? 2 : 4) + (centred ? 4 : 0);
            FT_PaintScale &scale = paint->u.scale;
            if (!Fits(at, size) || !Child(at, at + 1, &scale.paint))
                return false;
            paint->format = FT_COLR_PAINTFORMAT_SCALE;
            scale.scale_x = f2dot14(at + 4);
            scale.scale_y = uniform ? scale.scale_x : f2dot14(at + 6);
            // The centre follows the scales, so it starts 2 bytes earlier when a single scale
            // serves both axes.
            const quint64 centre = at + (uniform ? 6 : 8);
            scale.center_x = centred ? units(centre) : 0;
            scale.center_y = centred ? units(centre + 2) : 0;
            return true;
        }
        case 24:
        case 26: {
            const bool centred = U8(at) == 26;
            FT_PaintRotate &rotate = paint->u.rotate;
            if (!Fits(at, centred ? 10 : 6) || !Child(at, at + 1, &rotate.paint))
                return false;
            paint->format = FT_COLR_PAINTFORMAT_ROTATE;
            rotate.angle = f2dot14(at + 4);
            // Without a centre the origin is used, so Visit needs a single formula for both
            // formats.
            rotate.center_x = centred ? units(at + 6) : 0;
            rotate.center_y = centred ? units(at + 8) : 0;
            return true;
        }
        case 28:
        case 30: {
            const bool centred = U8(at) == 30;
            FT_PaintSkew &skew = paint->u.skew;
            if (!Fits(at, centred ? 12 : 8) || !Child(at, at + 1, &skew.paint))
                return false;
            paint->format = FT_COLR_PAINTFORMAT_SKEW;
            skew.x_skew_angle = f2dot14(at + 4);
            skew.y_skew_angle = f2dot14(at + 6);
            skew.center_x = centred ? units(at + 8) : 0;
            skew.center_y = centred ? units(at + 10) : 0;
            return true;
        }
        case 32: {
            FT_PaintComposite &composite = paint->u.composite;
            // The mode is checked before it is cast to the enumeration. The source's offset is at
            // 1, the mode at 4 and the backdrop's offset at 5.
            if (!Fits(at, 8) || U8(at + 4) >= FT_COLR_COMPOSITE_MAX ||
                !Child(at, at + 1, &composite.source_paint) || !Child(at, at + 5, &composite.backdrop_paint))
                return false;
            paint->format = FT_COLR_PAINTFORMAT_COMPOSITE;
            composite.composite_mode = FT_Composite_Mode(U8(at + 4));
            return true;
        }
        default:
            // Paints of variable fonts, and formats this reader does not
            // know, draw nothing.
            return false;
        }
    }

    // The box that bounds what the glyph draws, in font units (y upward),
    // when the table gives one.
    bool ClipBox(uint32_t glyph, QRectF *box) const
    {
        if (!mClips || !Fits(mClips, 5) || U8(mClips) != 1)
            return false;
        const quint64 count = U32(mClips + 1);
        // A clip record is 7 bytes: first glyph, last glyph and a 3-byte offset from the clip
        // list. All of them must fit before the first is read.
        if (!Fits(mClips + 5, count * 7))
            return false;
        // The first range that holds the glyph decides: if its box is unusable the search ends
        // with false, and DrawColourPaint measures the outlines instead.
        for (quint64 clip = 0; clip < count; ++clip) {
            const quint64 at = mClips + 5 + clip * 7;
            if (glyph < U16(at) || glyph > U16(at + 2))
                continue;
            const quint64 start = mClips + U24(at + 4);
            // Both box formats begin with the same four coordinates after the format byte; what
            // may follow them in format 2 is not read.
            if (!Fits(start, 9) || (U8(start) != 1 && U8(start) != 2))
                return false;
            const QPointF low(S16(start + 1), S16(start + 3));
            const QPointF high(S16(start + 5), S16(start + 7));
            if (high.x() <= low.x() || high.y() <= low.y())
                return false;
            *box = QRectF(low, high);
            return true;
        }
        return false;
    }

    bool Layer(FT_LayerIterator *layers, FT_OpaquePaint *paint) const
    {
        // Hands out one layer and steps the iterator. On failure the iterator stays where it was,
        // and false ends the loop in Visit.
        if (layers->layer >= layers->num_layers || !layers->p || layers->p < mData ||
            layers->p >= mData + mSize)
            return false;
        const quint64 at = quint64(layers->p - mData);
        if (!Fits(at, 4))
            return false;
        // Layer offsets count from the start of the layer list.
        const quint64 target = mLayers + quint64(U32(at));
        if (!Fits(target, 1))
            return false;
        paint->p = const_cast<FT_Byte *>(mData + target);
        paint->insert_root_transform = false;
        layers->p += 4;
        ++layers->layer;
        return true;
    }

    bool Stop(FT_ColorStop *stop, FT_ColorStopIterator *stops) const
    {
        // Works as Layer does, on records of 6 bytes: offset, palette index and alpha.
        if (stops->current_color_stop >= stops->num_color_stops || !stops->p || stops->p < mData ||
            stops->p >= mData + mSize)
            return false;
        const quint64 at = quint64(stops->p - mData);
        if (!Fits(at, 6))
            return false;
        stop->stop_offset = FT_F2Dot14(S16(at));
        stop->color.palette_index = FT_UInt16(U16(at + 2));
        stop->color.alpha = FT_F2Dot14(S16(at + 4));
        stops->p += 6;
        ++stops->current_color_stop;
        return true;
    }

private:
    // The first half guards the second: with `at` beyond the end, mSize - at would wrap to a huge
    // number and let anything through.
    bool Fits(quint64 at, quint64 length) const { return at <= mSize && length <= mSize - at; }
    // The readers give 0 for bytes outside the table, so where 0 could pass for a real value the
    // caller checks Fits first.
    uint32_t U8(quint64 at) const { return Fits(at, 1) ? mData[at] : 0; }
    uint32_t U16(quint64 at) const { return Fits(at, 2) ? uint32_t(mData[at]) << 8 | mData[at + 1] : 0; }
    // Through 16 bits so that the sign is kept: 0xFFFF is -1, not 65535.
    int32_t S16(quint64 at) const { return int16_t(uint16_t(U16(at))); }
    // Bytes 01 00 02 give 65538.
    uint32_t U24(quint64 at) const { return Fits(at, 3) ? U16(at) << 8 | mData[at + 2] : 0; }
    uint32_t U32(quint64 at) const { return Fits(at, 4) ? U16(at) << 16 | U16(at + 2) : 0; }
    int32_t S32(quint64 at) const { return int32_t(U32(at)); }

    // The paint an offset of 24 bits at `field` refers to, from the paint
    // at `at`.
    bool Child(quint64 at, quint64 field, FT_OpaquePaint *child) const
    {
        const quint64 offset = U24(field);
        // An offset of 0 would make the paint its own child. Longer rings are possible in a table,
        // and GraphPainter stops those with mOpen.
        if (offset == 0 || !Fits(at + offset, 1))
            return false;
        child->p = const_cast<FT_Byte *>(mData + at + offset);
        child->insert_root_transform = false;
        return true;
    }

    bool Line(quint64 at, FT_ColorLine *line) const
    {
        const quint64 offset = U24(at + 1);
        const quint64 start = at + offset;
        // Only the 3 bytes ahead of the stops are checked here. Stop checks each stop as it is
        // read, so a line with too high a count yields those that fit.
        if (offset == 0 || !Fits(start, 3))
            return false;
        const uint32_t extend = U8(start);
        // An extend value that is not known is treated as pad.
        line->extend =
            extend <= FT_COLR_PAINT_EXTEND_REFLECT ? FT_PaintExtend(extend) : FT_COLR_PAINT_EXTEND_PAD;
        line->color_stop_iterator.num_color_stops = U16(start + 1);
        line->color_stop_iterator.current_color_stop = 0;
        line->color_stop_iterator.p = const_cast<FT_Byte *>(mData + start + 3);
        return true;
    }

    // Not owned: the QByteArray given to the constructor must stay alive and unchanged.
    const FT_Byte *mData;
    quint64 mSize;
    // The list offsets count from the table's start, and 0 means the table has no such list.
    quint64 mBaseGlyphs = 0;
    quint64 mBaseCount = 0;
    quint64 mLayers = 0;
    quint64 mLayerCount = 0;
    quint64 mClips = 0;
};

// Walks a glyph's graph of paints, once to find where it draws and once to
// draw it into a picture of that part of the device.
class GraphPainter
{
public:
    // Keeps references to the glyph and the budget, and reads through glyph.table, so that pointer
    // must not be null.
    GraphPainter(const PaintedGlyph &glyph, PaintBudget &budget)
        : mGlyph(glyph), mBudget(budget), mReader(*glyph.table)
    {}

    // What a paint draws with: from its font units (y upward) to the
    // picture's pixels, and the outline it is clipped by there (none: the
    // whole picture).
    struct State
    {
        QTransform transform;
        QPainterPath clip;
        // Told apart from an empty clip, which would let nothing be drawn.
        bool clipped = false;
    };

    // Where the glyph's outlines reach, in the device's pixels.
    QRectF Reach(const FT_OpaquePaint &root, const QTransform &toDevice)
    {
        // A dry walk in which Fill paints nothing and only glyph paints widen mReach. Start does
        // not clear mReach, so one object is meant to measure once.
        mMeasuring = true;
        Start();
        State state;
        state.transform = toDevice;
        Visit(root, state, 0);
        return mReach;
    }

    // Draws the glyph into `picture`, which covers the device from `corner`,
    // within `clip` (in the device's pixels) unless it is empty.
    void Draw(const FT_OpaquePaint &root, const QTransform &toDevice, QImage &picture, const QPoint &corner,
              const QPainterPath &clip)
    {
        mMeasuring = false;
        Start();
        mLayer = &picture;
        // The picture itself counts as held, so Composite judges its own pictures on top of it.
        mHeldPixels = qint64(picture.width()) * picture.height();
        State state;
        // Qt applies the left factor of a product first: font units to the device, then the shift.
        // With the corner at (100, 50), device pixel (110, 55) is (10, 5) in the picture.
        const QTransform toPicture = QTransform::fromTranslate(-corner.x(), -corner.y());
        state.transform = toDevice * toPicture;
        state.clip = toPicture.map(clip);
        state.clipped = !clip.isEmpty();
        Visit(root, state, 0);
    }

private:
    void Start()
    {
        // Puts back what belongs to one walk. The shared budget is left alone, so a measuring walk
        // uses up paints as well.
        mPaints = 0;
        mStopped = false;
        mCompositeDepth = 0;
        mOpen.clear();
        // The glyph counts as open from the start, so a paint that refers back to it is skipped.
        mGlyphs.assign(1, mGlyph.glyph);
    }

    QColor Colour(const FT_ColorIndex &index) const
    {
        // Index 0xFFFF asks for the foreground; the foreground also stands in when there is no
        // palette or the index is past its end.
        QColor colour = mGlyph.foreground;
        if (index.palette_index != 0xFFFF && mGlyph.palette && index.palette_index < mGlyph.palette->size())
            colour = mGlyph.palette->at(index.palette_index);
        // The paint's alpha multiplies the colour's own: 0.5 with an alpha of 8192 gives 0.25.
        colour.setAlphaF(float(colour.alphaF() * std::clamp(index.alpha / 16384.0, 0.0, 1.0)));
        return colour;
    }

    // The stops of a colour line in order of offset (those at the same
    // offset in the order given).
    std::vector<Stop> Stops(FT_ColorLine line) const
    {
        // `line` is a copy, so moving its iterator leaves the paint's own untouched.
        std::vector<Stop> stops;
        FT_ColorStop stop;
        while (int(stops.size()) < kMostStops && mReader.Stop(&stop, &line.color_stop_iterator))
            stops.push_back({stop.stop_offset / 16384.0, Colour(stop.color)});
        // The later steps need ascending offsets, and the sort must be stable because at a step
        // the order of two equal offsets says which colour comes first.
        std::stable_sort(stops.begin(), stops.end(),
                         [](const Stop &a, const Stop &b) { return a.offset < b.offset; });
        return stops;
    }

    // Qt's stops for stops from `first` to `last`, taken to 0 and 1.
    static QGradientStops GradientStops(const std::vector<Stop> &stops)
    {
        // Needs stops that span more than nothing; the callers deal with shorter lines before they
        // come here.
        const qreal first = stops.front().offset;
        const qreal span = stops.back().offset - first;
        QGradientStops out;
        // Below any offset, so the first stop is not pushed up. Stops at 0.2, 0.6, 0.6 and 1.0
        // come out at 0, 0.5, 0.500001 and 1.
        qreal previous = -1;
        for (const Stop &stop : stops) {
            // Qt keeps one stop of each offset: a step keeps both colours.
            const qreal offset = std::clamp(qMax((stop.offset - first) / span, previous + 1e-6), 0.0, 1.0);
            out.append({offset, stop.colour});
            previous = offset;
        }
        return out;
    }

    // Fills what the state clips to with `brush`.
    void Fill(const QBrush &brush, const State &state)
    {
        if (mMeasuring || !mLayer)
            return;
        QPainterPath area = state.clip;
        if (!state.clipped)
            area.addRect(QRectF(mLayer->rect()));
        // Only what falls on the picture is charged for and painted.
        const QRectF bounds = area.boundingRect() & QRectF(mLayer->rect());
        if (bounds.isEmpty())
            return;
        // Charged by the bounding box before painting, plus one so that even the smallest fill
        // costs something: 100.5 by 10 costs 1006.
        mBudget.pixels -= qint64(bounds.width() * bounds.height()) + 1;
        if (mBudget.pixels < 0) {
            // Ends the whole walk, not just this fill. What has been painted so far stays in the
            // picture and is still shown.
            mStopped = true;
            return;
        }
        QPainter painter(mLayer);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.fillPath(area, brush);
    }

    void FillGradient(QGradient &gradient, const std::vector<Stop> &stops, FT_PaintExtend extend,
                      const QTransform &transform, const State &state)
    {
        gradient.setStops(GradientStops(stops));
        gradient.setSpread(SpreadOf(extend));
        QBrush brush(gradient);
        // The area is already in the picture's pixels but the gradient is in font units, so the
        // transform belongs to the brush and not to the painter.
        brush.setTransform(transform);
        Fill(brush, state);
    }

    void Linear(const FT_PaintLinearGradient &paint, const State &state)
    {
        const std::vector<Stop> stops = Stops(paint.colorline);
        if (stops.empty())
            return;
        const qreal span = stops.back().offset - stops.front().offset;
        // With all stops at one place there is no length to scale by, so the last colour fills the
        // area.
        if (span < 1e-6) {
            Fill(QBrush(stops.back().colour), state);
            return;
        }
        const QPointF p0(FromFixed(paint.p0.x), FromFixed(paint.p0.y));
        QPointF p1(FromFixed(paint.p1.x), FromFixed(paint.p1.y));
        const QPointF p2(FromFixed(paint.p2.x), FromFixed(paint.p2.y));
        // The colours run along p0 to p1, and stay the same along lines
        // parallel to p0 to p2: p1 is taken to the normal of that line.
        const QPointF normal(-(p2.y() - p0.y()), p2.x() - p0.x());
        const qreal length = QPointF::dotProduct(normal, normal);
        // The length is 0 when p2 equals p0, and p1 is then used as given.
        if (length > 1e-9) {
            const QPointF along = p1 - p0;
            const qreal dot = QPointF::dotProduct(along, normal);
            // When p1 lies on the line from p0 to p2 the projection would fall onto p0, so p1 is
            // kept. Otherwise, with p0 (0, 0), p1 (100, 50) and p2 (0, 100), the normal is (-100,
            // 0), dot / length is -1 and p1 becomes (100, 0).
            if (qAbs(dot) > 1e-9 * std::sqrt(length * QPointF::dotProduct(along, along)))
                p1 = p0 + normal * (dot / length);
        }
        const QPointF from = p0 + (p1 - p0) * stops.front().offset;
        const QPointF to = p0 + (p1 - p0) * stops.back().offset;
        if (QPointF::dotProduct(to - from, to - from) < 1e-12)
            return;
        QLinearGradient gradient(from, to);
        FillGradient(gradient, stops, paint.colorline.extend, state.transform, state);
    }

    void Radial(const FT_PaintRadialGradient &paint, const State &state)
    {
        const std::vector<Stop> stops = Stops(paint.colorline);
        if (stops.empty())
            return;
        const qreal first = stops.front().offset;
        const qreal last = stops.back().offset;
        if (last - first < 1e-6) {
            Fill(QBrush(stops.back().colour), state);
            return;
        }
        const QPointF c0(FromFixed(paint.c0.x), FromFixed(paint.c0.y));
        const QPointF c1(FromFixed(paint.c1.x), FromFixed(paint.c1.y));
        const qreal r0 = FromFixed(paint.r0);
        const qreal r1 = FromFixed(paint.r1);
        // Circles are taken at the first and last stop, as the ends are in Linear. Radii of 10 and
        // 50 with a last stop at 1.5 give 10 + 40 * 1.5 = 70.
        const QPointF from = c0 + (c1 - c0) * first;
        const QPointF to = c0 + (c1 - c0) * last;
        // A stop outside 0 to 1 can take the radius below zero, so it is held at 0.
        const qreal fromRadius = qMax<qreal>(0, r0 + (r1 - r0) * first);
        const qreal toRadius = qMax<qreal>(0, r0 + (r1 - r0) * last);
        if (toRadius < 1e-6 && fromRadius < 1e-6)
            return;
        // Qt's runs from its focal circle (0) to its centre circle (1).
        QRadialGradient gradient(to, toRadius, from, fromRadius);
        FillGradient(gradient, stops, paint.colorline.extend, state.transform, state);
    }

    void Sweep(const FT_PaintSweepGradient &paint, const State &state)
    {
        const std::vector<Stop> stops = Stops(paint.colorline);
        if (stops.empty())
            return;
        const qreal first = stops.front().offset;
        const qreal span = stops.back().offset - first;
        // Angles are counter-clockwise from the x axis, in half turns less
        // one (so that a whole turn can be said).
        const qreal start = (FromFixed(paint.start_angle) + 1) * 180;
        // A stored -1 is 0 degrees, 0 is 180 and 1 is 360.
        const qreal end = (FromFixed(paint.end_angle) + 1) * 180;
        // No angle and no span are told apart: stops all at one offset still fill with the last
        // colour, while a sweep of no angle draws nothing.
        if (qAbs(end - start) < 1e-6 || span < 1e-6) {
            if (span < 1e-6)
                Fill(QBrush(stops.back().colour), state);
            return;
        }
        const FT_PaintExtend extend = paint.colorline.extend;
        // The colour line's offset at an angle, and its colour there as
        // extended past its stops.
        const auto offsetAt = [&](qreal angle) {
            // Falls as the angle grows when the end lies before the start, which is why the lowest
            // and highest offsets are sorted out below.
            return (angle - start) / (end - start);
        };
        const auto colourAt = [&](qreal offset) {
            // u is the place within the stops, 0 at the first and 1 at the last. At -0.25 repeat
            // gives 0.75, reflect 0.25 and pad 0; at 1.25 repeat gives 0.25, reflect 0.75 and pad
            // 1.
            qreal u = (offset - first) / span;
            if (extend == FT_COLR_PAINT_EXTEND_REPEAT) {
                u -= std::floor(u);
            } else if (extend == FT_COLR_PAINT_EXTEND_REFLECT) {
                u = std::fmod(qAbs(u), 2.0);
                if (u > 1)
                    u = 2 - u;
            }
            return ColourAt(stops, first + std::clamp(u, 0.0, 1.0) * span);
        };
        // Qt's conical gradient runs once round the centre: its stops are
        // the colour line's wherever they fall in a turn from the x axis
        // (repeated or reflected as many times as they fall), or samples of
        // it where that would be too many.
        std::vector<qreal> angles{0, 360};
        const qreal lowest = qMin(offsetAt(0), offsetAt(360));
        const qreal highest = qMax(offsetAt(0), offsetAt(360));
        // Enough repeats to cover the turn, and two more for those cut at either end. A line from
        // 0 to 1 over the first 90 degrees reaches offset 4 at 360, which makes 6 periods.
        const qreal periods = extend == FT_COLR_PAINT_EXTEND_PAD ? 1 : (highest - lowest) / span + 2;
        // Each stop can give two angles in each period, hence the factor 2. Past the limit the
        // turn is sampled at 512 equal steps of about 0.7 degrees.
        if (periods * qreal(stops.size()) * 2 > kMostSweepStops) {
            for (int i = 1; i < kMostSweepStops / 2; ++i)
                angles.push_back(360.0 * i / (kMostSweepStops / 2));
        } else {
            const qreal firstPeriod =
                extend == FT_COLR_PAINT_EXTEND_PAD ? 0 : std::floor((lowest - first) / span);
            for (qreal period = firstPeriod; period < firstPeriod + periods; ++period) {
                for (const Stop &stop : stops) {
                    // The stop's own place and its mirrored one: reflected periods run backwards,
                    // and in the others the mirrored angle is merely one more sample.
                    for (const qreal offset : {first + period * span + (stop.offset - first),
                                               first + period * span + (stops.back().offset - stop.offset)}) {
                        const qreal angle = start + offset * (end - start);
                        // The two ends of the turn are in the list already.
                        if (angle > 0 && angle < 360)
                            angles.push_back(angle);
                    }
                }
            }
        }
        std::sort(angles.begin(), angles.end());
        // std::unique drops only neighbours that are equal, so the sort has to come first.
        angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
        QGradientStops sweep;
        constexpr qreal kStep = 1e-4; // of a degree, either side of a stop
        for (const qreal angle : angles) {
            // Each angle becomes two stops just beside it, so a sudden change of colour stays
            // sharp: 90 degrees gives about 0.24999972 and 0.25000028. At 0 and 360 only the side
            // within the turn is added.
            if (angle > 0)
                sweep.append(
                    {std::clamp((angle - kStep) / 360, 0.0, 1.0), colourAt(offsetAt(angle - kStep))});
            if (angle < 360)
                sweep.append(
                    {std::clamp((angle + kStep) / 360, 0.0, 1.0), colourAt(offsetAt(angle + kStep))});
        }
        // Qt's conical gradient turns the other way from its angle, in y
        // downward coordinates: drawn in those, it turns as the glyph's.
        QConicalGradient gradient(QPointF(FromFixed(paint.center.x), -FromFixed(paint.center.y)), 0);
        gradient.setStops(sweep);
        QBrush brush(gradient);
        // The gradient is set up with y downward, so it is flipped back to font units before the
        // state's transform is applied.
        brush.setTransform(kFlip * state.transform);
        Fill(brush, state);
    }

    // Draws `child` with its own transform on top of the state's.
    void Transformed(const FT_OpaquePaint &child, const QTransform &transform, const State &state, int depth)
    {
        // A copy, so the paint's siblings go on with the state they were given.
        State inner = state;
        // The child's transform comes first and those of its parents after it, as nested paints
        // ask.
        inner.transform = transform * state.transform;
        // A transform that flattens everything, such as a scale of 0, has nothing to show. The sum
        // turns infinite or NaN if any of its parts is, so one test covers six numbers.
        if (!inner.transform.isInvertible() ||
            !std::isfinite(inner.transform.m11() + inner.transform.m12() + inner.transform.m21() +
                           inner.transform.m22() + inner.transform.dx() + inner.transform.dy()))
            return;
        Visit(child, inner, depth + 1);
    }

    void Composite(const FT_PaintComposite &paint, const State &state, int depth)
    {
        // Both sides count towards the reach whatever the mode, so it may come out larger than
        // what is drawn, but no pictures are needed.
        if (mMeasuring) {
            Visit(paint.backdrop_paint, state, depth + 1);
            Visit(paint.source_paint, state, depth + 1);
            return;
        }
        // Each side is drawn into a picture of its own, the source then
        // composed onto the backdrop, and the backdrop drawn over the rest.
        const qint64 pixels = qint64(mLayer->width()) * mLayer->height();
        // Held pictures add up as composites nest. With a picture of 1024 by 1024, three nested
        // composites hold 7340032 pixels, and a fourth would need 9437184, over the limit of
        // 8388608, so it draws nothing.
        if (mCompositeDepth >= kDeepestComposite || mHeldPixels + 2 * pixels > kMostHeldPixels)
            return;
        mBudget.pixels -= 2 * pixels;
        if (mBudget.pixels < 0) {
            mStopped = true;
            return;
        }
        // As large as the current layer, so the state's transform and clip hold in them unchanged.
        QImage backdrop(mLayer->size(), QImage::Format_ARGB32_Premultiplied);
        QImage source(mLayer->size(), QImage::Format_ARGB32_Premultiplied);
        if (backdrop.isNull() || source.isNull())
            return;
        // A new QImage starts with undefined pixels, so both must be cleared first.
        backdrop.fill(Qt::transparent);
        source.fill(Qt::transparent);
        QImage *const outer = mLayer;
        ++mCompositeDepth;
        mHeldPixels += 2 * pixels;
        // Fill and nested composites draw into whatever mLayer points at, so it is switched for
        // each side.
        mLayer = &backdrop;
        Visit(paint.backdrop_paint, state, depth + 1);
        mLayer = &source;
        Visit(paint.source_paint, state, depth + 1);
        // mLayer must leave the local pictures before they go out of scope. Visit returns normally
        // even when the budget has run out, so this and the counters are put back then too.
        mLayer = outer;
        mHeldPixels -= 2 * pixels;
        --mCompositeDepth;
        {
            // The block ends this painter before the backdrop is used as a source. The source
            // covers the whole picture, so modes that clear where it is transparent do so
            // everywhere.
            QPainter painter(&backdrop);
            painter.setCompositionMode(CompositionOf(paint.composite_mode));
            painter.drawImage(0, 0, source);
        }
        // The result goes over the layer in the ordinary way; the paint's mode has already acted
        // between its two sides.
        QPainter painter(mLayer);
        painter.drawImage(0, 0, backdrop);
    }

    void Visit(const FT_OpaquePaint &opaque, const State &state, int depth)
    {
        // Once the walk has stopped, the visits still to come return here and the recursion
        // unwinds.
        if (mStopped)
            return;
        // Counted before the paint is read, so a damaged one costs as well. One limit is for this
        // walk, the other is shared through the budget.
        if (++mPaints > kMostPaints || --mBudget.paints < 0) {
            mStopped = true;
            return;
        }
        // Too deep, or a paint inside itself: that part draws nothing.
        if (depth > kDeepest || std::find(mOpen.begin(), mOpen.end(), opaque.p) != mOpen.end())
            return;
        FT_COLR_Paint paint;
        // A paint that cannot be read is left out by itself, and its siblings are still drawn.
        if (!mReader.Paint(opaque, &paint))
            return;
        // Has to be matched by the pop_back at the end, so the cases below leave with break and
        // never with return.
        mOpen.push_back(opaque.p);
        switch (paint.format) {
        case FT_COLR_PAINTFORMAT_COLR_LAYERS: {
            // Layers are drawn in the order of the list, so later ones lie on top.
            FT_LayerIterator layers = paint.u.colr_layers.layer_iterator;
            FT_OpaquePaint layer{nullptr, false};
            while (!mStopped && mReader.Layer(&layers, &layer))
                Visit(layer, state, depth + 1);
            break;
        }
        case FT_COLR_PAINTFORMAT_SOLID:
            Fill(QBrush(Colour(paint.u.solid.color)), state);
            break;
        case FT_COLR_PAINTFORMAT_LINEAR_GRADIENT:
            Linear(paint.u.linear_gradient, state);
            break;
        case FT_COLR_PAINTFORMAT_RADIAL_GRADIENT:
            Radial(paint.u.radial_gradient, state);
            break;
        case FT_COLR_PAINTFORMAT_SWEEP_GRADIENT:
            Sweep(paint.u.sweep_gradient, state);
            break;
        case FT_COLR_PAINTFORMAT_GLYPH: {
            const QPainterPath outline = mGlyph.outline(paint.u.glyph.glyphID);
            if (outline.isEmpty())
                break;
            // Outlines have y downward and the state's transform expects font units with y upward,
            // so the flip is applied first.
            const QPainterPath placed = (kFlip * state.transform).map(outline);
            if (mMeasuring) {
                // What is drawn inside it stays inside it.
                mReach |= placed.boundingRect();
                break;
            }
            State inner = state;
            // Nested outlines narrow each other: a fill reaches only where all the glyph paints
            // around it overlap.
            inner.clip = state.clipped ? state.clip.intersected(placed) : placed;
            inner.clipped = true;
            if (!inner.clip.isEmpty())
                Visit(paint.u.glyph.paint, inner, depth + 1);
            break;
        }
        case FT_COLR_PAINTFORMAT_COLR_GLYPH: {
            const FT_UInt glyph = paint.u.colr_glyph.glyphID;
            FT_OpaquePaint root{nullptr, false};
            // A glyph that is already being drawn is not entered again, which would never end.
            // Once popped it may be used again elsewhere in the graph.
            if (std::find(mGlyphs.begin(), mGlyphs.end(), glyph) != mGlyphs.end() ||
                !mReader.GlyphPaint(glyph, &root))
                break;
            mGlyphs.push_back(glyph);
            // Drawn with the current transform and clip; the clip box of this inner glyph is not
            // looked up.
            Visit(root, state, depth + 1);
            mGlyphs.pop_back();
            break;
        }
        case FT_COLR_PAINTFORMAT_TRANSFORM: {
            // Qt's x is m11 * x + m21 * y + dx, so yx goes in second and xy third.
            const FT_Affine23 &a = paint.u.transform.affine;
            Transformed(paint.u.transform.paint,
                        QTransform(FromFixed(a.xx), FromFixed(a.yx), FromFixed(a.xy), FromFixed(a.yy),
                                   FromFixed(a.dx), FromFixed(a.dy)),
                        state, depth);
            break;
        }
        case FT_COLR_PAINTFORMAT_TRANSLATE:
            Transformed(
                paint.u.translate.paint,
                QTransform::fromTranslate(FromFixed(paint.u.translate.dx), FromFixed(paint.u.translate.dy)),
                state, depth);
            break;
        case FT_COLR_PAINTFORMAT_SCALE: {
            const FT_PaintScale &s = paint.u.scale;
            const qreal x = FromFixed(s.scale_x);
            const qreal y = FromFixed(s.scale_y);
            const qreal cx = FromFixed(s.center_x);
            const qreal cy = FromFixed(s.center_y);
            // The shift keeps the centre where it is: with a scale of 2 about 100 it is -100, and
            // 100 maps to 200 - 100 = 100.
            Transformed(s.paint, QTransform(x, 0, 0, y, cx - x * cx, cy - y * cy), state, depth);
            break;
        }
        case FT_COLR_PAINTFORMAT_ROTATE: {
            const FT_PaintRotate &r = paint.u.rotate;
            // Angles are in half turns, so 0.5 is 90 degrees, counter-clockwise while y points
            // upward.
            const qreal angle = FromFixed(r.angle) * M_PI;
            const qreal c = std::cos(angle);
            const qreal s = std::sin(angle);
            const qreal cx = FromFixed(r.center_x);
            const qreal cy = FromFixed(r.center_y);
            // The shift again holds the centre: 90 degrees about (100, 0) shifts by (100, -100),
            // which takes (100, 0) back to itself.
            Transformed(r.paint, QTransform(c, s, -s, c, cx - (c * cx - s * cy), cy - (s * cx + c * cy)),
                        state, depth);
            break;
        }
        case FT_COLR_PAINTFORMAT_SKEW: {
            const FT_PaintSkew &k = paint.u.skew;
            // Counter-clockwise: a positive x skew leans up and to the left.
            const qreal x = std::tan(-FromFixed(k.x_skew_angle) * M_PI);
            // An angle of 0.25 is 45 degrees, a slope of 1.
            const qreal y = std::tan(FromFixed(k.y_skew_angle) * M_PI);
            const qreal cx = FromFixed(k.center_x);
            const qreal cy = FromFixed(k.center_y);
            // Each axis is shifted by the slope times the other coordinate of the centre, so the
            // centre does not move.
            Transformed(k.paint, QTransform(1, y, x, 1, -x * cy, -y * cx), state, depth);
            break;
        }
        case FT_COLR_PAINTFORMAT_COMPOSITE:
            Composite(paint.u.composite, state, depth);
            break;
        default:
            break;
        }
        mOpen.pop_back();
    }

    const PaintedGlyph &mGlyph;
    PaintBudget &mBudget;
    PaintReader mReader;
    bool mMeasuring = false;
    // Set when a limit is passed and cleared by Start alone.
    bool mStopped = false;
    int mPaints = 0;
    int mCompositeDepth = 0;
    // Pixels of the main picture and of the composites open around the current paint; Composite
    // adds and takes off its own share.
    qint64 mHeldPixels = 0;
    QRectF mReach;
    // Where Fill paints: the picture given to Draw, or one side of the innermost composite. Null
    // until Draw is called.
    QImage *mLayer = nullptr;
    // The paints being drawn, and the colour glyphs, outermost first.
    std::vector<const FT_Byte *> mOpen;
    // Holds glyphs where mOpen holds paints; together they keep a graph that refers to itself from
    // being followed for ever.
    std::vector<FT_UInt> mGlyphs;
};

} // namespace

QByteArray ColourPaintTable(FT_Face face)
{
    constexpr FT_ULong kTag = FT_MAKE_TAG('C', 'O', 'L', 'R');
    FT_ULong length = 0;
    // The length is asked for first, and one beyond the font's stream is refused before memory is
    // set aside for it.
    if (!face || FT_Load_Sfnt_Table(face, kTag, 0, nullptr, &length) != 0 || length < 34 ||
        length > FT_ULong(face->stream->size))
        return QByteArray();
    QByteArray table(qsizetype(length), Qt::Uninitialized);
    // The table is kept only when it was read in full; any failure gives the same empty array as a
    // font without the table.
    if (FT_Load_Sfnt_Table(face, kTag, 0, reinterpret_cast<FT_Byte *>(table.data()), &length) != 0 ||
        length != FT_ULong(table.size()))
        return QByteArray();
    // Only a table of version 1 has graphs of paints.
    if (table.at(0) != 0 || table.at(1) != 1)
        return QByteArray();
    return table;
}

bool HasColourPaint(const QByteArray &table, uint32_t glyph)
{
    FT_OpaquePaint root{nullptr, false};
    // Says that the glyph has a root paint within the table, not that the paint itself can be
    // read.
    return !table.isEmpty() && PaintReader(table).GlyphPaint(glyph, &root);
}

void DrawColourPaint(QPainter &painter, const PaintedGlyph &glyph, PaintBudget &budget)
{
    FT_OpaquePaint root{nullptr, false};
    // The order matters: the table's pointer is tested before it is read through, and a budget
    // used up by earlier glyphs ends the call before any work.
    if (!glyph.table || !glyph.outline || !painter.device() || budget.paints <= 0 || budget.pixels <= 0 ||
        !PaintReader(*glyph.table).GlyphPaint(glyph.glyph, &root))
        return;
    painter.save();
    // Puts the painter back on each of the early returns below as well as at the end.
    const auto restore = qScopeGuard([&painter] { painter.restore(); });
    // Reset before deviceTransform is read, so what remains is the mapping to the device's pixels.
    // The caller's own transform has no part in the drawing; glyph.place must carry it.
    painter.resetTransform();
    const QTransform device = painter.deviceTransform();
    // From the glyph's font units, y upward, to the device's pixels.
    const QTransform toDevice = kFlip * glyph.place * device;
    // Only the part of the device the glyph reaches and the painter may
    // draw on is drawn, in a picture of its own.
    const QPaintDevice &target = *painter.device();
    // For a device that counts its width in logical pixels, 400 at a ratio of 2 is 800 device
    // pixels.
    const qreal ratio = qMax<qreal>(1, target.devicePixelRatioF());
    QRectF visible(0, 0, target.width() * ratio, target.height() * ratio);
    // Only the bounds of the clip are used, to keep the picture small; its exact shape still
    // applies when the picture is drawn.
    if (painter.hasClipping())
        visible &= device.mapRect(painter.clipBoundingRect());
    GraphPainter graph(glyph, budget);
    // The glyph's clip box where it has one, else where its outlines reach.
    QRectF box;
    // Left empty when no clip is needed, which Draw takes as unclipped.
    QPainterPath clip;
    QRectF reach;
    if (PaintReader(*glyph.table).ClipBox(glyph.glyph, &box)) {
        QPainterPath boxPath;
        boxPath.addRect(box);
        boxPath = toDevice.map(boxPath);
        reach = boxPath.boundingRect();
        // Upright, the box is the picture's own edge; slanted, it clips.
        if (toDevice.type() > QTransform::TxScale)
            clip = boxPath;
    } else {
        // The measuring walk is made only without a usable clip box, since it spends paints from
        // the budget.
        reach = graph.Reach(root, toDevice);
    }
    // Rounds outward so that partly covered pixels are kept: 10.2 to 20.5 becomes 10 to 21. The
    // second intersection takes off what that adds beyond the visible part.
    const QRect area = (reach & visible).toAlignedRect() & visible.toAlignedRect();
    // A glyph that would need a larger picture is not drawn at all.
    if (area.isEmpty() || qint64(area.width()) * area.height() > kMostHeldPixels)
        return;
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return;
    picture.fill(Qt::transparent);
    graph.Draw(root, toDevice, picture, area.topLeft(), clip);
    // Pixel for pixel onto the device.
    painter.setWorldTransform(device.inverted());
    // The painter's opacity and composition mode act here once, on the finished glyph, and not on
    // each paint in it.
    painter.drawImage(area.topLeft(), picture);
}

} // namespace display
