// A font without the default sample's letters shows, in place of that
// sample, a sample of its own script (or a run of the symbols it maps) in
// its own glyphs; text the user typed is shown as typed.

#include "display/font_panel.h"
#include "display/sample_text.h"
#include "display/script_samples.h"
#include "display_test_support.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <hb.h>

using namespace display_test;

namespace {

const QString kNoto = QStringLiteral("/usr/share/fonts/truetype/noto/");
const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kDefault = QStringLiteral("The quick brown fox\r\njumps over\r\nthe lazy dog\r\n0123456789");
const QString kDefaultLine = QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789");

hb_script_t ScriptOf(uint code)
{
    return hb_unicode_script(hb_unicode_funcs_get_default(), code);
}

} // namespace

class ScriptSamplesTest : public QObject
{
    Q_OBJECT

private slots:
    void aFontShowsItsOwnScript_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("lineView");
        // HB_SCRIPT_COMMON: symbols, of no one script.
        QTest::addColumn<int>("script");
        const QList<std::tuple<const char *, const char *, hb_script_t>> fonts = {
            {"Adlam", "NotoSansAdlam-Regular.ttf", HB_SCRIPT_ADLAM},
            {"Bengali", "NotoSansBengali-Regular.ttf", HB_SCRIPT_BENGALI},
            {"Hebrew", "NotoSansHebrew-Regular.ttf", HB_SCRIPT_HEBREW},
            {"Devanagari", "NotoSansDevanagari-Regular.ttf", HB_SCRIPT_DEVANAGARI},
            {"Brahmi, a run of its letters", "NotoSansBrahmi-Regular.ttf", HB_SCRIPT_BRAHMI},
            {"music symbols", "NotoMusic-Regular.ttf", HB_SCRIPT_COMMON},
        };
        for (const auto &[name, file, script] : fonts) {
            for (const bool lineView : {false, true}) {
                QTest::addRow("%s, %s", name, lineView ? "line view" : "box view")
                    << kNoto + QLatin1String(file) << lineView << int(script);
            }
        }
    }
    void aFontShowsItsOwnScript()
    {
        QFETCH(QString, path);
        QFETCH(bool, lineView);
        QFETCH(int, script);

        FontPanelContainer panel;
        if (lineView)
            panel.resize(1200, 200);
        panel.UpdateFromFont(FileFont(path));
        panel.SetText(lineView ? kDefaultLine : kDefault, true);
        const QStringList lines = panel.SampleLineTexts();
        QVERIFY(!lines.isEmpty());
        if (lineView)
            QCOMPARE(lines.size(), 1);
        int letters = 0;
        for (const uint code : lines.join(QString()).toUcs4()) {
            if (QChar::isSpace(code))
                continue;
            const hb_script_t own = ScriptOf(code);
            if (script != HB_SCRIPT_COMMON && QChar::isLetter(code)) {
                QCOMPARE(int(own), script);
                ++letters;
            } else if (script == HB_SCRIPT_COMMON) {
                QVERIFY(!QChar::isLetter(code));
                ++letters;
            }
        }
        QVERIFY(letters >= 5);
        // Every character has a glyph of the font: no missing-glyph boxes.
        for (qsizetype line = 0; line < lines.size(); ++line) {
            const QList<display::SampleText::PlacedGlyph> glyphs = panel.SampleLineGlyphs(line);
            QVERIFY(!glyphs.isEmpty());
            for (const auto &glyph : glyphs)
                QVERIFY(glyph.id != 0);
        }
        // The panel's own text is still the one it was given.
        QCOMPARE(panel.Text(), lineView ? kDefaultLine : kDefault);
    }

    void aFontWithTheDefaultsLettersShowsIt()
    {
        FontPanelContainer panel;
        panel.resize(1200, 400);
        panel.UpdateFromFont(FileFont(kDejaVuSans));
        panel.SetText(kDefault, true);
        QCOMPARE(panel.SampleLineTexts(),
                 (QStringList{"The quick brown fox", "jumps over", "the lazy dog", "0123456789"}));
        // A script sample handed on from another font goes back to the
        // default.
        const display::SampleFacePointer hebrew =
            display::OpenSampleFace(kNoto + "NotoSansHebrew-Regular.ttf");
        const QString hebrewSample =
            display::SampleToShow(display::MappedCharacters(hebrew), kDefault, true).text;
        QVERIFY(hebrewSample != kDefault);
        const std::vector<char32_t> latin =
            display::MappedCharacters(display::OpenSampleFace(kDejaVuSans)).Sorted();
        QCOMPARE(display::SampleToShow(latin, hebrewSample, true).text, kDefault);
    }

    // The character map is read once per face and kept with it, counted
    // against the face cache's budget; a file written over is read anew.
    void theCharacterMapIsKeptWithItsFaceUntilTheFileChanges()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("Mapped.ttf"));
        QVERIFY(QFile::copy(kDejaVuSans, path));
        display::ClearSampleFaceCache();
        const display::SampleFacePointer face = display::OpenSampleFace(path);
        QVERIFY(face);
        const qint64 bytesBefore = display::SampleFaceCacheBytes();
        const std::vector<char32_t> &mapped = display::MappedCharacters(face).Sorted();
        QVERIFY(std::binary_search(mapped.begin(), mapped.end(), U'A'));
        QVERIFY(std::is_sorted(mapped.begin(), mapped.end()));
        QVERIFY(display::SampleFaceCacheBytes() >= bytesBefore + qint64(mapped.size() * sizeof(char32_t)));
        QCOMPARE(&display::MappedCharacters(face).Sorted(), &mapped);
        QCOMPARE(display::MappedCharacters(display::OpenSampleFace(path)).Sorted(), mapped);

        const QString hebrew = kNoto + "NotoSansHebrew-Regular.ttf";
        {
            QFile source(hebrew);
            QFile target(path);
            QVERIFY(source.open(QIODevice::ReadOnly));
            QVERIFY(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(target.write(source.readAll()) == source.size());
        }
        QVERIFY(display::MappedCharacters(face).IsEmpty());
        const std::vector<char32_t> now = display::MappedCharacters(display::OpenSampleFace(path)).Sorted();
        QCOMPARE(now, display::MappedCharacters(display::OpenSampleFace(hebrew)).Sorted());
        QVERIFY(now != mapped);
    }

    // Typed text is shown as typed, even where it says what one of the
    // program's own samples says: whether a text stands aside for a font's
    // own script goes with the text, never by what the text reads.
    void typedTextIsShownAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Latin") << QStringLiteral("Hello");
        QTest::newRow("the default's first line") << QStringLiteral("The quick brown fox");
        QTest::newRow("empty") << QString();
        QTest::newRow("the default typed") << kDefault;
        QTest::newRow("the default typed on one line") << kDefaultLine;
        QTest::newRow("the default in capitals")
            << QStringLiteral("THE QUICK BROWN FOX\r\nJUMPS OVER\r\nTHE LAZY DOG");
        QTest::newRow("a Russian pangram")
            << QStringLiteral("Съешь же ещё\r\nэтих мягких\r\nфранцузских булок");
        QTest::newRow("a Russian pangram on one line")
            << QStringLiteral("Съешь же ещё этих мягких французских булок");
    }
    void typedTextIsShownAsTyped()
    {
        QFETCH(QString, text);
        for (const QString &file : {kNoto + "NotoSansHebrew-Regular.ttf", kDejaVuSans}) {
            FontPanelContainer panel;
            panel.resize(1200, 300);
            panel.UpdateFromFont(FileFont(file));
            panel.SetText(text);
            QVERIFY(!panel.TextIsProgramSample());
            // Broken into lines where it is wider than the panel.
            QCOMPARE(panel.SampleLineTexts().join(QLatin1Char(' ')),
                     QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
            QVERIFY(panel.SampleNote().isEmpty());
            QCOMPARE(
                display::SampleToShow(display::MappedCharacters(display::OpenSampleFace(file)), text, false)
                    .text,
                text);
        }
        // Even in a font that maps nothing.
        const display::ShownSample shown = display::SampleToShow({}, text, false);
        QCOMPARE(shown.text, text);
        QVERIFY(!shown.noCharacters);
    }

    // A font that maps no character says so; one that maps private-use
    // characters only (an icon font) shows those.
    void fontsWithoutLetters()
    {
        const display::ShownSample empty = display::SampleToShow({}, kDefault, true);
        QVERIFY(empty.noCharacters);
        QVERIFY(empty.text.isEmpty());
        QCOMPARE(display::NoCharactersText(), QStringLiteral("This font has no characters to show"));

        std::vector<char32_t> icons;
        for (char32_t code = 0xF000; code < 0xF100; ++code)
            icons.push_back(code);
        icons.insert(icons.begin(), U' ');
        const display::ShownSample shown = display::SampleToShow(icons, kDefaultLine, true);
        QVERIFY(!shown.noCharacters);
        QVERIFY(!shown.text.contains(u'\n'));
        int mapped = 0;
        for (const uint code : shown.text.toUcs4()) {
            if (code != U' ') {
                QVERIFY(code >= 0xF000 && code < 0xF100);
                ++mapped;
            }
        }
        QVERIFY(mapped >= 8);
    }
};

QTEST_MAIN(ScriptSamplesTest)
#include "script_samples_test.moc"
