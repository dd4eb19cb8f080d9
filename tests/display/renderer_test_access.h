#pragma once

// What the tests ask of the sample workers and of a page's samples beyond
// what the program asks: another drawer, workers held, smaller budgets.

#include "display/page_samples.h"
#include "display/sample_workers.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace display {

class SampleWorkersTestAccess
{
public:
    using Drawer = SampleWorkers::Drawer;

    // Draws the samples with `drawer` (to count or hold the drawings), or
    // with DrawRequestedSample() again when it is null. Set while no batch
    // is pending.
    static void SetDrawer(SampleWorkers &workers, Drawer drawer) { workers.SetDrawer(std::move(drawer)); }
    // While held, the workers start no sample, and what the main thread
    // leaves to them waits.
    static void SetHeld(SampleWorkers &workers, bool held) { workers.SetHeld(held); }
    static bool IsHeld(SampleWorkers &workers)
    {
        const std::lock_guard lock(workers.mMutex);
        return workers.mHeld;
    }
    // Whether every worker waits for work, done preparing for the pages to
    // come.
    static bool EveryWorkerWaits(SampleWorkers &workers)
    {
        const std::lock_guard lock(workers.mMutex);
        return std::all_of(workers.mWaiting.begin(), workers.mWaiting.end(),
                           [](char waits) { return waits; });
    }
};

class PageSamplesTestAccess
{
public:
    // How long a slice may draw samples, for every window.
    static void SetFrameBudget(std::chrono::nanoseconds budget) { PageSamples::SetFrameBudget(budget); }
    // How many panels the display cycle draws whatever the time, for every
    // window.
    static void SetPanelsDrawnWhole(qsizetype count) { PageSamples::SetPanelsDrawnWhole(count); }
};

} // namespace display
