// The background font tasks: loading, activating and deactivating fonts,
// with their progress reports, the loading window and the one-task rule.
//
// A task's body runs as a framework::CooperativeTask and reports its
// progress: Start first, then Total with the number of steps, one Step per
// step, and End last; a refused activation also reports Refused with its
// reason just before its End. ApplyProgress() applies
// them to the loading window on the main thread. Before each step a body
// reads Cancel(), which ApplyProgress() sets once the loading window's Cancel
// was pressed.

#include "tasks/font_tasks.h"

#include "common/utilities.h"
#include "framework/cooperative_task.h"
#include "framework/progress_bar.h"
#include "library/font_face.h"
#include "library/font_folder.h"
#include "library/font_locations.h"
#include "platform/font_registration.h"
#include "platform/system_folders.h"
#include "tasks/activation_result.h"
#include "tasks/loading_window.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>

namespace {

using Progress = framework::TaskProgress::Kind;
using Shown = library::ShownLocation::Kind;

} // namespace

// What the user reads of one kind of task.
struct FontTasks::Texts
{
    // The window's title and label from "start" on.
    QString title;
    // The count label: this, the bar's value, " of ", its maximum, ")".
    QString countPrefix;
    // The status line while the task runs.
    QString status;
    // Whether the task ends with a result on the status line (see
    // ActivationResult).
    bool hasResult = false;
};

const FontTasks::Texts &FontTasks::TextsOf(Kind kind)
{
    static const Texts loading{QStringLiteral("Loading Fonts"), QStringLiteral("Loading Fonts: ("),
                               QStringLiteral("Loading fonts"), false};
    static const Texts activating{QStringLiteral("Activating Fonts"), QStringLiteral("Activating Fonts: ("),
                                  QStringLiteral("Activating fonts"), true};
    static const Texts deactivating{QStringLiteral("Deactivating Fonts"),
                                    QStringLiteral("Deactivating Fonts: ("),
                                    QStringLiteral("Deactivating fonts"), true};
    switch (kind) {
    case Kind::Activate:
        return activating;
    case Kind::Deactivate:
        return deactivating;
    case Kind::Load:
        break;
    }
    return loading;
}

// ---- Making and starting ------------------------------------------------------

FontTasks::FontTasks(std::shared_ptr<library::FontLocations> library, QWidget *loadingWindowOwner)
    : QObject(loadingWindowOwner), mLibrary(std::move(library)), mLoadingWindowOwner(loadingWindowOwner)
{
    setObjectName(QStringLiteral("FontTasks"));
    Q_ASSERT(mLibrary);

    // The tasks, idle until a location or a command starts one.
    const auto makeTask = [this](const char *name, Kind kind, framework::CooperativeTask::RunHandler body) {
        auto *task = new framework::CooperativeTask(this);
        task->setObjectName(QString::fromLatin1(name));
        task->SetRunHandler([this, body = std::move(body)](framework::CooperativeTask &t) {
            return AfterLoadingWindowPainted(t, body);
        });
        connect(
            task, &framework::CooperativeTask::ProgressReported, this,
            [this, kind](const framework::TaskProgressBatch &messages) { ApplyProgress(kind, messages); });
        return task;
    };
    mLoadingTask =
        makeTask("FontLoadingTask", Kind::Load, [this](framework::CooperativeTask &t) { return RunLoad(t); });
    mActivatingTask = makeTask("FontActivatingTask", Kind::Activate,
                               [this](framework::CooperativeTask &t) { return RunActivation(t, true); });
    mDeactivatingTask = makeTask("FontDeactivatingTask", Kind::Deactivate,
                                 [this](framework::CooperativeTask &t) { return RunActivation(t, false); });
}

FontTasks::~FontTasks() = default;

framework::CooperativeTask *FontTasks::Task(Kind kind) const
{
    switch (kind) {
    case Kind::Load:
        return mLoadingTask;
    case Kind::Activate:
        return mActivatingTask;
    case Kind::Deactivate:
        return mDeactivatingTask;
    }
    return nullptr;
}

void FontTasks::SetShownLocation(const library::ShownLocation &shown)
{
    mShown = shown;
}

LoadingWindow *FontTasks::LoadingWindow() const
{
    return mLoadingWindow;
}

void FontTasks::SetLoadingWindow(::LoadingWindow *window)
{
    mLoadingWindow = window;
}

bool FontTasks::IsRunning() const
{
    const auto running = [](const framework::CooperativeTask *task) {
        return task && task->IsRunning();
    };
    return mRunningTask || running(mLoadingTask) || running(mActivatingTask) || running(mDeactivatingTask);
}

bool FontTasks::Start(Kind kind)
{
    framework::CooperativeTask *task = Task(kind);
    Q_ASSERT(task);
    // The window of the running task stays; the request is simply dropped.
    if (!task || IsRunning())
        return false;

    if (::LoadingWindow *previous = mLoadingWindow) {
        // The last task's window, closed by its end, is released.
        if (!previous->IsClosed())
            previous->Close();
        previous->deleteLater();
    }
    // Shown with its task's title: the window's first paint is already the
    // task's, never a bare "Loading".
    mLoadingWindow = new ::LoadingWindow(mLoadingWindowOwner, TextsOf(kind).title);
    mRunningTask = task;
    mReturned = false;
    mRefusal.clear();
    task->Start();
    return true;
}

// ---- Task bodies ------------------------------------------------------------

framework::Task FontTasks::AfterLoadingWindowPainted(framework::CooperativeTask &task,
                                                     framework::CooperativeTask::RunHandler body)
{
    QElapsedTimer waited;
    waited.start();
    // Each yield lets the event loop turn: the window system's expose, and
    // with it the window's paint, come in one of those turns.
    for (;;) {
        const ::LoadingWindow *window = mLoadingWindow;
        if (!window || !window->isVisible() || window->IsClosed() || window->Painted() ||
            waited.elapsed() >= kPaintWaitMilliseconds)
            break;
        co_await task.Yield();
    }
    // The body's own first yield hands its first messages over at once.
    task.SuspendAtNextYield();
    co_await body(task);
}

framework::Task FontTasks::RunLoad(framework::CooperativeTask &task)
{
    mCancel = false;
    const library::ShownLocation shown = mShown;
    // The loader refers to the library, which must outlive it.
    const std::shared_ptr<library::FontLocations> fontLocations = mLibrary;
    switch (shown.kind) {
    case Shown::Folder:
        co_await fontLocations->LoadFontFolderFiles(shown.folder, &task, this);
        break;
    case Shown::Collection:
        co_await fontLocations->LoadCollectionFiles(shown.collectionName, &task, this);
        break;
    case Shown::Installed:
        co_await fontLocations->LoadInstalledFonts(&task, this);
        break;
    case Shown::None:
        // Nothing to load; the window still needs its end to close.
        task.ReportStart();
        task.ReportEnd();
        break;
    }
    mReturned = true;
}

framework::Task FontTasks::RunActivation(framework::TaskRunner &runner, bool activate)
{
    mCancel = false;
    mResult = std::make_unique<ActivationResult>(activate ? ActivationResult::Kind::Activation
                                                          : ActivationResult::Kind::Deactivation);
    runner.ReportStart();

    const library::ShownLocation shown = mShown;
    if (shown.kind == Shown::Installed || shown.kind == Shown::None) {
        const QString verb = activate ? QStringLiteral("activate") : QStringLiteral("deactivate");
        const QString refusal =
            shown.kind == Shown::Installed
                ? QStringLiteral("You cannot %1 fonts that are already installed on this computer.").arg(verb)
                : QStringLiteral("You must have a Font Folder or Font Collection selected to %1 fonts.")
                      .arg(verb);
        runner.ReportRefusal(refusal);
        mReturned = true;
        runner.ReportEnd();
        co_return;
    }

    const std::shared_ptr<library::FontLocations> fontLocations = mLibrary;
    // The location that holds the fonts it activates: a font activated
    // through two locations stays until both have deactivated it. A folder's
    // fonts are held by the folder they were loaded from, which is the
    // folder each lies in: the entry's path may have been edited since, and
    // the fonts shown are still those of the old path.
    const bool folderShown = shown.kind == Shown::Folder;
    Q_ASSERT(!folderShown || shown.folder);
    const QString collection = folderShown ? QString() : platform::CollectionLocation(shown.collectionName);
    runner.ReportTotal(qint64(fontLocations->AllFonts.size()));
    // The window shows its count before the first font, and a Cancel pressed
    // as it opened stops the run before any font is touched.
    co_await runner.Yield();

    // The list is read anew at every pass: fonts removed meanwhile end the
    // walk early, fonts appended are visited too.
    for (qsizetype position = 0; position < fontLocations->AllFonts.size(); ++position) {
        const std::shared_ptr<library::FontFace> font = fontLocations->AllFonts.at(position);
        if (mCancel) {
            mReturned = true;
            runner.ReportEnd();
            co_return;
        }
        runner.ReportStep();
        Q_ASSERT(font && font->Path);
        const framework::FolderItem file = font->Path;
        // Installed fonts are visible to every program already; a link
        // beside them would only list them twice.
        if (platform::IsInInstalledFontDirectory(file.ShellPath())) {
            mResult->CountInstalled();
        } else {
            const QString location =
                folderShown ? platform::FolderLocation(QFileInfo(file.ShellPath()).path()) : collection;
            if (activate)
                mResult->Count(library::FontFace::ActivateFont(file, location));
            else
                mResult->Count(library::FontFace::RemoveFont(file, location));
            co_await runner.Yield();
        }
        co_await runner.Yield();
    }
    mReturned = true;
    runner.ReportEnd();
}

// ---- Progress on the main thread ------------------------------------------

void FontTasks::ApplyProgress(Kind kind, const framework::TaskProgressBatch &messages)
{
    const Texts &texts = TextsOf(kind);
    ::LoadingWindow *window = mLoadingWindow;
    if (!window) {
        // Nothing to show the batch in; its end still frees the next task.
        const bool ends =
            std::any_of(messages.cbegin(), messages.cend(),
                        [](const framework::TaskProgress &m) { return m.kind == Progress::End; });
        if (ends)
            mRunningTask = nullptr;
        return;
    }
    // A Cancel pressed since the last batch reaches the task now; the copy
    // goes one way only.
    if (window->Cancel())
        mCancel = true;

    framework::ProgressBar *bar = window->ProgressBar();
    QLabel *label = window->LoadingLabel();
    const auto countText = [&](double value) {
        return texts.countPrefix + QString::number(value, 'f', 0) + QStringLiteral(" of ") +
               QString::number(bar->MaximumValue()) + QLatin1Char(')');
    };
    // The steps of a batch are counted here and shown once, at the end of
    // the batch, and then at most once a frame.
    double counted = bar->Value();
    bool stepped = false;
    const auto showSteps = [&] {
        if (stepped)
            window->ShowProgress(counted, countText(counted));
        stepped = false;
    };

    for (const framework::TaskProgress &message : messages) {
        if (message.kind != Progress::Step)
            showSteps();
        if (message.kind == Progress::Total) {
            bar->SetIndeterminate(false);
            bar->SetMaximumValue(message.total);
            bar->SetValue(0);
            counted = bar->Value();
            label->setText(countText(counted));
        }
        if (message.kind == Progress::Step) {
            // The bar takes no value before it knows its end.
            if (!bar->Indeterminate())
                counted += 1;
            stepped = true;
        }
        if (message.kind == Progress::Start) {
            window->Show(mLoadingWindowOwner);
            window->SetTitle(texts.title);
            label->setText(texts.title);
            window->Refresh(true);
            emit StatusChanged(texts.status);
        }
        if (message.kind == Progress::Refused)
            mRefusal = message.reason;
        if (message.kind == Progress::End)
            EndTask(texts);
    }
    showSteps();
}

void FontTasks::EndTask(const Texts &texts)
{
    ::LoadingWindow *window = mLoadingWindow;
    mRunningTask = nullptr;
    const bool returned = std::exchange(mReturned, false);
    const QString refusal = std::exchange(mRefusal, QString());
    const std::unique_ptr<ActivationResult> counts = std::move(mResult);

    // The window closes and the commands come back whatever the display
    // does; an error of the display is passed on once that is done.
    std::exception_ptr error;
    try {
        emit FontsLoaded();
    } catch (...) {
        error = std::current_exception();
    }
    if (window) {
        window->ProgressBar()->SetValue(0);
        window->LoadingLabel()->setText(texts.title);
        window->Close();
    }
    try {
        emit Stopped();
    } catch (...) {
        if (!error)
            error = std::current_exception();
    }

    // A run that failed or refused has no result to tell; the error or the
    // refusal speaks for it.
    const qsizetype fontCount = mLibrary->AllFonts.size();
    // The result counts what the run changed, and tells apart every font it
    // passed by and every failure with its reason.
    if (texts.hasResult && counts && returned && refusal.isEmpty() && !error && fontCount > 0)
        emit StatusChanged(counts->Text(window && window->Cancel()));
    if (window)
        window->SetCancel(false);

    if (!refusal.isEmpty())
        Utilities::ShowMessage(refusal);
    emit Finished();
    if (error)
        std::rethrow_exception(error);
}
