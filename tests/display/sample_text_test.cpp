// A panel's sample, drawn from the font's own file: only the font's glyphs,
// as the font itself draws them; a plain word for a file that holds no font;
// lines clear of the tags and broken between words; the style on every face;
// and nothing added to Qt's font database however many fonts are drawn.

#include "display/font_panel.h"
#include "display/sample_font.h"
#include "display/sample_text.h"
#include "display_test_support.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTemporaryDir>

#include <hb.h>

using namespace display_test;

namespace {

const QString kFixtures = QStringLiteral(TYPORAMA_FIXTURES);
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
const QString kNoto = QStringLiteral("/usr/share/fonts/truetype/noto/");
const QString kCantarell = QStringLiteral("/usr/share/fonts/opentype/cantarell/");

constexpr int kPixelSize = 40;

// `draw` on a white picture of `size`.
QImage Picture(const QSize &size, const std::function<void(QPainter &)> &draw)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    draw(painter);
    return picture;
}

// One line of `text` drawn by SampleText in the face of `path`.
QImage SamplePicture(const QString &path, const QString &text, const display::SampleStyle &style = {},
                     int width = 1000)
{
    display::SampleStyle sized = style;
    if (sized.pixelSize == 0)
        sized.pixelSize = kPixelSize;
    display::SampleText sample;
    sample.LayOut(display::OpenSampleFace(path), text, sized, width, 200);
    return Picture(QSize(width, 200),
                   [&](QPainter &painter) { sample.Draw(painter, QPointF(0, 0), Qt::black); });
}

// The glyphs `glyphs` of the face of `path`, drawn by Qt from the file in a
// row, each after the one before by its own advance.
QImage RawFontPicture(const QString &path, const QList<quint32> &glyphs, int width = 1000)
{
    const QRawFont font(path, kPixelSize, QFont::PreferNoHinting);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    QPointF pen(0, 100);
    for (const QPointF &advance : advances) {
        positions.append(pen);
        pen += advance;
    }
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    return Picture(QSize(width, 200), [&](QPainter &painter) {
        painter.setPen(Qt::black);
        painter.drawGlyphRun(QPointF(0, 0), run);
    });
}

QList<quint32> GlyphsOf(const QString &path, const QString &text)
{
    return QRawFont(path, kPixelSize).glyphIndexesForString(text);
}

// How dark each pixel is, 0 to 255.
int Ink(const QImage &picture, int x, int y)
{
    return 255 - qGray(picture.pixel(x, y));
}

QRect InkBounds(const QImage &picture)
{
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (Ink(picture, x, y) > 96)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

qint64 TotalInk(const QImage &picture)
{
    qint64 total = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            total += Ink(picture, x, y);
    }
    return total;
}

// The share of the inked pixels of either picture that have no ink near
// them in the other (a pixel's width apart: the two may place a glyph a
// fraction of a pixel apart), once their ink is brought to the same corner.
double Mismatch(const QImage &a, const QImage &b)
{
    const QRect boundsA = InkBounds(a);
    const QRect boundsB = InkBounds(b);
    if (boundsA.isEmpty() || boundsB.isEmpty())
        return 1;
    const QPoint shift = boundsB.topLeft() - boundsA.topLeft();
    const auto inkA = [&](int x, int y) {
        return a.rect().contains(x, y) ? Ink(a, x, y) : 0;
    };
    const auto inkB = [&](int x, int y) {
        return b.rect().contains(x + shift.x(), y + shift.y()) ? Ink(b, x + shift.x(), y + shift.y()) : 0;
    };
    const auto near = [](const auto &ink, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (ink(x + dx, y + dy) > 64)
                    return true;
            }
        }
        return false;
    };
    const QRect area = boundsA.united(boundsB.translated(-shift)).adjusted(-1, -1, 1, 1);
    qint64 inked = 0;
    qint64 unmatched = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const bool inA = inkA(x, y) > 160;
            const bool inB = inkB(x, y) > 160;
            if (inA || inB)
                ++inked;
            if ((inA && !near(inkB, x, y)) || (inB && !near(inkA, x, y)))
                ++unmatched;
        }
    }
    return inked ? double(unmatched) / double(inked) : 1;
}

// A shown panel of `size` inside a plain parent, showing `font`.
struct PanelHost
{
    explicit PanelHost(const FontPointer &font, int size = FontPanelContainer::kDesignSize)
    {
        parent.resize(qMax(400, size + 20), qMax(400, size + 20));
        panel = new FontPanelContainer(&parent);
        panel->SetBoxSize(size);
        panel->UpdateFromFont(font);
        parent.show();
    }
    QWidget parent;
    FontPanelContainer *panel = nullptr;
};

} // namespace

class SampleTextTest : public QObject
{
    Q_OBJECT

private slots:
    // A first word that does not fit beside the tags goes below them where
    // it fits there whole; one wider than the whole box is broken anyway
    // and starts beside them, never leaving the first line empty.
    void aFirstWordStartsBelowTheTagsOnlyWhereItFitsThere()
    {
        const display::SampleFacePointer face = display::OpenSampleFace(kDejaVu + "DejaVuSans.ttf");
        display::SampleStyle style;
        style.pixelSize = kPixelSize;
        const QString word = QStringLiteral("Wonderful");
        display::SampleText alone;
        alone.LayOut(face, word, style, 1000, 400);
        const int natural = qCeil(alone.LineRects().constFirst().width());
        const auto firstLine = [&](int width) {
            display::SampleText sample;
            sample.LayOut(face, word + QStringLiteral(" day"), style, width, 400,
                          QRect(width - 40, 0, 40, 30));
            return std::make_pair(sample.LineRects().constFirst(), sample.LineTexts().constFirst());
        };
        // Fits the box, not beside the tags: below them, whole.
        const auto [below, belowText] = firstLine(natural + 10);
        QCOMPARE(below.top(), 30.0);
        QCOMPARE(belowText, word);
        // Wider than the box: broken beside the tags.
        const auto [beside, besideText] = firstLine(natural - 10);
        QCOMPARE(beside.top(), 0.0);
        QVERIFY(!besideText.isEmpty() && word.startsWith(besideText) && besideText != word);
        QVERIFY(beside.right() <= natural - 10 - 40);
    }

    // Scripts whose first word is wider than a small box: their panels'
    // first lines start at the top, beside the tags.
    void aPanelsFirstLineIsNeverLeftEmpty_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("size");
        for (const int size : {150, 200}) {
            QTest::addRow("Georgian, %d", size) << kNoto + "NotoSansGeorgian-Regular.ttf" << size;
            QTest::addRow("Tamil, %d", size) << kNoto + "NotoSansTamil-Regular.ttf" << size;
        }
    }
    void aPanelsFirstLineIsNeverLeftEmpty()
    {
        QFETCH(QString, file);
        QFETCH(int, size);
        PanelHost host(FileFont(file), size);
        FontPanelContainer &panel = *host.panel;
        panel.SetText(QStringLiteral("The quick brown fox\r\njumps over\r\nthe lazy dog\r\n0123456789"),
                      true);
        const QList<QRect> lines = panel.SampleLineRects();
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.constFirst().top(), panel.FontPreviewLabelRect().top());
        QVERIFY(!lines.constFirst().intersects(panel.FontNumberLabelRect()));
        QVERIFY(!lines.constFirst().intersects(panel.FontTypeLabelRect()));
    }

    // Marks above the ascender on the first line are inside the picture:
    // "Ỗ" reads with its tilde. A line without them starts at the top.
    void marksAboveTheAscenderAreShown_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("marked");
        QTest::newRow("DejaVu Sans") << kDejaVu + "DejaVuSans.ttf" << QStringLiteral("\u1ED6");
        QTest::newRow("Liberation Serif")
            << QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf")
            << QStringLiteral("\u01FA");
    }
    void marksAboveTheAscenderAreShown()
    {
        QFETCH(QString, file);
        QFETCH(QString, marked);
        const display::SampleFacePointer face = display::OpenSampleFace(file);
        display::SampleStyle style;
        style.pixelSize = kPixelSize;
        display::SampleText plain;
        plain.LayOut(face, QStringLiteral("O"), style, 400, 200);
        QCOMPARE(plain.LineRects().constFirst().top(), 0.0);

        display::SampleText sample;
        sample.LayOut(face, marked + QStringLiteral(" O"), style, 400, 200);
        const QRectF line = sample.LineRects().constFirst();
        // The line's band, from the ascender down, starts lower, and the
        // marks are drawn above it, inside the picture.
        QVERIFY(line.top() > 0);
        QCOMPARE(sample.ShownHeight(), plain.ShownHeight() + qCeil(line.top()));
        const QImage picture = Picture(QSize(400, sample.ShownHeight()), [&](QPainter &painter) {
            sample.Draw(painter, QPointF(0, 0), Qt::black);
        });
        int firstInked = -1;
        for (int y = 0; y < picture.height() && firstInked < 0; ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (qGray(picture.pixel(x, y)) < 128) {
                    firstInked = y;
                    break;
                }
            }
        }
        QVERIFY(firstInked >= 0);
        QVERIFY2(firstInked < line.top(), qPrintable(QString::number(firstInked)));
    }

    // A face without outlines (CBDT colour emoji: FreeType gives it no units
    // per em) is spaced by its own advances, as HarfBuzz places its glyphs,
    // and its bitmaps are scaled from their strike to the size.
    void colourEmojiSitWhereHarfBuzzPlacesThem()
    {
        const QString path = kFixtures + "/cbdt-emoji.ttf";
        const QString text = QStringLiteral("\U0001F600\U0001F601\U0001F602E\U0001F600");
        const display::SampleFacePointer face = display::OpenSampleFace(path);
        QVERIFY(face);
        display::SampleStyle style;
        style.pixelSize = kPixelSize;
        display::SampleText sample;
        sample.LayOut(face, text, style, 1000, 200);
        const QList<display::SampleText::PlacedGlyph> placed = sample.LineGlyphs(0);

        hb_blob_t *blob = hb_blob_create_from_file(QFile::encodeName(path).constData());
        hb_face_t *hbFace = hb_face_create(blob, 0);
        hb_font_t *font = hb_font_create(hbFace);
        hb_buffer_t *buffer = hb_buffer_create();
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(text.utf16()), int(text.size()), 0,
                            int(text.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, nullptr);
        const qreal scale = qreal(kPixelSize) / hb_face_get_upem(hbFace);
        QCOMPARE(hb_face_get_upem(hbFace), 2048u);
        QCOMPARE(placed.size(), qsizetype(count));
        qreal pen = 0;
        for (unsigned g = 0; g < count; ++g) {
            QCOMPARE(placed.at(g).id, infos[g].codepoint);
            QVERIFY2(
                qAbs(placed.at(g).x - pen) < 0.01,
                qPrintable(QStringLiteral("glyph %1 at %2, not %3").arg(g).arg(placed.at(g).x).arg(pen)));
            pen += positions[g].x_advance * scale;
        }
        QVERIFY(qAbs(sample.LineRects().constFirst().width() - pen) < 0.01);
        hb_buffer_destroy(buffer);
        hb_font_destroy(font);
        hb_face_destroy(hbFace);
        hb_blob_destroy(blob);

        // Each bitmap, 136 pixels of a 109-pixel strike, drawn at the size:
        // the first emoji's yellow spans about 136 * 40 / 109 pixels.
        const QImage picture = Picture(
            QSize(1000, 200), [&](QPainter &painter) { sample.Draw(painter, QPointF(0, 0), Qt::black); });
        const int row =
            qRound(sample.LineRects().constFirst().top() + sample.LineRects().constFirst().height() / 2);
        int yellow = 0;
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, row);
            yellow += qRed(pixel) > 200 && qGreen(pixel) > 150 && qBlue(pixel) < 80 ? 1 : 0;
        }
        const qreal expected = 2 * 136.0 * kPixelSize / 109;
        QVERIFY2(qAbs(yellow - expected) <= 4, qPrintable(QString::number(yellow)));
    }

    // The sample is the font's own glyphs as Qt draws them from the file:
    // the same shapes, and other shapes than another font's.
    void theSampleHasTheFontsOwnGlyphs_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("other");
        QTest::newRow("sans") << kDejaVu + "DejaVuSans.ttf"
                              << "minimum 0123" << kDejaVu + "DejaVuSerif.ttf";
        QTest::newRow("serif, bold") << kDejaVu + "DejaVuSerif-Bold.ttf"
                                     << "minimum 0123" << kDejaVu + "DejaVuSans-Bold.ttf";
        QTest::newRow("PostScript outlines") << kCantarell + "Cantarell-Regular.otf"
                                             << "minimum 0123" << kDejaVu + "DejaVuSans.ttf";
        // A music font has no letters: each shows as the font's own missing
        // glyph, never as a letter of another font.
        QTest::newRow("music font, Latin text") << kNoto + "NotoMusic-Regular.ttf"
                                                << "The quick brown" << kDejaVu + "DejaVuSans.ttf";
    }

    void theSampleHasTheFontsOwnGlyphs()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, other);
        const QImage sample = SamplePicture(path, text);
        const QImage own = RawFontPicture(path, GlyphsOf(path, text));
        QVERIFY2(Mismatch(sample, own) < 0.12, qPrintable(QString::number(Mismatch(sample, own))));
        QVERIFY(Mismatch(sample, RawFontPicture(other, GlyphsOf(other, text))) > 0.3);
    }

    void aMusicFontsPanelShowsNoOtherFontsLetters()
    {
        const QString music = kNoto + "NotoMusic-Regular.ttf";
        const QRawFont raw(music, kPixelSize);
        const QString text = QStringLiteral("The quick brown");
        for (const QChar letter : text) {
            if (!letter.isSpace())
                QVERIFY(!raw.supportsCharacter(letter));
        }
        // Every letter is the missing glyph: the sample is one shape repeated.
        const QList<quint32> glyphs = GlyphsOf(music, text);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!text.at(i).isSpace())
                QCOMPARE(glyphs.at(i), quint32(0));
        }
        QVERIFY(Mismatch(SamplePicture(music, text), RawFontPicture(music, glyphs)) < 0.12);

        PanelHost host(FileFont(music));
        host.panel->SetText(text);
        QVERIFY(host.panel->SampleIsReadable());
    }

    // A file that holds no face says so in its sample area.
    void aBrokenFileSaysSoInItsSampleArea_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("readable");
        QTest::newRow("empty") << kFixtures + "/empty.ttf" << false;
        QTest::newRow("truncated") << kFixtures + "/truncated.ttf" << false;
        QTest::newRow("random bytes") << kFixtures + "/random-bytes.otf" << false;
        QTest::newRow("text") << kFixtures + "/not-a-font.ttf" << false;
        QTest::newRow("missing") << "/nonexistent/Gone.ttf" << false;
        QTest::newRow("a font") << kDejaVu + "DejaVuSans.ttf" << true;
        QTest::newRow("a collection") << kFixtures + "/two-faces.ttc" << true;
    }

    void aBrokenFileSaysSoInItsSampleArea()
    {
        QFETCH(QString, path);
        QFETCH(bool, readable);
        PanelHost host(FileFont(path));
        FontPanelContainer &panel = *host.panel;
        QCOMPARE(panel.SampleIsReadable(), readable);
        QCOMPARE(bool(display::OpenSampleFace(path)), readable);
        if (readable)
            return;
        QVERIFY(panel.SampleLineRects().isEmpty());
        // The words, in the panel's own font, where the sample would be,
        // clear of the tags.
        const QRect area = panel.FontPreviewLabelRect();
        const QImage shown = panel.grab(area).toImage();
        const int width = panel.FontNumberLabelRect().left() - 2 - area.left();
        const QImage expected = Picture(shown.size(), [&](QPainter &painter) {
            painter.setFont(panel.font());
            painter.drawText(QRect(0, 0, width, area.height()),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                             QFileInfo::exists(path) ? FontPanelContainer::UnreadableText()
                                                     : FontPanelContainer::NotFoundText());
        });
        QVERIFY(TotalInk(shown) > 0);
        const QImage besideTags = shown.copy(0, 0, width, shown.height());
        QVERIFY2(Mismatch(besideTags, expected) < 0.05,
                 qPrintable(QString::number(Mismatch(besideTags, expected))));
    }

    // A file is taken for a font by its first bytes and its size before it
    // is read: a huge file that is no font is never read.
    void aFileIsCheckedBeforeItIsRead()
    {
        QTemporaryDir folder;
        const QString huge = folder.filePath(QStringLiteral("Huge.ttf"));
        {
            QFile file(huge);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(qint64(2) * 1024 * 1024 * 1024)); // sparse: no disk used
        }
        QVERIFY(!display::LooksLikeFontFile(huge));
        PanelHost host(FileFont(huge));
        QVERIFY(!host.panel->SampleIsReadable());

        // The right first bytes, but the size of no font.
        const QString large = folder.filePath(QStringLiteral("Large.ttf"));
        {
            QFile file(large);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(QByteArray("\x00\x01\x00\x00", 4)) == 4);
            QVERIFY(file.resize(qint64(1024) * 1024 * 1024));
        }
        QVERIFY(!display::LooksLikeFontFile(large));
        QVERIFY(display::LooksLikeFontFile(kDejaVu + "DejaVuSans.ttf"));
        QVERIFY(display::LooksLikeFontFile(kCantarell + "Cantarell-Regular.otf"));
        QVERIFY(display::LooksLikeFontFile(kFixtures + "/two-faces.ttc"));
    }

    // The number and type tags never cover a line of the sample, at any
    // panel size, text size or alignment, with a long number too.
    void theTagsNeverCoverTheSample_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("textSize");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<qint64>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("slanted");
        const QString upright = kDejaVu + "DejaVuSans.ttf";
        const QString italic =
            QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf");
        const QString leaning = QStringLiteral("off fluff Tiff huff puff");
        const QString pangram = QStringLiteral("The quick brown fox jumps over the lazy dog");
        const QString hebrew = QStringLiteral("שלום עולם אבג דהו זחט");
        for (const QSize &size :
             {QSize(150, 150), QSize(200, 200), QSize(300, 300), QSize(800, 100), QSize(800, 200)}) {
            for (int textSize : {8, 12, 28, 48, 72}) {
                for (int alignment : {1, 2, 3}) {
                    QTest::addRow("%dx%d, %d pt, aligned %d", size.width(), size.height(), textSize,
                                  alignment)
                        << size << textSize << alignment << qint64(0) << pangram << upright << false;
                    // A face without an italic of its own is slanted, and an
                    // italic face's "f" reaches past its advance: the ink
                    // of a line's last letter leans beyond the line's width.
                    QTest::addRow("%dx%d, %d pt, aligned %d, slanted", size.width(), size.height(), textSize,
                                  alignment)
                        << size << textSize << alignment << qint64(0) << leaning << upright << true;
                    QTest::addRow("%dx%d, %d pt, aligned %d, italic face", size.width(), size.height(),
                                  textSize, alignment)
                        << size << textSize << alignment << qint64(0) << leaning << italic << false;
                }
            }
            QTest::addRow("%dx%d, long number", size.width(), size.height())
                << size << 28 << 3 << qint64(123455) << pangram << upright << false;
            QTest::addRow("%dx%d, right to left", size.width(), size.height())
                << size << 28 << 0 << qint64(7) << hebrew << upright << false;
        }
    }

    void theTagsNeverCoverTheSample()
    {
        QFETCH(QSize, size);
        QFETCH(int, textSize);
        QFETCH(int, alignment);
        QFETCH(qint64, index);
        QFETCH(QString, text);
        QFETCH(QString, file);
        QFETCH(bool, slanted);
        const FontPointer font = FileFont(file);
        font->Index = index;
        PanelHost host(font);
        FontPanelContainer &panel = *host.panel;
        panel.resize(size);
        panel.SetBold(slanted);
        panel.SetItalic(slanted);
        panel.SetTextSize(textSize);
        panel.SetTextAlignment(alignment);
        panel.SetText(text);
        // Where the tags are drawn: their labels, a number wider than its
        // label grown to the left.
        const QFontMetrics metrics(panel.font());
        QRect number = panel.FontNumberLabelRect();
        number.setLeft(
            qMin(number.left(), number.right() + 1 - metrics.horizontalAdvance(panel.FontNumberLabelText())));
        const QRect type = panel.FontTypeLabelRect();
        const QList<QRect> lines = panel.SampleLineRects();
        QVERIFY(!lines.isEmpty());
        for (const QRect &line : lines) {
            QVERIFY2(!line.intersects(number) && !line.intersects(type),
                     qPrintable(QStringLiteral("line (%1,%2 %3x%4)")
                                    .arg(line.x())
                                    .arg(line.y())
                                    .arg(line.width())
                                    .arg(line.height())));
        }
        // And in pixels: nothing of the sample's colour under the tags.
        const QImage shown = panel.grab().toImage();
        for (const QRect &tag : {number, type}) {
            for (int y = tag.top(); y <= tag.bottom(); ++y) {
                for (int x = tag.left(); x <= tag.right(); ++x) {
                    const QColor colour = shown.pixelColor(x, y);
                    QVERIFY2(!(colour.red() == colour.green() && colour.green() == colour.blue() &&
                               colour.red() < 0x80),
                             qPrintable(QStringLiteral("sample ink at %1,%2").arg(x).arg(y)));
                }
            }
        }
    }

    // Lines break between words; inside a word only when that word alone is
    // wider than the line.
    void linesBreakBetweenWords_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("textSize");
        QTest::addColumn<QString>("text");
        for (int box : {150, 200, 300}) {
            for (int textSize : {12, 28, 48, 72}) {
                QTest::addRow("box %d, %d pt", box, textSize)
                    << box << textSize << QStringLiteral("The quick brown fox jumps over the lazy dog");
            }
        }
        QTest::newRow("lines of their own")
            << 200 << 20 << QStringLiteral("The quick brown fox\r\njumps over\r\nthe lazy dog\r\n0123456789");
    }

    void linesBreakBetweenWords()
    {
        QFETCH(int, box);
        QFETCH(int, textSize);
        QFETCH(QString, text);
        PanelHost host(FileFont(kDejaVu + "DejaVuSans.ttf"), box);
        FontPanelContainer &panel = *host.panel;
        panel.SetTextSize(textSize);
        panel.SetText(text);
        const QStringList lines = panel.SampleLineTexts();
        const QList<QRect> rects = panel.SampleLineRects();
        QVERIFY(!lines.isEmpty());
        QStringList words;
        for (const QString &paragraph : text.split(QStringLiteral("\r\n")))
            words += paragraph.split(QLatin1Char(' '));
        qsizetype next = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QStringList lineWords = lines.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString &word : lineWords) {
                // A whole word, or the piece of a word wider than the line.
                if (word == words.value(next)) {
                    ++next;
                    continue;
                }
                QVERIFY2(lineWords.size() == 1 && words.value(next).startsWith(word),
                         qPrintable(QStringLiteral("line %1: \"%2\"").arg(i).arg(lines.at(i))));
                // Narrow only beside the tags, where the line ends at their
                // left edge: a word wider than the whole box starts there.
                const QRect area = panel.FontPreviewLabelRect();
                const QRect tags = panel.FontNumberLabelRect().united(panel.FontTypeLabelRect());
                const int available =
                    rects.at(i).top() <= tags.bottom() ? tags.left() - 2 - area.left() : area.width();
                QVERIFY2(rects.at(i).width() > available / 2,
                         qPrintable(QStringLiteral("\"%1\" was broken but is narrow").arg(word)));
                words[next] = words.at(next).mid(word.size());
            }
        }
    }

    void aWordWiderThanTheLineBreaksInside()
    {
        PanelHost host(FileFont(kDejaVu + "DejaVuSans.ttf"), 200);
        FontPanelContainer &panel = *host.panel;
        panel.SetTextSize(28);
        panel.SetText(QStringLiteral("Incomprehensibilities"));
        const QStringList lines = panel.SampleLineTexts();
        QVERIFY(lines.size() > 1);
        QCOMPARE(lines.join(QString()),
                 QStringLiteral("Incomprehensibilities").left(lines.join(QString()).size()));
        for (const QRect &line : panel.SampleLineRects())
            QVERIFY(line.right() <= panel.FontPreviewLabelRect().right() + 1);
    }

    // A sample drawn into a picture of its own (filled there by FreeType's
    // rasterizer) looks as it does painted anywhere else (filled by
    // QPainter): in place, at every pixel ratio, slanted and emboldened.
    void aPictureOfTheSampleLooksAsItsPaint_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("synthetic");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QColor>("colour");
        const QString serif =
            QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf");
        for (const qreal ratio : {1.0, 2.0}) {
            QTest::addRow("sans, x%g", ratio)
                << kDejaVu + "DejaVuSans.ttf" << false << ratio << QColor(Qt::black);
            QTest::addRow("serif, bold italic made, x%g", ratio)
                << serif << true << ratio << QColor(0x20, 0x60, 0xa0);
            QTest::addRow("sans, translucent, x%g", ratio)
                << kDejaVu + "DejaVuSans.ttf" << false << ratio << QColor(0x80, 0x10, 0x10, 0x90);
        }
    }

    void aPictureOfTheSampleLooksAsItsPaint()
    {
        QFETCH(QString, path);
        QFETCH(bool, synthetic);
        QFETCH(qreal, ratio);
        QFETCH(QColor, colour);
        display::SampleStyle style;
        style.pixelSize = kPixelSize;
        style.bold = synthetic;
        style.italic = synthetic;
        display::SampleText sample;
        sample.LayOut(display::OpenSampleFace(path), QStringLiteral("Quirky glyphs, 0123 & ffi"), style, 300,
                      200);
        QVERIFY(sample.LineRects().size() > 1);
        // The picture's own format is filled directly; any other by QPainter.
        const auto drawn = [&](QImage::Format format) {
            QImage picture(QSize(300, 200) * ratio, format);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            sample.Draw(painter, QPointF(3.25, 2.5), colour);
            painter.end();
            return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        const QImage direct = drawn(QImage::Format_ARGB32_Premultiplied);
        const QImage painted = drawn(QImage::Format_ARGB32);
        int largest = 0;
        qint64 sum = 0;
        qint64 inked = 0;
        for (int y = 0; y < direct.height(); ++y) {
            for (int x = 0; x < direct.width(); ++x) {
                const QRgb a = direct.pixel(x, y);
                const QRgb b = painted.pixel(x, y);
                const int difference = qMax(qAbs(qAlpha(a) - qAlpha(b)), qAbs(qRed(a) - qRed(b)));
                largest = qMax(largest, difference);
                sum += difference;
                inked += qAlpha(a) > 0 || qAlpha(b) > 0;
            }
        }
        QVERIFY(inked > 1000);
        // Curves are cut into lines a little differently: edges differ by a
        // few levels, never a glyph's place or shape.
        QVERIFY2(largest <= 80, qPrintable(QString::number(largest)));
        QVERIFY2(double(sum) / inked < 4, qPrintable(QString::number(double(sum) / inked)));
    }

    // A line of a paragraph broken over several has the glyphs, and the
    // spacing between them, that its own text has shaped alone: kerning
    // and ligatures at the line's ends come out as they would on a line
    // of their own.
    void eachLineHasTheGlyphsOfItsTextAlone_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        const QString liberation = QStringLiteral("/usr/share/fonts/truetype/liberation2/");
        for (int width : {120, 200, 320}) {
            QTest::addRow("kerning, %d", width)
                << kDejaVu + "DejaVuSans.ttf" << QStringLiteral("AVAST Wave To Yoyo. LTA AV Tea, VAT AWAY")
                << width;
            QTest::addRow("ligatures, %d", width)
                << liberation + "LiberationSerif-Regular.ttf"
                << QStringLiteral("office affine efficient fluffy offload waffle") << width;
            QTest::addRow("marks, %d", width)
                << kDejaVu + "DejaVuSans.ttf"
                << QStringLiteral("cafe\u0301 nai\u0308ve re\u0301sume\u0301 a\u0300 la") << width;
        }
    }

    void eachLineHasTheGlyphsOfItsTextAlone()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(int, width);
        display::SampleStyle style;
        style.pixelSize = kPixelSize;
        display::SampleText layout;
        layout.LayOut(display::OpenSampleFace(path), text, style, width, 1000);
        const QStringList lines = layout.LineTexts();
        QVERIFY(lines.size() > 1);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            display::SampleText alone;
            alone.LayOut(display::OpenSampleFace(path), lines.at(i), style, 10000, 1000);
            QCOMPARE(alone.LineTexts(), QStringList{lines.at(i)});
            const QList<display::SampleText::PlacedGlyph> cut = layout.LineGlyphs(i);
            const QList<display::SampleText::PlacedGlyph> shaped = alone.LineGlyphs(0);
            QCOMPARE(cut.size(), shaped.size());
            for (qsizetype g = 0; g < cut.size(); ++g) {
                QCOMPARE(cut.at(g).id, shaped.at(g).id);
                QCOMPARE(cut.at(g).cluster, shaped.at(g).cluster);
                QVERIFY(qAbs((cut.at(g).x - cut.first().x) - (shaped.at(g).x - shaped.first().x)) < 0.001);
            }
        }
    }

    // Bold and italic apply to every face: one without a bold or italic of
    // its own is emboldened or slanted; one with its own stays as it is.
    void boldAndItalicApplyToEveryFace_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ownBold");
        QTest::addColumn<bool>("ownItalic");
        QTest::newRow("light") << kCantarell + "Cantarell-Light.otf" << false << false;
        QTest::newRow("thin") << kCantarell + "Cantarell-Thin.otf" << false << false;
        QTest::newRow("regular") << kDejaVu + "DejaVuSans.ttf" << false << false;
        QTest::newRow("bold") << kDejaVu + "DejaVuSans-Bold.ttf" << true << false;
        QTest::newRow("oblique") << kDejaVu + "DejaVuSans-Oblique.ttf" << false << true;
    }

    void boldAndItalicApplyToEveryFace()
    {
        QFETCH(QString, path);
        QFETCH(bool, ownBold);
        QFETCH(bool, ownItalic);
        const QString text = QStringLiteral("lllll");
        const QImage plain = SamplePicture(path, text);
        display::SampleStyle bold;
        bold.bold = true;
        const QImage emboldened = SamplePicture(path, text, bold);
        if (ownBold)
            QCOMPARE(emboldened, plain);
        else
            QVERIFY2(
                TotalInk(emboldened) > TotalInk(plain) * 1.15,
                qPrintable(QStringLiteral("%1 against %2").arg(TotalInk(emboldened)).arg(TotalInk(plain))));

        // A slant moves the tops of the upright strokes to the right of
        // their feet.
        display::SampleStyle italic;
        italic.italic = true;
        const QImage slanted = SamplePicture(path, text, italic);
        if (ownItalic) {
            QCOMPARE(slanted, plain);
            return;
        }
        const QRect bounds = InkBounds(plain);
        const auto firstInk = [](const QImage &picture, int y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (Ink(picture, x, y) > 128)
                    return x;
            }
            return -1;
        };
        const int top = bounds.top() + 2;
        const int foot = bounds.bottom() - 2;
        QCOMPARE(firstInk(plain, top), firstInk(plain, foot));
        QVERIFY(firstInk(slanted, top) - firstInk(slanted, foot) >= bounds.height() / 8);
    }

    void underlineDrawsALineUnderTheText()
    {
        const QString path = kDejaVu + "DejaVuSans.ttf";
        display::SampleStyle underlined;
        underlined.underline = true;
        const QImage plain = SamplePicture(path, QStringLiteral("mnmn"));
        const QImage lined = SamplePicture(path, QStringLiteral("mnmn"), underlined);
        const QRect text = InkBounds(plain);
        const QRect all = InkBounds(lined);
        QCOMPARE(all.top(), text.top());
        QVERIFY(all.bottom() > text.bottom());
        // The line runs under the whole text, unbroken.
        for (int x = text.left() + 1; x < text.right(); ++x)
            QVERIFY(Ink(lined, x, all.bottom()) > 96);
    }

    // Right-to-left text reads from the right: its glyphs in the reverse of
    // their order in the text, and the line at the right of the box.
    void rightToLeftTextReadsRight()
    {
        const QString path = kDejaVu + "DejaVuSans.ttf";
        const QString text = QStringLiteral("שלום");
        const QList<quint32> logical = GlyphsOf(path, text);
        QList<quint32> visual = logical;
        std::reverse(visual.begin(), visual.end());
        const QImage sample = SamplePicture(path, text);
        QVERIFY2(Mismatch(sample, RawFontPicture(path, visual)) < 0.12,
                 qPrintable(QString::number(Mismatch(sample, RawFontPicture(path, visual)))));
        QVERIFY(Mismatch(sample, RawFontPicture(path, logical)) > 0.3);

        display::SampleText layout;
        display::SampleStyle style;
        style.pixelSize = kPixelSize;
        layout.LayOut(display::OpenSampleFace(path), text, style, 500, 200);
        QCOMPARE(layout.LineRects().size(), 1);
        QCOMPARE(qRound(layout.LineRects().first().right()), 500);
        // By default the line stands on its reading direction's side; left
        // chosen is the box's left edge, as right is its right edge.
        style.alignment = 1;
        layout.LayOut(display::OpenSampleFace(path), text, style, 500, 200);
        QCOMPARE(qRound(layout.LineRects().first().left()), 0);
        style.alignment = 3;
        layout.LayOut(display::OpenSampleFace(path), text, style, 500, 200);
        QCOMPARE(qRound(layout.LineRects().first().right()), 500);
        style.alignment = 2;
        layout.LayOut(display::OpenSampleFace(path), text, style, 500, 200);
        QVERIFY(qAbs(layout.LineRects().first().center().x() - 250) < 1);
    }

    // Drawing thousands of fonts never seen before adds none of them to Qt's
    // font database. The machine's distinct font files are drawn each under
    // several names, to 3,000 fonts in all.
    void drawingFontsLeavesQtsFontDatabaseAsItWas()
    {
        QStringList files = FontFiles();
        QVERIFY(files.size() >= 100);
        const QStringList familiesBefore = QFontDatabase::families();
        QTemporaryDir folder;
        FontPanelContainer panel;
        panel.SetText(QStringLiteral("The quick brown fox"));
        QImage canvas(panel.size(), QImage::Format_ARGB32_Premultiplied);
        int unreadable = 0;
        for (int i = 0; i < 3000; ++i) {
            const QString &file = files.at(i % files.size());
            const QString link =
                folder.filePath(QStringLiteral("%1-%2").arg(i).arg(QFileInfo(file).fileName()));
            QVERIFY(QFile::link(file, link));
            panel.UpdateFromFont(FileFont(link));
            panel.render(&canvas);
            if (!panel.SampleIsReadable())
                ++unreadable;
        }
        QCOMPARE(unreadable, 0);
        QCOMPARE(QFontDatabase::families(), familiesBefore);
        // The face cache stays within its bytes.
        QVERIFY(display::SampleFaceCacheBytes() < 32 * 1024 * 1024);
    }
};

QTEST_MAIN(SampleTextTest)
#include "sample_text_test.moc"
