#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace display {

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

    // The main thread's budget, which threads that draw besides it share.
    static qint64 DefaultBudget();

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
// Bounds the calling thread's face cache by `bytes` from now on: the main
// thread's takes its share when worker threads draw beside it.
void SetSampleFaceCacheBudget(qint64 bytes);
// Drops every face that nothing draws with any more: the calling thread's
// at once, every other thread's before it opens its next face.
void ClearSampleFaceCache();

// Whether the file at `path` holds a face, and every glyph of each of its
// faces is one a real font can have: within a few dozen ems of its origin,
// and not so intricate that filling it takes seconds. A damaged outline can
// span millions of pixels, which rasterizers that trust the outline (Qt's
// glyph cache among them) do not survive; such a glyph is never drawn here.
// Reads every outline of the file once per face opened: seconds for a large
// CJK collection, so nothing that draws calls it (see TextGlyphsOfSaneSize()).
bool HasGlyphsOfSaneSize(const QString &path);

// Whether every glyph that `text` is drawn with in `face` (its missing
// glyph and the layers of its colour glyphs included) is one a real font can
// have, as HasGlyphsOfSaneSize() judges. Reads only those glyphs, each once
// per face, so asking again as the text grows costs only its new glyphs.
bool TextGlyphsOfSaneSize(const SampleFacePointer &face, const QString &text);

// Whether the face's file is still the one it was opened from (same inode,
// size and time).
bool SampleFaceFileUnchanged(const SampleFacePointer &face);

// What tells the file at `path` apart from what it was before and will be
// after being written over or replaced: its device, inode, size and time, as
// the face cache checks them for the face `index` it holds (a face whose file
// changed is then read again when next opened); empty for a missing file.
// Looks at the file each time (one stat), so a caller asks once per change
// it must notice (a panel once per display cycle), never at every paint.
QString SampleFileStamp(const QString &path, int index = 0);

// The face `index` of the file at `path` as the bytes of a font file of that
// face alone (a collection's other faces left out), read with bounded reads
// of our own descriptor, never mapped: empty when the file is not a font
// file read here, or its table directory claims tables past its end or more
// bytes than it holds. With `family` not empty, the face is named `family`
// (its style name kept) in place of its own names, so that no other family
// of its name can stand in for it wherever it is looked up by name.
QByteArray SampleFaceFileBytes(const QString &path, int index, const QString &family = QString());

// A transparent picture of `size` pixels (premultiplied ARGB) for a sample,
// its pixels in pages kept aside with the font files' (see OpenSampleFace()),
// given back there when the last copy of the picture goes: pictures are kept
// a while and drawn on every thread that draws samples, and among the
// short-lived blocks of those threads' heaps they would leave them in
// pieces. Null when the system has no pages to give.
QImage ClearSamplePicture(const QSize &size);

// Whether the first bytes of a file are those of a font file read here
// (TrueType, OpenType, a collection; not WOFF), and its size one a font can
// have.
bool LooksLikeFontFile(const QString &path);

// The characters the face's character map maps, in order; none when its
// file changed since it was opened. Read once per face and kept with it
// (counted against the cache's budget), so asking again costs nothing; the
// list lives as long as `face` does.
const std::vector<char32_t> &MappedCharacters(const SampleFacePointer &face);

// How a sample is styled on top of its face.
struct SampleStyle
{
    qreal pixelSize = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // 0 the paragraph's own side (right for right to left); 1 left, 2 centre
    // and 3 right, the box's edges whatever the direction of a line.
    int alignment = 0;

    bool operator==(const SampleStyle &) const = default;
};

// A sample text laid out in a face, drawn in the face's colours where it has
// them (layers of outlines in its palette's colours, or colour bitmaps scaled
// to the size): lines broken at word boundaries (inside a
// word only when the word alone is wider than the line), each shaped by
// HarfBuzz, in the face's own glyphs only (a letter the face lacks is drawn
// as its missing glyph). Bold and italic that the face lacks are made by
// emboldening and slanting its outlines.
class SampleText
{
public:
    SampleText();
    ~SampleText();
    SampleText(const SampleText &) = delete;
    SampleText &operator=(const SampleText &) = delete;

    // Lays `text` out in a box `width` wide and at most `height` high: only
    // whole lines are kept (the first always). Lines whose band crosses
    // `keepOut` (in the box's coordinates) end at its left edge. Line ends
    // are CR LF, CR or LF.
    void LayOut(const SampleFacePointer &face, const QString &text, const SampleStyle &style, int width,
                int height, const QRect &keepOut = QRect());
    void Clear();

    // Draws the lines with their box's top-left corner at `origin`.
    void Draw(QPainter &painter, const QPointF &origin, const QColor &colour) const;

    // The lines' boxes (their pen extent, from ascent to descent) in the
    // box's coordinates, and the height of the lines kept.
    QList<QRectF> LineRects() const;
    // The text of each line, without the spaces at its end.
    QStringList LineTexts() const;
    int ShownHeight() const { return mShownHeight; }
    // The glyphs of a line from left to right: each with the offset in the
    // line's text of the first character it shows, and its pen's left end.
    struct PlacedGlyph
    {
        uint32_t id;
        qsizetype cluster;
        qreal x;
    };
    QList<PlacedGlyph> LineGlyphs(qsizetype line) const;
    bool IsEmpty() const { return mLines.isEmpty(); }

private:
    // Lays the text out with the first line's top at `firstTop`.
    void LayOutFrom(const SampleFacePointer &face, const QString &text, const SampleStyle &style, int width,
                    int height, const QRect &keepOut, int firstTop);
    // How far the ink of the first line reaches above the box's top, in
    // whole pixels: none, or at most the line's height.
    int InkAboveTop() const;

    struct Glyph
    {
        uint32_t id;
        QPointF position;  // of the pen, from the line's left end at the baseline
        qsizetype cluster; // in the line's text
    };
    struct Line
    {
        QRectF rect;
        QString text;
        qreal baseline = 0;
        QList<Glyph> glyphs;
    };

    SampleFacePointer mFace;
    SampleStyle mStyle;
    qreal mScale = 0; // pixels per font unit
    QList<Line> mLines;
    int mShownHeight = 0;
};

} // namespace display
