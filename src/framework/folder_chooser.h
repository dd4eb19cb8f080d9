#pragma once

#include "framework/scoped_hook.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;

namespace framework {

// What a select-folder dialog shows.
struct FolderChooserRequest
{
    QWidget *parent = nullptr;
    QString title;
    // The caption of the button that accepts the folder shown.
    QString actionCaption;
    // A line of explanation above the folders; none when empty.
    QString prompt;
    // The folder shown first.
    QString initialFolder;
};

// Lets the user choose a folder in a modal dialog. The program's chooser is a
// QFileDialog; tests install a RecordingFolderChooser so that no test waits on
// a window.
class FolderChooser
{
public:
    virtual ~FolderChooser() = default;
    // The chosen folder's path in native form, or an empty text when the user
    // cancelled.
    virtual QString Choose(const FolderChooserRequest &request) = 0;
};

// Replaces the chooser and returns the one it replaced; nullptr restores the
// program's own.
std::shared_ptr<FolderChooser> SetFolderChooser(std::shared_ptr<FolderChooser> chooser);

// Asks through the current chooser. Throws ThreadAccessingUIException, before
// anything is shown, when called outside the main thread.
QString ChooseFolder(const FolderChooserRequest &request);

class RecordingFolderChooser : public FolderChooser
{
public:
    QString Choose(const FolderChooserRequest &request) override
    {
        requests.push_back(request);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }

    std::vector<FolderChooserRequest> requests;
    QStringList answers; // taken one per request; an empty text cancels
};

// Installs a chooser for the lifetime of a scope and restores the previous one.
using ScopedFolderChooser = ScopedHook<std::shared_ptr<FolderChooser>, &SetFolderChooser>;

} // namespace framework
