/*
 * Tests how font tasks are started, refused, failed and reported, and how the progress handler
 * applies a batch of messages. A typical test opens a MainWindow, loads a folder to fill the font
 * list, starts a task and waits for its end before it looks at the recorded keys, the status line,
 * the message boxes and the registration calls. The load uses the same registration as the tasks,
 * so a test that counts calls either clears them after the load or adds the load's own to the sum.
 * The handler tests pass hand-made batches straight to ApplyProgress, and one test drives a
 * FontTasks object with a plain widget as its owner.
 */
#include "font_tasks_test.h"

void FontTasksTest::refusalsAreShownAndWriteNoResult_data()
{
    QTest::addColumn<Kind>("kind");
    // The shown kind travels as an int and is cast back with ShownKind(display). QFETCH in the
    // test must name the same type as the column, so change both together.
    QTest::addColumn<int>("display");
    QTest::addColumn<QString>("message");

    QTest::newRow("activate the installed fonts")
        << Kind::Activate << int(ShownKind::Installed)
        << QStringLiteral("You cannot activate fonts that are already installed on this computer.");
    QTest::newRow("activate with no location")
        << Kind::Activate << int(ShownKind::None)
        << QStringLiteral("You must have a Font Folder or Font Collection selected to activate fonts.");
    QTest::newRow("deactivate the installed fonts")
        << Kind::Deactivate << int(ShownKind::Installed)
        << QStringLiteral("You cannot deactivate fonts that are already installed on this computer.");
    QTest::newRow("deactivate with no location")
        << Kind::Deactivate << int(ShownKind::None)
        << QStringLiteral("You must have a Font Folder or Font Collection selected to deactivate fonts.");
}

void FontTasksTest::refusalsAreShownAndWriteNoResult()
{
    QFETCH(Kind, kind);
    QFETCH(int, display);
    QFETCH(QString, message);
    MainWindow window;
    QVERIFY(OpenWindowSlicingEveryPass(window));
    mBoxes->window = &window;
    // The lists hold fonts, so a result would have something to count.
    QVERIFY(LoadFolder(window, FolderOfFonts(2)));
    // The load registers fonts too. Without this line its calls would still be there when the end
    // of the test checks that none were made.
    mRegistration->calls.clear();
    // Just the kind of location changes; the folder and collection name stay as the load left
    // them. The refusal must therefore come from the kind, not from a missing folder.
    SetShown(window, {ShownKind(display), window.Locations()->Shown().folder,
                      window.Locations()->Shown().collectionName});
    // A cancel request left from earlier must not outlive the new start, which the check of
    // Cancel() after the run proves.
    window.Tasks()->SetCancel(true);
    TaskRecorder recorder(window);

    // A refused task still counts as started: Start returns true, the window opens, and the
    // refusal comes as a message between "start" and "end". There is no "total", since no font is
    // walked.
    QVERIFY(window.Tasks()->Start(kind));
    QVERIFY(WaitForTaskEnd(window));
    QCOMPARE(recorder.Keys(), QStringList({"start", "refused", "end"}));
    QCOMPARE(mBoxes->shown.size(), 1);
    QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Note);
    QCOMPARE(mBoxes->shown.first().message, message);
    QCOMPARE(mBoxes->shown.first().buttons, QStringList{"OK"});
    // The box comes once the window has closed.
    QCOMPARE(mBoxes->loadingWindowOpen, QList<bool>{false});
    QVERIFY(window.Tasks()->LoadingWindow()->IsClosed());
    QVERIFY(!window.Tasks()->Cancel());
    QVERIFY(mRegistration->calls.isEmpty());
    const QString status = window.StatusLabel()->text();
    // "ctivated" leaves out the first letter so that it matches "Activated" as well as "activated"
    // and "Deactivated". With "Attempted" it covers the result texts of finished and of cancelled
    // runs.
    QVERIFY2(!status.contains("ctivated") && !status.contains("Attempted"), qPrintable(status));
}

void FontTasksTest::activationThatFailsClosesItsWindowAndReportsOnce()
{
    MainWindow window;
    QVERIFY(OpenWindowSlicingEveryPass(window));
    mBoxes->window = &window;
    // The load has to come before the failure is set, because it makes additions through the same
    // registration.
    QVERIFY(LoadFolder(window, FolderOfFonts(3)));
    // The registration breaks.
    mRegistration->SetFailure(QStringLiteral("The font registration broke."));
    TaskRecorder recorder(window);

    QVERIFY(window.Tasks()->Start(Kind::Activate));
    QVERIFY(WaitForTaskEnd(window));
    // The event loop keeps running until the box has come, so the test does not rely on it being
    // there the moment the task ends.
    QTRY_COMPARE(mBoxes->shown.size(), 1);
    // The first font was taken on, then its addition failed; the task's
    // own "end" closes the window.
    QCOMPARE(recorder.Keys(), QStringList({"start", "total", "step", "end"}));
    QVERIFY(window.Tasks()->LoadingWindow()->IsClosed());
    QVERIFY(!window.Tasks()->LoadingWindow()->Cancel());
    QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Stop);
    QVERIFY2(mBoxes->shown.first().message.contains("The font registration broke."),
             qPrintable(mBoxes->shown.first().message));
    QCOMPARE(mBoxes->loadingWindowOpen, QList<bool>{false});
    // No result claims that anything was activated: the line shows the
    // location as the display wrote it at the end.
    QVERIFY2(window.StatusLabel()->text().startsWith(QStringLiteral(" Found 3 fonts in ")),
             qPrintable(window.StatusLabel()->text()));
    // Gives a second report of the same failure 50 ms to turn up before the boxes are counted
    // again.
    QTest::qWait(50);
    QCOMPARE(mBoxes->shown.size(), 1);

    // The program is free for the next task, once the registration works again.
    mRegistration->SetFailure(QString());
    QVERIFY(window.Tasks()->Start(Kind::Deactivate));
    QVERIFY(WaitForTaskEnd(window));
    // All 3 fonts are counted although the activation broke on the first: a deactivation walks the
    // whole list, whatever the failed run got done.
    QCOMPARE(window.StatusLabel()->text(), QStringLiteral(" Deactivated 3") + kDeactivatedTail);
}

void FontTasksTest::commandsStartTheirTask_data()
{
    // If a QAction with this object name is found among the commands, the test clicks its toolbar
    // button; otherwise it takes the menu action through an accessor. The names must match the
    // object names exactly.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("task");
    QTest::newRow("Activate button") << QStringLiteral("ActivateFontsToolItem")
                                     << QStringLiteral("FontActivatingTask");
    QTest::newRow("Deactivate button")
        << QStringLiteral("DeactivateFontsToolItem") << QStringLiteral("FontDeactivatingTask");
    QTest::newRow("Font menu's Activate")
        << QStringLiteral("FontActivate") << QStringLiteral("FontActivatingTask");
    QTest::newRow("Font menu's Deactivate")
        << QStringLiteral("FontDeactivate") << QStringLiteral("FontDeactivatingTask");
}

void FontTasksTest::commandsStartTheirTask()
{
    QFETCH(QString, command);
    QFETCH(QString, task);
    MainWindow window;
    QVERIFY(OpenWindowSlicingEveryPass(window));
    QVERIFY(LoadFolder(window, FolderOfFonts(2)));
    TaskRecorder recorder(window);
    // The load left its closed window behind, so a start is recognised by a different window
    // taking its place. If the old one is deleted, the QPointer turns null and the comparison
    // still holds.
    const QPointer<LoadingWindow> before = window.Tasks()->LoadingWindow();

    // Which commands are on is the command enabling's business; here they
    // are all switched on.
    if (QAction *button = window.Commands()->findChild<QAction *>(command)) {
        button->setEnabled(true);
        // Clicks the widget that the toolbar made for the action instead of triggering the action,
        // so the button's own link to the command is tested too.
        QTest::mouseClick(window.MainToolbar()->widgetForAction(button), Qt::LeftButton);
    } else {
        QAction *item = command == QLatin1String("FontActivate") ? window.Commands()->FontActivate()
                                                                 : window.Commands()->FontDeactivate();
        QVERIFY(item);
        item->setEnabled(true);
        item->trigger();
    }
    // Started, not run: the command returned before any message.
    QVERIFY(window.Tasks()->LoadingWindow() != before);
    QVERIFY(window.Tasks()->LoadingWindow()->isVisible());
    // The task is found by its object name; a name in the data that no task carries would give a
    // null pointer here.
    QVERIFY(window.findChild<framework::CooperativeTask *>(task)->IsRunning());
    QVERIFY(recorder.batches.isEmpty());
    QVERIFY(WaitForTaskEnd(window));
    QCOMPARE(recorder.TaskNames(), QStringList{task});
    QCOMPARE(mRegistration->calls.size(), 2 + 2); // the load's private additions, then the task's
}

void FontTasksTest::menuHandlersReturnAtOnce()
{
    MainWindow window;
    QVERIFY(OpenWindowSlicingEveryPass(window));
    QVERIFY(LoadFolder(window, FolderOfFonts(1)));
    window.Tasks()->Start(FontTasks::Kind::Activate);
    // A Start that ran the task to its end would leave this false, so the check shows that the
    // work is still to come.
    QVERIFY(window.Tasks()->Task(Kind::Activate)->IsRunning());
    QVERIFY(WaitForTaskEnd(window));
    window.Tasks()->Start(FontTasks::Kind::Deactivate);
    QVERIFY(window.Tasks()->Task(Kind::Deactivate)->IsRunning());
    // Each kind has its own task object, and the finished activation must stay idle while the
    // deactivation runs.
    QVERIFY(!window.Tasks()->Task(Kind::Activate)->IsRunning());
    QVERIFY(WaitForTaskEnd(window));
}

void FontTasksTest::oneTaskAtATime_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("running");
    QTest::newRow("during a load") << Kind::Load << QStringLiteral("FontLoadingTask");
    QTest::newRow("during an activation") << Kind::Activate << QStringLiteral("FontActivatingTask");
    QTest::newRow("during a deactivation") << Kind::Deactivate << QStringLiteral("FontDeactivatingTask");
}

void FontTasksTest::oneTaskAtATime()
{
    QFETCH(Kind, kind);
    QFETCH(QString, running);
    const QString folder = FolderOfFonts(4);
    MainWindow window;
    QVERIFY(OpenWindowSlicingEveryPass(window));
    QVERIFY(LoadFolder(window, folder));
    auto *task = window.findChild<framework::CooperativeTask *>(running);
    QCOMPARE(window.Tasks()->Task(kind), task);
    const QList<framework::CooperativeTask *> tasks = CooperativeTasks(window);
    MainMenuBar *bar = window.MainMenu();
    TaskRecorder recorder(window);
    // Captured by reference and filled only after Start. That is early enough, since batches are
    // delivered once the event loop runs.
    QPointer<LoadingWindow> taskWindow;
    // Counts the tries made in the callback: 3 in the loop and 6 after it give the 9 expected at
    // the end. A failing QVERIFY leaves just the lambda, so the count also proves that the
    // callback got that far.
    int attempts = 0;
    recorder.onBatch = [&](int batch, const BatchSeen &) {
        // Batches count from 0, so this acts once, after the second one, while some of the four
        // fonts are still to be handled.
        if (batch != 1)
            return;
        for (Kind other : {Kind::Load, Kind::Activate, Kind::Deactivate}) {
            QVERIFY(!window.Tasks()->Start(other));
            ++attempts;
        }
        window.Tasks()->Start(FontTasks::Kind::Activate);
        window.Tasks()->Start(FontTasks::Kind::Deactivate);
        window.Commands()->FontActivate()->trigger();
        window.Commands()->FontDeactivate()->trigger();
        // These two entries are taken by their position in the Font menu, so adding or moving
        // entries changes what is triggered here.
        bar->FontMenu()->actions().at(4)->trigger();
        bar->FontMenu()->actions().at(5)->trigger();
        attempts += 6;
        QCOMPARE(window.Tasks()->LoadingWindow(), taskWindow.data());
        QVERIFY(taskWindow->isVisible());
        for (framework::CooperativeTask *other : tasks)
            QCOMPARE(other->IsRunning(), other == task);
    };

    QVERIFY(window.Tasks()->Start(kind));
    taskWindow = window.Tasks()->LoadingWindow();
    QVERIFY(WaitForTaskEnd(window));
    QCOMPARE(attempts, 9);
    QCOMPARE(recorder.TaskNames(), QStringList{running});
    // One "start", four "step" and one "end" show that the refused tries added nothing to the
    // running task's messages and took nothing from them.
    QCOMPARE(recorder.Keys(), QStringList({"start", "total"}) + Repeat("step", 4) + QStringList{"end"});
    QVERIFY(taskWindow->IsClosed());
}

void FontTasksTest::noTaskStartsBetweenARunsEndAndItsEndMessage()
{
    MainWindow window;
    QVERIFY(OpenWindowSlicingEveryPass(window));
    QVERIFY(LoadFolder(window, FolderOfFonts(2)));
    TaskRecorder recorder(window);
    QList<bool> started;
    QList<bool> running;
    // Finished comes when the run is over but its "end" has not been handled yet. The task itself
    // then says it is not running, so a Start that asked only the task would open a second window
    // before the first had closed.
    QObject::connect(window.Tasks()->Task(Kind::Activate), &framework::CooperativeTask::Finished, &window,
                     [&] {
                         running.append(window.Tasks()->Task(Kind::Activate)->IsRunning());
                         started.append(window.Tasks()->Start(Kind::Load));
                     });
    QVERIFY(window.Tasks()->Start(Kind::Activate));
    QVERIFY(WaitForTaskEnd(window));
    // A list with one entry also proves that the slot ran exactly once; a plain bool could not
    // tell a false answer from a call that never came.
    QCOMPARE(running, QList<bool>{false});
    QCOMPARE(started, QList<bool>{false});
    QCOMPARE(recorder.TaskNames(), QStringList{"FontActivatingTask"});
    QVERIFY(window.Tasks()->LoadingWindow()->IsClosed());
}

void FontTasksTest::eachStartReleasesTheLastWindow()
{
    MainWindow window;
    QVERIFY(OpenWindowSlicingEveryPass(window));
    QVERIFY(window.Tasks()->Start(Kind::Load));
    QPointer<LoadingWindow> first = window.Tasks()->LoadingWindow();
    QVERIFY(WaitForTaskEnd(window));
    // A finished window is closed but stays alive until the next start, so its state can still be
    // read after the task.
    QVERIFY(first);
    QVERIFY(window.Tasks()->Start(Kind::Load));
    QPointer<LoadingWindow> second = window.Tasks()->LoadingWindow();
    QVERIFY(second && second != first);
    // The old window need not be gone when Start returns, so this polls until the QPointer turns
    // null.
    QTRY_VERIFY(!first);
    QVERIFY(WaitForTaskEnd(window));
    QCOMPARE(window.findChildren<LoadingWindow *>().size(), 1);
}

void FontTasksTest::startNeedsATask()
{
    MainWindow window;
    const auto noKind = Kind(-1);
    // With no task behind the kind, Start has to refuse before it opens a window or marks anything
    // as running.
    QVERIFY(!window.Tasks()->Task(noKind));
    QVERIFY(!window.Tasks()->Start(noKind));
    QVERIFY(!window.Tasks()->IsRunning());
    QVERIFY(!window.Tasks()->LoadingWindow());
}

void FontTasksTest::tasksTellTheirSteps_data()
{
    using Where = library::ShownLocation::Kind;
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Where>("where");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("registrations");

    // The order matters: the fonts are shown while the loading window is still open, and the
    // commands are updated once it has closed. A result text comes after both, and "finished" is
    // last.
    const QStringList end = {"fonts shown, window open", "commands updated, window closed"};
    QTest::newRow("load of nothing") << Kind::Load << Where::None
                                     << QStringList{"status: Loading fonts"} + end + QStringList{"finished"}
                                     << QString() << 0;
    QTest::newRow("activation of a folder")
        << Kind::Activate << Where::Folder
        << QStringList{"status: Activating fonts"} + end +
               QStringList{"status: Activated 2" + kActivatedTail, "finished"}
        << QString() << 2;
    QTest::newRow("deactivation of a collection")
        << Kind::Deactivate << Where::Collection
        << QStringList{"status: Deactivating fonts"} + end +
               QStringList{"status: Deactivated 2" + kDeactivatedTail, "finished"}
        << QString() << 2;
    // A refused run goes through the same closing steps as a successful one but has no result text
    // before "finished", and it registers nothing.
    QTest::newRow("activation of the installed fonts")
        << Kind::Activate << Where::Installed
        << QStringList{"status: Activating fonts"} + end + QStringList{"finished"}
        << QStringLiteral("You cannot activate fonts that are already installed on this computer.") << 0;
}

void FontTasksTest::tasksTellTheirSteps()
{
    QFETCH(Kind, kind);
    QFETCH(library::ShownLocation::Kind, where);
    QFETCH(QStringList, log);
    QFETCH(QString, refusal);
    QFETCH(int, registrations);
    const QString folder = FolderOfFonts(2);

    // A plain widget is the owner here, so the signals are seen without a main window acting on
    // them.
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QStringList seen;
    const auto library = std::make_shared<library::FontLocations>();
    // The list is filled by hand instead of by a load, so the calls counted at the end belong to
    // the task alone.
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name))
        library->AllFonts.append(
            std::make_shared<library::FontFace>(QFileInfo(name).completeBaseName(), folder + '/' + name));
    FontTasks tasks(library, &owner);
    // Each row gets both a folder and a collection name, which leaves "where" alone to decide whom
    // the fonts are held for.
    tasks.SetShownLocation(
        {where, std::make_shared<library::FontFolder>("Folder", folder), QStringLiteral("Collection")});
    const auto note = [&](const QString &what) {
        // Reads the window's state while the signal is being sent. Looking later would find it
        // closed each time and prove nothing about the order.
        const LoadingWindow *loading = tasks.LoadingWindow();
        seen.append(what + (loading && loading->isVisible() ? QStringLiteral(", window open")
                                                            : QStringLiteral(", window closed")));
    };
    QObject::connect(&tasks, &FontTasks::FontsLoaded, &tasks, [&] { note(QStringLiteral("fonts shown")); });
    QObject::connect(&tasks, &FontTasks::Stopped, &tasks, [&] {
        QVERIFY(!tasks.IsRunning());
        note(QStringLiteral("commands updated"));
    });
    for (Kind each : {Kind::Load, Kind::Activate, Kind::Deactivate})
        tasks.Task(each)->SetTimeSlice(std::chrono::nanoseconds(0));
    QObject::connect(&tasks, &FontTasks::StatusChanged, &tasks,
                     [&](const QString &text) { seen.append("status: " + text); });
    QObject::connect(&tasks, &FontTasks::Finished, &tasks, [&] {
        QVERIFY(!tasks.IsRunning());
        seen.append("finished");
    });

    QVERIFY(tasks.Start(kind));
    QVERIFY(tasks.IsRunning());
    QPointer<LoadingWindow> loading = tasks.LoadingWindow();
    QVERIFY(loading);
    QCOMPARE(loading->parentWidget(), &owner);
    // WaitForTaskEnd is used with a MainWindow, so this test polls the object's own flag, for at
    // most 20 seconds.
    QVERIFY(QTest::qWaitFor([&] { return !tasks.IsRunning(); }, 20000));
    QCOMPARE(seen, log);
    QVERIFY(loading->IsClosed());
    QCOMPARE(mRegistration->calls.size(), registrations);
    // The fonts are held for the location shown.
    const QString location = where == library::ShownLocation::Kind::Folder
                                 ? platform::FolderLocation(folder)
                                 : platform::CollectionLocation(QStringLiteral("Collection"));
    // Rows without registrations have nothing to loop over, so it does no harm that location falls
    // back to the collection for them.
    for (const RecordingFontRegistration::Call &call : mRegistration->calls)
        QCOMPARE(call.location, location);
    if (refusal.isEmpty()) {
        QVERIFY(mBoxes->shown.isEmpty());
    } else {
        QCOMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(mBoxes->shown.first().message, refusal);
    }
    // The loaders' cancel flag is the tasks object.
    const framework::CancelFlag &flag = tasks;
    QVERIFY(!flag.Cancel());
    tasks.SetCancel(true);
    QVERIFY(flag.Cancel());
}

void FontTasksTest::handlerAppliesABatchInOrder_data()
{
    QTest::addColumn<TaskProgressBatch>("batch");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("indeterminate");
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<bool>("visible");

    const TaskProgress start{TaskProgress::Kind::Start};
    const TaskProgress step{TaskProgress::Kind::Step};
    const TaskProgress end{TaskProgress::Kind::End};
    const auto total = [](qint64 n) {
        return TaskProgress{TaskProgress::Kind::Total, n};
    };

    // The expected values describe the state after the whole batch. Each "step" adds one, so a
    // total of 4 and three steps give 3.0 and "(3 of 4)".
    QTest::newRow("start, total and increments")
        << TaskProgressBatch{start, total(4), step, step, step}
        << QStringLiteral("Activating Fonts: (3 of 4)") << false << 3.0 << qint64(4) << true;
    // A total of 0 is taken as it is: the bar stops being indeterminate and its maximum becomes 0
    // instead of staying at 100.
    QTest::newRow("total 0") << TaskProgressBatch{start, total(0)}
                             << QStringLiteral("Activating Fonts: (0 of 0)") << false << 0.0 << qint64(0)
                             << true;
    // The bar takes no value before it knows its end.
    QTest::newRow("increment before total")
        << TaskProgressBatch{start, step} << QStringLiteral("Activating Fonts: (0 of 100)") << true << 0.0
        << qint64(100) << true;
    // Without a "total" the bar keeps its indeterminate state and its maximum of 100, and "end"
    // takes the count off the label.
    QTest::newRow("start and end at once")
        << TaskProgressBatch{start, end} << QStringLiteral("Activating Fonts") << true << 0.0 << qint64(100)
        << false;
    // "end" puts the value back to 0 but leaves the maximum of 2 in place.
    QTest::newRow("end after counting")
        << TaskProgressBatch{start, total(2), step, end} << QStringLiteral("Activating Fonts") << false << 0.0
        << qint64(2) << false;
    // The value is not held at the maximum: two steps against a total of 1 give 2.0 and "(2 of
    // 1)".
    QTest::newRow("more increments than the total")
        << TaskProgressBatch{start, total(1), step, step} << QStringLiteral("Activating Fonts: (2 of 1)")
        << false << 2.0 << qint64(1) << true;
}

void FontTasksTest::handlerAppliesABatchInOrder()
{
    QFETCH(TaskProgressBatch, batch);
    QFETCH(QString, label);
    QFETCH(bool, indeterminate);
    QFETCH(double, value);
    QFETCH(qint64, maximum);
    QFETCH(bool, visible);
    MainWindow window;
    QVERIFY(OpenWindowSlicingEveryPass(window));
    // No task is started, so the window that ApplyProgress writes to must be made by hand and
    // given to the tasks object first.
    auto *loading = new LoadingWindow(&window);
    window.Tasks()->SetLoadingWindow(loading);

    window.Tasks()->ApplyProgress(Kind::Activate, batch);
    QCOMPARE(loading->LoadingLabel()->text(), label);
    // The count goes into the label only; the title is the same for each row.
    QCOMPARE(loading->Title(), QStringLiteral("Activating Fonts"));
    QCOMPARE(loading->ProgressBar()->Indeterminate(), indeterminate);
    QCOMPARE(loading->ProgressBar()->Value(), value);
    QCOMPARE(loading->ProgressBar()->MaximumValue(), maximum);
    QCOMPARE(loading->isVisible(), visible);
    QCOMPARE(loading->IsClosed(), !visible);
    // An "end" shows the location again, here one without fonts.
    QCOMPARE(window.StatusLabel()->text(),
             visible ? QStringLiteral(" Activating fonts") : QStringLiteral(" No fonts found"));
}

void FontTasksTest::handlerHandsCancelOn_data()
{
    QTest::addColumn<bool>("windowCancel");
    QTest::addColumn<bool>("taskCancelBefore");
    QTest::addColumn<bool>("taskCancelAfter");
    // In these rows the task's flag afterwards is its old value or the window's: a set window flag
    // is copied, an unset one changes nothing.
    QTest::newRow("pressed") << true << false << true;
    QTest::newRow("not pressed") << false << false << false;
    QTest::newRow("not pressed, never cleared here") << false << true << true;
}

void FontTasksTest::handlerHandsCancelOn()
{
    QFETCH(bool, windowCancel);
    QFETCH(bool, taskCancelBefore);
    QFETCH(bool, taskCancelAfter);
    MainWindow window;
    QVERIFY(OpenWindowSlicingEveryPass(window));
    auto *loading = new LoadingWindow(&window);
    window.Tasks()->SetLoadingWindow(loading);
    loading->SetCancel(windowCancel);
    window.Tasks()->SetCancel(taskCancelBefore);
    // A lone "step", with no "start" or "total" before it, is enough to make the handler pass the
    // flag on.
    window.Tasks()->ApplyProgress(Kind::Load, {{TaskProgress::Kind::Step}});
    QCOMPARE(window.Tasks()->Cancel(), taskCancelAfter);
    // Handing the request on does not use it up; the window keeps its flag until "end".
    QCOMPARE(loading->Cancel(), windowCancel);
    // "end" clears the window's flag, not the task's.
    window.Tasks()->ApplyProgress(Kind::Load, {{TaskProgress::Kind::End}});
    QVERIFY(!loading->Cancel());
    QCOMPARE(window.Tasks()->Cancel(), taskCancelAfter);
}

void FontTasksTest::handlerWithoutAWindowDropsTheBatch()
{
    MainWindow window;
    QVERIFY(OpenWindowSlicingEveryPass(window));
    // A real activation gives the status line a known text and opens a window that can then be
    // taken away.
    QVERIFY(window.Tasks()->Start(Kind::Activate));
    window.Tasks()->SetLoadingWindow(nullptr);
    const QString status = window.StatusLabel()->text();
    // Had this batch been applied, its "start" would have written a deactivation text, so an
    // unchanged status line shows that it was dropped.
    window.Tasks()->ApplyProgress(Kind::Deactivate, {{TaskProgress::Kind::Start}, {TaskProgress::Kind::End}});
    QVERIFY(!window.Tasks()->LoadingWindow());
    QCOMPARE(window.StatusLabel()->text(), status);
    // The activation is still running and now has no window for its own messages either; it must
    // come to its end all the same.
    QVERIFY(WaitForTaskEnd(window));
}
