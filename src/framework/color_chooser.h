#pragma once

#include "framework/scoped_hook.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace framework {

// What a colour dialog shows.
struct ColorChooserRequest
{
    QWidget *parent = nullptr;
    // The colour the dialog starts at.
    QColor initial;
    // A line asking for the colour.
    QString prompt;
};

// Lets the user choose an opaque colour in a modal dialog. The program's
// chooser is a QColorDialog; tests install a RecordingColorChooser so that no
// test waits on a window.
class ColorChooser
{
public:
    virtual ~ColorChooser() = default;
    // The chosen colour, or nothing when the user cancelled.
    virtual std::optional<QColor> Choose(const ColorChooserRequest &request) = 0;
};

// Replaces the chooser and returns the one it replaced; nullptr restores the
// program's own.
std::shared_ptr<ColorChooser> SetColorChooser(std::shared_ptr<ColorChooser> chooser);

// Asks through the current chooser. Throws ThreadAccessingUIException, before
// anything is shown, when called outside the main thread.
std::optional<QColor> ChooseColor(const ColorChooserRequest &request);

class RecordingColorChooser : public ColorChooser
{
public:
    std::optional<QColor> Choose(const ColorChooserRequest &request) override
    {
        requests.push_back(request);
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }

    std::vector<ColorChooserRequest> requests;
    // Taken one per request; nothing (or no answer left) cancels.
    QList<std::optional<QColor>> answers;
};

// Installs a chooser for the lifetime of a scope and restores the previous one.
using ScopedColorChooser = ScopedHook<std::shared_ptr<ColorChooser>, &SetColorChooser>;

} // namespace framework
