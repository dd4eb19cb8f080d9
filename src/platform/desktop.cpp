/*
 * Reveals files and opens URLs through one replaceable object shared by the whole process. A
 * reveal is sent over D-Bus and returns at once; its error handler runs later from the event loop
 * and opens the folder instead. Callers reach the object through CurrentDesktop(), and
 * SetDesktop() swaps it for another, such as the recording one.
 */
#include "platform/desktop.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

namespace platform {

namespace {

const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerObject = QStringLiteral("/org/freedesktop/FileManager1");
const QString kFileManagerInterface = QStringLiteral("org.freedesktop.FileManager1");

// Returns the pointer itself by reference so that SetDesktop() can exchange it; it is built on
// first use.
std::shared_ptr<Desktop> &Current()
{
    static std::shared_ptr<Desktop> desktop = std::make_shared<SystemDesktop>();
    return desktop;
}

} // namespace

SystemDesktop::SystemDesktop(const QDBusConnection &bus) : mBus(bus) {}

void SystemDesktop::RevealFile(const QString &path)
{
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    const QUrl fileUrl = QUrl::fromLocalFile(file.absoluteFilePath());
    const QUrl folderUrl = QUrl::fromLocalFile(file.absolutePath());

    QCoreApplication *application = QCoreApplication::instance();
    if (!mBus && application)
        mBus = QDBusConnection::sessionBus();
    // Without an application mBus may still be empty; testing that first keeps it from being
    // dereferenced.
    if (!application || !mBus->isConnected()) {
        QDesktopServices::openUrl(folderUrl);
        return;
    }

    QDBusMessage call = QDBusMessage::createMethodCall(kFileManagerService, kFileManagerObject,
                                                       kFileManagerInterface, QStringLiteral("ShowItems"));
    // The items as URLs, and no start-up notification id.
    call << QStringList{QString::fromUtf8(fileUrl.toEncoded())} << QString();
    // The watcher belongs to the application until the answer comes, so it
    // outlives this desktop, which a test may replace meanwhile.
    auto *watcher = new QDBusPendingCallWatcher(mBus->asyncCall(call, kFileManagerTimeoutMs), application);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [folderUrl](QDBusPendingCallWatcher *finished) {
                         if (finished->isError())
                             QDesktopServices::openUrl(folderUrl);
                         // Deleted later because the watcher is still emitting this signal.
                         finished->deleteLater();
                     });
}

bool SystemDesktop::OpenUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

Desktop &CurrentDesktop()
{
    // The reference holds only while something owns this desktop; after a swap, that is the
    // pointer SetDesktop() returned.
    return *Current();
}

std::shared_ptr<Desktop> SetDesktop(std::shared_ptr<Desktop> desktop)
{
    if (!desktop)
        desktop = std::make_shared<SystemDesktop>();
    return std::exchange(Current(), std::move(desktop));
}

void RecordingDesktop::RevealFile(const QString &path)
{
    calls.append({Call::Kind::RevealFile, path});
}

bool RecordingDesktop::OpenUrl(const QUrl &url)
{
    // A space in the URL is recorded as %20.
    calls.append({Call::Kind::OpenUrl, QString::fromUtf8(url.toEncoded())});
    return mOpenResult;
}

} // namespace platform
