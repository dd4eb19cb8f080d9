#include "framework/folder_item.h"

#include "framework/exceptions.h"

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
    : mInfo(WithoutTrailingSeparators(path)), mNil(false),
      mTrailingSeparator(path.size() > 1 && WithoutTrailingSeparators(path).size() < path.size())
{
    // A handle never follows the file it was made for to another place.
    mInfo.setCaching(false);
}

FolderItem::FolderItem(const QFileInfo &info) : mInfo(info), mNil(false) {}

QString FolderItem::Name() const
{
    CheckNotNil(*this);
    return mInfo.fileName();
}

QString FolderItem::NativePath() const
{
    CheckNotNil(*this);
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
    CheckNotNil(*this);
    return mInfo.exists();
}

bool FolderItem::IsFolder() const
{
    CheckNotNil(*this);
    return mInfo.isDir();
}

FolderItem FolderItem::Parent() const
{
    CheckNotNil(*this);
    return FolderItem(mInfo.absolutePath());
}

FolderItem FolderItem::Child(const QString &name) const
{
    CheckNotNil(*this);
    return FolderItem(QDir(mInfo.absoluteFilePath()).filePath(name));
}

QList<FolderItem> FolderItem::Children() const
{
    CheckNotNil(*this);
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
