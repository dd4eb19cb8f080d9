#include "display/sample_text.h"

#include "display/colour_paint.h"
#include "display/face_cache.h"
#include "display/glyph_fill.h"
#include "display/sample_face.h"
#include "display/text_runs.h"
#include "display/text_shaping.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QtMath>

#include <algorithm>
#include <utility>
#include <vector>

namespace display {

namespace {

// The slant of synthetic italic, as FreeType's: about 12 degrees.
constexpr qreal kSyntheticSlant = 0.2;

} // namespace

// One laying out of a text in a face at a style's size: the measures every
// line shares, where the next line goes, and the lines made so far.
class SampleText::LayoutPass
{
public:
    LayoutPass(SampleFace &face, const SampleStyle &style, qreal scale, int width, const QRect &keepOut,
               int firstTop);

    // Lays the paragraph out in lines from the pen's place on, while lines
    // start above `height` (the first always).
    void LayOutParagraph(const QString &paragraph, int height);

    qreal y = 0; // where the next line's top goes
    QList<Line> lines;

private:
    // What each UTF-16 unit of a paragraph adds to a line's width, from the
    // shaping of the whole paragraph (a glyph counts for its cluster's first
    // unit), and the glyphs of each unit's cluster, for the ink at a line's
    // ends.
    struct Measured
    {
        ShapedParagraph shaped;
        std::vector<qreal> advances;
        std::vector<std::vector<ShapedGlyph>> clusters;
        std::vector<qreal> overhangs; // read when first asked for; -1 until then
    };

    // How far the ink of glyphs that follow each other reaches right of
    // their advances, in pixels: an italic "f", or any letter slanted, leans
    // past its advance, into the tags or over the box's edge unless a line
    // leaves room for it.
    qreal OverhangOf(const std::vector<ShapedGlyph> &glyphs) const;
    // The top and width of a line that would start at `top`.
    std::pair<qreal, qreal> Available(qreal top) const;
    Measured Measure(const BidiParagraph &bidi) const;
    // The width of [start, end) of the paragraph without the spaces at its
    // end, with the ink that leans past the advances at either end (the
    // right one in a right-to-left line).
    qreal WidthOf(const QString &paragraph, Measured &measured, qsizetype start, qsizetype end) const;
    // Where the line that starts at `start` ends: the last of `breaks` that
    // fits in `lineWidth`, or -1 when not even the first word does.
    qsizetype LastBreakThatFits(const QString &paragraph, Measured &measured, const QList<qsizetype> &breaks,
                                qsizetype start, qreal lineWidth) const;
    // Where a word wider than the line breaks between two of its letters,
    // keeping at least one on the line.
    qsizetype BreakInsideWord(const QString &paragraph, Measured &measured, qsizetype start,
                              qreal lineWidth) const;
    void AddLine(qreal top, qreal lineWidth, const BidiParagraph &bidi, const ShapedParagraph &shaped,
                 qsizetype start, qsizetype end);

    SampleFace &mFace;
    const SampleStyle &mStyle;
    const qreal mScale;
    const int mWidth;
    const QRect mKeepOut;
    const bool mEmbolden;
    const qreal mExtraAdvance;
    const int mAscent;
    const int mLineHeight;
    const qreal mSlant;
};

SampleText::LayoutPass::LayoutPass(SampleFace &face, const SampleStyle &style, qreal scale, int width,
                                   const QRect &keepOut, int firstTop)
    : y(firstTop), mFace(face), mStyle(style), mScale(scale), mWidth(width), mKeepOut(keepOut),
      mEmbolden(style.bold && !face.isBold), mExtraAdvance(mEmbolden ? qreal(face.EmboldenStrength()) : 0),
      mAscent(qMax(0, qCeil(face.ascender * scale))),
      mLineHeight(qMax(1, mAscent + qMax(0, qCeil(-face.descender * scale)))),
      mSlant(style.italic && !face.isItalic ? kSyntheticSlant : 0)
{}

qreal SampleText::LayoutPass::OverhangOf(const std::vector<ShapedGlyph> &glyphs) const
{
    qreal pen = 0;
    qreal ink = 0;
    for (const auto &glyph : glyphs) {
        const GlyphOutline &outline = mFace.Outline(glyph.id, mEmbolden);
        if (!outline.IsEmpty()) {
            const QRectF bounds = outline.ControlPointRect();
            ink = qMax(ink, pen + glyph.xOffset + bounds.right() - mSlant * qMin<qreal>(0, bounds.top()));
        }
        pen += glyph.advance;
    }
    return qMax<qreal>(0, ink - pen) * mScale;
}

std::pair<qreal, qreal> SampleText::LayoutPass::Available(qreal top) const
{
    // A line beside the tags ends at their left edge; where that leaves
    // less than half the box, the line moves below them instead.
    if (!mKeepOut.isEmpty() && top < mKeepOut.bottom() + 1 && top + mLineHeight > mKeepOut.top()) {
        const qreal left = mKeepOut.left() - 2;
        if (left >= mWidth / 2.0)
            return {top, left};
        return {qreal(mKeepOut.bottom() + 1), qreal(mWidth)};
    }
    return {top, qreal(mWidth)};
}

SampleText::LayoutPass::Measured SampleText::LayoutPass::Measure(const BidiParagraph &bidi) const
{
    const QString &paragraph = bidi.text;
    Measured measured;
    measured.advances.assign(paragraph.size() + 1, 0);
    measured.clusters.resize(paragraph.size() + 1);
    measured.overhangs.assign(paragraph.size() + 1, -1);
    ShapedParagraph &shaped = measured.shaped;
    shaped.runs = LogicalRuns(bidi);
    for (const TextRun &run : std::as_const(shaped.runs)) {
        ShapeRun(mFace, paragraph, run, mExtraAdvance, shaped.glyphs);
        shaped.runEnds.push_back(shaped.glyphs.size());
    }
    for (const ShapedGlyph &glyph : shaped.glyphs) {
        const qsizetype unit = qMin<qsizetype>(glyph.cluster, paragraph.size());
        measured.advances[unit] += glyph.advance * mScale;
        measured.clusters[unit].push_back(glyph);
    }
    return measured;
}

qreal SampleText::LayoutPass::WidthOf(const QString &paragraph, Measured &measured, qsizetype start,
                                      qsizetype end) const
{
    const auto overhangAt = [&](qsizetype unit) {
        if (measured.overhangs[unit] < 0)
            measured.overhangs[unit] = OverhangOf(measured.clusters[unit]);
        return measured.overhangs[unit];
    };
    while (end > start && paragraph.at(end - 1).isSpace())
        --end;
    qreal sum = 0;
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = start; i < end; ++i) {
        sum += measured.advances[i];
        if (!measured.clusters[i].empty()) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (last >= 0)
        sum += qMax(overhangAt(first), overhangAt(last));
    return sum;
}

qsizetype SampleText::LayoutPass::LastBreakThatFits(const QString &paragraph, Measured &measured,
                                                    const QList<qsizetype> &breaks, qsizetype start,
                                                    qreal lineWidth) const
{
    qsizetype end = -1;
    for (qsizetype candidate : breaks) {
        if (candidate <= start)
            continue;
        if (WidthOf(paragraph, measured, start, candidate) > lineWidth + 0.01)
            break;
        end = candidate;
    }
    return end;
}

qsizetype SampleText::LayoutPass::BreakInsideWord(const QString &paragraph, Measured &measured,
                                                  qsizetype start, qreal lineWidth) const
{
    qsizetype end = -1;
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, paragraph);
    letters.setPosition(start);
    for (qsizetype at = letters.toNextBoundary(); at > 0; at = letters.toNextBoundary()) {
        if (end >= 0 && WidthOf(paragraph, measured, start, at) > lineWidth + 0.01)
            break;
        end = at;
    }
    if (end <= start)
        end = paragraph.size();
    return end;
}

void SampleText::LayoutPass::LayOutParagraph(const QString &paragraph, int height)
{
    const BidiParagraph bidi = AnalyseParagraph(paragraph);
    Measured measured = Measure(bidi);
    if (paragraph.isEmpty()) {
        const auto [top, lineWidth] = Available(y);
        AddLine(top, lineWidth, bidi, measured.shaped, 0, 0);
        y = top + mLineHeight;
        return;
    }
    QList<qsizetype> breaks;
    QTextBoundaryFinder lineBreaks(QTextBoundaryFinder::Line, paragraph);
    for (qsizetype at = lineBreaks.toNextBoundary(); at > 0; at = lineBreaks.toNextBoundary())
        breaks.append(at);
    if (breaks.isEmpty() || breaks.last() != paragraph.size())
        breaks.append(paragraph.size());

    qsizetype start = 0;
    while (start < paragraph.size()) {
        if (!lines.isEmpty() && y >= height)
            break;
        const auto [top, lineWidth] = Available(y);
        qsizetype end = LastBreakThatFits(paragraph, measured, breaks, start, lineWidth);
        if (end < 0 && lineWidth < mWidth) {
            // The first word does not fit beside the tags: the line goes
            // below them where the word fits there whole. One wider than
            // the whole box is broken in any case, and starts beside them
            // rather than leave that line empty.
            const auto next = std::find_if(breaks.cbegin(), breaks.cend(),
                                           [&](qsizetype candidate) { return candidate > start; });
            if (next != breaks.cend() && WidthOf(paragraph, measured, start, *next) <= mWidth + 0.01) {
                y = mKeepOut.bottom() + 1;
                continue;
            }
        }
        if (end < 0)
            end = BreakInsideWord(paragraph, measured, start, lineWidth);
        qsizetype shown = end;
        while (shown > start && paragraph.at(shown - 1).isSpace())
            --shown;
        AddLine(top, lineWidth, bidi, measured.shaped, start, shown);
        y = top + mLineHeight;
        start = end;
    }
}

void SampleText::LayoutPass::AddLine(qreal top, qreal lineWidth, const BidiParagraph &bidi,
                                     const ShapedParagraph &shaped, qsizetype start, qsizetype end)
{
    const QString &paragraph = bidi.text;
    Line line;
    line.text = paragraph.mid(start, end - start);
    line.baseline = top + mAscent;
    std::vector<ShapedGlyph> glyphs;
    const QList<TextRun> lineRuns = LineRuns(bidi, start, end);
    if (!CutFromParagraph(shaped, lineRuns, start, end, glyphs)) {
        glyphs.clear();
        for (const TextRun &run : lineRuns)
            ShapeRun(mFace, paragraph, run, mExtraAdvance, glyphs);
    }
    qreal pen = 0;
    for (const ShapedGlyph &glyph : glyphs) {
        line.glyphs.append({glyph.id, QPointF((pen + glyph.xOffset) * mScale, -glyph.yOffset * mScale),
                            qsizetype(glyph.cluster) - start});
        pen += glyph.advance;
    }
    const qreal natural = pen * mScale;
    const qreal inked = natural + OverhangOf(glyphs);
    int alignment = mStyle.alignment;
    if (alignment == 0 && bidi.rightToLeft)
        alignment = 3;
    qreal x = 0;
    if (alignment == 2)
        x = qMax<qreal>(0, (lineWidth - inked) / 2);
    else if (alignment == 3)
        x = qMax<qreal>(0, lineWidth - inked);
    for (Glyph &glyph : line.glyphs)
        glyph.position.rx() += x;
    line.rect = QRectF(x, top, natural, mLineHeight);
    lines.append(line);
}

void SampleText::PrepareLineBreaks()
{
    // "Thai language" in Thai: one word, so the dictionary decides where it
    // breaks.
    const QString thai = QStringLiteral("\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22");
    QTextBoundaryFinder lineBreaks(QTextBoundaryFinder::Line, thai);
    while (lineBreaks.toNextBoundary() > 0) {
    }
}

SampleText::SampleText() = default;
SampleText::~SampleText() = default;

void SampleText::Clear()
{
    mFace.reset();
    mLines.clear();
    mShownHeight = 0;
}

void SampleText::LayOut(const SampleFacePointer &face, const QString &text, const SampleStyle &style,
                        int width, int height, const QRect &keepOut)
{
    const qint64 bytesBefore = face ? face->Bytes() : 0;
    LayOutFrom(face, text, style, width, height, keepOut, 0);
    // Marks above the ascender (the tilde over "Ô", stacked Vietnamese
    // accents) reach above the first line's band: it moves down to show
    // them whole, by at most another line.
    if (const int above = InkAboveTop(); above > 0)
        LayOutFrom(face, text, style, width, height, keepOut, above);
    // The outlines read to see the first line's ink count against the
    // cache's budget as well as those the lines read.
    if (face && face->Bytes() != bytesBefore)
        TrimSampleFaceCache();
}

int SampleText::InkAboveTop() const
{
    if (!mFace || mLines.isEmpty())
        return 0;
    SampleFace &face = *mFace;
    const bool embolden = mStyle.bold && !face.isBold;
    const Line &line = mLines.constFirst();
    qreal top = 0;
    const auto reach = [&](const Glyph &glyph, const GlyphOutline &outline) {
        if (!outline.IsEmpty())
            top = qMin(top, line.baseline + glyph.position.y() + outline.ControlPointRect().top() * mScale);
    };
    for (const Glyph &glyph : line.glyphs) {
        if (const QList<SampleFace::Layer> &layers = face.Layers(glyph.id); !layers.isEmpty()) {
            for (const SampleFace::Layer &layer : layers)
                reach(glyph, face.Outline(layer.glyph, embolden));
            continue;
        }
        if (face.HasColourBitmaps()) {
            if (const SampleFace::Bitmap &bitmap = face.ColourBitmap(glyph.id); !bitmap.image.isNull()) {
                const qreal scale = mScale * face.unitsPerEm / bitmap.pixelsPerEm;
                top = qMin(top, line.baseline + glyph.position.y() + bitmap.offset.y() * scale);
                continue;
            }
        }
        reach(glyph, face.Outline(glyph.id, embolden));
    }
    const qreal lineHeight = line.rect.height();
    return qCeil(qMin(-top, lineHeight));
}

void SampleText::LayOutFrom(const SampleFacePointer &face, const QString &text, const SampleStyle &style,
                            int width, int height, const QRect &keepOut, int firstTop)
{
    Clear();
    if (!face || !face->FileIntact())
        return;
    Q_ASSERT_X(face->OnItsThread(), "display::SampleText::LayOut",
               "a face is laid out on a thread that did not open it");
    mFace = face;
    mStyle = style;
    mScale = style.pixelSize > 0 ? style.pixelSize / face->unitsPerEm : 0;
    const qint64 bytesBefore = face->Bytes();
    LayoutPass pass(*face, style, mScale, width, keepOut, firstTop);
    for (const QString &paragraph : Paragraphs(text)) {
        if (!pass.lines.isEmpty() && pass.y >= height)
            break;
        pass.LayOutParagraph(paragraph, height);
    }
    mLines = std::move(pass.lines);

    // Only whole lines are kept, the first one always.
    mShownHeight = 0;
    qsizetype kept = 0;
    for (const Line &line : std::as_const(mLines)) {
        const int bottom = qCeil(line.rect.bottom());
        if (kept > 0 && bottom > height)
            break;
        mShownHeight = bottom;
        ++kept;
    }
    mLines.resize(kept);
    // The outlines read for the lines' ink count against the cache's budget.
    if (face->Bytes() != bytesBefore)
        TrimSampleFaceCache();
}

// One drawing of the lines onto a painter set up for it: what the glyphs
// are filled with, how they are placed, and the part of the device they
// may reach.
class SampleText::Painting
{
public:
    Painting(const SampleText &text, QPainter &painter, const QColor &colour);

    // Draws `glyph` of a line whose baseline is at `baseline`, the box's
    // top-left corner at `origin`.
    void DrawGlyph(const Glyph &glyph, const QPointF &origin, qreal baseline);
    void DrawUnderline(const Line &line, const QPointF &origin, qreal baseline);

private:
    // Fills `outline`, placed by `place`, unless it reaches no part of the
    // picture.
    void Fill(const QTransform &place, const GlyphOutline &outline, const QBrush &filling);

    const SampleText &mText;
    SampleFace &mFace;
    QPainter &mPainter;
    const QColor mColour;
    const QBrush mBrush;
    const bool mEmbolden;
    const qreal mSlant;
    const QTransform mBase;
    DirectFill mDirect;
    // Only glyphs that reach the picture are filled: a damaged font's
    // positioning may throw them far away.
    QRectF mVisible;
    bool mCull = false;
    PaintBudget mPaintBudget;
};

SampleText::Painting::Painting(const SampleText &text, QPainter &painter, const QColor &colour)
    : mText(text), mFace(*text.mFace), mPainter(painter), mColour(colour), mBrush(colour),
      mEmbolden(text.mStyle.bold && !mFace.isBold),
      mSlant(text.mStyle.italic && !mFace.isItalic ? kSyntheticSlant : 0), mBase(painter.transform()),
      mDirect(painter)
{
    if (painter.hasClipping())
        mVisible = painter.clipBoundingRect();
    else if (mBase.isInvertible() && painter.device())
        mVisible =
            mBase.inverted().mapRect(QRectF(0, 0, painter.device()->width(), painter.device()->height()));
    mCull = mVisible.isValid();
}

void SampleText::Painting::Fill(const QTransform &place, const GlyphOutline &outline, const QBrush &filling)
{
    if (outline.IsEmpty() || (mCull && !place.mapRect(outline.ControlPointRect()).intersects(mVisible)))
        return;
    if (mDirect.Usable() && mDirect.Fill(outline, place, filling.color()))
        return;
    mPainter.setTransform(place * mBase);
    mPainter.fillPath(outline.Path(), filling);
}

void SampleText::Painting::DrawGlyph(const Glyph &glyph, const QPointF &origin, qreal baseline)
{
    const qreal scale = mText.mScale;
    const QTransform place(scale, 0, -mSlant * scale, scale, origin.x() + glyph.position.x(),
                           baseline + glyph.position.y());
    // A colour glyph drawn from its graph of paints.
    if (mFace.DrawPaint(mPainter, glyph.id, place * mBase, mColour, mEmbolden, mPaintBudget))
        return;
    // A colour glyph's layers, each in its colour.
    if (const QList<SampleFace::Layer> &layers = mFace.Layers(glyph.id); !layers.isEmpty()) {
        for (const SampleFace::Layer &layer : layers)
            Fill(place, mFace.Outline(layer.glyph, mEmbolden),
                 layer.colour.isValid() ? QBrush(layer.colour) : mBrush);
        return;
    }
    // A colour bitmap, scaled from its strike to the size.
    if (mFace.HasColourBitmaps()) {
        if (const SampleFace::Bitmap &bitmap = mFace.ColourBitmap(glyph.id); !bitmap.image.isNull()) {
            const qreal bitmapScale = scale * mFace.unitsPerEm / bitmap.pixelsPerEm;
            const QTransform placeBitmap(bitmapScale, 0, -mSlant * bitmapScale, bitmapScale,
                                         origin.x() + glyph.position.x(), baseline + glyph.position.y());
            const QRectF target(bitmap.offset, QSizeF(bitmap.image.size()));
            if (mCull && !placeBitmap.mapRect(target).intersects(mVisible))
                return;
            mPainter.setTransform(placeBitmap * mBase);
            mPainter.drawImage(target, bitmap.image);
            return;
        }
    }
    Fill(place, mFace.Outline(glyph.id, mEmbolden), mBrush);
}

void SampleText::Painting::DrawUnderline(const Line &line, const QPointF &origin, qreal baseline)
{
    const qreal scale = mText.mScale;
    mPainter.setTransform(mBase);
    const qreal thickness = qMax<qreal>(1, qRound(mFace.underlineThickness * scale));
    const qreal top = baseline + qMax<qreal>(1, qRound(-mFace.underlinePosition * scale));
    mPainter.fillRect(QRectF(origin.x() + line.rect.left(), top, line.rect.width(), thickness), mBrush);
}

void SampleText::Draw(QPainter &painter, const QPointF &origin, const QColor &colour) const
{
    if (!mFace || mLines.isEmpty() || !mFace->FileIntact())
        return;
    SampleFace &face = *mFace;
    Q_ASSERT_X(face.OnItsThread(), "display::SampleText::Draw",
               "a face is drawn on a thread that did not open it");
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setPen(Qt::NoPen);
    const qint64 bytesBefore = face.Bytes();
    {
        Painting painting(*this, painter, colour);
        for (const Line &line : mLines) {
            const qreal baseline = origin.y() + qRound(line.baseline);
            for (const Glyph &glyph : line.glyphs)
                painting.DrawGlyph(glyph, origin, baseline);
            if (mStyle.underline && !line.glyphs.isEmpty())
                painting.DrawUnderline(line, origin, baseline);
        }
    }
    painter.restore();
    // The outlines just kept count against the cache's budget too.
    if (face.Bytes() != bytesBefore)
        TrimSampleFaceCache();
}

QStringList SampleText::LineTexts() const
{
    QStringList texts;
    for (const Line &line : mLines)
        texts.append(line.text);
    return texts;
}

QList<SampleText::PlacedGlyph> SampleText::LineGlyphs(qsizetype line) const
{
    QList<PlacedGlyph> placed;
    if (line < 0 || line >= mLines.size())
        return placed;
    for (const Glyph &glyph : mLines.at(line).glyphs)
        placed.append({glyph.id, glyph.cluster, glyph.position.x()});
    return placed;
}

QList<QRectF> SampleText::LineRects() const
{
    QList<QRectF> rects;
    for (const Line &line : mLines)
        rects.append(line.rect);
    return rects;
}

} // namespace display
