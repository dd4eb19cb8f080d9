/*
 * Styles a QFont for samples, and opens a library font by its path as a sample face.
 */
#include "display/sample_font.h"

#include "library/font_face.h"

namespace display {

QFont StyledSampleFont(QFont face, qreal pointSize, bool bold, bool italic, bool underline)
{
    if (pointSize > 0)
        face.setPointSizeF(pointSize);
    if (bold && face.weight() < QFont::Bold) {
        // Qt ignores the weight in matching while a style name is set, so the name goes.
        face.setStyleName(QString());
        face.setWeight(QFont::Bold);
    }
    if (italic && !face.italic()) {
        face.setStyleName(QString());
        face.setItalic(true);
    }
    // Unlike bold and italic, false here clears what `face` brought.
    face.setUnderline(underline);
    return face;
}

SampleFacePointer SampleFaceFor(const library::FontFace &font)
{
    if (font.Path.IsNull())
        return nullptr;
    return OpenSampleFace(font.Path.NativePath());
}

} // namespace display
