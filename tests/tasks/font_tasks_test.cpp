/*
 * Prepares the recorders shared by the whole test class, then follows loads, activations and
 * deactivations through a MainWindow until the loading window has closed. Before each test
 * function or data row, init puts in a new registration and empties the recorded boxes, so counts
 * start from zero. A test then chooses a location, starts a task, waits for its end and compares
 * the recorded batches, the font list, the registration calls and the status line. Cancels and
 * list changes are made from the recorder's onBatch callback, between two batches, so the expected
 * counts depend on how the work is cut into batches.
 */
#include "font_tasks_test.h"

void FontTasksTest::initTestCase()
{
    // The tests' files go into this folder. If it could not be made, Qt Test stops here and runs
    // none of the test functions.
    QVERIFY(mFolders.isValid());
    // Installed once for the whole run, which is why init empties the recorder's lists instead of
    // making a new one.
    mBoxes = test_support::RecordMessageBoxes<BoxRecorder>();
}

void FontTasksTest::init()
{
    // A new object carries over no calls, failure or withdrawal answer from the row before. The
    // test keeps a pointer to the object it hands over, so it can steer and read the registration
    // that the program uses.
    mRegistration = std::make_shared<RecordingFontRegistration>();
    platform::SetFontRegistration(mRegistration);
    mBoxes->shown.clear();
    mBoxes->loadingWindowOpen.clear();
    // Removes files that an earlier row may have left in the program's data folder. This is a real
    // recursive delete of wherever QStandardPaths points, so the tests must run with a home folder
    // of their own.
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Typorama")
        .removeRecursively();
}

void FontTasksTest::loadShowsItsProgressAndClosesAtTheEnd()
{
    // Four items: three fonts and a text file. A sub-folder and a link to
    // nothing are no items, whatever their names say.
    const QString folder = NewFolder();
    for (const char *name : {"a.ttf", "b.ttf", "c.otf"})
        QVERIFY(!CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, name).isEmpty());
    QVERIFY(QDir(folder).mkdir("x.ttf"));
    QVERIFY(QFile::link(QDir(folder).filePath("nothing.ttf"), QDir(folder).filePath("gone.ttf")));
    // The text file is walked like the fonts but adds none, which explains the 4 steps and 3
    // loaded fonts expected below.
    QVERIFY(!CopyFile(Fixture("crlf-folders.cfg"), folder, "notes.txt").isEmpty());

    MainWindow window;
    // This is not the variant that slices every pass, so several items may share a batch. The
    // label checks below therefore add up the steps instead of expecting one per batch.
    QVERIFY(OpenWindow(window));
    TaskRecorder recorder(window);
    mBoxes->window = &window;
    SetShown(window, {ShownKind::Folder, std::make_shared<library::FontFolder>("Folder", folder), QString()});

    QVERIFY(window.Tasks()->Start(Kind::Load));
    // The window is there at once, before any message, titled and
    // labelled as its task; the start did not wait.
    QPointer<LoadingWindow> loading = window.Tasks()->LoadingWindow();
    QVERIFY(loading);
    QVERIFY(loading->isVisible());
    // The window blocks input to the rest of the program although Start has already returned, so
    // it does not hold up the caller.
    QCOMPARE(QApplication::activeModalWidget(), loading.data());
    QCOMPARE(loading->Title(), QStringLiteral("Loading Fonts"));
    QCOMPARE(loading->LoadingLabel()->text(), QStringLiteral("Loading Fonts"));
    QVERIFY(loading->ProgressBar()->Indeterminate());
    // What its first paint shows, and how many batches had come by then:
    // the window is painted before the task's body runs.
    QStringList firstPaint;
    // Stays at -1 if no paint is ever seen, so a watcher that never fires fails the comparison
    // with 0.
    qsizetype batchesAtFirstPaint = -1;
    PaintWatcher watcher(loading, [&] {
        // Later paints would replace the record with a counting label, so only the first is kept.
        if (firstPaint.isEmpty()) {
            firstPaint = {loading->windowTitle(), loading->LoadingLabel()->text()};
            batchesAtFirstPaint = recorder.batches.size();
        }
    });
    QVERIFY(window.Tasks()->Task(Kind::Load)->IsRunning());
    QVERIFY(window.Tasks()->IsRunning());
    QVERIFY(recorder.batches.isEmpty());

    QVERIFY(WaitForTaskEnd(window));
    QCOMPARE(recorder.Keys(), QStringList({"start", "total"}) + Repeat("step", 4) + QStringList{"end"});
    QCOMPARE(recorder.TaskNames(), QStringList{"FontLoadingTask"});
    QCOMPARE(firstPaint, QStringList({"Loading Fonts", "Loading Fonts"}));
    QCOMPARE(batchesAtFirstPaint, 0);

    const BatchSeen first = recorder.batches.first();
    QCOMPARE(first.title, QStringLiteral("Loading Fonts"));
    QCOMPARE(first.status, QStringLiteral(" Loading fonts"));
    QVERIFY(first.windowVisible);
    QVERIFY(!first.barIndeterminate);
    QCOMPARE(first.barMaximum, 4);
    // The label counts what the bar shows, one step per item, however
    // the items are batched; the batch that ends the load resets it.
    QStringList labels = recorder.Labels();
    QCOMPARE(labels.takeLast(), QStringLiteral("Loading Fonts"));
    int delivered = 0;
    for (int i = 0; i < labels.size(); ++i) {
        // Taking off the last label leaves label i next to batch i. If three batches brought 2, 1
        // and 1 steps, the labels would have to read 2, 3 and 4 of 4.
        delivered += int(recorder.batches.at(i).keys.count(QStringLiteral("step")));
        QCOMPARE(labels.at(i), QStringLiteral("Loading Fonts: (%1 of 4)").arg(delivered));
    }

    // The end closed the window and left it ready to be released.
    QVERIFY(loading);
    QVERIFY(loading->IsClosed());
    QVERIFY(!loading->isVisible());
    QVERIFY(!recorder.batches.last().windowVisible);
    QCOMPARE(loading->ProgressBar()->Value(), 0.0);
    QCOMPARE(loading->LoadingLabel()->text(), QStringLiteral("Loading Fonts"));
    QVERIFY(!loading->Cancel());
    QCOMPARE(window.Tasks()->LoadingWindow(), loading.data());
    QCOMPARE(window.FontLocations()->AllFonts.size(), 3);
    // One panel per font, none for the folder or the link.
    QStringList shown;
    for (FontPanelContainer *panel : window.FontArea()->Panels()) {
        // Counts only the panels that are shown within the canvas. isVisibleTo does not ask
        // whether the canvas itself is on the screen.
        if (panel->isVisibleTo(window.FontArea()->Canvas()))
            shown.append(panel->FontNameLabelText());
    }
    QCOMPARE(shown, QStringList({"a", "b", "c"}));
    QVERIFY(!window.Tasks()->IsRunning());
    QVERIFY(mBoxes->shown.isEmpty());
}

void FontTasksTest::loadOfNothingOpensAndClosesTheWindow_data()
{
    QTest::addColumn<int>("display");
    // Serves as a folder name below the test's root or as a collection name, depending on the
    // display column.
    QTest::addColumn<QString>("location");
    QTest::newRow("missing folder") << int(ShownKind::Folder) << QStringLiteral("missing");
    QTest::newRow("empty folder") << int(ShownKind::Folder) << QStringLiteral("empty");
    QTest::newRow("collection without fonts") << int(ShownKind::Collection) << QStringLiteral("None");
    QTest::newRow("no location chosen") << int(ShownKind::None) << QString();
}

void FontTasksTest::loadOfNothingOpensAndClosesTheWindow()
{
    QFETCH(int, display);
    QFETCH(QString, location);
    MainWindow window;
    QVERIFY(OpenWindowSlicingEveryPass(window));
    TaskRecorder recorder(window);
    // filePath builds a path and creates nothing, which is what makes "missing" a folder that is
    // not there; only "empty" gets a real one.
    const QString folder = location == QLatin1String("empty") ? NewFolder() : mFolders.filePath(location);
    SetShown(window, {ShownKind(display), std::make_shared<library::FontFolder>("Folder", folder), location});

    QVERIFY(window.Tasks()->Start(Kind::Load));
    QVERIFY(WaitForTaskEnd(window));
    // With nothing to load there is no "total", unlike the activation of an empty location, which
    // sends a total of 0.
    QCOMPARE(recorder.Keys(), QStringList({"start", "end"}));
    QVERIFY(window.Tasks()->LoadingWindow()->IsClosed());
    QCOMPARE(window.Tasks()->LoadingWindow()->Title(), QStringLiteral("Loading Fonts"));
    QVERIFY(window.FontLocations()->AllFonts.isEmpty());
    QVERIFY(mBoxes->shown.isEmpty());
}

void FontTasksTest::loadStopsAtCancel_data()
{
    QTest::addColumn<int>("pressAfterBatch"); // -1: before the first delivery
    QTest::addColumn<CancelBy>("how");
    QTest::addColumn<int>("fontsLoaded");

    // The first batch carries "start", "total" and the first item.
    QTest::newRow("before the first delivery") << -1 << CancelBy::Button << 1;
    // A press sets the loading window's flag, and the handler passes it to the task with the next
    // batch, so one more font gets through. After batch 1 two fonts are loaded; the third is
    // loaded too, its batch hands the cancel on, and the run stops at 3.
    QTest::newRow("in the middle") << 1 << CancelBy::Button << 3;
    QTest::newRow("in the middle, by Esc") << 1 << CancelBy::Escape << 3;
    QTest::newRow("in the middle, by closing the window") << 1 << CancelBy::CloseRequest << 3;
    // Batch 4 brings the fifth and last font, so nothing is left to stop and all 5 are loaded.
    QTest::newRow("after the last item") << 4 << CancelBy::Button << 5;
}

void FontTasksTest::loadStopsAtCancel()
{
    QFETCH(int, pressAfterBatch);
    QFETCH(CancelBy, how);
    QFETCH(int, fontsLoaded);
    const QString folder = FolderOfFonts(5);
    MainWindow window;
    QVERIFY(OpenWindowSlicingEveryPass(window));
    TaskRecorder recorder(window);
    recorder.onBatch = [&](int batch, const BatchSeen &) {
        // Batches count from 0, so a value of -1 never matches here and the press is made right
        // after Start instead.
        if (batch == pressAfterBatch)
            PressCancel(window.Tasks()->LoadingWindow(), how);
    };
    SetShown(window, {ShownKind::Folder, std::make_shared<library::FontFolder>("Folder", folder), QString()});
    QVERIFY(window.Tasks()->Start(Kind::Load));
    // Start has returned and the window exists, but no batch has been delivered yet. The first
    // item is still loaded, since its batch is the one that hands the cancel on.
    if (pressAfterBatch < 0)
        PressCancel(window.Tasks()->LoadingWindow(), how);

    QVERIFY(WaitForTaskEnd(window));
    QCOMPARE(recorder.Keys(),
             QStringList({"start", "total"}) + Repeat("step", fontsLoaded) + QStringList{"end"});
    QCOMPARE(window.FontLocations()->AllFonts.size(), fontsLoaded);
    QVERIFY(window.Tasks()->LoadingWindow()->IsClosed());
    QVERIFY(!window.Tasks()->LoadingWindow()->Cancel());
    // The request stays with the main window until the next task.
    QVERIFY(window.Tasks()->Cancel());

    // The next load starts afresh and loads everything.
    recorder.onBatch = nullptr;
    QVERIFY(LoadFolder(window, folder));
    QVERIFY(!window.Tasks()->Cancel());
    QCOMPARE(window.FontLocations()->AllFonts.size(), 5);
}

void FontTasksTest::loadThatFailsStillClosesItsWindow()
{
    MainWindow window;
    QVERIFY(OpenWindowSlicingEveryPass(window));
    TaskRecorder recorder(window);
    mBoxes->window = &window;
    // A collection whose name cannot be a file name: the loader fails
    // at once.
    SetShown(window, {ShownKind::Collection, nullptr, QStringLiteral("a/b")});

    QVERIFY(window.Tasks()->Start(Kind::Load));
    QVERIFY(WaitForTaskEnd(window));
    QTRY_COMPARE(mBoxes->shown.size(), 1);
    // The loader gives up before it has counted anything, so there is no "total", yet "end" still
    // comes and closes the window.
    QCOMPARE(recorder.Keys(), QStringList({"start", "end"}));
    QVERIFY(window.Tasks()->LoadingWindow()->IsClosed());
    QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Stop);
    // Holds, for each box, whether the loading window was open when the box came. The single false
    // shows that the window had closed before the error was reported.
    QCOMPARE(mBoxes->loadingWindowOpen, QList<bool>{false});
    QTest::qWait(50);
    QCOMPARE(mBoxes->shown.size(), 1);

    // The program is free for the next task.
    QVERIFY(LoadFolder(window, FolderOfFonts(2)));
    QCOMPARE(window.FontLocations()->AllFonts.size(), 2);
}

void FontTasksTest::activationWalksTheShownFonts_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<CallKind>("function");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("result");

    // Three fonts are walked but only two change, so the result says 2 and mentions the installed
    // one in a sentence of its own.
    QTest::newRow("activate") << Kind::Activate << CallKind::AddForEveryProgram
                              << QStringLiteral("Activating Fonts") << QStringLiteral(" Activating fonts")
                              << QStringLiteral(" Activated 2") + kActivatedTail +
                                     QStringLiteral(". 1 was already installed.");
    QTest::newRow("deactivate") << Kind::Deactivate << CallKind::WithdrawFromEveryProgram
                                << QStringLiteral("Deactivating Fonts")
                                << QStringLiteral(" Deactivating fonts")
                                << QStringLiteral(" Deactivated 2") + kDeactivatedTail +
                                       QStringLiteral(". 1 is installed on this computer and stays.");
}

void FontTasksTest::activationWalksTheShownFonts()
{
    QFETCH(Kind, kind);
    QFETCH(CallKind, function);
    QFETCH(QString, title);
    QFETCH(QString, status);
    QFETCH(QString, result);
    const QString folder = NewFolder();
    const QString one = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "one.ttf");
    const QString two = CopyFile(Fixture("uninstalled-family-bold.ttf"), folder, "two.ttf");
    MainWindow window;
    QVERIFY(OpenWindowSlicingEveryPass(window));
    // The installed font stands between the other two, so the walk has to carry on past it to
    // reach two.ttf.
    QVERIFY(LoadCollection(window, "Mixed", {one, kInstalledFont, two}));
    // Drops the additions made by the load, so that the 2 calls expected later are the task's own.
    mRegistration->calls.clear();
    TaskRecorder recorder(window);
    // Kept to see two things: that Start brings a different window, and that this one is deleted
    // afterwards.
    const QPointer<LoadingWindow> loadWindow = window.Tasks()->LoadingWindow();

    QVERIFY(window.Tasks()->Start(kind));
    QPointer<LoadingWindow> loading = window.Tasks()->LoadingWindow();
    QVERIFY(loading != loadWindow);
    QVERIFY(loading->isVisible());
    // Titled as its task from the start.
    QCOMPARE(loading->Title(), title);
    QCOMPARE(loading->LoadingLabel()->text(), title);
    QVERIFY(WaitForTaskEnd(window));

    QCOMPARE(recorder.Keys(), QStringList({"start", "total"}) + Repeat("step", 3) + QStringList{"end"});
    const BatchSeen first = recorder.batches.first();
    QCOMPARE(first.title, title);
    QCOMPARE(first.status, status);
    // An activation's first batch holds no "step", so its label starts at 0 of 3, whereas a load's
    // first batch already carries an item in a sliced run.
    QCOMPARE(first.label, title + ": (0 of 3)");
    QCOMPARE(recorder.Labels(), QStringList({title + ": (0 of 3)", title + ": (1 of 3)", title + ": (2 of 3)",
                                             title + ": (3 of 3)", title}));
    // The installed font was counted apart and left alone.
    QCOMPARE(Paths(function), QStringList({one, two}));
    // Paths looks at one kind of call only, so the total is compared as well; a call of another
    // kind would otherwise go unnoticed.
    QCOMPARE(mRegistration->calls.size(), 2);

    QVERIFY(loading->IsClosed());
    QVERIFY(!loading->Cancel());
    QCOMPARE(loading->ProgressBar()->Value(), 0.0);
    QCOMPARE(loading->LoadingLabel()->text(), title);
    QCOMPARE(window.StatusLabel()->text(), result);
    QVERIFY(!window.Tasks()->Cancel());
    QVERIFY(mBoxes->shown.isEmpty());
    // The load's window was released when this task started.
    QTRY_VERIFY(!loadWindow);
}

void FontTasksTest::activationActsForTheShownLocation_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("collection");
    QTest::addColumn<bool>("heldElsewhere");
    QTest::addColumn<QString>("result");

    QTest::newRow("activate a folder")
        << Kind::Activate << false << false << QStringLiteral(" Activated 2") + kActivatedTail;
    QTest::newRow("activate a collection")
        << Kind::Activate << true << false << QStringLiteral(" Activated 2") + kActivatedTail;
    QTest::newRow("deactivate a folder")
        << Kind::Deactivate << false << false << QStringLiteral(" Deactivated 2") + kDeactivatedTail;
    QTest::newRow("deactivate a collection whose fonts stay through another location")
        << Kind::Deactivate << true << true
        << QStringLiteral(" No fonts were deactivated: nothing changed. 2 stay active through another "
                          "location.");
    QTest::newRow("deactivate a folder whose fonts stay through another location")
        << Kind::Deactivate << false << true
        << QStringLiteral(" No fonts were deactivated: nothing changed. 2 stay active through another "
                          "location.");
}

void FontTasksTest::activationActsForTheShownLocation()
{
    QFETCH(Kind, kind);
    QFETCH(bool, collection);
    QFETCH(bool, heldElsewhere);
    QFETCH(QString, result);
    const QString folder = NewFolder();
    const QString one = CopyFile(Fixture("uninstalled-family-regular.ttf"), folder, "one.ttf");
    const QString two = CopyFile(Fixture("uninstalled-family-bold.ttf"), folder, "two.ttf");
    MainWindow window;
    QVERIFY(OpenWindow(window));
    // Both ways load the same two files, so the calls can differ only in the location they name.
    QVERIFY(collection ? LoadCollection(window, "Pair", {one, two}) : LoadFolder(window, folder));
    mRegistration->calls.clear();
    // Makes the registration answer that a withdrawal changed nothing because another location
    // still holds the font. The calls are made all the same, one per font; only the result text
    // differs.
    if (heldElsewhere)
        mRegistration->SetWithdrawal({0, true});

    QVERIFY(window.Tasks()->Start(kind));
    QVERIFY(WaitForTaskEnd(window));

    const QString location =
        collection ? platform::CollectionLocation(QStringLiteral("Pair")) : platform::FolderLocation(folder);
    const CallKind call =
        kind == Kind::Activate ? CallKind::AddForEveryProgram : CallKind::WithdrawFromEveryProgram;
    // Comparing whole lists checks number, order, kind and location at once: one.ttf has to come
    // before two.ttf, and no further call may follow.
    QCOMPARE(mRegistration->calls,
             (QList<RecordingFontRegistration::Call>{{call, one, location}, {call, two, location}}));
    QCOMPARE(window.StatusLabel()->text(), result);
}

void FontTasksTest::activationOfAnEmptyLocation()
{
    MainWindow window;
    QVERIFY(OpenWindowSlicingEveryPass(window));
    QVERIFY(LoadFolder(window, NewFolder()));
    // A text that no display would write, so the last check can tell a line written anew from one
    // left alone.
    window.StatusLabel()->setText(" what the display wrote");
    TaskRecorder recorder(window);
    QVERIFY(window.Tasks()->Start(Kind::Activate));
    QVERIFY(WaitForTaskEnd(window));
    // An empty list still gets a "total", of 0, but no "step" and no call to the registration.
    QCOMPARE(recorder.Keys(), QStringList({"start", "total", "end"}));
    QCOMPARE(recorder.batches.first().label, QStringLiteral("Activating Fonts: (0 of 0)"));
    QVERIFY(window.Tasks()->LoadingWindow()->IsClosed());
    // No result for no fonts: the line keeps what the first display of
    // the (empty) location wrote at the end.
    QCOMPARE(window.StatusLabel()->text(), QStringLiteral(" No fonts found"));
    QVERIFY(mRegistration->calls.isEmpty());
}

void FontTasksTest::activationStopsAtCancel_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("pressAfterBatch"); // -1: before the first delivery
    QTest::addColumn<CancelBy>("how");
    QTest::addColumn<int>("fontsHandled");

    // Each font's "step" comes in a batch of its own, after
    // "start" and "total"; the run waits one pass before its first font.
    for (Kind kind : {Kind::Activate, Kind::Deactivate}) {
        const char *name = kind == Kind::Activate ? "activate" : "deactivate";
        // Here the batch with "start" and "total" already hands the cancel on, so the run stops
        // with 0 fonts handled.
        QTest::addRow("%s: before the first font", name) << kind << -1 << CancelBy::Button << 0;
        // Batch 1 carries the first font's "step". The second font is handled before its own batch
        // passes the cancel to the task, which gives 2.
        QTest::addRow("%s: after the first font", name) << kind << 1 << CancelBy::Button << 2;
        QTest::addRow("%s: after the first font, by Esc", name) << kind << 1 << CancelBy::Escape << 2;
        QTest::addRow("%s: after the first font, by closing the window", name)
            << kind << 1 << CancelBy::CloseRequest << 2;
        // Batch 0 has no "step", so the third font comes with batch 3. The press stops nothing by
        // then, but it still changes the wording of the result.
        QTest::addRow("%s: after the last font", name) << kind << 3 << CancelBy::Button << 3;
    }
}

void FontTasksTest::activationStopsAtCancel()
{
    QFETCH(Kind, kind);
    QFETCH(int, pressAfterBatch);
    QFETCH(CancelBy, how);
    QFETCH(int, fontsHandled);
    const QString folder = FolderOfFonts(3);
    MainWindow window;
    QVERIFY(OpenWindowSlicingEveryPass(window));
    QVERIFY(LoadFolder(window, folder));
    mRegistration->calls.clear();
    TaskRecorder recorder(window);
    recorder.onBatch = [&](int batch, const BatchSeen &) {
        if (batch == pressAfterBatch)
            PressCancel(window.Tasks()->LoadingWindow(), how);
    };

    QVERIFY(window.Tasks()->Start(kind));
    if (pressAfterBatch < 0)
        PressCancel(window.Tasks()->LoadingWindow(), how);
    QVERIFY(WaitForTaskEnd(window));

    QCOMPARE(recorder.Keys(),
             QStringList({"start", "total"}) + Repeat("step", fontsHandled) + QStringList{"end"});
    // Each handled font makes exactly one call, so calls and steps must agree.
    QCOMPARE(mRegistration->calls.size(), fontsHandled);
    // The result counts the fonts handled before the cancel, each of
    // which the stand-in answers as changed.
    const QString result =
        fontsHandled == 0
            ? (kind == Kind::Activate
                   ? QStringLiteral(" Activation cancelled: no fonts were activated, nothing changed")
                   : QStringLiteral(" Deactivation cancelled: no fonts were deactivated, nothing changed"))
            : (kind == Kind::Activate
                   ? QStringLiteral(" Attempted to activate %1").arg(fontsHandled) + kActivatedTail
                   : QStringLiteral(" Attempted to deactivate %1").arg(fontsHandled) + kDeactivatedTail);
    // The wording follows the cancel request, not the amount of work left: with all 3 fonts
    // handled the line still reads "Attempted to activate 3" instead of "Activated 3".
    QCOMPARE(window.StatusLabel()->text(), result);
    QVERIFY(window.Tasks()->LoadingWindow()->IsClosed());
    QVERIFY(!window.Tasks()->LoadingWindow()->Cancel());
    QVERIFY(window.Tasks()->Cancel());

    // A cancel left by that task does not stop the next one.
    recorder.onBatch = nullptr;
    mRegistration->calls.clear();
    QVERIFY(window.Tasks()->Start(kind));
    // The new task has a new window whose flag starts unset; the task's own flag is checked after
    // the run.
    QVERIFY(!window.Tasks()->LoadingWindow()->Cancel());
    QVERIFY(WaitForTaskEnd(window));
    QVERIFY(!window.Tasks()->Cancel());
    QCOMPARE(mRegistration->calls.size(), 3);
    QVERIFY(
        window.StatusLabel()->text().startsWith(kind == Kind::Activate ? " Activated 3" : " Deactivated 3"));
}

void FontTasksTest::activationFollowsTheListAsItChanges_data()
{
    QTest::addColumn<int>("change"); // fonts appended (> 0) or removed (< 0)
    QTest::addColumn<int>("increments");
    // One font has been handled when the list changes. Taking two from three leaves a list of 1,
    // so the run ends after 1 step; adding two makes it 5, and the run goes on to the fifth.
    QTest::newRow("two removed") << -2 << 1;
    QTest::newRow("two appended") << 2 << 5;
}

void FontTasksTest::activationFollowsTheListAsItChanges()
{
    QFETCH(int, change);
    QFETCH(int, increments);
    MainWindow window;
    QVERIFY(OpenWindowSlicingEveryPass(window));
    QVERIFY(LoadFolder(window, FolderOfFonts(3)));
    mRegistration->calls.clear();
    TaskRecorder recorder(window);
    recorder.onBatch = [&](int batch, const BatchSeen &) {
        if (batch != 1)
            return;
        // This is the list that the running task walks, changed between two of its passes. The
        // walk has to compare its position with the present size each time; a size kept from the
        // start would lead it past the end after a removal.
        auto &fonts = window.FontLocations()->AllFonts;
        for (int i = 0; i < qAbs(change); ++i) {
            if (change < 0)
                fonts.removeLast();
            else
                fonts.append(std::make_shared<library::FontFace>("extra", mFolders.filePath("extra.ttf")));
        }
    };
    QVERIFY(window.Tasks()->Start(Kind::Activate));
    QVERIFY(WaitForTaskEnd(window));
    // "total" is sent once and not again after the change. With two fonts added, 5 steps therefore
    // run against a maximum of 3, which the handler accepts.
    QCOMPARE(recorder.Keys(),
             QStringList({"start", "total"}) + Repeat("step", increments) + QStringList{"end"});
    QCOMPARE(recorder.batches.first().barMaximum, 3);
    QCOMPARE(mRegistration->calls.size(), increments);
    QCOMPARE(window.StatusLabel()->text(), QStringLiteral(" Activated %1").arg(3 + change) + kActivatedTail);
}

// Provides the program's main with a QApplication, which the widgets need. It covers the whole
// class, including the test functions defined in the other source, so it must appear only once in
// the program.
TYPORAMA_TEST_MAIN_WITH_HOME(QApplication, FontTasksTest)
