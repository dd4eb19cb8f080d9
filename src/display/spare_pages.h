#pragma once

#include <QImage>
#include <QSize>
#include <QtGlobal>

#include <memory>
#include <mutex>

namespace display {

// The samples' pictures that the panels keep drawn (font_panel.cpp), at
// most: they lie in spare pages too (ClearSamplePicture()).
constexpr qint64 kKeptPictureBytes = qint64(8) * 1024 * 1024;

// Blocks of pages that faces and samples' pictures gone have given back,
// kept for the next files read and pictures drawn: taking one costs
// nothing, where new pages are cleared by the system first (and giving them
// back to it costs every thread of the process a flush of its address
// cache). Bounded in bytes and in number, and shared by every thread that
// opens faces or draws samples. Nothing in it needs destroying, so that a
// face released while the program ends can still give its pages back.
//
// Any thread takes and gives blocks: mMutex guards every member.
class SparePages
{
public:
    static SparePages &Instance();

    struct Block
    {
        char *data = nullptr;
        qint64 capacity = 0;
    };

    // A block of at least `size` bytes: a spare one not much larger, or
    // pages written ahead, or new pages; null data when the system has
    // none.
    Block Take(qint64 size);
    // Keeps `block` for a file to come, giving back to the system the
    // blocks kept longest when that would keep too much.
    void Give(const Block &block);
    // Keeps about a page's worth for pages of `panels` panels from now on
    // (never less than for the design size's eight): a maximised window's
    // page reads four times the files and draws four times the pictures,
    // and what a page gives back that no page after it can take is
    // cleared again by the system for the next, and its unmapping costs
    // every drawing thread.
    void KeepForPanels(qsizetype panels);

    // Pages written ahead. Pages new to the process cost far more the first
    // time they are written than after (the system, and on a virtual
    // machine its host, backs each one then: here 5 to 14 us a page, where
    // writing a page used before takes 0.1), and the first pages after
    // the program starts, or after its window grows, take new pages for
    // most of their files and pictures until what the pages keep (these
    // spare pages and the panels' pictures) has grown to its size. So
    // pages are written ahead, while no sample is drawn, up to that size
    // for the largest pages shown yet, and a block that no spare one fits
    // is cut from them while they last.
    //
    // Writes up to `most` more bytes of them; whether some are still to be
    // written. A thread that draws samples calls it while it has none to
    // draw.
    bool WriteAhead(qint64 most);
    // The bytes written ahead so far, cut into blocks or not.
    qint64 WrittenAhead();

private:
    static constexpr qint64 kGrain = 64 * 1024;
    // About a page's worth of usual font files and of samples' pictures.
    // New pages cost far more than the copy into them (a file read into
    // fresh pages takes several times as long as into pages used before),
    // so a block up to four times the size asked for is taken rather than
    // new pages, and a little more is kept than a page's files need: font
    // files vary in size tenfold, and a block that fits none of them is
    // given back to the system unused.
    static constexpr qint64 kBytesPerPanel = qint64(512) * 1024;
    static constexpr int kBlocksPerPanel = 6;
    static constexpr qsizetype kLeastPanels = 8;
    static constexpr qsizetype kMostPanels = 64;
    static constexpr qint64 kLargestFit = 4;
    // Every byte that pages of the most panels may write ahead: their spare
    // pages and the pictures the panels keep.
    static constexpr qint64 kMostAhead = kMostPanels * kBytesPerPanel + kKeptPictureBytes;

    // Cuts a block of `capacity` bytes from the pages written ahead, if
    // enough are left. Called under mMutex.
    Block CutWrittenAhead(qint64 capacity);

    std::mutex mMutex;
    qint64 mMostBytes = kLeastPanels * kBytesPerPanel;
    int mMostBlocks = kLeastPanels * kBlocksPerPanel;
    Block mBlocks[kMostPanels * kBlocksPerPanel];
    int mCount = 0;
    qint64 mBytes = 0;
    // The pages written ahead: mapped whole (kMostAhead) when first
    // written, written from the start up to mAheadWanted, one writer at a
    // time, and cut into blocks from the start up to what is written.
    char *mAhead = nullptr;
    qint64 mAheadWanted = 0;
    qint64 mAheadWritten = 0;
    qint64 mAheadCut = 0;
    bool mAheadWriting = false;
};

// Blocks from this size up are ones the heap would map afresh for each
// allocation and unmap when freed (glibc's threshold for mapping, until a
// freed one raises it): the large tables of a face and FreeType's indexes
// of a large one. Kept with spare pages instead, they are pages used
// before.
constexpr qint64 kLargeBlock = 128 * 1024;

// `size` bytes in pages of SparePages, aligned for any value, for a large
// block that comes and goes with a face or a picture; null when the system
// has no pages to give. Given back with GiveBytes(), on any thread.
char *TakeBytes(qint64 size);
void GiveBytes(char *bytes);

// Writes every page of `length` bytes from `start`: they are the
// process's from then on (see SparePages::WriteAhead()).
void WriteEachPage(char *start, qint64 length);

// Frees what GrowThreadHeap() holds.
struct HeapHoldFree
{
    void operator()(void *block) const;
};
using HeapHold = std::unique_ptr<void, HeapHoldFree>;

// Grows the calling thread's heap by `bytes` of pages written, and holds
// them there while the returned hold lives. Each thread that draws samples
// allocates from a heap of its own (a glibc arena), whose new pages cost
// what any new page does (see SparePages::WriteAhead()), and which glibc
// hands back to the system as soon as more than its trim threshold (128 kB
// unless a freed mapped block raised it) lies freed at its top: a worker's
// heap grew afresh on the first pages, and again on many pages after, by
// up to 1.5 MB for a page's largest fonts. The pages grown are freed at
// once and allocated from as before, but a small block allocated above
// them, the hold, keeps them off the top, which alone is trimmed; a
// malloc_trim() (SampleWorkers's after a pause) still hands them back.
HeapHold GrowThreadHeap(qint64 bytes);

// A transparent picture of `size` pixels (premultiplied ARGB) for a sample,
// its pixels in pages kept aside with the font files' (SparePages), given
// back there when the last copy of the picture goes, on whichever thread
// that is: pictures are kept a while and drawn on every thread that draws
// samples, and among the short-lived blocks of those threads' heaps they
// would leave them in pieces. Null when the system has no pages to give.
QImage ClearSamplePicture(const QSize &size);

} // namespace display
