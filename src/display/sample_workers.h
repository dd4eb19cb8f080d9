#pragma once

// The threads that draw samples, and what each of them may touch.
//
// Threads. The main thread (Qt's) and the workers of SampleWorkers, each a
// std::thread of its own. No other thread opens a face or draws a sample.
//
// Faces. A face (SampleFace, held through SampleFacePointer) belongs to the
// thread that opened it: FreeType's objects may not be used by two threads
// at once, so each thread opens faces in a face context of its own
// (FaceContext: a FreeType library, a HarfBuzz buffer and a face cache). The
// main thread's context lives as long as the program; a worker's is its
// ThreadFaces, made first thing on the worker and gone with it, together
// with every face it opened. A face is laid out, drawn and released on the
// thread that opened it, and on no other. In debug builds a thread other
// than the main thread that opens or draws a face without a ThreadFaces
// fails an assertion (CurrentContext()), and so does a face laid out, drawn
// or released on a thread that did not open it (SampleFace::OnItsThread()).
// Nothing handed from one thread to another holds a face: a request
// (SampleRequest) names the font's file, and a sample comes back as a
// picture.
//
// Pictures. A SamplePicture is made by the thread that draws it and handed
// whole to the main thread through its batch (SampleBatch), which owns it
// from then on. Its pixels lie in pages of SparePages and go back there
// when the last copy of the image goes, on whichever thread that is.
//
// Spare pages. SparePages is shared by every thread; its mutex guards all
// of it. A worker with nothing to draw writes pages ahead
// (SparePages::WriteAhead()): one thread at a time, outside the lock, on
// pages not yet cut into blocks, which no other thread touches until they
// are counted as written under the lock.
//
// Memory. Each thread that draws allocates from a heap (a glibc arena) of
// its own, but for a face's large blocks (FreeType's and the tables read
// for HarfBuzz, from kLargeBlock up), which lie in spare pages and go back
// there with the face. Before it first draws, a worker grows its heap
// ahead and holds it grown (FaceContext::PrepareMemory()). A worker that
// finds no work for kIdleBeforeReturningMemory (10 s) after drawing hands
// the freed pages of every heap back (malloc_trim); nothing changes how the
// process allocates while it draws.
//
// Locks.
// - SampleWorkers::mMutex guards mJobs, mDrawing, mDrawer, mStopping,
//   mHeld, mWaiting and mDrewSinceReturn, and each batch's mDrawingWorkers. mThreads is the main thread's
//   alone: it starts and stops the workers, and the workers never read it.
// - SampleBatch::mMutex guards every member of its batch; mDrawn is told
//   under it as each sample is finished.
// - The order is SampleWorkers::mMutex, then a batch's mutex, never the
//   other way round; no lock is held while a sample is drawn, and no other
//   lock is taken under SparePages's.
// - Each face context is its thread's alone and needs no lock; the one
//   value they share, the count of ClearSampleFaceCache() calls, is atomic.
//
// Main thread only, never locked (each asserts it in debug builds where it
// is asked):
// - SampleWorkers itself: made, restarted and asked (Start(), Wait(),
//   Drop()) on the main thread only.
// - PageSamples and its budgets (FrameBudget()), as a QObject of the main
//   thread.
// - The main thread's face context and its face cache: on the main thread,
//   CurrentContext() is that one.
// - The font panels' caches (font_panel.cpp): the pictures of the samples
//   drawn last (SamplePictures) and the labels laid out last
//   (LabelLayouts), filled and read as the panels paint.
// - Qt's font database (QFontDatabase), read by the preview's text area.

#include "display/sample_drawing.h"

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace display {

// Samples asked of the workers together (a page's), drawn in the order
// asked, and taken back on the main thread as they are ready.
class SampleBatch
{
public:
    explicit SampleBatch(qsizetype count);

    // Whether the first `first` samples are drawn, and whether every one is.
    bool FirstDrawn(qsizetype first) const;
    bool AllDrawn() const;
    // Waits until the first `first` samples are drawn, and then until every
    // one is or `deadline` passes.
    void Wait(qsizetype first, QDeadlineTimer deadline);
    // The samples drawn since last asked, with their place in the batch.
    QList<std::pair<qsizetype, SamplePicture>> TakeDrawn();
    // Whether every sample has been drawn and taken.
    bool IsDone() const;

private:
    friend class SampleWorkers;

    void Finish(qsizetype index, SamplePicture picture);
    bool FirstDrawnLocked(qsizetype first) const;

    mutable std::mutex mMutex;
    std::condition_variable mDrawn;
    std::vector<std::optional<SamplePicture>> mPictures;
    std::vector<bool> mTaken;
    qsizetype mDrawnCount = 0;
    qsizetype mTakenCount = 0;
    // Told, on its own thread, when samples wait to be taken: once until
    // they are. Cleared when the batch is dropped.
    QObject *mReceiver = nullptr;
    std::function<void()> mReady;
    bool mReadyPosted = false;
    // How many workers draw the batch at most at once, set before its
    // samples are queued and never changed, and how many draw it now
    // (guarded by SampleWorkers::mMutex, not mMutex).
    size_t mWorkers = 0;
    size_t mDrawingWorkers = 0;
};

using SampleBatchPointer = std::shared_ptr<SampleBatch>;

// Threads that draw samples beside the main thread: faces are independent,
// so a page's samples are drawn at once, by the workers and by the main
// thread while it waits for them, each with FreeType and HarfBuzz of its
// own and a face cache of its own (which keeps the face it opened last, see
// StartThreads()). A font's samples are drawn by the same worker when it
// is free, so that its face stays open in one cache; a worker with nothing
// of its own to draw takes what another has not started, as long as the
// batch has fewer workers drawing it than it was given. Made, restarted
// and asked on the main thread.
class SampleWorkers
{
public:
    // As many workers as the machine has cores but one, at most
    // kMostWorkers; none on a single core, where the main thread draws. A
    // page of eight drawn by five threads takes no longer than by seven
    // (each sample takes longer the more are drawn at once), and each thread
    // holds heap and stack of its own.
    static constexpr int kMostWorkers = 4;
    // A batch is drawn by one worker for every so many of its samples
    // (beside the main thread), as many as there are at most: a page at
    // the design size (eight boxes) by one, a maximised window's by four.
    // Each worker more shortens a page less and costs more CPU: a worker
    // draws a sample more slowly than the main thread (cold caches, cores
    // shared), and more so the more draw at once.
    static constexpr int kSamplesPerWorker = 8;
    // What a worker with nothing to draw prepares for the pages to come
    // (SparePages::WriteAhead()) at once, before it looks for samples
    // again: some 64 pages, well under a millisecond.
    static constexpr qint64 kWrittenAheadAtOnce = 256 * 1024;
    // How long a worker waits for more work before it hands back the
    // memory freed while drawing: longer than a user looks at a page, since
    // the next page takes that memory again, and pages new to the process
    // cost it dearly (see SparePages::WriteAhead()). Handed back 400 ms
    // after each page, maximised pages turned at a reading pace (600 ms
    // apart) took 11 to 18% more CPU in five pairs of runs of six, and a
    // fifth more page faults.
    static constexpr std::chrono::milliseconds kIdleBeforeReturningMemory{10000};
    static int DefaultCount();

    // The program's workers, started when first asked for.
    static SampleWorkers &Instance();

    explicit SampleWorkers(int count);
    ~SampleWorkers();
    SampleWorkers(const SampleWorkers &) = delete;
    SampleWorkers &operator=(const SampleWorkers &) = delete;

    int Count() const { return int(mThreads.size()); }
    // How many of them draw a batch of `samples` (kSamplesPerWorker).
    int CountFor(qsizetype samples) const;
    // Stops the workers and starts `count` others: for tests and
    // benchmarks that compare, none to draw on the main thread only.
    void Restart(int count);

    // Draws `requests`, the first first, on as many workers as their
    // number needs (kSamplesPerWorker). `ready` is called on `receiver`'s
    // thread (by a queued call) when drawn samples wait to be taken, until
    // the batch is dropped.
    SampleBatchPointer Start(const QList<SampleRequest> &requests, QObject *receiver,
                             std::function<void()> ready);
    // Waits until the first `first` samples of `batch` are drawn, and then
    // until every one is or `deadline` passes, drawing on the calling thread
    // meanwhile those that no worker has started.
    void Wait(const SampleBatchPointer &batch, qsizetype first, QDeadlineTimer deadline);
    // Drops what is left of `batch`: the samples not started are never
    // drawn, and `ready` is not called again. Main thread only.
    void Drop(const SampleBatchPointer &batch);

private:
    // Tests change what draws a sample and hold the workers through
    // tests/display/renderer_test_access.h.
    friend class SampleWorkersTestAccess;

    // What draws a sample: DrawRequestedSample() unless a test sets another
    // (to count or hold the drawings). Set while no batch is pending.
    using Drawer = std::function<SamplePicture(const SampleRequest &)>;
    void SetDrawer(Drawer drawer);
    // While held, the workers start no sample, and what the main thread
    // leaves to them waits: for tests that look at a page left pending.
    void SetHeld(bool held);

    struct Job
    {
        SampleBatchPointer batch;
        qsizetype index = 0;
        SampleRequest request;
        size_t worker = 0; // the one that drew this font's samples before
    };

    // A sample being drawn, and the requests of the same sample that wait
    // for its picture.
    struct Drawing
    {
        SampleRequest request;
        std::vector<std::pair<SampleBatchPointer, qsizetype>> waiting;
    };

    // Draws `job` on the calling thread, unless the same sample is being
    // drawn by another (the job then takes that drawing's picture); the
    // jobs queued for the same sample take this one's. Called with `lock`
    // (on mMutex) held, which it lets go of while drawing.
    void Draw(Job job, std::unique_lock<std::mutex> &lock);
    // Hands the pages freed on the drawing threads' heaps back to the
    // system; called by a worker idle for kIdleBeforeReturningMemory.
    void ReturnFreedMemory(std::unique_lock<std::mutex> &lock);
    // Prepares a piece of what the pages to come need (the worker's own
    // memory, FaceContext::PrepareMemory(), and Qt's Thai line breaks,
    // each once, then pages written ahead); whether some is left. Called
    // by a worker with nothing to draw, without the lock.
    static bool PrepareForPagesToCome();
    void Run(size_t worker);
    // What each drawing thread's face cache may hold (see StartThreads()).
    static constexpr qint64 kDrawingFaceBudget = 0;
    void StartThreads(int count);
    void StopThreads();

    std::mutex mMutex;
    // The first worker (0) waits for work on mFirstWork, the others on
    // mWork (see Start()); mWaiting says which of them wait now.
    std::condition_variable mWork;
    std::condition_variable mFirstWork;
    std::vector<char> mWaiting;
    std::deque<Job> mJobs;
    std::list<Drawing> mDrawing;
    Drawer mDrawer;
    bool mStopping = false;
    bool mHeld = false;
    // Whether a worker drew since freed memory was last handed back.
    bool mDrewSinceReturn = false;
    std::vector<std::thread> mThreads;
};

} // namespace display
