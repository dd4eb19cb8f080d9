#pragma once

#include "display/colour_paint.h"
#include "display/face_context.h"
#include "display/face_file.h"
#include "display/glyph_outline.h"
#include "display/script_samples.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>
#include <map>
#include <memory>
#include <vector>

class QPainter;

namespace display {

// One face of a font file, read by FreeType through a descriptor of its own
// (never mapped, so a file cut short or written over while open reads short
// instead of faulting) and shaped by HarfBuzz from copies of the tables it
// needs: its measures, and its glyphs' outlines, colour layers and colour
// bitmaps, each read once and kept while the face is. Opened, drawn and
// released on one thread, in that thread's face context.
class SampleFace
{
public:
    // A face read from `file` as FreeType needs it, or from `bytes`, the
    // whole file read into memory.
    SampleFace(FT_Face face, std::unique_ptr<FileStream> file, FileBytes bytes);
    ~SampleFace();
    SampleFace(const SampleFace &) = delete;
    SampleFace &operator=(const SampleFace &) = delete;

    // The glyph's outline in font units, y downward; emboldened when asked.
    const GlyphOutline &Outline(uint32_t glyph, bool embolden);

    // Whether every glyph of the face is one a real font can have, every
    // outline read once to know it.
    bool GlyphsFit();

    // Draws the glyph from its graph of paints when it has one.
    bool DrawPaint(QPainter &painter, uint32_t glyph, const QTransform &place, const QColor &colour,
                   bool embolden, PaintBudget &budget);

    // One layer of a colour glyph: a glyph's outline in a palette colour,
    // or in the text's colour.
    struct Layer
    {
        uint32_t glyph;
        QColor colour; // invalid: the text's colour
    };
    // The layers of a colour glyph, bottom first; none for a glyph of one
    // colour. A layer whose glyph the face lacks draws nothing, and one
    // whose colour the palette lacks is drawn in the text's colour.
    const QList<Layer> &Layers(uint32_t glyph);

    // A colour bitmap of a glyph, at its strike's size.
    struct Bitmap
    {
        QImage image;
        QPointF offset; // of its top-left corner from the pen, in the strike's pixels
        qreal pixelsPerEm = 1;
    };
    bool HasColourBitmaps() const { return mStrike >= 0; }
    // The glyph's colour bitmap, null when it has none that can be read.
    // Its size is read from its own records first: a bitmap that declares
    // more than kLargestBitmap pixels a side, or none, is never decoded and
    // draws nothing. The bitmaps are kept while the face's share has room.
    const Bitmap &ColourBitmap(uint32_t glyph);

    // How much an emboldened glyph grows, in font units: FreeType's own
    // measure for synthetic bold.
    FT_Pos EmboldenStrength() const { return FT_Pos(unitsPerEm / 24); }

    QString StyleName() const { return QString::fromUtf8(mFace->style_name ? mFace->style_name : ""); }

    qint64 Bytes() const;

    // The characters the character map maps, read once.
    const CharacterSet &Mapped();

    hb_font_t *Font() const { return mFont; }

    // Whether the file is still the one that was opened: the same inode,
    // size and time. A file cut short or written over in place (by a font
    // editor exporting over it, say) would read short or as another font
    // from here on: a face whose file changed is read no more, and opened
    // again as the file now is.
    bool FileIntact();

    // Whether the calling thread is the one that opened the face: the only
    // one that may draw with it or release it.
    bool OnItsThread() const;

    // The file the face was read from, and what the file was then.
    QString mPath;
    FileIdentity mIdentity;
    bool mFileChanged = false;
    // The sample (FaceContext::sampleBeingDrawn) for which the file was
    // looked at last; 0 for none.
    quint64 mFileCheckedFor = 0;

    qreal unitsPerEm = 1000;
    qreal ascender = 800;
    qreal descender = -200;
    qreal underlinePosition = -100;
    qreal underlineThickness = 50;
    bool isBold = false;
    bool isItalic = false;
    int faceCount = 1; // of the file
    qint64 mFaceBytes = 0;
    quint64 lastUse = 0;

private:
    // Whether the glyph's bitmap in the strike drawn declares a size that is
    // drawn: neither none nor more than kLargestBitmap a side, its records
    // inside their tables.
    bool BitmapSizeDrawn(uint32_t glyph) const;

    // The table `tag` for HarfBuzz, read once and kept while the face is.
    hb_blob_t *Table(hb_tag_t tag);

    // Loads the glyph's outline, unscaled, into the face's slot; false for
    // a glyph of absurd size or intricacy.
    bool LoadGlyph(hb_codepoint_t glyph);

    static hb_font_funcs_t *GlyphFunctions();

    // The context of the thread that opened the face.
    const FaceContext *mOwner = nullptr;
    FT_Face mFace;
    std::unique_ptr<FileStream> mFile; // read by mFace, closed by FT_Done_Face
    FileBytes mBytes;                  // the whole file, when read whole
    hb_font_t *mFont = nullptr;
    std::map<hb_tag_t, hb_blob_t *> mTables;
    qint64 mTableBytes = 0;
    QHash<quint64, GlyphOutline> mOutlines;
    qint64 mOutlineBytes = 0;
    int mGlyphsFit = -1; // not known yet
    bool mHasLayers = false;
    QByteArray mPaintTable; // graphs of paints
    QList<QColor> mPalette;
    QHash<uint32_t, QList<Layer>> mLayers;
    int mStrike = -1; // the strike colour bitmaps are read from; none when -1
    QHash<uint32_t, Bitmap> mBitmaps;
    Bitmap mUnkeptBitmap; // the last bitmap read that the face's share had no room for
    bool mMappedRead = false;
    CharacterSet mMapped;
    qint64 mMappedBytes = 0;
};

} // namespace display
