// The first showing of a large face in the preview window's text area (the
// face opened, the text laid out and drawn as a panel draws it, nothing of
// the file copied; it should take well under 100 ms); then, for comparison,
// the parts of adding the face to Qt's font database, and reading every
// glyph of it as the check of a whole file does; its character map read,
// and a panel's sample laid out again in it.
//
// Usage: face_bench [FONT...]; without arguments, the largest file of
// fonts-noto-core and any CJK font found in the usual places.

#include "display/font_panel.h"
#include "display/sample_font.h"
#include "display/sample_text.h"
#include "library/font_face.h"
#include "preview/preview_window_controls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QRawFont>

#include <algorithm>
#include <cstdio>
#include <memory>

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
        display::ForgetSampleFaceFonts();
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
    display::ForgetSampleFaceFonts();
    timer.restart();
    const display::SampleFacePointer face = display::OpenSampleFace(path);
    const double open = Milliseconds(timer);
    timer.restart();
    const bool sane = display::TextGlyphsOfSaneSize(face, text);
    const double check = Milliseconds(timer);
    timer.restart();
    const library::FontFace font{framework::FolderItem(path)};
    const QFont shown = display::SampleFaceFont(font, text);
    // Qt opens the face when it is first measured.
    QFontMetricsF(display::StyledSampleFont(shown, 32, false, false, false)).horizontalAdvance(text);
    const double added = Milliseconds(timer);
    // Its parts: the bytes read, Qt's reading of them, their adding.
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
    std::printf("  open %.1f ms, check the text's glyphs %.1f ms (%s), add to Qt and measure %.1f ms: "
                "first showing %.1f ms\n",
                open, check, sane ? "sane" : "absurd", added, open + check + added);
    std::printf("  of which: read %.1f ms (%.1f MB), QRawFont %.1f ms, added %.1f ms, looked up %.1f ms\n",
                read, bytes.size() / 1048576.0, rawRead, database, lookup);
    std::printf("  every glyph checked, as before: %.1f ms\n", whole);

    // The character map, which a panel asks for at every layout of its
    // sample: read the first time, then kept with the face.
    timer.restart();
    const std::size_t mapped = display::MappedCharacters(face).size();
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
    panel.SetText(QStringLiteral("The quick brown fox\r\njumps over\r\nthe lazy dog\r\n0123456789"));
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

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QStringList paths;
    for (int i = 1; i < argc; ++i)
        paths.append(QString::fromLocal8Bit(argv[i]));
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
