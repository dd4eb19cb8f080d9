// Mixed-direction and mixed-script samples: the order of their words on a
// line is the Unicode Bidirectional Algorithm's (as FriBidi reorders the
// line, and as Qt lays the preview window's text out), and each script is
// shaped as that script.

#include "display/font_panel.h"
#include "display/sample_text.h"
#include "display/text_runs.h"
#include "display_test_support.h"
#include "preview/preview_window_controls.h"
#include "preview/text_area.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGlyphRun>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <fribidi.h>
#include <hb.h>
#include <map>

using namespace display_test;

namespace {

const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kDevanagari = QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf");

// The words of `text` (between blanks), each as its first and last offset.
QList<std::pair<qsizetype, qsizetype>> Words(const QString &text)
{
    QList<std::pair<qsizetype, qsizetype>> words;
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i).isSpace()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        words.append({i, end});
        i = end;
    }
    return words;
}

// The words of `text` ordered by where each is placed from the left.
QStringList WordsByPlace(const QString &text, const std::function<qreal(qsizetype, qsizetype)> &placeOf)
{
    std::vector<std::pair<qreal, QString>> placed;
    for (const auto &[start, end] : Words(text))
        placed.push_back({placeOf(start, end), text.mid(start, end - start)});
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList words;
    for (const auto &word : placed)
        words.append(word.second);
    return words;
}

// The words in the order FriBidi shows them, from its own reordering of
// the whole text as one line.
QStringList FriBidiOrder(const QString &text)
{
    const QList<uint> characters = text.toUcs4();
    std::vector<FriBidiChar> logical(characters.begin(), characters.end());
    std::vector<FriBidiChar> visual(logical.size());
    std::vector<FriBidiStrIndex> toVisual(logical.size());
    FriBidiParType base = FRIBIDI_PAR_ON;
    fribidi_log2vis(logical.data(), FriBidiStrIndex(logical.size()), &base, visual.data(), toVisual.data(),
                    nullptr, nullptr);
    // The offsets of the text's characters in UTF-16 units.
    std::vector<qsizetype> offsets;
    for (qsizetype i = 0; i < text.size(); ++i) {
        offsets.push_back(i);
        if (text.at(i).isHighSurrogate())
            ++i;
    }
    return WordsByPlace(text, [&](qsizetype start, qsizetype) {
        const auto character = std::find(offsets.begin(), offsets.end(), start) - offsets.begin();
        return qreal(toVisual[size_t(character)]);
    });
}

// The glyphs of HarfBuzz shaping `text` alone in the face of `path` as
// `script`, left to right.
QList<uint32_t> ShapedAlone(const QString &path, const QString &text, hb_script_t script)
{
    hb_blob_t *blob = hb_blob_create_from_file(QFile::encodeName(path).constData());
    hb_face_t *face = hb_face_create(blob, 0);
    hb_font_t *font = hb_font_create(face);
    hb_buffer_t *buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(text.utf16()), int(text.size()), 0,
                        int(text.size()));
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, script);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer, &count);
    QList<uint32_t> glyphs;
    for (unsigned g = 0; g < count; ++g)
        glyphs.append(infos[g].codepoint);
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return glyphs;
}

} // namespace

class TextRunsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(QFile::exists(kDejaVuSans)); }

    // Strings of two directions, the words of each as they stand on the
    // line from left to right.
    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("Arabic and a number in a left-to-right line")
            << QStringLiteral("Total المبلغ 100") << QStringList{"Total", "100", "المبلغ"};
        QTest::newRow("two numbers in a right-to-left line")
            << QStringLiteral("שלום 10 20 עולם") << QStringList{"עולם", "20", "10", "שלום"};
        QTest::newRow("three scripts with numbers")
            << QStringLiteral("Total מחיר 25 المبلغ 100 end")
            << QStringList{"Total", "100", "المبلغ", "25", "מחיר", "end"};
        QTest::newRow("a Latin word and a number in a right-to-left line")
            << QStringLiteral("שלום world 123 עולם") << QStringList{"עולם", "world", "123", "שלום"};
        QTest::newRow("Hebrew in parentheses")
            << QStringLiteral("see (שלום עולם) here") << QStringList{"see", "(שלום", "עולם)", "here"};
        QTest::newRow("Devanagari after Latin")
            << QStringLiteral("Hindi: हिन्दी") << QStringList{"Hindi:", "हिन्दी"};
        QTest::newRow("left to right only")
            << QStringLiteral("The quick brown fox") << QStringList{"The", "quick", "brown", "fox"};
    }

    // The runs of a line, in the words' order, are FriBidi's reordering.
    void runsFollowTheBidirectionalAlgorithm_data() { lines_data(); }
    void runsFollowTheBidirectionalAlgorithm()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        QCOMPARE(FriBidiOrder(text), shown);

        const display::BidiParagraph paragraph = display::AnalyseParagraph(text);
        const QList<display::TextRun> runs = display::LineRuns(paragraph, 0, text.size());
        // Every character is in one run, and the runs hold one level and
        // one script each.
        qsizetype covered = 0;
        for (const display::TextRun &run : runs) {
            covered += run.end - run.start;
            for (qsizetype i = run.start; i < run.end; ++i)
                QCOMPARE(paragraph.scripts[size_t(i)], run.script);
        }
        QCOMPARE(covered, text.size());
        QList<qreal> places(text.size());
        qreal place = 0;
        for (const display::TextRun &run : runs) {
            for (qsizetype i = 0; i < run.end - run.start; ++i)
                places[run.rightToLeft ? run.end - 1 - i : run.start + i] = place++;
        }
        QCOMPARE(WordsByPlace(text, [&](qsizetype start, qsizetype) { return places[start]; }), shown);
    }

    // The panel and the preview window's text area show the words in the
    // same order.
    void panelAndPreviewAgree_data() { lines_data(); }
    void panelAndPreviewAgree()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);

        FontPanelContainer panel;
        panel.resize(1200, 200);
        panel.UpdateFromFont(FileFont(kDejaVuSans));
        panel.SetText(text);
        QCOMPARE(panel.SampleLineTexts(), QStringList{text});
        const QList<display::SampleText::PlacedGlyph> glyphs = panel.SampleLineGlyphs(0);
        QVERIFY(!glyphs.isEmpty());
        const QStringList panelOrder = WordsByPlace(text, [&](qsizetype start, qsizetype end) {
            qreal left = 1e9;
            for (const auto &glyph : glyphs) {
                if (glyph.cluster >= start && glyph.cluster < end)
                    left = qMin(left, glyph.x);
            }
            return left;
        });
        QCOMPARE(panelOrder, shown);

        preview::TextArea area;
        area.resize(1200, 200);
        area.SetFontName(QStringLiteral("DejaVu Sans"), [] {
            return preview::TextArea::Face{
                display::OpenSampleFace(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")),
                {}};
        });
        area.SetFontSize(20);
        area.SetText(text);
        QCOMPARE(area.LineTexts(), QStringList{text});
        const QList<display::SampleText::PlacedGlyph> previewGlyphs = area.LineGlyphs(0);
        QVERIFY(!previewGlyphs.isEmpty());
        const QStringList previewOrder = WordsByPlace(text, [&](qsizetype start, qsizetype end) {
            qreal left = 1e9;
            for (const auto &glyph : previewGlyphs) {
                if (glyph.cluster >= start && glyph.cluster < end)
                    left = qMin(left, glyph.x);
            }
            return left;
        });
        QCOMPARE(previewOrder, shown);
    }

    // A Devanagari word after a Latin one is shaped as Devanagari: its
    // conjunct and its i-matra before the consonant, as HarfBuzz shapes the
    // word alone.
    void eachScriptIsShapedAsItself()
    {
        const QString text = QStringLiteral("Hindi: हिन्दी");
        const qsizetype wordStart = text.indexOf(QChar(0x0939));
        const QList<uint32_t> expected = ShapedAlone(kDevanagari, text.mid(wordStart), HB_SCRIPT_DEVANAGARI);
        // The word has fewer glyphs than letters, the first a matra that
        // stands before its consonant.
        QVERIFY(expected.size() < text.size() - wordStart);

        for (const bool inPanel : {false, true}) {
            QList<display::SampleText::PlacedGlyph> glyphs;
            if (inPanel) {
                FontPanelContainer panel;
                panel.resize(1200, 200);
                panel.UpdateFromFont(FileFont(kDevanagari));
                panel.SetText(text);
                glyphs = panel.SampleLineGlyphs(0);
            } else {
                display::SampleText sample;
                display::SampleStyle style;
                style.pixelSize = 32;
                sample.LayOut(display::OpenSampleFace(kDevanagari), text, style, 1200, 200);
                glyphs = sample.LineGlyphs(0);
            }
            QList<uint32_t> word;
            for (const auto &glyph : std::as_const(glyphs)) {
                if (glyph.cluster >= wordStart)
                    word.append(glyph.id);
            }
            QCOMPARE(word, expected);
        }
    }
};

QTEST_MAIN(TextRunsTest)
#include "text_runs_test.moc"
