#include "framework/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace framework {

namespace {
// QProgressBar counts in int; longer tasks are drawn on a scale of this many
// steps.
constexpr qint64 kLargestRange = std::numeric_limits<int>::max();
} // namespace

ProgressBar::ProgressBar(QWidget *parent) : QProgressBar(parent)
{
    // The count is shown by the window's own label.
    setTextVisible(false);
    Apply();
}

void ProgressBar::SetIndeterminate(bool indeterminate)
{
    mIndeterminate = indeterminate;
    Apply();
}

void ProgressBar::SetMaximumValue(qint64 maximum)
{
    if (mIndeterminate)
        return;
    mMaximumValue = maximum;
    Apply();
}

void ProgressBar::SetValue(double value)
{
    if (mIndeterminate)
        return;
    mValue = value;
    Apply();
}

void ProgressBar::Apply()
{
    if (mIndeterminate) {
        setRange(0, 0);
        return;
    }
    if (mMaximumValue <= 0) {
        // An empty track rather than Qt's busy animation.
        setRange(0, 1);
        setValue(0);
        return;
    }
    const double scale = mMaximumValue > kLargestRange ? double(kLargestRange) / double(mMaximumValue) : 1.0;
    const int maximum = int(std::min<qint64>(mMaximumValue, kLargestRange));
    const double shown = std::clamp(std::floor(mValue * scale), 0.0, double(maximum));
    setRange(0, maximum);
    setValue(int(shown));
}

} // namespace framework
