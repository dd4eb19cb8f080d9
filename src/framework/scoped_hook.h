#pragma once

#include <utility>

namespace framework {

// Installs one of the program's replaceable services (the message box sink,
// the menu chooser, the drag runner, the folder chooser, the modal dialog
// runner) for the lifetime of a scope and restores the previous one. `Set`
// installs a service and returns the one it replaced.
template<typename Service, Service (*Set)(Service)> class ScopedHook
{
public:
    explicit ScopedHook(Service service) : mPrevious(Set(std::move(service))) {}
    ~ScopedHook() { Set(std::move(mPrevious)); }
    ScopedHook(const ScopedHook &) = delete;
    ScopedHook &operator=(const ScopedHook &) = delete;

private:
    Service mPrevious;
};

} // namespace framework
