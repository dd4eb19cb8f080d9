#include "library/list_files_watcher.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace library {

ListFilesWatcher::ListFilesWatcher(const QString &folder, QObject *parent)
    : QObject(parent), mFolder(folder), mWatcher(new QFileSystemWatcher(this)), mSettle(new QTimer(this))
{
    mSettle->setSingleShot(true);
    mSettle->setInterval(kSettleMilliseconds);
    connect(mSettle, &QTimer::timeout, this, [this] {
        WatchAgain();
        emit ListsChanged();
    });
    connect(mWatcher, &QFileSystemWatcher::directoryChanged, this, &ListFilesWatcher::OnChange);
    connect(mWatcher, &QFileSystemWatcher::fileChanged, this, &ListFilesWatcher::OnChange);
    WatchAgain();
}

void ListFilesWatcher::WatchAgain()
{
    // A file's watch follows the file that had the name when it was set,
    // which a save's rename has replaced since: every file is watched anew.
    if (const QStringList files = mWatcher->files(); !files.isEmpty())
        mWatcher->removePaths(files);
    QStringList paths;
    // A folder watched already would be refused with a warning.
    if (QFileInfo(mFolder).isDir() && !mWatcher->directories().contains(mFolder))
        paths.append(mFolder);
    const QDir folder(mFolder);
    for (const QString &name : {QStringLiteral("FontFolders.cfg"), QStringLiteral("FontCollections.cfg")}) {
        const QString path = folder.filePath(name);
        if (QFileInfo(path).isFile())
            paths.append(path);
    }
    if (!paths.isEmpty())
        mWatcher->addPaths(paths);
}

void ListFilesWatcher::OnChange()
{
    // The first change of a moment starts the wait; the ones that follow it
    // are told with it, so that a copy saving without a pause is still
    // followed.
    if (!mSettle->isActive())
        mSettle->start();
}

} // namespace library
