#pragma once

#include <QString>

#include <memory>

namespace library {

class FontFolder;

// The location whose fonts the main window shows: a font folder, a font
// collection, the installed fonts, or nothing yet. The folder and the
// collection name are kept while another kind is shown, so that the last
// ones chosen are still known.
struct ShownLocation
{
    enum class Kind
    {
        None,
        Folder,
        Collection,
        Installed,
    };

    Kind kind = Kind::None;
    // The folder (Kind::Folder); may be null.
    std::shared_ptr<FontFolder> folder;
    // The collection's name (Kind::Collection).
    QString collectionName;
};

} // namespace library
