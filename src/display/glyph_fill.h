#pragma once

#include "display/glyph_outline.h"

#include <QColor>
#include <QImage>
#include <QTransform>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <vector>

class QPainter;

namespace display {

// Fills outlines into a picture's pixels with FreeType's anti-aliasing
// rasterizer (its coverage of the glyph's box, then the colour laid over
// what is there as QPainter would lay it), without the painter's path
// machinery (each path flattened, mapped and clipped anew). Only for a
// painter on a premultiplied ARGB picture, unclipped, painting over at full
// opacity; otherwise the painter fills.
class DirectFill
{
public:
    explicit DirectFill(QPainter &painter);

    bool Usable() const { return mImage != nullptr; }

    // Fills `outline`, placed by `place` into the coordinates the painter
    // had when this was made, in `colour`; false when it cannot, and the
    // painter must.
    bool Fill(const GlyphOutline &outline, const QTransform &place, const QColor &colour);

private:
    static quint32 ByteMultiply(quint32 x, quint32 a);

    QImage *mImage = nullptr;
    QTransform mDevice;
    std::vector<FT_Vector> mPoints;
    std::vector<char> mTags;
    std::vector<short> mContours;
    std::vector<uchar> mCoverage;
};

} // namespace display
