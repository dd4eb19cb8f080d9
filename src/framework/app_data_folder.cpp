/*
 * Finds or creates the folder for the list files. It takes the user's generic data location,
 * appends the folder name, refuses a file in that place, and creates the directory only when
 * nothing exists there.
 */
#include "framework/app_data_folder.h"

#include "framework/exceptions.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

namespace framework {

FolderItem AppDataFolder()
{
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataFolder.isEmpty())
        throw IOException(
            QStringLiteral("The user's data folder is not known, so the lists cannot be kept."));
    const QString path = QDir(dataFolder).filePath(QStringLiteral("Typorama"));
    QFileInfo info(path);
    // Tested before mkpath so that this case gets its own message and ENOTDIR.
    if (info.exists() && !info.isDir()) {
        throw IOException(
            QStringLiteral(
                "\"%1\" is a file, not a folder, so the lists cannot be kept there. Move it aside and "
                "try again.")
                .arg(QDir::toNativeSeparators(path)),
            ENOTDIR);
    }
    if (!info.exists()) {
        // Cleared so that a code left by an earlier call is not reported. If mkpath fails without
        // setting errno, the message uses the text for EACCES.
        errno = 0;
        if (!QDir().mkpath(path)) {
            const int code = errno;
            throw IOException(QStringLiteral("The folder \"%1\" could not be created: %2")
                                  .arg(QDir::toNativeSeparators(path),
                                       QString::fromLocal8Bit(std::strerror(code ? code : EACCES))),
                              code);
        }
    }
    return FolderItem(path);
}

} // namespace framework
