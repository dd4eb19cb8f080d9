#include "platform/system_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

framework::FolderItem SystemFontsFolder()
{
    return framework::FolderItem(QStringLiteral("/usr/share/fonts/"));
}

QStringList InstalledFontDirectories()
{
    return {QStringLiteral("/usr/share/fonts/")};
}

bool IsInInstalledFontDirectory(const QString &path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    for (const QString &folder : InstalledFontDirectories()) {
        if (absolute.startsWith(folder))
            return true;
    }
    return false;
}

QString ActivationFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/fonts/typorama-activated/");
}

} // namespace platform
