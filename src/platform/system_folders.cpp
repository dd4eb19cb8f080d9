/*
 * Works out where fonts are installed and whether a given file already lies there. The folders
 * come from fontconfig's configuration and are cached until the environment that selects them
 * changes; the activation folder is taken out of each answer. Folder paths are cleaned and end
 * with one separator, and both the comparisons and the prefix tests rely on that form.
 */
#include "platform/system_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <memory>
#include <optional>

namespace platform {

namespace {

QString WithTrailingSeparator(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QStringList ReadFontconfigDirectories()
{
    // The configuration alone: building the font list would scan every folder.
    const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfig(), &FcConfigDestroy);
    QStringList folders;
    if (!config)
        return folders;
    const std::unique_ptr<FcStrList, decltype(&FcStrListDone)> list(FcConfigGetFontDirs(config.get()),
                                                                    &FcStrListDone);
    if (!list)
        return folders;
    while (const FcChar8 *folder = FcStrListNext(list.get())) {
        // Cleaning drops a trailing separator before one is added, so "/a/fonts" and "/a/fonts/"
        // become the same entry and the second is skipped.
        const QString path =
            WithTrailingSeparator(QDir::cleanPath(QFile::decodeName(reinterpret_cast<const char *>(folder))));
        if (!folders.contains(path))
            folders.append(path);
    }
    return folders;
}

// Everything that changes which folders fontconfig's configuration names.
QByteArray FontconfigEnvironment()
{
    QByteArray key;
    for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "FONTCONFIG_FILE", "FONTCONFIG_PATH",
                             "FONTCONFIG_SYSROOT"}) {
        key += qgetenv(name);
        // The zero byte ends each value, so the same text moved from one variable to the next
        // gives a different key.
        key += '\0';
    }
    return key;
}

} // namespace

QString SystemFontsFolderPath()
{
    return QStringLiteral("/usr/share/fonts/");
}

framework::FolderItem SystemFontsFolder()
{
    return framework::FolderItem(SystemFontsFolderPath());
}

QStringList InstalledFontDirectories()
{
    static QMutex mutex;
    static std::optional<QByteArray> readFor;
    static QStringList folders;

    // Guards the three statics together; callers get their own copy of the list.
    const QMutexLocker locker(&mutex);
    const QByteArray environment = FontconfigEnvironment();
    // The empty optional differs from every key, so the first call always reads. An empty list
    // from a failed load is kept as well, until the environment changes.
    if (readFor != environment) {
        folders = ReadFontconfigDirectories();
        readFor = environment;
    }
    const QString activation = ActivationFolder();
    QStringList result = folders;
    result.removeAll(activation);
    return result;
}

bool IsInInstalledFontDirectory(const QString &path)
{
    // The file as named and, when that is a link (or lies in a linked
    // folder), the file it leads to: a link into the installed fonts names
    // an installed font too.
    const QString absolute = AbsoluteCleanPath(path);
    QStringList candidates{absolute};
    // Empty when the file does not exist; then only the path as named is tested.
    const QString real = QFileInfo(absolute).canonicalFilePath();
    if (!real.isEmpty() && real != absolute)
        candidates.append(real);

    QStringList folders = InstalledFontDirectories();
    QStringList activation{ActivationFolder()};
    for (QStringList *list : {&folders, &activation}) {
        // The count is taken before the loop, so the resolved folders appended below are not
        // visited themselves.
        for (qsizetype i = 0, count = list->size(); i < count; ++i) {
            const QString real = QFileInfo(list->at(i)).canonicalFilePath();
            if (!real.isEmpty() && !list->contains(WithTrailingSeparator(real)))
                list->append(WithTrailingSeparator(real));
        }
    }
    const auto inside = [](const QString &file, const QStringList &in) {
        // The folder's final separator keeps "/usr/share/fonts2/a.ttf" from matching
        // "/usr/share/fonts/".
        return std::any_of(in.cbegin(), in.cend(),
                           [&](const QString &folder) { return file.startsWith(folder); });
    };
    return std::any_of(candidates.cbegin(), candidates.cend(), [&](const QString &file) {
        // Activation is ruled out for each candidate because that folder lies inside the user's
        // font folder. A link in it that leads to "/usr/share/fonts/a.ttf" fails as named but
        // passes by its target, so the answer is true.
        return !inside(file, activation) && inside(file, folders);
    });
}

QString ActivationFolder()
{
    return WithTrailingSeparator(
        QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        QStringLiteral("/fonts/typorama-activated")));
}

QString AbsoluteCleanPath(const QString &path)
{
    // An absolute path needs no current folder, which costs a system call.
    if (QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

} // namespace platform
