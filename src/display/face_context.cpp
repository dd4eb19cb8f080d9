#include "display/face_context.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include FT_MODULE_H

namespace display {

namespace {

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

// Kept in front of each block FreeType is given: its size, and whether it
// lies in spare pages (a large one) rather than on the heap.
struct BlockHeader
{
    qint64 size;
    qint64 spare;
};
static_assert(sizeof(BlockHeader) == 16);

BlockHeader *HeaderOf(void *block)
{
    return static_cast<BlockHeader *>(block) - 1;
}

// A block of `size` bytes and its header, uncounted.
void *NewBlock(qint64 size)
{
    const bool spare = size >= kLargeBlock;
    void *start = spare ? static_cast<void *>(TakeBytes(size + qint64(sizeof(BlockHeader))))
                        : std::malloc(size_t(size) + sizeof(BlockHeader));
    if (!start)
        return nullptr;
    auto *header = static_cast<BlockHeader *>(start);
    *header = {size, spare};
    return header + 1;
}

void DeleteBlock(BlockHeader *header)
{
    if (header->spare)
        GiveBytes(reinterpret_cast<char *>(header));
    else
        std::free(header);
}

void *CountedAlloc(FT_Memory memory, long size)
{
    auto &counts = *static_cast<FreeTypeCounts *>(memory->user);
    if (!MayAllocate(counts, size, size))
        return nullptr;
    void *block = NewBlock(size);
    if (block)
        Count(counts, size);
    return block;
}

void CountedFree(FT_Memory memory, void *block)
{
    if (!block)
        return;
    BlockHeader *header = HeaderOf(block);
    Count(*static_cast<FreeTypeCounts *>(memory->user), -header->size);
    DeleteBlock(header);
}

void *CountedRealloc(FT_Memory memory, long, long newSize, void *block)
{
    auto &counts = *static_cast<FreeTypeCounts *>(memory->user);
    BlockHeader *header = block ? HeaderOf(block) : nullptr;
    const qint64 oldSize = header ? header->size : 0;
    if (!MayAllocate(counts, newSize, newSize - oldSize))
        return nullptr;
    void *moved = nullptr;
    if (header && !header->spare && newSize < kLargeBlock) {
        auto *start = static_cast<BlockHeader *>(std::realloc(header, size_t(newSize) + sizeof(BlockHeader)));
        if (!start)
            return nullptr;
        start->size = newSize;
        moved = start + 1;
    } else {
        moved = NewBlock(newSize);
        if (!moved)
            return nullptr;
        if (header) {
            std::memcpy(moved, block, size_t(qMin(oldSize, qint64(newSize))));
            DeleteBlock(header);
        }
    }
    Count(counts, newSize - oldSize);
    return moved;
}

// Asked of every thread's face cache by ClearEveryFaceCache(): a cache that
// has not been cleared since drops its faces before it opens another.
std::atomic<quint64> gCacheClearing{0};

// The context of the thread that holds ThreadFaces, none on the main thread.
thread_local FaceContext *tThreadContext = nullptr;

} // namespace

FaceContext::FaceContext(qint64 cacheBudget) : cacheCleared(gCacheClearing.load()), budget(cacheBudget)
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

FaceContext::~FaceContext()
{
    // The faces first: they close their files through the library.
    cache = FaceCache();
    hb_buffer_destroy(buffer);
    if (library)
        FT_Done_Library(library);
}

char *FaceContext::ReadStaging()
{
    if (!readStaging)
        readStaging.reset(new (std::nothrow) char[kReadStagingBytes]);
    return readStaging.get();
}

bool FaceContext::PrepareMemory()
{
    if (memoryPrepared)
        return false;
    memoryPrepared = true;
    if (char *staging = ReadStaging())
        WriteEachPage(staging, kReadStagingBytes);
    heapGrownAhead = GrowThreadHeap(kHeapGrownAhead);
    return true;
}

bool IsMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

FaceContext *ThreadContext()
{
    return tThreadContext;
}

void SetThreadContext(FaceContext *context)
{
    tThreadContext = context;
}

FaceContext &CurrentContext()
{
    if (tThreadContext)
        return *tThreadContext;
    Q_ASSERT_X(IsMainThread(), "display::CurrentContext",
               "a thread draws samples without a face context of its own (ThreadFaces)");
    // Never destroyed: a face released while the program ends still finds
    // its library and gives its pages back.
    static FaceContext *const mainContext = new FaceContext(kCacheBudget);
    return *mainContext;
}

SampleFileCheck::SampleFileCheck() : mContext(CurrentContext())
{
    Q_ASSERT_X(mContext.sampleBeingDrawn == 0, "display::SampleFileCheck",
               "a thread draws two samples at once");
    mContext.sampleBeingDrawn = ++mContext.samplesDrawn;
}

SampleFileCheck::~SampleFileCheck()
{
    mContext.sampleBeingDrawn = 0;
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

void ClearEveryFaceCache()
{
    ++gCacheClearing;
}

qint64 FaceShare()
{
    constexpr qint64 kLeastFaceShare = qint64(16) * 1024 * 1024;
    return qMax(CurrentContext().budget, kLeastFaceShare);
}

} // namespace display
