#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <vector>

namespace display {

// One paragraph of text as the Unicode Bidirectional Algorithm (GNU FriBidi)
// and the Unicode script property (HarfBuzz's) see it, per UTF-16 unit: its
// embedding level (odd: right to left) and its script, Common and Inherited
// characters taking the script of the characters before them (or after
// them, at the paragraph's start). The paragraph's direction is that of its
// first strong character, left to right when it has none.
struct BidiParagraph
{
    QString text;
    bool rightToLeft = false;
    std::vector<int8_t> levels;    // per UTF-16 unit
    std::vector<uint32_t> scripts; // per UTF-16 unit, HarfBuzz script tags

    // The same per character, for reordering lines.
    std::vector<uint32_t> characters; // UTF-32
    std::vector<qsizetype> offsets;   // each character's first UTF-16 unit, then the text's size
    std::vector<uint32_t> bidiTypes;  // FriBidi's character types
    std::vector<int8_t> characterLevels;
};

// A stretch of a line shaped as one: one level, one script, its characters
// contiguous in the text. `start` and `end` are UTF-16 offsets into the
// paragraph.
struct TextRun
{
    qsizetype start = 0;
    qsizetype end = 0;
    int level = 0;
    bool rightToLeft = false;
    uint32_t script = 0; // a HarfBuzz script tag (hb_script_t)
};

BidiParagraph AnalyseParagraph(const QString &text);

// The runs of the line [start, end) of `paragraph` in visual order, left to
// right, as the algorithm reorders a line: whitespace at the line's end takes
// the paragraph's level, and the levels are reversed from the highest down.
QList<TextRun> LineRuns(const BidiParagraph &paragraph, qsizetype start, qsizetype end);

// The same for a paragraph's whole text, in the order of the text.
QList<TextRun> LogicalRuns(const BidiParagraph &paragraph);

} // namespace display
