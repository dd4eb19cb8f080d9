/*
 * Copies font files one after another into a folder and puts the result into words. CopyFontFiles
 * drives the loop and calls CopyFontFile for each item, which checks source and target and hands
 * the bytes to the current copier, normally CopyBytes. One keepGoing callback is passed down
 * through all three levels; it turns the event loop and reports a cancel, which comes back up as
 * ECANCELED and then as Outcome::Kind::Cancelled. The counts gathered in Summary feed SummaryText
 * and StatusText.
 */
#include "locations/font_file_copy.h"

#include "common/utilities.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace font_file_copy {

namespace {

// How long the copies may hold the event loop before it turns once: short
// enough that the window repaints while thousands of files are copied.
constexpr qint64 kTurnEveryMilliseconds = 50;

// The most failures the summary lists one by one.
constexpr qsizetype kListedFailures = 10;

// The one copier shared by every call of CopyFontFile. As a local static it is set up on first
// use, so it does not depend on the order in which other globals are initialized.
Copier &CurrentCopier()
{
    static Copier copier = CopyBytes;
    return copier;
}

QString SystemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Closes a descriptor, keeping the first error seen.
void CloseKeepingError(int descriptor, int &error)
{
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
}

// Writes all of `size` bytes, through short writes and interruptions.
int WriteAll(int descriptor, const char *bytes, ssize_t size)
{
    // A write may take fewer bytes than it was given. If 40000 of 65536 are taken, the pointer
    // moves on by 40000 and the next turn writes the remaining 25536.
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size_t(size));
        if (written < 0) {
            // Interrupted before anything was written: the same bytes are tried again.
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes += written;
        size -= written;
    }
    return 0;
}

// Only a count of exactly 1 takes the singular: "1 file", but "0 files" and "2 files".
QString Count(qsizetype count, const char *one, const char *many)
{
    return QString::number(count) + QLatin1Char(' ') + QString::fromLatin1(count == 1 ? one : many);
}

} // namespace

int CopyBytes(const QString &source, const QString &target, const KeepGoing &keepGoing)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    // Without waiting: a pipe that took the file's place must not block.
    const int input = ::open(from.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (input < 0)
        return errno;
    // The type is read from the open descriptor, not from the path, so it describes the very file
    // that will be read even if the path has come to name another.
    struct stat status = {};
    if (::fstat(input, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = S_ISREG(status.st_mode) ? errno : EINVAL;
        ::close(input);
        return error;
    }
    // O_EXCL makes this fail with EEXIST when the name is taken, even by a link. That is why the
    // removal at the end concerns a file created here. The new file gets the source's permission
    // bits, less the process's umask; a read-only source is no obstacle, as the mode does not
    // limit the descriptor that creates the file.
    const int output =
        ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, status.st_mode & 0777);
    if (output < 0) {
        const int error = errno;
        ::close(input);
        return error;
    }

    int error = 0;
    std::array<char, 64 * 1024> buffer{};
    // Each turn asks keepGoing, then reads and writes at most 64 KiB, which bounds the wait for a
    // cancel to about one piece. With full reads, a file of 200 KiB takes three pieces of 64 and
    // one of 8, and a last read of 0 bytes ends the loop.
    while (error == 0) {
        if (keepGoing && !keepGoing()) {
            error = ECANCELED;
            break;
        }
        const ssize_t got = ::read(input, buffer.data(), buffer.size());
        if (got < 0) {
            // After an interruption error stays 0 and the read is repeated; any other failure ends
            // the loop through its condition.
            if (errno != EINTR)
                error = errno;
            continue;
        }
        if (got == 0)
            break;
        error = WriteAll(output, buffer.data(), got);
    }
    ::close(input);
    // A file system that writes late (over a network) tells its errors here.
    CloseKeepingError(output, error);
    // Comes after the close, so that a failure reported only there removes the file as well.
    if (error != 0)
        ::unlink(to.constData());
    return error;
}

Copier SetCopier(Copier copier)
{
    // Moving leaves the shared copier in an unspecified state, so the next line has to give it a
    // value in every case.
    Copier previous = std::move(CurrentCopier());
    CurrentCopier() = copier ? std::move(copier) : Copier(CopyBytes);
    return previous;
}

Outcome CopyFontFile(const framework::FolderItem &file, const QString &folder, const KeepGoing &keepGoing)
{
    const auto failed = [](const QString &why) {
        return Outcome{Outcome::Kind::Failed, why};
    };
    if (file.IsNull())
        return failed(QStringLiteral("A font has no file."));
    const QString source = file.NativePath();
    const QFileInfo sourceInfo(source);
    // exists() follows links and is false for a link whose target is gone. Such a link is let
    // through here and gets the message of the next test instead.
    if (!sourceInfo.exists() && !sourceInfo.isSymLink())
        return failed(QStringLiteral("\"%1\": %2.").arg(source, SystemReason(ENOENT)));
    // Only a plain file: reading a pipe or a device could wait for ever.
    if (!sourceInfo.isFile())
        return failed(QStringLiteral("\"%1\": it is not a file that can be copied.").arg(source));

    const QString target = QDir::toNativeSeparators(QDir(folder).filePath(sourceInfo.fileName()));
    // A link without a target also occupies the name, though exists() denies it, hence the second
    // test.
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() || targetInfo.isSymLink())
        return Outcome{Outcome::Kind::AlreadyThere, {}};

    // The copier never replaces a file, even one that appears between the
    // test above and the copy.
    const int error = CurrentCopier()(source, target, keepGoing);
    // A stop and a name taken in the meantime also arrive as error codes, and must be sorted out
    // before the rest is reported as a failure.
    if (error == ECANCELED)
        return Outcome{Outcome::Kind::Cancelled, {}};
    if (error == EEXIST)
        return Outcome{Outcome::Kind::AlreadyThere, {}};
    if (error != 0)
        return failed(QStringLiteral("\"%1\": %2.").arg(Utilities::Isolated(source), SystemReason(error)));
    return Outcome{};
}

// Every file ends up in exactly one of the four tallies, so together they equal files.size(); the
// two texts below rely on that for their total. Event handlers can run during the copy while
// `files` and `folder` are held by reference, so the caller must keep both alive and unchanged
// until this returns.
Summary CopyFontFiles(const QList<framework::FolderItem> &files, const QString &folder,
                      const std::function<void(qsizetype done)> &done, const std::function<bool()> &cancelled)
{
    Summary summary;
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    // Turns the event loop now and then; true while the copy is to go on.
    const KeepGoing keepGoing = [&] {
        if (sinceTurn.elapsed() >= kTurnEveryMilliseconds) {
            // Input goes only to a modal window, the copy's progress: nothing
            // else can be acted on while the copy runs.
            QCoreApplication::processEvents(QApplication::activeModalWidget()
                                                ? QEventLoop::AllEvents
                                                : QEventLoop::ExcludeUserInputEvents);
            // Restarted after the events are handled, so the time they took does not count towards
            // the next turn.
            sinceTurn.restart();
        }
        // Asked on every call, not only when events were processed; without a `cancelled` callback
        // the answer is always to go on.
        return !(cancelled && cancelled());
    };
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!keepGoing()) {
            // File i has not been started, so it counts too: a stop before index 3 of 10 files
            // leaves 10 - 3 = 7.
            summary.notCopied = files.size() - i;
            break;
        }
        const Outcome outcome = CopyFontFile(files.at(i), folder, keepGoing);
        switch (outcome.kind) {
        case Outcome::Kind::Copied:
            ++summary.copied;
            break;
        case Outcome::Kind::AlreadyThere:
            ++summary.alreadyThere;
            break;
        case Outcome::Kind::Failed:
            summary.failures.append(outcome.why);
            break;
        case Outcome::Kind::Cancelled:
            summary.notCopied = files.size() - i;
            // A break would leave only the switch, and the loop would go on with the next file.
            return summary;
        }
        // Also told after failures and files already there, so the number reaches files.size()
        // when nothing is cancelled.
        if (done)
            done(i + 1);
    }
    return summary;
}

QString SummaryText(const Summary &summary, const QString &folder)
{
    const qsizetype total =
        summary.copied + summary.alreadyThere + summary.failures.size() + summary.notCopied;
    // The texts are passed in a single arg call, so a "%1" inside the folder's name is not taken
    // for a place to fill.
    QString text = QStringLiteral("%1 of %2 copied to \"%3\".")
                       .arg(QString::number(summary.copied), Count(total, "font file", "font files"),
                            QDir::toNativeSeparators(folder));
    if (summary.notCopied > 0) {
        text = QStringLiteral("The copy was cancelled. ") + text + QLatin1Char('\n') +
               Count(summary.notCopied, "file", "files") + QStringLiteral(" not copied.");
    }
    if (summary.alreadyThere > 0) {
        text += QLatin1Char('\n') + Count(summary.alreadyThere, "file", "files") +
                QStringLiteral(" of the same name there already, left as they were.");
    }
    if (!summary.failures.isEmpty()) {
        text += QLatin1Char('\n') + Count(summary.failures.size(), "file", "files") +
                QStringLiteral(" could not be copied:");
        // first() must not be asked for more than the list holds, hence the minimum. With 12
        // failures, 10 are listed and the line after them says 2 more.
        for (const QString &why : summary.failures.first(qMin(summary.failures.size(), kListedFailures)))
            text += QLatin1Char('\n') + why;
        if (summary.failures.size() > kListedFailures)
            text += QStringLiteral("\n... and %1 more.").arg(summary.failures.size() - kListedFailures);
    }
    return text;
}

// Gives failures as a number only, without reasons. With 3 copied, 1 already there, none failed
// and 6 not copied, the total is 10: "Copied 3 of 10 font files".
QString StatusText(const Summary &summary, const QString &folder)
{
    const qsizetype total =
        summary.copied + summary.alreadyThere + summary.failures.size() + summary.notCopied;
    if (summary.notCopied > 0) {
        return QStringLiteral("Copied %1 of %2 to \"%3\" before the copy was cancelled: %4 there already, %5 "
                              "failed, %6 not copied.")
            .arg(QString::number(summary.copied), Count(total, "font file", "font files"),
                 QDir::toNativeSeparators(folder), QString::number(summary.alreadyThere),
                 QString::number(summary.failures.size()), QString::number(summary.notCopied));
    }
    return QStringLiteral("Copied %1 of %2 to \"%3\": %4 there already, %5 failed.")
        .arg(QString::number(summary.copied), Count(total, "font file", "font files"),
             QDir::toNativeSeparators(folder), QString::number(summary.alreadyThere),
             QString::number(summary.failures.size()));
}

} // namespace font_file_copy
