// How long the font area takes to show a page of fonts: one full display
// cycle (UpdateFontDisplay and the painting it causes) of the box view in a
// 1200 x 600 window, and one Page Down step, each the first time its fonts
// are shown (cold: their files are read and added to Qt's font database) and
// again (warm), with 200 and with 2,000 fonts in the location.
//
//   display_bench                 both counts, each in a process of its own
//   display_bench COUNT [FOLDER]  one count; fonts linked from the Debian font
//                                 packages under FOLDER (default /usr/share/fonts)
//
// The fonts are links named "<n>-<file name>", so that, as on most Linux
// systems, no font's name is a family and every face is read from its file.
// Runs on the offscreen platform; prints medians and extremes in ms.

#include "display/font_panel.h"
#include "framework/controls.h"
#include "library/font_face.h"
#include "library/font_locations.h"
#include "platform/private_fonts.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The sub-folders of the fonts folder that hold the Debian packages the
// project uses: DejaVu, Liberation, Cantarell and Noto.
const QStringList kPackageFolders = {"truetype/dejavu", "truetype/liberation2", "opentype/cantarell",
                                     "truetype/noto"};
// Pages of each kind timed per run (fewer when the location has fewer).
constexpr int kPagesPerKind = 40;
constexpr int kWarmRepeats = 60;

struct Figures
{
    QList<double> samples;

    double Median() const
    {
        if (samples.isEmpty())
            return 0;
        QList<double> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        return sorted.at(sorted.size() / 2);
    }
    double Min() const { return samples.isEmpty() ? 0 : *std::min_element(samples.begin(), samples.end()); }
    double Max() const { return samples.isEmpty() ? 0 : *std::max_element(samples.begin(), samples.end()); }
};

void Print(const char *what, const Figures &figures)
{
    std::printf("  %-22s median %6.2f ms   min %6.2f   max %6.2f   (%lld runs)\n", what, figures.Median(),
                figures.Min(), figures.Max(), static_cast<long long>(figures.samples.size()));
}

// The process's resident memory, from /proc (0 where there is none).
double ResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// Runs `step` and paints what it changed, as the event loop would before the
// user sees it; returns the time in ms.
double Timed(MainWindow &window, const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    window.FontCanvas()->repaint();
    return timer.nsecsElapsed() / 1e6;
}

int RunOne(int count, const QString &source)
{
    QStringList files;
    for (const QString &folder : kPackageFolders) {
        QDirIterator it(QDir(source).filePath(folder), {"*.ttf", "*.otf"}, QDir::Files);
        while (it.hasNext())
            files.append(it.next());
    }
    files.sort();
    if (files.isEmpty()) {
        std::fprintf(stderr, "No font files of the font packages under %s\n", qPrintable(source));
        return 1;
    }

    QTemporaryDir fontFolder;
    auto fonts = std::make_shared<library::FontLocations>();
    QList<std::shared_ptr<library::FontFace>> faces;
    for (int i = 0; i < count; ++i) {
        const QString &file = files.at(i % files.size());
        const QString link = fontFolder.filePath(
            QStringLiteral("%1-%2").arg(i, 4, 10, QLatin1Char('0')).arg(QFileInfo(file).fileName()));
        if (!QFile::link(file, link)) {
            std::fprintf(stderr, "Cannot link %s\n", qPrintable(link));
            return 1;
        }
        // As the folder loader does: recorded for this program, not yet read.
        platform::PrivateFonts::Instance().Add(link);
        faces.append(std::make_shared<library::FontFace>(framework::FolderItem(link)));
    }

    MainWindow window;
    window.show();
    QCoreApplication::processEvents();
    library::FontLocations &library = *window.FontLocations();
    for (const auto &face : faces) {
        face->Type = face->GetFontType();
        face->Index = library.AllFonts.size();
        library.AllFonts.append(face);
        (face->Type == library::FontFace::FontType::OpenType ? library.OtfFonts : library.TtfFonts)
            .append(face);
    }
    window.InitialFontDisplay();
    window.FontCanvas()->repaint();

    framework::ScrollBar *scrollbar = window.FontScrollbar();
    const int pageStep = scrollbar->PageStep();
    const int pages = (count + pageStep - 1) / pageStep;
    const auto pageDown = [&] {
        window.FontCanvas_KeyDown(QString(framework::Canvas::kPageDownKey));
    };

    // Cold: every timed page is shown for the first time. Pages alternate
    // between a display cycle moved to (the value set without a redraw) and
    // a Page Down step onto them.
    Figures coldCycle;
    Figures coldPageDown;
    for (int page = 1; page + 1 < pages && coldPageDown.samples.size() < kPagesPerKind; page += 2) {
        {
            const QSignalBlocker quiet(scrollbar);
            scrollbar->SetValue(page * pageStep);
        }
        coldCycle.samples.append(Timed(window, [&] { window.UpdateFontDisplay(); }));
        coldPageDown.samples.append(Timed(window, pageDown));
    }

    // Warm: the same pages again.
    Figures warmCycle;
    Figures warmPageDown;
    for (int repeat = 0; repeat < kWarmRepeats; ++repeat) {
        const int page = 1 + repeat % qMax(1, qMin(pages - 2, 2 * kPagesPerKind));
        {
            const QSignalBlocker quiet(scrollbar);
            scrollbar->SetValue(page * pageStep);
        }
        warmCycle.samples.append(Timed(window, [&] { window.UpdateFontDisplay(); }));
        {
            const QSignalBlocker quiet(scrollbar);
            scrollbar->SetValue((page - 1) * pageStep);
        }
        window.UpdateFontDisplay();
        window.FontCanvas()->repaint();
        warmPageDown.samples.append(Timed(window, pageDown));
    }

    std::printf("%d fonts, box view, canvas %d x %d, %d panels a page\n", count, window.FontCanvas()->width(),
                window.FontCanvas()->height(), pageStep);
    Print("display cycle, cold", coldCycle);
    Print("display cycle, warm", warmCycle);
    Print("Page Down, cold", coldPageDown);
    Print("Page Down, warm", warmPageDown);
    std::printf("  resident memory at the end: %.0f MB\n", ResidentMegabytes());
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    // The window reads and may create its data folder: keep it away from the
    // user's.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QApplication application(argc, argv);

    if (argc > 1) {
        const int count = QByteArray(argv[1]).toInt();
        const QString source =
            argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/usr/share/fonts");
        if (count < 1) {
            std::fprintf(stderr, "usage: display_bench [COUNT [FOLDER]]\n");
            return 2;
        }
        return RunOne(count, source);
    }

    // Each count in a fresh process, so that neither finds the other's fonts
    // in Qt's caches.
    for (const char *count : {"200", "2000"}) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(count)});
        if (!run.waitForFinished(-1) || run.exitCode() != 0)
            return 1;
    }
    return 0;
}
