#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>

class FontPanelContainer;

namespace display {

class SampleBatch;

// Prepares the samples of a page's panels together, once the display cycle
// has filled them and before the window paints them, within a frame's time.
// The samples are drawn by the sample workers (SampleWorkers), all at once,
// while the display cycle waits for the first kPanelsDrawnWhole and then
// for the rest as long as the budget lasts. The panels whose samples are
// not drawn by then are left deferred: the window paints them at once with
// their card, name and tags and an empty sample area, and takes their
// samples as the workers finish them, each panel repainted as its sample is
// ready (every sample finished by then in one paint). Without workers (a
// single core), the samples left over are drawn on the main thread in
// further slices of the same budget, one slice per pass of the event loop.
// A new page (or Cancel()) drops the work left over from the last one.
//
// Held by the font area as a child, which alone uses it; main thread only
// (see the contract at the top of sample_workers.h).
class PageSamples : public QObject
{
    Q_OBJECT

public:
    // A 60 Hz frame lasts 16.7 ms, and painting a page whose samples are
    // ready (cards, labels, the samples' pictures) takes up to 6 or 7 ms for
    // a maximised window's 32 panels: 8 ms of filling and preparing keeps
    // the first frame of a page within the frame.
    static constexpr std::chrono::nanoseconds kFrameBudget = std::chrono::milliseconds(8);

    // The panels of a page at the design size (a 1200 x 600 window's eight
    // boxes) draw in a few milliseconds: that many are prepared in the
    // display cycle whatever the time, so that such a page is whole in its
    // first frame.
    static constexpr qsizetype kPanelsDrawnWhole = 8;

    explicit PageSamples(QObject *parent = nullptr);

    // Prepares the samples of `panels` (the shown panels of a page, in the
    // order they are read) that need it, within what is left of the budget
    // once `spent` (the time the display cycle took to fill them) is taken
    // off; samples drawn a moment ago are taken whatever the time. At least
    // one sample is drawn in every slice, so a page is always finished, and
    // the first kPanelsDrawnWhole that need drawing are drawn whatever the
    // time.
    // Each panel's font file is looked at again first
    // (FontPanelContainer::RecheckSampleFile()): a file written over since
    // is drawn again.
    void Prepare(const QList<FontPanelContainer *> &panels,
                 std::chrono::nanoseconds spent = std::chrono::nanoseconds(0));
    // Drops the work left over; the panels it held paint their samples again
    // as they would without it.
    void Cancel();
    // How many panels still wait for their samples.
    qsizetype PendingCount() const;

    // How long a slice may draw samples: kFrameBudget unless a test sets a
    // smaller one to leave panels pending. Every window's.
    static std::chrono::nanoseconds FrameBudget();

    ~PageSamples() override;

private:
    // Tests set a smaller budget, and fewer panels drawn whatever the time,
    // through tests/display/renderer_test_access.h.
    friend class PageSamplesTestAccess;
    static void SetFrameBudget(std::chrono::nanoseconds budget);
    static void SetPanelsDrawnWhole(qsizetype count);

    void PrepareSlice();
    void PrepareOnWorkers(const QList<FontPanelContainer *> &panels, std::chrono::nanoseconds spent);
    void TakeDrawnSamples();

    QList<QPointer<FontPanelContainer>> mPending;
    QTimer mNextSlice;
    // The samples being drawn by the workers, and for which panel and key
    // each is.
    std::shared_ptr<SampleBatch> mBatch;
    QList<QPointer<FontPanelContainer>> mBatchPanels;
    QStringList mBatchKeys;
};

} // namespace display
