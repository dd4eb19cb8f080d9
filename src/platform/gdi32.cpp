/*
 * Keeps one process-wide library object, made on first use, which Gdi32() hands out by reference
 * and SetGdi32() swaps.
 */
#include "platform/gdi32.h"

#include "platform/linux_gdi32.h"

namespace platform {

namespace {
std::shared_ptr<NativeLibrary> &CurrentGdi32()
{
    static std::shared_ptr<NativeLibrary> library = std::make_shared<LinuxGdi32>();
    return library;
}
} // namespace

NativeLibrary &Gdi32()
{
    // The reference does not keep the library alive once SetGdi32() has replaced it.
    return *CurrentGdi32();
}

std::shared_ptr<NativeLibrary> SetGdi32(std::shared_ptr<NativeLibrary> library)
{
    if (!library)
        library = std::make_shared<LinuxGdi32>();
    return std::exchange(CurrentGdi32(), std::move(library));
}

} // namespace platform
