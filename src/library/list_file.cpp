#include "library/list_file.h"

#include "framework/exceptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace library {

namespace {

QString SystemError(int code, const QString &fallback)
{
    return code ? QString::fromLocal8Bit(std::strerror(code)) : fallback;
}

[[noreturn]] void ThrowReadError(const QString &path, int code, const QString &reason)
{
    throw framework::IOException(
        QStringLiteral("The list file \"%1\" could not be read: %2").arg(path, SystemError(code, reason)),
        code);
}

[[noreturn]] void ThrowTooLarge(const QString &path, qint64 size)
{
    throw framework::IOException(
        QStringLiteral("The list file \"%1\" could not be read: at %2 bytes it is far larger than any list "
                       "(at most %3 bytes), so it was not read. It was left as it was.")
            .arg(path)
            .arg(size)
            .arg(kMaximumListFileBytes),
        EFBIG);
}

[[noreturn]] void ThrowWriteError(const QString &path, int code, const QString &reason)
{
    throw framework::IOException(
        QStringLiteral("The list file \"%1\" could not be saved: %2. The file was left as it was.")
            .arg(path, SystemError(code, reason)),
        code);
}

// Refuses what is no list file at all: reading a pipe waits for a writer
// that may never come, a device may never end, and a folder holds no lines.
void CheckIsListFile(const QString &path, const struct stat &status)
{
    if (S_ISDIR(status.st_mode))
        ThrowReadError(path, EISDIR, QString());
    if (!S_ISREG(status.st_mode)) {
        throw framework::IOException(
            QStringLiteral("The list file \"%1\" could not be read: it is not a regular file (a pipe, a "
                           "device or a socket stands in its place), so it was not opened. It was left as "
                           "it was.")
                .arg(path),
            EINVAL);
    }
    if (status.st_size > kMaximumListFileBytes)
        ThrowTooLarge(path, status.st_size);
}

} // namespace

std::optional<QStringList> ReadListFile(const framework::FolderItem &file)
{
    const QString path = file.NativePath();
    const QByteArray nativePath = QFile::encodeName(path);

    // Looked at before it is opened, since opening a pipe can block for ever.
    struct stat status = {};
    if (::stat(nativePath.constData(), &status) != 0) {
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR)
            return std::nullopt;
        ThrowReadError(path, code, QString());
    }
    CheckIsListFile(path, status);

    // Opened without waiting, and looked at again, in case something else
    // took the file's place in between.
    const int descriptor = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        ThrowReadError(path, errno, QString());
    QFile input;
    if (!input.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        ThrowReadError(path, EIO, input.errorString());
    }
    if (::fstat(descriptor, &status) != 0)
        ThrowReadError(path, errno, QString());
    CheckIsListFile(path, status);

    // One byte more than a list may hold shows a file that grew meanwhile.
    errno = 0;
    const QByteArray bytes = input.read(kMaximumListFileBytes + 1);
    if (input.error() != QFileDevice::NoError)
        ThrowReadError(path, errno, input.errorString());
    if (bytes.size() > kMaximumListFileBytes)
        ThrowTooLarge(path, bytes.size());

    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw framework::IOException(
            QStringLiteral(
                "The list file \"%1\" is not UTF-8 text, so it was not read. It was left as it was; "
                "save it as UTF-8 to use it again.")
                .arg(path),
            EILSEQ);
    }

    // LF, CR LF and a lone CR (classic Mac line ends) each end a line.
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = unified.split(QLatin1Char('\n'));
    // A line end closes a line rather than opening an empty one.
    if (lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

void WriteListFile(const framework::FolderItem &file, const QStringList &lines)
{
    const QString path = file.NativePath();
    QByteArray bytes;
    for (const QString &line : lines) {
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r'))) {
            throw framework::IOException(
                QStringLiteral(
                    "The list file \"%1\" was not saved: the value \"%2\" holds a line break, which "
                    "the file cannot store. The file was left as it was.")
                    .arg(path, QString(line)
                                   .replace(QLatin1Char('\n'), QLatin1Char(' '))
                                   .replace(QLatin1Char('\r'), QLatin1Char(' '))),
                EINVAL);
        }
        bytes += line.toUtf8();
        bytes += '\n';
    }

    // Unbuffered, so that a short write (a full disk, a file-size limit) shows
    // in write()'s count: a buffered QSaveFile can commit a truncated file.
    QSaveFile output(path);
    errno = 0;
    if (!output.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        ThrowWriteError(path, errno, output.errorString());
    errno = 0;
    if (output.write(bytes) != bytes.size())
        ThrowWriteError(path, errno, output.errorString());
    if (!output.commit())
        ThrowWriteError(path, errno, output.errorString());
}

namespace {

// The lock this thread holds, shared by nested holders: a second
// descriptor's flock would wait on the first one's.
struct HeldLock
{
    int descriptor = -1;
    int depth = 0;
    // When this thread last let go of the lock.
    std::chrono::steady_clock::time_point released;
};

// How long a thread that has just let go of the lock leaves it to others
// before it takes it again: flock() hands a freed lock to whoever asks
// first, and a copy making change after change would otherwise take it back
// before the copies waiting for it had their turn.
constexpr auto kTurnForOthers = std::chrono::milliseconds(4);

// How often a waiting change tries the lock again.
constexpr auto kRetry = std::chrono::milliseconds(1);

thread_local HeldLock heldLock;

[[noreturn]] void ThrowUnusableLock(const QString &lockPath, const QString &reason, int code)
{
    throw framework::IOException(
        QStringLiteral(
            "The lists cannot be changed: the lock file \"%1\", which keeps two copies of Typorama "
            "from changing them at the same moment, %2. Your change was not made, and nothing was "
            "written.")
            .arg(lockPath, reason),
        code);
}

// Opens the lock file, making it when missing; in a folder that takes no new
// file, one that is there already still serves, read-only.
int OpenLockFile(const QString &lockPath)
{
    const QByteArray nativePath = QFile::encodeName(lockPath);
    int descriptor =
        ::open(nativePath.constData(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        const int code = errno;
        descriptor = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) {
            ThrowUnusableLock(
                lockPath, QStringLiteral("could not be made: %1").arg(SystemError(code, QString())), code);
        }
    }
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        ThrowUnusableLock(lockPath, QStringLiteral("is not a regular file"), EINVAL);
    }
    return descriptor;
}

} // namespace

ListsLock::ListsLock(const framework::FolderItem &folder)
{
    if (heldLock.depth > 0) {
        ++heldLock.depth;
        return;
    }
    const QString lockPath = QDir(folder.NativePath()).filePath(kListsLockFileName);
    const int descriptor = OpenLockFile(lockPath);
    if (const auto since = std::chrono::steady_clock::now() - heldLock.released; since < kTurnForOthers)
        std::this_thread::sleep_for(kTurnForOthers - since);
    // flock() cannot wait for a set time: it is tried again until the time
    // is up, often enough that a change of a few milliseconds is hardly
    // waited for.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kListsLockWaitMilliseconds);
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        if (code == EINTR)
            continue;
        if (code == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(kRetry);
            continue;
        }
        ::close(descriptor);
        if (code != EWOULDBLOCK) {
            ThrowUnusableLock(
                lockPath, QStringLiteral("could not be locked: %1").arg(SystemError(code, QString())), code);
        }
        throw framework::IOException(
            QStringLiteral(
                "Another copy of Typorama is changing the lists in \"%1\", and they did not come free "
                "within %2 seconds, so your change was not made and nothing was written. Try again "
                "in a moment. (If no other copy is running, another program holds the lock file "
                "\"%3\".)")
                .arg(folder.NativePath())
                .arg(kListsLockWaitMilliseconds / 1000)
                .arg(lockPath),
            code);
    }
    heldLock.descriptor = descriptor;
    heldLock.depth = 1;
}

ListsLock::~ListsLock()
{
    if (--heldLock.depth > 0)
        return;
    // Closing the last descriptor of the file lets go of the lock.
    ::close(heldLock.descriptor);
    heldLock.descriptor = -1;
    heldLock.released = std::chrono::steady_clock::now();
}

bool IsInterruptedSaveName(const QString &fileName)
{
    // QSaveFile writes beside the file, to its name followed by a dot and
    // six random letters, and renames that over the file at the end.
    static const QRegularExpression pattern(
        QStringLiteral("^(FontFolders\\.cfg|FontCollections\\.cfg|.+-FontCollection\\.cfg)\\.[A-Za-z]{6}$"));
    return pattern.match(fileName).hasMatch();
}

QStringList RemoveInterruptedSaves(const framework::FolderItem &folder)
{
    QStringList removed;
    const QDir directory(folder.NativePath());
    // A save of another copy of the program may be under way right now.
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-kInterruptedSaveSeconds);
    const QFileInfoList items = directory.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &item : items) {
        if (!IsInterruptedSaveName(item.fileName()) || item.isSymLink() || !item.isFile())
            continue;
        if (item.lastModified().toUTC() > settled)
            continue;
        if (QFile::remove(item.filePath()))
            removed.append(item.filePath());
    }
    return removed;
}

} // namespace library
