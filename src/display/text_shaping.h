#pragma once

#include "display/text_runs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Shaping with HarfBuzz, in the calling thread's face context: a run of
// text into glyphs, and a paragraph's shaping cut into its lines where
// shaping a line again would give the same glyphs.

namespace display {

class SampleFace;

// A glyph as HarfBuzz placed it, in font units.
struct ShapedGlyph
{
    uint32_t id;
    uint32_t cluster;
    qreal advance;
    qreal xOffset;
    qreal yOffset;
    // Whether the text broken where this glyph's cluster starts must be
    // shaped again on both sides (HarfBuzz's word on it).
    bool unsafeToBreak;
};

// Shapes the run `run` of `text` (one direction, one script), with the rest
// of the paragraph as context; the glyphs come in visual order.
void ShapeRun(SampleFace &face, const QString &text, const TextRun &run, qreal extraAdvance,
              std::vector<ShapedGlyph> &out);

// A paragraph shaped run by run, in the order of its text.
struct ShapedParagraph
{
    QList<TextRun> runs;
    std::vector<ShapedGlyph> glyphs;
    std::vector<size_t> runEnds; // the end of each run's glyphs in `glyphs`
};

// The glyphs of the line [start, end) of a paragraph cut from the
// paragraph's own shaping, where HarfBuzz holds that shaping the line again
// gives the same glyphs: the line is one left-to-right run of a script,
// inside one run of the paragraph, and no glyph where the line starts or
// ends is unsafe to break at. Otherwise false, and the line is shaped on its
// own.
bool CutFromParagraph(const ShapedParagraph &paragraph, const QList<TextRun> &lineRuns, qsizetype start,
                      qsizetype end, std::vector<ShapedGlyph> &out);

// The paragraphs of `text`, whose line ends are CR LF, CR or LF.
QStringList Paragraphs(const QString &text);

} // namespace display
