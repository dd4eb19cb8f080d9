#pragma once

#include "platform/gdi32.h"

#include <QList>
#include <QSet>
#include <QString>

namespace platform {

// A stand-in for the font-resource library that records every call and can
// hide functions, for tests of the callers' fallback rules.
class RecordingGdi32 : public NativeLibrary
{
public:
    struct Call
    {
        QString function;
        QString path;
        quint32 flags = 0;
        bool reservedIsNull = false; // only AddFontResourceExW takes the reserved argument
        bool operator==(const Call &other) const = default;
    };

    QString Name() const override { return QStringLiteral("Gdi32"); }
    bool IsFunctionAvailable(const QString &function) const override;

    // Makes a function unavailable: IsFunctionAvailable says no and Bind throws.
    void Hide(const QString &function) { mHidden.insert(function); }
    // The value every function returns (1 by default).
    void SetResult(int result) { mResult = result; }

    QList<Call> calls;
    QStringList availabilityTests;

protected:
    std::any Lookup(const QString &function) const override;

private:
    QSet<QString> mHidden;
    int mResult = 1;
};

} // namespace platform
