#include "display/sample_workers.h"

#include "display/face_context.h"
#include "display/sample_text.h"
#include "display/spare_pages.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace display {

SampleBatch::SampleBatch(qsizetype count) : mPictures(size_t(count)), mTaken(size_t(count), false) {}

bool SampleBatch::FirstDrawnLocked(qsizetype first) const
{
    for (qsizetype i = 0; i < first && i < qsizetype(mPictures.size()); ++i) {
        if (!mPictures[size_t(i)] && !mTaken[size_t(i)])
            return false;
    }
    return true;
}

bool SampleBatch::FirstDrawn(qsizetype first) const
{
    std::lock_guard lock(mMutex);
    return FirstDrawnLocked(first);
}

bool SampleBatch::AllDrawn() const
{
    std::lock_guard lock(mMutex);
    return mDrawnCount == qsizetype(mPictures.size());
}

void SampleBatch::Wait(qsizetype first, QDeadlineTimer deadline)
{
    std::unique_lock lock(mMutex);
    mDrawn.wait(lock, [&] { return FirstDrawnLocked(first); });
    const auto allDrawn = [&] {
        return mDrawnCount == qsizetype(mPictures.size());
    };
    mDrawn.wait_until(lock, deadline.deadline<std::chrono::steady_clock>(), allDrawn);
}

QList<std::pair<qsizetype, SamplePicture>> SampleBatch::TakeDrawn()
{
    QList<std::pair<qsizetype, SamplePicture>> drawn;
    std::lock_guard lock(mMutex);
    mReadyPosted = false;
    for (size_t i = 0; i < mPictures.size(); ++i) {
        if (mPictures[i]) {
            drawn.append({qsizetype(i), std::move(*mPictures[i])});
            mPictures[i].reset();
            mTaken[i] = true;
            ++mTakenCount;
        }
    }
    return drawn;
}

bool SampleBatch::IsDone() const
{
    std::lock_guard lock(mMutex);
    return mTakenCount == qsizetype(mTaken.size());
}

void SampleBatch::Finish(qsizetype index, SamplePicture picture)
{
    std::lock_guard lock(mMutex);
    mPictures[size_t(index)] = std::move(picture);
    ++mDrawnCount;
    mDrawn.notify_all();
    // The receiver is there as long as the batch is not dropped, which
    // takes this lock.
    if (mReceiver && !mReadyPosted) {
        mReadyPosted = true;
        QMetaObject::invokeMethod(mReceiver, mReady, Qt::QueuedConnection);
    }
}

int SampleWorkers::DefaultCount()
{
    return std::clamp(QThread::idealThreadCount() - 1, 0, kMostWorkers);
}

int SampleWorkers::CountFor(qsizetype samples) const
{
    return int(qBound<qsizetype>(qMin<qsizetype>(1, Count()),
                                 (samples + kSamplesPerWorker - 1) / kSamplesPerWorker, Count()));
}

SampleWorkers &SampleWorkers::Instance()
{
    static SampleWorkers workers(DefaultCount());
    // Stopped with the application, before what they draw with (the
    // program's other statics) goes.
    static const bool stopsWithTheApplication = [] {
        qAddPostRoutine([] { Instance().Restart(0); });
        return true;
    }();
    Q_UNUSED(stopsWithTheApplication);
    return workers;
}

void SampleWorkers::SetHeld(bool held)
{
    {
        std::lock_guard lock(mMutex);
        mHeld = held;
    }
    mWork.notify_all();
    mFirstWork.notify_all();
}

SampleWorkers::SampleWorkers(int count) : mDrawer(DrawRequestedSample)
{
    StartThreads(count);
}

SampleWorkers::~SampleWorkers()
{
    StopThreads();
}

void SampleWorkers::Restart(int count)
{
    Q_ASSERT_X(IsMainThread(), "display::SampleWorkers::Restart",
               "the workers are restarted on the main thread");
    StopThreads();
    StartThreads(count);
}

void SampleWorkers::StartThreads(int count)
{
    mStopping = false;
    // Each thread that draws, the main thread too, keeps only the face it
    // opened last (the cache's least). A page shows fonts not drawn before,
    // so a face kept past its sample is seldom asked for again (a sample
    // drawn anew at another size or style opens its face in a fraction of
    // a millisecond), while every face kept leaves the next one to cold
    // memory: a page at the design size took 8 to 18% more CPU with a share
    // of 16 MB of faces kept on each thread.
    SetSampleFaceCacheBudget(kDrawingFaceBudget);
    mWaiting.assign(size_t(qMax(0, count)), false);
    for (int worker = 0; worker < count; ++worker)
        mThreads.emplace_back([this, worker] { Run(size_t(worker)); });
}

void SampleWorkers::StopThreads()
{
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
        mJobs.clear();
    }
    mWork.notify_all();
    mFirstWork.notify_all();
    for (std::thread &thread : mThreads)
        thread.join();
    mThreads.clear();
}

SampleBatchPointer SampleWorkers::Start(const QList<SampleRequest> &requests, QObject *receiver,
                                        std::function<void()> ready)
{
    Q_ASSERT_X(IsMainThread(), "display::SampleWorkers::Start", "samples are asked for on the main thread");
    auto batch = std::make_shared<SampleBatch>(requests.size());
    batch->mReceiver = receiver;
    batch->mReady = std::move(ready);
    batch->mWorkers = size_t(CountFor(requests.size()));
    if (mThreads.empty()) {
        // No workers: drawn here, at once.
        for (qsizetype i = 0; i < requests.size(); ++i)
            batch->Finish(i, mDrawer(requests.at(i)));
        return batch;
    }
    bool firstWaiting = false;
    bool othersWaiting = false;
    {
        std::lock_guard lock(mMutex);
        firstWaiting = mWaiting.front();
        othersWaiting = std::any_of(mWaiting.begin() + 1, mWaiting.end(), [](char waits) { return waits; });
        for (qsizetype i = 0; i < requests.size(); ++i) {
            // A sample being drawn already (a page dropped and shown again)
            // takes that drawing's picture.
            const auto drawing = std::find_if(mDrawing.begin(), mDrawing.end(), [&](const Drawing &each) {
                return each.request == requests.at(i);
            });
            if (drawing != mDrawing.end()) {
                drawing->waiting.emplace_back(batch, i);
                continue;
            }
            const size_t worker = size_t(qHash(requests.at(i).path)) % mThreads.size();
            mJobs.push_back({batch, i, requests.at(i), worker});
        }
    }
    // The first worker draws every batch it is free for, so that a batch
    // of one worker (a page at the design size) is drawn by the same thread
    // each time, its heap and its caches warm: woken in turn, as threads
    // waiting together are, each worker drew every third or fourth page,
    // and the page took 6% more CPU and varied four times as much.
    //
    // The workers a batch of several needs are woken in one call: a worker
    // woken on the main thread's core may take that core from it at once
    // (measured: for 3 ms, while other cores stood idle), and the workers
    // it had still to wake would wait as long. Those woken for nothing go
    // back to waiting; the first of them to start a sample wakes the first
    // worker (Run()).
    if (batch->mWorkers > 1 && othersWaiting) {
        mWork.notify_all();
    } else if (firstWaiting) {
        mFirstWork.notify_one();
    } else {
        mWork.notify_one();
    }
    return batch;
}

void SampleWorkers::Wait(const SampleBatchPointer &batch, qsizetype first, QDeadlineTimer deadline)
{
    Q_ASSERT_X(IsMainThread(), "display::SampleWorkers::Wait", "samples are waited for on the main thread");
    std::unique_lock lock(mMutex);
    while (!batch->FirstDrawn(first) || (!batch->AllDrawn() && !deadline.hasExpired())) {
        const auto found =
            std::find_if(mJobs.begin(), mJobs.end(), [&](const Job &each) { return each.batch == batch; });
        if (found == mJobs.end())
            break;
        Job job = std::move(*found);
        mJobs.erase(found);
        Draw(std::move(job), lock);
    }
    lock.unlock();
    // What is left is being drawn by the workers.
    batch->Wait(first, deadline);
}

void SampleWorkers::Drop(const SampleBatchPointer &batch)
{
    Q_ASSERT_X(IsMainThread(), "display::SampleWorkers::Drop", "batches are dropped on the main thread");
    if (!batch)
        return;
    {
        std::lock_guard lock(mMutex);
        std::erase_if(mJobs, [&](const Job &job) { return job.batch == batch; });
    }
    std::lock_guard lock(batch->mMutex);
    batch->mReceiver = nullptr;
    batch->mReady = nullptr;
}

void SampleWorkers::SetDrawer(Drawer drawer)
{
    std::lock_guard lock(mMutex);
    mDrawer = drawer ? std::move(drawer) : Drawer(DrawRequestedSample);
}

void SampleWorkers::Draw(Job job, std::unique_lock<std::mutex> &lock)
{
    // The same sample asked again while it is drawn (a page dropped and
    // shown again, or two panels alike) is never drawn twice at once: a
    // sample can take seconds and the memory of a face's share.
    for (Drawing &drawing : mDrawing) {
        if (drawing.request == job.request) {
            drawing.waiting.emplace_back(std::move(job.batch), job.index);
            return;
        }
    }
    const auto drawing = mDrawing.insert(mDrawing.end(), Drawing{job.request, {}});
    for (auto queued = mJobs.begin(); queued != mJobs.end();) {
        if (queued->request == job.request) {
            drawing->waiting.emplace_back(std::move(queued->batch), queued->index);
            queued = mJobs.erase(queued);
        } else {
            ++queued;
        }
    }
    const Drawer drawer = mDrawer;
    lock.unlock();
    SamplePicture picture = drawer(job.request);
    lock.lock();
    const std::vector<std::pair<SampleBatchPointer, qsizetype>> waiting = std::move(drawing->waiting);
    mDrawing.erase(drawing);
    lock.unlock();
    for (const auto &[batch, index] : waiting)
        batch->Finish(index, picture);
    job.batch->Finish(job.index, std::move(picture));
    // The batch may be the last hold on the request's strings: let go of
    // them here rather than under the lock.
    job = Job();
    lock.lock();
}

void SampleWorkers::Run(size_t worker)
{
    ThreadFaces faces(kDrawingFaceBudget);
    std::unique_lock lock(mMutex);
    // A batch is drawn by no more workers at once than it was given; which
    // ones is whichever are free, so that one busy with a long sample of
    // another batch holds no batch up.
    const auto mayTake = [](const Job &job) {
        return job.batch->mDrawingWorkers < job.batch->mWorkers;
    };
    const auto hasWork = [&] {
        return mStopping || (!mHeld && std::any_of(mJobs.begin(), mJobs.end(), mayTake));
    };
    for (;;) {
        while (!hasWork()) {
            lock.unlock();
            const bool more = PrepareForPagesToCome();
            lock.lock();
            if (!more)
                break;
        }
        std::condition_variable &woken = worker == 0 ? mFirstWork : mWork;
        mWaiting[worker] = true;
        if (!woken.wait_for(lock, kIdleBeforeReturningMemory, hasWork)) {
            mWaiting[worker] = false;
            if (mDrewSinceReturn)
                ReturnFreedMemory(lock);
            mWaiting[worker] = true;
            woken.wait(lock, hasWork);
        }
        mWaiting[worker] = false;
        if (mStopping)
            return;
        auto job = std::find_if(mJobs.begin(), mJobs.end(),
                                [&](const Job &each) { return each.worker == worker && mayTake(each); });
        if (job == mJobs.end())
            job = std::find_if(mJobs.begin(), mJobs.end(), mayTake);
        const SampleBatchPointer batch = job->batch;
        Job taken = std::move(*job);
        mJobs.erase(job);
        ++batch->mDrawingWorkers;
        // The first worker, waiting apart, is woken by the first of the
        // others to start a sample while samples remain that it may draw
        // (Start() wakes those of a batch of several in one call).
        if (worker != 0 && mWaiting.front() && hasWork())
            mFirstWork.notify_one();
        Draw(std::move(taken), lock);
        --batch->mDrawingWorkers;
        mDrewSinceReturn = true;
    }
}

bool SampleWorkers::PrepareForPagesToCome()
{
    if (CurrentContext().PrepareMemory())
        return true;
    static std::atomic_flag lineBreaksPrepared;
    if (!lineBreaksPrepared.test_and_set()) {
        SampleText::PrepareLineBreaks();
        return true;
    }
    return SparePages::Instance().WriteAhead(kWrittenAheadAtOnce);
}

void SampleWorkers::ReturnFreedMemory(std::unique_lock<std::mutex> &lock)
{
    // Every thread that draws allocates from a heap of its own, and glibc
    // keeps what is freed on each heap for the next allocation, up to twice
    // the largest block it handed out at the top: over a heap a thread,
    // that adds up to megabytes, which the next page takes again but which
    // are held for nothing once the user stops turning pages. A worker that
    // found no work for a while hands those pages back, once after each
    // burst of drawing: no allocation while pages are drawn pays for it, as
    // it would under a lower trim threshold, which glibc applies to every
    // thread of the process.
    mDrewSinceReturn = false;
#ifdef __GLIBC__
    lock.unlock();
    malloc_trim(0);
    lock.lock();
#else
    Q_UNUSED(lock);
#endif
}

} // namespace display
