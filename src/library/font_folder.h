#pragma once

#include <QString>

namespace library {

// A font folder that the user has named. Nothing checks that the folder
// exists or that the name is unique or non-empty.
class FontFolder
{
public:
    FontFolder() = default;
    FontFolder(const QString &name, const QString &folder);

    // The folder's path in native form, exactly as chosen or as stored.
    QString Folder;
    QString Name;
};

} // namespace library
