// A glyph's outline answers as the QPainterPath built by the same calls:
// the same elements, emptiness and control-point rectangle, also where Qt
// drops or replaces what it is given (a move after a move, a line or a curve
// that goes nowhere, a path that ends in a move).

#include "display/face_cache.h"
#include "display/glyph_outline.h"
#include "display/sample_face.h"

#include <QPainterPath>
#include <QtTest>

#include <functional>

namespace {

// One call, made on both.
struct Step
{
    char kind; // m, l, q, c
    // As many points as the kind takes: one for m and l, two for q, three for c, the end point
    // last. Apply indexes them without looking at the count, so a row with too few would read past
    // the list.
    QList<QPointF> points;
};

// Both sides get the same points in the same order, so any later difference comes from how each
// stores them. A kind other than the four is passed over on both.
void Apply(const QList<Step> &steps, display::GlyphOutline &outline, QPainterPath &path)
{
    for (const Step &step : steps) {
        const QList<QPointF> &p = step.points;
        switch (step.kind) {
        case 'm':
            outline.MoveTo(p[0]);
            path.moveTo(p[0]);
            break;
        case 'l':
            outline.LineTo(p[0]);
            path.lineTo(p[0]);
            break;
        case 'q':
            outline.QuadTo(p[0], p[1]);
            path.quadTo(p[0], p[1]);
            break;
        case 'c':
            outline.CubicTo(p[0], p[1], p[2]);
            path.cubicTo(p[0], p[1], p[2]);
            break;
        }
    }
}

// Writes each element as its type number and place, so that a failed comparison prints both paths
// whole. A curve takes three elements: from (0,0), a quadratic with control (5,-10) and end (10,0)
// reads "0(0,0) 2(3.33333,-6.66667) 3(6.66667,-6.66667) 3(10,0)", since Qt stores it as a cubic.
QString Described(const QPainterPath &path)
{
    QStringList elements;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        elements.append(QStringLiteral("%1(%2,%3)").arg(int(e.type)).arg(e.x).arg(e.y));
    }
    return elements.join(QLatin1Char(' '));
}

} // namespace

// Lets a list of steps be a column of test data. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Step>)

class GlyphOutlineTest : public QObject
{
    Q_OBJECT

private slots:
    void answersAsQPainterPath_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::newRow("nothing") << QList<Step>{};
        // Qt keeps the move as an element yet calls the path empty.
        QTest::newRow("a move alone") << QList<Step>{{'m', {{5, 5}}}};
        QTest::newRow("a triangle") << QList<Step>{
            {'m', {{0, 0}}}, {'l', {{10, 0}}}, {'l', {{5, -8}}}, {'l', {{0, 0}}}};
        QTest::newRow("a move after a move")
            << QList<Step>{{'m', {{100, 100}}}, {'m', {{0, 0}}}, {'l', {{10, 0}}}, {'l', {{0, 0}}}};
        // Qt drops the line, which leaves the first move last in the path, so the second move
        // replaces it: what remains is "0(50,50) 1(60,50)".
        QTest::newRow("a line that goes nowhere")
            << QList<Step>{{'m', {{0, 0}}}, {'l', {{0, 0}}}, {'m', {{50, 50}}}, {'l', {{60, 50}}}};
        QTest::newRow("only lines that go nowhere") << QList<Step>{{'m', {{3, 3}}}, {'l', {{3, 3}}}};
        QTest::newRow("quadratic curves")
            << QList<Step>{{'m', {{0, 0}}}, {'q', {{5, -10}, {10, 0}}}, {'q', {{5, 7}, {0, 0}}}};
        QTest::newRow("a quadratic curve that goes nowhere")
            << QList<Step>{{'m', {{1, 1}}}, {'q', {{1, 1}, {1, 1}}}, {'l', {{4, 1}}}};
        // The rectangle spans the cubic's controls, (-20,-60) and about (-16.67,-60), so it starts
        // at (-20,-60) and not at the given (-30,-90).
        QTest::newRow("a quadratic curve's control far out")
            << QList<Step>{{'m', {{0, 0}}}, {'q', {{-30, -90}, {10, 0}}}, {'l', {{0, 0}}}};
        QTest::newRow("cubic curves") << QList<Step>{
            {'m', {{0, 0}}}, {'c', {{2, -9}, {8, -9}, {10, 0}}}, {'c', {{8, 4}, {2, 4}, {0, 0}}}};
        QTest::newRow("a cubic curve that goes nowhere")
            << QList<Step>{{'m', {{2, 2}}}, {'c', {{2, 2}, {2, 2}, {2, 2}}}, {'l', {{2, 9}}}};
        QTest::newRow("ends in a move far away")
            << QList<Step>{{'m', {{0, 0}}}, {'l', {{10, 0}}}, {'l', {{0, 0}}}, {'m', {{-40, 70}}}};
        QTest::newRow("two contours")
            << QList<Step>{{'m', {{0, 0}}}, {'l', {{4, 0}}},           {'l', {{0, 0}}},
                           {'m', {{9, 9}}}, {'q', {{12, 3}, {15, 9}}}, {'l', {{9, 9}}}};
    }
    void answersAsQPainterPath()
    {
        QFETCH(QList<Step>, steps);
        display::GlyphOutline outline;
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        Apply(steps, outline, path);
        QCOMPARE(outline.IsEmpty(), path.isEmpty());
        QCOMPARE(Described(outline.Path()), Described(path));
        // An empty path may still hold a lone move, so rectangles are compared only where
        // something is drawn.
        if (!path.isEmpty())
            QCOMPARE(outline.ControlPointRect(), path.controlPointRect());
    }

    // A real glyph: every point the fill hands FreeType lies on the path's
    // elements, contour by contour.
    void keepsAGlyphsContours()
    {
        const display::SampleFacePointer face =
            display::OpenSampleFace(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        QVERIFY(face);
        uint32_t glyph = 0;
        QVERIFY(hb_font_get_nominal_glyph(face->Font(), U'B', &glyph));
        const display::GlyphOutline &outline = face->Outline(glyph, false);
        QVERIFY(!outline.IsEmpty());
        // "B": the outer contour and its two counters.
        QCOMPARE(outline.ContourStarts().size(), size_t(3));
        // The two lists run in parallel, one kind for each point.
        QCOMPARE(outline.Points().size(), outline.Kinds().size());
        const QPainterPath path = outline.Path();
        int moves = 0;
        for (int i = 0; i < path.elementCount(); ++i)
            moves += path.elementAt(i).isMoveTo() ? 1 : 0;
        // One move for each contour, with no stray one left at the end.
        QCOMPARE(moves, 3);
        // A Bézier curve stays within the hull of its control points, so their rectangle can be
        // larger than the drawn bounds but not smaller.
        QVERIFY(outline.ControlPointRect().contains(path.boundingRect()));
    }
};

QTEST_MAIN(GlyphOutlineTest)
#include "glyph_outline_test.moc"
