#include "framework/folder_item.h"

#include <QDir>

namespace framework {

namespace {
// QFileInfo takes "/a/b/" for an item with an empty name inside "/a/b", so
// its name and parent would be wrong; the separator is kept aside instead.
QString WithoutTrailingSeparators(QString path)
{
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QDir::separator())))
        path.chop(1);
    return path;
}
} // namespace

FolderItem::FolderItem(const QString &path)
    : mInfo(WithoutTrailingSeparators(path)), mNull(false),
      mTrailingSeparator(path.size() > 1 && WithoutTrailingSeparators(path).size() < path.size())
{
    // A handle never follows the file it was made for to another place.
    mInfo.setCaching(false);
}

FolderItem::FolderItem(const QFileInfo &info) : mInfo(info), mNull(false) {}

QString FolderItem::Name() const
{
    Q_ASSERT(!mNull);
    return mInfo.fileName();
}

QString FolderItem::NativePath() const
{
    Q_ASSERT(!mNull);
    QString path = QDir::toNativeSeparators(mInfo.absoluteFilePath());
    if (mTrailingSeparator && !path.endsWith(QDir::separator()))
        path += QDir::separator();
    return path;
}

QString FolderItem::ShellPath() const
{
    return NativePath();
}

bool FolderItem::Exists() const
{
    Q_ASSERT(!mNull);
    return mInfo.exists();
}

bool FolderItem::IsFolder() const
{
    Q_ASSERT(!mNull);
    return mInfo.isDir();
}

FolderItem FolderItem::Parent() const
{
    Q_ASSERT(!mNull);
    return FolderItem(mInfo.absolutePath());
}

FolderItem FolderItem::Child(const QString &name) const
{
    Q_ASSERT(!mNull);
    return FolderItem(QDir(mInfo.absoluteFilePath()).filePath(name));
}

QList<FolderItem> FolderItem::Children() const
{
    Q_ASSERT(!mNull);
    QList<FolderItem> children;
    if (!mInfo.isDir())
        return children;
    const QFileInfoList entries =
        QDir(mInfo.absoluteFilePath())
            .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    children.reserve(entries.size());
    for (const QFileInfo &entry : entries)
        children.append(FolderItem(entry));
    return children;
}

} // namespace framework
