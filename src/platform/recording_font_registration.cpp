/*
 * Logs font registration calls and answers them from preset values, without touching real fonts. A
 * call is appended to the public list first, then throws if a failure text is set, and otherwise
 * returns its answer. The list therefore stays complete and in call order even when calls fail.
 */
#include "platform/recording_font_registration.h"

#include "framework/exceptions.h"

namespace platform {

void RecordingFontRegistration::Record(Call::Kind kind, const QString &path, const QString &location)
{
    calls.append({kind, path, location});
    if (!mFailure.isEmpty())
        throw framework::IOException(mFailure);
}

int RecordingFontRegistration::AddForThisProgram(const QString &path)
{
    Record(Call::Kind::AddForThisProgram, path, QString());
    return mResult;
}

FontRegistration::Activation RecordingFontRegistration::ActivateForEveryProgram(const QString &path,
                                                                                const QString &location)
{
    Record(Call::Kind::AddForEveryProgram, path, location);
    // A preset activation wins over the number. Without one, a result of 3 gives Linked with 3
    // fonts, and 0 gives Failed with 0.
    if (mActivation)
        return *mActivation;
    if (mResult > 0)
        return {Activation::Outcome::Linked, mResult};
    return {Activation::Outcome::Failed, 0, QStringLiteral("not a font file")};
}

FontRegistration::Withdrawal RecordingFontRegistration::WithdrawFromEveryProgram(const QString &path,
                                                                                 const QString &location)
{
    Record(Call::Kind::WithdrawFromEveryProgram, path, location);
    return mWithdrawal;
}

int RecordingFontRegistration::RenameLocation(const QString &oldLocation, const QString &newLocation)
{
    // Appended here because Record() has no parameter for the new key; the throw still comes after
    // it.
    calls.append({Call::Kind::RenameLocation, QString(), oldLocation, newLocation});
    if (!mFailure.isEmpty())
        throw framework::IOException(mFailure);
    return 0;
}

QStringList RecordingFontRegistration::HeldFiles(const QString &location)
{
    calls.append({Call::Kind::HeldFiles, QString(), location});
    if (!mFailure.isEmpty())
        throw framework::IOException(mFailure);
    // A location that was never set gives an empty list.
    return mHeldFiles.value(location);
}

QStringList RecordingFontRegistration::Paths(Call::Kind kind) const
{
    QStringList paths;
    for (const Call &call : calls) {
        if (call.kind == kind)
            paths.append(call.path);
    }
    return paths;
}

} // namespace platform
