// Where a sample's face comes from: always the font's own file, in the panels
// and in the preview, whatever the file is called and whatever becomes of it
// while it is shown; colour fonts in colour; compressed files refused.

#include "display/display_test_support.h"
#include "display/face_context.h"
#include "display/face_file_bytes.h"
#include "display/font_area.h"
#include "display/font_panel.h"
#include "display/sample_font.h"
#include "display/sample_text.h"
#include "preview/preview_controller.h"
#include "preview/preview_window.h"
#include "preview/preview_window_controls.h"
#include "preview/text_area.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QRawFont>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace display_test;

namespace {

const QString kFixtures = QStringLiteral(TYPORAMA_FIXTURES);
const QString kLiberationMonoBold =
    QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf");
const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kColourEmoji = QStringLiteral("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the preview's text area draws its first line with the glyphs, and
// at the places, that the face of the file `path` gives that line.
bool PreviewDrawsFrom(preview::TextArea &area, const QString &path)
{
    const QStringList lines = area.LineTexts();
    if (lines.isEmpty())
        return false;
    display::SampleText sample;
    sample.LayOut(display::OpenSampleFace(path), lines.first(), area.Style(), area.viewport()->width() - 8,
                  1 << 20);
    const QList<display::SampleText::PlacedGlyph> expected = sample.LineGlyphs(0);
    const QList<display::SampleText::PlacedGlyph> drawn = area.LineGlyphs(0);
    if (expected.isEmpty() || expected.size() != drawn.size())
        return false;
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        if (drawn.at(i).id != expected.at(i).id ||
            qAbs(drawn.at(i).x - drawn.first().x - (expected.at(i).x - expected.first().x)) > 0.01)
            return false;
    }
    return true;
}

// The preview's text area showing `text` in the face the preview draws
// `font` in: that of the font's own file.
std::unique_ptr<preview::TextArea> PreviewOf(const FontPointer &font, const QString &text)
{
    auto area = std::make_unique<preview::TextArea>();
    area->resize(356, 243);
    area->SetText(text);
    area->SetFontName(font->Name, [font] {
        return preview::TextArea::Face{display::SampleFaceFor(*font), QString()};
    });
    area->grab();
    return area;
}

// `text` drawn by SampleText in `face` on white.
QImage Drawn(const display::SampleFacePointer &face, const QString &text, qreal pixelSize = 80,
             QColor colour = Qt::black)
{
    display::SampleStyle style;
    style.pixelSize = pixelSize;
    display::SampleText sample;
    sample.LayOut(face, text, style, 400, 200);
    QImage picture(QSize(400, 200), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    sample.Draw(painter, QPointF(0, 0), colour);
    return picture;
}

// How many pixels are mostly of each colour: red, blue, black.
struct Inks
{
    int red = 0;
    int blue = 0;
    int black = 0;
    int coloured = 0; // of any strong hue
};

Inks InksOf(const QImage &picture)
{
    Inks inks;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                ++inks.red;
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
                ++inks.blue;
            if (c.red() < 40 && c.green() < 40 && c.blue() < 40)
                ++inks.black;
            if (c.hsvSaturation() > 120 && c.value() > 80)
                ++inks.coloured;
        }
    }
    return inks;
}

// Copies `from` to `to` the way `cp` does: emptied, then written a block at
// a time.
void CopyOver(const QByteArray &from, const QString &to)
{
    QFile file(to);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (qsizetype at = 0; at < from.size(); at += 4096)
        file.write(from.constData() + at, qMin<qsizetype>(4096, from.size() - at));
}

} // namespace

class FontFacesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(mFolder.isValid()); }
    void init() { display::ClearSampleFaceCache(); }

    // "DejaVu Sans.ttf" holding Liberation Mono Bold is drawn, on its panel
    // and in the preview, as Liberation Mono Bold: its name only labels it.
    void aFileNamedAfterAnInstalledFamilyIsDrawnAsItsOwnFont()
    {
        const QString path = mFolder.filePath(QStringLiteral("DejaVu Sans.ttf"));
        QVERIFY(QFile::copy(kLiberationMonoBold, path));
        const FontPointer font = FileFont(path);
        QCOMPARE(font->Name, QStringLiteral("DejaVu Sans"));

        const QString text = QStringLiteral("Illegal mmm");
        const QImage own = Drawn(display::OpenSampleFace(kLiberationMonoBold), text);
        const QImage named = Drawn(display::OpenSampleFace(kDejaVuSans), text);
        QVERIFY(own != named);
        QCOMPARE(Drawn(display::SampleFaceFor(*font), text), own);

        // The preview draws the face of the file itself, a monospaced one.
        const auto preview = PreviewOf(font, text);
        QVERIFY(PreviewDrawsFrom(*preview, kLiberationMonoBold));
        QVERIFY(!PreviewDrawsFrom(*preview, kDejaVuSans));
        const QList<display::SampleText::PlacedGlyph> glyphs = preview->LineGlyphs(0);
        QVERIFY(glyphs.size() > 2);
        QCOMPARE(glyphs.at(2).x - glyphs.at(1).x, glyphs.at(1).x - glyphs.at(0).x);
    }

    // A face whose family is that of an installed one but whose glyphs are
    // another's: its panel and the preview draw it from its file, never the
    // installed face of that name.
    void aFaceWhoseFamilyIsInstalledIsStillDrawnFromItsFile()
    {
        const QString path = mFolder.filePath(QStringLiteral("impostor.ttf"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray bytes =
                display::SampleFaceFileBytes(kLiberationMonoBold, 0, QStringLiteral("DejaVu Sans"));
            QVERIFY(!bytes.isEmpty());
            file.write(bytes);
        }
        QCOMPARE(QRawFont(path, 12).familyName(), QStringLiteral("DejaVu Sans"));
        const FontPointer font = FileFont(path);
        const QString text = QStringLiteral("Sample");
        QCOMPARE(Drawn(display::SampleFaceFor(*font), text),
                 Drawn(display::OpenSampleFace(kLiberationMonoBold), text));
        const auto preview = PreviewOf(font, text);
        QVERIFY(PreviewDrawsFrom(*preview, path));
        QVERIFY(!PreviewDrawsFrom(*preview, kDejaVuSans));
        // Bold asked on top of a bold face stays that face.
        const QList<display::SampleText::PlacedGlyph> plain = preview->LineGlyphs(0);
        preview->SetBold(true);
        preview->grab();
        const QList<display::SampleText::PlacedGlyph> bold = preview->LineGlyphs(0);
        QCOMPARE(bold.size(), plain.size());
        for (qsizetype i = 0; i < bold.size(); ++i)
            QCOMPARE(bold.at(i).x - bold.first().x, plain.at(i).x - plain.first().x);
    }

    // The layers of a colour glyph are drawn in their palette's colours; a
    // layer naming a glyph the font lacks draws nothing, and one whose
    // colour is past the palette's end is in the text's colour.
    void colourLayersAreDrawnInTheirColours()
    {
        const display::SampleFacePointer face = display::OpenSampleFace(kFixtures + "/colour-layers.ttf");
        QVERIFY(face);
        const Inks layered = InksOf(Drawn(face, QStringLiteral("A")));
        QVERIFY(layered.red > 500);
        QVERIFY(layered.blue > 500);
        QCOMPARE(layered.black, 0);

        const Inks damaged = InksOf(Drawn(face, QStringLiteral("B")));
        QCOMPARE(damaged.red, 0);
        QCOMPARE(damaged.blue, 0);
        QVERIFY(damaged.black > 500);

        // On its panel too, and in the preview.
        FontPanelContainer panel;
        panel.SetText(QStringLiteral("AB"));
        panel.UpdateFromFont(FileFont(kFixtures + "/colour-layers.ttf"));
        QVERIFY(panel.SampleIsReadable());
        QVERIFY(InksOf(panel.grab().toImage()).red > 100);
        const auto preview = PreviewOf(panel.InnerFont(), QStringLiteral("AB"));
        QVERIFY(PreviewDrawsFrom(*preview, kFixtures + "/colour-layers.ttf"));
        QVERIFY(InksOf(preview->grab().toImage()).red > 100);
    }

    // A colour bitmap font (the installed colour emoji where there is one,
    // and the CBDT and sbix fixtures) is read and drawn in colour, scaled to
    // the size, by itself and on its panel.
    void colourBitmapsAreDrawnInColour_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::newRow("installed colour emoji") << kColourEmoji << QStringLiteral("\U0001F600\U0001F34E");
        QTest::newRow("CBDT") << kFixtures + "/cbdt-emoji.ttf" << QStringLiteral("\U0001F600\U0001F601");
        QTest::newRow("sbix") << kFixtures + "/sbix-colour.ttf" << QStringLiteral("ABC");
    }

    void colourBitmapsAreDrawnInColour()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        if (!QFile::exists(path))
            QSKIP("No colour emoji font installed");
        const display::SampleFacePointer face = display::OpenSampleFace(path);
        QVERIFY(face);
        QVERIFY(InksOf(Drawn(face, text, 60)).coloured > 500);
        FontPanelContainer panel;
        panel.SetText(text);
        panel.UpdateFromFont(FileFont(path));
        QVERIFY(panel.SampleIsReadable());
        const int onPanel = InksOf(panel.grab().toImage()).coloured;
        QVERIFY2(onPanel > 500, qPrintable(QString::number(onPanel)));

        // The preview draws it in colour from its file.
        const QString first = text.left(text.at(0).isHighSurrogate() ? 2 : 1);
        const auto preview = PreviewOf(panel.InnerFont(), first);
        preview->SetFontSize(45);
        QVERIFY(PreviewDrawsFrom(*preview, path));
        const int inPreview = InksOf(preview->grab().toImage()).coloured;
        QVERIFY2(inPreview > 500, qPrintable(QString::number(inPreview)));
    }

    // A compressed file is refused by its first bytes, before anything
    // inflates it: whatever its name, its panel calls it unreadable at once.
    void aCompressedFileIsRefused()
    {
        const QString path = kFixtures + "/woff-named-ttf.ttf";
        QVERIFY(Contents(path).startsWith("wOFF"));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!display::LooksLikeFontFile(path));
        QVERIFY(!display::OpenSampleFace(path));
        QVERIFY(display::SampleFaceFileBytes(path, 0).isEmpty());
        FontPanelContainer panel;
        panel.UpdateFromFont(FileFont(path));
        QVERIFY(!panel.SampleIsReadable());
        QCOMPARE(FontPanelContainer::UnreadableTextFor(*panel.InnerFont()),
                 FontPanelContainer::UnreadableText());
        QVERIFY(!PreviewOf(panel.InnerFont(), QStringLiteral("Sample"))->SampleFace());
    }

    // A file that is gone says so; one that is there and broken says it is
    // not readable.
    void aMissingFileIsNotFound()
    {
        QCOMPARE(FontPanelContainer::UnreadableTextFor(*NamedFont(QStringLiteral("Gone"))),
                 FontPanelContainer::NotFoundText());
        QCOMPARE(FontPanelContainer::UnreadableTextFor(*FileFont(kFixtures + "/truncated.ttf")),
                 FontPanelContainer::UnreadableText());
    }

    // A large face is shown in the preview by reading only the glyphs its
    // text uses.
    void aLargeFaceIsReadOnlyForItsText()
    {
        const QString path = QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansSignWriting-Regular.ttf");
        const display::SampleFacePointer face = display::OpenSampleFace(path);
        QVERIFY(face);
        const qint64 before = display::SampleFaceCacheBytes();
        const auto preview = PreviewOf(FileFont(path), QStringLiteral("\U0001D800\U0001D801 abc"));
        QVERIFY(PreviewDrawsFrom(*preview, path));
        // A few glyphs read, not tens of thousands.
        QVERIFY(display::SampleFaceCacheBytes() - before < 1024 * 1024);
    }

    // FreeType's blocks, small ones on the heap and large ones in spare
    // pages, keep their bytes when FreeType grows or shrinks them across
    // the line between the two, and are counted to the byte.
    void freeTypeBlocksKeepTheirBytesAcrossTheLargeBlockLine_data()
    {
        QTest::addColumn<QList<qint64>>("sizes");
        const qint64 large = display::kLargeBlock;
        QTest::newRow("small, grown small") << QList<qint64>{100, 4000};
        QTest::newRow("small, grown large") << QList<qint64>{4000, large + 1};
        QTest::newRow("large, grown larger") << QList<qint64>{large, 3 * large};
        QTest::newRow("large, shrunk large") << QList<qint64>{3 * large, large};
        QTest::newRow("large, shrunk small") << QList<qint64>{large + 1, 100};
        QTest::newRow("back and forth") << QList<qint64>{100, large, 5000, 2 * large, large - 1};
    }
    void freeTypeBlocksKeepTheirBytesAcrossTheLargeBlockLine()
    {
        QFETCH(QList<qint64>, sizes);
        FT_Memory memory = &display::CurrentContext().memory;
        const qint64 before = display::FreeTypeBytes();
        const auto byteAt = [](qint64 i) {
            return char((i * 7 + i / 251) & 0xFF);
        };
        auto *block = static_cast<char *>(memory->alloc(memory, long(sizes.first())));
        QVERIFY(block);
        for (qint64 i = 0; i < sizes.first(); ++i)
            block[i] = byteAt(i);
        qint64 kept = sizes.first();
        for (const qint64 size : sizes.mid(1)) {
            block = static_cast<char *>(memory->realloc(memory, long(kept), long(size), block));
            QVERIFY(block);
            kept = qMin(kept, size);
            for (qint64 i = 0; i < kept; ++i) {
                if (block[i] != byteAt(i))
                    QFAIL(qPrintable(QStringLiteral("byte %1 of %2 lost").arg(i).arg(size)));
            }
            for (qint64 i = kept; i < size; ++i)
                block[i] = byteAt(i);
            kept = size;
            QCOMPARE(display::FreeTypeBytes() - before, size);
        }
        memory->free(memory, block);
        QCOMPARE(display::FreeTypeBytes(), before);
    }

    // The preview open on a file that another thread writes over and cuts
    // short while text is typed: nothing faults, and once the file is left
    // alone the preview shows the face it now holds.
    void thePreviewSurvivesItsFileBeingWrittenOver()
    {
        const QString path = mFolder.filePath(QStringLiteral("rewritten.ttf"));
        QVERIFY(QFile::copy(kDejaVuSans, path));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        test_support::TemporaryDataFolder data;
        std::unique_ptr<MainWindow> window = OpenWindow();
        FillLibrary(*window, {FileFont(path)});
        window->FontArea()->ShowLoadedFonts();
        window->Preview()->Show();
        FontPreviewWindow *preview = window->Preview()->Window();
        QVERIFY(preview);
        preview::TextArea *area = preview->PreviewTextArea();
        QVERIFY(PreviewDrawsFrom(*area, kDejaVuSans));

        const QByteArray sans = Contents(kDejaVuSans);
        const QByteArray mono = Contents(kLiberationMonoBold);
        std::atomic<bool> done = false;
        std::atomic<int> copies = 0;
        std::thread writer([&] {
            while (!done) {
                CopyOver(copies % 2 ? sans : mono, path);
                if (copies % 3 == 0)
                    QFile::resize(path, 3000);
                ++copies;
            }
        });
        area->setFocus();
        for (int round = 0; round < 40; ++round) {
            QTest::keyClicks(area, QStringLiteral("ab"));
            area->grab();
        }
        done = true;
        writer.join();
        QVERIFY(copies > 0);

        CopyOver(mono, path);
        QTest::keyClicks(area, QStringLiteral("z"));
        QVERIFY(PreviewDrawsFrom(*area, kLiberationMonoBold));
        QCOMPARE(preview->FontFileLabel()->text(), QStringLiteral("\u2068rewritten.ttf\u2069"));
        area->grab();

        // Deleted, it says so.
        QVERIFY(QFile::remove(path));
        QTest::keyClicks(area, QStringLiteral("z"));
        QCOMPARE(preview->FontFileLabel()->text(),
                 QStringLiteral("\u2068rewritten.ttf\u2069: ") + FontPanelContainer::NotFoundText());
        area->grab();
    }

private:
    QTemporaryDir mFolder;
};

QTEST_MAIN(FontFacesTest)
#include "font_faces_test.moc"
