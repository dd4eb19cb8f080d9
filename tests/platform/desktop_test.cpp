/*
 * Checks that revealing a file asks the file manager over D-Bus, falls back to opening the
 * containing folder when that fails, and that the process-wide desktop can be swapped. Two
 * observers record the effects: a handler for file URLs set for the whole run, and an object
 * exported on a private bus. The bus is started by the first test that needs it and shared until
 * the final cleanup. Calls and answers on it pass through the event loop, so those results are
 * awaited, while the fallback without a bus is compared at once.
 */
#include "platform/desktop.h"
#include "support/test_environment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace platform;

namespace {

// Stands in for the desktop's opener: QDesktopServices hands it every file
// URL, so no test starts a real program.
class Opener : public QObject
{
    Q_OBJECT

public slots:
    void Open(const QUrl &url) { opened.append(url); }

public:
    QList<QUrl> opened;
};

// A file manager on the test's own bus that takes note of what it was asked
// to show.
class FileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public slots:
    // ExportAllSlots publishes this slot under the interface named in the class info, so its name
    // and argument types, a string list and a string, are what a caller's message has to match.
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        shownItems.append(uris);
        startupIds.append(startupId);
    }

public:
    QList<QStringList> shownItems;
    QStringList startupIds;
};

// A bus of our own, without service activation, so that no real file
// manager is started and the user's session bus is never reached.
const char kBusConfiguration[] = "<busconfig>\n"
                                 "  <type>session</type>\n"
                                 "  <listen>unix:tmpdir=%1</listen>\n"
                                 "  <auth>EXTERNAL</auth>\n"
                                 "  <policy context='default'>\n"
                                 "    <allow send_destination='*' eavesdrop='true'/>\n"
                                 "    <allow eavesdrop='true'/>\n"
                                 "    <allow own='*'/>\n"
                                 "  </policy>\n"
                                 "</busconfig>\n";

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");

} // namespace

class DesktopTest : public QObject
{
    Q_OBJECT

public:
    explicit DesktopTest(const test_support::TemporaryHome &) {}

private slots:
    void initTestCase()
    {
        QVERIFY(mFolder.isValid());
        // The slot is found by its name in the string, so renaming Open without changing it here
        // compiles but no longer receives URLs.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &mOpener, "Open");
        mFile = mFolder.filePath(QStringLiteral("Folder with blanks/Font file #1.ttf"));
        QVERIFY(QDir().mkpath(QFileInfo(mFile).path()));
        QFile file(mFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Built by hand as a check on the encoding: blanks become %20 and the # becomes %23,
        // giving "Folder%20with%20blanks/Font%20file%20%231.ttf" at the end. Left as it is, the #
        // would begin a fragment and cut the file name short. Slashes are exempt, so the path
        // keeps its parts.
        mFileUrl = QStringLiteral("file://") + QString::fromUtf8(QUrl::toPercentEncoding(mFile, "/"));
    }

    void cleanupTestCase()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // Without an address no test got as far as connecting to the bus.
        if (mBusAddress.isEmpty())
            return;
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("file manager"));
        mBus.terminate();
        mBus.waitForFinished(5000);
    }

    // The opener outlives the single tests, so its list has to start empty for the counts below to
    // hold.
    void init() { mOpener.opened.clear(); }

    void revealAsksTheFileManager()
    {
        StartBus();
        QDBusConnection managerBus =
            QDBusConnection::connectToBus(mBusAddress, QStringLiteral("file manager"));
        FileManager manager;
        QVERIFY(managerBus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                          QDBusConnection::ExportAllSlots));
        QVERIFY(managerBus.registerService(kFileManagerService));

        SystemDesktop desktop(QDBusConnection::connectToBus(mBusAddress, QStringLiteral("client")));
        desktop.RevealFile(mFile);
        // The call does not wait for the file manager.
        QVERIFY(manager.shownItems.isEmpty());
        // Waiting here runs the event loop, which delivers the call to the manager in this same
        // thread.
        QTRY_COMPARE(manager.shownItems, QList<QStringList>{QStringList{mFileUrl}});
        QCOMPARE(manager.startupIds, QStringList{QString()});
        // Let the answer come back: the folder is not opened as well.
        QTest::qWait(200);
        QVERIFY(mOpener.opened.isEmpty());

        // The manager is a local object, so it leaves the bus before it is destroyed. The next
        // test also relies on the service name being free again.
        managerBus.unregisterService(kFileManagerService);
        managerBus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    }

    void revealOpensTheFolderWhenNoFileManagerAnswers()
    {
        StartBus();
        const QDBusConnection client = QDBusConnection::connectToBus(mBusAddress, QStringLiteral("client"));
        QVERIFY(!client.interface()->isServiceRegistered(kFileManagerService));
        SystemDesktop desktop(client);
        desktop.RevealFile(mFile);
        // The fallback hangs on the bus's error answer, which arrives through the event loop, so
        // nothing is open yet.
        QVERIFY(mOpener.opened.isEmpty());
        QTRY_COMPARE(mOpener.opened, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(mFile).path())});
    }

    void revealOpensTheFolderWithoutABus()
    {
        SystemDesktop desktop(QDBusConnection(QStringLiteral("never connected")));
        desktop.RevealFile(mFile);
        // With no connection there is no answer to wait for: the folder is open when the call
        // returns.
        QCOMPARE(mOpener.opened, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(mFile).path())});
        // An empty path opens nothing, so the count stays at the one folder from before.
        desktop.RevealFile(QString());
        QCOMPARE(mOpener.opened.size(), 1);
    }

    void openUrlGoesToTheDesktopsOpener()
    {
        SystemDesktop desktop(QDBusConnection(QStringLiteral("never connected")));
        QVERIFY(desktop.OpenUrl(QUrl::fromLocalFile(mFile)));
        QCOMPARE(mOpener.opened, QList<QUrl>{QUrl::fromLocalFile(mFile)});
    }

    void currentDesktopIsReplaceable()
    {
        QVERIFY(dynamic_cast<SystemDesktop *>(&CurrentDesktop()));
        auto recording = std::make_shared<RecordingDesktop>();
        const std::shared_ptr<Desktop> previous = SetDesktop(recording);
        QVERIFY(std::dynamic_pointer_cast<SystemDesktop>(previous));

        CurrentDesktop().RevealFile(mFile);
        recording->SetOpenResult(false);
        QVERIFY(!CurrentDesktop().OpenUrl(QUrl::fromLocalFile(mFile)));
        using Kind = RecordingDesktop::Call::Kind;
        // A reveal is recorded with the plain path, an opened URL in its encoded form, and the
        // call is recorded even though it was told to fail.
        const QList<RecordingDesktop::Call> expected{{Kind::RevealFile, mFile}, {Kind::OpenUrl, mFileUrl}};
        QCOMPARE(recording->calls, expected);
        QVERIFY(mOpener.opened.isEmpty());

        // Null brings back the system desktop and hands out the replacement, which keeps the
        // recording from leaking into other tests.
        QCOMPARE(SetDesktop(nullptr), recording);
        QVERIFY(dynamic_cast<SystemDesktop *>(&CurrentDesktop()));
    }

private:
    void StartBus()
    {
        // The address doubles as the sign that the daemon runs, so later calls reuse it.
        if (!mBusAddress.isEmpty())
            return;
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        const QString configuration = mFolder.filePath(QStringLiteral("bus.conf"));
        QFile file(configuration);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QString::fromLatin1(kBusConfiguration).arg(QDir::tempPath()).toUtf8());
        file.close();
        // Without forking the daemon stays our child, which terminate() can reach. It prints its
        // address to descriptor 1, the output read below.
        mBus.start(daemon, {QStringLiteral("--config-file=") + configuration, QStringLiteral("--nofork"),
                            QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        QVERIFY(mBus.waitForStarted());
        // A complete line is awaited, since a partial read would give a truncated address.
        QTRY_VERIFY_WITH_TIMEOUT(mBus.canReadLine(), 10000);
        mBusAddress = QString::fromUtf8(mBus.readLine()).trimmed();
        QVERIFY(!mBusAddress.isEmpty());
    }

    QTemporaryDir mFolder;
    QString mFile;
    QString mFileUrl;
    Opener mOpener;
    QProcess mBus;
    QString mBusAddress;
};

TYPORAMA_TEST_MAIN_WITH_HOME(QGuiApplication, DesktopTest)

#include "desktop_test.moc"
