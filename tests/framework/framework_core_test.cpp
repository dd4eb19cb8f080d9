/*
 * Runs the framework's parts that need no window: coroutine tasks, message boxes, the report of
 * unhandled exceptions, the data folder and folder items. RunSynchronously drives the small
 * coroutines Passes and Throws to their end, while the runner and the cancel flag record what
 * happened. The box tests install a recording sink for their scope and compare its entries. The
 * folder tests work under mData through XDG_DATA_HOME, so a test that redirects the variable has
 * to set it back.
 */
#include "framework/app_data_folder.h"
#include "framework/exceptions.h"
#include "framework/folder_item.h"
#include "framework/message_box.h"
#include "framework/task_runner.h"
#include "framework/unhandled_exception.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace framework;

namespace {

// Either way out reports the end once, through the early co_return or after the loop. The runner
// and the flag are held by reference and must outlive the task.
Task Passes(TaskRunner &thread, int count, const CancelFlag &cancel)
{
    for (int i = 0; i < count; ++i) {
        if (cancel.Cancel()) {
            thread.ReportEnd();
            co_return;
        }
        thread.ReportStep();
        co_await thread.Yield();
    }
    thread.ReportEnd();
}

Task Throws(TaskRunner &thread)
{
    co_await thread.Yield();
    throw IOException(QStringLiteral("disk gone"), 5);
}

} // namespace

class FrameworkCoreTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(mData.isValid()); }

    void synchronousThreadRunsAndStopsAtTheCancelPoll()
    {
        SynchronousRunner thread;
        SimpleCancelFlag cancel;
        // The flag turns true in the second yield. Polls 1 and 2 read false and each lead to a
        // step; poll 3 reads true and ends the task, hence two steps and three reads for a count
        // of 5.
        thread.onYield = [&](int yields) {
            cancel.value = yields == 2;
        };
        RunSynchronously(Passes(thread, 5, cancel));
        QCOMPARE(thread.Keys(), QStringList({"step", "step", "end"}));
        QCOMPARE(cancel.reads, 3);
    }

    void synchronousRunRethrows()
    {
        SynchronousRunner thread;
        try {
            RunSynchronously(Throws(thread));
            // Without this a run that swallowed the exception would pass, since the checks stand
            // in the catch block.
            QFAIL("no exception");
        } catch (const IOException &error) {
            QCOMPARE(error.ErrorCode(), 5);
            QCOMPARE(error.Message(), QStringLiteral("disk gone"));
        }
    }

    void messageBoxesOnlyOnTheMainThread()
    {
        auto sink = std::make_shared<RecordingMessageBoxSink>();
        ScopedMessageBoxSink scoped(sink);
        bool threw = false;
        // Caught inside the worker, because an exception that leaves a thread's function ends the
        // program. threw is read only after join(), so the threads never touch it at once.
        std::thread worker([&] {
            try {
                ShowMessageBox(MessageBoxIcon::Note, QStringLiteral("hi"), {QStringLiteral("OK")});
            } catch (const ThreadAccessingUIException &) {
                threw = true;
            }
        });
        worker.join();
        QVERIFY(threw);
        QVERIFY(sink->shown.isEmpty());
        // The queued answer is what the call returns. The one recorded box is this one, as the
        // worker's was never shown.
        sink->answers = {1};
        QCOMPARE(ShowMessageBox(MessageBoxIcon::Question, QStringLiteral("Sure?"), {"Yes", "No"}), 1);
        QCOMPARE(sink->shown.size(), 1);
    }

    void unhandledExceptionShowsAStopBox()
    {
        auto sink = std::make_shared<RecordingMessageBoxSink>();
        ScopedMessageBoxSink scoped(sink);
        ReportUnhandledException(std::make_exception_ptr(
            IOException(QStringLiteral("The file /tmp/Grab.ttf could not be read."))));
        // An int carries no message, yet its box must still have some text.
        ReportUnhandledException(std::make_exception_ptr(42));
        QCOMPARE(sink->shown.size(), 2);
        QCOMPARE(sink->shown.at(0).icon, MessageBoxIcon::Stop);
        QVERIFY(sink->shown.at(0).message.contains(QStringLiteral("Grab.ttf")));
        QVERIFY(sink->shown.at(0).message.contains(QStringLiteral("could not be read")));
        QCOMPARE(sink->shown.at(0).buttons, QStringList({"OK"}));
        QVERIFY(!sink->shown.at(1).message.isEmpty());
    }

    void appDataFolderIsMadeOnceAndReturnedAgain()
    {
        const QString expected = QDir(mData.path()).filePath(QStringLiteral("Typorama"));
        // Holds only while no earlier test has asked for the folder; Qt Test runs the slots in the
        // order of their declaration.
        QVERIFY(!QFileInfo::exists(expected));
        const FolderItem first = AppDataFolder();
        QVERIFY(first.IsFolder());
        QCOMPARE(first.NativePath(), expected);
        // The marker tells a folder that was kept from one deleted and made anew.
        QFile marker(QDir(expected).filePath(QStringLiteral("marker")));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        QCOMPARE(AppDataFolder().NativePath(), expected);
        QVERIFY(marker.exists());
        // Removed while the program runs: made again at the next use.
        QVERIFY(QDir(expected).removeRecursively());
        QVERIFY(AppDataFolder().Exists());
    }

    void appDataFolderRefusesAFileInItsPlace()
    {
        QTemporaryDir other;
        qputenv("XDG_DATA_HOME", QFile::encodeName(other.path()));
        QFile file(QDir(other.path()).filePath(QStringLiteral("Typorama")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
        file.close();
        QVERIFY_THROWS_EXCEPTION(IOException, AppDataFolder());
        // "not a folder" is 12 bytes long, so the refusal left the file as it was.
        QCOMPARE(file.size(), qint64(12));
        // Set back before `other` deletes its directory, so that later tests find the folder under
        // mData again.
        qputenv("XDG_DATA_HOME", QFile::encodeName(mData.path()));
    }

    void folderItemNullAndChildren()
    {
        QVERIFY(FolderItem().IsNull());
        QVERIFY(!FolderItem());
        QVERIFY(!FolderItem(QStringLiteral("/tmp")).IsNull());

        QTemporaryDir folder;
        QDir dir(folder.path());
        QVERIFY(dir.mkdir(QStringLiteral("sub")));
        // Made out of order, with a hidden file here and a nested one below, so that the listing
        // has to sort, keep .hidden and stay on one level.
        for (const char *name : {"b.ttf", "a.otf", ".hidden"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QFile nested(dir.filePath(QStringLiteral("sub/nested.ttf")));
        QVERIFY(nested.open(QIODevice::WriteOnly));
        QStringList names;
        for (const FolderItem &child : FolderItem(folder.path()).Children())
            names.append(child.Name());
        QCOMPARE(names, QStringList({".hidden", "a.otf", "b.ttf", "sub"}));
        QVERIFY(FolderItem(dir.filePath(QStringLiteral("missing"))).Children().isEmpty());
        QVERIFY(!FolderItem(dir.filePath(QStringLiteral("missing"))).Exists());
    }

private:
    test_support::TemporaryDataFolder mData;
};

QTEST_GUILESS_MAIN(FrameworkCoreTest)
#include "framework_core_test.moc"
