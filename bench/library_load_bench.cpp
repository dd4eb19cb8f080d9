// Measures a whole font-folder load (records, classification, the private
// addition, progress messages and yields) over a folder of at least 2,000
// font files, beside fc-scan over the same folder, and the growth of the
// program's resident memory. Run it by hand: it is not a test.
//
//   library_load_bench [number of font files, default 2000] [--eager-qt]
//
// --eager-qt replaces the platform's private addition by one that registers
// every file with Qt's font database at once, to show what an eager addition
// would cost.

#include "framework/cooperative_thread.h"
#include "framework/task_thread.h"
#include "library/font_locations.h"
#include "platform/font_registration.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

const QString kSystemFonts = QStringLiteral("/usr/share/fonts");

// Resident memory of this process in kilobytes, from /proc/self/status.
qint64 ResidentKilobytes()
{
    // Files under /proc report no size, so read them whole rather than to atEnd().
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// A private addition that registers each file with Qt's font database at once.
class EagerQtRegistration : public platform::LinkFontRegistration
{
public:
    int AddForThisProgram(const QString &path) override
    {
        return QFontDatabase::addApplicationFont(path) < 0 ? 0 : 1;
    }
};

// Links `count` font files from the system fonts folder into `folder` under
// distinct names, repeating files where the system has fewer.
qsizetype MakeFontFolder(const QString &folder, qsizetype count, qsizetype &distinctFiles)
{
    QStringList sources;
    QDirIterator it(kSystemFonts, {QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (it.hasNext())
        sources.append(it.next());
    sources.sort();
    distinctFiles = sources.size();
    if (sources.isEmpty())
        return 0;
    for (qsizetype i = 0; i < count; ++i) {
        const QString source = sources.at(i % sources.size());
        const QString link = QDir(folder).filePath(
            QStringLiteral("%1-%2").arg(i, 5, 10, QLatin1Char('0')).arg(QFileInfo(source).fileName()));
        if (!QFile::link(source, link))
            return i;
    }
    return count;
}

double PerSecond(qsizetype count, qint64 nanoseconds)
{
    return nanoseconds > 0 ? count * 1e9 / double(nanoseconds) : 0.0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Whatever the platform's addition does, it must not reach the user's own folders.
    QTemporaryDir dataFolder;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataFolder.path()));
    QGuiApplication app(argc, argv);

    QStringList arguments = app.arguments().mid(1);
    const bool eagerQt = arguments.removeAll(QStringLiteral("--eager-qt")) > 0;
    const qsizetype wanted = arguments.isEmpty() ? 2000 : arguments.first().toLongLong();
    QTemporaryDir fontFolder;
    qsizetype distinctFiles = 0;
    const qsizetype fileCount = MakeFontFolder(fontFolder.path(), wanted, distinctFiles);
    if (fileCount < wanted) {
        std::fprintf(stderr, "Could only make %lld of %lld font links from %s.\n", qint64(fileCount),
                     qint64(wanted), qPrintable(kSystemFonts));
        return 1;
    }
    std::printf("Folder: %lld font files (symbolic links to %lld distinct files under %s)\n",
                qint64(fileCount), qint64(distinctFiles), qPrintable(kSystemFonts));

    std::shared_ptr<platform::FontRegistration> previousRegistration;
    if (eagerQt) {
        previousRegistration = platform::SetFontRegistration(std::make_shared<EagerQtRegistration>());
        std::printf("Note: every file is registered with Qt's font database during the load (--eager-qt).\n");
    }

    const auto folder = std::make_shared<library::FontFolder>(QStringLiteral("Bench"), fontFolder.path());
    framework::SimpleCancelFlag window;

    // On a cooperative thread with a real event loop: every yield goes
    // through the event loop and every batch of messages is delivered.
    const qint64 residentBefore = ResidentKilobytes();
    library::FontLocations library;
    framework::CooperativeThread thread;
    thread.SetRunHandler([&](framework::CooperativeThread &self) {
        return library.LoadFontFolderFiles(folder, &self, &window);
    });
    qsizetype batches = 0;
    qsizetype increments = 0;
    QEventLoop loop;
    QElapsedTimer timer;
    qint64 cooperativeNanoseconds = 0;
    QObject::connect(&thread, &framework::CooperativeThread::UserInterfaceUpdate, &loop,
                     [&](const framework::UserInterfaceMessages &batch) {
                         ++batches;
                         for (const auto &message : batch) {
                             if (message.key == QLatin1String("increment"))
                                 ++increments;
                             if (message.key == QLatin1String("end")) {
                                 cooperativeNanoseconds = timer.nsecsElapsed();
                                 loop.quit();
                             }
                         }
                     });
    timer.start();
    thread.Start();
    loop.exec();
    const qint64 residentAfter = ResidentKilobytes();
    const qsizetype listed = library.AllFonts.size();

    // Synchronously: the loader's own cost, without the event loop.
    library::FontLocations synchronousLibrary;
    framework::SynchronousThread synchronousThread;
    timer.start();
    framework::RunSynchronously(synchronousLibrary.LoadFontFolderFiles(folder, &synchronousThread, &window));
    const qint64 synchronousNanoseconds = timer.nsecsElapsed();

    // fc-scan parses every file of the same folder.
    QProcess scan;
    timer.start();
    scan.start(QStringLiteral("fc-scan"),
               {QStringLiteral("--format"), QStringLiteral("%{file}\n"), fontFolder.path()});
    const bool scanned = scan.waitForFinished(600000) && scan.exitStatus() == QProcess::NormalExit;
    const qint64 scanNanoseconds = timer.nsecsElapsed();
    const qsizetype scannedFaces = scan.readAllStandardOutput().count('\n');

    if (previousRegistration)
        platform::SetFontRegistration(previousRegistration);

    std::printf("Cooperative load:  %8.1f ms  %9.0f fonts/s  (%lld listed, %lld increments, %lld batches)\n",
                cooperativeNanoseconds / 1e6, PerSecond(fileCount, cooperativeNanoseconds), qint64(listed),
                qint64(increments), qint64(batches));
    std::printf("Synchronous load:  %8.1f ms  %9.0f fonts/s\n", synchronousNanoseconds / 1e6,
                PerSecond(fileCount, synchronousNanoseconds));
    if (scanned) {
        std::printf("fc-scan:           %8.1f ms  %9.0f fonts/s  (%lld faces)\n", scanNanoseconds / 1e6,
                    PerSecond(fileCount, scanNanoseconds), qint64(scannedFaces));
        std::printf("Load / fc-scan:    %8.3f cooperative, %.3f synchronous (target at most 0.5)\n",
                    double(cooperativeNanoseconds) / double(scanNanoseconds),
                    double(synchronousNanoseconds) / double(scanNanoseconds));
    } else {
        std::printf("fc-scan:           could not be run (%s)\n", qPrintable(scan.errorString()));
    }
    std::printf("Resident memory:   %+.1f MB for %lld fonts loaded (%lld kB before, %lld kB after; target at "
                "most 30 MB)\n",
                (residentAfter - residentBefore) / 1024.0, qint64(fileCount), residentBefore, residentAfter);
    return 0;
}
