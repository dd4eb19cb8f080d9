#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>

namespace framework {

// One item of the file system, a file or a folder, existing or not: the
// "file handle" that records and loaders pass around. A default-constructed
// item is null (no item at all), which is not the same as an item for a path
// that does not exist. Asking a null item for its name or path is a
// programming error.
class FolderItem
{
public:
    FolderItem() = default;
    // A path that ends with a separator ("/usr/share/fonts/") names the
    // folder itself: Name() is "fonts", and NativePath() keeps the separator so
    // that a relative file name can be appended to it directly.
    explicit FolderItem(const QString &path);
    explicit FolderItem(const QFileInfo &info);

    bool IsNull() const { return mNull; }
    explicit operator bool() const { return !mNull; }

    // The item's own name as stored on disk, extension included.
    QString Name() const;
    // The absolute path with the platform's separators, ending with a separator
    // when the item was made from a path that ended with one.
    QString NativePath() const;
    // The path handed to native functions (the same as NativePath here).
    QString ShellPath() const;

    bool Exists() const;
    bool IsFolder() const;
    FolderItem Parent() const;
    FolderItem Child(const QString &name) const;
    // The items that lie directly in this folder (files, folders, links and
    // hidden items alike), sorted by name; empty for a file or a missing item.
    QList<FolderItem> Children() const;

    const QFileInfo &Info() const { return mInfo; }

private:
    QFileInfo mInfo;
    bool mNull = true;
    bool mTrailingSeparator = false;
};

} // namespace framework
