#pragma once

#include "platform/font_registration.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace platform {

// A stand-in for the font registration that records every call, for tests
// of its callers.
class RecordingFontRegistration : public FontRegistration
{
public:
    struct Call
    {
        enum class Kind
        {
            AddForThisProgram,
            AddForEveryProgram,
            WithdrawFromEveryProgram,
            RenameLocation,
            HeldFiles,
        };
        Kind kind;
        QString path;             // empty for RenameLocation and HeldFiles
        QString location;         // empty for AddForThisProgram; the old key for RenameLocation
        QString newLocation = {}; // the new key for RenameLocation, else empty
        bool operator==(const Call &other) const = default;
    };

    int AddForThisProgram(const QString &path) override;
    // Records itself as AddForEveryProgram.
    Activation ActivateForEveryProgram(const QString &path, const QString &location) override;
    Withdrawal WithdrawFromEveryProgram(const QString &path, const QString &location) override;
    // Answers 0.
    int RenameLocation(const QString &oldLocation, const QString &newLocation) override;
    // Answers the files given to SetHeldFiles() for the location.
    QStringList HeldFiles(const QString &location) override;

    // The number every addition answers (1 by default); an activation for
    // every program answers a link made with that many fonts, or for 0 a
    // failure.
    void SetResult(int result) { mResult = result, mActivation.reset(); }
    // What every activation for every program answers, in place of the above.
    void SetActivation(const Activation &activation) { mActivation = activation; }
    // What HeldFiles() answers for `location` (nothing by default).
    void SetHeldFiles(const QString &location, const QStringList &files) { mHeldFiles[location] = files; }
    // What every withdrawal answers (one font removed by default).
    void SetWithdrawal(Withdrawal withdrawal) { mWithdrawal = withdrawal; }
    // Every call records itself and then throws framework::IOException with
    // this text, as a registration that breaks would; empty (the default)
    // for none.
    void SetFailure(const QString &message) { mFailure = message; }

    // The paths of the calls of one kind, in call order.
    QStringList Paths(Call::Kind kind) const;

    QList<Call> calls;

private:
    void Record(Call::Kind kind, const QString &path, const QString &location);

    int mResult = 1;
    std::optional<Activation> mActivation;
    QHash<QString, QStringList> mHeldFiles;
    Withdrawal mWithdrawal{1, false};
    QString mFailure;
};

} // namespace platform
