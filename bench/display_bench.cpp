// How long the font area takes to show a page of fonts never shown before,
// over distinct font files: a Page Down step (UpdateFontDisplay and the
// painting it causes, up to the last sample filled in after the first frame,
// and the first frame alone) of the box view at the design size (panel size S,
// text 28), in a 1200 x 600 window and in a maximised 1920 x 1040 one.
//
//   display_bench [FOLDER [COUNT]]
//
// FOLDER (default /usr/share/fonts) is searched for .ttf, .otf and .ttc
// files; COUNT (default 2000) distinct files are used, in an order shuffled
// the same way at every run, each linked once as "<n>-<file name>", so that,
// as on most Linux systems, no font's name is a family and every face is
// read from its file. For 2,000 distinct
// files, install more fonts than the project's own packages first:
//
//   apt-get install fonts-noto-extra fonts-noto-ui-core fonts-noto-ui-extra
//
// Then the click on a folder of COUNT fonts, and of 10,000, to the first page
// drawn, beside the load alone.
//
// Beside it, in the same run: the same pages drawn the old way, each font
// added to Qt's font database and its sample laid out by Qt, and fc-scan
// over the same files (what parsing them all costs). Each part runs in a
// process of its own, so that none finds another's fonts in its caches.
// Runs on the offscreen platform; prints medians and extremes in ms.

#include "display/font_area.h"
#include "display/font_canvas.h"
#include "display/font_panel.h"
#include "display/page_samples.h"
#include "display/sample_text.h"
#include "framework/controls.h"
#include "framework/cooperative_thread.h"
#include "framework/list_box.h"
#include "framework/task_thread.h"
#include "library/font_face.h"
#include "library/font_locations.h"
#include "locations/location_panel.h"
#include "platform/private_fonts.h"
#include "shell/main_window.h"
#include "tasks/font_tasks.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

namespace {

constexpr int kWarmRepeats = 60;
const QString kSampleText = QStringLiteral("The quick brown fox jumps over the lazy dog");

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
    Figures Slice(qsizetype from, qsizetype to) const
    {
        Figures part;
        part.samples = samples.mid(from, qMax<qsizetype>(0, qMin(to, samples.size()) - from));
        return part;
    }
};

void Print(const char *what, const Figures &figures)
{
    std::printf("  %-34s median %6.2f ms   min %6.2f   max %6.2f   (%lld pages)\n", what, figures.Median(),
                figures.Min(), figures.Max(), static_cast<long long>(figures.samples.size()));
}

// The process's resident memory, from /proc (0 where there is none).
double ResidentMegabytes(const QByteArray &key = "VmRSS:")
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// `count` distinct font files under `source`, in an order shuffled the same
// way at every run: sorted by path, the last pages would hold other kinds of
// font (other scripts, larger files) than the first, and a comparison of
// early and late pages would measure the fonts rather than the program.
QStringList DistinctFontFiles(const QString &source, int count)
{
    QStringList files;
    QDirIterator it(source, {"*.ttf", "*.otf", "*.ttc"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QFileInfo(it.next()).canonicalFilePath());
    files.sort();
    files.removeDuplicates();
    std::shuffle(files.begin(), files.end(), std::mt19937(12));
    return files.mid(0, count);
}

// Whether every shown panel's sample is drawn.
bool PageComplete(MainWindow &window)
{
    for (FontPanelContainer *panel : std::as_const(window.FontArea()->Panels())) {
        if (!panel->isHidden() && !panel->SampleIsPrepared())
            return false;
    }
    return true;
}

struct PageTimes
{
    double firstFrame = 0;
    double complete = 0;
    bool pending = false;
};

// Runs `step` and paints what it changed, as the event loop would before the
// user sees it: the first frame. Then runs the event loop until the samples
// left pending after the first frame are drawn and painted: the whole page.
// Times in ms.
PageTimes Timed(MainWindow &window, const std::function<void()> &step)
{
    PageTimes times;
    QElapsedTimer timer;
    timer.start();
    step();
    window.FontArea()->Canvas()->repaint();
    times.firstFrame = timer.nsecsElapsed() / 1e6;
    times.pending = !PageComplete(window);
    if (times.pending) {
        do {
            QCoreApplication::processEvents();
        } while (!PageComplete(window));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    times.complete = timer.nsecsElapsed() / 1e6;
    return times;
}

// Pages through the fonts in a window of `size`, each page new, then again
// over the last pages; prints the figures.
int RunPages(const QStringList &files, const QSize &size, bool all)
{
    QTemporaryDir fontFolder;
    QList<std::shared_ptr<library::FontFace>> faces;
    for (int i = 0; i < files.size(); ++i) {
        const QString link = fontFolder.filePath(
            QStringLiteral("%1-%2").arg(i, 5, 10, QLatin1Char('0')).arg(QFileInfo(files.at(i)).fileName()));
        if (!QFile::link(files.at(i), link)) {
            std::fprintf(stderr, "Cannot link %s\n", qPrintable(link));
            return 1;
        }
        // As the folder loader does: recorded for this program, not yet read.
        platform::PrivateFonts::Instance().Add(link);
        faces.append(std::make_shared<library::FontFace>(framework::FolderItem(link)));
    }

    const QStringList familiesBefore = QFontDatabase::families();
    MainWindow window;
    window.resize(size);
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
    window.FontArea()->ShowLoadedFonts();
    window.FontArea()->Canvas()->repaint();
    const double residentAtStart = ResidentMegabytes();
    const double anonymousAtStart = ResidentMegabytes("RssAnon:");

    framework::ScrollBar *scrollbar = window.FontArea()->ScrollBar();
    const int pageStep = scrollbar->PageStep();
    const int pages = (int(faces.size()) + pageStep - 1) / pageStep;
    // A key pressed on the canvas, as the keyboard delivers it.
    const auto press = [&](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window.FontArea()->Canvas(), &event);
    };
    const auto pageDown = [&] {
        press(Qt::Key_PageDown);
    };

    // Cold: every Page Down shows fonts never drawn before.
    Figures cold;
    Figures coldFirstFrame;
    int pendingPages = 0;
    const int coldPages = all ? pages - 1 : qMin(pages - 1, 40);
    for (int page = 1; page <= coldPages; ++page) {
        const PageTimes times = Timed(window, pageDown);
        cold.samples.append(times.complete);
        coldFirstFrame.samples.append(times.firstFrame);
        pendingPages += times.pending;
    }
    const double residentAfter = ResidentMegabytes();
    const double anonymousAfter = ResidentMegabytes("RssAnon:");

    // Warm: back and forth between the last two pages shown.
    Figures warm;
    for (int repeat = 0; repeat < kWarmRepeats; ++repeat) {
        const bool up = repeat % 2 == 0;
        warm.samples.append(Timed(window, [&] { press(up ? Qt::Key_PageUp : Qt::Key_PageDown); }).complete);
    }

    std::printf("%lld distinct fonts, box view, window %d x %d (canvas %d x %d), %d panels a page\n",
                static_cast<long long>(faces.size()), size.width(), size.height(),
                window.FontArea()->Canvas()->width(), window.FontArea()->Canvas()->height(), pageStep);
    Print("Page Down, cold, every page", cold);
    Print("Page Down, cold, first frame", coldFirstFrame);
    std::printf("  %-34s %d of %d (frame budget %.0f ms)\n", "pages filled in after the first frame",
                pendingPages, coldPages, display::PageSamples::FrameBudget().count() / 1e6);
    if (all) {
        Print("Page Down, cold, pages 1-25", cold.Slice(0, 25));
        Print("Page Down, cold, pages 226-250", cold.Slice(225, 250));
        const double first = cold.Slice(0, 25).Median();
        if (first > 0)
            std::printf("  %-34s %.2f\n", "later pages / first pages", cold.Slice(225, 250).Median() / first);
    }
    Print("Page Down, warm", warm);
    std::printf(
        "  resident memory: %+.1f MB after drawing %d pages, %+.1f MB of it not file pages (face cache "
        "%.1f MB)\n",
        residentAfter - residentAtStart, coldPages, anonymousAfter - anonymousAtStart,
        display::SampleFaceCacheBytes() / 1048576.0);
    std::printf("  Qt's font families: %lld before, %lld after\n",
                static_cast<long long>(familiesBefore.size()),
                static_cast<long long>(QFontDatabase::families().size()));
    std::fflush(stdout);
    return 0;
}

// The same pages drawn the old way: each font added to Qt's font database
// and its sample laid out and drawn by Qt, eight panels a page.
int RunOldWay(const QStringList &files, int pageSize, int pageCount)
{
    QImage canvas(200, 200, QImage::Format_ARGB32_Premultiplied);
    Figures pages;
    for (int page = 0; page < pageCount && (page + 1) * pageSize <= files.size(); ++page) {
        QElapsedTimer timer;
        timer.start();
        QList<QFont> fonts;
        for (int i = 0; i < pageSize; ++i) {
            const int id = QFontDatabase::addApplicationFont(files.at(page * pageSize + i));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            QFont font(families.value(0));
            font.setPointSize(28);
            fonts.append(font);
        }
        for (const QFont &font : std::as_const(fonts)) {
            canvas.fill(Qt::white);
            QPainter painter(&canvas);
            QTextLayout layout(kSampleText, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            qreal y = 0;
            while (y < 160) {
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                line.setLineWidth(178);
                line.setPosition(QPointF(0, y));
                y += line.height();
            }
            layout.endLayout();
            layout.draw(&painter, QPointF(11, 9));
        }
        pages.samples.append(timer.nsecsElapsed() / 1e6);
    }
    std::printf("The old way: %d fonts a page added to Qt's font database and drawn by Qt\n", pageSize);
    Print("page, cold, every page", pages);
    Print("page, cold, pages 1-25", pages.Slice(0, 25));
    Print("page, cold, pages 226-250", pages.Slice(225, 250));
    std::fflush(stdout);
    return 0;
}

// Loads a folder of `count` fonts in the window as a user does, by a click
// on its row in the folder list, and times the click to the first page
// drawn, beside the load alone (the library's own load, without a window).
int RunLoad(const QString &source, int count)
{
    QStringList files = DistinctFontFiles(source, count);
    if (files.isEmpty())
        return 1;
    QTemporaryDir fontFolder;
    for (int i = 0; i < count; ++i) {
        const QString &file = files.at(i % files.size());
        if (!QFile::link(file, fontFolder.filePath(QStringLiteral("%1-%2")
                                                       .arg(i, 5, 10, QLatin1Char('0'))
                                                       .arg(QFileInfo(file).fileName())))) {
            return 1;
        }
    }
    const QString lists = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Typorama"));
    QDir().mkpath(lists);
    QFile list(QDir(lists).filePath(QStringLiteral("FontFolders.cfg")));
    if (!list.open(QIODevice::WriteOnly) ||
        list.write("Bench\n" + QFile::encodeName(fontFolder.path()) + "\n") < 0) {
        return 1;
    }
    list.close();

    // The load alone.
    const auto folder = std::make_shared<library::FontFolder>(QStringLiteral("Bench"), fontFolder.path());
    framework::SimpleCancelFlag cancel;
    library::FontLocations alone;
    framework::SynchronousThread thread;
    QElapsedTimer timer;
    timer.start();
    framework::RunSynchronously(alone.LoadFontFolderFiles(folder, &thread, &cancel));
    const double loadAlone = timer.nsecsElapsed() / 1e6;

    MainWindow window;
    window.resize(1200, 600);
    window.show();
    QCoreApplication::processEvents();
    framework::ListBox *folders = window.Locations()->FolderList();
    if (folders->count() < 1)
        return 1;
    const QPoint row = folders->visualItemRect(folders->item(0)).center();
    timer.start();
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, row);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (window.Tasks()->IsRunning());
    window.FontArea()->Canvas()->repaint();
    const double firstPage = timer.nsecsElapsed() / 1e6;
    std::printf("Loading %d fonts (links to %lld distinct files) in the window, 1200 x 600\n", count,
                static_cast<long long>(files.size()));
    std::printf(
        "  click to first page drawn: %.0f ms; the load alone: %.0f ms; ratio %.2f (%lld fonts listed)\n",
        firstPage, loadAlone, firstPage / qMax(0.001, loadAlone),
        static_cast<long long>(window.FontLocations()->AllFonts.size()));
    std::fflush(stdout);
    return 0;
}

int RunChild(const QStringList &arguments)
{
    const QString mode = arguments.value(0);
    const QStringList files = DistinctFontFiles(arguments.value(1), arguments.value(2).toInt());
    if (mode == QLatin1String("pages"))
        return RunPages(files, QSize(arguments.value(3).toInt(), arguments.value(4).toInt()),
                        arguments.value(5) == QLatin1String("all"));
    if (mode == QLatin1String("load"))
        return RunLoad(arguments.value(1), arguments.value(2).toInt());
    if (mode == QLatin1String("old"))
        return RunOldWay(files, 8, 250);
    return 2;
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

    QStringList arguments = application.arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--child"))
        return RunChild(arguments.mid(1));

    const QString source = arguments.value(0, QStringLiteral("/usr/share/fonts"));
    const int count = arguments.size() > 1 ? arguments.at(1).toInt() : 2000;
    if (count < 1) {
        std::fprintf(stderr, "usage: display_bench [FOLDER [COUNT]]\n");
        return 2;
    }
    const QStringList files = DistinctFontFiles(source, count);
    std::printf("%lld distinct font files under %s%s\n", static_cast<long long>(files.size()),
                qPrintable(source),
                files.size() < count ? " (fewer than asked: install more fonts, see the usage)" : "");
    std::fflush(stdout);

    const auto child = [&](const QStringList &childArguments) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  QStringList{"--child", childArguments.first(), source, QString::number(count)} +
                      childArguments.mid(1));
        return run.waitForFinished(-1) && run.exitCode() == 0;
    };
    if (!child({"pages", "1200", "600", "all"}) || !child({"pages", "1920", "1040", "some"}) ||
        !child({"old"}))
        return 1;
    // The load of a folder, and of one of 10,000 fonts (files repeated where
    // there are fewer: the load reads no file).
    for (const int loaded : {count, 10000}) {
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {"--child", "load", source, QString::number(loaded)});
        if (!run.waitForFinished(-1) || run.exitCode() != 0)
            return 1;
    }

    // fc-scan parses every file once: the floor of reading them at all.
    QElapsedTimer timer;
    timer.start();
    QProcess scan;
    scan.start(QStringLiteral("fc-scan"), QStringList{"--format", "%{file}\n"} + files);
    if (scan.waitForFinished(-1) && scan.exitCode() == 0) {
        const double ms = timer.nsecsElapsed() / 1e6;
        std::printf("fc-scan over the same %lld files: %.0f ms, %.3f ms a file, %.2f ms for 8 files\n",
                    static_cast<long long>(files.size()), ms, ms / qMax<qsizetype>(1, files.size()),
                    8 * ms / qMax<qsizetype>(1, files.size()));
    } else {
        std::printf("fc-scan could not be run\n");
    }
    return 0;
}
