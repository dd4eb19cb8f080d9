#pragma once

#include <QProgressBar>

namespace framework {

// A progress bar that either runs without a known end (Indeterminate) or
// shows Value against MaximumValue. While it is indeterminate, new settings of
// MaximumValue and Value are dropped, so a caller makes it determinate first.
//
// MaximumValue may be 0 (an empty task): the bar then shows an empty track,
// not Qt's busy animation, which is what a range of 0..0 would give. Value is
// kept as set, also beyond the maximum; the bar draws it clamped.
class ProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit ProgressBar(QWidget *parent = nullptr);

    bool Indeterminate() const { return mIndeterminate; }
    void SetIndeterminate(bool indeterminate);
    qint64 MaximumValue() const { return mMaximumValue; }
    void SetMaximumValue(qint64 maximum);
    double Value() const { return mValue; }
    void SetValue(double value);

private:
    void Apply();

    bool mIndeterminate = true;
    qint64 mMaximumValue = 100;
    double mValue = 0;
};

} // namespace framework
