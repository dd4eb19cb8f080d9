#include "library/list_file.h"

#include "framework/exceptions.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>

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

[[noreturn]] void ThrowWriteError(const QString &path, int code, const QString &reason)
{
    throw framework::IOException(
        QStringLiteral("The list file \"%1\" could not be saved: %2. The file was left as it was.")
            .arg(path, SystemError(code, reason)),
        code);
}

} // namespace

std::optional<QStringList> ReadListFile(const framework::FolderItem &file)
{
    const QString path = file.NativePath();
    if (!file.Exists())
        return std::nullopt;

    QFile input(path);
    errno = 0;
    if (!input.open(QIODevice::ReadOnly))
        ThrowReadError(path, errno, input.errorString());
    errno = 0;
    const QByteArray bytes = input.readAll();
    if (input.error() != QFileDevice::NoError)
        ThrowReadError(path, errno, input.errorString());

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

    QStringList lines = text.split(QLatin1Char('\n'));
    // A line end closes a line rather than opening an empty one.
    if (lines.constLast().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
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

} // namespace library
