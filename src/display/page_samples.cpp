#include "display/page_samples.h"

#include "display/font_panel.h"
#include "display/sample_workers.h"
#include "display/spare_pages.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <utility>

namespace display {

namespace {

std::chrono::nanoseconds gFrameBudget = PageSamples::kFrameBudget;
qsizetype gPanelsDrawnWhole = PageSamples::kPanelsDrawnWhole;

// Whether `panel` is shown and its sample is neither drawn nor among those
// drawn a moment ago (then taken from there). Its font file is looked at
// again first, unless the panel was filled since it was last asked (the
// fill looked): a file written over since is drawn again.
bool NeedsDrawing(FontPanelContainer *panel)
{
    if (!panel || panel->isHidden())
        return false;
    panel->RecheckSampleFileUnlessJustFilled();
    return !panel->SampleIsPrepared() && !panel->PrepareKeptSample();
}

} // namespace

PageSamples::PageSamples(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("PageSamples"));
    // A zero interval runs the next slice once the event loop has handled
    // what waits, the paint of the last slice's panels included.
    mNextSlice.setSingleShot(true);
    mNextSlice.setInterval(0);
    connect(&mNextSlice, &QTimer::timeout, this, &PageSamples::PrepareSlice);
    // The workers start with the window rather than with its first page:
    // what they prepare while they have nothing to draw (Qt's Thai line
    // breaks) is done while the fonts load.
    SampleWorkers::Instance();
}

std::chrono::nanoseconds PageSamples::FrameBudget()
{
    return gFrameBudget;
}

void PageSamples::SetFrameBudget(std::chrono::nanoseconds budget)
{
    gFrameBudget = budget;
}

void PageSamples::SetPanelsDrawnWhole(qsizetype count)
{
    gPanelsDrawnWhole = count;
}

PageSamples::~PageSamples()
{
    Cancel();
}

qsizetype PageSamples::PendingCount() const
{
    qsizetype pending = mPending.size();
    for (const QPointer<FontPanelContainer> &panel : mBatchPanels)
        pending += panel ? 1 : 0;
    return pending;
}

void PageSamples::Prepare(const QList<FontPanelContainer *> &panels, std::chrono::nanoseconds spent)
{
    Q_ASSERT_X(thread() == QThread::currentThread(), "display::PageSamples::Prepare",
               "a page's samples are prepared on the main thread");
    Cancel();
    // The files and pictures of a page of that many panels come and go
    // together.
    SparePages::Instance().KeepForPanels(panels.size());
    if (SampleWorkers::Instance().Count() > 0) {
        PrepareOnWorkers(panels, spent);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    qsizetype drawn = 0;
    for (FontPanelContainer *panel : panels) {
        if (!NeedsDrawing(panel))
            continue;
        if (drawn == 0 || drawn < gPanelsDrawnWhole ||
            spent + std::chrono::nanoseconds(clock.nsecsElapsed()) < gFrameBudget) {
            panel->PrepareSample();
            ++drawn;
        } else {
            panel->SetSampleDeferred(true);
            mPending.append(panel);
        }
    }
    if (!mPending.isEmpty())
        mNextSlice.start();
}

void PageSamples::PrepareOnWorkers(const QList<FontPanelContainer *> &panels, std::chrono::nanoseconds spent)
{
    QElapsedTimer clock;
    clock.start();
    QList<SampleRequest> requests;
    for (FontPanelContainer *panel : panels) {
        if (!NeedsDrawing(panel))
            continue;
        mBatchPanels.append(panel);
        mBatchKeys.append(panel->SampleRequestKey());
        requests.append(panel->SampleRequest());
    }
    if (requests.isEmpty())
        return;
    SampleWorkers &workers = SampleWorkers::Instance();
    mBatch = workers.Start(requests, this, [this] { TakeDrawnSamples(); });
    // The labels the paint will draw are laid out while the workers draw.
    for (FontPanelContainer *panel : panels) {
        if (panel && !panel->isHidden())
            panel->PrepareLabels();
    }
    const std::chrono::nanoseconds left =
        gFrameBudget - spent - std::chrono::nanoseconds(clock.nsecsElapsed());
    workers.Wait(mBatch, qBound<qsizetype>(1, gPanelsDrawnWhole, requests.size()),
                 QDeadlineTimer(qMax(left, std::chrono::nanoseconds(0)), Qt::PreciseTimer));
    TakeDrawnSamples();
    for (const QPointer<FontPanelContainer> &panel : std::as_const(mBatchPanels)) {
        if (panel)
            panel->SetSampleDeferred(true);
    }
}

void PageSamples::TakeDrawnSamples()
{
    if (!mBatch)
        return;
    for (const auto &[index, picture] : mBatch->TakeDrawn()) {
        const QPointer<FontPanelContainer> panel = std::exchange(mBatchPanels[index], nullptr);
        if (panel)
            panel->TakeSample(mBatchKeys.at(index), picture);
    }
    if (mBatch->IsDone()) {
        mBatch.reset();
        mBatchPanels.clear();
        mBatchKeys.clear();
    }
}

void PageSamples::Cancel()
{
    if (mBatch) {
        // What is drawn already is kept for when its fonts come back.
        SampleWorkers::Instance().Drop(mBatch);
        TakeDrawnSamples();
        for (const QPointer<FontPanelContainer> &panel : std::exchange(mBatchPanels, {})) {
            if (panel)
                panel->SetSampleDeferred(false);
        }
        mBatch.reset();
        mBatchKeys.clear();
    }
    mNextSlice.stop();
    const QList<QPointer<FontPanelContainer>> pending = std::exchange(mPending, {});
    for (const QPointer<FontPanelContainer> &panel : pending) {
        if (panel)
            panel->SetSampleDeferred(false);
    }
}

void PageSamples::PrepareSlice()
{
    QElapsedTimer clock;
    clock.start();
    bool drawn = false;
    while (!mPending.isEmpty()) {
        if (drawn && std::chrono::nanoseconds(clock.nsecsElapsed()) >= gFrameBudget)
            break;
        const QPointer<FontPanelContainer> panel = mPending.takeFirst();
        if (!panel)
            continue;
        // A panel hidden since is no longer on the page.
        if (panel->isHidden()) {
            panel->SetSampleDeferred(false);
            continue;
        }
        // A paint that could not wait (a grab) may have prepared it already.
        drawn = drawn || !panel->SampleIsPrepared();
        panel->PrepareSample();
    }
    if (!mPending.isEmpty())
        mNextSlice.start();
}

} // namespace display
