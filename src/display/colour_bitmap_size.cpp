/*
 * Finds the pixel size a glyph's embedded bitmap declares by walking the font's raw tables,
 * without decoding the image. DeclaredColourBitmapSize picks the table, then SbixSize or CbdtSize
 * goes from the strike to the glyph's record, and PNG data ends in PngSize. The bytes come through
 * Table, which checks bounds, and U8, U16 and U32 pick the fields out of what was read. A failed
 * read ends as Damaged, while a glyph the strike has no image for ends as None.
 */
#include "display/colour_bitmap_size.h"

#include <QByteArray>

#include FT_TRUETYPE_TABLES_H

namespace display {

namespace {

// The most bytes read at once from a table: index arrays of real fonts hold
// a few thousand entries.
constexpr qint64 kLargestRead = qint64(4) * 1024 * 1024;
// How many 'dupe' records are followed from one glyph to another.
constexpr int kMostDupes = 4;

using Kind = ColourBitmapSize::Kind;

// One table of a face, read a few bytes at a time through FreeType's stream
// into memory of our own, every read checked against the table's length
// (FreeType reads past a table's end into whatever follows it).
class Table
{
public:
    Table(FT_Face face, FT_ULong tag) : mFace(face), mTag(tag)
    {
        // A length of 0 asks FreeType for the table's length alone. When the table is missing
        // mLength stays 0, so Exists is false and Read fails at any offset.
        FT_ULong length = 0;
        if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0)
            mLength = qint64(length);
    }

    bool Exists() const { return mLength > 0; }

    // `length` bytes at `offset`; false when they are not all inside the
    // table or cannot be read.
    bool Read(qint64 offset, qint64 length, QByteArray &into) const
    {
        // The last test subtracts instead of adding, so a huge offset cannot overflow it. In a
        // table of 100 bytes, 8 bytes at 92 pass and at 93 fail. A length of 0 is refused too,
        // since FreeType would take it as a question about the table's length.
        if (offset < 0 || length <= 0 || length > kLargestRead || offset > mLength - length)
            return false;
        into.resize(length);
        FT_ULong asked = FT_ULong(length);
        // FreeType takes the length by pointer and may change it, so it is compared again after
        // the call.
        return FT_Load_Sfnt_Table(mFace, mTag, FT_Long(offset), reinterpret_cast<FT_Byte *>(into.data()),
                                  &asked) == 0 &&
               asked == FT_ULong(length);
    }

    qint64 Length() const { return mLength; }

private:
    FT_Face mFace;
    FT_ULong mTag;
    qint64 mLength = 0;
};

quint32 U32(const QByteArray &bytes, qint64 at)
{
    // Font tables are big-endian: 00 00 01 02 is 258. The caller must have read four bytes from
    // `at`, as nothing is checked here. Each byte is widened before its shift, because a first
    // byte of 0x80 or more would overflow an int.
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

quint16 U16(const QByteArray &bytes, qint64 at)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
    return quint16((b[0] << 8) | b[1]);
}

quint8 U8(const QByteArray &bytes, qint64 at)
{
    return quint8(bytes.at(at));
}

// The size a PNG at `offset` of `table` declares in its header.
ColourBitmapSize PngSize(const Table &table, qint64 offset)
{
    // The 24 bytes read are the signature (8), the chunk's length (4), its type "IHDR" (4), the
    // width and the height, hence the offsets 12, 16 and 20 below.
    static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
    QByteArray head;
    if (!table.Read(offset, 24, head) || !head.startsWith(kSignature) || head.mid(12, 4) != "IHDR")
        return {Kind::Damaged, {}};
    const quint32 width = U32(head, 16);
    const quint32 height = U32(head, 20);
    // Beyond what a QSize holds, and what any check lets through.
    constexpr quint32 kFar = 1u << 30;
    // Capping before the cast keeps both sides positive: 0xFFFFFFFF becomes 1073741824 and not -1.
    return {Kind::Declared, QSize(int(qMin(width, kFar)), int(qMin(height, kFar)))};
}

// The larger of two declared sizes, side by side.
ColourBitmapSize Larger(const ColourBitmapSize &image, const QSize &metrics)
{
    // None and Damaged pass through, so good metrics do not hide a damaged image. Otherwise each
    // side is taken by itself: 128 by 128 and 136 by 100 give 136 by 128.
    if (image.kind != Kind::Declared)
        return image;
    return {Kind::Declared, image.size.expandedTo(metrics)};
}

ColourBitmapSize SbixSize(FT_Face face, int strike, FT_UInt glyph)
{
    // The table's header is 8 bytes, with the number of strikes at 4, followed by one 4-byte
    // offset for each strike.
    const Table sbix(face, FT_MAKE_TAG('s', 'b', 'i', 'x'));
    QByteArray bytes;
    if (!sbix.Read(0, 8, bytes) || strike < 0 || quint32(strike) >= U32(bytes, 4) ||
        !sbix.Read(8 + 4 * qint64(strike), 4, bytes))
        return {Kind::Damaged, {}};
    const qint64 start = U32(bytes, 0);
    // The first lookup and up to four 'dupe' steps; glyphs that refer to each other in a ring run
    // out of turns and end as Damaged.
    for (int dupes = 0; dupes <= kMostDupes; ++dupes) {
        // Tested on each turn, because a 'dupe' record can name a glyph the face does not have.
        if (glyph >= FT_UInt(face->num_glyphs))
            return {Kind::Damaged, {}};
        // After the strike's own 4 bytes comes an offset for each glyph. Two neighbours are read
        // at once, as the next glyph's offset is where this one's data ends: glyph 5 reads 8 bytes
        // at start + 24.
        if (!sbix.Read(start + 4 + 4 * qint64(glyph), 8, bytes))
            return {Kind::Damaged, {}};
        const qint64 from = start + qint64(U32(bytes, 0));
        const qint64 to = start + qint64(U32(bytes, 4));
        if (to == from)
            return {Kind::None, {}};
        // A record starts with 8 bytes, the type being the last four of them; this also refuses
        // offsets that run backwards.
        if (to < from + 8 || to > sbix.Length())
            return {Kind::Damaged, {}};
        if (!sbix.Read(from, 8, bytes))
            return {Kind::Damaged, {}};
        const QByteArray type = bytes.mid(4, 4);
        if (type == "png ")
            return PngSize(sbix, from + 8);
        if (type != "dupe")
            return {Kind::None, {}};
        if (!sbix.Read(from + 8, 2, bytes))
            return {Kind::Damaged, {}};
        glyph = U16(bytes, 0);
    }
    return {Kind::Damaged, {}};
}

ColourBitmapSize CbdtSize(FT_Face face, int strike, FT_UInt glyph, FT_ULong locationTag, FT_ULong dataTag)
{
    // The location table says where a glyph's image lies and the data table holds it. CBLC with
    // CBDT and EBLC with EBDT share this layout, so the tags are all that differ.
    const Table location(face, locationTag);
    const Table data(face, dataTag);
    QByteArray bytes;
    if (!location.Read(0, 8, bytes) || strike < 0 || quint32(strike) >= U32(bytes, 4))
        return {Kind::Damaged, {}};
    QByteArray size;
    // Strike records are 48 bytes after an 8-byte header, so strike 2 starts at 104.
    if (!location.Read(8 + 48 * qint64(strike), 48, size))
        return {Kind::Damaged, {}};
    const qint64 arrayOffset = U32(size, 0);
    const qint64 subtableCount = U32(size, 8);
    if (glyph < U16(size, 40) || glyph > U16(size, 42))
        return {Kind::None, {}};
    QByteArray array;
    if (subtableCount <= 0 || !location.Read(arrayOffset, 8 * subtableCount, array))
        return {Kind::Damaged, {}};
    // Each entry is a first glyph, a last glyph and an offset counted from the array's start. The
    // first range that holds the glyph settles the result.
    for (qint64 s = 0; s < subtableCount; ++s) {
        const FT_UInt first = U16(array, 8 * s);
        const FT_UInt last = U16(array, 8 * s + 2);
        if (glyph < first || glyph > last)
            continue;
        const qint64 subtable = arrayOffset + qint64(U32(array, 8 * s + 4));
        QByteArray header;
        if (!location.Read(subtable, 8, header))
            return {Kind::Damaged, {}};
        const int indexFormat = U16(header, 0);
        const int imageFormat = U16(header, 2);
        const qint64 imageData = U32(header, 4);
        const qint64 n = qint64(glyph - first);
        qint64 from = 0;
        qint64 to = 0;
        QSize indexMetrics; // the big metrics of formats 2 and 5
        switch (indexFormat) {
        case 1:
        case 3: {
            // Formats 1 and 3 are offset arrays with entries of 4 or 2 bytes. Two neighbours give
            // start and end: in format 1, n = 3 reads 8 bytes at subtable + 20.
            const int entry = indexFormat == 1 ? 4 : 2;
            if (!location.Read(subtable + 8 + entry * n, 2 * entry, bytes))
                return {Kind::Damaged, {}};
            from = entry == 4 ? U32(bytes, 0) : U16(bytes, 0);
            to = entry == 4 ? U32(bytes, 4) : U16(bytes, 2);
            break;
        }
        case 2: {
            if (!location.Read(subtable + 8, 12, bytes))
                return {Kind::Damaged, {}};
            // Images of one size need no offsets: the n-th starts at n times that size. The height
            // comes before the width in the metrics, so the bytes are swapped for QSize.
            const qint64 imageSize = U32(bytes, 0);
            indexMetrics = QSize(U8(bytes, 5), U8(bytes, 4));
            from = n * imageSize;
            to = from + imageSize;
            break;
        }
        case 4: {
            if (!location.Read(subtable + 8, 4, bytes))
                return {Kind::Damaged, {}};
            const qint64 count = U32(bytes, 0);
            QByteArray pairs;
            // Pairs of glyph and offset, with one pair more than `count`: it gives the last
            // glyph's end, so reading at 4 * k + 6 stays inside for the last k.
            if (!location.Read(subtable + 12, 4 * (count + 1), pairs))
                return {Kind::Damaged, {}};
            bool found = false;
            for (qint64 k = 0; k < count && !found; ++k) {
                if (U16(pairs, 4 * k) == glyph) {
                    from = U16(pairs, 4 * k + 2);
                    to = U16(pairs, 4 * k + 6);
                    found = true;
                }
            }
            if (!found)
                return {Kind::None, {}};
            break;
        }
        case 5: {
            if (!location.Read(subtable + 8, 16, bytes))
                return {Kind::Damaged, {}};
            const qint64 imageSize = U32(bytes, 0);
            indexMetrics = QSize(U8(bytes, 5), U8(bytes, 4));
            const qint64 count = U32(bytes, 12);
            QByteArray ids;
            // Here the glyphs are listed, and the position in the list, not the distance from
            // `first`, selects the image. A count of 0 makes the read fail and ends as Damaged.
            if (!location.Read(subtable + 24, 2 * count, ids))
                return {Kind::Damaged, {}};
            qint64 k = 0;
            while (k < count && U16(ids, 2 * k) != glyph)
                ++k;
            if (k == count)
                return {Kind::None, {}};
            from = k * imageSize;
            to = from + imageSize;
            break;
        }
        default:
            return {Kind::Damaged, {}};
        }
        if (to == from)
            return {Kind::None, {}};
        // Up to here the offsets are relative to the subtable's image data; now they are places in
        // the data table.
        from += imageData;
        to += imageData;
        if (to < from || to > data.Length())
            return {Kind::Damaged, {}};
        QByteArray metrics;
        switch (imageFormat) {
        case 1:
        case 2:
        case 8:
        case 17: // small metrics: height, width
            if (!data.Read(from, 5, metrics))
                return {Kind::Damaged, {}};
            // The PNG follows 5 bytes of metrics and a 4-byte length, hence 9; with the 8 bytes of
            // big metrics below it is 12.
            if (imageFormat == 17)
                return Larger(PngSize(data, from + 9), QSize(U8(metrics, 1), U8(metrics, 0)));
            return {Kind::Declared, QSize(U8(metrics, 1), U8(metrics, 0))};
        case 6:
        case 7:
        case 9:
        case 18: // big metrics: height, width
            if (!data.Read(from, 8, metrics))
                return {Kind::Damaged, {}};
            if (imageFormat == 18)
                return Larger(PngSize(data, from + 12), QSize(U8(metrics, 1), U8(metrics, 0)));
            return {Kind::Declared, QSize(U8(metrics, 1), U8(metrics, 0))};
        case 5:
            // This format stores no metrics with the image, so they must have come from index
            // format 2 or 5. A QSize never assigned is invalid, which tells it from a real 0 by 0.
            if (!indexMetrics.isValid())
                return {Kind::Damaged, {}};
            return {Kind::Declared, indexMetrics};
        case 19:
            // Without index metrics, 0 by 0 leaves the PNG's own size as the larger.
            return Larger(PngSize(data, from + 4), indexMetrics.isValid() ? indexMetrics : QSize(0, 0));
        default:
            return {Kind::Damaged, {}};
        }
    }
    return {Kind::None, {}};
}

} // namespace

ColourBitmapSize DeclaredColourBitmapSize(FT_Face face, int strike, FT_UInt glyph)
{
    if (!face || strike < 0 || strike >= face->num_fixed_sizes)
        return {Kind::Damaged, {}};
    // In the order FreeType looks for them.
    if (Table(face, FT_MAKE_TAG('C', 'B', 'L', 'C')).Exists())
        return CbdtSize(face, strike, glyph, FT_MAKE_TAG('C', 'B', 'L', 'C'),
                        FT_MAKE_TAG('C', 'B', 'D', 'T'));
    if (Table(face, FT_MAKE_TAG('E', 'B', 'L', 'C')).Exists())
        return CbdtSize(face, strike, glyph, FT_MAKE_TAG('E', 'B', 'L', 'C'),
                        FT_MAKE_TAG('E', 'B', 'D', 'T'));
    // Reached only when neither location table exists, so sbix is ignored in a font that has both
    // kinds.
    if (Table(face, FT_MAKE_TAG('s', 'b', 'i', 'x')).Exists())
        return SbixSize(face, strike, glyph);
    return {Kind::Damaged, {}};
}

} // namespace display
