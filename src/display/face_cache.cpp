#include "display/face_cache.h"

#include "display/face_context.h"
#include "display/face_file.h"
#include "display/sample_face.h"

#include <QFile>
#include <QStringBuilder>

#include <fcntl.h>
#include <hb.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace display {

namespace {

// The cache's key of the face `index` of the file at `path`.
QString FaceKey(const QString &path, int index)
{
    return path + QChar(0) + QString::number(index);
}

qint64 CachedBytes(const FaceCache &cache)
{
    qint64 bytes = 0;
    for (const SampleFacePointer &face : cache.faces)
        bytes += face->Bytes();
    return bytes;
}

// Drops the faces used longest ago until the cache is within its budget. A
// face that a sample still holds stays alive there and leaves only the cache.
void Trim(FaceCache &cache)
{
    qint64 bytes = CachedBytes(cache);
    // The faces' share of the descriptors goes with their share of the
    // bytes, when several threads' caches hold faces.
    const qint64 budget = CurrentContext().budget;
    const qsizetype mostFaces = qMax<qsizetype>(8, kMostCachedFaces * budget / kCacheBudget);
    while ((bytes > budget || cache.faces.size() > mostFaces) && cache.faces.size() > 1) {
        auto oldest = cache.faces.begin();
        for (auto it = cache.faces.begin(); it != cache.faces.end(); ++it) {
            if ((*it)->lastUse < (*oldest)->lastUse)
                oldest = it;
        }
        bytes -= (*oldest)->Bytes();
        cache.faces.erase(oldest);
    }
}

// Opens the face `index` of the file at `path`; `identity` is set to what
// the file was when opened (size -1 when it could not be).
SampleFacePointer Open(const QString &path, int index, FileIdentity &identity)
{
    identity = {};
    FT_Library library = TheLibrary();
    if (!library)
        return nullptr;
    auto file = std::make_unique<FileStream>();
    file->descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (file->descriptor < 0 || ::fstat(file->descriptor, &status) != 0) {
        identity = IdentityOf(path);
        return nullptr;
    }
    identity = IdentityOf(status);
    if (!S_ISREG(status.st_mode))
        return nullptr;
    const qint64 size = qint64(status.st_size);
    // A file of a usual size is read whole, in one read, and closed: its
    // face reads nothing more from the disk, and a file written over while
    // shown cannot change what it draws. A larger one (a CJK font of tens of
    // megabytes) is read as FreeType asks, a table or a glyph at a time.
    FileBytes bytes;
    QByteArray head(4, '\0');
    if (size >= kSmallestFontFile && size <= kLargestFileReadWhole) {
        bytes = FileBytes(size);
        if (bytes.IsEmpty() ||
            ReadThrough(file->descriptor, bytes.Data(), size, CurrentContext().ReadStaging(),
                        FaceContext::kReadStagingBytes) != size)
            return nullptr;
        file->Close();
        head = QByteArray(bytes.Data(), 4);
    } else if (::pread(file->descriptor, head.data(), size_t(head.size()), 0) != head.size()) {
        return nullptr;
    }
    if (!IsFontFileStart(head, size))
        return nullptr;
    FT_Open_Args arguments{};
    if (!bytes.IsEmpty()) {
        arguments.flags = FT_OPEN_MEMORY;
        arguments.memory_base = reinterpret_cast<const FT_Byte *>(bytes.Data());
        arguments.memory_size = FT_Long(bytes.Size());
        file.reset();
    } else {
        // FreeType sees the file as long as it is now, whatever it becomes.
        FT_Stream stream = &file->stream;
        stream->size = (unsigned long)status.st_size;
        stream->descriptor.pointer = file.get();
        stream->read = FileStream::Read;
        stream->close = FileStream::CloseStream;
        arguments.flags = FT_OPEN_STREAM;
        arguments.stream = stream;
    }
    FreeTypeCounts &counts = CurrentContext().counts;
    const qint64 before = counts.bytes;
    FT_Face face = nullptr;
    // FreeType reads only the tables it needs, and a glyph when it is drawn;
    // a face whose tables take more than a face's share is not read.
    const qint64 ceiling = std::exchange(counts.ceiling, qMin(counts.ceiling, before + FaceShare()));
    const int opened = FT_Open_Face(library, &arguments, index, &face);
    counts.ceiling = ceiling;
    if (opened != 0 || !face)
        return nullptr;
    // A face of outlines, or of colour bitmaps that are scaled to the size
    // (colour emoji fonts hold nothing else).
    const bool colourBitmaps = FT_HAS_FIXED_SIZES(face) && FT_HAS_COLOR(face) && face->num_fixed_sizes > 0;
    if ((!FT_IS_SCALABLE(face) && !colourBitmaps) || face->num_glyphs <= 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto made = std::make_shared<SampleFace>(face, std::move(file), std::move(bytes));
    made->mFaceBytes = FreeTypeBytes() - before;
    made->mPath = path;
    made->mIdentity = identity;
    made->mFileCheckedFor = CurrentContext().sampleBeingDrawn;
    return made;
}

} // namespace

SampleFacePointer OpenSampleFace(const QString &path, int index)
{
    FaceCache &cache = TheFaceCache();
    const QString key = FaceKey(path, index);
    if (const auto found = cache.faces.constFind(key); found != cache.faces.constEnd()) {
        if ((*found)->FileIntact()) {
            (*found)->lastUse = ++cache.clock;
            return *found;
        }
        // Read again as the file now is.
        cache.faces.erase(found);
    }
    if (const auto failed = cache.unreadable.constFind(key); failed != cache.unreadable.constEnd()) {
        if (*failed == IdentityOf(path))
            return nullptr;
        cache.unreadable.erase(failed);
    }
    FileIdentity identity;
    SampleFacePointer face = Open(path, index, identity);
    if (!face) {
        cache.unreadable.insert(key, identity);
        return nullptr;
    }
    face->lastUse = ++cache.clock;
    cache.faces.insert(key, face);
    Trim(cache);
    return face;
}

qint64 SampleFaceCacheBytes()
{
    return CachedBytes(TheFaceCache());
}

qint64 TakeFreeTypePeakBytes()
{
    FreeTypeCounts &counts = CurrentContext().counts;
    return std::exchange(counts.peak, counts.bytes);
}

qint64 SampleFaceCacheBudget()
{
    return CurrentContext().budget;
}

void SetSampleFaceCacheBudget(qint64 bytes)
{
    CurrentContext().budget = bytes;
    Trim(TheFaceCache());
}

void ClearSampleFaceCache()
{
    ClearEveryFaceCache();
    TheFaceCache();
}

ThreadFaces::ThreadFaces(qint64 cacheBudget) : mContext(std::make_unique<FaceContext>(cacheBudget))
{
    Q_ASSERT_X(!ThreadContext(), "display::ThreadFaces", "a thread holds two face contexts");
    SetThreadContext(mContext.get());
}

ThreadFaces::~ThreadFaces()
{
    // The faces go while their context is still the thread's.
    mContext->cache = FaceCache();
    SetThreadContext(nullptr);
}

bool HasGlyphsOfSaneSize(const QString &path)
{
    const SampleFacePointer first = OpenSampleFace(path);
    if (!first || first->faceCount > kMostFaces)
        return false;
    for (int index = 0; index < first->faceCount; ++index) {
        const SampleFacePointer face = index == 0 ? first : OpenSampleFace(path, index);
        if (face && !face->GlyphsFit())
            return false;
    }
    return true;
}

const CharacterSet &MappedCharacters(const SampleFacePointer &face)
{
    static const CharacterSet none;
    if (!face || !face->FileIntact())
        return none;
    const qint64 bytesBefore = face->Bytes();
    const CharacterSet &mapped = face->Mapped();
    // A large map (a CJK face's tens of thousands of characters) counts
    // against the cache's budget; the caller's hold keeps the face alive.
    if (face->Bytes() != bytesBefore)
        Trim(TheFaceCache());
    return mapped;
}

QString SampleFileStamp(const QString &path, int index)
{
    FileIdentity identity;
    const FaceCache &cache = TheFaceCache();
    const auto found = cache.faces.constFind(FaceKey(path, index));
    if (found != cache.faces.constEnd() && (*found)->FileIntact())
        identity = (*found)->mIdentity;
    else
        identity = IdentityOf(path);
    if (identity.size < 0)
        return QString();
    // Built at once: each panel of a new page asks for one.
    const QChar colon(u':');
    return QString::number(quint64(identity.device)) % colon % QString::number(quint64(identity.inode)) %
           colon % QString::number(qint64(identity.size)) % colon % QString::number(identity.modified);
}

bool LooksLikeFontFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && IsFontFileStart(file.read(4), file.size());
}

void TrimSampleFaceCache()
{
    Trim(TheFaceCache());
}

} // namespace display
