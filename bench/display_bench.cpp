// How long the font area takes to show a page of fonts never shown before,
// over distinct font files: a Page Down step (UpdateFontDisplay and the
// painting it causes, up to the last sample filled in after the first frame,
// and the first frame alone) of the box view at the design size (panel size S,
// text 28), in a 1200 x 600 window and in a maximised 1920 x 1040 one.
//
//   display_bench [SOURCE [COUNT]] [--made DIR] [--long N] [--pages-only]
//
// The fonts are COUNT (default 2000) distinct files made from the .ttf and
// .otf files under SOURCE (default /usr/share/fonts; files over 8 MB left
// out): each a copy of one of them, in an order shuffled the same way at
// every run, with the time stamp in its 'head' table set to its own number,
// so that no two files hold the same bytes and no cache keyed by content
// can take one for another. They are made in a temporary folder, or in DIR
// (kept there and taken again by the next run that names it).
//
// Beside each page, in the same process: the floor, the same fonts in the
// same order opened from their bytes in memory (read before the clock
// starts), the text shaped by HarfBuzz and every glyph rendered by FreeType,
// with nothing else around it.
//
// Then: a maximised window's pages, warm pages, the first panel of a large
// CJK face (made from the largest OpenType collection installed, when there
// is one: `apt-get install fonts-noto-cjk`), the first and the late pages of
// a run through N (default 10,000; 0 leaves it out) distinct fonts with the
// resident memory after it, and, unless --pages-only, the click on a folder
// to its first page beside the load alone, the old way of drawing (each
// font added to Qt's font database and drawn by Qt) and fc-scan over the
// same files. Each part runs in a process of its own, so that none finds
// another's fonts in its caches. Runs on the offscreen platform unless
// QT_QPA_PLATFORM names another (xcb, under X), with the samples drawn on
// as many workers as the program takes unless SAMPLE_WORKERS=N names a
// number (0: on the main thread alone); prints medians and extremes in ms,
// and last a summary line.

#include "display/font_area.h"
#include "display/font_canvas.h"
#include "display/font_panel.h"
#include "display/page_samples.h"
#include "display/sample_text.h"
#include "display/sample_workers.h"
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

#include <ft2build.h>
#include FT_FREETYPE_H
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <hb.h>
#include <random>

namespace {

constexpr int kWarmRepeats = 60;
// The largest file copied for the pages: larger ones are the CJK
// collections, measured on their own.
constexpr qint64 kLargestPageFont = qint64(8) * 1024 * 1024;
const QString kSampleText = QStringLiteral("The quick brown fox jumps over the lazy dog");

struct Figures
{
    QList<double> samples;

    double Median() const { return Percentile(0.5); }
    double Percentile(double part) const
    {
        if (samples.isEmpty())
            return 0;
        QList<double> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        return sorted.at(qMin(sorted.size() - 1, qsizetype(sorted.size() * part)));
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
    std::printf("  %-34s median %6.2f ms   p90 %6.2f   min %6.2f   max %6.2f   (%lld)\n", what,
                figures.Median(), figures.Percentile(0.9), figures.Min(), figures.Max(),
                static_cast<long long>(figures.samples.size()));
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

quint32 BigEndian32(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

// Sets the 'modified' time stamp of the first face's 'head' table to
// `number`, making the bytes of the file its own; false when the file has no
// such table where its directory says.
bool StampHead(QByteArray &font, quint32 number)
{
    qint64 directory = 0;
    if (font.startsWith("ttcf")) {
        if (font.size() < 16)
            return false;
        directory = BigEndian32(font.constData() + 12);
    }
    if (directory + 12 > font.size())
        return false;
    const int tables = (quint8(font.at(directory + 4)) << 8) | quint8(font.at(directory + 5));
    for (int t = 0; t < tables; ++t) {
        const qint64 record = directory + 12 + 16 * qint64(t);
        if (record + 16 > font.size())
            return false;
        if (std::memcmp(font.constData() + record, "head", 4) != 0)
            continue;
        const qint64 offset = BigEndian32(font.constData() + record + 8);
        // 'modified' is the eight bytes at 28: its low four hold the number.
        if (offset + 36 > font.size())
            return false;
        char *stamp = font.data() + offset + 32;
        stamp[0] = char(number >> 24);
        stamp[1] = char(number >> 16);
        stamp[2] = char(number >> 8);
        stamp[3] = char(number);
        return true;
    }
    return false;
}

// The .ttf and .otf files under `source` up to kLargestPageFont, in an order
// shuffled the same way at every run: sorted by path, the last pages would
// hold other kinds of font (other scripts, larger files) than the first, and
// a comparison of early and late pages would measure the fonts rather than
// the program.
QStringList SourceFonts(const QString &source)
{
    QStringList files;
    QDirIterator it(source, {"*.ttf", "*.otf"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (file.size() <= kLargestPageFont)
            files.append(file.canonicalFilePath());
    }
    files.sort();
    files.removeDuplicates();
    std::shuffle(files.begin(), files.end(), std::mt19937(12));
    return files;
}

// Makes `count` distinct font files in `folder` from the fonts under
// `source`, named "<n>-<file name>" so that their names sort in the order
// made; a folder made before for as many files is taken as it is.
bool MakeDistinctFonts(const QString &source, const QString &folder, int count)
{
    const QString marker = QDir(folder).filePath(QStringLiteral(".made-mixed-%1").arg(count));
    if (QFileInfo::exists(marker))
        return true;
    const QStringList sources = SourceFonts(source);
    if (sources.isEmpty())
        return false;
    QDir().mkpath(folder);
    QHash<QString, QByteArray> bytes;
    // Each source once, then sources picked at random: any run of pages
    // after the first holds the same mix of fonts as any other, so that
    // early and late pages compare the program rather than the fonts.
    std::mt19937 pick(34);
    for (int i = 0; i < count; ++i) {
        const QString &from = sources.at(i < sources.size() ? i : int(pick() % quint32(sources.size())));
        if (!bytes.contains(from)) {
            QFile file(from);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            bytes.insert(from, file.readAll());
        }
        QByteArray font = bytes.value(from);
        if (!StampHead(font, quint32(i + 1))) {
            // No 'head' where expected: a byte more at the end still makes
            // the file its own.
            font.append(QByteArray::number(i));
        }
        QFile out(QDir(folder).filePath(
            QStringLiteral("%1-%2").arg(i, 5, 10, QLatin1Char('0')).arg(QFileInfo(from).fileName())));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(font) != font.size())
            return false;
    }
    QFile made(marker);
    return made.open(QIODevice::WriteOnly);
}

// The first `count` font files of a folder made by MakeDistinctFonts(), in
// their order.
QStringList MadeFonts(const QString &folder, int count)
{
    QStringList files =
        QDir(folder).entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
    for (QString &file : files)
        file = QDir(folder).filePath(file);
    return files.mid(0, count);
}

// The bare loop that the program's drawing of a page is measured against:
// each font opened by FreeType and HarfBuzz from its bytes in memory, the
// text shaped, every glyph rendered at the size, everything closed again.
class Floor
{
public:
    Floor()
    {
        FT_Init_FreeType(&mLibrary);
        mBuffer = hb_buffer_create();
    }
    ~Floor()
    {
        hb_buffer_destroy(mBuffer);
        FT_Done_FreeType(mLibrary);
    }
    Floor(const Floor &) = delete;
    Floor &operator=(const Floor &) = delete;

    // The time the loop takes over `fonts`, in ms.
    double Page(const QList<QByteArray> &fonts, const QString &text, qreal pixelSize)
    {
        QElapsedTimer timer;
        timer.start();
        for (const QByteArray &bytes : fonts) {
            FT_Face face = nullptr;
            if (FT_New_Memory_Face(mLibrary, reinterpret_cast<const FT_Byte *>(bytes.constData()),
                                   FT_Long(bytes.size()), 0, &face) != 0)
                continue;
            FT_Set_Pixel_Sizes(face, 0, FT_UInt(qRound(pixelSize)));
            hb_blob_t *blob = hb_blob_create(bytes.constData(), unsigned(bytes.size()),
                                             HB_MEMORY_MODE_READONLY, nullptr, nullptr);
            hb_face_t *shaperFace = hb_face_create(blob, 0);
            hb_font_t *font = hb_font_create(shaperFace);
            hb_buffer_clear_contents(mBuffer);
            hb_buffer_add_utf16(mBuffer, reinterpret_cast<const uint16_t *>(text.utf16()), int(text.size()),
                                0, int(text.size()));
            hb_buffer_guess_segment_properties(mBuffer);
            hb_shape(font, mBuffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(mBuffer, &count);
            for (unsigned g = 0; g < count; ++g) {
                if (FT_Load_Glyph(face, infos[g].codepoint, FT_LOAD_NO_HINTING | FT_LOAD_COLOR) == 0)
                    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
            }
            hb_font_destroy(font);
            hb_face_destroy(shaperFace);
            hb_blob_destroy(blob);
            FT_Done_Face(face);
        }
        return timer.nsecsElapsed() / 1e6;
    }

private:
    FT_Library mLibrary = nullptr;
    hb_buffer_t *mBuffer = nullptr;
};

QByteArray ReadWhole(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

// Pages through `files` in a window of `size`, each page new (every page, or
// the first 40), with the floor beside each page when asked; then back and
// forth over the last two pages. Prints the figures, and the summary's
// numbers as a line "figures: cold floor pending pages" for the parent.
int RunPages(const QStringList &files, const QSize &size, bool all, bool withFloor)
{
    QList<std::shared_ptr<library::FontFace>> faces;
    for (const QString &file : files) {
        // As the folder loader does: recorded for this program, not yet read.
        platform::PrivateFonts::Instance().Add(file);
        faces.append(std::make_shared<library::FontFace>(framework::FolderItem(file)));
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
    const qreal pixelSize = window.FontArea()->TextSize() * window.logicalDpiY() / 72.0;

    framework::ScrollBar *scrollbar = window.FontArea()->ScrollBar();
    const int pageStep = scrollbar->PageStep();
    const int pages = (int(faces.size()) + pageStep - 1) / pageStep;
    const auto press = [&](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window.FontArea()->Canvas(), &event);
    };
    const auto pageDown = [&] {
        press(Qt::Key_PageDown);
    };

    // Cold: every Page Down shows fonts never drawn before.
    Figures cold;
    Figures coldFirstFrame;
    Figures floor;
    Floor bare;
    int pendingPages = 0;
    const int coldPages = all ? pages - 1 : qMin(pages - 1, 40);
    for (int page = 1; page <= coldPages; ++page) {
        const PageTimes times = Timed(window, pageDown);
        cold.samples.append(times.complete);
        coldFirstFrame.samples.append(times.firstFrame);
        pendingPages += times.pending;
        if (withFloor) {
            QList<QByteArray> bytes;
            for (FontPanelContainer *panel : ShownPanels(window))
                bytes.append(ReadWhole(panel->InnerFont()->Path.NativePath()));
            floor.samples.append(bare.Page(bytes, window.FontArea()->SampleText(), pixelSize));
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

    std::printf("%lld distinct fonts, box view, window %d x %d (canvas %d x %d), %d panels a page\n",
                static_cast<long long>(faces.size()), size.width(), size.height(),
                window.FontArea()->Canvas()->width(), window.FontArea()->Canvas()->height(), pageStep);
    Print("Page Down, cold, whole page", cold);
    Print("Page Down, cold, first frame", coldFirstFrame);
    if (withFloor) {
        Print("floor (bare FreeType + HarfBuzz)", floor);
        QList<double> ratios;
        Figures ratio;
        for (qsizetype i = 0; i < cold.samples.size() && i < floor.samples.size(); ++i)
            ratio.samples.append(cold.samples.at(i) / qMax(0.001, floor.samples.at(i)));
        std::printf("  %-34s median %6.2f   p90 %6.2f\n", "page / its floor", ratio.Median(),
                    ratio.Percentile(0.9));
    }
    std::printf("  %-34s %d of %d (frame budget %.0f ms)\n", "pages needing a second frame", pendingPages,
                coldPages, display::PageSamples::FrameBudget().count() / 1e6);
    if (all) {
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
        "(face cache %.1f MB)\n",
        residentAfter - residentAtStart, coldPages,
        static_cast<long long>(qMin<qsizetype>(faces.size(), qsizetype(coldPages + 1) * pageStep)),
        anonymousAfter - anonymousAtStart, display::SampleFaceCacheBytes() / 1048576.0);
    std::printf("  Qt's font families: %lld before, %lld after\n",
                static_cast<long long>(familiesBefore.size()),
                static_cast<long long>(QFontDatabase::families().size()));
    if (withFloor)
        std::printf("figures: %.4f %.4f %d %d\n", cold.Median(), floor.Median(), pendingPages, coldPages);
    std::fflush(stdout);
    return 0;
}

// The first panel drawn of a large CJK face: `copies` distinct files, each
// a copy of `font` with its own time stamp, each shown in a panel of the
// design size that was never drawn before.
int RunLargeFace(const QString &font, int copies)
{
    QByteArray bytes = ReadWhole(font);
    if (bytes.isEmpty())
        return 1;
    QTemporaryDir folder;
    QStringList files;
    for (int i = 0; i < copies; ++i) {
        QByteArray copy = bytes;
        StampHead(copy, quint32(i + 1));
        const QString path = folder.filePath(QStringLiteral("%1-large.otf").arg(i));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(copy) != copy.size())
            return 1;
        files.append(path);
    }
    QWidget canvas;
    canvas.resize(400, 400);
    canvas.show();
    QCoreApplication::processEvents();
    Figures first;
    Figures floorTimes;
    Floor bare;
    for (const QString &path : std::as_const(files)) {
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
        const QByteArray inMemory = ReadWhole(path);
        floorTimes.samples.append(bare.Page({inMemory}, kSampleText, 28 * panel->logicalDpiY() / 72.0));
        delete panel;
    }
    std::printf("A large face: %s (%.1f MB), %d distinct copies\n", qPrintable(QFileInfo(font).fileName()),
                bytes.size() / 1048576.0, copies);
    Print("first panel, opened and drawn", first);
    Print("floor (bare FreeType + HarfBuzz)", floorTimes);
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
    if (mode == QLatin1String("pages"))
        return RunPages(files, QSize(arguments.value(3).toInt(), arguments.value(4).toInt()),
                        arguments.value(5) == QLatin1String("all"),
                        arguments.value(6) == QLatin1String("floor"));
    if (mode == QLatin1String("load"))
        return RunLoad(files, arguments.value(3).toInt());
    if (mode == QLatin1String("old"))
        return RunOldWay(files, 8, 250);
    if (mode == QLatin1String("large"))
        return RunLargeFace(arguments.value(1), arguments.value(2).toInt());
    return 2;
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
    // SAMPLE_WORKERS=N draws the samples on N worker threads rather than as
    // many as the machine gives (0: on the main thread only), to compare.
    if (qEnvironmentVariableIsSet("SAMPLE_WORKERS"))
        display::SampleWorkers::Instance().Restart(qEnvironmentVariableIntValue("SAMPLE_WORKERS"));
    if (arguments.value(0) == QLatin1String("--child"))
        return RunChild(arguments.mid(1));

    QString madeFolder;
    int longCount = 10000;
    bool pagesOnly = false;
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--made") && i + 1 < arguments.size())
            madeFolder = arguments.at(++i);
        else if (arguments.at(i) == QLatin1String("--long") && i + 1 < arguments.size())
            longCount = arguments.at(++i).toInt();
        else if (arguments.at(i) == QLatin1String("--pages-only"))
            pagesOnly = true;
        else
            positional.append(arguments.at(i));
    }
    const QString source = positional.value(0, QStringLiteral("/usr/share/fonts"));
    const int count = positional.size() > 1 ? positional.at(1).toInt() : 2000;
    if (count < 1 || longCount < 0) {
        std::fprintf(stderr,
                     "usage: display_bench [SOURCE [COUNT]] [--made DIR] [--long N] [--pages-only]\n");
        return 2;
    }
    QTemporaryDir temporary;
    if (madeFolder.isEmpty())
        madeFolder = temporary.path();
    const int made = qMax(count, longCount);
    QElapsedTimer making;
    making.start();
    if (!MakeDistinctFonts(source, madeFolder, made)) {
        std::fprintf(stderr, "Cannot make the font files in %s\n", qPrintable(madeFolder));
        return 1;
    }
    std::printf("%d distinct font files made from the %lld under %s in %s (%.1f s)\n", made,
                static_cast<long long>(SourceFonts(source).size()), qPrintable(source),
                qPrintable(madeFolder), making.nsecsElapsed() / 1e9);
    std::fflush(stdout);

    const auto child = [&](const QStringList &childArguments, QByteArray *output = nullptr) {
        QProcess run;
        if (!output)
            run.setProcessChannelMode(QProcess::ForwardedChannels);
        else
            run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(), QStringList{"--child"} + childArguments);
        const bool ran = run.waitForFinished(-1) && run.exitCode() == 0;
        if (output) {
            *output = run.readAllStandardOutput();
            std::fputs(output->constData(), stdout);
            std::fflush(stdout);
        }
        return ran;
    };
    const QString counted = QString::number(count);
    QByteArray pagesOutput;
    if (!child({"pages", madeFolder, counted, "1200", "600", "all", "floor"}, &pagesOutput) ||
        !child({"pages", madeFolder, counted, "1920", "1040", "some", "nofloor"}))
        return 1;
    QTemporaryDir largeFolder;
    const QString large = MakeLargeFace(source, largeFolder.path());
    if (large.isEmpty()) {
        std::printf("No OpenType face over 8 MB is installed (apt-get install fonts-noto-cjk)\n");
    } else if (!child({"large", large, "7"})) {
        return 1;
    }
    if (longCount > 0 &&
        !child({"pages", madeFolder, QString::number(longCount), "1200", "600", "all", "nofloor"}))
        return 1;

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

    // The summary of the first window's pages, last.
    double cold = 0;
    double floor = 0;
    int pending = 0;
    int pages = 0;
    for (const QByteArray &line : pagesOutput.split('\n')) {
        if (line.startsWith("figures: ")) {
            const QList<QByteArray> values = line.mid(9).split(' ');
            cold = values.value(0).toDouble();
            floor = values.value(1).toDouble();
            pending = values.value(2).toInt();
            pages = values.value(3).toInt();
        }
    }
    std::printf("summary: cold %.2f floor %.2f ratio %.2f second-frame %d/%d\n", cold, floor,
                cold / qMax(0.001, floor), pending, pages);
    return 0;
}
