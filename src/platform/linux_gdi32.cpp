#include "platform/linux_gdi32.h"

namespace platform {

bool LinuxGdi32::IsFunctionAvailable(const QString &) const
{
    return false;
}

std::any LinuxGdi32::Lookup(const QString &) const
{
    return {};
}

} // namespace platform
