#pragma once

#include "framework/cooperative_task.h"
#include "framework/message_box.h"
#include "framework/progress_bar.h"
#include "library/font_face.h"
#include "library/font_folder.h"
#include "library/font_locations.h"
#include "locations/location_panel.h"
#include "shell/main_window.h"
#include "support/main_window_fixture.h"
#include "support/test_environment.h"
#include "tasks/font_tasks.h"
#include "tasks/loading_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <functional>

// The cooperative tasks of the window's three kinds of task.
inline QList<framework::CooperativeTask *> CooperativeTasks(MainWindow &window)
{
    return {window.Tasks()->Task(FontTasks::Kind::Load), window.Tasks()->Task(FontTasks::Kind::Activate),
            window.Tasks()->Task(FontTasks::Kind::Deactivate)};
}

// What the user saw after one batch of progress messages had been handled.
struct BatchSeen
{
    QString task;
    QStringList keys;
    QString title;
    QString label;
    QString status;
    bool windowVisible = false;
    double barValue = 0;
    qint64 barMaximum = 0;
    bool barIndeterminate = true;
};

// Records every batch that the main window's three tasks deliver, after
// the window's own handler has applied it, and lets a test act at a given
// batch (press Cancel, change the font list, ask for another task).
class TaskRecorder
{
public:
    explicit TaskRecorder(MainWindow &window) : mWindow(window)
    {
        for (framework::CooperativeTask *task : CooperativeTasks(window)) {
            QObject::connect(task, &framework::CooperativeTask::ProgressReported, task,
                             [this, task](const framework::TaskProgressBatch &batch) {
                                 Record(task->objectName(), batch);
                             });
        }
    }

    // Called after each recorded batch with its number (from 0).
    std::function<void(int batch, const BatchSeen &seen)> onBatch;

    QList<BatchSeen> batches;

    QStringList Keys() const
    {
        QStringList keys;
        for (const BatchSeen &batch : batches)
            keys += batch.keys;
        return keys;
    }
    QStringList Labels() const
    {
        QStringList labels;
        for (const BatchSeen &batch : batches)
            labels.append(batch.label);
        return labels;
    }
    QStringList TaskNames() const
    {
        QStringList tasks;
        for (const BatchSeen &batch : batches) {
            if (!tasks.contains(batch.task))
                tasks.append(batch.task);
        }
        return tasks;
    }
    void Clear() { batches.clear(); }

private:
    void Record(const QString &task, const framework::TaskProgressBatch &batch)
    {
        BatchSeen seen;
        seen.task = task;
        for (const auto &message : batch)
            seen.keys.append(message.Name());
        if (LoadingWindow *window = mWindow.Tasks()->LoadingWindow()) {
            seen.title = window->Title();
            seen.label = window->LoadingLabel()->text();
            seen.windowVisible = window->isVisible();
            seen.barValue = window->ProgressBar()->Value();
            seen.barMaximum = window->ProgressBar()->MaximumValue();
            seen.barIndeterminate = window->ProgressBar()->Indeterminate();
        }
        seen.status = mWindow.StatusLabel()->text();
        batches.append(seen);
        if (onBatch)
            onBatch(int(batches.size()) - 1, seen);
    }

    MainWindow &mWindow;
};

// A message box stand-in that also notes whether the loading window was still
// on screen when the box came.
class BoxRecorder : public framework::RecordingMessageBoxSink
{
public:
    int Show(const framework::MessageBoxRequest &request) override
    {
        const LoadingWindow *loading = window ? window->Tasks()->LoadingWindow() : nullptr;
        loadingWindowOpen.append(loading && loading->isVisible());
        return RecordingMessageBoxSink::Show(request);
    }

    QPointer<MainWindow> window;
    QList<bool> loadingWindowOpen;
};

// A main window on screen, opened and ready for tasks.
using test_support::OpenWindow;

inline bool WaitForTaskEnd(MainWindow &window, int timeoutMs = 20000)
{
    return QTest::qWaitFor([&] { return !window.Tasks()->IsRunning(); }, timeoutMs);
}

// Copies `source` into `folder` under `name`; an empty string on failure.
inline QString CopyFile(const QString &source, const QString &folder, const QString &name)
{
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(name);
    QFile::remove(target);
    return QFile::copy(source, target) ? target : QString();
}

using test_support::Fixture;

// Shows `shown` in the location panel and hands it to the font tasks, as the
// panel's choice would.
inline void SetShown(MainWindow &window, const library::ShownLocation &shown)
{
    window.Locations()->SetShown(shown);
    window.Tasks()->SetShownLocation(shown);
}

// Loads the folder through the loading task and waits for its end.
inline bool LoadFolder(MainWindow &window, const QString &path)
{
    SetShown(window, {library::ShownLocation::Kind::Folder,
                      std::make_shared<library::FontFolder>(QStringLiteral("Test folder"), path), QString()});
    return window.Tasks()->Start(FontTasks::Kind::Load) && WaitForTaskEnd(window);
}

// Stores the files as a collection and loads it through the loading task.
inline bool LoadCollection(MainWindow &window, const QString &name, const QStringList &files)
{
    library::FontLocations::FontList fonts;
    for (const QString &file : files)
        fonts.append(std::make_shared<library::FontFace>(QFileInfo(file).completeBaseName(), file));
    window.FontLocations()->SaveCollectionfonts(name, fonts);
    SetShown(window, {library::ShownLocation::Kind::Collection, nullptr, name});
    return window.Tasks()->Start(FontTasks::Kind::Load) && WaitForTaskEnd(window);
}
