/*
 * Reads font files by position and tells one state of a file from another. ReadThrough() is built
 * on ReadAt(), and both give a count rather than an error, so a caller finds a short read by
 * comparing it with the length asked for. The kind check and the identities keep no state.
 */
#include "display/face_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace display {

qint64 ReadAt(int descriptor, char *into, qint64 length, qint64 offset)
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::pread(descriptor, into + done, size_t(length - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

qint64 ReadThrough(int descriptor, char *into, qint64 length, char *staging, qint64 stagingSize)
{
    if (!staging || stagingSize <= 0)
        return ReadAt(descriptor, into, length, 0);
    qint64 done = 0;
    while (done < length) {
        const qint64 wanted = qMin(stagingSize, length - done);
        const qint64 piece = ReadAt(descriptor, staging, wanted, done);
        std::memcpy(into + done, staging, size_t(piece));
        done += piece;
        // ReadAt() has already retried, so a short piece means the end or an error: 600 bytes
        // through a staging of 256 go as 256, 256 and 88.
        if (piece < wanted)
            break;
    }
    return done;
}

bool IsFontFileStart(const QByteArray &head, qint64 size)
{
    if (size < kSmallestFontFile || size > kLargestFontFile)
        return false;
    // The explicit length keeps the zero bytes, where a bare literal would end.
    static const QByteArray kinds[] = {QByteArray("\x00\x01\x00\x00", 4), QByteArray("OTTO"),
                                       QByteArray("true"), QByteArray("typ1"), QByteArray("ttcf")};
    // Whole arrays are compared, so `head` must be exactly four bytes.
    return std::any_of(std::begin(kinds), std::end(kinds),
                       [&](const QByteArray &kind) { return head == kind; });
}

FileIdentity IdentityOf(const struct stat &status)
{
    return {status.st_dev, status.st_ino, status.st_size,
            qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

// The identity of the file at `path` now; a missing one has size -1.
FileIdentity IdentityOf(const QString &path)
{
    struct stat status;
    // Any failure of stat(), not just a missing file, gives the default identity, so two failures
    // compare equal.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return IdentityOf(status);
}

} // namespace display
