#include "locations/font_file_copy.h"

#include "shell/utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace font_file_copy {

namespace {

// How long the copies may hold the event loop before it turns once: short
// enough that the window repaints while thousands of files are copied.
constexpr qint64 kTurnEveryMilliseconds = 50;

} // namespace

QString CopyFontFile(const framework::FolderItem &file, const QString &folder)
{
    if (file.IsNil())
        return QStringLiteral("a font has no file.");
    const QString source = file.NativePath();
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.exists() && !sourceInfo.isSymLink())
        return QStringLiteral("the font file \"%1\" does not exist.").arg(source);
    // Only a plain file: reading a pipe or a device could wait for ever.
    if (!sourceInfo.isFile())
        return QStringLiteral("\"%1\" is not a file that can be copied.").arg(source);

    const QString target = QDir::toNativeSeparators(QDir(folder).filePath(sourceInfo.fileName()));
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() || targetInfo.isSymLink())
        return QStringLiteral("\"%1\" is in the destination folder already; it was left as it is.")
            .arg(Utilities::Isolated(target));

    QFile input(source);
    // QFile::copy never replaces an existing file, even one that appears
    // between the test above and the copy.
    if (!input.copy(target))
        return QStringLiteral("\"%1\" could not be copied to \"%2\": %3.")
            .arg(Utilities::Isolated(source), Utilities::Isolated(QDir::toNativeSeparators(folder)),
                 input.errorString());
    return QString();
}

qsizetype CopyFontFiles(const QList<framework::FolderItem> &files, const QString &folder,
                        const std::function<void(const QString &why)> &failed)
{
    qsizetype copied = 0;
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    for (const framework::FolderItem &file : files) {
        const QString why = CopyFontFile(file, folder);
        if (why.isEmpty())
            ++copied;
        else if (failed)
            failed(why);
        if (sinceTurn.elapsed() >= kTurnEveryMilliseconds) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sinceTurn.restart();
        }
    }
    return copied;
}

} // namespace font_file_copy
