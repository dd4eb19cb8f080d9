#pragma once

#include "display/sample_text.h"

#include <QFont>
#include <QString>

namespace library {
class FontFace;
}

namespace display {

// The face of a font's own file, as a QFont, for the one window that edits
// text in it (the preview), before any size or style; the program's default
// font when the file holds no face that the panels can draw, or one of the
// glyphs `text` is drawn with is of absurd size (see TextGlyphsOfSaneSize():
// Qt's glyph cache crashes on one). The font's Name only labels it: a family
// installed under the same name is never drawn in its place.
//
// The face reaches Qt's font database as bytes read from the file
// (QFontDatabase::addApplicationFontFromData), never as the file, which Qt
// would map: a file written over, cut short or deleted while it is shown
// can never fault. The bytes are read again when the file changes (inode,
// size or time), and the previous copy removed; only the last few files
// asked for stay added. A face that Qt, looking its family up by name,
// would not draw from these bytes (a different face of that family is
// installed, or was added from another file) is added under a name of its
// own. Adding or
// removing a face makes Qt rebuild its database at its next lookup.
// Main thread only.
//
// The panels never call this: they draw with SampleFaceFor(), which adds
// nothing to Qt's database.
QFont SampleFaceFont(const library::FontFace &font, const QString &text = QString());

// `face` at `pointSize` (left as it is when not positive) with the sample
// styles on top: a face that is bold or italic already stays as it is, any
// other is asked for in its bold or italic form (Qt slants or emboldens it
// where the family has none). The panels' and the preview's one rule.
QFont StyledSampleFont(QFont face, qreal pointSize, bool bold, bool italic, bool underline);

// The face a panel draws `font`'s sample in: the face of its own file, its
// bold and italic made from it where it has none. Null when the file holds
// no face that can be read. On the calling thread's face cache (see
// ThreadFaces).
SampleFacePointer SampleFaceFor(const library::FontFace &font);

// Forgets every face opened (files that could not be read included) and
// takes every face added to Qt's database out of it again.
void ForgetSampleFaceFonts();

} // namespace display
