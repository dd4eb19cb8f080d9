// The first showing of a large face in the preview window's text area (the
// face opened, the text laid out and drawn as a panel draws it, nothing of
// the file copied; it should take well under 100 ms); then, for comparison,
// the parts of adding the face to Qt's font database, and reading every
// glyph of it as the check of a whole file does; its character map read,
// and a panel's sample laid out again in it.
//
// Usage: face_bench [FONT...]; without arguments, the largest file of
// fonts-noto-core and any CJK font found in the usual places.
//
// With --colour [FONT...]: a panel's sample drawn in fonts of hostile colour
// bitmaps (the fixtures made by tests/fixtures/colour-bitmaps.py, and a
// 20 MB sbix font made here whose glyphs are the largest PNGs drawn, of
// incompressible pixels), each from a cold face cache: the time, the
// process's peak memory over what it held before, and FreeType's peak. The
// target: every file up to 20 MB within 100 ms and 64 MB.

#include "display/face_file_bytes.h"
#include "display/font_panel.h"
#include "display/sample_drawing.h"
#include "display/sample_text.h"
#include "display/script_samples.h"
#include "library/font_face.h"
#include "preview/text_area.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QRawFont>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>

namespace {

double Milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void Measure(const QString &path)
{
    const QString text = QStringLiteral("The quick brown fox \u6c38\u548c\u4e5d\u5e74 \u3042\u3044\u3046");
    QElapsedTimer timer;
    {
        // The preview's first showing of the face: nothing of it opened before.
        display::ClearSampleFaceCache();
        preview::TextArea area;
        area.resize(356, 243);
        area.SetText(text);
        timer.start();
        area.SetFontName(QFileInfo(path).baseName(), [path] {
            return preview::TextArea::Face{display::OpenSampleFace(path), {}};
        });
        area.grab();
        const double shown = Milliseconds(timer);
        timer.restart();
        area.SetFontSize(33);
        area.grab();
        const double again = Milliseconds(timer);
        std::printf("%s: first showing in the preview %.1f ms (%s), at another size %.1f ms\n",
                    qPrintable(QFileInfo(path).fileName()), shown,
                    area.Note().isEmpty() ? "drawn" : qPrintable(area.Note()), again);
    }
    display::ClearSampleFaceCache();
    timer.restart();
    const display::SampleFacePointer face = display::OpenSampleFace(path);
    const double open = Milliseconds(timer);
    // Adding the face to Qt's font database instead: the bytes read, Qt's
    // reading of them, their adding and Qt's lookup of the family.
    timer.restart();
    const QByteArray bytes = display::SampleFaceFileBytes(path, 0);
    const double read = Milliseconds(timer);
    timer.restart();
    const QRawFont raw(bytes, 12);
    const double rawRead = Milliseconds(timer);
    timer.restart();
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const double database = Milliseconds(timer);
    timer.restart();
    QRawFont::fromFont(QFont(QFontDatabase::applicationFontFamilies(id).value(0)));
    const double lookup = Milliseconds(timer);
    QFontDatabase::removeApplicationFont(id);

    timer.restart();
    display::HasGlyphsOfSaneSize(path);
    const double whole = Milliseconds(timer);
    std::printf("%s (%.1f MB)\n", qPrintable(QFileInfo(path).fileName()), QFileInfo(path).size() / 1048576.0);
    std::printf("  open %.1f ms\n", open);
    std::printf("  added to Qt: read %.1f ms (%.1f MB), QRawFont %.1f ms, added %.1f ms, looked up %.1f ms\n",
                read, bytes.size() / 1048576.0, rawRead, database, lookup);
    std::printf("  every glyph checked, as before: %.1f ms\n", whole);

    // The character map, which a panel asks for at every layout of its
    // sample: read the first time, then kept with the face.
    timer.restart();
    const std::size_t mapped = std::size_t(display::MappedCharacters(face).Count());
    const double firstMap = Milliseconds(timer);
    timer.restart();
    constexpr int kAgain = 100;
    for (int i = 0; i < kAgain; ++i)
        display::MappedCharacters(face);
    std::printf("  character map (%zu characters): %.3f ms the first time, %.4f ms again\n", mapped, firstMap,
                Milliseconds(timer) / kAgain);
    // A panel's sample laid out again in the same face (a new size each
    // time, so no picture drawn before is taken): the default sample, which
    // a font without its letters replaces with one of its own script.
    FontPanelContainer panel;
    panel.resize(FontPanelContainer::kDesignSize, FontPanelContainer::kDesignSize);
    panel.UpdateFromFont(std::make_shared<library::FontFace>(framework::FolderItem(path)));
    panel.SetText(QStringLiteral("The quick brown fox\r\njumps over\r\nthe lazy dog\r\n0123456789"), true);
    panel.SampleLineTexts();
    QList<double> layouts;
    for (int size = 20; size < 60; ++size) {
        panel.SetTextSize(size);
        timer.restart();
        panel.SampleLineTexts();
        layouts.append(Milliseconds(timer));
    }
    std::sort(layouts.begin(), layouts.end());
    std::printf("  a panel's sample laid out again: median %.3f ms (%lld layouts)\n",
                layouts.at(layouts.size() / 2), static_cast<long long>(layouts.size()));
}

// ---- Hostile colour bitmaps ---------------------------------------------------------

// The most memory the process has held, in bytes (VmHWM), after making it
// what it holds now where the system lets it.
qint64 PeakMemory(bool reset)
{
    if (reset) {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
    }
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

QByteArray Big16(quint32 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian<quint16>(quint16(value), bytes.data());
    return bytes;
}

QByteArray Big32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian<quint32>(value, bytes.data());
    return bytes;
}

// `font` (an sbix fixture whose glyphs are .notdef, "A" and "E") with its
// sbix table made of `a` and `e` (PNGs) and a table of nothing that takes
// the file to `size` bytes.
QByteArray SbixFont(const QByteArray &font, const QByteArray &a, const QByteArray &e, qint64 size)
{
    std::map<QByteArray, QByteArray> tables;
    const int count = qFromBigEndian<quint16>(font.constData() + 4);
    for (int t = 0; t < count; ++t) {
        const char *record = font.constData() + 12 + 16 * t;
        tables[QByteArray(record, 4)] =
            font.mid(qFromBigEndian<quint32>(record + 8), qFromBigEndian<quint32>(record + 12));
    }
    QByteArray strike = Big16(64) + Big16(72);
    const quint32 start = 4 + 4 * 4;
    strike += Big32(start) + Big32(start) + Big32(start + 8 + quint32(a.size())) +
              Big32(start + 16 + quint32(a.size() + e.size()));
    strike += Big16(0) + Big16(0) + QByteArray("png ") + a + Big16(0) + Big16(0) + QByteArray("png ") + e;
    tables["sbix"] = Big16(1) + Big16(1) + Big32(1) + Big32(12) + strike;
    qint64 used = 12 + 16 * qint64(tables.size() + 1);
    for (const auto &[tag, data] : tables)
        used += (data.size() + 3) & ~3;
    tables["zpad"] = QByteArray(qMax<qint64>(0, size - used), '\0');
    QByteArray out = font.left(4) + Big16(quint32(tables.size())) + Big16(0) + Big16(0) + Big16(0);
    QByteArray body;
    qint64 offset = 12 + 16 * qint64(tables.size());
    for (const auto &[tag, data] : tables) {
        out += tag + Big32(0) + Big32(quint32(offset + body.size())) + Big32(quint32(data.size()));
        body += data;
        body += QByteArray((4 - data.size() % 4) % 4, '\0');
    }
    return out + body;
}

// A PNG of `side` x `side` pixels of noise, which deflate cannot shrink.
QByteArray NoisePng(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    std::mt19937 random(7);
    for (int y = 0; y < side; ++y) {
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            row[x] = random() | 0xFF000000u;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A PNG of a few bytes declaring `width` x `height` pixels.
QByteArray DeclaredPng(quint32 width, quint32 height)
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Big32(13) + QByteArray("IHDR") + Big32(width) +
           Big32(height) + QByteArray("\x08\x06\x00\x00\x00", 5) + Big32(0) + Big32(0) + QByteArray("IEND") +
           Big32(0);
}

void MeasureColour(const QString &path)
{
    display::SampleRequest request;
    request.hasFont = true;
    request.path = path;
    // The glyphs of the fixtures, each several times.
    request.text = QStringLiteral("AEAE EAEA\r\nABCDEF\r\n\U0001F600\U0001F601\U0001F602 FEDCBA");
    request.style.pixelSize = 28 * 96 / 72.0;
    request.area = QSize(FontPanelContainer::kDesignSize - 22, FontPanelContainer::kDesignSize - 40);
    request.keepOut = QRect(request.area.width() - 24, 0, 24, 44);
    request.colour = Qt::black;
    QList<double> times;
    qint64 grown = 0;
    qint64 freeType = 0;
    for (int run = 0; run < 5; ++run) {
        display::ClearSampleFaceCache();
        const qint64 before = PeakMemory(true);
        display::TakeFreeTypePeakBytes();
        QElapsedTimer timer;
        timer.start();
        const display::SamplePicture picture = display::DrawRequestedSample(request);
        times.append(Milliseconds(timer));
        grown = qMax(grown, PeakMemory(false) - before);
        freeType = qMax(freeType, display::TakeFreeTypePeakBytes());
    }
    std::sort(times.begin(), times.end());
    std::printf("%s (%.1f MB): a panel drawn cold in %.1f ms (median of %lld, slowest %.1f ms), peak memory "
                "+%.1f MB, FreeType's peak %.1f MB\n",
                qPrintable(QFileInfo(path).fileName()), QFileInfo(path).size() / 1048576.0,
                times.at(times.size() / 2), static_cast<long long>(times.size()), times.last(),
                grown / 1048576.0, freeType / 1048576.0);
}

int MeasureColourFonts(QStringList paths)
{
    QTemporaryDir folder;
    if (paths.isEmpty()) {
        const QString fixtures = QStringLiteral(TYPORAMA_FIXTURES "/");
        for (const char *name : {"sbix-huge.ttf", "sbix-png-bomb.ttf", "cbdt-damaged.ttf", "cbdt-emoji.ttf"})
            paths.append(fixtures + QLatin1String(name));
        QFile fixture(fixtures + QStringLiteral("sbix-huge.ttf"));
        if (fixture.open(QIODevice::ReadOnly) && folder.isValid()) {
            const QByteArray font = fixture.readAll();
            const QString made = folder.filePath(QStringLiteral("sbix-20mb.ttf"));
            QFile out(made);
            if (out.open(QIODevice::WriteOnly)) {
                out.write(SbixFont(font, NoisePng(512), DeclaredPng(30000, 30000), 20 * 1024 * 1024));
                out.close();
                paths.append(made);
            }
        }
    }
    for (const QString &path : std::as_const(paths))
        MeasureColour(path);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QStringList paths;
    for (int i = 1; i < argc; ++i)
        paths.append(QString::fromLocal8Bit(argv[i]));
    if (paths.value(0) == QLatin1String("--colour"))
        return MeasureColourFonts(paths.mid(1));
    if (paths.isEmpty()) {
        for (const char *candidate : {"/usr/share/fonts/truetype/noto/NotoSansSignWriting-Regular.ttf",
                                      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                      "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc",
                                      "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"}) {
            if (QFileInfo::exists(QString::fromLatin1(candidate)))
                paths.append(QString::fromLatin1(candidate));
        }
    }
    for (const QString &path : paths)
        Measure(path);
    return 0;
}
