#pragma once

#include <QFont>
#include <QString>

namespace library {
class FontFace;
}

namespace display {

// The face in which a font's sample is drawn, before any size or style:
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
// drawing any of them, so that the rebuild happens once. Main thread only.
QFont SampleFaceFont(const library::FontFace &font);

// `font` itself, or an equal font handed out before: drawing with the same
// font object again reuses the font engines (and their glyphs) that it has
// loaded. Qt empties its own font cache whenever a font is added to its
// database, which happens at every page that shows a font for the first
// time, and making an engine again costs some milliseconds a font (fontconfig
// matches it against every font it knows). So the fonts of the samples drawn
// last are kept alive here: up to kKeptSampleFonts of them, about 30 KB each
// at the sample sizes, so that scrolling back over the fonts of the last
// hundred pages or so draws from memory.
QFont SharedSampleFont(const QFont &font);
constexpr int kKeptSampleFonts = 1000;

// Forgets every answer and the list of installed families, so that fonts
// installed or added since are seen.
void ForgetSampleFaceFonts();

} // namespace display
