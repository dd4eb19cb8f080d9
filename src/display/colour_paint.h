#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QTransform>

#include <cstdint>
#include <ft2build.h>
#include <functional>
#include FT_FREETYPE_H

class QPainter;

namespace display {

// What the colour glyphs drawn from graphs of paints may still cost in one
// drawing of a sample: paints read and pixels filled. A damaged graph can
// ask for a glyph's square to be filled millions of times over; what comes
// after the budget is spent is drawn as nothing.
struct PaintBudget
{
    qint64 paints = 65536;
    qint64 pixels = qint64(32) * 1024 * 1024;
};

// A colour glyph drawn from a graph of paints (solid fills, linear, radial
// and sweep gradients, transforms, composites, other colour glyphs) clipped
// by outlines of its face.
struct PaintedGlyph
{
    // The face's colour table, as read by ColourPaintTable().
    const QByteArray *table = nullptr;
    uint32_t glyph = 0;
    // The palette drawn with; a colour it lacks is the text's colour.
    const QList<QColor> *palette = nullptr;
    QColor foreground;
    // A glyph's outline in font units, y downward; empty for one the face
    // lacks or that cannot be drawn.
    std::function<QPainterPath(uint32_t glyph)> outline;
    // From font units, y downward, to the painter's device in its logical
    // pixels (the painter's own transform left out).
    QTransform place;
};

// The face's colour table ('COLR') when it holds graphs of paints, or
// empty. Read from the table itself: the FreeType that some systems ship has
// its own reader of them turned off.
QByteArray ColourPaintTable(FT_Face face);

// Whether `glyph` is drawn from a graph of paints of `table`.
bool HasColourPaint(const QByteArray &table, uint32_t glyph);

// Draws the graph of paints of `glyph` onto `painter`, within the painter's
// device and clip. A graph that refers to itself, nests deeper than any real
// glyph does or refers to glyphs the face lacks draws those parts as
// nothing; one whose colours are past the palette's end draws them in the
// text's colour.
void DrawColourPaint(QPainter &painter, const PaintedGlyph &glyph, PaintBudget &budget);

} // namespace display
