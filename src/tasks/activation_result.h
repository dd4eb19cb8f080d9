#pragma once

#include "platform/font_registration.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

// What an activation or a deactivation did, font by font, and the result the
// user reads of it: what changed for the other programs first, then what was
// passed by and why, so that a run that changed nothing, or failed, never
// reads as a success.
class ActivationResult
{
public:
    enum class Kind
    {
        Activation,
        Deactivation,
    };

    explicit ActivationResult(Kind kind) : mKind(kind) {}

    // Counts one installed font, which gets no link and keeps its place.
    void CountInstalled() { ++mInstalled; }
    // Counts what activating one file did.
    void Count(const platform::FontRegistration::Activation &activation);
    // Counts what withdrawing one file did.
    void Count(const platform::FontRegistration::Withdrawal &withdrawal);

    // The fonts that stay available to other programs through another
    // location; for an activation, those that were so already.
    qint64 HeldElsewhere() const { return mHeldElsewhere; }
    // The fonts that could not be activated or deactivated, for any reason.
    qint64 Failed() const;
    // Whether anything at all was counted.
    bool IsEmpty() const;

    // The result: "Activated 2 fonts. Please restart your applications to add
    // fonts" (or "Attempted to activate …" after a cancel), or that nothing
    // changed, followed by a sentence for each kind of font passed by and
    // for each reason of a failure, each with its full stop (the head has
    // none).
    QString Text(bool cancelled) const;
    // The sentences after the head of Text(), each with its full stop; empty
    // when every font changed.
    QString Details() const;

private:
    Kind mKind;
    qint64 mChanged = 0;
    qint64 mInstalled = 0;
    // Activation: held through this location already. Deactivation: not
    // active at all, so there was nothing to take back.
    qint64 mUnchanged = 0;
    qint64 mHeldElsewhere = 0;
    // The reasons of the failures in the order first met, with their counts.
    QList<QPair<QString, qint64>> mFailures;
};
