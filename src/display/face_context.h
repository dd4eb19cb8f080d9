#pragma once

#include "display/face_file.h"
#include "display/spare_pages.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>
#include <memory>

// What the faces opened on one thread share: FreeType's library, with its
// memory counted, HarfBuzz's buffer and the face cache. See the contract at
// the top of sample_workers.h.

namespace display {

class SampleFace;
using SampleFacePointer = std::shared_ptr<SampleFace>;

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

// What a thread's face cache may hold unless it is told otherwise
// (SetSampleFaceCacheBudget()): FreeType's tables, HarfBuzz's tables and the
// outlines together. The threads that draw the pages' samples keep less (see
// SampleWorkers::StartThreads()).
constexpr qint64 kCacheBudget = qint64(16) * 1024 * 1024;
// The most faces a cache of kCacheBudget keeps (one of a smaller budget
// keeps as large a share of them, and at least eight): a face of a file too
// large to read whole holds the file open, and the descriptors a process
// may hold are commonly limited to 1,024.
constexpr qsizetype kMostCachedFaces = 256;

// The faces a thread keeps open, by file and index (see OpenSampleFace()).
struct FaceCache
{
    QHash<QString, SampleFacePointer> faces;
    // The files that held no readable face, as they were then: one that
    // changed since is read again.
    QHash<QString, FileIdentity> unreadable;
    quint64 clock = 0;
};

// What the faces opened on one thread share: a face is opened, drawn and
// released on one thread only, since FreeType's library and what it makes
// are not to be used by two threads at once. The main thread's lives as
// long as the program; each worker thread's as long as the worker.
struct FaceContext
{
    explicit FaceContext(qint64 cacheBudget);
    ~FaceContext();
    FaceContext(const FaceContext &) = delete;
    FaceContext &operator=(const FaceContext &) = delete;

    FreeTypeCounts counts;
    FT_MemoryRec_ memory{};
    FT_Library library = nullptr;
    FaceCache cache;
    quint64 cacheCleared;
    qint64 budget;
    hb_buffer_t *buffer = nullptr; // for shaping, cleared before each use
    // The buffer the thread reads font files through (ReadThrough()), made
    // when it first reads one.
    static constexpr qint64 kReadStagingBytes = 256 * 1024;
    std::unique_ptr<char[]> readStaging;
    char *ReadStaging();
    // What a thread that draws the pages' samples grows its heap by before
    // it draws (GrowThreadHeap()): what the heap of one of four workers
    // takes for a maximised page's largest fonts.
    static constexpr qint64 kHeapGrownAhead = qint64(2) * 1024 * 1024;
    // Writes the read buffer and grows the heap by kHeapGrownAhead, once:
    // whether there was anything to do. On the context's own thread.
    bool PrepareMemory();
    bool memoryPrepared = false;
    HeapHold heapGrownAhead;
    // The sample this thread draws now (see SampleFileCheck), 0 between
    // samples, and how many it has drawn.
    quint64 sampleBeingDrawn = 0;
    quint64 samplesDrawn = 0;
};

// While one lives, the face of the sample the thread draws looks at its file
// once: when it is opened, or taken from the cache, rather than at every step
// of laying out and drawing the sample as well, microseconds apart. Outside
// one, every FileIntact() looks at the file.
class SampleFileCheck
{
public:
    SampleFileCheck();
    ~SampleFileCheck();
    SampleFileCheck(const SampleFileCheck &) = delete;
    SampleFileCheck &operator=(const SampleFileCheck &) = delete;

private:
    FaceContext &mContext;
};

// The calling thread's context: its own (see ThreadFaces), or on the main
// thread the main thread's. A thread that draws samples besides the main
// thread without a context of its own is a programming error (two threads
// would share one FreeType library): caught here in debug builds.
FaceContext &CurrentContext();
// The calling thread's own context, null when it has none; set by
// ThreadFaces.
FaceContext *ThreadContext();
void SetThreadContext(FaceContext *context);
// Whether the calling thread is the application's main thread (true before
// the application object is made, when no other thread draws).
bool IsMainThread();

FT_Library TheLibrary();
// What FreeType holds now on the calling thread.
qint64 FreeTypeBytes();
// The calling thread's face cache, emptied first when ClearEveryFaceCache()
// was called since it was last asked for.
FaceCache &TheFaceCache();
// Asks every thread's face cache to drop its faces before it opens another.
void ClearEveryFaceCache();

// What one face may hold of FreeType's memory: its share of its thread's
// cache, and never less than the largest real faces take (a CJK face's
// tables, read whole, and its largest glyph loaded).
qint64 FaceShare();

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

} // namespace display
