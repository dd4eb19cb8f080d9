#pragma once

#include <QSize>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace display {

// What a colour glyph's bitmap says of its own size, read from the font's
// tables before anything is decoded: FreeType decodes a PNG into a bitmap of
// the size its header declares (width x height x 4 bytes), whatever the
// glyph's metrics say and however few bytes the image holds.
struct ColourBitmapSize
{
    enum class Kind
    {
        // The strike holds no bitmap for the glyph (its outline, if any, is
        // drawn instead).
        None,
        // The glyph's bitmap declares `size` (the larger of what its
        // metrics and its image's header declare, side by side).
        Declared,
        // The glyph's records are damaged: they point past their tables,
        // name an image that is no PNG, or an unknown format.
        Damaged,
    };
    Kind kind = Kind::None;
    QSize size;
};

// The size the bitmap of `glyph` declares in the strike `strike` of `face`
// (an index of face->available_sizes), read from its sbix or CBLC/CBDT
// records and, for a PNG, from the image's header (IHDR). Reads a few dozen
// bytes of the tables, through the face's stream; allocates nothing of
// FreeType's.
ColourBitmapSize DeclaredColourBitmapSize(FT_Face face, int strike, FT_UInt glyph);

} // namespace display
