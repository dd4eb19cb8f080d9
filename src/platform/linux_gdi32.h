#pragma once

#include "platform/native_library.h"

namespace platform {

class PrivateFonts;

// The font-resource functions on Linux:
//  - AddFontResourceExW with FR_PRIVATE adds a font file for this program only
//    (recorded in PrivateFonts; without FR_PRIVATE it acts as
//    AddFontResourceW);
//  - AddFontResourceW / AddFontResourceA add it for every program of the user
//    by a symbolic link in the activation folder (never a copy), and for this
//    program too;
//  - RemoveFontResourceA removes that link, and only a link of ours.
// Paths are UTF-16 for the "W" functions and the file-system encoding (UTF-8)
// for the "A" functions. Like their namesakes, the functions never throw:
// they return the number of fonts added or removed, 0 on any failure.
class LinuxGdi32 : public NativeLibrary
{
public:
    explicit LinuxGdi32(PrivateFonts &privateFonts);
    // Uses PrivateFonts::Instance().
    LinuxGdi32();

    QString Name() const override { return QStringLiteral("Gdi32"); }
    bool IsFunctionAvailable(const QString &function) const override;

    // What the bound functions do, by path.
    // Records the file for this program: 1 for an existing regular file, else 0.
    int AddPrivateFont(const QString &path) const;
    // Links the file into ActivationFolder() (creating the folder) and records
    // it for this program: the number of fonts the file holds, or 0 for a
    // missing file, a folder, a file that holds no font, or when a file or a
    // foreign link of the link's name is in the way.
    int AddPublicFont(const QString &path) const;
    // Removes the link of ours that points at exactly this file: 1 when one
    // was removed, else 0.
    int RemovePublicFont(const QString &path) const;

    // The link's name for the file at `path`: a short hash of the file's
    // absolute folder, "-", and the file's name, so that files of one name
    // from two folders get two links, and the same file always the same one.
    static QString ActivationLinkName(const QString &path);

protected:
    std::any Lookup(const QString &function) const override;

private:
    PrivateFonts &mPrivateFonts;
};

} // namespace platform
