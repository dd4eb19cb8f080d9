// The direct fill of a sample's glyphs: each glyph laid over the ink of the
// glyphs before it as QPainter lays one picture over another (source over),
// in opaque and translucent colours, and a glyph that runs past the
// picture's edges cut there and nowhere else.

#include "display/face_cache.h"
#include "display/glyph_fill.h"
#include "display/sample_face.h"

#include <QPainter>
#include <QPainterPath>
#include <QtTest>

#include <hb.h>

namespace {

const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

QImage Transparent(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

const display::GlyphOutline &OutlineOf(const display::SampleFacePointer &face, QChar letter)
{
    uint32_t glyph = 0;
    hb_font_get_nominal_glyph(face->Font(), letter.unicode(), &glyph);
    return face->Outline(glyph, false);
}

QTransform Place(QPointF origin, qreal scale)
{
    QTransform place;
    place.translate(origin.x(), origin.y());
    place.scale(scale, scale);
    return place;
}

// Fills the outlines, each at its place, into `picture` with one direct fill.
bool FillInto(QImage &picture, const QList<std::pair<const display::GlyphOutline *, QTransform>> &glyphs,
              const QColor &colour)
{
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    display::DirectFill fill(painter);
    if (!fill.Usable())
        return false;
    for (const auto &[outline, place] : glyphs) {
        if (!fill.Fill(*outline, place, colour))
            return false;
    }
    return true;
}

// The first pixel that differs, or nothing.
QString FirstDifference(const QImage &drawn, const QImage &expected)
{
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (drawn.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("at %1,%2: %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(drawn.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16);
        }
    }
    return QString();
}

} // namespace

class GlyphFillTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(display::OpenSampleFace(kDejaVuSans)); }

    // Two glyphs whose ink overlaps, filled one after the other, look as the
    // second filled alone laid over the first filled alone.
    void laysEachGlyphOverTheInkBefore_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::newRow("opaque") << QColor(0x33, 0x33, 0x33);
        QTest::newRow("black") << QColor(Qt::black);
        QTest::newRow("translucent") << QColor(200, 30, 60, 128);
        QTest::newRow("nearly clear") << QColor(10, 90, 200, 20);
    }
    void laysEachGlyphOverTheInkBefore()
    {
        QFETCH(QColor, colour);
        const display::SampleFacePointer face = display::OpenSampleFace(kDejaVuSans);
        const QSize size(80, 56);
        // "W" then "A" a little to its right: their strokes cross.
        const std::pair<const display::GlyphOutline *, QTransform> first{&OutlineOf(face, u'W'),
                                                                         Place({2, 44}, 0.03)};
        const std::pair<const display::GlyphOutline *, QTransform> second{&OutlineOf(face, u'A'),
                                                                          Place({30, 44}, 0.03)};

        QImage both = Transparent(size);
        QVERIFY(FillInto(both, {first, second}, colour));
        QImage firstAlone = Transparent(size);
        QVERIFY(FillInto(firstAlone, {first}, colour));
        QImage secondAlone = Transparent(size);
        QVERIFY(FillInto(secondAlone, {second}, colour));
        QVERIFY(firstAlone != Transparent(size));
        QVERIFY(secondAlone != Transparent(size));

        QImage expected = firstAlone;
        QPainter painter(&expected);
        painter.drawImage(0, 0, secondAlone);
        painter.end();
        QVERIFY2(expected != firstAlone, "the glyphs' ink does not overlap");
        const QString difference = FirstDifference(both, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A glyph that runs past an edge is cut there: the picture holds what a
    // larger one holds of it, and nothing else.
    void cutsAGlyphAtThePicturesEdges_data()
    {
        QTest::addColumn<QPointF>("origin");
        QTest::newRow("past the left edge") << QPointF(-14, 40);
        QTest::newRow("past the right edge") << QPointF(30, 40);
        QTest::newRow("past the top edge") << QPointF(4, 16);
        QTest::newRow("past the bottom edge") << QPointF(4, 52);
        QTest::newRow("past every edge") << QPointF(-20, 50);
    }
    void cutsAGlyphAtThePicturesEdges()
    {
        QFETCH(QPointF, origin);
        const display::SampleFacePointer face = display::OpenSampleFace(kDejaVuSans);
        const display::GlyphOutline &outline = OutlineOf(face, u'M');
        const QColor colour(20, 20, 20);
        const QSize size(48, 48);
        const QPoint margin(64, 64);

        QImage cut = Transparent(size);
        QVERIFY(FillInto(cut, {{&outline, Place(origin, 0.04)}}, colour));
        QImage whole = Transparent(size + QSize(2 * margin.x(), 2 * margin.y()));
        QVERIFY(FillInto(whole, {{&outline, Place(origin + margin, 0.04)}}, colour));
        const QImage expected = whole.copy(QRect(margin, size));
        QVERIFY2(expected != Transparent(size), "the glyph is wholly outside");
        QImage outside = whole;
        {
            QPainter clear(&outside);
            clear.setCompositionMode(QPainter::CompositionMode_Clear);
            clear.fillRect(QRect(margin, size), Qt::transparent);
        }
        QVERIFY2(outside != Transparent(whole.size()), "the glyph reaches no edge");
        const QString difference = FirstDifference(cut, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

QTEST_MAIN(GlyphFillTest)
#include "glyph_fill_test.moc"
