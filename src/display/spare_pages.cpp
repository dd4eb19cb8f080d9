#include "display/spare_pages.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <vector>

namespace display {

namespace {

// The largest block given pages, as large as the largest font file read.
constexpr qint64 kLargestBlock = qint64(256) * 1024 * 1024;

// A block taken as bytes (TakeBytes()) is kept in front of them, for handing
// it back; as long as a cache line, so that the bytes start on one.
constexpr qint64 kHeader = 64;
static_assert(sizeof(SparePages::Block) <= kHeader);

} // namespace

SparePages &SparePages::Instance()
{
    static SparePages spare;
    return spare;
}

SparePages::Block SparePages::Take(qint64 size)
{
    const qint64 capacity = (size + kGrain - 1) / kGrain * kGrain;
    {
        const std::lock_guard lock(mMutex);
        // The smallest that fits; of several as small, the one given back
        // last, whose pages are likeliest still in the caches.
        int best = -1;
        for (int i = mCount - 1; i >= 0; --i) {
            const qint64 spare = mBlocks[i].capacity;
            if (spare >= capacity && spare <= kLargestFit * capacity &&
                (best < 0 || spare < mBlocks[best].capacity))
                best = i;
        }
        if (best >= 0) {
            const Block taken = mBlocks[best];
            mBytes -= taken.capacity;
            std::copy(mBlocks + best + 1, mBlocks + mCount, mBlocks + best);
            --mCount;
            return taken;
        }
        if (const Block cut = CutWrittenAhead(capacity); cut.data)
            return cut;
    }
    // New pages are mapped and cleared outside the lock: that takes long
    // enough to hold up every other thread's files and pictures.
    void *pages = ::mmap(nullptr, size_t(capacity), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pages == MAP_FAILED)
        return {};
    return {static_cast<char *>(pages), capacity};
}

void SparePages::Give(const Block &block)
{
    // What goes back to the system is unmapped outside the lock, as new
    // pages are mapped outside it.
    QVarLengthArray<Block, 8> unmapped;
    {
        const std::lock_guard lock(mMutex);
        if (block.capacity > mMostBytes) {
            unmapped.append(block);
        } else {
            int evicted = 0;
            while (evicted < mCount &&
                   (mCount - evicted >= mMostBlocks || mBytes + block.capacity > mMostBytes)) {
                unmapped.append(mBlocks[evicted]);
                mBytes -= mBlocks[evicted].capacity;
                ++evicted;
            }
            std::copy(mBlocks + evicted, mBlocks + mCount, mBlocks);
            mCount -= evicted;
            mBlocks[mCount++] = block;
            mBytes += block.capacity;
        }
    }
    for (const Block &each : unmapped)
        ::munmap(each.data, size_t(each.capacity));
}

void SparePages::KeepForPanels(qsizetype panels)
{
    const qsizetype kept = qBound(kLeastPanels, panels, kMostPanels);
    const std::lock_guard lock(mMutex);
    mMostBytes = kept * kBytesPerPanel;
    mMostBlocks = int(kept) * kBlocksPerPanel;
    mAheadWanted = qMax(mAheadWanted, mMostBytes + kKeptPictureBytes);
}

bool SparePages::WriteAhead(qint64 most)
{
    char *start = nullptr;
    qint64 length = 0;
    {
        const std::lock_guard lock(mMutex);
        if (mAheadWriting || mAheadWritten >= mAheadWanted)
            return false;
        if (!mAhead) {
            // Address space alone until written: what is never written
            // costs no memory.
            void *pages = ::mmap(nullptr, size_t(kMostAhead), PROT_READ | PROT_WRITE,
                                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (pages == MAP_FAILED) {
                mAheadWanted = 0;
                return false;
            }
            mAhead = static_cast<char *>(pages);
        }
        start = mAhead + mAheadWritten;
        length = qMin(qMax(most, kGrain) / kGrain * kGrain, mAheadWanted - mAheadWritten);
        mAheadWriting = true;
    }
    WriteEachPage(start, length);
    const std::lock_guard lock(mMutex);
    mAheadWriting = false;
    mAheadWritten += length;
    return mAheadWritten < mAheadWanted;
}

qint64 SparePages::WrittenAhead()
{
    const std::lock_guard lock(mMutex);
    return mAheadWritten;
}

SparePages::Block SparePages::CutWrittenAhead(qint64 capacity)
{
    if (mAheadWritten - mAheadCut < capacity)
        return {};
    // Whole pages of one mapping: each block goes back to the system
    // (munmap) on its own, as one mapped for it would.
    const Block cut{mAhead + mAheadCut, capacity};
    mAheadCut += capacity;
    return cut;
}

char *TakeBytes(qint64 size)
{
    if (size < 0 || size > kLargestBlock)
        return nullptr;
    const SparePages::Block block = SparePages::Instance().Take(kHeader + size);
    if (!block.data)
        return nullptr;
    std::memcpy(block.data, &block, sizeof(block));
    return block.data + kHeader;
}

void GiveBytes(char *bytes)
{
    if (!bytes)
        return;
    SparePages::Block given;
    std::memcpy(&given, bytes - kHeader, sizeof(given));
    SparePages::Instance().Give(given);
}

void WriteEachPage(char *start, qint64 length)
{
    // Written through a volatile pointer: a block the heap has just handed
    // out and is cleared at once may be taken for one the system clears
    // (malloc and memset made calloc), and left unwritten.
    constexpr qint64 kPage = 4096;
    volatile char *const pages = start;
    for (qint64 at = 0; at < length; at += kPage)
        pages[at] = 0;
}

void HeapHoldFree::operator()(void *block) const
{
    std::free(block);
}

HeapHold GrowThreadHeap(qint64 bytes)
{
    // In pieces well under the size the heap maps on its own (kLargeBlock),
    // which would lie outside it.
    constexpr qint64 kPiece = 32 * 1024;
    std::vector<void *> pieces;
    pieces.reserve(size_t(bytes / kPiece + 1));
    for (qint64 grown = 0; grown < bytes; grown += kPiece) {
        void *piece = std::malloc(size_t(kPiece));
        if (!piece)
            break;
        WriteEachPage(static_cast<char *>(piece), kPiece);
        pieces.push_back(piece);
    }
    // Larger than the sizes the heap keeps aside for reuse, so that it is
    // cut from the top, above the pieces.
    constexpr size_t kHoldSize = 4096;
    HeapHold hold(std::malloc(kHoldSize));
    for (void *piece : pieces)
        std::free(piece);
    return hold;
}

QImage ClearSamplePicture(const QSize &size)
{
    const qint64 bytesPerLine = qint64(size.width()) * 4;
    if (size.isEmpty())
        return QImage();
    char *pixels = TakeBytes(bytesPerLine * size.height());
    if (!pixels)
        return QImage();
    QImage picture(
        reinterpret_cast<uchar *>(pixels), size.width(), size.height(), qsizetype(bytesPerLine),
        QImage::Format_ARGB32_Premultiplied, [](void *bytes) { GiveBytes(static_cast<char *>(bytes)); },
        pixels);
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace display
