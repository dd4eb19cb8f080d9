#pragma once

#include "display/spare_pages.h"

#include <QByteArray>
#include <QString>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

// How the renderer reads font files: with bounded reads of a descriptor of
// its own, never mapped, and what tells a file apart from what it was.

namespace display {

// The largest file taken for a font: the largest fonts shipped (complete CJK
// collections) are a few tens of megabytes.
constexpr qint64 kLargestFontFile = qint64(256) * 1024 * 1024;
// The largest file read whole into memory when its face is opened; a larger
// one is read a table and a glyph at a time. Most font files are smaller
// than 1 MB.
constexpr qint64 kLargestFileReadWhole = qint64(2) * 1024 * 1024;
// The smallest font file holds a table directory and a few tables.
constexpr qint64 kSmallestFontFile = 64;
// More faces than any real collection holds.
constexpr int kMostFaces = 256;

// Reads `length` bytes at `offset`, going on after a read cut short or
// interrupted; gives how many were read, fewer only at the file's end or on
// an error.
qint64 ReadAt(int descriptor, char *into, qint64 length, qint64 offset);

// The same as ReadAt() from the file's start, through `staging`, a buffer of
// `stagingSize` bytes that the thread reads every file into, a piece at a
// time, copying each piece on to `into`. The system's copy into pages that
// the thread has not written lately costs far more here than the copy out
// of a buffer it wrote a moment ago: a page's font files read straight into
// their blocks at 1.2 to 1.9 GB/s, into a buffer of 256 kB at 3.1 to
// 3.5 GB/s, and the page took 5 to 8% less CPU with the copy on from the
// buffer (on a virtual machine of 8 cores).
qint64 ReadThrough(int descriptor, char *into, qint64 length, char *staging, qint64 stagingSize);

// A font file read with pread() on a descriptor of our own rather than
// mapped: another program may cut the file short or write over it while its
// face is open, and a read past its new end then comes back short (FreeType
// reports an error for that glyph or table) where a map would fault.
struct FileStream
{
    FT_StreamRec stream{};
    int descriptor = -1;

    FileStream() = default;
    FileStream(const FileStream &) = delete;
    FileStream &operator=(const FileStream &) = delete;
    ~FileStream() { Close(); }
    void Close()
    {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
    }

    static unsigned long Read(FT_Stream stream, unsigned long offset, unsigned char *buffer,
                              unsigned long count)
    {
        const auto *file = static_cast<const FileStream *>(stream->descriptor.pointer);
        // A read of nothing is a seek, which fails only past the end.
        if (count == 0)
            return offset > stream->size ? 1 : 0;
        if (file->descriptor < 0)
            return 0;
        return (unsigned long)ReadAt(file->descriptor, reinterpret_cast<char *>(buffer), qint64(count),
                                     qint64(offset));
    }
    static void CloseStream(FT_Stream stream)
    {
        static_cast<FileStream *>(stream->descriptor.pointer)->Close();
    }
};

// A font file's bytes read whole, in pages of their own rather than from
// the heap: a face's file comes and goes with the face, and pages given
// back when it goes leave no holes in the heap behind them.
class FileBytes
{
public:
    FileBytes() = default;
    explicit FileBytes(qint64 size) : mBlock(SparePages::Instance().Take(size))
    {
        if (mBlock.data)
            mSize = size;
    }
    FileBytes(FileBytes &&other) noexcept
        : mBlock(std::exchange(other.mBlock, {})), mSize(std::exchange(other.mSize, 0))
    {}
    FileBytes &operator=(FileBytes &&other) noexcept
    {
        std::swap(mBlock, other.mBlock);
        std::swap(mSize, other.mSize);
        return *this;
    }
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;
    ~FileBytes()
    {
        if (mBlock.data)
            SparePages::Instance().Give(mBlock);
    }
    char *Data() const { return mBlock.data; }
    qint64 Size() const { return mSize; }
    // The bytes its pages take, which may be more than the file's.
    qint64 Capacity() const { return mBlock.capacity; }
    bool IsEmpty() const { return mSize == 0; }

private:
    SparePages::Block mBlock;
    qint64 mSize = 0;
};

// Whether a file of `size` bytes that begins with `head` is a font file
// read here (TrueType, OpenType, a collection) by its kind and size. A
// compressed file (WOFF, WOFF2) is not: FreeType inflates each of its tables
// to the size the file declares, gigabytes from a file of a few hundred
// kilobytes, before anything could check them.
bool IsFontFileStart(const QByteArray &head, qint64 size);

// What tells a file apart from the one it was: a file written over in
// place changes its size or time, one replaced by another (a save through a
// temporary file) its inode.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    qint64 modified = 0; // nanoseconds
    bool operator==(const FileIdentity &) const = default;
};

FileIdentity IdentityOf(const struct stat &status);
// The identity of the file at `path` now; a missing one has size -1.
FileIdentity IdentityOf(const QString &path);

} // namespace display
