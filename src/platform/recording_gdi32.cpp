/*
 * Hands out font functions that log their arguments and return a preset number, without loading a
 * library. Lookup() yields nothing for a name that is hidden or not in the fixed list, and the
 * availability test goes by the same rule.
 */
#include "platform/recording_gdi32.h"

#include <functional>

namespace platform {

namespace {
const QStringList kFunctions = {QStringLiteral("AddFontResourceExW"), QStringLiteral("AddFontResourceW"),
                                QStringLiteral("AddFontResourceA"), QStringLiteral("RemoveFontResourceA")};
}

bool RecordingGdi32::IsFunctionAvailable(const QString &function) const
{
    const_cast<RecordingGdi32 *>(this)->availabilityTests.append(function);
    return kFunctions.contains(function) && !mHidden.contains(function);
}

std::any RecordingGdi32::Lookup(const QString &function) const
{
    if (!kFunctions.contains(function) || mHidden.contains(function))
        return {};
    // The functions returned keep this pointer, so they must not be called once the object is
    // destroyed.
    auto *self = const_cast<RecordingGdi32 *>(this);
    if (function == QLatin1String("AddFontResourceExW")) {
        return std::function<gdi32::AddFontResourceExW>(
            [self](const char16_t *fileName, quint32 flags, void *reserved) {
                self->calls.append({QStringLiteral("AddFontResourceExW"), QString::fromUtf16(fileName), flags,
                                    reserved == nullptr});
                // Read at the time of the call, so SetResult() also affects functions bound
                // earlier.
                return self->mResult;
            });
    }
    if (function == QLatin1String("AddFontResourceW")) {
        return std::function<gdi32::AddFontResourceW>([self](const char16_t *fileName) {
            self->calls.append({QStringLiteral("AddFontResourceW"), QString::fromUtf16(fileName), 0, false});
            return self->mResult;
        });
    }
    // AddFontResourceA and RemoveFontResourceA both end here, having one signature. The copy
    // outlives `function`, which is only a reference.
    const QString name = function;
    return std::function<gdi32::AddFontResourceA>([self, name](const char *fileName) {
        self->calls.append({name, QString::fromUtf8(fileName), 0, false});
        return self->mResult;
    });
}

} // namespace platform
