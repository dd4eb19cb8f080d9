// How fast fonts are added for this program, against fontconfig reading the
// same files: a folder load adds every file privately, and must stay well
// under what parsing the files would cost.
//
//   private_fonts_bench [folder [count]]
//
// Makes `count` (default 2000) links to the font files under `folder`
// (default /usr/share/fonts) in a temporary folder, then times
//  - the private addition of each, bound by name on every call as the
//    loaders do;
//  - `fc-scan` over the same links, in one process;
//  - resolving the first 100 of them (the cost moved to the first drawing).

#include "platform/font_registration.h"
#include "platform/private_fonts.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace platform;

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/usr/share/fonts");
    const int count = argc > 2 ? QByteArray(argv[2]).toInt() : 2000;

    QStringList fonts;
    QDirIterator files(source, {QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        fonts.append(files.next());
    if (fonts.isEmpty() || count < 1) {
        std::fprintf(stderr, "No font files under %s\n", qPrintable(source));
        return 1;
    }

    QTemporaryDir folder;
    QStringList links;
    for (int i = 0; i < count; ++i) {
        const QString &font = fonts.at(i % fonts.size());
        const QString link = folder.filePath(QStringLiteral("%1-%2").arg(i).arg(QFileInfo(font).fileName()));
        if (!QFile::link(font, link)) {
            std::fprintf(stderr, "Cannot link %s\n", qPrintable(link));
            return 1;
        }
        links.append(link);
    }

    QElapsedTimer timer;
    timer.start();
    int added = 0;
    for (const QString &link : links)
        added += CurrentFontRegistration().AddForThisProgram(link);
    const double addSeconds = timer.nsecsElapsed() / 1e9;

    timer.restart();
    QProcess scan;
    scan.start(QStringLiteral("fc-scan"), QStringList{QStringLiteral("--format=%{file}\\n")} + links);
    const bool scanned = scan.waitForFinished(600000) && scan.exitStatus() == QProcess::NormalExit;
    const double scanSeconds = timer.nsecsElapsed() / 1e9;

    const int resolveCount = qMin(100, int(links.size()));
    timer.restart();
    for (int i = 0; i < resolveCount; ++i)
        PrivateFonts::Instance().Resolve(links.at(i));
    const double resolveSeconds = timer.nsecsElapsed() / 1e9;

    std::printf("fonts: %d (%d added)\n", count, added);
    std::printf("private addition: %.1f ms, %.0f fonts/s\n", addSeconds * 1e3, count / addSeconds);
    if (scanned) {
        std::printf("fc-scan: %.1f ms, %.0f fonts/s\n", scanSeconds * 1e3, count / scanSeconds);
        std::printf("private addition / fc-scan: %.3f\n", addSeconds / scanSeconds);
    } else {
        std::printf("fc-scan: did not run\n");
    }
    std::printf("first resolution: %.2f ms per font (%d fonts)\n", resolveSeconds * 1e3 / resolveCount,
                resolveCount);
    return 0;
}
