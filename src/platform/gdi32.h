#pragma once

#include "platform/native_library.h"

#include <QtGlobal>

#include <memory>

namespace platform {

// The font-resource functions of the "Gdi32" library, by the names and
// signatures that callers bind. Each returns the number of fonts it added or
// removed; 0 means failure.
namespace gdi32 {
inline constexpr quint32 FR_PRIVATE = 0x10;

using AddFontResourceExW = int(const char16_t *fileName, quint32 flags, void *reserved);
using AddFontResourceW = int(const char16_t *fileName);
using AddFontResourceA = int(const char *fileName);
using RemoveFontResourceA = int(const char *fileName);
} // namespace gdi32

// The library that font additions and removals go through. By default the
// Linux backend (LinuxGdi32); tests install a fake with SetGdi32().
NativeLibrary &Gdi32();
// Replaces the current library and returns the one it replaced; a null
// argument restores the Linux backend.
std::shared_ptr<NativeLibrary> SetGdi32(std::shared_ptr<NativeLibrary> library);

} // namespace platform
