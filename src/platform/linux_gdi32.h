#pragma once

#include "platform/native_library.h"

namespace platform {

// The font-resource functions on Linux:
//  - AddFontResourceExW with FR_PRIVATE adds a font file for this program only;
//  - AddFontResourceW / AddFontResourceA add it for every program of the user
//    by a symbolic link in the activation folder (never a copy), and for this
//    program too;
//  - RemoveFontResourceA removes that link, and only a link of ours.
class LinuxGdi32 : public NativeLibrary
{
public:
    QString Name() const override { return QStringLiteral("Gdi32"); }
    bool IsFunctionAvailable(const QString &function) const override;

protected:
    std::any Lookup(const QString &function) const override;
};

} // namespace platform
