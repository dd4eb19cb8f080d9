// How long the font area takes to show a page of fonts never shown before,
// over distinct font files, against the least work that shows the same
// fonts: a Page Down step (UpdateFontDisplay and the painting it causes, up
// to the last sample filled in after the first frame, and the first frame
// alone) of the box view at the design size (panel size S, text 28), in a
// 1200 x 600 window and in a maximised 1920 x 1040 one.
//
//   display_bench [SOURCE [COUNT]] [--made DIR] [--runs R] [--long N] [--pages-only]
//
// The fonts are COUNT (default 2000) distinct files made from the .ttf and
// .otf files under SOURCE (default /usr/share/fonts; files over 8 MB left
// out): each a copy of one of them, in an order shuffled the same way at
// every run, with the time stamp in its 'head' table set to its own number,
// so that no two files hold the same bytes and no cache keyed by content
// can take one for another. They are made in a temporary folder, or in DIR
// (kept there and taken again by the next run that names it).
//
// The floor is display_floor (built beside this program), a process of its
// own that links FreeType and HarfBuzz alone, so that nothing the program
// does moves it: over the same files in the same order and pages as the
// window shows them, each font's file opened and read whole inside the
// clock (as the page reads it), the face opened by FreeType and HarfBuzz
// from those bytes, the lines of text that the font's panel draws (the
// sample, or the sample in the font's script, as wrapped and kept) shaped
// and every glyph rendered at the page's pixel size. It runs each page on
// one thread (floor1) and split over as many threads as the page draws on
// (floorN: the workers that draw such a page and the main thread), one page
// at a time. The pages, their lines and the size are taken from the
// program's own window first, paged through in a process of its own. The
// floor runs before and between the R (default 3) runs of the window's
// pages, each run in a fresh process: floor, pages, floor, ..., pages,
// floor; a run's page that shows other fonts than the floor drew is
// reported.
//
// How each figure is measured:
// - cold: wall time of each Page Down to never-seen fonts, from the key
//   event to the last sample of the page painted (QElapsedTimer, in the
//   page's process); medians over every page of every run. The first key
//   comes 300 ms after the first page is drawn, as a user's would at the
//   soonest (x_page_bench waits as long): the program prepares for the
//   pages to come meanwhile (SparePages::WriteAhead()), and the resident
//   memory after the pages counts what it prepared. Each page's page
//   faults are printed with it.
// - floor1, floorN: wall time of the floor's page on one and on N threads;
//   medians over every page of every floor run. ratio1 and ratioN: cold
//   over them.
// - cpu: CPU time of the page's process, all its threads
//   (CLOCK_PROCESS_CPUTIME_ID) over each Page Down, against the floor's
//   process CPU over each of its pages (floor-cpu1, floor-cpuN).
// - second-frame: pages whose samples were not all drawn in the first frame,
//   of the design window's pages (all runs) and of 40 maximised pages.
//
// Then: warm pages, the first panel of a large CJK face (made from the
// largest OpenType collection installed, when there is one: `apt-get install
// fonts-noto-cjk`) with its floor, the first and the late pages of a run
// through N (default 10,000; 0 leaves it out) distinct fonts with the
// resident memory after it (its files read once first, so that the
// system's page cache holds its late files as it holds its first), and,
// unless --pages-only, the click on a folder to its first page beside the
// load alone, the old way of drawing (each font added to Qt's font database
// and drawn by Qt) and fc-scan over the same files. Each part runs in a
// process of its own, so that none finds another's fonts in its caches.
// Runs on the offscreen platform unless QT_QPA_PLATFORM names another (xcb:
// the page's time then ends when the paint is flushed to the X server, not
// when the server shows it; see x_page_bench for that), with the samples
// drawn on as many workers as the program takes unless SAMPLE_WORKERS=N
// names a number (0: on the main thread alone; see
// bench::StartSampleWorkers()). Prints medians and extremes in ms, a line
// for each run, and last the summary:
//
//   summary: cold C floor1 F1 floorN FN threads N ratio1 C/F1 ratioN C/FN
//            cpu P floor-cpu1 P1 floor-cpuN PN cpu-ratio1 P/P1 cpu-ratioN P/PN
//            second-frame D/DP maximised-second-frame M/MP runs R
//            load L1 L5 L15 cpus LIST
//
// (on one line): the load average when the benchmark began, and the cores
// it and its children may run on (`taskset -c 4-7 display_bench ...` puts
// the pages and the floor on the same cores: a shared virtual machine's
// cores may differ in speed by half, which moves a run's ratios with the
// cores each process happens to get).

#include "bench_fonts.h"
#include "bench_workers.h"
#include "display/face_context.h"
#include "display/face_file_bytes.h"
#include "display/font_area.h"
#include "display/font_canvas.h"
#include "display/font_panel.h"
#include "display/page_samples.h"
#include "display/sample_text.h"
#include "display/sample_workers.h"
#include "display/spare_pages.h"
#include "framework/controls.h"
#include "framework/cooperative_task.h"
#include "framework/list_box.h"
#include "framework/task_runner.h"
#include "library/font_face.h"
#include "library/font_locations.h"
#include "locations/location_panel.h"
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
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sched.h>
#include <sys/resource.h>

namespace {

using bench::Figures;
using bench::kLargestPageFont;
using bench::MadeFonts;
using bench::Print;

constexpr int kWarmRepeats = 60;
// The first key pressed after the first page is drawn, at the soonest.
constexpr std::chrono::milliseconds kFirstKeyAfter{300};
// The maximised window's pages, of which the second frames are counted.
constexpr int kMaximisedPages = 40;
const QString kSampleText = QStringLiteral("The quick brown fox jumps over the lazy dog");

// The CPU time of the whole process, all threads, in ms.
double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The page faults this process has taken that needed no read (memory new to
// it, mostly), all threads.
long ProcessMinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The load average and the cores this process may run on, as "load L1 L5
// L15 cpus LIST".
QString MachineState()
{
    QFile loadFile(QStringLiteral("/proc/loadavg"));
    const QList<QByteArray> load =
        loadFile.open(QIODevice::ReadOnly) ? loadFile.readAll().split(' ') : QList<QByteArray>();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    QStringList ranges;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (!CPU_ISSET(cpu, &allowed))
                continue;
            int last = cpu;
            while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &allowed))
                ++last;
            ranges.append(last == cpu ? QString::number(cpu) : QStringLiteral("%1-%2").arg(cpu).arg(last));
            cpu = last;
        }
    }
    return QStringLiteral("load %1 %2 %3 cpus %4")
        .arg(QString::fromLatin1(load.value(0, "?")), QString::fromLatin1(load.value(1, "?")),
             QString::fromLatin1(load.value(2, "?")),
             ranges.isEmpty() ? QStringLiteral("?") : ranges.join(','));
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

// The shown panels, in the order the page reads.
QList<FontPanelContainer *> ShownPanels(MainWindow &window)
{
    QList<FontPanelContainer *> shown;
    for (FontPanelContainer *panel : std::as_const(window.FontArea()->Panels())) {
        if (!panel->isHidden())
            shown.append(panel);
    }
    std::sort(shown.begin(), shown.end(),
              [](FontPanelContainer *a, FontPanelContainer *b) { return a->FontIndex() < b->FontIndex(); });
    return shown;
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

// Shows `files` in `window`, sized `size`, as the folder loader leaves them:
// recorded for this program, not yet read, the first page drawn.
void ShowFonts(MainWindow &window, const QStringList &files, const QSize &size)
{
    window.resize(size);
    window.show();
    QCoreApplication::processEvents();
    bench::AddToLibrary(*window.FontLocations(), files);
    window.FontArea()->ShowLoadedFonts();
    window.FontArea()->Canvas()->repaint();
}

// Runs the event loop for kFirstKeyAfter, as it runs between the first page
// shown and the first key a user presses on it (x_page_bench waits as long
// for the first page's drawing to settle): what the program does while
// nothing is asked of it, it does then.
void AwaitFirstKey()
{
    QTest::qWait(int(kFirstKeyAfter.count()));
}

// The threads that draw the samples of a page of `panels`: the workers that
// draw a batch of that many, and the main thread that draws beside them
// while it waits.
int DrawingThreads(int panels)
{
    return display::SampleWorkers::Instance().CountFor(panels) + 1;
}

// The fonts of `panels` as display_floor reads them: for each, a line of
// its path and the lines of text its panel draws, each after a tab and
// percent-encoded; a blank line after them.
QByteArray FloorPage(const QList<FontPanelContainer *> &panels)
{
    QByteArray page;
    for (const FontPanelContainer *panel : panels) {
        page += QFile::encodeName(panel->InnerFont()->Path.NativePath());
        for (const QString &line : panel->SampleLineTexts())
            page += '\t' + line.toUtf8().toPercentEncoding();
        page += '\n';
    }
    return page + '\n';
}

// The pages that Page Down shows one after the other from the first, as
// RunPages() pages through them, with the lines each panel draws, written
// to `pagesPath` for display_floor (see FloorPage()). Prints "layout:
// PIXEL_SIZE THREADS PAGES", the size in device pixels the text is drawn
// at and the threads that draw it.
int RunLayout(const QStringList &files, const QSize &size, const QString &pagesPath)
{
    MainWindow window;
    ShowFonts(window, files, size);
    const QList<FontPanelContainer *> shown = ShownPanels(window);
    if (shown.isEmpty())
        return 1;
    const FontPanelContainer *panel = shown.first();
    // Points to pixels as the panel converts them for its sample.
    const double pixelSize =
        double(panel->TextSize()) * panel->logicalDpiY() / 72.0 * panel->devicePixelRatioF();
    const int step = window.FontArea()->ScrollBar()->PageStep();
    const int pages = step > 0 ? (int(files.size()) + step - 1) / step - 1 : 0;
    QByteArray list;
    for (int page = 1; page <= pages; ++page) {
        Timed(window, [&] {
            QKeyEvent event(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(window.FontArea()->Canvas(), &event);
        });
        list += FloorPage(ShownPanels(window));
    }
    QFile pagesFile(pagesPath);
    if (!pagesFile.open(QIODevice::WriteOnly) || pagesFile.write(list) != list.size())
        return 1;
    std::printf("layout: %.4f %d %d\n", pixelSize, DrawingThreads(step), pages);
    std::fflush(stdout);
    return 0;
}

// The pages of a file written by RunLayout().
QList<QStringList> ReadPages(const QString &path)
{
    QList<QStringList> pages;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return pages;
    QStringList page;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty()) {
            page.append(QFile::decodeName(line.split('\t').value(0)));
        } else if (!page.isEmpty()) {
            pages.append(page);
            page.clear();
        }
    }
    return pages;
}

// Pages through `files` in a window of `size`, each page new (every page, or
// the first kMaximisedPages), then back and forth over the last two pages.
// With `expectedPages` (a file written by RunLayout()), checks that each
// page showed the fonts the floor draws. Prints the figures, a line
// "page: N MS CPU PENDING FAULTS" for each cold page and a line "figures:
// COLD CPU PENDING PAGES MISMATCHED" for the parent.
int RunPages(const QStringList &files, const QSize &size, bool all, const QString &expectedPages)
{
    const QStringList familiesBefore = QFontDatabase::families();
    MainWindow window;
    ShowFonts(window, files, size);
    const double residentAtStart = ResidentMegabytes();
    const double anonymousAtStart = ResidentMegabytes("RssAnon:");
    const QList<QStringList> expected = ReadPages(expectedPages);

    framework::ScrollBar *scrollbar = window.FontArea()->ScrollBar();
    const int pageStep = scrollbar->PageStep();
    const int pages = (int(files.size()) + pageStep - 1) / pageStep;
    const auto press = [&](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window.FontArea()->Canvas(), &event);
    };

    // Cold: every Page Down shows fonts never drawn before.
    Figures cold;
    Figures coldFirstFrame;
    Figures cpu;
    Figures faults;
    int pendingPages = 0;
    int mismatched = 0;
    const int coldPages = all ? pages - 1 : qMin(pages - 1, kMaximisedPages);
    QList<bool> pending;
    AwaitFirstKey();
    for (int page = 1; page <= coldPages; ++page) {
        const double cpuBefore = ProcessCpuMs();
        const long faultsBefore = ProcessMinorFaults();
        const PageTimes times = Timed(window, [&] { press(Qt::Key_PageDown); });
        cpu.samples.append(ProcessCpuMs() - cpuBefore);
        faults.samples.append(double(ProcessMinorFaults() - faultsBefore));
        cold.samples.append(times.complete);
        coldFirstFrame.samples.append(times.firstFrame);
        pendingPages += times.pending;
        pending.append(times.pending);
        if (!expected.isEmpty()) {
            QStringList shown;
            for (FontPanelContainer *panel : ShownPanels(window))
                shown.append(panel->InnerFont()->Path.NativePath());
            mismatched += shown != expected.value(page - 1);
        }
    }
    const double residentAfter = ResidentMegabytes();
    const double anonymousAfter = ResidentMegabytes("RssAnon:");

    // Warm: back and forth between the last two pages shown.
    Figures warm;
    for (int repeat = 0; repeat < kWarmRepeats; ++repeat) {
        const bool up = repeat % 2 == 0;
        warm.samples.append(Timed(window, [&] { press(up ? Qt::Key_PageUp : Qt::Key_PageDown); }).complete);
    }

    std::printf("%lld distinct fonts, box view, window %d x %d (canvas %d x %d), %d panels a page, "
                "%d drawing threads\n",
                static_cast<long long>(files.size()), size.width(), size.height(),
                window.FontArea()->Canvas()->width(), window.FontArea()->Canvas()->height(), pageStep,
                DrawingThreads(pageStep));
    Print("Page Down, cold, whole page", cold);
    Print("Page Down, cold, first frame", coldFirstFrame);
    Print("Page Down, cold, CPU (all threads)", cpu);
    Print("Page Down, cold, page faults", faults, "");
    std::printf("  %-34s %d of %d (frame budget %.0f ms)\n", "pages needing a second frame", pendingPages,
                coldPages, display::PageSamples::FrameBudget().count() / 1e6);
    if (!expected.isEmpty() && mismatched > 0)
        std::printf("  %d pages showed other fonts than the floor draws\n", mismatched);
    if (all && cold.samples.size() >= 250) {
        // The first 25 pages against 25 late ones: the 226th to 250th, or
        // the 1,226th to 1,250th where there are that many.
        const qsizetype late = cold.samples.size() >= 1249 ? 1225 : 225;
        Print("Page Down, cold, pages 1-25", cold.Slice(0, 25));
        const QByteArray lateName =
            QStringLiteral("Page Down, cold, pages %1-%2").arg(late + 1).arg(late + 25).toUtf8();
        Print(lateName.constData(), cold.Slice(late, late + 25));
        const double first = cold.Slice(0, 25).Median();
        if (first > 0)
            std::printf("  %-34s %.2f\n", "later pages / first pages",
                        cold.Slice(late, late + 25).Median() / first);
    }
    Print("Page Down, warm", warm);
    std::printf(
        "  resident memory: %+.1f MB after drawing %d pages (%lld fonts), %+.1f MB of it not file pages "
        "(face cache %.1f MB, pages written ahead %.1f MB; the workers' heaps grown ahead, %.1f MB, "
        "are counted before)\n",
        residentAfter - residentAtStart, coldPages,
        static_cast<long long>(qMin<qsizetype>(files.size(), qsizetype(coldPages + 1) * pageStep)),
        anonymousAfter - anonymousAtStart, display::SampleFaceCacheBytes() / 1048576.0,
        display::SparePages::Instance().WrittenAhead() / 1048576.0,
        display::SampleWorkers::Instance().Count() * display::FaceContext::kHeapGrownAhead / 1048576.0);
    std::printf("  Qt's font families: %lld before, %lld after\n",
                static_cast<long long>(familiesBefore.size()),
                static_cast<long long>(QFontDatabase::families().size()));
    for (qsizetype i = 0; i < cold.samples.size(); ++i)
        std::printf("page: %lld %.4f %.4f %d %.0f\n", static_cast<long long>(i), cold.samples.at(i),
                    cpu.samples.at(i), int(pending.at(i)), faults.samples.at(i));
    std::printf("figures: %.4f %.4f %d %d %d\n", cold.Median(), cpu.Median(), pendingPages, coldPages,
                mismatched);
    std::fflush(stdout);
    return 0;
}

// The first panel drawn of a large CJK face: each of the distinct copies in
// `files`, shown in a panel of the design size that was never drawn before.
// Writes each to `pagesPath` as a page of its own for display_floor.
int RunLargeFace(const QStringList &files, const QString &pagesPath)
{
    QByteArray list;
    if (files.isEmpty())
        return 1;
    QWidget canvas;
    canvas.resize(400, 400);
    canvas.show();
    QCoreApplication::processEvents();
    Figures first;
    for (const QString &path : files) {
        auto face = std::make_shared<library::FontFace>(framework::FolderItem(path));
        face->Type = face->GetFontType();
        auto *panel = new FontPanelContainer(&canvas);
        panel->SetTextSize(28);
        panel->SetText(kSampleText);
        panel->show();
        QElapsedTimer timer;
        timer.start();
        panel->UpdateFromFont(face);
        panel->PrepareSample();
        panel->repaint();
        first.samples.append(timer.nsecsElapsed() / 1e6);
        list += FloorPage({panel});
        delete panel;
    }
    QFile pagesFile(pagesPath);
    if (!pagesFile.open(QIODevice::WriteOnly) || pagesFile.write(list) != list.size())
        return 1;
    std::printf("A large face: %s (%.1f MB), %lld distinct copies\n",
                qPrintable(QFileInfo(files.first()).fileName()), QFileInfo(files.first()).size() / 1048576.0,
                static_cast<long long>(files.size()));
    Print("first panel, opened and drawn", first);
    std::fflush(stdout);
    return 0;
}

// The largest OpenType (CFF) face installed, as a file of its own made from
// its collection's first face; empty when there is none over 8 MB.
QString MakeLargeFace(const QString &source, const QString &folder)
{
    QString largest;
    qint64 largestSize = 0;
    QDirIterator it(source, {"*.ttc", "*.otf"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        QFile font(file.filePath());
        if (!font.open(QIODevice::ReadOnly))
            continue;
        const QByteArray start = font.read(64);
        // A collection of OpenType faces, or one OpenType face.
        if (!(start.startsWith("OTTO") || (start.startsWith("ttcf") && start.contains("OTTO"))) &&
            !start.startsWith("ttcf"))
            continue;
        if (file.size() > largestSize) {
            largest = file.filePath();
            largestSize = file.size();
        }
    }
    if (largest.isEmpty() || largestSize <= kLargestPageFont)
        return QString();
    const QByteArray face = display::SampleFaceFileBytes(largest, 0);
    if (face.size() <= kLargestPageFont)
        return QString();
    const QString path = QDir(folder).filePath(QStringLiteral("large-face.otf"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(face) != face.size())
        return QString();
    return path;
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
int RunLoad(const QStringList &files, int count)
{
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
    framework::SynchronousRunner thread;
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
                static_cast<long long>(qMin<qsizetype>(count, files.size())));
    std::printf(
        "  click to first page drawn: %.0f ms; the load alone: %.0f ms; ratio %.2f (%lld fonts listed)\n",
        firstPage, loadAlone, firstPage / qMax(0.001, loadAlone),
        static_cast<long long>(window.FontLocations()->AllFonts.size()));
    std::fflush(stdout);
    return 0;
}

// --child MODE FOLDER COUNT [...]
int RunChild(const QStringList &arguments)
{
    const QString mode = arguments.value(0);
    const QStringList files = MadeFonts(arguments.value(1), arguments.value(2).toInt());
    const QSize size(arguments.value(3).toInt(), arguments.value(4).toInt());
    if (mode == QLatin1String("layout"))
        return RunLayout(files, size, arguments.value(5));
    if (mode == QLatin1String("pages"))
        return RunPages(files, size, arguments.value(5) == QLatin1String("all"), arguments.value(6));
    if (mode == QLatin1String("load"))
        return RunLoad(files, arguments.value(3).toInt());
    if (mode == QLatin1String("old"))
        return RunOldWay(files, 8, 250);
    if (mode == QLatin1String("large"))
        return RunLargeFace(files, arguments.value(3));
    return 2;
}

// Reads each of `files` whole once, so that the system's page cache holds
// them all when a run reads them: the shorter runs' files are held from the
// runs before, and a run through more would read its later files from the
// disk where its first ones come from memory (on this machine the cache
// keeps about half of 10,000 files from one run to the next).
void ReadIntoPageCache(const QStringList &files)
{
    QElapsedTimer timer;
    timer.start();
    qint64 bytes = 0;
    for (const QString &path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll().size();
    }
    std::printf("%lld files read into the page cache first (%.0f MB, %.1f s)\n",
                static_cast<long long>(files.size()), bytes / 1048576.0, timer.nsecsElapsed() / 1e9);
    std::fflush(stdout);
}

// A run of the floor's process: per page, wall time and CPU on one thread
// and on `threads`, in ms.
struct FloorRun
{
    Figures wall1;
    Figures cpu1;
    Figures wallN;
    Figures cpuN;
};

// A run of the window's pages, in its own process.
struct PagesRun
{
    Figures wall;
    Figures cpu;
    int pending = 0;
    int pages = 0;
    int mismatched = 0;
};

// Runs display_floor over the pages of `pagesPath`; false when it fails.
bool RunFloor(const QString &pagesPath, double pixelSize, int threads, FloorRun &run)
{
    QProcess floor;
    floor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    floor.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("display_floor")),
                {pagesPath, QString::number(pixelSize, 'f', 4), QString::number(threads)});
    if (!floor.waitForFinished(-1) || floor.exitStatus() != QProcess::NormalExit || floor.exitCode() != 0) {
        std::fprintf(stderr, "display_floor could not be run (it is built beside display_bench)\n");
        return false;
    }
    for (const QByteArray &line : floor.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("floor-page "))
            continue;
        const QList<QByteArray> values = line.split(' ');
        run.wall1.samples.append(values.value(2).toDouble());
        run.cpu1.samples.append(values.value(3).toDouble());
        run.wallN.samples.append(values.value(4).toDouble());
        run.cpuN.samples.append(values.value(5).toDouble());
    }
    return !run.wall1.samples.isEmpty();
}

PagesRun ParsePages(const QByteArray &output)
{
    PagesRun run;
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> values = line.split(' ');
        if (line.startsWith("page: ")) {
            run.wall.samples.append(values.value(2).toDouble());
            run.cpu.samples.append(values.value(3).toDouble());
        } else if (line.startsWith("figures: ")) {
            run.pending = values.value(3).toInt();
            run.pages = values.value(4).toInt();
            run.mismatched = values.value(5).toInt();
        }
    }
    return run;
}

Figures Pooled(const QList<const Figures *> &parts)
{
    Figures pooled;
    for (const Figures *part : parts)
        pooled.samples += part->samples;
    return pooled;
}

// Makes `copies` distinct copies of `font` in `folder`, each with its own
// time stamp; their paths, or none when one cannot be written.
QStringList MakeLargeCopies(const QString &font, const QString &folder, int copies)
{
    QFile file(font);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QStringList files;
    for (int i = 0; i < copies; ++i) {
        QByteArray copy = bytes;
        bench::StampHead(copy, quint32(i + 1));
        const QString path = QDir(folder).filePath(QStringLiteral("%1-large.otf").arg(i));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(copy) != copy.size())
            return {};
        files.append(path);
    }
    return files;
}

} // namespace

int main(int argc, char *argv[])
{
    // Offscreen unless a platform is named (QT_QPA_PLATFORM=xcb times the
    // pages on an X server, each paint flushed to it).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    // The window reads and may create its data folder: keep it away from the
    // user's.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QApplication application(argc, argv);

    QStringList arguments = application.arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--child")) {
        // SAMPLE_WORKERS=N draws the samples on N worker threads rather
        // than as many as the machine gives (0: on the main thread only),
        // to compare.
        if (bench::StartSampleWorkers() > 0)
            std::fprintf(stderr, "The workers were started before their count was set\n");
        return RunChild(arguments.mid(1));
    }

    QString madeFolder;
    int longCount = 10000;
    int runs = 3;
    bool pagesOnly = false;
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--made") && i + 1 < arguments.size())
            madeFolder = arguments.at(++i);
        else if (arguments.at(i) == QLatin1String("--long") && i + 1 < arguments.size())
            longCount = arguments.at(++i).toInt();
        else if (arguments.at(i) == QLatin1String("--runs") && i + 1 < arguments.size())
            runs = arguments.at(++i).toInt();
        else if (arguments.at(i) == QLatin1String("--pages-only"))
            pagesOnly = true;
        else
            positional.append(arguments.at(i));
    }
    const QString source = positional.value(0, QStringLiteral("/usr/share/fonts"));
    const int count = positional.size() > 1 ? positional.at(1).toInt() : 2000;
    if (count < 1 || longCount < 0 || runs < 1) {
        std::fprintf(stderr, "usage: display_bench [SOURCE [COUNT]] [--made DIR] [--runs R] [--long N] "
                             "[--pages-only]\n");
        return 2;
    }
    QTemporaryDir temporary;
    if (madeFolder.isEmpty())
        madeFolder = temporary.path();
    const int made = qMax(count, longCount);
    QElapsedTimer making;
    making.start();
    if (!bench::MakeDistinctFonts(source, madeFolder, made)) {
        std::fprintf(stderr, "Cannot make the font files in %s\n", qPrintable(madeFolder));
        return 1;
    }
    const QString machineAtStart = MachineState();
    std::printf("%s\n", qPrintable(machineAtStart));
    std::printf("%d distinct font files made from the %lld under %s in %s (%.1f s)\n", made,
                static_cast<long long>(bench::SourceFonts(source).size()), qPrintable(source),
                qPrintable(madeFolder), making.nsecsElapsed() / 1e9);
    std::fflush(stdout);

    // Runs a child; its output, when asked for, is kept and shown without
    // the lines of figures meant for this process alone.
    const auto child = [&](const QStringList &childArguments, QByteArray *output = nullptr) {
        std::fflush(stdout);
        QProcess run;
        if (!output)
            run.setProcessChannelMode(QProcess::ForwardedChannels);
        else
            run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(), QStringList{"--child"} + childArguments);
        const bool ran = run.waitForFinished(-1) && run.exitCode() == 0;
        if (output) {
            *output = run.readAllStandardOutput();
            for (const QByteArray &line : output->split('\n')) {
                if (!line.isEmpty() && !line.startsWith("page: ") && !line.startsWith("layout: "))
                    std::printf("%s\n", line.constData());
            }
            std::fflush(stdout);
        }
        return ran;
    };
    const QString counted = QString::number(count);

    // What the design window's pages show and draw, asked of the window.
    QTemporaryDir layoutFolder;
    const QString pagesPath = layoutFolder.filePath(QStringLiteral("pages"));
    QByteArray layoutOutput;
    if (!child({"layout", madeFolder, counted, "1200", "600", pagesPath}, &layoutOutput))
        return 1;
    double pixelSize = 0;
    int threads = 1;
    for (const QByteArray &line : layoutOutput.split('\n')) {
        if (line.startsWith("layout: ")) {
            pixelSize = line.split(' ').value(1).toDouble();
            threads = line.split(' ').value(2).toInt();
        }
    }
    if (pixelSize <= 0)
        return 1;

    // Floor, pages, floor, ..., pages, floor.
    QList<FloorRun> floors(runs + 1);
    QList<PagesRun> pageRuns;
    for (int run = 0; run <= runs; ++run) {
        if (!RunFloor(pagesPath, pixelSize, threads, floors[run]))
            return 1;
        std::printf("Floor %d (own process, %.2f px, file read inside the clock)\n", run + 1, pixelSize);
        Print("floor page, one thread", floors[run].wall1);
        Print(qPrintable(QStringLiteral("floor page, %1 threads").arg(threads)), floors[run].wallN);
        Print("floor CPU, one thread", floors[run].cpu1);
        Print(qPrintable(QStringLiteral("floor CPU, %1 threads").arg(threads)), floors[run].cpuN);
        if (run == runs)
            break;
        std::printf("Pages, run %d\n", run + 1);
        QByteArray output;
        if (!child({"pages", madeFolder, counted, "1200", "600", "all", pagesPath}, &output))
            return 1;
        pageRuns.append(ParsePages(output));
    }
    QByteArray maximisedOutput;
    if (!child({"pages", madeFolder, counted, "1920", "1040", "some", ""}, &maximisedOutput))
        return 1;
    const PagesRun maximised = ParsePages(maximisedOutput);

    QTemporaryDir largeFolder;
    const QString large = MakeLargeFace(source, largeFolder.path());
    if (large.isEmpty()) {
        std::printf("No OpenType face over 8 MB is installed (apt-get install fonts-noto-cjk)\n");
    } else {
        QTemporaryDir copiesFolder;
        const QStringList copies = MakeLargeCopies(large, copiesFolder.path(), 7);
        // Each copy a page of its own for the floor, with its panel's lines.
        const QString largePages = copiesFolder.filePath(QStringLiteral("pages"));
        FloorRun floor;
        if (copies.isEmpty() ||
            !child({"large", copiesFolder.path(), QString::number(copies.size()), largePages}) ||
            !RunFloor(largePages, pixelSize, 1, floor))
            return 1;
        Print("floor (own process, read inside)", floor.wall1);
    }
    QByteArray longOutput;
    if (longCount > 0) {
        ReadIntoPageCache(MadeFonts(madeFolder, longCount));
        if (!child({"pages", madeFolder, QString::number(longCount), "1200", "600", "all", ""}, &longOutput))
            return 1;
    }

    if (!pagesOnly) {
        if (!child({"old", madeFolder, counted}))
            return 1;
        // The load of a folder, and of one of 10,000 fonts (files repeated
        // where there are fewer: the load reads no file).
        for (const int loaded : {count, 10000}) {
            if (!child({"load", madeFolder, counted, QString::number(loaded)}))
                return 1;
        }
        // fc-scan parses every file once: the floor of reading them at all.
        const QStringList files = MadeFonts(madeFolder, count);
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
    }

    // Each run against the floors before and after it, then the summary of
    // all runs, last.
    const auto ratio = [](double a, double b) {
        return a / qMax(0.001, b);
    };
    const auto printFigures = [&](const char *start, const Figures &wall, const Figures &cpu,
                                  const FloorRun &floor, int pending, int pages) {
        std::printf("%s cold %.2f floor1 %.2f floorN %.2f threads %d ratio1 %.2f ratioN %.2f cpu %.2f "
                    "floor-cpu1 %.2f floor-cpuN %.2f cpu-ratio1 %.2f cpu-ratioN %.2f second-frame %d/%d",
                    start, wall.Median(), floor.wall1.Median(), floor.wallN.Median(), threads,
                    ratio(wall.Median(), floor.wall1.Median()), ratio(wall.Median(), floor.wallN.Median()),
                    cpu.Median(), floor.cpu1.Median(), floor.cpuN.Median(),
                    ratio(cpu.Median(), floor.cpu1.Median()), ratio(cpu.Median(), floor.cpuN.Median()),
                    pending, pages);
    };
    FloorRun allFloors;
    for (const FloorRun &floor : std::as_const(floors)) {
        allFloors.wall1.samples += floor.wall1.samples;
        allFloors.cpu1.samples += floor.cpu1.samples;
        allFloors.wallN.samples += floor.wallN.samples;
        allFloors.cpuN.samples += floor.cpuN.samples;
    }
    int pending = 0;
    int pages = 0;
    for (qsizetype run = 0; run < pageRuns.size(); ++run) {
        const PagesRun &each = pageRuns.at(run);
        const FloorRun &before = floors.at(run);
        const FloorRun &after = floors.at(run + 1);
        const FloorRun around{Pooled({&before.wall1, &after.wall1}), Pooled({&before.cpu1, &after.cpu1}),
                              Pooled({&before.wallN, &after.wallN}), Pooled({&before.cpuN, &after.cpuN})};
        printFigures(qPrintable(QStringLiteral("run %1:").arg(run + 1)), each.wall, each.cpu, around,
                     each.pending, each.pages);
        std::printf("\n");
        if (each.mismatched > 0)
            std::printf("  (%d pages of run %lld showed other fonts than the floor drew)\n", each.mismatched,
                        static_cast<long long>(run + 1));
        pending += each.pending;
        pages += each.pages;
    }
    QList<const Figures *> walls;
    QList<const Figures *> cpus;
    for (const PagesRun &each : std::as_const(pageRuns)) {
        walls.append(&each.wall);
        cpus.append(&each.cpu);
    }
    printFigures("summary:", Pooled(walls), Pooled(cpus), allFloors, pending, pages);
    std::printf(" maximised-second-frame %d/%d runs %d %s\n", maximised.pending, maximised.pages, runs,
                qPrintable(machineAtStart));
    return 0;
}
