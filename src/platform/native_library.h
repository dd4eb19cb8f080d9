#pragma once

#include "framework/exceptions.h"

#include <QString>

#include <any>
#include <functional>

namespace platform {

// A native library whose functions are looked up by name at run time, each
// time they are used: nothing keeps an address from one call to the next.
class NativeLibrary
{
public:
    virtual ~NativeLibrary() = default;

    virtual QString Name() const = 0;
    virtual bool IsFunctionAvailable(const QString &function) const = 0;

    // Binds `function` with the given signature. Throws
    // framework::FunctionNotFoundException (naming the function and this
    // library) when the library has no such function.
    template<typename Signature> std::function<Signature> Bind(const QString &function) const
    {
        const std::any found = Lookup(function);
        if (!found.has_value())
            throw framework::FunctionNotFoundException(function, Name());
        return std::any_cast<std::function<Signature>>(found);
    }

protected:
    // An empty std::any when the function does not exist; otherwise a
    // std::function of the function's signature.
    virtual std::any Lookup(const QString &function) const = 0;
};

} // namespace platform
