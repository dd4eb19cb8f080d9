// Colour glyphs drawn from graphs of paints, whose own outlines are empty:
// each kind of paint in its colours at known points of the glyph, in the
// panels as in any picture; damaged graphs drawn as far as they are sound,
// and never past the glyph's place.

#include "display/display_test_support.h"
#include "display/font_panel.h"
#include "display/sample_text.h"

#include <QPainter>

using namespace display_test;

namespace {

const QString kPaints = test_support::Fixture("colr-v1.ttf");
const QString kDamaged = test_support::Fixture("colr-v1-damaged.ttf");
const QColor kText(0xc0, 0xa0, 0x00);
constexpr int kPixelSize = 100;

// `text` drawn by SampleText in the face of `path` on a clear picture.
QImage Drawn(const QString &path, const QString &text, qreal ratio = 1, bool bold = false,
             bool italic = false)
{
    display::SampleStyle style;
    style.pixelSize = kPixelSize;
    style.bold = bold;
    style.italic = italic;
    display::SampleText sample;
    sample.LayOut(display::OpenSampleFace(path), text, style, 1200, 300);
    QImage picture(QSize(1200, 300) * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    sample.Draw(painter, QPointF(0, 0), kText);
    return picture;
}

bool IsRed(const QColor &c)
{
    return c.alpha() > 200 && c.red() > 200 && c.green() < 50 && c.blue() < 50;
}

// Where the red square of a font's "a" (x 100..900, y 0..800) lies.
QRect RedSquare(const QImage &picture)
{
    QRect square;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (IsRed(picture.pixelColor(x, y)))
                square |= QRect(x, y, 1, 1);
        }
    }
    return square;
}

// The pixel of the picture at a point of the glyph in font units (y upward),
// the glyph placed as the square of "a" is in `square`.
QPoint PixelAt(const QRect &square, QPointF point)
{
    const qreal scale = (square.width() + square.height()) / 1600.0;
    return QPoint(qRound(square.left() + (point.x() - 100) * scale),
                  qRound(square.top() + square.height() - point.y() * scale));
}

bool Near(const QColor &a, const QColor &b, int within = 48)
{
    return qAbs(a.red() - b.red()) <= within && qAbs(a.green() - b.green()) <= within &&
           qAbs(a.blue() - b.blue()) <= within && qAbs(a.alpha() - b.alpha()) <= within;
}

QString Describe(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);
const QColor kClear(0, 0, 0, 0);

} // namespace

class ColourPaintTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(mData.isValid()); }

    // Each kind of paint, in its colours where the fixture's script says
    // they are, at each pixel ratio.
    void eachPaintIsDrawnInItsColours_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QColor>("expected");
        QTest::addColumn<qreal>("ratio");
        const struct
        {
            const char *name;
            const char *letter;
            QPointF point;
            QColor expected;
        } cases[] = {
            {"solid", "a", {500, 400}, kRed},
            {"linear, start", "b", {130, 400}, kRed},
            {"linear, end", "b", {870, 400}, kBlue},
            {"linear, middle", "b", {500, 400}, QColor(128, 0, 128)},
            {"radial, centre", "c", {500, 400}, kRed},
            {"radial, corner", "c", {120, 20}, kBlue},
            {"sweep, before its start", "d", {800, 600}, kRed},
            {"sweep, halfway", "d", {200, 400}, QColor(128, 0, 128)},
            {"sweep, past its end", "d", {800, 200}, kBlue},
            {"translate, moved to", "e", {700, 600}, kGreen},
            {"translate, moved from", "e", {100, 100}, kClear},
            {"rotate, turned to", "f", {700, 600}, kRed},
            {"rotate, turned to, below", "f", {300, 200}, kRed},
            {"rotate, turned from", "f", {850, 400}, kClear},
            {"scale, grown to", "g", {250, 250}, kGreen},
            {"scale, past it", "g", {350, 350}, kClear},
            {"skew, top leans right", "h", {673, 700}, kRed},
            {"skew, foot leans left", "h", {327, 100}, kRed},
            {"skew, upright no more", "h", {500, 720}, kClear},
            {"transform, moved to", "i", {900, 400}, kRed},
            {"transform, moved from", "i", {300, 400}, kClear},
            {"source in, inside", "j", {500, 400}, kBlue},
            {"source in, outside", "j", {150, 100}, kClear},
            {"destination out, kept", "k", {150, 100}, kRed},
            {"destination out, cut", "k", {500, 400}, kClear},
            {"source over, over", "l", {500, 400}, kGreen},
            {"source over, under", "l", {150, 100}, kRed},
            {"reused glyph", "m", {500, 400}, kRed},
            {"layers, top", "n", {500, 400}, kBlue},
            {"layers, bottom", "n", {150, 100}, kRed},
            {"text colour", "o", {500, 400}, kText},
            {"repeat, first start", "p", {130, 400}, kRed},
            {"repeat, first end", "p", {470, 400}, kBlue},
            {"repeat, second start", "p", {530, 400}, kRed},
            {"repeat, second end", "p", {870, 400}, kBlue},
            {"clip box, inside", "q", {500, 400}, kGreen},
            {"clip box, outside", "q", {950, 400}, kClear},
            {"clip box cuts, inside", "r", {300, 400}, kRed},
            {"clip box cuts, outside", "r", {700, 400}, kClear},
        };
        for (const qreal ratio : {1.0, 2.0}) {
            for (const auto &c : cases)
                QTest::addRow("%s, x%g", c.name, ratio)
                    << QString::fromLatin1(c.letter) << c.point << c.expected << ratio;
        }
    }

    void eachPaintIsDrawnInItsColours()
    {
        QFETCH(QString, letter);
        QFETCH(QPointF, point);
        QFETCH(QColor, expected);
        QFETCH(qreal, ratio);
        const QRect square = RedSquare(Drawn(kPaints, QStringLiteral("a"), ratio));
        // 800 units at 100 pixels an em.
        QVERIFY2(qAbs(square.width() - 80 * ratio) <= 2 && qAbs(square.height() - 80 * ratio) <= 2,
                 qPrintable(QStringLiteral("%1 x %2").arg(square.width()).arg(square.height())));
        const QImage picture = Drawn(kPaints, letter, ratio);
        const QColor found = picture.pixelColor(PixelAt(square, point));
        QVERIFY2(Near(found, expected),
                 qPrintable(Describe(found) + QStringLiteral(" for ") + Describe(expected)));
    }

    // Synthetic bold draws the same paints over emboldened outlines.
    void boldPaintsOverEmboldenedOutlines()
    {
        const QRect plain = RedSquare(Drawn(kPaints, QStringLiteral("a")));
        const QRect bold = RedSquare(Drawn(kPaints, QStringLiteral("a"), 1, true));
        QVERIFY(bold.width() > plain.width());
        QVERIFY(bold.height() > plain.height());
    }

    // Synthetic italic slants the paints, their clip boxes with them: the
    // square cut to its left half leans right, its top further right than
    // its foot, and nothing of it is drawn past the slanted box.
    void italicSlantsThePaintsAndTheirClipBoxes()
    {
        const QImage upright = Drawn(kPaints, QStringLiteral("r"));
        const QImage slanted = Drawn(kPaints, QStringLiteral("r"), 1, false, true);
        const QRect square = RedSquare(upright);
        QVERIFY(square.width() > 30);
        const auto redRun = [](const QImage &picture, int y) {
            QRect run;
            for (int x = 0; x < picture.width(); ++x) {
                if (IsRed(picture.pixelColor(x, y)))
                    run |= QRect(x, y, 1, 1);
            }
            return run;
        };
        const QRect top = redRun(slanted, square.top() + 2);
        const QRect foot = redRun(slanted, square.bottom() - 2);
        QVERIFY(!top.isEmpty() && !foot.isEmpty());
        QVERIFY2(top.left() > foot.left() + 8,
                 qPrintable(QStringLiteral("%1 %2").arg(top.left()).arg(foot.left())));
        // As wide as the upright half at every height: cut by the box.
        QVERIFY(qAbs(top.width() - square.width()) <= 2);
        QVERIFY(qAbs(foot.width() - square.width()) <= 2);
    }

    // A font whose glyphs have empty outlines and colour from paints only
    // shows its sample in colour in its panel, with no note.
    void aPanelShowsThePaintsInColour()
    {
        FontPanelContainer panel;
        panel.SetText(QStringLiteral("abcd"));
        panel.UpdateFromFont(FileFont(kPaints));
        QVERIFY(panel.SampleIsReadable());
        QVERIFY(panel.SampleNote().isEmpty());
        const QImage shown = panel.grab().toImage();
        int red = 0;
        int blue = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                red += IsRed(c);
                blue += c.blue() > 200 && c.red() < 50 && c.green() < 50;
            }
        }
        QVERIFY2(red > 50, qPrintable(QString::number(red)));
        QVERIFY2(blue > 20, qPrintable(QString::number(blue)));
    }

    // Damaged graphs draw nothing where they are unsound, as far as they are
    // sound elsewhere, never outside the glyph's own place, and leave the
    // glyphs beside them whole.
    void aDamagedGraphDrawsOnlyWhatIsSound_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("draws itself") << "a" << kClear;
        QTest::newRow("two draw each other") << "b" << kClear;
        QTest::newRow("3000 glyphs deep") << "d" << kClear;
        QTest::newRow("3000 transforms deep") << "e" << kClear;
        QTest::newRow("missing glyphs") << "f" << kClear;
        QTest::newRow("palette entry past the end") << "g" << kText;
        QTest::newRow("2^40 composites") << "h" << kClear;
        QTest::newRow("3000 layers") << "i" << kRed;
    }

    void aDamagedGraphDrawsOnlyWhatIsSound()
    {
        QFETCH(QString, letter);
        QFETCH(QColor, expected);
        // "z" is a sound red square on either side.
        const QImage picture = Drawn(kDamaged, QStringLiteral("z") + letter + QStringLiteral("z"));
        const QRect first = RedSquare(Drawn(kDamaged, QStringLiteral("z")));
        QVERIFY(first.width() > 70);
        const QPoint advance(100, 0);
        for (const QPoint &at : {PixelAt(first, {500, 400}), PixelAt(first, {500, 400}) + 2 * advance})
            QVERIFY2(IsRed(picture.pixelColor(at)), qPrintable(Describe(picture.pixelColor(at))));
        const QColor middle = picture.pixelColor(PixelAt(first, {500, 400}) + advance);
        QVERIFY2(Near(middle, expected), qPrintable(Describe(middle)));
        // Nothing outside the three glyphs' squares.
        const QRect squares = first.united(first.translated(2 * advance)).adjusted(-1, -1, 1, 1);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (!squares.contains(x, y))
                    QVERIFY2(qAlpha(picture.pixel(x, y)) == 0,
                             qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
            }
        }
    }

    // A sample of every damaged glyph at once, on its panel: drawn, readable.
    void aDamagedFontsPanelIsDrawn()
    {
        FontPanelContainer panel;
        panel.SetText(QStringLiteral("zabcdefghiz"));
        panel.UpdateFromFont(FileFont(kDamaged));
        QVERIFY(panel.SampleIsReadable());
        QVERIFY(!panel.grab().toImage().isNull());
    }

private:
    test_support::TemporaryDataFolder mData;
};

QTEST_MAIN(ColourPaintTest)
#include "colour_paint_test.moc"
