#pragma once

#include "display/face_cache.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>

class QPainter;

namespace display {

// How a sample is styled on top of its face.
struct SampleStyle
{
    qreal pixelSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // 0 the paragraph's own side (right for right to left); 1 left, 2 centre
    // and 3 right, the box's edges whatever the direction of a line.
    int alignment = 0;

    bool operator==(const SampleStyle &) const = default;
};

// A sample text laid out in a face, drawn in the face's colours where it has
// them (layers of outlines in its palette's colours, or colour bitmaps scaled
// to the size): lines broken at word boundaries (inside a word only when the
// word alone is wider than the line), each shaped by HarfBuzz, in the face's
// own glyphs only (a letter the face lacks is drawn as its missing glyph).
// Bold and italic that the face lacks are made by emboldening and slanting
// its outlines. Laid out and drawn on the thread that opened its face.
class SampleText
{
public:
    SampleText();
    ~SampleText();

    // Breaks a line of Thai once. Qt loads its Thai word dictionary the
    // first time a process breaks Thai into lines (here 10 ms and 3 MB);
    // called on a thread with nothing to draw, so that no page waits for
    // it. Any thread.
    static void PrepareLineBreaks();
    SampleText(const SampleText &) = delete;
    SampleText &operator=(const SampleText &) = delete;

    // Lays `text` out in a box `width` wide and at most `height` high: only
    // whole lines are kept (the first always). A line whose band crosses
    // `keepOut` (in the box's coordinates) ends at its left edge, or goes
    // below it where that would leave the line less than half the box or
    // no room for its first word. Line ends are CR LF, CR or LF.
    void LayOut(const SampleFacePointer &face, const QString &text, const SampleStyle &style, int width,
                int height, const QRect &keepOut = QRect());
    void Clear();

    // Draws the lines with their box's top-left corner at `origin`.
    void Draw(QPainter &painter, const QPointF &origin, const QColor &colour) const;

    // The lines' boxes (their pen extent, from ascent to descent) in the
    // box's coordinates, and the height of the lines kept.
    QList<QRectF> LineRects() const;
    // The text of each line, without the spaces at its end.
    QStringList LineTexts() const;
    int ShownHeight() const { return mShownHeight; }
    // The glyphs of a line from left to right: each with the offset in the
    // line's text of the first character it shows, and its pen's left end.
    struct PlacedGlyph
    {
        uint32_t id;
        qsizetype cluster;
        qreal x;
    };
    QList<PlacedGlyph> LineGlyphs(qsizetype line) const;
    bool IsEmpty() const { return mLines.isEmpty(); }

private:
    // One laying out of a text, step by step (sample_text.cpp).
    class LayoutPass;
    // One drawing of the lines, glyph by glyph (sample_text.cpp).
    class Painting;

    // Lays the text out with the first line's top at `firstTop`.
    void LayOutFrom(const SampleFacePointer &face, const QString &text, const SampleStyle &style, int width,
                    int height, const QRect &keepOut, int firstTop);
    // How far the ink of the first line reaches above the box's top, in
    // whole pixels: none, or at most the line's height.
    int InkAboveTop() const;

    struct Glyph
    {
        uint32_t id;
        QPointF position;  // of the pen, from the line's left end at the baseline
        qsizetype cluster; // in the line's text
    };
    struct Line
    {
        QRectF rect;
        QString text;
        qreal baseline = 0;
        QList<Glyph> glyphs;
    };

    SampleFacePointer mFace;
    SampleStyle mStyle;
    qreal mScale = 0; // pixels per font unit
    QList<Line> mLines;
    int mShownHeight = 0;
};

} // namespace display
