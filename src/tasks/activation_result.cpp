/*
 * Tallies what a run did to each font and words the tallies for the user. The Count overloads put
 * each outcome into one counter or into the list of failure reasons, and the text methods only
 * read these. The kind given at construction selects the wording but not the counting, so it must
 * match the run whose outcomes are counted.
 */
#include "tasks/activation_result.h"

namespace {

// "1 was …" or "3 were …": a count with the verb that agrees with it.
QString Counted(qint64 count, const char *one, const char *many)
{
    return QString::number(count) + QLatin1Char(' ') + QString::fromLatin1(count == 1 ? one : many);
}

} // namespace

void ActivationResult::Count(const platform::FontRegistration::Activation &activation)
{
    using Outcome = platform::FontRegistration::Activation::Outcome;
    switch (activation.outcome) {
    case Outcome::Linked:
        ++mChanged;
        return;
    case Outcome::AlreadyHeld:
        ++mUnchanged;
        return;
    case Outcome::HeldElsewhere:
        ++mHeldElsewhere;
        return;
    case Outcome::Installed:
        ++mInstalled;
        return;
    case Outcome::Failed:
        break;
    }
    // A failure without a reason gets a fixed one, so its sentence in Details() is complete and
    // all such failures share one entry.
    const QString reason =
        activation.failure.isEmpty() ? QStringLiteral("no reason was given") : activation.failure;
    // A known reason only raises its count, and a new one goes to the end: failures A, B, A leave
    // A with 2 and B with 1.
    for (auto &failure : mFailures) {
        if (failure.first == reason) {
            ++failure.second;
            return;
        }
    }
    mFailures.append({reason, 1});
}

void ActivationResult::Count(const platform::FontRegistration::Withdrawal &withdrawal)
{
    if (!withdrawal.failure.isEmpty()) {
        // Passed to the other overload so that failed withdrawals are grouped by reason in the
        // same way; the return keeps the font from being counted a second time below.
        Count(platform::FontRegistration::Activation{platform::FontRegistration::Activation::Outcome::Failed,
                                                     0, withdrawal.failure});
        return;
    }
    // The order decides when several conditions hold: a withdrawal that removed something counts
    // as changed even if the font is also held elsewhere. It adds one, however large removed is.
    if (withdrawal.removed > 0)
        ++mChanged;
    else if (withdrawal.heldElsewhere)
        ++mHeldElsewhere;
    else
        ++mUnchanged;
}

qint64 ActivationResult::Failed() const
{
    qint64 failed = 0;
    // Adds up the fonts, not the reasons: A with 2 and B with 1 give 3.
    for (const auto &failure : mFailures)
        failed += failure.second;
    return failed;
}

// An entry in mFailures starts at 1 and never falls, so an empty list is the same as no failures.
bool ActivationResult::IsEmpty() const
{
    return mChanged == 0 && mInstalled == 0 && mUnchanged == 0 && mHeldElsewhere == 0 && mFailures.isEmpty();
}

QString ActivationResult::Text(bool cancelled) const
{
    const bool activation = mKind == Kind::Activation;
    QString text;
    if (mChanged > 0) {
        text =
            activation
                ? (cancelled ? QStringLiteral("Attempted to activate ") : QStringLiteral("Activated "))
                : (cancelled ? QStringLiteral("Attempted to deactivate ") : QStringLiteral("Deactivated "));
        text += QString::number(mChanged);
        text += activation ? QStringLiteral(" fonts. Please restart your applications to add fonts")
                           : QStringLiteral(" fonts. Please restart your applications to remove fonts");
    } else if (cancelled) {
        text = activation
                   ? QStringLiteral("Activation cancelled: no fonts were activated, nothing changed")
                   : QStringLiteral("Deactivation cancelled: no fonts were deactivated, nothing changed");
    } else {
        text = activation ? QStringLiteral("No fonts were activated: nothing changed")
                          : QStringLiteral("No fonts were deactivated: nothing changed");
    }
    const QString details = Details();
    // The head carries no full stop, so the separator supplies it; without details the text ends
    // bare.
    if (!details.isEmpty())
        text += QStringLiteral(". ") + details;
    return text;
}

QString ActivationResult::Details() const
{
    const bool activation = mKind == Kind::Activation;
    QStringList sentences;
    if (mInstalled > 0) {
        sentences.append(activation ? Counted(mInstalled, "was already installed", "were already installed")
                                    : Counted(mInstalled, "is installed on this computer and stays",
                                              "are installed on this computer and stay"));
    }
    if (mUnchanged > 0) {
        sentences.append(activation ? Counted(mUnchanged, "was already active through this location",
                                              "were already active through this location")
                                    : Counted(mUnchanged, "was not active", "were not active"));
    }
    if (mHeldElsewhere > 0) {
        sentences.append(activation ? Counted(mHeldElsewhere, "was already active through another location",
                                              "were already active through another location")
                                    : Counted(mHeldElsewhere, "stays active through another location",
                                              "stay active through another location"));
    }
    for (const auto &failure : mFailures) {
        sentences.append(QString::number(failure.second) +
                         (activation ? QStringLiteral(" could not be activated: ")
                                     : QStringLiteral(" could not be deactivated: ")) +
                         failure.first);
    }
    QString text;
    // Joins the sentences with single spaces and ends each with a full stop. A deactivation with
    // mUnchanged 1 and mHeldElsewhere 2 reads "1 was not active. 2 stay active through another
    // location."
    for (const QString &sentence : std::as_const(sentences)) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += sentence + QLatin1Char('.');
    }
    return text;
}
