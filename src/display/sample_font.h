#pragma once

#include "display/sample_text.h"

#include <QFont>
#include <QString>

namespace library {
class FontFace;
}

namespace display {

// `face` at `pointSize` (left as it is when not positive) with the sample
// styles on top: a face that is bold or italic already stays as it is, any
// other is asked for in its bold or italic form (Qt slants or emboldens it
// where the family has none). The preview's text area's rule.
QFont StyledSampleFont(QFont face, qreal pointSize, bool bold, bool italic, bool underline);

// The face a panel draws `font`'s sample in: the face of its own file, its
// bold and italic made from it where it has none. Null when the file holds
// no face that can be read. On the calling thread's face cache (see
// ThreadFaces).
SampleFacePointer SampleFaceFor(const library::FontFace &font);

} // namespace display
