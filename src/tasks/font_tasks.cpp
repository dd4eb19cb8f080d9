// The main window's background tasks: loading, activating and deactivating
// fonts, with their progress messages, the loading window and the one-task
// rule.
//
// A task's body runs on a framework::CooperativeThread and reports through
// progress messages: "start" first, then "total" with the number of steps,
// one "increment" per step, and "end" last; a refused activation also sends
// "refused" with its reason just before its "end". The message handlers
// apply them to the loading window on the main thread. Before each step a
// body reads Cancel(), which a handler sets once the loading window's Cancel
// was pressed.

#include "framework/cooperative_thread.h"
#include "framework/exceptions.h"
#include "framework/progress_bar.h"
#include "library/font_face.h"
#include "library/font_locations.h"
#include "platform/font_registration.h"
#include "platform/system_folders.h"
#include "shell/main_window.h"
#include "shell/utilities.h"
#include "tasks/loading_window.h"

#include <QFileInfo>
#include <QLabel>

#include <algorithm>

namespace {

using framework::progress::kEnd;
using framework::progress::kIncrement;
using framework::progress::kStart;
using framework::progress::kTotal;

// The reason a run refused to work, as text; sent just before its "end".
const QString kRefused = QStringLiteral("refused");

} // namespace

// What the user reads of one kind of task.
struct MainWindow::FontTaskTexts
{
    // The window's title and label from "start" on.
    QString title;
    // The count label: this, the bar's value, " of ", its maximum, ")".
    QString countPrefix;
    // The status line while the task runs.
    QString status;
    // The result written at the end, by whether the user cancelled; none
    // when empty.
    QString cancelledResult;
    QString finishedResult;
    QString resultTail;
    // Added to the result when files could not be activated: after their
    // number. The result counts every font of the location, so without it
    // a run whose files were gone would read as a full success.
    QString failureTail;
    // Added to the result when fonts stay available to other programs through
    // another location that holds them: after their number. The result's
    // count leaves them out.
    QString heldElsewhereTail;
};

// ---- Starting a task --------------------------------------------------------

bool MainWindow::FontTaskRunning() const
{
    const auto running = [](const framework::CooperativeThread *thread) {
        return thread && thread->IsRunning();
    };
    return mFontTaskThread || running(mFontLoadingThread) || running(mFontActivatingThread) ||
           running(mFontDeactivatingThread);
}

bool MainWindow::StartFontTask(framework::CooperativeThread *thread)
{
    framework::CheckNotNil(thread, "the task's thread");
    // The window of the running task stays; the request is simply dropped.
    if (FontTaskRunning())
        return false;

    if (::LoadingWindow *previous = mLoadingWindow) {
        // The last task's window, closed by its end, is released.
        if (!previous->IsClosed())
            previous->Close();
        previous->deleteLater();
    }
    mLoadingWindow = new ::LoadingWindow(this);
    mFontTaskThread = thread;
    mFontTaskReturned = false;
    mFontTaskRefusal.clear();
    thread->Start();
    return true;
}

// ---- Task bodies ------------------------------------------------------------

framework::Task MainWindow::FontLoadingThread_Run(framework::CooperativeThread &thread)
{
    mCancel = false;
    switch (mDisplayShowing) {
    case DISPLAY_TYPE::FONT_FOLDER: {
        // The loader refers to the library, which must outlive it.
        const std::shared_ptr<library::FontLocations> fontLocations =
            framework::CheckNotNil(mFontLocations, "the font library");
        co_await fontLocations->LoadFontFolderFiles(mFontLocation, &thread, this);
        break;
    }
    case DISPLAY_TYPE::FONT_COLLECTION: {
        const std::shared_ptr<library::FontLocations> fontLocations =
            framework::CheckNotNil(mFontLocations, "the font library");
        co_await fontLocations->LoadCollectionFiles(mCurrentCollectionName, &thread, this);
        break;
    }
    case DISPLAY_TYPE::WINDOWS_FONTS: {
        const std::shared_ptr<library::FontLocations> fontLocations =
            framework::CheckNotNil(mFontLocations, "the font library");
        co_await fontLocations->LoadInstalledFonts(&thread, this);
        break;
    }
    case DISPLAY_TYPE::NO_LOCATION:
        // Nothing to load; the window still needs its end to close.
        thread.AddUserInterfaceUpdate(kStart);
        thread.AddUserInterfaceUpdate(kEnd);
        break;
    }
    mFontTaskReturned = true;
}

framework::Task MainWindow::FontActivatingThread_Run(framework::CooperativeThread &thread)
{
    co_await RunFontActivation(thread, true);
}

framework::Task MainWindow::FontDeactivatingThread_Run(framework::CooperativeThread &thread)
{
    co_await RunFontActivation(thread, false);
}

framework::Task MainWindow::RunFontActivation(framework::TaskThread &thread, bool activate)
{
    mCancel = false;
    mFontTaskFailures = 0;
    mFontTaskHeldElsewhere = 0;
    thread.AddUserInterfaceUpdate(kStart);

    if (mDisplayShowing == DISPLAY_TYPE::WINDOWS_FONTS || mDisplayShowing == DISPLAY_TYPE::NO_LOCATION) {
        const QString verb = activate ? QStringLiteral("activate") : QStringLiteral("deactivate");
        const QString refusal =
            mDisplayShowing == DISPLAY_TYPE::WINDOWS_FONTS
                ? QStringLiteral("You cannot %1 fonts that are already installed on this computer.").arg(verb)
                : QStringLiteral("You must have a Font Folder or Font Collection selected to %1 fonts.")
                      .arg(verb);
        thread.AddUserInterfaceUpdate(kRefused, refusal);
        mFontTaskReturned = true;
        thread.AddUserInterfaceUpdate(kEnd);
        co_return;
    }

    const std::shared_ptr<library::FontLocations> fontLocations =
        framework::CheckNotNil(mFontLocations, "the font library");
    // The location that holds the fonts it activates: a font activated
    // through two locations stays until both have deactivated it. A folder's
    // fonts are held by the folder they were loaded from, which is the
    // folder each lies in: the entry's path may have been edited since, and
    // the fonts shown are still those of the old path.
    const bool folderShown = mDisplayShowing == DISPLAY_TYPE::FONT_FOLDER;
    if (folderShown)
        framework::CheckNotNil(mFontLocation, "the font folder");
    const QString collection = folderShown ? QString() : platform::CollectionLocation(mCurrentCollectionName);
    thread.AddUserInterfaceUpdate(kTotal, qint64(fontLocations->AllFonts.size()));
    // The window shows its count before the first font, and a Cancel pressed
    // as it opened stops the run before any font is touched.
    co_await thread.Yield();

    // The list is read anew at every pass: fonts removed meanwhile end the
    // walk early, fonts appended are visited too.
    for (qsizetype position = 0; position < fontLocations->AllFonts.size(); ++position) {
        const std::shared_ptr<library::FontFace> font = fontLocations->AllFonts.at(position);
        if (mCancel) {
            mFontTaskReturned = true;
            thread.AddUserInterfaceUpdate(kEnd);
            co_return;
        }
        thread.AddUserInterfaceUpdate(kIncrement);
        const framework::FolderItem file = framework::CheckNotNil(font, "a font of the location")->Path;
        // Installed fonts are visible to every program already; a link
        // beside them would only list them twice.
        if (!platform::IsInInstalledFontDirectory(
                framework::CheckNotNil(file, "the font's file").ShellPath())) {
            const QString location =
                folderShown ? platform::FolderLocation(QFileInfo(file.ShellPath()).path()) : collection;
            if (activate) {
                if (!library::FontFace::TemporarilyInstallFont(file, false, location))
                    ++mFontTaskFailures;
            } else if (library::FontFace::RemoveFont(file, location).heldElsewhere)
                ++mFontTaskHeldElsewhere;
            co_await thread.Yield();
        }
        co_await thread.Yield();
    }
    mFontTaskReturned = true;
    thread.AddUserInterfaceUpdate(kEnd);
}

// ---- Progress on the main thread ------------------------------------------

void MainWindow::FontLoadingThread_UserInterfaceUpdate(const framework::UserInterfaceMessages &messages)
{
    static const FontTaskTexts texts{QStringLiteral("Loading Fonts"),
                                     QStringLiteral("Loading Fonts: ("),
                                     QStringLiteral("Loading fonts"),
                                     {},
                                     {},
                                     {},
                                     {},
                                     {}};
    FontTask_UserInterfaceUpdate(texts, messages);
}

void MainWindow::FontActivatingThread_UserInterfaceUpdate(const framework::UserInterfaceMessages &messages)
{
    static const FontTaskTexts texts{QStringLiteral("Activating Fonts"),
                                     QStringLiteral("Activating Fonts: ("),
                                     QStringLiteral("Activating fonts"),
                                     QStringLiteral("Attempted to activate "),
                                     QStringLiteral("Activated "),
                                     QStringLiteral(" fonts. Please restart your applications to add fonts"),
                                     QStringLiteral(" could not be activated."),
                                     {}};
    FontTask_UserInterfaceUpdate(texts, messages);
}

void MainWindow::FontDeactivatingThread_UserInterfaceUpdate(const framework::UserInterfaceMessages &messages)
{
    static const FontTaskTexts texts{
        QStringLiteral("Deactivating Fonts"),
        QStringLiteral("Deactivating Fonts: ("),
        QStringLiteral("Deactivating fonts"),
        QStringLiteral("Attempted to deactivate "),
        QStringLiteral("Deactivated "),
        QStringLiteral(" fonts. Please restart your applications to remove fonts"),
        {},
        QStringLiteral(" stay active through another location.")};
    FontTask_UserInterfaceUpdate(texts, messages);
}

void MainWindow::FontTask_UserInterfaceUpdate(const FontTaskTexts &texts,
                                              const framework::UserInterfaceMessages &messages)
{
    ::LoadingWindow *window = mLoadingWindow;
    if (!window) {
        // Nothing to show the batch in; its end still frees the next task.
        const bool ends = std::any_of(messages.cbegin(), messages.cend(),
                                      [](const framework::UserInterfaceMessage &m) { return m.key == kEnd; });
        if (ends)
            mFontTaskThread = nullptr;
        throw framework::NilObjectException(QStringLiteral("the loading window"));
    }
    // A Cancel pressed since the last batch reaches the task now; the copy
    // goes one way only.
    if (window->Cancel())
        mCancel = true;

    framework::ProgressBar *bar = window->ProgressBar1();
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

    for (const framework::UserInterfaceMessage &message : messages) {
        if (message.key != kIncrement)
            showSteps();
        if (message.key == kTotal) {
            window->FlushProgress();
            bar->SetIndeterminate(false);
            bar->SetMaximumValue(message.value.toLongLong());
            bar->SetValue(0);
            counted = bar->Value();
            label->setText(countText(counted));
        }
        if (message.key == kIncrement) {
            // The bar takes no value before it knows its end.
            if (!bar->Indeterminate())
                counted += 1;
            stepped = true;
        }
        if (message.key == kStart) {
            window->Show(this);
            window->SetTitle(texts.title);
            label->setText(texts.title);
            window->Refresh(true);
            UpdateStatus(texts.status);
        }
        if (message.key == kRefused)
            mFontTaskRefusal = message.value.toString();
        if (message.key == kEnd)
            EndFontTask(texts);
    }
    showSteps();
}

void MainWindow::EndFontTask(const FontTaskTexts &texts)
{
    ::LoadingWindow *window = mLoadingWindow;
    mFontTaskThread = nullptr;
    const bool returned = std::exchange(mFontTaskReturned, false);
    const QString refusal = std::exchange(mFontTaskRefusal, QString());
    const qint64 failures = std::exchange(mFontTaskFailures, 0);
    const qint64 heldElsewhere = std::exchange(mFontTaskHeldElsewhere, 0);

    // The window closes and the commands come back whatever the display
    // does; an error of the display is passed on once that is done.
    std::exception_ptr error;
    try {
        InitialFontDisplay();
    } catch (...) {
        error = std::current_exception();
    }
    if (window) {
        window->ProgressBar1()->SetValue(0);
        window->LoadingLabel()->setText(texts.title);
        window->Close();
    }
    try {
        EnableToolbarButtons();
    } catch (...) {
        if (!error)
            error = std::current_exception();
    }

    // A run that failed or refused has no result to tell; the error or the
    // refusal speaks for it.
    const qsizetype fontCount = mFontLocations ? mFontLocations->AllFonts.size() : 0;
    if (!texts.resultTail.isEmpty() && returned && refusal.isEmpty() && !error && fontCount > 0) {
        const bool cancelled = window && window->Cancel();
        const bool toldApart = heldElsewhere > 0 && !texts.heldElsewhereTail.isEmpty();
        QString result = (cancelled ? texts.cancelledResult : texts.finishedResult) +
                         QString::number(toldApart ? fontCount - heldElsewhere : fontCount) +
                         texts.resultTail;
        if (failures > 0 && !texts.failureTail.isEmpty())
            result += QStringLiteral(". ") + QString::number(failures) + texts.failureTail;
        if (toldApart)
            result += QStringLiteral(". ") + QString::number(heldElsewhere) + texts.heldElsewhereTail;
        UpdateStatus(result);
    }
    if (window)
        window->SetCancel(false);

    if (!refusal.isEmpty())
        Utilities::ShowMessage(refusal);
    if (error)
        std::rethrow_exception(error);
}
