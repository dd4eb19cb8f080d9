// Measures a whole font-folder load (records, classification, the private
// addition, progress messages and yields) over a folder of at least 2,000
// font files, beside fc-scan over the same folder, and the growth of the
// program's resident memory. Run it by hand: it is not a test.
//
//   library_load_bench [number of font files, default 2000] [--eager-qt]
//                      [--folder FOLDER] [--runs N] [--no-scan]
//   library_load_bench --make-folder FOLDER [number of font files]
//
// Without --folder the bench links the given number of font files from the
// system fonts folder into a temporary folder, repeating files where the
// system has fewer. --make-folder instead makes, once, a folder that any
// build can load: FOLDER/fonts holds that many links, each to a distinct
// small file of FOLDER/targets (the load never reads a file's contents).
// --folder loads FOLDER/fonts as made so, so that two builds time the very
// same folder. --runs repeats each load N times (default 1) and reports the
// median; --no-scan leaves fc-scan out.
//
// --eager-qt replaces the platform's private addition by one that registers
// every file with Qt's font database at once, to show what an eager addition
// would cost.

#include "framework/cooperative_task.h"
#include "framework/task_runner.h"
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

#include <algorithm>
#include <cstdio>
#include <ctime>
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

// Makes FOLDER/targets with `count` distinct small files and FOLDER/fonts
// with one link to each, named like fonts, OpenType and TrueType in turn.
bool MakeLinkFolder(const QString &folder, qsizetype count)
{
    const QDir root(folder);
    if (!root.mkpath(QStringLiteral("targets")) || !root.mkpath(QStringLiteral("fonts")))
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        const QString target = root.filePath(QStringLiteral("targets/") + number + QStringLiteral(".bin"));
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(number.toLatin1()) < 0)
            return false;
        file.close();
        const QString link = root.filePath(QStringLiteral("fonts/Font-") + number +
                                           (i % 2 ? QStringLiteral(".otf") : QStringLiteral(".ttf")));
        if (!QFile::link(target, link))
            return false;
    }
    return true;
}

// The processor time this process has used: on a busy machine it varies far
// less than the wall-clock time.
qint64 CpuNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

qint64 Median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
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
    const auto takeOption = [&](const QString &option) {
        const qsizetype at = arguments.indexOf(option);
        if (at < 0 || at + 1 >= arguments.size())
            return QString();
        const QString value = arguments.at(at + 1);
        arguments.remove(at, 2);
        return value;
    };
    const bool eagerQt = arguments.removeAll(QStringLiteral("--eager-qt")) > 0;
    const bool scanWanted = arguments.removeAll(QStringLiteral("--no-scan")) == 0;
    const QString makeFolder = takeOption(QStringLiteral("--make-folder"));
    const QString givenFolder = takeOption(QStringLiteral("--folder"));
    const int runs = std::max(1, takeOption(QStringLiteral("--runs")).toInt());
    const qsizetype wanted = arguments.isEmpty() ? 2000 : arguments.first().toLongLong();

    if (!makeFolder.isEmpty()) {
        if (!MakeLinkFolder(makeFolder, wanted)) {
            std::fprintf(stderr, "Could not make %lld font links in %s.\n", qint64(wanted),
                         qPrintable(makeFolder));
            return 1;
        }
        std::printf("Made %s/fonts: %lld links to distinct files.\n", qPrintable(makeFolder), qint64(wanted));
        return 0;
    }

    QTemporaryDir temporaryFolder;
    QString fontFolderPath = temporaryFolder.path();
    qsizetype fileCount = 0;
    if (!givenFolder.isEmpty()) {
        fontFolderPath = QDir(givenFolder).filePath(QStringLiteral("fonts"));
        fileCount = QDir(fontFolderPath).entryList(QDir::Files).size();
        std::printf("Folder: %s, %lld font files (links to distinct files)\n", qPrintable(fontFolderPath),
                    qint64(fileCount));
    } else {
        qsizetype distinctFiles = 0;
        fileCount = MakeFontFolder(fontFolderPath, wanted, distinctFiles);
        if (fileCount < wanted) {
            std::fprintf(stderr, "Could only make %lld of %lld font links from %s.\n", qint64(fileCount),
                         qint64(wanted), qPrintable(kSystemFonts));
            return 1;
        }
        std::printf("Folder: %lld font files (symbolic links to %lld distinct files under %s)\n",
                    qint64(fileCount), qint64(distinctFiles), qPrintable(kSystemFonts));
    }

    std::shared_ptr<platform::FontRegistration> previousRegistration;
    if (eagerQt) {
        previousRegistration = platform::SetFontRegistration(std::make_shared<EagerQtRegistration>());
        std::printf("Note: every file is registered with Qt's font database during the load (--eager-qt).\n");
    }

    const auto folder = std::make_shared<library::FontFolder>(QStringLiteral("Bench"), fontFolderPath);
    framework::SimpleCancelFlag window;

    // On a cooperative thread with a real event loop: every yield goes
    // through the event loop and every batch of messages is delivered.
    const qint64 residentBefore = ResidentKilobytes();
    library::FontLocations library;
    QElapsedTimer timer;
    QList<qint64> cooperativeTimes;
    QList<qint64> cooperativeCpuTimes;
    qint64 cpuStart = 0;
    qsizetype batches = 0;
    qsizetype increments = 0;
    for (int run = 0; run < runs; ++run) {
        framework::CooperativeTask thread;
        thread.SetRunHandler([&](framework::CooperativeTask &self) {
            return library.LoadFontFolderFiles(folder, &self, &window);
        });
        batches = 0;
        increments = 0;
        QEventLoop loop;
        QObject::connect(&thread, &framework::CooperativeTask::ProgressReported, &loop,
                         [&](const framework::TaskProgressBatch &batch) {
                             ++batches;
                             for (const auto &message : batch) {
                                 if (message.kind == framework::TaskProgress::Kind::Step)
                                     ++increments;
                                 if (message.kind == framework::TaskProgress::Kind::End) {
                                     cooperativeTimes.append(timer.nsecsElapsed());
                                     cooperativeCpuTimes.append(CpuNanoseconds() - cpuStart);
                                     loop.quit();
                                 }
                             }
                         });
        cpuStart = CpuNanoseconds();
        timer.start();
        thread.Start();
        loop.exec();
    }
    const qint64 cooperativeNanoseconds = Median(cooperativeTimes);
    const qint64 residentAfter = ResidentKilobytes();
    const qsizetype listed = library.AllFonts.size();

    // Synchronously: the loader's own cost, without the event loop.
    QList<qint64> synchronousTimes;
    QList<qint64> synchronousCpuTimes;
    for (int run = 0; run < runs; ++run) {
        library::FontLocations synchronousLibrary;
        framework::SynchronousRunner synchronousThread;
        cpuStart = CpuNanoseconds();
        timer.start();
        framework::RunSynchronously(
            synchronousLibrary.LoadFontFolderFiles(folder, &synchronousThread, &window));
        synchronousTimes.append(timer.nsecsElapsed());
        synchronousCpuTimes.append(CpuNanoseconds() - cpuStart);
    }
    const qint64 synchronousNanoseconds = Median(synchronousTimes);

    // fc-scan parses every file of the same folder.
    QProcess scan;
    bool scanned = false;
    qint64 scanNanoseconds = 0;
    if (scanWanted) {
        timer.start();
        scan.start(QStringLiteral("fc-scan"),
                   {QStringLiteral("--format"), QStringLiteral("%{file}\n"), fontFolderPath});
        scanned = scan.waitForFinished(600000) && scan.exitStatus() == QProcess::NormalExit;
        scanNanoseconds = timer.nsecsElapsed();
    }
    const qsizetype scannedFaces = scanned ? scan.readAllStandardOutput().count('\n') : 0;

    if (previousRegistration)
        platform::SetFontRegistration(previousRegistration);

    std::printf("Median of %d runs each.\n", runs);
    std::printf("Cooperative load:  %8.1f ms  %9.0f fonts/s  (%lld listed, %lld increments, %lld batches)\n",
                cooperativeNanoseconds / 1e6, PerSecond(fileCount, cooperativeNanoseconds), qint64(listed),
                qint64(increments), qint64(batches));
    std::printf("Processor time:    %8.1f ms cooperative, %.1f ms synchronous\n",
                Median(cooperativeCpuTimes) / 1e6, Median(synchronousCpuTimes) / 1e6);
    std::printf("Synchronous load:  %8.1f ms  %9.0f fonts/s\n", synchronousNanoseconds / 1e6,
                PerSecond(fileCount, synchronousNanoseconds));
    if (scanned) {
        std::printf("fc-scan:           %8.1f ms  %9.0f fonts/s  (%lld faces)\n", scanNanoseconds / 1e6,
                    PerSecond(fileCount, scanNanoseconds), qint64(scannedFaces));
        std::printf("Load / fc-scan:    %8.3f cooperative, %.3f synchronous (target at most 0.5)\n",
                    double(cooperativeNanoseconds) / double(scanNanoseconds),
                    double(synchronousNanoseconds) / double(scanNanoseconds));
    } else if (scanWanted) {
        std::printf("fc-scan:           could not be run (%s)\n", qPrintable(scan.errorString()));
    }
    std::printf("Resident memory:   %+.1f MB for %lld fonts loaded (%lld kB before, %lld kB after; target at "
                "most 30 MB)\n",
                (residentAfter - residentBefore) / 1024.0, qint64(fileCount), residentBefore, residentAfter);
    return 0;
}
