#include "display/page_samples.h"

#include "display/font_panel.h"

#include <QElapsedTimer>

#include <utility>

namespace display {

namespace {

std::chrono::nanoseconds gFrameBudget = PageSamples::kFrameBudget;
qsizetype gPanelsDrawnWhole = PageSamples::kPanelsDrawnWhole;

} // namespace

PageSamples::PageSamples(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("PageSamples"));
    // A zero interval runs the next slice once the event loop has handled
    // what waits, the paint of the last slice's panels included.
    mNextSlice.setSingleShot(true);
    mNextSlice.setInterval(0);
    connect(&mNextSlice, &QTimer::timeout, this, &PageSamples::PrepareSlice);
}

std::chrono::nanoseconds PageSamples::FrameBudget()
{
    return gFrameBudget;
}

void PageSamples::SetFrameBudget(std::chrono::nanoseconds budget)
{
    gFrameBudget = budget;
}

qsizetype PageSamples::PanelsDrawnWhole()
{
    return gPanelsDrawnWhole;
}

void PageSamples::SetPanelsDrawnWhole(qsizetype count)
{
    gPanelsDrawnWhole = count;
}

void PageSamples::Prepare(const QList<FontPanelContainer *> &panels, std::chrono::nanoseconds spent)
{
    Cancel();
    QElapsedTimer clock;
    clock.start();
    qsizetype drawn = 0;
    for (FontPanelContainer *panel : panels) {
        if (!panel || panel->isHidden())
            continue;
        // A font file written over since the panel was filled is drawn again.
        panel->RecheckSampleFile();
        if (panel->SampleIsPrepared() || panel->PrepareKeptSample())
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

void PageSamples::Cancel()
{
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
