#pragma once

#include <QString>

#include <memory>
#include <vector>

// The faces the samples are drawn in, as the rest of the program sees them:
// opened from font files through a cache of the calling thread's. Which
// thread may open, draw and release a face is written at the top of
// sample_workers.h.

namespace display {

class CharacterSet;

// One face of a font file, read by FreeType through a descriptor of its own
// (never mapped, so a file cut short or written over while open reads short
// instead of faulting) and shaped by HarfBuzz from copies of the tables it
// needs. Faces are shared through a cache bounded in bytes, so the memory
// they hold stays the same however many fonts are drawn.
//
// A face is opened, drawn and released on one thread: the main thread, or a
// thread that holds ThreadFaces. Each thread has a cache of its own.
class SampleFace;
using SampleFacePointer = std::shared_ptr<SampleFace>;
struct FaceContext;

// Lets the thread that holds it open and draw faces, in a face cache of its
// own bounded by `cacheBudget` bytes; the faces it opened go with it, so
// none may be kept past it (a sample laid out on the thread is drawn there,
// and handed on as a picture). The main thread needs none.
class ThreadFaces
{
public:
    explicit ThreadFaces(qint64 cacheBudget);
    ~ThreadFaces();
    ThreadFaces(const ThreadFaces &) = delete;
    ThreadFaces &operator=(const ThreadFaces &) = delete;

private:
    std::unique_ptr<FaceContext> mContext;
};

// The face `index` of the file at `path`, or null when the file holds no
// face that can be read: missing, empty, not a font by its first bytes
// (compressed WOFF and WOFF2 files included), too large to be one, or
// rejected by FreeType. Faces of outlines and faces of colour bitmaps are
// read. Opened once and then kept while the cache has room and the file is
// the one opened (same inode, size and time); a file that failed is
// remembered as failed until it changes.
SampleFacePointer OpenSampleFace(const QString &path, int index = 0);

// What the calling thread's face cache holds, for the benchmarks, and what
// it may hold: it goes over only while a single face is larger.
qint64 SampleFaceCacheBytes();
qint64 SampleFaceCacheBudget();
// The most bytes FreeType held on the calling thread since this was last
// asked (for the tests): FreeType is never given more than a face's share
// of the cache for one face, whatever a font declares.
qint64 TakeFreeTypePeakBytes();
// Bounds the calling thread's face cache by `bytes` from now on (it keeps
// the face opened last whatever the bound): the main thread's keeps what
// the workers' keep once they start (SampleWorkers).
void SetSampleFaceCacheBudget(qint64 bytes);
// Drops every face that nothing draws with any more: the calling thread's
// at once, every other thread's before it opens its next face.
void ClearSampleFaceCache();

// Whether the file at `path` holds a face, and every glyph of each of its
// faces is one a real font can have: within a few dozen ems of its origin,
// and not so intricate that filling it takes seconds. A damaged outline can
// span millions of pixels, which rasterizers that trust the outline do not
// survive; the samples draw such a glyph as nothing. Reads every outline of
// the file once per face opened (seconds for a large CJK collection), so
// nothing that draws calls it: it is the tests' and the benchmarks' measure
// of the rule that drawing applies a glyph at a time.
bool HasGlyphsOfSaneSize(const QString &path);

// What tells the file at `path` apart from what it was before and will be
// after being written over or replaced: its device, inode, size and time, as
// the face cache checks them for the face `index` it holds (a face whose file
// changed is then read again when next opened); empty for a missing file.
// Looks at the file each time (one stat), so a caller asks once per change
// it must notice (a panel once per display cycle), never at every paint.
QString SampleFileStamp(const QString &path, int index = 0);

// Whether the first bytes of a file are those of a font file read here
// (TrueType, OpenType, a collection; not WOFF), and its size one a font can
// have: what OpenSampleFace() checks before FreeType reads anything, asked
// alone by the tests.
bool LooksLikeFontFile(const QString &path);

// The characters the face's character map maps; none when its file changed
// since it was opened. Read once per face and kept with it (counted against
// the cache's budget), so asking again costs nothing; the set lives as long
// as `face` does.
const CharacterSet &MappedCharacters(const SampleFacePointer &face);

// Drops the faces used longest ago from the calling thread's cache until it
// is within its budget again: called once a face grew (glyphs read to lay a
// text out or draw it).
void TrimSampleFaceCache();

} // namespace display
