#include "display/face_context.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <cstdlib>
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
