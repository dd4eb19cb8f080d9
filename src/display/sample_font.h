#pragma once

#include "display/sample_text.h"

#include <QFont>
#include <QString>

namespace library {
class FontFace;
}

namespace display {

// The face in which a font's sample is drawn, before any size or style, as a
// QFont, for the one font that a window edits text in:
//  1. the installed or added family whose name is the font's Name, letter
//     case ignored (a collection may store a family's name);
//  2. else the family and style read from the font's own file, which on Linux
//     is the usual case, since a file's name is seldom its family's name;
//  3. else (a missing or broken file) the program's default font.
//
// The answer for a name and file is worked out the first time it is asked
// and kept for the rest of the run, so drawing a page of fonts again reads
// nothing. Working it out may add the file to Qt's font database (through
// platform::PrivateFonts), which makes Qt rebuild its database at its next
// lookup; callers that resolve several fonts in a row should do so before
// drawing any of them, so that the rebuild happens once. A file is handed to
// Qt only when the panels can draw it and no glyph of it is of absurd size
// (see HasGlyphsOfSaneSize()); its face is drawn unhinted, as on the panels.
// Main thread only.
//
// The panels never call this: they draw with SampleFaceFor(), which adds
// nothing to Qt's database.
QFont SampleFaceFont(const library::FontFace &font);

// `face` at `pointSize` (left as it is when not positive) with the sample
// styles on top: a face that is bold or italic already stays as it is, any
// other is asked for in its bold or italic form (Qt slants or emboldens it
// where the family has none). The panels' and the preview's one rule.
QFont StyledSampleFont(QFont face, qreal pointSize, bool bold, bool italic, bool underline);

// The face a panel draws `font`'s sample in, by the same rule as
// SampleFaceFont(), opened from its file without Qt's font database: the
// installed family's face nearest to `bold` and `italic` (as fontconfig
// matches it), else the face of the font's own file. Null when neither can
// be read. Main thread only.
SampleFacePointer SampleFaceFor(const library::FontFace &font, bool bold, bool italic);

// Forgets every answer, the list of installed families and the faces opened
// (files that could not be read included), so that fonts installed, added or
// repaired since are seen.
void ForgetSampleFaceFonts();

} // namespace display
