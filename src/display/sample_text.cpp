#include "display/sample_text.h"

#include "display/colour_bitmap_size.h"
#include "display/colour_paint.h"
#include "display/text_runs.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QtMath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_COLOR_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <hb.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace display {

namespace {

// What FreeType has allocated through one library (each thread's), kept in
// its memory's user data: the live bytes, so that the face cache is bounded
// by what the faces really hold, and the most they may reach. A block that
// would take them past `ceiling`, or is larger than any a real font needs,
// is refused: FreeType then fails the glyph or table it was reading (a PNG
// declaring 30000 x 30000 pixels would otherwise be given 3.6 GB before a
// byte of it is decoded).
struct FreeTypeCounts
{
    qint64 bytes = 0;
    qint64 ceiling = 0;
    qint64 peak = 0;
};

// The largest single block FreeType is given: the largest tables it reads
// whole (a CJK font's character map and metrics) and the largest colour
// bitmap drawn take a few megabytes.
constexpr qint64 kLargestFreeTypeBlock = qint64(16) * 1024 * 1024;
// What one library may hold at most, whatever it does.
constexpr qint64 kMostFreeTypeBytes = qint64(48) * 1024 * 1024;

bool MayAllocate(const FreeTypeCounts &counts, qint64 size, qint64 growth)
{
    return size >= 0 && size <= kLargestFreeTypeBlock && counts.bytes + growth <= counts.ceiling;
}

void Count(FreeTypeCounts &counts, qint64 growth)
{
    counts.bytes += growth;
    counts.peak = qMax(counts.peak, counts.bytes);
}

void *CountedAlloc(FT_Memory memory, long size)
{
    auto &counts = *static_cast<FreeTypeCounts *>(memory->user);
    if (!MayAllocate(counts, size, size))
        return nullptr;
    auto *block = static_cast<qint64 *>(std::malloc(size_t(size) + sizeof(qint64)));
    if (!block)
        return nullptr;
    *block = size;
    Count(counts, size);
    return block + 1;
}

void CountedFree(FT_Memory memory, void *block)
{
    if (!block)
        return;
    qint64 *start = static_cast<qint64 *>(block) - 1;
    Count(*static_cast<FreeTypeCounts *>(memory->user), -*start);
    std::free(start);
}

void *CountedRealloc(FT_Memory memory, long, long newSize, void *block)
{
    auto &counts = *static_cast<FreeTypeCounts *>(memory->user);
    qint64 *start = block ? static_cast<qint64 *>(block) - 1 : nullptr;
    const qint64 oldSize = start ? *start : 0;
    if (!MayAllocate(counts, newSize, newSize - oldSize))
        return nullptr;
    auto *moved = static_cast<qint64 *>(std::realloc(start, size_t(newSize) + sizeof(qint64)));
    if (!moved)
        return nullptr;
    *moved = newSize;
    Count(counts, newSize - oldSize);
    return moved + 1;
}

// The largest file taken for a font: the largest fonts shipped (complete CJK
// collections) are a few tens of megabytes.
constexpr qint64 kLargestFontFile = qint64(256) * 1024 * 1024;
// The largest file read whole into memory when its face is opened; a larger
// one is read a table and a glyph at a time. Most font files are smaller
// than 1 MB.
constexpr qint64 kLargestFileReadWhole = qint64(2) * 1024 * 1024;
// The smallest font file holds a table directory and a few tables.
constexpr qint64 kSmallestFontFile = 64;
// What the cache may hold: FreeType's tables, HarfBuzz's tables and the
// outlines together. A page's faces are held by its panels whatever the
// budget; the rest keeps the last pages shown.
constexpr qint64 kCacheBudget = qint64(16) * 1024 * 1024;
// The most faces kept, by all the threads' caches together (each keeps its
// share of the budget's): a face of a file too large to read whole holds the
// file open, and the descriptors a process may hold are commonly limited to
// 1,024.
constexpr qsizetype kMostCachedFaces = 256;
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
// More faces than any real collection holds.
constexpr int kMostFaces = 256;
// The slant of synthetic italic, as FreeType's: about 12 degrees.
constexpr qreal kSyntheticSlant = 0.2;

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

// Reads `length` bytes at `offset`, going on after a read cut short or
// interrupted; gives how many were read, fewer only at the file's end or on
// an error.
qint64 ReadAt(int descriptor, char *into, qint64 length, qint64 offset)
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::pread(descriptor, into + done, size_t(length - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

// A font file read with pread() on a descriptor of our own rather than
// mapped: another program may cut the file short or write over it while its
// face is open, and a read past its new end then comes back short (FreeType
// reports an error for that glyph or table) where a map would fault.
struct FileStream
{
    FT_StreamRec stream{};
    int descriptor = -1;

    FileStream() = default;
    FileStream(const FileStream &) = delete;
    FileStream &operator=(const FileStream &) = delete;
    ~FileStream() { Close(); }
    void Close()
    {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
    }

    static unsigned long Read(FT_Stream stream, unsigned long offset, unsigned char *buffer,
                              unsigned long count)
    {
        const auto *file = static_cast<const FileStream *>(stream->descriptor.pointer);
        // A read of nothing is a seek, which fails only past the end.
        if (count == 0)
            return offset > stream->size ? 1 : 0;
        if (file->descriptor < 0)
            return 0;
        return (unsigned long)ReadAt(file->descriptor, reinterpret_cast<char *>(buffer), qint64(count),
                                     qint64(offset));
    }
    static void CloseStream(FT_Stream stream)
    {
        static_cast<FileStream *>(stream->descriptor.pointer)->Close();
    }
};

// Blocks of pages that faces and samples' pictures gone have given back,
// kept for the next files read and pictures drawn: taking one costs
// nothing, where new pages are cleared by the system first (and giving them
// back to it costs every thread of the process a flush of its address
// cache). Bounded in bytes and in number, and shared by every thread that
// opens faces. Nothing in it needs destroying,
// so that a face released while the program ends can still give its pages
// back.
class SparePages
{
public:
    static SparePages &Instance()
    {
        static SparePages spare;
        return spare;
    }

    struct Block
    {
        char *data = nullptr;
        qint64 capacity = 0;
    };

    // A block of at least `size` bytes: a spare one not much larger, or new
    // pages; null data when the system has none.
    Block Take(qint64 size)
    {
        const std::lock_guard lock(mMutex);
        const qint64 capacity = (size + kGrain - 1) / kGrain * kGrain;
        int best = -1;
        for (int i = 0; i < mCount; ++i) {
            const qint64 spare = mBlocks[i].capacity;
            if (spare >= capacity && spare <= 2 * capacity && (best < 0 || spare < mBlocks[best].capacity))
                best = i;
        }
        if (best >= 0) {
            const Block taken = mBlocks[best];
            mBytes -= taken.capacity;
            std::copy(mBlocks + best + 1, mBlocks + mCount, mBlocks + best);
            --mCount;
            return taken;
        }
        void *pages = ::mmap(nullptr, size_t(capacity), PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (pages == MAP_FAILED)
            return {};
        return {static_cast<char *>(pages), capacity};
    }

    // Keeps `block` for a file to come, giving back to the system the
    // blocks kept longest when that would keep too much.
    void Give(const Block &block)
    {
        const std::lock_guard lock(mMutex);
        if (block.capacity > kMostBytes) {
            ::munmap(block.data, size_t(block.capacity));
            return;
        }
        while (mCount > 0 && (mCount == kMostBlocks || mBytes + block.capacity > kMostBytes)) {
            ::munmap(mBlocks[0].data, size_t(mBlocks[0].capacity));
            mBytes -= mBlocks[0].capacity;
            std::copy(mBlocks + 1, mBlocks + mCount, mBlocks);
            --mCount;
        }
        mBlocks[mCount++] = block;
        mBytes += block.capacity;
    }

private:
    static constexpr qint64 kGrain = 64 * 1024;
    // About a page's worth of usual font files and of samples' pictures.
    static constexpr qint64 kMostBytes = qint64(3) * 1024 * 1024;
    static constexpr int kMostBlocks = 48;
    std::mutex mMutex;
    Block mBlocks[kMostBlocks];
    int mCount = 0;
    qint64 mBytes = 0;
};

// A font file's bytes read whole, in pages of their own rather than from
// the heap: a face's file comes and goes with the face, and pages given
// back when it goes leave no holes in the heap behind them.
class FileBytes
{
public:
    FileBytes() = default;
    explicit FileBytes(qint64 size) : mBlock(SparePages::Instance().Take(size))
    {
        if (mBlock.data)
            mSize = size;
    }
    FileBytes(FileBytes &&other) noexcept
        : mBlock(std::exchange(other.mBlock, {})), mSize(std::exchange(other.mSize, 0))
    {}
    FileBytes &operator=(FileBytes &&other) noexcept
    {
        std::swap(mBlock, other.mBlock);
        std::swap(mSize, other.mSize);
        return *this;
    }
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;
    ~FileBytes()
    {
        if (mBlock.data)
            SparePages::Instance().Give(mBlock);
    }
    char *Data() const { return mBlock.data; }
    qint64 Size() const { return mSize; }
    // The bytes its pages take, which may be more than the file's.
    qint64 Capacity() const { return mBlock.capacity; }
    bool IsEmpty() const { return mSize == 0; }

private:
    SparePages::Block mBlock;
    qint64 mSize = 0;
};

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

// Whether a file of `size` bytes that begins with `head` is a font file
// read here (TrueType, OpenType, a collection) by its kind and size. A
// compressed file (WOFF, WOFF2) is not: FreeType inflates each of its tables
// to the size the file declares, gigabytes from a file of a few hundred
// kilobytes, before anything could check them.
bool IsFontFileStart(const QByteArray &head, qint64 size)
{
    if (size < kSmallestFontFile || size > kLargestFontFile)
        return false;
    static const QByteArray kinds[] = {QByteArray("\x00\x01\x00\x00", 4), QByteArray("OTTO"),
                                       QByteArray("true"), QByteArray("typ1"), QByteArray("ttcf")};
    return std::any_of(std::begin(kinds), std::end(kinds),
                       [&](const QByteArray &kind) { return head == kind; });
}

// What tells a file apart from the one it was: a file written over in
// place changes its size or time, one replaced by another (a save through a
// temporary file) its inode.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    qint64 modified = 0; // nanoseconds
    bool operator==(const FileIdentity &) const = default;
};

FileIdentity IdentityOf(const struct stat &status)
{
    return {status.st_dev, status.st_ino, status.st_size,
            qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

// The identity of the file at `path` now; a missing one has size -1.
FileIdentity IdentityOf(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return IdentityOf(status);
}

struct FaceCache
{
    QHash<QString, SampleFacePointer> faces;
    // The files that held no readable face, as they were then: one that
    // changed since is read again.
    QHash<QString, FileIdentity> unreadable;
    quint64 clock = 0;
};

// Asked of every thread's face cache by ClearSampleFaceCache(): a cache
// that has not been cleared since drops its faces before it opens another.
std::atomic<quint64> gCacheClearing{0};

} // namespace

// What the faces opened on one thread share: a face is opened, drawn and
// released on one thread only, since FreeType's library and what it makes
// are not to be used by two threads at once. The main thread's lives as
// long as the program; each worker thread's as long as the worker.
struct FaceContext
{
    explicit FaceContext(qint64 cacheBudget) : budget(cacheBudget)
    {
        counts.ceiling = kMostFreeTypeBytes;
        memory.user = &counts;
        memory.alloc = CountedAlloc;
        memory.free = CountedFree;
        memory.realloc = CountedRealloc;
        if (FT_New_Library(&memory, &library) == 0) {
            FT_Add_Default_Modules(library);
            FT_Set_Default_Properties(library);
        } else {
            library = nullptr;
        }
        buffer = hb_buffer_create();
    }
    ~FaceContext()
    {
        // The faces first: they close their files through the library.
        cache = FaceCache();
        hb_buffer_destroy(buffer);
        if (library)
            FT_Done_Library(library);
    }
    FaceContext(const FaceContext &) = delete;
    FaceContext &operator=(const FaceContext &) = delete;

    FreeTypeCounts counts;
    FT_MemoryRec_ memory{};
    FT_Library library = nullptr;
    FaceCache cache;
    quint64 cacheCleared = gCacheClearing.load();
    qint64 budget;
    hb_buffer_t *buffer = nullptr; // for shaping, cleared before each use
};

namespace {

// The context of the thread that holds ThreadFaces, none on the main thread.
thread_local FaceContext *tThreadContext = nullptr;

FaceContext &CurrentContext()
{
    if (tThreadContext)
        return *tThreadContext;
    // Never destroyed: a face released while the program ends still finds
    // its library and gives its pages back.
    static FaceContext *const mainContext = new FaceContext(kCacheBudget);
    return *mainContext;
}

qint64 FreeTypeBytes()
{
    return CurrentContext().counts.bytes;
}

FT_Library TheLibrary()
{
    return CurrentContext().library;
}

FaceCache &TheFaceCache()
{
    FaceContext &context = CurrentContext();
    if (context.cacheCleared != gCacheClearing.load()) {
        context.cacheCleared = gCacheClearing.load();
        context.cache = FaceCache();
    }
    return context.cache;
}

// What one face may hold of FreeType's memory: its share of its thread's
// cache, and never less than the largest real faces take (a CJK face's
// tables, read whole, and its largest glyph loaded).
qint64 FaceShare()
{
    constexpr qint64 kLeastFaceShare = qint64(16) * 1024 * 1024;
    return qMax(CurrentContext().budget, kLeastFaceShare);
}

// While it lives, what FreeType allocates is charged to one face (whose
// bytes are `faceBytes`): held to what the face's share leaves, and added
// to the face's bytes when it goes.
class FaceCharge
{
public:
    explicit FaceCharge(qint64 &faceBytes)
        : mCounts(CurrentContext().counts), mFaceBytes(faceBytes), mBefore(mCounts.bytes),
          mCeiling(mCounts.ceiling)
    {
        mCounts.ceiling = qMin(mCeiling, mBefore + qMax<qint64>(0, FaceShare() - faceBytes));
    }
    ~FaceCharge()
    {
        mCounts.ceiling = mCeiling;
        mFaceBytes = qMax<qint64>(0, mFaceBytes + mCounts.bytes - mBefore);
    }
    FaceCharge(const FaceCharge &) = delete;
    FaceCharge &operator=(const FaceCharge &) = delete;

private:
    FreeTypeCounts &mCounts;
    qint64 &mFaceBytes;
    qint64 mBefore;
    qint64 mCeiling;
};

// The most layers a colour glyph is drawn with: real ones have a few dozen.
constexpr int kMostLayers = 512;
// The largest colour bitmap drawn, in pixels a side: the strikes of colour
// fonts are 160 pixels or less. A larger one is never decoded.
constexpr int kLargestBitmap = 512;
// The largest colour bitmap kept, in pixels a side: a larger one is kept
// scaled down to it, which is larger than any size emoji are drawn at.
constexpr int kLargestKeptBitmap = 256;

} // namespace

class SampleFace
{
public:
    // A face read from `file` as FreeType needs it, or from `bytes`, the
    // whole file read into memory.
    SampleFace(FT_Face face, std::unique_ptr<FileStream> file, FileBytes bytes)
        : mFace(face), mFile(std::move(file)), mBytes(std::move(bytes))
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
            hb_blob_t *file = hb_blob_create(mBytes.Data(), unsigned(mBytes.Size()), HB_MEMORY_MODE_READONLY,
                                             nullptr, nullptr);
            shaperFace = hb_face_create(file, unsigned(face->face_index & 0xFFFF));
            hb_blob_destroy(file);
        } else {
            shaperFace = hb_face_create_for_tables(
                [](hb_face_t *, hb_tag_t tag, void *user) {
                    return static_cast<SampleFace *>(user)->Table(tag);
                },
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
        mHasLayers =
            FT_HAS_COLOR(face) &&
            FT_Load_Sfnt_Table(face, FT_MAKE_TAG('C', 'O', 'L', 'R'), 0, nullptr, &colourTable) == 0 &&
            colourTable > 0;
        FT_Palette_Data palettes{};
        FT_Color *palette = nullptr;
        if (mHasLayers && FT_Palette_Data_Get(face, &palettes) == 0 && palettes.num_palettes > 0 &&
            FT_Palette_Select(face, 0, &palette) == 0 && palette) {
            for (FT_UShort entry = 0; entry < palettes.num_palette_entries; ++entry)
                mPalette.append(QColor(palette[entry].red, palette[entry].green, palette[entry].blue,
                                       palette[entry].alpha));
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
    ~SampleFace()
    {
        hb_font_destroy(mFont);
        for (const auto &[tag, blob] : mTables)
            hb_blob_destroy(blob);
        FT_Done_Face(mFace);
    }
    SampleFace(const SampleFace &) = delete;
    SampleFace &operator=(const SampleFace &) = delete;

    // The glyph's outline in font units, y downward; emboldened when asked.
    const QPainterPath &Outline(uint32_t glyph, bool embolden)
    {
        const quint64 key = quint64(glyph) | (quint64(embolden) << 32);
        if (const auto found = mOutlines.constFind(key); found != mOutlines.constEnd())
            return *found;
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        // A glyph of absurd size or intricacy draws nothing.
        if (LoadGlyph(glyph)) {
            FT_Outline &outline = mFace->glyph->outline;
            if (embolden) {
                const FT_Pos strength = EmboldenStrength();
                FT_Outline_EmboldenXY(&outline, strength, strength);
            }
            static const FT_Outline_Funcs funcs = {
                [](const FT_Vector *to, void *user) {
                    static_cast<QPainterPath *>(user)->moveTo(to->x, -to->y);
                    return 0;
                },
                [](const FT_Vector *to, void *user) {
                    static_cast<QPainterPath *>(user)->lineTo(to->x, -to->y);
                    return 0;
                },
                [](const FT_Vector *control, const FT_Vector *to, void *user) {
                    static_cast<QPainterPath *>(user)->quadTo(control->x, -control->y, to->x, -to->y);
                    return 0;
                },
                [](const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
                    static_cast<QPainterPath *>(user)->cubicTo(c1->x, -c1->y, c2->x, -c2->y, to->x, -to->y);
                    return 0;
                },
                0,
                0,
            };
            // A damaged outline that FreeType cannot walk to its end draws
            // nothing rather than the part walked.
            if (FT_Outline_Decompose(&outline, &funcs, &path) != 0)
                path = QPainterPath();
        }
        mOutlineBytes += 64 + path.elementCount() * qint64(sizeof(QPainterPath::Element));
        return *mOutlines.insert(key, path);
    }

    // Whether every glyph of the face is one a real font can have, every
    // outline read once to know it.
    bool GlyphsFit()
    {
        if (mGlyphsFit >= 0)
            return mGlyphsFit;
        const FaceCharge charge(mFaceBytes);
        mGlyphsFit = 1;
        for (FT_Long glyph = 0; glyph < mFace->num_glyphs && mGlyphsFit; ++glyph) {
            if (FT_Load_Glyph(mFace, FT_UInt(glyph),
                              FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
                mFace->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
                continue;
            if (!IsSaneOutline(mFace->glyph->outline, unitsPerEm))
                mGlyphsFit = 0;
        }
        return mGlyphsFit;
    }

    // Whether the glyph is one a real font can have (see IsSaneOutline()),
    // its outline read once to know it. A glyph that is no outline, or that
    // cannot be read, draws nothing here and passes.
    bool GlyphFits(uint32_t glyph)
    {
        if (const auto found = mGlyphFits.constFind(glyph); found != mGlyphFits.constEnd())
            return *found;
        bool fits = true;
        {
            const FaceCharge charge(mFaceBytes);
            if (FT_Load_Glyph(mFace, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
                mFace->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
                fits = IsSaneOutline(mFace->glyph->outline, unitsPerEm);
        }
        mOutlineBytes += 16;
        mGlyphFits.insert(glyph, fits);
        return fits;
    }

    // Draws the glyph from its graph of paints when it has one.
    bool DrawPaint(QPainter &painter, uint32_t glyph, const QTransform &place, const QColor &colour,
                   bool embolden, PaintBudget &budget)
    {
        if (!HasColourPaint(mPaintTable, glyph))
            return false;
        const auto outline = [this, embolden](uint32_t layer) -> const QPainterPath & {
            return Outline(layer, embolden);
        };
        DrawColourPaint(painter, {&mPaintTable, glyph, &mPalette, colour, outline, place}, budget);
        return true;
    }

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
    const QList<Layer> &Layers(uint32_t glyph)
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
    const Bitmap &ColourBitmap(uint32_t glyph)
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

    // How much an emboldened glyph grows, in font units: FreeType's own
    // measure for synthetic bold.
    FT_Pos EmboldenStrength() const { return FT_Pos(unitsPerEm / 24); }

    QString StyleName() const { return QString::fromUtf8(mFace->style_name ? mFace->style_name : ""); }

    qint64 Bytes() const
    {
        return mFaceBytes + mBytes.Capacity() + mTableBytes + kShaperBytes + mOutlineBytes + mMappedBytes;
    }

    // The characters the character map maps, in order, read once.
    const std::vector<char32_t> &Mapped()
    {
        if (mMappedRead)
            return mMapped;
        mMappedRead = true;
        hb_set_t *set = hb_set_create();
        hb_face_collect_unicodes(hb_font_get_face(mFont), set);
        mMapped.reserve(hb_set_get_population(set));
        for (hb_codepoint_t code = HB_SET_VALUE_INVALID; hb_set_next(set, &code);)
            mMapped.push_back(char32_t(code));
        hb_set_destroy(set);
        mMappedBytes = 64 + qint64(mMapped.capacity() * sizeof(char32_t));
        return mMapped;
    }

    hb_font_t *Font() const { return mFont; }

    // Whether the file is still the one that was opened: the same inode,
    // size and time. A file cut short or written over in place (by a font
    // editor exporting over it, say) would read short or as another font
    // from here on: a face whose file changed is read no more, and opened
    // again as the file now is.
    bool FileIntact()
    {
        if (mFileChanged)
            return false;
        mFileChanged = !(IdentityOf(mPath) == mIdentity);
        return !mFileChanged;
    }
    QString mPath;
    FileIdentity mIdentity;
    bool mFileChanged = false;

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
    bool BitmapSizeDrawn(uint32_t glyph) const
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

    // The table `tag` for HarfBuzz, read once and kept while the face is.
    hb_blob_t *Table(hb_tag_t tag)
    {
        if (const auto found = mTables.find(tag); found != mTables.end())
            return hb_blob_reference(found->second);
        hb_blob_t *blob = hb_blob_get_empty();
        FT_ULong length = 0;
        if (!IsGlyphData(tag) && FT_Load_Sfnt_Table(mFace, tag, 0, nullptr, &length) == 0 && length > 0 &&
            length <= mFace->stream->size) {
            const FaceCharge charge(mFaceBytes);
            auto *bytes = static_cast<char *>(std::malloc(length));
            if (bytes &&
                FT_Load_Sfnt_Table(mFace, tag, 0, reinterpret_cast<FT_Byte *>(bytes), &length) == 0) {
                blob = hb_blob_create(bytes, unsigned(length), HB_MEMORY_MODE_WRITABLE, bytes, std::free);
                mTableBytes += qint64(length);
            } else {
                std::free(bytes);
            }
        }
        mTables.emplace(tag, blob);
        return hb_blob_reference(blob);
    }

    // Loads the glyph's outline, unscaled, into the face's slot; false for
    // a glyph of absurd size or intricacy.
    bool LoadGlyph(hb_codepoint_t glyph)
    {
        // What FreeType keeps of a glyph it loaded (its loader grows to the
        // largest outline) belongs to the face as much as its tables do.
        const FaceCharge charge(mFaceBytes);
        return FT_Load_Glyph(mFace, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
               mFace->glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
               IsSaneOutline(mFace->glyph->outline, unitsPerEm);
    }

    static hb_font_funcs_t *GlyphFunctions()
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

    FT_Face mFace;
    std::unique_ptr<FileStream> mFile; // read by mFace, closed by FT_Done_Face
    FileBytes mBytes;                  // the whole file, when read whole
    hb_font_t *mFont = nullptr;
    std::map<hb_tag_t, hb_blob_t *> mTables;
    qint64 mTableBytes = 0;
    QHash<quint64, QPainterPath> mOutlines;
    qint64 mOutlineBytes = 0;
    int mGlyphsFit = -1; // not known yet
    QHash<uint32_t, bool> mGlyphFits;
    bool mHasLayers = false;
    QByteArray mPaintTable; // graphs of paints
    QList<QColor> mPalette;
    QHash<uint32_t, QList<Layer>> mLayers;
    int mStrike = -1; // the strike colour bitmaps are read from; none when -1
    QHash<uint32_t, Bitmap> mBitmaps;
    Bitmap mUnkeptBitmap; // the last bitmap read that the face's share had no room for
    bool mMappedRead = false;
    std::vector<char32_t> mMapped;
    qint64 mMappedBytes = 0;
};

namespace {

// The cache's key of the face `index` of the file at `path`.
QString FaceKey(const QString &path, int index)
{
    return path + QChar(0) + QString::number(index);
}

qint64 CachedBytes(const FaceCache &cache)
{
    qint64 bytes = 0;
    for (const SampleFacePointer &face : cache.faces)
        bytes += face->Bytes();
    return bytes;
}

// Drops the faces used longest ago until the cache is within its budget. A
// face that a sample still holds stays alive there and leaves only the cache.
void Trim(FaceCache &cache)
{
    qint64 bytes = CachedBytes(cache);
    // The faces' share of the descriptors goes with their share of the
    // bytes, when several threads' caches hold faces.
    const qint64 budget = CurrentContext().budget;
    const qsizetype mostFaces = qMax<qsizetype>(8, kMostCachedFaces * budget / kCacheBudget);
    while ((bytes > budget || cache.faces.size() > mostFaces) && cache.faces.size() > 1) {
        auto oldest = cache.faces.begin();
        for (auto it = cache.faces.begin(); it != cache.faces.end(); ++it) {
            if ((*it)->lastUse < (*oldest)->lastUse)
                oldest = it;
        }
        bytes -= (*oldest)->Bytes();
        cache.faces.erase(oldest);
    }
}

// Opens the face `index` of the file at `path`; `identity` is set to what
// the file was when opened (size -1 when it could not be).
SampleFacePointer Open(const QString &path, int index, FileIdentity &identity)
{
    identity = {};
    FT_Library library = TheLibrary();
    if (!library)
        return nullptr;
    auto file = std::make_unique<FileStream>();
    file->descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (file->descriptor < 0 || ::fstat(file->descriptor, &status) != 0) {
        identity = IdentityOf(path);
        return nullptr;
    }
    identity = IdentityOf(status);
    if (!S_ISREG(status.st_mode))
        return nullptr;
    const qint64 size = qint64(status.st_size);
    // A file of a usual size is read whole, in one read, and closed: its
    // face reads nothing more from the disk, and a file written over while
    // shown cannot change what it draws. A larger one (a CJK font of tens of
    // megabytes) is read as FreeType asks, a table or a glyph at a time.
    FileBytes bytes;
    QByteArray head(4, '\0');
    if (size >= kSmallestFontFile && size <= kLargestFileReadWhole) {
        bytes = FileBytes(size);
        if (bytes.IsEmpty() || ReadAt(file->descriptor, bytes.Data(), size, 0) != size)
            return nullptr;
        file->Close();
        head = QByteArray(bytes.Data(), 4);
    } else if (::pread(file->descriptor, head.data(), size_t(head.size()), 0) != head.size()) {
        return nullptr;
    }
    if (!IsFontFileStart(head, size))
        return nullptr;
    FT_Open_Args arguments{};
    if (!bytes.IsEmpty()) {
        arguments.flags = FT_OPEN_MEMORY;
        arguments.memory_base = reinterpret_cast<const FT_Byte *>(bytes.Data());
        arguments.memory_size = FT_Long(bytes.Size());
        file.reset();
    } else {
        // FreeType sees the file as long as it is now, whatever it becomes.
        FT_Stream stream = &file->stream;
        stream->size = (unsigned long)status.st_size;
        stream->descriptor.pointer = file.get();
        stream->read = FileStream::Read;
        stream->close = FileStream::CloseStream;
        arguments.flags = FT_OPEN_STREAM;
        arguments.stream = stream;
    }
    FreeTypeCounts &counts = CurrentContext().counts;
    const qint64 before = counts.bytes;
    FT_Face face = nullptr;
    // FreeType reads only the tables it needs, and a glyph when it is drawn;
    // a face whose tables take more than a face's share is not read.
    const qint64 ceiling = std::exchange(counts.ceiling, qMin(counts.ceiling, before + FaceShare()));
    const int opened = FT_Open_Face(library, &arguments, index, &face);
    counts.ceiling = ceiling;
    if (opened != 0 || !face)
        return nullptr;
    // A face of outlines, or of colour bitmaps that are scaled to the size
    // (colour emoji fonts hold nothing else).
    const bool colourBitmaps = FT_HAS_FIXED_SIZES(face) && FT_HAS_COLOR(face) && face->num_fixed_sizes > 0;
    if ((!FT_IS_SCALABLE(face) && !colourBitmaps) || face->num_glyphs <= 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto made = std::make_shared<SampleFace>(face, std::move(file), std::move(bytes));
    made->mFaceBytes = FreeTypeBytes() - before;
    made->mPath = path;
    made->mIdentity = identity;
    return made;
}

struct ShapedGlyph
{
    uint32_t id;
    uint32_t cluster;
    qreal advance;
    qreal xOffset;
    qreal yOffset;
    // Whether the text broken where this glyph's cluster starts must be
    // shaped again on both sides (HarfBuzz's word on it).
    bool unsafeToBreak;
};

// Shapes the run `run` of `text` (one direction, one script), with the rest
// of the paragraph as context; the glyphs come in visual order.
void ShapeRun(SampleFace &face, const QString &text, const TextRun &run, qreal extraAdvance,
              std::vector<ShapedGlyph> &out)
{
    hb_buffer_t *buffer = CurrentContext().buffer;
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(text.utf16()), int(text.size()),
                        unsigned(run.start), int(run.end - run.start));
    hb_buffer_set_direction(buffer, run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    const auto script = hb_script_t(run.script);
    if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN)
        hb_buffer_set_script(buffer, script);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(face.Font(), buffer, nullptr, 0);
    // A run that HarfBuzz could not shape (out of memory, or past its limits
    // on what a font may make of a text) shows no glyphs.
    if (!hb_buffer_allocation_successful(buffer))
        return;
    unsigned count = 0;
    unsigned positionCount = 0;
    const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, &positionCount);
    if (!infos || !positions || positionCount != count)
        return;
    for (unsigned g = 0; g < count; ++g) {
        out.push_back({infos[g].codepoint, infos[g].cluster, positions[g].x_advance + extraAdvance,
                       qreal(positions[g].x_offset), qreal(positions[g].y_offset),
                       (hb_glyph_info_get_glyph_flags(&infos[g]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0});
    }
}

// A paragraph shaped run by run, in the order of its text.
struct ShapedParagraph
{
    QList<TextRun> runs;
    std::vector<ShapedGlyph> glyphs;
    std::vector<size_t> runEnds; // the end of each run's glyphs in `glyphs`
};

// The glyphs of the line [start, end) of a paragraph cut from the
// paragraph's own shaping, where HarfBuzz holds that shaping the line again
// gives the same glyphs: the line is one left-to-right run of a script,
// inside one run of the paragraph, and no glyph where the line starts or
// ends is unsafe to break at. Otherwise false, and the line is shaped on its
// own.
bool CutFromParagraph(const ShapedParagraph &paragraph, const QList<TextRun> &lineRuns, qsizetype start,
                      qsizetype end, std::vector<ShapedGlyph> &out)
{
    if (lineRuns.size() != 1)
        return false;
    const TextRun &line = lineRuns.first();
    const auto script = hb_script_t(line.script);
    if (line.rightToLeft || line.start != start || line.end != end || script == HB_SCRIPT_COMMON ||
        script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN)
        return false;
    for (qsizetype r = 0; r < paragraph.runs.size(); ++r) {
        const TextRun &run = paragraph.runs.at(r);
        if (run.start > start || run.end < end)
            continue;
        if (run.rightToLeft || run.level != line.level || run.script != line.script)
            return false;
        const size_t first = r > 0 ? paragraph.runEnds[size_t(r - 1)] : 0;
        const size_t last = paragraph.runEnds[size_t(r)];
        // Each end of the line inside the run starts a cluster, and no glyph
        // of that cluster is unsafe to break at.
        bool startFound = start == run.start;
        bool endFound = end == run.end;
        for (size_t g = first; g < last; ++g) {
            const ShapedGlyph &glyph = paragraph.glyphs[g];
            const auto cluster = qsizetype(glyph.cluster);
            if ((cluster == start && start != run.start) || (cluster == end && end != run.end)) {
                if (glyph.unsafeToBreak)
                    return false;
                (cluster == start ? startFound : endFound) = true;
            }
        }
        if (!startFound || !endFound)
            return false;
        for (size_t g = first; g < last; ++g) {
            const auto cluster = qsizetype(paragraph.glyphs[g].cluster);
            if (cluster >= start && cluster < end)
                out.push_back(paragraph.glyphs[g]);
        }
        return true;
    }
    return false;
}

QStringList Paragraphs(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines.split(QLatin1Char('\n'));
}

} // namespace

SampleFacePointer OpenSampleFace(const QString &path, int index)
{
    FaceCache &cache = TheFaceCache();
    const QString key = FaceKey(path, index);
    if (const auto found = cache.faces.constFind(key); found != cache.faces.constEnd()) {
        if ((*found)->FileIntact()) {
            (*found)->lastUse = ++cache.clock;
            return *found;
        }
        // Read again as the file now is.
        cache.faces.erase(found);
    }
    if (const auto failed = cache.unreadable.constFind(key); failed != cache.unreadable.constEnd()) {
        if (*failed == IdentityOf(path))
            return nullptr;
        cache.unreadable.erase(failed);
    }
    FileIdentity identity;
    SampleFacePointer face = Open(path, index, identity);
    if (!face) {
        cache.unreadable.insert(key, identity);
        return nullptr;
    }
    face->lastUse = ++cache.clock;
    cache.faces.insert(key, face);
    Trim(cache);
    return face;
}

qint64 SampleFaceCacheBytes()
{
    return CachedBytes(TheFaceCache());
}

qint64 TakeFreeTypePeakBytes()
{
    FreeTypeCounts &counts = CurrentContext().counts;
    return std::exchange(counts.peak, counts.bytes);
}

qint64 SampleFaceCacheBudget()
{
    return CurrentContext().budget;
}

void SetSampleFaceCacheBudget(qint64 bytes)
{
    CurrentContext().budget = bytes;
    Trim(TheFaceCache());
}

void ClearSampleFaceCache()
{
    ++gCacheClearing;
    TheFaceCache();
}

ThreadFaces::ThreadFaces(qint64 cacheBudget) : mContext(std::make_unique<FaceContext>(cacheBudget))
{
    Q_ASSERT(!tThreadContext);
    tThreadContext = mContext.get();
}

ThreadFaces::~ThreadFaces()
{
    // The faces go while their context is still the thread's.
    mContext->cache = FaceCache();
    tThreadContext = nullptr;
}

qint64 ThreadFaces::DefaultBudget()
{
    return kCacheBudget;
}

bool HasGlyphsOfSaneSize(const QString &path)
{
    const SampleFacePointer first = OpenSampleFace(path);
    if (!first || first->faceCount > kMostFaces)
        return false;
    for (int index = 0; index < first->faceCount; ++index) {
        const SampleFacePointer face = index == 0 ? first : OpenSampleFace(path, index);
        if (face && !face->GlyphsFit())
            return false;
    }
    return true;
}

const std::vector<char32_t> &MappedCharacters(const SampleFacePointer &face)
{
    static const std::vector<char32_t> none;
    if (!face || !face->FileIntact())
        return none;
    const qint64 bytesBefore = face->Bytes();
    const std::vector<char32_t> &mapped = face->Mapped();
    // A large map (a CJK face's tens of thousands of characters) counts
    // against the cache's budget; the caller's hold keeps the face alive.
    if (face->Bytes() != bytesBefore)
        Trim(TheFaceCache());
    return mapped;
}

bool SampleFaceFileUnchanged(const SampleFacePointer &face)
{
    return face && face->FileIntact();
}

QString SampleFileStamp(const QString &path, int index)
{
    FileIdentity identity;
    const FaceCache &cache = TheFaceCache();
    const auto found = cache.faces.constFind(FaceKey(path, index));
    if (found != cache.faces.constEnd() && (*found)->FileIntact())
        identity = (*found)->mIdentity;
    else
        identity = IdentityOf(path);
    if (identity.size < 0)
        return QString();
    return QStringLiteral("%1:%2:%3:%4")
        .arg(quint64(identity.device))
        .arg(quint64(identity.inode))
        .arg(qint64(identity.size))
        .arg(identity.modified);
}

namespace {

quint32 BigEndian32(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

quint16 BigEndian16(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return quint16((b[0] << 8) | b[1]);
}

void Append16(QByteArray &out, quint32 value)
{
    out.append(char((value >> 8) & 0xFF));
    out.append(char(value & 0xFF));
}

// A naming table that names the face `family` and `style` (in English, for
// Windows, where every reader looks first), and nothing else.
QByteArray NamingTable(const QString &family, const QString &style)
{
    QString postScript;
    for (const QChar c : family + QLatin1Char('-') + style) {
        if (c.unicode() > 32 && c.unicode() < 127 && !QStringLiteral("[](){}<>/%").contains(c))
            postScript.append(c);
    }
    const std::pair<int, QString> names[] = {
        {1, family}, {2, style}, {4, family + QLatin1Char(' ') + style}, {6, postScript.left(63)}};
    QByteArray strings;
    QByteArray table;
    Append16(table, 0);
    Append16(table, std::size(names));
    Append16(table, 6 + 12 * std::size(names));
    for (const auto &[id, text] : names) {
        QByteArray utf16;
        for (const QChar c : text)
            Append16(utf16, c.unicode());
        Append16(table, 3);
        Append16(table, 1);
        Append16(table, 0x409);
        Append16(table, quint32(id));
        Append16(table, quint32(utf16.size()));
        Append16(table, quint32(strings.size()));
        strings += utf16;
    }
    return table + strings;
}

} // namespace

QByteArray SampleFaceFileBytes(const QString &path, int index, const QString &family)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    const auto closer = qScopeGuard([descriptor] { ::close(descriptor); });
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    const qint64 size = qint64(status.st_size);
    const auto read = [&](qint64 offset, qint64 length, QByteArray &into) {
        into.resize(length);
        return ReadAt(descriptor, into.data(), length, offset) == length;
    };
    QByteArray head;
    if (!read(0, 12, head) || !IsFontFileStart(head.left(4), size))
        return {};
    qint64 directory = 0;
    if (head.startsWith("ttcf")) {
        const quint32 faces = BigEndian32(head.constData() + 8);
        QByteArray offset;
        if (index < 0 || index >= kMostFaces || quint32(index) >= faces ||
            !read(12 + 4 * qint64(index), 4, offset))
            return {};
        directory = BigEndian32(offset.constData());
    } else if (index != 0) {
        return {};
    }
    QByteArray header;
    if (!read(directory, 12, header))
        return {};
    const int tableCount = BigEndian16(header.constData() + 4);
    QByteArray records;
    if (tableCount == 0 || tableCount > 1024 || !read(directory + 12, 16 * qint64(tableCount), records))
        return {};
    struct Table
    {
        quint32 tag;
        qint64 offset; // in the file; -1 for the naming table made here
        qint64 length;
    };
    std::vector<Table> tables;
    // The tables together are never more than the file: a directory whose
    // tables overlap to more is damaged.
    qint64 total = 0;
    for (int t = 0; t < tableCount; ++t) {
        const char *record = records.constData() + 16 * t;
        const quint32 tag = BigEndian32(record);
        const qint64 offset = BigEndian32(record + 8);
        const qint64 length = BigEndian32(record + 12);
        total += length;
        if (offset + length > size || total > size)
            return {};
        if (tag != HB_TAG('n', 'a', 'm', 'e') || family.isEmpty())
            tables.push_back({tag, offset, length});
    }
    QByteArray naming;
    if (!family.isEmpty()) {
        const SampleFacePointer face = OpenSampleFace(path, index);
        const QString style =
            face && face->StyleName().size() ? face->StyleName() : QStringLiteral("Regular");
        naming = NamingTable(family, style);
        tables.push_back({HB_TAG('n', 'a', 'm', 'e'), -1, naming.size()});
    }
    std::sort(tables.begin(), tables.end(), [](const Table &a, const Table &b) { return a.tag < b.tag; });

    // One face, its tables each on a four-byte boundary, read straight into
    // place, with its checksum.
    const quint32 count = quint32(tables.size());
    qint64 end = 12 + 16 * qint64(count);
    for (const Table &table : tables)
        end += (table.length + 3) & ~qint64(3);
    QByteArray out(end, '\0');
    char *data = out.data();
    std::memcpy(data, header.constData(), 4);
    quint32 power = 1;
    int log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    const auto put16 = [&](qint64 at, quint32 value) {
        data[at] = char((value >> 8) & 0xFF);
        data[at + 1] = char(value & 0xFF);
    };
    const auto put32 = [&](qint64 at, quint32 value) {
        put16(at, value >> 16);
        put16(at + 2, value & 0xFFFF);
    };
    put16(4, count);
    put16(6, power * 16);
    put16(8, quint32(log2));
    put16(10, count * 16 - power * 16);
    qint64 at = 12 + 16 * qint64(count);
    for (quint32 t = 0; t < count; ++t) {
        const Table &table = tables[t];
        char *place = data + at;
        if (table.offset < 0) {
            std::memcpy(place, naming.constData(), size_t(naming.size()));
        } else if (ReadAt(descriptor, place, table.length, table.offset) != table.length) {
            return {};
        }
        // The padding is zero already.
        const qint64 padded = (table.length + 3) & ~qint64(3);
        quint32 sum = 0;
        for (qint64 i = 0; i < padded; i += 4)
            sum += BigEndian32(place + i);
        const qint64 record = 12 + 16 * qint64(t);
        put32(record, table.tag);
        put32(record + 4, sum);
        put32(record + 8, quint32(at));
        put32(record + 12, quint32(table.length));
        at += padded;
    }
    return out;
}

bool TextGlyphsOfSaneSize(const SampleFacePointer &face, const QString &text)
{
    if (!face || !face->FileIntact())
        return false;
    hb_buffer_t *buffer = CurrentContext().buffer;
    for (const QString &paragraph : Paragraphs(text)) {
        if (paragraph.isEmpty())
            continue;
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(paragraph.utf16()),
                            int(paragraph.size()), 0, int(paragraph.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(face->Font(), buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer, &count);
        for (unsigned g = 0; infos && g < count; ++g) {
            if (!face->GlyphFits(infos[g].codepoint))
                return false;
            for (const SampleFace::Layer &layer : face->Layers(infos[g].codepoint)) {
                if (!face->GlyphFits(layer.glyph))
                    return false;
            }
        }
        // The glyph drawn for a letter the face lacks.
        if (!face->GlyphFits(0))
            return false;
    }
    return true;
}

QImage ClearSamplePicture(const QSize &size)
{
    // The block is kept in front of the pixels, for handing it back.
    constexpr qint64 kHeader = 64;
    static_assert(sizeof(SparePages::Block) <= kHeader);
    const qint64 bytesPerLine = qint64(size.width()) * 4;
    const qint64 length = kHeader + bytesPerLine * size.height();
    if (size.isEmpty() || length > kLargestFontFile)
        return QImage();
    const SparePages::Block block = SparePages::Instance().Take(length);
    if (!block.data)
        return QImage();
    std::memcpy(block.data, &block, sizeof(block));
    QImage picture(
        reinterpret_cast<uchar *>(block.data + kHeader), size.width(), size.height(), qsizetype(bytesPerLine),
        QImage::Format_ARGB32_Premultiplied,
        [](void *start) {
            SparePages::Block given;
            std::memcpy(&given, start, sizeof(given));
            SparePages::Instance().Give(given);
        },
        block.data);
    picture.fill(Qt::transparent);
    return picture;
}

bool LooksLikeFontFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && IsFontFileStart(file.read(4), file.size());
}

// ---- SampleText ---------------------------------------------------------------

SampleText::SampleText() = default;
SampleText::~SampleText() = default;

void SampleText::Clear()
{
    mFace.reset();
    mLines.clear();
    mShownHeight = 0;
}

void SampleText::LayOut(const SampleFacePointer &face, const QString &text, const SampleStyle &style,
                        int width, int height, const QRect &keepOut)
{
    LayOutFrom(face, text, style, width, height, keepOut, 0);
    // Marks above the ascender (the tilde over "Ô", stacked Vietnamese
    // accents) reach above the first line's band: it moves down to show
    // them whole, by at most another line.
    if (const int above = InkAboveTop(); above > 0)
        LayOutFrom(face, text, style, width, height, keepOut, above);
}

int SampleText::InkAboveTop() const
{
    if (!mFace || mLines.isEmpty())
        return 0;
    SampleFace &face = *mFace;
    const bool embolden = mStyle.bold && !face.isBold;
    const Line &line = mLines.constFirst();
    qreal top = 0;
    const auto reach = [&](const Glyph &glyph, const QPainterPath &outline) {
        if (!outline.isEmpty())
            top = qMin(top, line.baseline + glyph.position.y() + outline.controlPointRect().top() * mScale);
    };
    for (const Glyph &glyph : line.glyphs) {
        if (const QList<SampleFace::Layer> &layers = face.Layers(glyph.id); !layers.isEmpty()) {
            for (const SampleFace::Layer &layer : layers)
                reach(glyph, face.Outline(layer.glyph, embolden));
            continue;
        }
        if (face.HasColourBitmaps()) {
            if (const SampleFace::Bitmap &bitmap = face.ColourBitmap(glyph.id); !bitmap.image.isNull()) {
                const qreal scale = mScale * face.unitsPerEm / bitmap.pixelsPerEm;
                top = qMin(top, line.baseline + glyph.position.y() + bitmap.offset.y() * scale);
                continue;
            }
        }
        reach(glyph, face.Outline(glyph.id, embolden));
    }
    const qreal lineHeight = line.rect.height();
    return qCeil(qMin(-top, lineHeight));
}

void SampleText::LayOutFrom(const SampleFacePointer &face, const QString &text, const SampleStyle &style,
                            int width, int height, const QRect &keepOut, int firstTop)
{
    Clear();
    if (!face || !face->FileIntact())
        return;
    mFace = face;
    mStyle = style;
    SampleFace &sampleFace = *face;
    mScale = style.pixelSize > 0 ? style.pixelSize / sampleFace.unitsPerEm : 0;
    const bool embolden = style.bold && !sampleFace.isBold;
    const qint64 bytesBefore = sampleFace.Bytes();
    const qreal extraAdvance = embolden ? qreal(sampleFace.EmboldenStrength()) : 0;
    const int ascent = qMax(0, qCeil(sampleFace.ascender * mScale));
    const int descent = qMax(0, qCeil(-sampleFace.descender * mScale));
    const int lineHeight = qMax(1, ascent + descent);
    const qreal slant = style.italic && !sampleFace.isItalic ? kSyntheticSlant : 0;
    // How far the ink of glyphs that follow each other reaches right of
    // their advances, in pixels: an italic "f", or any letter slanted, leans
    // past its advance, into the tags or over the box's edge unless a line
    // leaves room for it.
    const auto overhangOf = [&](const auto &glyphs) {
        qreal pen = 0;
        qreal ink = 0;
        for (const auto &glyph : glyphs) {
            const QPainterPath &outline = sampleFace.Outline(glyph.id, embolden);
            if (!outline.isEmpty()) {
                const QRectF bounds = outline.controlPointRect();
                ink = qMax(ink, pen + glyph.xOffset + bounds.right() - slant * qMin<qreal>(0, bounds.top()));
            }
            pen += glyph.advance;
        }
        return qMax<qreal>(0, ink - pen) * mScale;
    };

    qreal y = firstTop;
    const auto available = [&](qreal top) -> std::pair<qreal, qreal> {
        // A line beside the tags ends at their left edge; where that leaves
        // less than half the box, the line moves below them instead.
        if (!keepOut.isEmpty() && top < keepOut.bottom() + 1 && top + lineHeight > keepOut.top()) {
            const qreal left = keepOut.left() - 2;
            if (left >= width / 2.0)
                return {top, left};
            return {qreal(keepOut.bottom() + 1), qreal(width)};
        }
        return {top, qreal(width)};
    };

    const auto addLine = [&](qreal top, qreal lineWidth, const BidiParagraph &bidi,
                             const ShapedParagraph &shaped, qsizetype start, qsizetype end) {
        const QString &paragraph = bidi.text;
        const bool rightToLeft = bidi.rightToLeft;
        Line line;
        line.text = paragraph.mid(start, end - start);
        line.baseline = top + ascent;
        std::vector<ShapedGlyph> glyphs;
        const QList<TextRun> lineRuns = LineRuns(bidi, start, end);
        if (!CutFromParagraph(shaped, lineRuns, start, end, glyphs)) {
            glyphs.clear();
            for (const TextRun &run : lineRuns)
                ShapeRun(sampleFace, paragraph, run, extraAdvance, glyphs);
        }
        qreal pen = 0;
        for (const ShapedGlyph &glyph : glyphs) {
            line.glyphs.append({glyph.id, QPointF((pen + glyph.xOffset) * mScale, -glyph.yOffset * mScale),
                                qsizetype(glyph.cluster) - start});
            pen += glyph.advance;
        }
        const qreal natural = pen * mScale;
        const qreal inked = natural + overhangOf(glyphs);
        int alignment = style.alignment;
        if (alignment == 0 && rightToLeft)
            alignment = 3;
        qreal x = 0;
        if (alignment == 2)
            x = qMax<qreal>(0, (lineWidth - inked) / 2);
        else if (alignment == 3)
            x = qMax<qreal>(0, lineWidth - inked);
        for (Glyph &glyph : line.glyphs)
            glyph.position.rx() += x;
        line.rect = QRectF(x, top, natural, lineHeight);
        mLines.append(line);
    };

    for (const QString &paragraph : Paragraphs(text)) {
        if (!mLines.isEmpty() && y >= height)
            break;
        const BidiParagraph bidi = AnalyseParagraph(paragraph);
        // What each UTF-16 unit adds to a line's width, from the shaping of
        // the whole paragraph (a glyph counts for its cluster's first unit).
        std::vector<qreal> advances(paragraph.size() + 1, 0);
        // The glyphs of each unit's cluster, for the ink at a line's ends.
        std::vector<std::vector<ShapedGlyph>> clusters(paragraph.size() + 1);
        ShapedParagraph shaped;
        {
            shaped.runs = LogicalRuns(bidi);
            for (const TextRun &run : std::as_const(shaped.runs)) {
                ShapeRun(sampleFace, paragraph, run, extraAdvance, shaped.glyphs);
                shaped.runEnds.push_back(shaped.glyphs.size());
            }
            for (const ShapedGlyph &glyph : shaped.glyphs) {
                const qsizetype unit = qMin<qsizetype>(glyph.cluster, paragraph.size());
                advances[unit] += glyph.advance * mScale;
                clusters[unit].push_back(glyph);
            }
        }
        std::vector<qreal> overhangs(paragraph.size() + 1, -1);
        const auto overhangAt = [&](qsizetype unit) {
            if (overhangs[unit] < 0)
                overhangs[unit] = overhangOf(clusters[unit]);
            return overhangs[unit];
        };
        if (paragraph.isEmpty()) {
            const auto [top, lineWidth] = available(y);
            addLine(top, lineWidth, bidi, shaped, 0, 0);
            y = top + lineHeight;
            continue;
        }
        QList<qsizetype> breaks;
        QTextBoundaryFinder lineBreaks(QTextBoundaryFinder::Line, paragraph);
        for (qsizetype at = lineBreaks.toNextBoundary(); at > 0; at = lineBreaks.toNextBoundary())
            breaks.append(at);
        if (breaks.isEmpty() || breaks.last() != paragraph.size())
            breaks.append(paragraph.size());

        // With the ink that leans past the advances at either end (the
        // right one in a right-to-left line).
        const auto widthOf = [&](qsizetype start, qsizetype end) {
            while (end > start && paragraph.at(end - 1).isSpace())
                --end;
            qreal sum = 0;
            qsizetype first = -1;
            qsizetype last = -1;
            for (qsizetype i = start; i < end; ++i) {
                sum += advances[i];
                if (!clusters[i].empty()) {
                    if (first < 0)
                        first = i;
                    last = i;
                }
            }
            if (last >= 0)
                sum += qMax(overhangAt(first), overhangAt(last));
            return sum;
        };

        qsizetype start = 0;
        while (start < paragraph.size()) {
            if (!mLines.isEmpty() && y >= height)
                break;
            const auto [top, lineWidth] = available(y);
            qsizetype end = -1;
            for (qsizetype candidate : std::as_const(breaks)) {
                if (candidate <= start)
                    continue;
                if (widthOf(start, candidate) > lineWidth + 0.01)
                    break;
                end = candidate;
            }
            if (end < 0 && lineWidth < width) {
                // The first word does not fit beside the tags: the line
                // goes below them where the word fits there whole. One
                // wider than the whole box is broken in any case, and
                // starts beside them rather than leave that line empty.
                const auto next = std::find_if(breaks.cbegin(), breaks.cend(),
                                               [&](qsizetype candidate) { return candidate > start; });
                if (next != breaks.cend() && widthOf(start, *next) <= width + 0.01) {
                    y = keepOut.bottom() + 1;
                    continue;
                }
            }
            if (end < 0) {
                // One word alone is wider than the line: it breaks between
                // two of its letters, keeping at least one on the line.
                QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, paragraph);
                letters.setPosition(start);
                for (qsizetype at = letters.toNextBoundary(); at > 0; at = letters.toNextBoundary()) {
                    if (end >= 0 && widthOf(start, at) > lineWidth + 0.01)
                        break;
                    end = at;
                }
                if (end <= start)
                    end = paragraph.size();
            }
            qsizetype shown = end;
            while (shown > start && paragraph.at(shown - 1).isSpace())
                --shown;
            addLine(top, lineWidth, bidi, shaped, start, shown);
            y = top + lineHeight;
            start = end;
        }
    }

    // Only whole lines are kept, the first one always.
    mShownHeight = 0;
    qsizetype kept = 0;
    for (const Line &line : std::as_const(mLines)) {
        const int bottom = qCeil(line.rect.bottom());
        if (kept > 0 && bottom > height)
            break;
        mShownHeight = bottom;
        ++kept;
    }
    mLines.resize(kept);
    // The outlines read for the lines' ink count against the cache's budget.
    if (sampleFace.Bytes() != bytesBefore)
        Trim(TheFaceCache());
}

namespace {

// Fills outlines straight into a picture's pixels with FreeType's
// anti-aliasing rasterizer, the colour laid over what is there as QPainter
// would lay it, without the painter's path machinery (each path flattened,
// mapped and clipped anew). Only for a painter on a premultiplied ARGB
// picture, unclipped, painting over at full opacity; otherwise the painter
// fills.
class DirectFill
{
public:
    explicit DirectFill(QPainter &painter)
    {
        QPaintDevice *device = painter.device();
        if (!device || device->devType() != QInternal::Image || painter.hasClipping() ||
            painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1 ||
            !painter.testRenderHint(QPainter::Antialiasing))
            return;
        mImage = static_cast<QImage *>(device);
        if (mImage->format() != QImage::Format_ARGB32_Premultiplied || mImage->isNull())
            mImage = nullptr;
        mDevice = painter.deviceTransform();
    }

    bool Usable() const { return mImage != nullptr; }

    // Fills `outline`, placed by `place` into the coordinates the painter
    // had when this was made, in `colour`; false when it cannot, and the
    // painter must.
    bool Fill(const QPainterPath &outline, const QTransform &place, const QColor &colour)
    {
        if (!mImage || outline.elementCount() >= 30000)
            return false;
        const QTransform map = place * mDevice;
        mPoints.clear();
        mTags.clear();
        mContours.clear();
        constexpr qreal kFar = 1 << 20; // pixels: no glyph of a real font reaches so far
        const auto add = [&](const QPainterPath::Element &element, char tag) {
            const QPointF point = map.map(QPointF(element.x, element.y));
            if (!(qAbs(point.x()) < kFar && qAbs(point.y()) < kFar))
                return false;
            mPoints.push_back({FT_Pos(qRound(point.x() * 64)), FT_Pos(qRound(point.y() * 64))});
            mTags.push_back(tag);
            return true;
        };
        for (int i = 0; i < outline.elementCount(); ++i) {
            const QPainterPath::Element &element = outline.elementAt(i);
            switch (element.type) {
            case QPainterPath::MoveToElement:
                if (!mPoints.empty() && (mContours.empty() || mContours.back() != short(mPoints.size() - 1)))
                    mContours.push_back(short(mPoints.size() - 1));
                if (!add(element, FT_CURVE_TAG_ON))
                    return false;
                break;
            case QPainterPath::LineToElement:
                if (!add(element, FT_CURVE_TAG_ON))
                    return false;
                break;
            case QPainterPath::CurveToElement:
                if (i + 2 >= outline.elementCount() || !add(element, FT_CURVE_TAG_CUBIC) ||
                    !add(outline.elementAt(i + 1), FT_CURVE_TAG_CUBIC) ||
                    !add(outline.elementAt(i + 2), FT_CURVE_TAG_ON))
                    return false;
                i += 2;
                break;
            default:
                return false;
            }
        }
        if (mPoints.empty())
            return true;
        mContours.push_back(short(mPoints.size() - 1));

        FT_Outline ft{};
        ft.n_points = short(mPoints.size());
        ft.n_contours = short(mContours.size());
        ft.points = mPoints.data();
        ft.tags = mTags.data();
        ft.contours = mContours.data();
        ft.flags = outline.fillRule() == Qt::OddEvenFill ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;

        const QRgb premultiplied = qPremultiply(colour.rgba());
        mColour = premultiplied;
        FT_Raster_Params params{};
        params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
        params.gray_spans = &DirectFill::Spans;
        params.user = this;
        params.clip_box = {0, 0, mImage->width(), mImage->height()};
        return FT_Outline_Render(TheLibrary(), &ft, &params) == 0;
    }

private:
    static quint32 ByteMultiply(quint32 x, quint32 a)
    {
        // Each of the four bytes of x times a / 255, as Qt rounds it.
        quint32 t = (x & 0xff00ff) * a;
        t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
        t &= 0xff00ff;
        x = ((x >> 8) & 0xff00ff) * a;
        x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
        x &= 0xff00ff00;
        return x | t;
    }

    static void Spans(int y, int count, const FT_Span *spans, void *user)
    {
        auto *self = static_cast<DirectFill *>(user);
        QImage &image = *self->mImage;
        if (y < 0 || y >= image.height())
            return;
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int s = 0; s < count; ++s) {
            const FT_Span &span = spans[s];
            const quint32 source = ByteMultiply(self->mColour, span.coverage);
            const quint32 keep = 255 - qAlpha(source);
            const int end = qMin(image.width(), span.x + int(span.len));
            for (int x = qMax(0, int(span.x)); x < end; ++x)
                row[x] = source + ByteMultiply(row[x], keep);
        }
    }

    QImage *mImage = nullptr;
    QTransform mDevice;
    quint32 mColour = 0;
    std::vector<FT_Vector> mPoints;
    std::vector<char> mTags;
    std::vector<short> mContours;
};

} // namespace

void SampleText::Draw(QPainter &painter, const QPointF &origin, const QColor &colour) const
{
    if (!mFace || mLines.isEmpty() || !mFace->FileIntact())
        return;
    SampleFace &face = *mFace;
    const bool embolden = mStyle.bold && !face.isBold;
    const qreal slant = mStyle.italic && !face.isItalic ? kSyntheticSlant : 0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setPen(Qt::NoPen);
    const QBrush brush(colour);
    const QTransform base = painter.transform();
    DirectFill direct(painter);
    // Only glyphs that reach the picture are filled: a damaged font's
    // positioning may throw them far away.
    QRectF visible;
    if (painter.hasClipping())
        visible = painter.clipBoundingRect();
    else if (base.isInvertible() && painter.device())
        visible =
            base.inverted().mapRect(QRectF(0, 0, painter.device()->width(), painter.device()->height()));
    const bool cull = visible.isValid();
    const qint64 bytesBefore = face.Bytes();
    PaintBudget paintBudget;
    for (const Line &line : mLines) {
        const qreal baseline = origin.y() + qRound(line.baseline);
        for (const Glyph &glyph : line.glyphs) {
            const QTransform place(mScale, 0, -slant * mScale, mScale, origin.x() + glyph.position.x(),
                                   baseline + glyph.position.y());
            const auto fill = [&](const QPainterPath &outline, const QBrush &filling) {
                if (outline.isEmpty() ||
                    (cull && !place.mapRect(outline.controlPointRect()).intersects(visible)))
                    return;
                if (direct.Usable() && direct.Fill(outline, place, filling.color()))
                    return;
                painter.setTransform(place * base);
                painter.fillPath(outline, filling);
            };
            // A colour glyph drawn from its graph of paints.
            if (face.DrawPaint(painter, glyph.id, place * base, colour, embolden, paintBudget))
                continue;
            // A colour glyph's layers, each in its colour.
            if (const QList<SampleFace::Layer> &layers = face.Layers(glyph.id); !layers.isEmpty()) {
                for (const SampleFace::Layer &layer : layers)
                    fill(face.Outline(layer.glyph, embolden),
                         layer.colour.isValid() ? QBrush(layer.colour) : brush);
                continue;
            }
            // A colour bitmap, scaled from its strike to the size.
            if (face.HasColourBitmaps()) {
                if (const SampleFace::Bitmap &bitmap = face.ColourBitmap(glyph.id); !bitmap.image.isNull()) {
                    const qreal scale = mScale * face.unitsPerEm / bitmap.pixelsPerEm;
                    const QTransform placeBitmap(scale, 0, -slant * scale, scale,
                                                 origin.x() + glyph.position.x(),
                                                 baseline + glyph.position.y());
                    const QRectF target(bitmap.offset, QSizeF(bitmap.image.size()));
                    if (cull && !placeBitmap.mapRect(target).intersects(visible))
                        continue;
                    painter.setTransform(placeBitmap * base);
                    painter.drawImage(target, bitmap.image);
                    continue;
                }
            }
            fill(face.Outline(glyph.id, embolden), brush);
        }
        if (mStyle.underline && !line.glyphs.isEmpty()) {
            painter.setTransform(base);
            const qreal thickness = qMax<qreal>(1, qRound(face.underlineThickness * mScale));
            const qreal top = baseline + qMax<qreal>(1, qRound(-face.underlinePosition * mScale));
            painter.fillRect(QRectF(origin.x() + line.rect.left(), top, line.rect.width(), thickness), brush);
        }
    }
    painter.restore();
    // The outlines just kept count against the cache's budget too.
    if (face.Bytes() != bytesBefore)
        Trim(TheFaceCache());
}

QStringList SampleText::LineTexts() const
{
    QStringList texts;
    for (const Line &line : mLines)
        texts.append(line.text);
    return texts;
}

QList<SampleText::PlacedGlyph> SampleText::LineGlyphs(qsizetype line) const
{
    QList<PlacedGlyph> placed;
    if (line < 0 || line >= mLines.size())
        return placed;
    for (const Glyph &glyph : mLines.at(line).glyphs)
        placed.append({glyph.id, glyph.cluster, glyph.position.x()});
    return placed;
}

QList<QRectF> SampleText::LineRects() const
{
    QList<QRectF> rects;
    for (const Line &line : mLines)
        rects.append(line.rect);
    return rects;
}

} // namespace display
