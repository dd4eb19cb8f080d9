#include "display/sample_face.h"

#include "display/colour_bitmap_size.h"

#include <QPainter>

#include FT_COLOR_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace display {

namespace {

// HarfBuzz's own tables of a face, which its allocator does not report.
constexpr qint64 kShaperBytes = 24 * 1024;
// How far from its origin a glyph may reach, in ems: the widest ligatures
// and tallest stacks of real fonts reach 9, and a rasterizer that takes a
// glyph into a bitmap overflows at 32,768 pixels, which at the sizes Qt
// keeps bitmaps of (up to 64 pixels) is 512 ems.
constexpr qreal kLargestGlyph = 64;
// How far a glyph's outline may run up and down in all, in ems: the cost of
// filling it grows with that run. The most intricate glyphs of real fonts
// run about 30 ems; a damaged one can run a hundred thousand.
constexpr qreal kLongestRun = 1000;
// The most layers a colour glyph is drawn with: real ones have a few dozen.
constexpr int kMostLayers = 512;
// The largest colour bitmap drawn, in pixels a side: the strikes of colour
// fonts are 160 pixels or less. A larger one is never decoded.
constexpr int kLargestBitmap = 512;
// The largest colour bitmap kept, in pixels a side: a larger one is kept
// scaled down to it, which is larger than any size emoji are drawn at.
constexpr int kLargestKeptBitmap = 256;

// Whether an outline, in font units, is one a real glyph can have: within
// kLargestGlyph ems of its origin, and running up and down no more than
// kLongestRun ems.
bool IsSaneOutline(const FT_Outline &outline, qreal unitsPerEm)
{
    const FT_Pos limit = FT_Pos(kLargestGlyph * unitsPerEm);
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    if (box.xMin < -limit || box.yMin < -limit || box.xMax > limit || box.yMax > limit)
        return false;
    const qreal longest = kLongestRun * unitsPerEm;
    qreal run = 0;
    int start = 0;
    for (int contour = 0; contour < outline.n_contours; ++contour) {
        const int end = outline.contours[contour];
        if (end < start || end >= outline.n_points)
            return false;
        for (int point = start; point <= end; ++point) {
            const int next = point == end ? start : point + 1;
            run += std::abs(qreal(outline.points[next].y) - qreal(outline.points[point].y));
        }
        if (run > longest)
            return false;
        start = end + 1;
    }
    return true;
}

// The tables HarfBuzz is never given: the glyph data, which can be most of
// the file and which shaping does not need (the extents and contour points it
// may ask for come from FreeType, a glyph at a time), and the whole file.
bool IsGlyphData(hb_tag_t tag)
{
    static const hb_tag_t kGlyphData[] = {
        HB_TAG_NONE,
        HB_TAG('g', 'l', 'y', 'f'),
        HB_TAG('l', 'o', 'c', 'a'),
        HB_TAG('C', 'F', 'F', ' '),
        HB_TAG('C', 'F', 'F', '2'),
        HB_TAG('g', 'v', 'a', 'r'),
        HB_TAG('C', 'B', 'D', 'T'),
        HB_TAG('C', 'B', 'L', 'C'),
        HB_TAG('E', 'B', 'D', 'T'),
        HB_TAG('E', 'B', 'L', 'C'),
        HB_TAG('s', 'b', 'i', 'x'),
        HB_TAG('S', 'V', 'G', ' '),
    };
    return std::find(std::begin(kGlyphData), std::end(kGlyphData), tag) != std::end(kGlyphData);
}

} // namespace

SampleFace::SampleFace(FT_Face face, std::unique_ptr<FileStream> file, FileBytes bytes)
    : mOwner(&CurrentContext()), mFace(face), mFile(std::move(file)), mBytes(std::move(bytes))
{
    // A face without outlines (colour emoji's CBDT) has no units per em
    // of FreeType's, though its advances are in its head table's units.
    const auto *head = static_cast<const TT_Header *>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    const auto *horizontal = static_cast<const TT_HoriHeader *>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (face->units_per_EM > 0)
        unitsPerEm = face->units_per_EM;
    else if (head && head->Units_Per_EM >= 16 && head->Units_Per_EM <= 16384)
        unitsPerEm = head->Units_Per_EM;
    else
        unitsPerEm = 1000;
    ascender = face->ascender;
    descender = face->descender;
    if (ascender == 0 && descender == 0 && horizontal && !FT_IS_SCALABLE(face)) {
        ascender = horizontal->Ascender;
        descender = horizontal->Descender;
    }
    if (ascender == 0 && descender == 0) {
        ascender = unitsPerEm * 0.8;
        descender = -unitsPerEm * 0.2;
    }
    underlinePosition = face->underline_position ? face->underline_position : -unitsPerEm / 10.0;
    underlineThickness = face->underline_thickness > 0 ? face->underline_thickness : unitsPerEm / 20.0;
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const int weight = os2 && os2->version != 0xFFFF ? os2->usWeightClass : 0;
    isBold = weight >= 600 || (weight == 0 && (face->style_flags & FT_STYLE_FLAG_BOLD));
    isItalic = face->style_flags & FT_STYLE_FLAG_ITALIC;
    faceCount = int(std::clamp<FT_Long>(face->num_faces, 1, kMostFaces + 1));

    // A file read whole is shared with HarfBuzz as it is: it takes the
    // tables it needs from those bytes without copying them. Of a file
    // too large to read whole, HarfBuzz is handed the tables one at a
    // time, read through FreeType's stream into memory of its own, so it
    // holds no map of the file either. Its own font functions read
    // advances and the cmap from those tables; a glyph's extents and
    // contour points come from FreeType, for which HarfBuzz would
    // otherwise read the glyph data.
    hb_face_t *shaperFace = nullptr;
    if (!mBytes.IsEmpty()) {
        hb_blob_t *file =
            hb_blob_create(mBytes.Data(), unsigned(mBytes.Size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        shaperFace = hb_face_create(file, unsigned(face->face_index & 0xFFFF));
        hb_blob_destroy(file);
    } else {
        shaperFace = hb_face_create_for_tables(
            [](hb_face_t *, hb_tag_t tag, void *user) { return static_cast<SampleFace *>(user)->Table(tag); },
            this, nullptr);
    }
    hb_face_set_upem(shaperFace, unsigned(unitsPerEm));
    hb_face_set_glyph_count(shaperFace, unsigned(face->num_glyphs));
    hb_font_t *tables = hb_font_create(shaperFace);
    hb_face_destroy(shaperFace);
    hb_font_set_scale(tables, int(unitsPerEm), int(unitsPerEm));
    mFont = hb_font_create_sub_font(tables);
    hb_font_destroy(tables);
    hb_font_set_funcs(mFont, GlyphFunctions(), this, nullptr);

    // Colour: layers of outlines in the palette's colours, or bitmaps.
    FT_ULong colourTable = 0;
    mHasLayers = FT_HAS_COLOR(face) &&
                 FT_Load_Sfnt_Table(face, FT_MAKE_TAG('C', 'O', 'L', 'R'), 0, nullptr, &colourTable) == 0 &&
                 colourTable > 0;
    FT_Palette_Data palettes{};
    FT_Color *palette = nullptr;
    if (mHasLayers && FT_Palette_Data_Get(face, &palettes) == 0 && palettes.num_palettes > 0 &&
        FT_Palette_Select(face, 0, &palette) == 0 && palette) {
        for (FT_UShort entry = 0; entry < palettes.num_palette_entries; ++entry)
            mPalette.append(
                QColor(palette[entry].red, palette[entry].green, palette[entry].blue, palette[entry].alpha));
    }
    if (mHasLayers) {
        mPaintTable = ColourPaintTable(face);
        mTableBytes += mPaintTable.size();
    }
    if (FT_HAS_COLOR(face) && FT_HAS_FIXED_SIZES(face)) {
        // The largest strike, scaled down to the size drawn.
        for (int strike = 0; strike < face->num_fixed_sizes; ++strike) {
            const FT_Pos ppem = face->available_sizes[strike].y_ppem;
            if (ppem > 0 && (mStrike < 0 || ppem > face->available_sizes[mStrike].y_ppem))
                mStrike = strike;
        }
    }
}

SampleFace::~SampleFace()
{
    Q_ASSERT_X(OnItsThread(), "display::SampleFace", "a face is released on a thread that did not open it");
    hb_font_destroy(mFont);
    for (const auto &[tag, blob] : mTables)
        hb_blob_destroy(blob);
    FT_Done_Face(mFace);
}

const GlyphOutline &SampleFace::Outline(uint32_t glyph, bool embolden)
{
    const quint64 key = quint64(glyph) | (quint64(embolden) << 32);
    if (const auto found = mOutlines.constFind(key); found != mOutlines.constEnd())
        return *found;
    GlyphOutline walked;
    // A glyph of absurd size or intricacy draws nothing.
    if (LoadGlyph(glyph)) {
        FT_Outline &outline = mFace->glyph->outline;
        // The walk gives a point for each of FreeType's and one between
        // two control points in a row, and closes each contour with one.
        walked.Reserve(qsizetype(outline.n_points) * 3 / 2 + 2 * qsizetype(outline.n_contours),
                       outline.n_contours);
        if (embolden) {
            const FT_Pos strength = EmboldenStrength();
            FT_Outline_EmboldenXY(&outline, strength, strength);
        }
        static const FT_Outline_Funcs funcs = {
            [](const FT_Vector *to, void *user) {
                static_cast<GlyphOutline *>(user)->MoveTo(QPointF(to->x, -to->y));
                return 0;
            },
            [](const FT_Vector *to, void *user) {
                static_cast<GlyphOutline *>(user)->LineTo(QPointF(to->x, -to->y));
                return 0;
            },
            [](const FT_Vector *control, const FT_Vector *to, void *user) {
                static_cast<GlyphOutline *>(user)->QuadTo(QPointF(control->x, -control->y),
                                                          QPointF(to->x, -to->y));
                return 0;
            },
            [](const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
                static_cast<GlyphOutline *>(user)->CubicTo(QPointF(c1->x, -c1->y), QPointF(c2->x, -c2->y),
                                                           QPointF(to->x, -to->y));
                return 0;
            },
            0,
            0,
        };
        // A damaged outline that FreeType cannot walk to its end draws
        // nothing rather than the part walked.
        if (FT_Outline_Decompose(&outline, &funcs, &walked) != 0)
            walked = GlyphOutline();
    }
    mOutlineBytes += 64 + walked.Bytes();
    return *mOutlines.emplace(key, std::move(walked));
}

bool SampleFace::GlyphsFit()
{
    if (mGlyphsFit >= 0)
        return mGlyphsFit;
    const FaceCharge charge(mFaceBytes);
    mGlyphsFit = 1;
    for (FT_Long glyph = 0; glyph < mFace->num_glyphs && mGlyphsFit; ++glyph) {
        if (FT_Load_Glyph(mFace, FT_UInt(glyph), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) !=
                0 ||
            mFace->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            continue;
        if (!IsSaneOutline(mFace->glyph->outline, unitsPerEm))
            mGlyphsFit = 0;
    }
    return mGlyphsFit;
}

bool SampleFace::DrawPaint(QPainter &painter, uint32_t glyph, const QTransform &place, const QColor &colour,
                           bool embolden, PaintBudget &budget)
{
    if (!HasColourPaint(mPaintTable, glyph))
        return false;
    const auto outline = [this, embolden](uint32_t layer) {
        return Outline(layer, embolden).Path();
    };
    DrawColourPaint(painter, {&mPaintTable, glyph, &mPalette, colour, outline, place}, budget);
    return true;
}

const QList<SampleFace::Layer> &SampleFace::Layers(uint32_t glyph)
{
    if (const auto found = mLayers.constFind(glyph); found != mLayers.constEnd())
        return *found;
    QList<Layer> layers;
    if (mHasLayers) {
        FT_LayerIterator iterator{};
        iterator.p = nullptr;
        FT_UInt layerGlyph = 0;
        FT_UInt colourIndex = 0;
        while (layers.size() < kMostLayers &&
               FT_Get_Color_Glyph_Layer(mFace, glyph, &layerGlyph, &colourIndex, &iterator)) {
            Layer layer{layerGlyph, QColor()};
            if (colourIndex != 0xFFFF && colourIndex < FT_UInt(mPalette.size()))
                layer.colour = mPalette.at(colourIndex);
            layers.append(layer);
        }
    }
    mOutlineBytes += 16 + layers.size() * qint64(sizeof(Layer));
    return *mLayers.insert(glyph, layers);
}

const SampleFace::Bitmap &SampleFace::ColourBitmap(uint32_t glyph)
{
    if (const auto found = mBitmaps.constFind(glyph); found != mBitmaps.constEnd())
        return *found;
    Bitmap bitmap;
    if (mStrike >= 0 && BitmapSizeDrawn(glyph)) {
        const FaceCharge charge(mFaceBytes);
        if (FT_Select_Size(mFace, mStrike) == 0 && FT_Load_Glyph(mFace, glyph, FT_LOAD_COLOR) == 0 &&
            mFace->glyph->format == FT_GLYPH_FORMAT_BITMAP) {
            const FT_Bitmap &source = mFace->glyph->bitmap;
            if (source.pixel_mode == FT_PIXEL_MODE_BGRA && source.buffer && source.width > 0 &&
                source.rows > 0 && source.width <= unsigned(kLargestBitmap) &&
                source.rows <= unsigned(kLargestBitmap) && source.pitch >= int(source.width * 4)) {
                // FreeType's BGRA is premultiplied, as Qt's ARGB32 is in memory.
                QImage image(int(source.width), int(source.rows), QImage::Format_ARGB32_Premultiplied);
                if (!image.isNull()) {
                    for (unsigned row = 0; row < source.rows; ++row)
                        std::memcpy(image.scanLine(int(row)), source.buffer + qint64(row) * source.pitch,
                                    size_t(source.width) * 4);
                    bitmap.image = image;
                    bitmap.offset = QPointF(mFace->glyph->bitmap_left, -mFace->glyph->bitmap_top);
                    bitmap.pixelsPerEm = qMax<qreal>(1, mFace->available_sizes[mStrike].y_ppem / 64.0);
                    const int side = qMax(image.width(), image.height());
                    if (side > kLargestKeptBitmap) {
                        const qreal factor = qreal(kLargestKeptBitmap) / side;
                        bitmap.image = image.scaled(qMax(1, qRound(image.width() * factor)),
                                                    qMax(1, qRound(image.height() * factor)),
                                                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                        bitmap.offset *= factor;
                        bitmap.pixelsPerEm *= factor;
                    }
                }
            }
        }
        // The slot keeps the last bitmap loaded until the next glyph is:
        // loading none lets it go.
        FT_Load_Glyph(mFace, 0, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    }
    const qint64 bytes = 64 + bitmap.image.sizeInBytes();
    if (mOutlineBytes + mFaceBytes + bytes > FaceShare()) {
        mUnkeptBitmap = bitmap;
        return mUnkeptBitmap;
    }
    mOutlineBytes += bytes;
    return *mBitmaps.insert(glyph, bitmap);
}

qint64 SampleFace::Bytes() const
{
    return mFaceBytes + mBytes.Capacity() + mTableBytes + kShaperBytes + mOutlineBytes + mMappedBytes;
}

const CharacterSet &SampleFace::Mapped()
{
    if (mMappedRead)
        return mMapped;
    mMappedRead = true;
    hb_set_t *set = hb_set_create();
    hb_face_collect_unicodes(hb_font_get_face(mFont), set);
    mMapped = CharacterSet(set);
    // Counted as if listed, which a face of a script other than the
    // default sample's is.
    mMappedBytes = 64 + qint64(mMapped.Count()) * qint64(sizeof(char32_t));
    return mMapped;
}

bool SampleFace::OnItsThread() const
{
    return mOwner == &CurrentContext();
}

bool SampleFace::FileIntact()
{
    if (mFileChanged)
        return false;
    const quint64 sample = CurrentContext().sampleBeingDrawn;
    if (sample != 0 && mFileCheckedFor == sample)
        return true;
    mFileChanged = !(IdentityOf(mPath) == mIdentity);
    mFileCheckedFor = sample;
    return !mFileChanged;
}

bool SampleFace::BitmapSizeDrawn(uint32_t glyph) const
{
    const ColourBitmapSize declared = DeclaredColourBitmapSize(mFace, mStrike, glyph);
    switch (declared.kind) {
    case ColourBitmapSize::Kind::None:
        // No bitmap: FreeType loads the outline, if any.
        return true;
    case ColourBitmapSize::Kind::Damaged:
        return false;
    case ColourBitmapSize::Kind::Declared:
        break;
    }
    return declared.size.width() > 0 && declared.size.height() > 0 &&
           declared.size.width() <= kLargestBitmap && declared.size.height() <= kLargestBitmap;
}

hb_blob_t *SampleFace::Table(hb_tag_t tag)
{
    if (const auto found = mTables.find(tag); found != mTables.end())
        return hb_blob_reference(found->second);
    hb_blob_t *blob = hb_blob_get_empty();
    FT_ULong length = 0;
    if (!IsGlyphData(tag) && FT_Load_Sfnt_Table(mFace, tag, 0, nullptr, &length) == 0 && length > 0 &&
        length <= mFace->stream->size) {
        const FaceCharge charge(mFaceBytes);
        // A large table (a CJK font's character map or layout) in pages
        // used before, as FreeType's large blocks are.
        const bool spare = qint64(length) >= kLargeBlock;
        const hb_destroy_func_t release = spare ? [](void *bytes) { GiveBytes(static_cast<char *>(bytes)); }
                                                : hb_destroy_func_t(std::free);
        auto *bytes = spare ? TakeBytes(qint64(length)) : static_cast<char *>(std::malloc(length));
        if (bytes && FT_Load_Sfnt_Table(mFace, tag, 0, reinterpret_cast<FT_Byte *>(bytes), &length) == 0) {
            blob = hb_blob_create(bytes, unsigned(length), HB_MEMORY_MODE_WRITABLE, bytes, release);
            mTableBytes += qint64(length);
        } else if (bytes) {
            release(bytes);
        }
    }
    mTables.emplace(tag, blob);
    return hb_blob_reference(blob);
}

bool SampleFace::LoadGlyph(hb_codepoint_t glyph)
{
    // What FreeType keeps of a glyph it loaded (its loader grows to the
    // largest outline) belongs to the face as much as its tables do.
    const FaceCharge charge(mFaceBytes);
    return FT_Load_Glyph(mFace, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
           mFace->glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
           IsSaneOutline(mFace->glyph->outline, unitsPerEm);
}

hb_font_funcs_t *SampleFace::GlyphFunctions()
{
    static hb_font_funcs_t *functions = [] {
        hb_font_funcs_t *made = hb_font_funcs_create();
        hb_font_funcs_set_glyph_extents_func(
            made,
            [](hb_font_t *, void *user, hb_codepoint_t glyph, hb_glyph_extents_t *extents,
               void *) -> hb_bool_t {
                auto *face = static_cast<SampleFace *>(user);
                if (!face->LoadGlyph(glyph))
                    return false;
                const FT_Glyph_Metrics &metrics = face->mFace->glyph->metrics;
                extents->x_bearing = hb_position_t(metrics.horiBearingX);
                extents->y_bearing = hb_position_t(metrics.horiBearingY);
                extents->width = hb_position_t(metrics.width);
                extents->height = hb_position_t(-metrics.height);
                return true;
            },
            nullptr, nullptr);
        hb_font_funcs_set_glyph_contour_point_func(
            made,
            [](hb_font_t *, void *user, hb_codepoint_t glyph, unsigned int point, hb_position_t *x,
               hb_position_t *y, void *) -> hb_bool_t {
                auto *face = static_cast<SampleFace *>(user);
                if (!face->LoadGlyph(glyph))
                    return false;
                const FT_Outline &outline = face->mFace->glyph->outline;
                if (point >= unsigned(outline.n_points))
                    return false;
                *x = hb_position_t(outline.points[point].x);
                *y = hb_position_t(outline.points[point].y);
                return true;
            },
            nullptr, nullptr);
        hb_font_funcs_make_immutable(made);
        return made;
    }();
    return functions;
}

} // namespace display
