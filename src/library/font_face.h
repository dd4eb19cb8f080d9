#pragma once

#include "framework/folder_item.h"
#include "platform/font_registration.h"

#include <QString>
#include <QtGlobal>

namespace library {

// One font file as the program knows it: the name shown to the user, the
// file, its kind, and its position among the fonts of the location loaded
// last. Records are shared through std::shared_ptr between the library's
// lists, the display and the collections.
class FontFace
{
public:
    // The kind of a font file, judged from the end of its path alone.
    enum class FontType
    {
        OpenType = 0,
        TrueType = 1,
        Other = 2,
    };

    // Name from the file's own name less its last four characters (the
    // extension of "Garamond.otf"); Path is the handle itself; `file` is
    // never a null handle.
    explicit FontFace(const framework::FolderItem &file);
    // Name exactly as given; Path a handle for the full path text, which need
    // not exist.
    FontFace(const QString &name, const QString &path);

    // OpenType or TrueType when the native path ends in "otf" or "ttf" (any
    // letter case, no dot required), Other otherwise. Reads the path anew on
    // each call and stores nothing.
    FontType GetFontType() const;

    // Adds the fonts of `file` to this program only (isPrivate) or to every
    // program, held by `location` (a platform::FolderLocation or
    // platform::CollectionLocation key; ignored for a private addition).
    // True when the addition reported at least one font added (a missing or
    // broken file adds none); the loaders do not look at it, the activation
    // counts the files that failed. `file` is never a null
    // handle.
    static bool TemporarilyInstallFont(const framework::FolderItem &file, bool isPrivate,
                                       const QString &location = QString());
    // Adds the fonts of `file` to every program, held by `location`, and
    // answers what that changed; `file` is never a
    // null handle.
    static platform::FontRegistration::Activation ActivateFont(const framework::FolderItem &file,
                                                               const QString &location);
    // Withdraws `location`'s hold on the fonts of `file` that were added for
    // every program; they leave the other programs once no location holds
    // them. `file` is never a null handle.
    static platform::FontRegistration::Withdrawal RemoveFont(const framework::FolderItem &file,
                                                             const QString &location);

    // Position in FontLocations::AllFonts of the location loaded last; a font
    // of kind Other carries the position the next listed font receives.
    qint64 Index = 0;
    QString Name;
    framework::FolderItem Path;
    FontType Type = FontType::Other;
};

} // namespace library
