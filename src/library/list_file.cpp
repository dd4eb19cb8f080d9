#include "library/list_file.h"

#include "framework/exceptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
