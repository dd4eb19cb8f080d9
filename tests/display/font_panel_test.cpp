// One font's panel: what it shows, where its parts lie, the face it draws the
// sample in, and the events and drag of the mouse.

#include "common/utilities.h"
#include "display/font_panel.h"
#include "display/sample_drawing.h"
#include "display/sample_font.h"
#include "display_test_support.h"
#include "framework/drag.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMimeData>
#include <QPainter>
#include <QRawFont>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

using namespace display_test;
using library::FontFace;

// Runs QtTest cases on a font panel and on the text label class it draws with, checking geometry,
// stored state, painted pixels, signals and recorded drags. A test sets a panel up, often inside a
// shown parent, then reads its values or grabs it as an image. Expected pictures come from Qt's
// own text drawing or from a second panel, not from stored images, so they follow the fonts and
// resolution of the machine. The tests share no panel, but fonts they register with the
// application stay registered for the tests after them.
Q_DECLARE_METATYPE(library::FontFace::FontType)

namespace {

// TYPORAMA_FIXTURES is a string literal that the build has to define; the macro is pasted into
// QStringLiteral, so a bare path without quotes would not compile.
const QString kFixtures = QStringLiteral(TYPORAMA_FIXTURES);
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
// Three CRLF breaks and no break at the end give four lines. Drags are compared with this string
// as well, so the carriage returns must come through a drag unchanged.
const QString kFourLines = QStringLiteral("The quick brown fox\r\njumps over\r\nthe lazy dog\r\n0123456789");

// The panel's sample as it is drawn, without the tags over its corner.
QImage SamplePicture(FontPanelContainer &panel)
{
    // On a 200 by 200 panel the preview box is (11, 9, 178, 160). Taking 40 off the right leaves x
    // from 11 to 148, while the number and type labels start at 167 and 168. Two panels with
    // different short numbers can then be compared by their samples alone. The name label starts
    // at y 171, below the box, so different names do not disturb the comparison either.
    const QRect area = panel.FontPreviewLabelRect().adjusted(0, 0, -40, 0);
    return panel.grab(area).toImage();
}

// Whether the panel's sample shows the lines, glyphs and places that the
// face of the file `path` gives its text in the panel's style and box.
bool DrawsInFaceOf(FontPanelContainer &panel, const QString &path)
{
    // The request is the panel's own with just the path replaced. Style, box and text are
    // therefore the same on both sides, and a difference in the glyphs can come only from the
    // face.
    display::SampleRequest request = panel.SampleRequest();
    request.path = path;
    display::SampleText expected;
    bool readable = false;
    QString note;
    display::LayOutRequestedSample(request, expected, readable, note);
    // An unreadable file or an empty layout counts as a mismatch. Without this a panel that draws
    // nothing would match a file that gives nothing, and the tests would pass on two blanks.
    if (!readable || expected.IsEmpty() || expected.LineTexts() != panel.SampleLineTexts())
        return false;
    for (qsizetype line = 0; line < expected.LineTexts().size(); ++line) {
        const QList<display::SampleText::PlacedGlyph> drawn = panel.SampleLineGlyphs(line);
        const QList<display::SampleText::PlacedGlyph> wanted = expected.LineGlyphs(line);
        // The counts must agree before the loop below, which uses one index for both lists.
        if (drawn.size() != wanted.size())
            return false;
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            // Glyph ids are indices into one font file, so the same text in another face usually
            // gives other ids or other advances. The places may differ by 0.01 to allow for
            // rounding in the layout. Only x is compared, not the height of the glyph.
            if (drawn.at(i).id != wanted.at(i).id || qAbs(drawn.at(i).x - wanted.at(i).x) > 0.01)
                return false;
        }
    }
    return true;
}

// The family of a font file of the system's packages, added for the test.
QString PackageFamily(const QString &path)
{
    // addApplicationFont() returns -1 for a file it can't load, and the family list of that id is
    // empty. The caller then gets an empty string, which it has to check before it builds a QFont,
    // since QFont would quietly fall back to another family.
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

// A picture of `size` at `ratio` pixels a point, all of `fill`.
QImage Ground(const QSize &size, qreal ratio, const QColor &fill)
{
    // The image holds size times ratio pixels, and the device pixel ratio set below lets a painter
    // go on working in points. For 200 by 200 at a ratio of 2 that is 400 by 400 pixels, drawn on
    // with coordinates from 0 to 200.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(fill);
    return image;
}

// Whether `image` shows anything but `ground` inside `rect` (in points).
bool Inked(const QImage &image, const QRect &rect, const QColor &ground)
{
    const qreal ratio = image.devicePixelRatio();
    // pixelColor() counts in pixels and not in points, so the rectangle is scaled by hand. At a
    // ratio of 2 the label (167, 10, 22, 20) becomes (334, 20, 44, 40).
    const QRect pixels(QPoint(int(rect.left() * ratio), int(rect.top() * ratio)), rect.size() * ratio);
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
    // comparison with <=.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            // The comparison is exact: one pixel touched by smoothing at the edge of a glyph is
            // enough to count as ink. The ground given must therefore be the very colour the area
            // was filled with.
            if (image.pixelColor(x, y) != ground)
                return true;
        }
    }
    return false;
}

// The layout direction of a painter that paints a widget of `direction` into
// a picture, as the panel's own painter has it.
Qt::LayoutDirection PainterDirection(Qt::LayoutDirection direction, qreal ratio)
{
    // The direction is measured on a real widget rather than assumed, because a painter redirected
    // into a picture need not report the direction of the widget it paints. A test that redraws
    // the labels with its own painter needs the same value, or its text could be laid out the
    // other way.
    struct Probe : QWidget
    {
        // Auto is the value before any paint. A direction of left to right or right to left in the
        // result shows that paintEvent() ran.
        Qt::LayoutDirection seen = Qt::LayoutDirectionAuto;
        void paintEvent(QPaintEvent *) override { seen = QPainter(this).layoutDirection(); }
    } probe;
    probe.setLayoutDirection(direction);
    probe.resize(10, 10);
    QImage image = Ground(probe.size(), ratio, Qt::white);
    // render() calls paintEvent() before it returns, so `seen` can be read on the next line
    // without running the event loop.
    probe.render(&image);
    return probe.seen;
}

// A shown panel of the design size inside a plain parent.
struct PanelHost
{
    PanelHost()
    {
        parent.resize(400, 400);
        // The panel is made before the parent is shown, so it is shown along with it. A child
        // added to a visible parent stays hidden until show() is called on it.
        panel = new FontPanelContainer(&parent);
        parent.show();
    }
    QWidget parent;
    // Not owned through this pointer: the panel is a child of `parent`, which deletes it when the
    // host goes out of scope. Deleting it here as well would free it twice.
    FontPanelContainer *panel = nullptr;
};

} // namespace

// QtTest runs each private slot as a test, except those ending in _data: such a slot fills a table
// for the test of the same name, which then runs once for each row. The column names in QFETCH and
// QTEST must match those of addColumn, and the types too, since the lookup happens at run time.
class FontPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void aNewPanelShowsItsDesignValues()
    {
        FontPanelContainer panel;
        // Without a font the index is -1, yet the number label below reads "1". That text is a
        // fixed starting value and is not worked out from the index, which would give 0.
        QCOMPARE(panel.FontIndex(), -1);
        QVERIFY(!panel.InnerFont());
        QCOMPARE(panel.size(), QSize(200, 200));
        QCOMPARE(panel.pos(), QPoint(0, 0));
        QCOMPARE(panel.BoxSize(), 200);
        QCOMPARE(panel.Text(), QStringLiteral("Preview"));
        QCOMPARE(panel.TextSize(), 32);
        QCOMPARE(panel.FontNameLabelText(), QStringLiteral("Name"));
        QCOMPARE(panel.FontNumberLabelText(), QStringLiteral("1"));
        QCOMPARE(panel.FontTypeLabelText(), QString());
        QCOMPARE(panel.CardFillColor(), QColor(0xFFFFFF));
        QVERIFY(!panel.Selected());
        QVERIFY(!panel.IsSelected());
        QVERIFY(!panel.Bold());
        QVERIFY(!panel.Italic());
        QVERIFY(!panel.Underline());
        QCOMPARE(panel.TextAlignment(), 0);
        QCOMPARE(panel.focusPolicy(), Qt::NoFocus);
        // No sample is drawn until a font is shown.
        QVERIFY(panel.SampleLineTexts().isEmpty());
        QVERIFY(!panel.SampleRequest().hasFont);
    }

    // The expected rectangles keep fixed distances to the edges. The name is 33 narrower than the
    // panel and starts 29 above its bottom: 200 gives width 167 at y 171, 150 gives 117 at y 121,
    // and 800 by 100 gives 767 at y 71. The number starts 33 and the type 32 from the right edge.
    // The preview is 22 narrower and 40 lower than the panel.
    void partsFollowTheirAnchors_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("card");
        QTest::addColumn<QRect>("name");
        QTest::addColumn<QRect>("type");
        QTest::addColumn<QRect>("preview");
        QTest::addColumn<QRect>("number");
        QTest::newRow("design") << QSize(200, 200) << QRect(5, 5, 190, 190) << QRect(18, 171, 167, 20)
                                << QRect(168, 33, 22, 20) << QRect(11, 9, 178, 160) << QRect(167, 10, 22, 20);
        QTest::newRow("box size 150")
            << QSize(150, 150) << QRect(5, 5, 140, 140) << QRect(18, 121, 117, 20) << QRect(118, 33, 22, 20)
            << QRect(11, 9, 128, 110) << QRect(117, 10, 22, 20);
        QTest::newRow("a line 800 wide")
            << QSize(800, 100) << QRect(5, 5, 790, 90) << QRect(18, 71, 767, 20) << QRect(768, 33, 22, 20)
            << QRect(11, 9, 778, 60) << QRect(767, 10, 22, 20);
    }

    void partsFollowTheirAnchors()
    {
        QFETCH(QSize, size);
        FontPanelContainer panel;
        // SetBoxSize() makes a square, so the row of unequal sides has to go through resize().
        // Both ways must lead to the same layout.
        if (size.width() == size.height())
            panel.SetBoxSize(size.width());
        else
            panel.resize(size);
        QCOMPARE(panel.size(), size);
        // The box size follows the width even when the panel is not square: 800 by 100 gives 800.
        QCOMPARE(panel.BoxSize(), size.width());
        QCOMPARE(panel.FontPanelCanvasRect(), QRect(QPoint(0, 0), size));
        QTEST(panel.CardRect(), "card");
        QTEST(panel.FontNameLabelRect(), "name");
        QTEST(panel.FontTypeLabelRect(), "type");
        QTEST(panel.FontPreviewLabelRect(), "preview");
        QTEST(panel.FontNumberLabelRect(), "number");
    }

    // The label shows the index plus one, so 0 reads "1" and 1999 reads "2000". Only OpenType
    // gives the tag "OTF"; the TrueType and Other rows both expect "TTF".
    void showsTheFontsNameNumberAndType_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("index");
        QTest::addColumn<FontFace::FontType>("type");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("tag");
        QTest::newRow("first, OpenType") << "Garamond" << qint64(0) << FontFace::FontType::OpenType << "1"
                                         << "OTF";
        QTest::newRow("TrueType") << "Arial" << qint64(41) << FontFace::FontType::TrueType << "42"
                                  << "TTF";
        QTest::newRow("other kind") << "Odd" << qint64(1999) << FontFace::FontType::Other << "2000"
                                    << "TTF";
        // A name with tags and an entity must come back letter for letter. A label that took it
        // for rich text would show "Bold &" instead.
        QTest::newRow("markup is text")
            << "<b>Bold</b> &amp;" << qint64(2) << FontFace::FontType::TrueType << "3"
            << "TTF";
        QTest::newRow("right to left")
            << QStringLiteral("\u05e9\u05dc\u05d5\u05dd") << qint64(7) << FontFace::FontType::TrueType << "8"
            << "TTF";
    }

    void showsTheFontsNameNumberAndType()
    {
        QFETCH(QString, name);
        QFETCH(qint64, index);
        QFETCH(FontFace::FontType, type);
        auto font = NamedFont(name);
        font->Index = index;
        font->Type = type;
        PanelHost host;
        FontPanelContainer &panel = *host.panel;
        // Text, selection and text size are set to values other than the defaults before the font
        // is shown. The checks at the end can then tell a value left alone from one that was
        // reset.
        panel.SetText(QStringLiteral("Sample"));
        panel.SetSelected(true);
        panel.SetTextSize(40);
        panel.UpdateFromFont(font);
        QCOMPARE(panel.InnerFont(), font);
        QCOMPARE(panel.FontIndex(), index);
        QCOMPARE(panel.FontNameLabelText(), name);
        QTEST(panel.FontNumberLabelText(), "number");
        QTEST(panel.FontTypeLabelText(), "tag");
        // Nothing else changes.
        QCOMPARE(panel.Text(), QStringLiteral("Sample"));
        QVERIFY(panel.Selected());
        QCOMPARE(panel.TextSize(), 40);
        QCOMPARE(panel.size(), QSize(200, 200));
        QVERIFY(!panel.grab().isNull());
    }

    void fontIndexReadsTheSharedRecord()
    {
        FontPanelContainer panel;
        QCOMPARE(panel.FontIndex(), -1);
        auto font = NamedFont(QStringLiteral("Shared"));
        panel.UpdateFromFont(font);
        // The index changes after UpdateFromFont() and the panel is not told. The new value shows
        // up only if the panel holds the same record and reads it on demand, so a copy taken at
        // the update would fail here.
        font->Index = 9;
        QCOMPARE(panel.FontIndex(), 9);
    }

    void theSelectionMarkFillsTheCard()
    {
        PanelHost host;
        FontPanelContainer &panel = *host.panel;
        // For the card (5, 5, 190, 190) this is the pixel (8, 191): inside the one-pixel border,
        // left of the name label, which starts at x 18, and below its last row, 190. No text can
        // colour it, so it shows the plain fill.
        const QPoint inside = panel.CardRect().bottomLeft() + QPoint(3, -3);
        const auto fillAt = [&] {
            return panel.grab().toImage().pixelColor(inside);
        };
        QCOMPARE(fillAt(), QColor(0xFFFFFF));
        panel.SetSelected(true);
        // The second call checks that setting the mark twice keeps it, where a toggle would clear
        // it again.
        panel.SetSelected(true);
        QVERIFY(panel.IsSelected());
        QCOMPARE(panel.CardFillColor(), QColor(0xCCCCCC));
        QCOMPARE(fillAt(), QColor(0xCCCCCC));
        panel.SetSelected(false);
        QCOMPARE(fillAt(), QColor(0xFFFFFF));
        // The border is grey, the margin outside it is the panel's parent's.
        QCOMPARE(panel.grab().toImage().pixelColor(5, 100), QColor(0x808080));
    }

    // A panel paints every pixel of its own, so that the canvas under it
    // need not: its margin in the colour the canvas would show there.
    void theMarginRoundTheCardIsPaintedInTheCanvasColour()
    {
        PanelHost host;
        QPalette palette = host.parent.palette();
        // The colour goes to the parent alone and reaches the panel by Qt's palette inheritance.
        // The odd blue can't be mistaken for a default colour of the panel.
        palette.setColor(QPalette::Base, QColor(0x336699));
        host.parent.setPalette(palette);
        FontPanelContainer &panel = *host.panel;
        // The attribute tells Qt not to clear the area behind the widget before a paint. The panel
        // then has to cover each of its pixels, or leftovers of the previous picture would show
        // through.
        QVERIFY(panel.testAttribute(Qt::WA_OpaquePaintEvent));
        QImage painted(panel.size(), QImage::Format_ARGB32_Premultiplied);
        // Magenta marks what the panel leaves unpainted. The render call asks for DrawChildren
        // without DrawWindowBackground, so Qt does not fill the background first and a gap in the
        // panel's own painting would stay magenta.
        painted.fill(Qt::magenta);
        panel.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
        const QRect card = panel.CardRect();
        // The points are two far corners of the panel and the pixels that touch the card on its
        // four sides. With a card from 5 to 194 these are 4 and 195, so a border painted one pixel
        // too far out is caught.
        for (const QPoint &margin :
             {QPoint(0, 0), QPoint(panel.width() / 2, card.top() - 1),
              QPoint(card.left() - 1, panel.height() / 2), QPoint(card.right() + 1, panel.height() / 2),
              QPoint(panel.width() / 2, card.bottom() + 1), QPoint(panel.width() - 1, panel.height() - 1)})
            QCOMPARE(painted.pixelColor(margin), QColor(0x336699));
        // The border runs all round the card, one pixel wide, the card's
        // fill inside it.
        const QPoint middle = card.center();
        for (const QPoint &edge : {card.topLeft(), card.topRight(), card.bottomLeft(), card.bottomRight(),
                                   QPoint(middle.x(), card.top()), QPoint(middle.x(), card.bottom()),
                                   QPoint(card.left(), middle.y()), QPoint(card.right(), middle.y())})
            QCOMPARE(painted.pixelColor(edge), QColor(0x808080));
        // One pixel in from the edge, (6, 6) at the top left, the fill must begin right in the
        // corners. A border of two pixels or a rounded inner corner would fail here.
        const QRect inside = card.adjusted(1, 1, -1, -1);
        for (const QPoint &corner :
             {inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight()})
            QCOMPARE(painted.pixelColor(corner), QColor(0xFFFFFF));
    }

    void styleAndSizeProperties()
    {
        FontPanelContainer panel;
        panel.SetTextSize(28);
        QCOMPARE(panel.TextSize(), 28);
        // The text size is in points and the sample's size in pixels, with 72 points to the inch.
        // At 96 dots per inch 28 points give 28 * 96 / 72, about 37.3 pixels. The expectation uses
        // the panel's own resolution, so it holds on other screens as well.
        QCOMPARE(panel.SampleRequest().style.pixelSize, 28 * panel.logicalDpiY() / 72.0);
        panel.SetBold(true);
        panel.SetItalic(true);
        panel.SetUnderline(true);
        panel.SetTextAlignment(2);
        QVERIFY(panel.Bold() && panel.Italic() && panel.Underline());
        QCOMPARE(panel.TextAlignment(), 2);
        const display::SampleStyle style = panel.SampleRequest().style;
        QVERIFY(style.bold);
        QVERIFY(style.italic);
        QVERIFY(style.underline);
        QCOMPARE(style.alignment, 2);
    }

    // The face of the sample: the family of the font's Name, else the face
    // of its own file, else the default font.
    void theSampleIsDrawnInTheFontsOwnFace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("family"); // empty: the default font
        QTest::addColumn<bool>("bold");
        QTest::newRow("file name is not a family") << "DejaVuSerif-Bold" << kDejaVu + "DejaVuSerif-Bold.ttf"
                                                   << "DejaVu Serif" << true;
        // In this row and the next the name is that of a family but the path leads nowhere, and
        // the sample must still be unreadable: the name alone does not give the panel a face.
        QTest::newRow("name is a family") << "DejaVu Sans Mono"
                                          << "/nonexistent/whatever.ttf" << QString() << false;
        QTest::newRow("name is a family, any case") << "dejavu sans mono"
                                                    << "/nonexistent/whatever.ttf" << QString() << false;
        QTest::newRow("uninstalled family")
            << "uninstalled-family-bold" << kFixtures + "/uninstalled-family-bold.ttf"
            << "Typorama Fixture Serif" << true;
        QTest::newRow("missing file") << "Gone"
                                      << "/nonexistent/Gone.ttf" << QString() << false;
        // An existing file is not enough: one that is empty, cut off, plain text or noise has to
        // end in the same unreadable state as a missing one, with the name still shown.
        QTest::newRow("empty file") << "empty" << kFixtures + "/empty.ttf" << QString() << false;
        QTest::newRow("truncated file") << "truncated" << kFixtures + "/truncated.ttf" << QString() << false;
        QTest::newRow("text file") << "not-a-font" << kFixtures + "/not-a-font.ttf" << QString() << false;
        QTest::newRow("random bytes")
            << "random-bytes" << kFixtures + "/random-bytes.otf" << QString() << false;
    }

    void theSampleIsDrawnInTheFontsOwnFace()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QString, family);
        QFETCH(bool, bold);
        // Runs for the broken and missing files too, so adding a path that holds no font must not
        // stop the test.
        platform::PrivateFonts::Instance().Add(path);
        auto font = std::make_shared<FontFace>(name, path);
        PanelHost host;
        host.panel->SetText(kFourLines);
        host.panel->UpdateFromFont(font);
        // A face is drawn only from the font's own file, whatever its name.
        QCOMPARE(host.panel->SampleIsReadable(), !family.isEmpty());
        if (!family.isEmpty()) {
            const display::SampleFacePointer face = display::OpenSampleFace(path);
            QVERIFY(face);
            // QRawFont opens the file by its path, with no lookup among installed families, so
            // these two lines check the row's expectations against the file itself. The size of 12
            // is needed to open it and changes neither family nor weight.
            QCOMPARE(QRawFont(path, 12).familyName(), family);
            QCOMPARE(QRawFont(path, 12).weight() >= QFont::Bold, bold);
            QVERIFY(DrawsInFaceOf(*host.panel, path));
        }
        // The panel shows the name whatever the face, and paints.
        QCOMPARE(host.panel->FontNameLabelText(), name);
        QVERIFY(!SamplePicture(*host.panel).isNull());
    }

    // A copy of DejaVu Serif Bold called "Zeta.ttf" shows "Zeta" and draws
    // exactly as DejaVu Serif in bold does.
    void aRenamedFileDrawsInItsOwnFace()
    {
        // Declared before the panels so that it is destroyed after them: the copied font file
        // stays on disk for as long as a panel may read it.
        QTemporaryDir folder;
        const QString zeta = folder.filePath(QStringLiteral("Zeta.ttf"));
        QVERIFY(QFile::copy(kDejaVu + "DejaVuSerif-Bold.ttf", zeta));
        const FontPointer font = FileFont(zeta);
        // The name comes from the file name without its ending, not from the family stored in the
        // font, which is still DejaVu Serif.
        QCOMPARE(font->Name, QStringLiteral("Zeta"));

        PanelHost renamed;
        renamed.panel->SetText(kFourLines);
        renamed.panel->UpdateFromFont(font);
        QCOMPARE(renamed.panel->FontNameLabelText(), QStringLiteral("Zeta"));
        // The comparison uses the path of the original file while the panel reads the copy. They
        // match only if the panel takes its face from the contents of the file and not from the
        // name "Zeta".
        QVERIFY(DrawsInFaceOf(*renamed.panel, kDejaVu + "DejaVuSerif-Bold.ttf"));

        PanelHost original;
        original.panel->SetText(kFourLines);
        original.panel->UpdateFromFont(FileFont(kDejaVu + "DejaVuSerif-Bold.ttf"));
        // The panels show different names, but SamplePicture() leaves out the name label and the
        // tags, so the pictures can be equal pixel for pixel.
        QCOMPARE(SamplePicture(*renamed.panel), SamplePicture(*original.panel));

        // Another family draws otherwise.
        PanelHost other;
        other.panel->SetText(kFourLines);
        other.panel->UpdateFromFont(FileFont(kDejaVu + "DejaVuSansMono.ttf"));
        // Shows that the comparison above can fail: if the samples came out blank or in one
        // default font, these two pictures would be equal as well.
        QVERIFY(SamplePicture(*renamed.panel) != SamplePicture(*other.panel));
    }

    // Each file is paired with a style it lacks, so the bold or slant has to be added to the
    // outlines when the sample is drawn. The last two rows make sure that a face which already has
    // one style can take the other.
    void styleComesOnTopOfTheFace_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::newRow("regular, bold ticked") << "DejaVuSans.ttf" << true << false;
        QTest::newRow("regular, italic ticked") << "DejaVuSans.ttf" << false << true;
        QTest::newRow("bold face, italic ticked") << "DejaVuSans-Bold.ttf" << false << true;
        QTest::newRow("oblique face, bold ticked") << "DejaVuSans-Oblique.ttf" << true << false;
    }

    void styleComesOnTopOfTheFace()
    {
        QFETCH(QString, file);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        FontPanelContainer panel;
        panel.UpdateFromFont(FileFont(kDejaVu + file));
        // Taken before the style is set, as the picture to differ from. The glyph check further
        // down would pass even if the style were ignored in painting; only the comparison with
        // this picture catches that.
        const QImage plain = SamplePicture(panel);
        panel.SetBold(bold);
        panel.SetItalic(italic);
        // The face stays the file's, and the style ticked (which the face
        // lacks) is drawn on top of it.
        QVERIFY(DrawsInFaceOf(panel, kDejaVu + file));
        QCOMPARE(panel.SampleRequest().style.bold, bold);
        QCOMPARE(panel.SampleRequest().style.italic, italic);
        QVERIFY(SamplePicture(panel) != plain);
    }

    // The sample's key is kept between changes: each change that decides
    // how the sample looks makes it stale, and the paint after it shows the
    // sample as a panel made with that setting from the start draws it.
    void aChangeOfTextSizeOrStyleRedrawsTheSample_data()
    {
        QTest::addColumn<QString>("change");
        for (const char *change :
             {"text", "size", "bold", "italic", "underline", "alignment", "box", "number", "font"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }

    void aChangeOfTextSizeOrStyleRedrawsTheSample()
    {
        QFETCH(QString, change);
        // Makes exactly one change, and works on any panel and record given to it. The same code
        // can then alter a panel that has already painted and set up one that has not.
        const auto apply = [&](FontPanelContainer &panel, const FontPointer &font) {
            if (change == QLatin1String("text"))
                panel.SetText(QStringLiteral("Changed text"));
            else if (change == QLatin1String("size"))
                panel.SetTextSize(20);
            else if (change == QLatin1String("bold"))
                panel.SetBold(true);
            else if (change == QLatin1String("italic"))
                panel.SetItalic(true);
            else if (change == QLatin1String("underline"))
                panel.SetUnderline(true);
            else if (change == QLatin1String("alignment"))
                panel.SetTextAlignment(2);
            else if (change == QLatin1String("box"))
                panel.SetBoxSize(150);
            else if (change == QLatin1String("number")) {
                // A number wide enough to take more of the first line.
                font->Index = 123455;
                // The record is changed in place, so the panel is given the same font again to
                // take up the new number. The index 123455 makes the label read "123456".
                panel.UpdateFromFont(font);
            } else if (change == QLatin1String("font")) {
                // The sample has its own face and size, but the number tag is drawn in the panel's
                // font and takes room from the first line. Doubling that font widens the tag, so
                // the sample has to be laid out again.
                QFont wide = panel.font();
                wide.setPointSizeF(wide.pointSizeF() * 2);
                panel.setFont(wide);
            }
        };
        // Brings a panel to the common starting point. The index is set before UpdateFromFont()
        // because the number label is filled in by that call.
        const auto set_up = [&](FontPanelContainer &panel, const FontPointer &font) {
            panel.SetText(kFourLines);
            panel.SetTextSize(28);
            font->Index = 0;
            panel.UpdateFromFont(font);
        };

        PanelHost host;
        const FontPointer font = FileFont(kDejaVu + "DejaVuSerif.ttf");
        set_up(*host.panel, font);
        // Prepares the sample without painting, so the test can tell a prepared sample from a
        // painted one and starts with a key that is current.
        host.panel->PrepareSample();
        QVERIFY(host.panel->SampleIsPrepared());
        const QImage before = host.panel->grab().toImage();
        // Painting again changes nothing: the key is the same.
        host.panel->repaint();
        QVERIFY(host.panel->SampleIsPrepared());

        apply(*host.panel, font);
        // This check has to come before the grab below, since the grab paints and a paint prepares
        // the sample again. In the other order a change that never made the key stale would go
        // unnoticed.
        QVERIFY(!host.panel->SampleIsPrepared());
        const QImage after = host.panel->grab().toImage();
        QVERIFY(host.panel->SampleIsPrepared());
        QVERIFY(after != before);

        // The same as a panel set so from the start.
        PanelHost fresh;
        // A second record of the same file. The "number" change writes to the record, and with a
        // shared one the first panel's index would already be in place before `apply` ran here.
        const FontPointer same = FileFont(kDejaVu + "DejaVuSerif.ttf");
        set_up(*fresh.panel, same);
        // The change is made before this panel's first paint, so nothing kept from an earlier
        // state can be in its picture. Equality with `after` shows that the first panel kept
        // nothing out of date.
        apply(*fresh.panel, same);
        QCOMPARE(fresh.panel->grab().toImage(), after);
    }

    void aLeftPressRaisesFontClickedAndMayStartADrag()
    {
        PanelHost host;
        FontPanelContainer &panel = *host.panel;
        QSignalSpy clicked(&panel, &FontPanelContainer::FontClicked);
        QSignalSpy rightClicked(&panel, &FontPanelContainer::FontRightClicked);
        auto drags = std::make_shared<framework::RecordingDragRunner>();
        // Drags that begin while this object lives are recorded in `drags`. A real QDrag would run
        // its own event loop and wait for a drop, so the runner has to be in place before the
        // mouse moves.
        const framework::ScopedDragRunner runner(drags);
        panel.SetText(kFourLines);
        // Over a label too: the whole panel takes the mouse.
        const QPoint press = panel.FontNameLabelRect().center();
        QTest::mousePress(&panel, Qt::LeftButton, {}, press);
        QCOMPARE(clicked.size(), 1);
        // The signal carries the panel itself, so one handler connected to many panels can tell
        // which was pressed.
        QCOMPARE(clicked.at(0).at(0).value<FontPanelContainer *>(), &panel);
        QCOMPARE(rightClicked.size(), 0);
        // The button is still down. The move of 30 across and 40 up is far beyond the usual start
        // distance of a drag, about 10 pixels, so this one event must start it.
        QTest::mouseMove(&panel, press + QPoint(30, -40));
        QCOMPARE(drags->drags.size(), 1);
        QCOMPARE(drags->drags.at(0).text, kFourLines);
        // A small card beside the pointer, not the outline of the panel
        // under it.
        const QSize picture = drags->drags.at(0).pictureSize;
        QVERIFY(!picture.isEmpty());
        QVERIFY(picture.width() < panel.width() && picture.height() < panel.height());
        // The hot spot is the pointer's place measured from the picture's top left corner. With
        // both parts negative the picture lies to the right of the pointer and below it, and so
        // does not cover the drop target.
        QCOMPARE(drags->drags.at(0).hotSpot, FontPanelContainer::DragHotSpot());
        QVERIFY(drags->drags.at(0).hotSpot.x() < 0 && drags->drags.at(0).hotSpot.y() < 0);
        // The drag was only recorded, so the test lets the button go itself. QtTest remembers
        // pressed buttons, and one left down could carry over into the next test.
        QTest::mouseRelease(&panel, Qt::LeftButton, {}, press + QPoint(30, -40));
    }

    // Without a source of its own the drag carries the panel's font, beside
    // its text, and its picture names it.
    void aDragCarriesTheTextAndTheFontOfThePanel()
    {
        PanelHost host;
        FontPanelContainer &panel = *host.panel;
        panel.resize(380, 100);
        panel.SetText(QStringLiteral("one line"));
        panel.UpdateFromFont(NamedFont(QStringLiteral("Garamond Display")));
        auto drags = std::make_shared<framework::RecordingDragRunner>();
        const framework::ScopedDragRunner runner(drags);
        QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseMove(&panel, QPoint(60, 60));
        QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(60, 60));
        QCOMPARE(drags->drags.size(), 1);
        const framework::RecordingDragRunner::Record &drag = drags->drags.at(0);
        QCOMPARE(drag.text, QStringLiteral("one line"));
        QMimeData data;
        // The recorded bytes are put back into a QMimeData and read with DraggedFonts(), the way a
        // receiver of the drop would. This checks that writing and reading the font list agree,
        // without fixing the byte format in the test.
        data.setData(FontPanelContainer::FontListMimeType(),
                     drag.data.value(FontPanelContainer::FontListMimeType()));
        const FontPanelContainer::FontList fonts = FontPanelContainer::DraggedFonts(&data);
        QCOMPARE(fonts.size(), 1);
        QCOMPARE(fonts.at(0)->Name, QStringLiteral("Garamond Display"));
        // The path leads to no file and still comes through, so the font list is written from the
        // record without opening the font.
        QCOMPARE(fonts.at(0)->Path.NativePath(), QStringLiteral("/nonexistent/Garamond Display.ttf"));
        // The name is wider than a blank card, and drawn in the name colour.
        QVERIFY(drag.pictureSize.width() > QFontMetrics(panel.font()).horizontalAdvance("Garamond"));
        int named = 0;
        for (int y = 0; y < drag.picture.height(); ++y)
            for (int x = 0; x < drag.picture.width(); ++x)
                if (QColor(drag.picture.pixel(x, y)).blue() > 150 &&
                    QColor(drag.picture.pixel(x, y)).red() < 120)
                    ++named;
        QVERIFY2(named > 20, qPrintable(QString::number(named)));
    }

    void aRightPressRaisesFontRightClickedOnlyAndNoDrag()
    {
        PanelHost host;
        FontPanelContainer &panel = *host.panel;
        QSignalSpy clicked(&panel, &FontPanelContainer::FontClicked);
        QSignalSpy rightClicked(&panel, &FontPanelContainer::FontRightClicked);
        auto drags = std::make_shared<framework::RecordingDragRunner>();
        const framework::ScopedDragRunner runner(drags);
        QTest::mousePress(&panel, Qt::RightButton, {}, QPoint(50, 50));
        // A move of 70 each way would start a drag with the left button held, as shorter moves do
        // in the tests above. The empty list therefore comes from the button and not from the
        // distance.
        QTest::mouseMove(&panel, QPoint(120, 120));
        QTest::mouseRelease(&panel, Qt::RightButton, {}, QPoint(120, 120));
        QCOMPARE(rightClicked.size(), 1);
        QCOMPARE(clicked.size(), 0);
        QVERIFY(drags->drags.isEmpty());
    }

    // Both rows expect the same events, so whether the panel is already selected must make no
    // difference to a double click.
    void aDoubleClickRaisesFontClickedThenFontDoubleClicked_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::newRow("unselected") << false;
        QTest::newRow("selected") << true;
    }

    void aDoubleClickRaisesFontClickedThenFontDoubleClicked()
    {
        QFETCH(bool, selected);
        PanelHost host;
        FontPanelContainer &panel = *host.panel;
        panel.SetSelected(selected);
        QStringList events;
        connect(&panel, &FontPanelContainer::FontClicked, this, [&] { events.append("clicked"); });
        connect(&panel, &FontPanelContainer::FontDoubleClicked, this, [&] { events.append("double"); });
        // What the window system sends for a double click.
        QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(100, 100));
        // On a widget this sends the double click event alone, which stands in the place of the
        // second press. The exact list below means that this event raises FontDoubleClicked
        // without a second FontClicked.
        QTest::mouseDClick(&panel, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(events, (QStringList{"clicked", "double"}));
    }

    // With no handler attached the press is still taken: a drag follows it.
    void aPressWithoutHandlersIsStillTaken()
    {
        PanelHost host;
        auto drags = std::make_shared<framework::RecordingDragRunner>();
        const framework::ScopedDragRunner runner(drags);
        // The point (3, 3) lies in the margin, outside the card that starts at 5, so the margin
        // takes the mouse as well.
        QTest::mousePress(host.panel, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::mouseMove(host.panel, QPoint(40, 40));
        QTest::mouseRelease(host.panel, Qt::LeftButton, {}, QPoint(40, 40));
        QCOMPARE(drags->drags.size(), 1);
    }

    // A click's jitter is no drag.
    void aSmallMoveStartsNoDrag()
    {
        PanelHost host;
        auto drags = std::make_shared<framework::RecordingDragRunner>();
        const framework::ScopedDragRunner runner(drags);
        QTest::mousePress(host.panel, Qt::LeftButton, {}, QPoint(50, 50));
        // One pixel is less than the distance at which a drag starts, so a hand that shakes during
        // a click moves nothing.
        QTest::mouseMove(host.panel, QPoint(51, 50));
        QTest::mouseRelease(host.panel, Qt::LeftButton, {}, QPoint(51, 50));
        QVERIFY(drags->drags.isEmpty());
    }

    // The name is drawn isolated, its direction controls shown as marks, also
    // when it is cut short.
    void theNameIsDrawnIsolated_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cut");
        QTest::newRow("right-to-left override") << QStringLiteral("\u202efdp.ttf") << false;
        // 300 wide letters are far more than the label can hold, and the override in front must
        // still show as a mark in what is left after the cut.
        QTest::newRow("long, cut short") << QStringLiteral("\u202e") + QString(300, QLatin1Char('W')) << true;
    }

    void theNameIsDrawnIsolated()
    {
        QFETCH(QString, name);
        QFETCH(bool, cut);
        PanelHost host;
        FontPanelContainer &panel = *host.panel;
        panel.UpdateFromFont(NamedFont(name));
        QVERIFY(!panel.grab().isNull());
        // The label keeps two texts: the plain name as given, returned here, and the form that is
        // drawn, with marks and isolation. Code that needs the real name must use the first.
        QCOMPARE(panel.FontNameLabelText(), name);
        const QString shown = panel.FontNameShownText();
        // The override shows as a mark rather than turning the name round.
        QVERIFY(shown.startsWith(QStringLiteral("\u2068<U+202E>")));
        // The closing isolate has to be there even when the name is cut. If the cut were made
        // after the wrapping, the ellipsis would replace this character and the isolation would
        // have no end.
        QVERIFY(shown.endsWith(QChar(0x2069)));
        QVERIFY(!shown.contains(QChar(0x202e)));
        QCOMPARE(shown.contains(QChar(0x2026)), cut);
        if (!cut)
            QCOMPARE(shown, QStringLiteral("\u2068<U+202E>fdp.ttf\u2069"));
    }

    // A name wider than its label is cut short where QFontMetrics cuts it,
    // one that fits is shown whole: names of every length around the
    // label's width, in letters wide and narrow.
    void theNameIsCutWhereItNoLongerFits_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::newRow("wide") << QStringLiteral("W");
        QTest::newRow("narrow") << QStringLiteral("il");
        QTest::newRow("a word") << QStringLiteral("Garamond ");
        QTest::newRow("right to left") << QStringLiteral("\u05d0\u05d1");
    }
    void theNameIsCutWhereItNoLongerFits()
    {
        QFETCH(QString, letters);
        PanelHost host;
        FontPanelContainer &panel = *host.panel;
        const int width = panel.FontNameLabelRect().width();
        const QFontMetrics metrics(panel.font());
        int cut = 0;
        // The name grows by one piece at a time until it is 40 wider than the label. For a width
        // of 167 it runs through names that fit, those just around the limit, and those up to 206,
        // where an error of one pixel in measuring would show.
        for (QString name = letters; metrics.horizontalAdvance(name) < width + 40; name += letters) {
            panel.UpdateFromFont(NamedFont(name));
            QVERIFY(!panel.grab().isNull());
            // Cut first and isolated after, in that order, so the width is measured on the name
            // without the two invisible characters. A name that fits comes back from elidedText()
            // unchanged.
            const QString expected = Utilities::Isolated(metrics.elidedText(name, Qt::ElideRight, width));
            QCOMPARE(panel.FontNameShownText(), expected);
            cut += expected.contains(QChar(0x2026)) ? 1 : 0;
        }
        // Makes sure that the loop went past the label's width. If no name had been cut, the test
        // would have compared only whole names.
        QVERIFY(cut > 0);
    }

    // The name and tags laid out ahead of the paint, while the workers draw
    // a page's samples, are the ones the paint draws: the same cut of the
    // name, the same pixels.
    void labelsLaidOutAheadArePaintedAsTheyWouldBe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("short") << QStringLiteral("Liberation Serif");
        QTest::newRow("cut short") << QStringLiteral("Noto Sans Egyptian Hieroglyphs Regular Condensed");
        QTest::newRow("right to left")
            << QStringLiteral("\u05d0\u05d1\u05d2 \u05d3\u05d4\u05d5 \u05d6\u05d7");
    }
    void labelsLaidOutAheadArePaintedAsTheyWouldBe()
    {
        QFETCH(QString, name);
        PanelHost ahead;
        PanelHost painted;
        ahead.panel->UpdateFromFont(NamedFont(name));
        painted.panel->UpdateFromFont(NamedFont(name));
        // The one difference between the two panels: here the labels are laid out before the
        // paint, there the paint does it. The names and pictures must agree, so a stale or
        // different early layout shows up at once.
        ahead.panel->PrepareLabels();
        const QImage aheadPicture = ahead.panel->grab().toImage();
        const QImage paintedPicture = painted.panel->grab().toImage();
        QCOMPARE(ahead.panel->FontNameShownText(), painted.panel->FontNameShownText());
        QCOMPARE(aheadPicture, paintedPicture);
    }

    // A label drawn from the glyphs of its last layout is the label that
    // drawText() draws, pixel for pixel, at its first paint and after.
    void aLabelIsDrawnAsDrawTextDrawsIt_data()
    {
        QTest::addColumn<QString>("fontFile");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("flags");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<qreal>("ratio");
        const QString sans = kDejaVu + QStringLiteral("DejaVuSans.ttf");
        const QString serif = kDejaVu + QStringLiteral("DejaVuSerif.ttf");
        const QString hebrew = QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf");
        // These flags and the two rectangles below are those of a 200 by 200 panel's name and
        // tags. The rows therefore try the label class under the conditions in which the panel
        // uses it.
        const int centred = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
        const int tag = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
        const QRect name(18, 171, 167, 20);
        const QRect number(167, 10, 22, 20);
        const auto row = [&](const char *title, const QString &file, int size, const QString &text,
                             const QRect &rect, int flags, Qt::LayoutDirection direction = Qt::LeftToRight,
                             qreal ratio = 1) {
            // The order of the values must follow the columns added above, since QtTest fills a
            // row by position.
            QTest::newRow(title) << file << size << text << rect << flags << direction << ratio;
        };
        const QString isolatedName = QStringLiteral("\u2068DejaVu Sans Condensed Bold Oblique\u2069");
        // An empty file name stands for the application's font, and the pixel size of 0 is then
        // not used.
        row("name, interface font", QString(), 0, isolatedName, name, centred);
        // One more point of width, 168 in place of 167, changes the remainder that centring splits
        // in two, so rounding to whole pixels is tried both ways.
        row("name, odd width", sans, 12, QStringLiteral("\u2068Liberation Serif\u2069"),
            name.adjusted(0, 0, 1, 0), centred);
        row("name, cut short", serif, 13, QStringLiteral("\u2068WWWWWWWWWWWWWWWWWWWW\u2026\u2069"), name,
            centred);
        row("name, right to left", hebrew, 12,
            QStringLiteral("\u2068\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd\u2069"), name, centred);
        row("name, mixed directions", sans, 12,
            QStringLiteral("\u2068Noto \u05e2\u05d1\u05e8\u05d9\u05ea 123\u2069"), name, centred);
        row("name, taller than its label", serif, 24, isolatedName, name, centred);
        row("name, in a right-to-left widget", sans, 12, isolatedName, name, centred, Qt::RightToLeft);
        row("name, twice the pixels", sans, 12, isolatedName, name, centred, Qt::LeftToRight, 2);
        // At a ratio of 1.5 whole points fall between pixels, where a small difference in placing
        // changes the smoothing of the glyphs and so the picture.
        row("name, one and a half the pixels", serif, 12, isolatedName, name, centred, Qt::LeftToRight, 1.5);
        row("number", QString(), 0, QStringLiteral("42"), number, tag);
        row("number wider than its label", sans, 12, QStringLiteral("1234567"), number.adjusted(-40, 0, 0, 0),
            tag);
        row("type", serif, 11, QStringLiteral("OTF"), number, tag);
        row("tag in a right-to-left widget", sans, 12, QStringLiteral("TTF"), number, tag, Qt::RightToLeft);
        row("tag, twice the pixels", sans, 12, QStringLiteral("2000"), number, tag, Qt::LeftToRight, 2);
        // More lines, and spaces at the end of the line.
        row("more lines", sans, 12, QStringLiteral("one\u2028two"), name, centred);
        row("no single line", sans, 12, QStringLiteral("one\ntwo"), name, Qt::AlignCenter);
        row("right-aligned spaces", sans, 12, QStringLiteral("TTF  "), number, tag);
        row("right-aligned spaces, right to left", sans, 12, QStringLiteral("TTF  "), number, tag,
            Qt::RightToLeft);
    }

    void aLabelIsDrawnAsDrawTextDrawsIt()
    {
        QFETCH(QString, fontFile);
        QFETCH(int, pixelSize);
        QFETCH(QString, text);
        QFETCH(QRect, rect);
        QFETCH(int, flags);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(qreal, ratio);
        QFont font = QApplication::font();
        if (!fontFile.isEmpty()) {
            const QString family = PackageFamily(fontFile);
            // Stops the row when the package font is not installed. A replacement font could still
            // match itself and would hide that the wanted script or face was not tried.
            QVERIFY(!family.isEmpty());
            font = QFont(family);
            font.setPixelSize(pixelSize);
        }
        const QSize size(200, 200);
        // Held in a variable of its own because `paint` captures it by reference: changing it
        // later makes the same lambda paint at another ratio.
        qreal pixelRatio = ratio;
        // Both sides go through this one lambda, so image, clip, font, pen and direction are the
        // same and only the drawing call differs. The clip (6, 6, 188, 188) is the inside of the
        // card on a 200 by 200 panel.
        const auto paint = [&](const std::function<void(QPainter &)> &draw) {
            QImage image = Ground(size, pixelRatio, Qt::white);
            QPainter painter(&image);
            painter.setLayoutDirection(direction);
            painter.setClipRect(QRect(6, 6, 188, 188));
            painter.setFont(font);
            painter.setPen(QColor(0, 0, 255));
            draw(painter);
            return image;
        };
        const QImage expected = paint([&](QPainter &painter) { painter.drawText(rect, flags, text); });
        // The reference must show something. If the text fell outside the clip or had no glyphs,
        // two white images would be equal and the row would prove nothing.
        QVERIFY(Inked(expected, QRect(6, 6, 188, 188), Qt::white));
        display::LabelText label;
        QCOMPARE(paint([&](QPainter &painter) { label.Draw(painter, rect, flags, text); }), expected);
        // The second paint draws the kept glyphs.
        QCOMPARE(paint([&](QPainter &painter) { label.Draw(painter, rect, flags, text); }), expected);
        // The label follows a change of its rectangle.
        const QRect moved = rect.translated(3, 5).adjusted(0, 0, 7, 0);
        const QImage movedExpected = paint([&](QPainter &painter) { painter.drawText(moved, flags, text); });
        QCOMPARE(paint([&](QPainter &painter) { label.Draw(painter, moved, flags, text); }), movedExpected);
        // Another label of the same text and size elsewhere takes the same
        // layout, placed at its own rectangle.
        const QRect elsewhere = rect.translated(-5, 11);
        const QImage elsewhereExpected =
            paint([&](QPainter &painter) { painter.drawText(elsewhere, flags, text); });
        // A new object with nothing kept of its own. It must not take over the place at which the
        // first label drew the same text.
        display::LabelText other;
        QCOMPARE(paint([&](QPainter &painter) { other.Draw(painter, elsewhere, flags, text); }),
                 elsewhereExpected);
        // The layout holds at another pixel ratio.
        pixelRatio = ratio == 1 ? 2 : 1;
        const QImage otherRatioExpected =
            paint([&](QPainter &painter) { painter.drawText(rect, flags, text); });
        QCOMPARE(paint([&](QPainter &painter) { label.Draw(painter, rect, flags, text); }),
                 otherRatioExpected);
    }

    // The name and the tags of a panel are drawn as drawText() draws them in
    // the panel's font and rectangles, whatever the name, number, type,
    // font, direction and pixel ratio.
    void theLabelsAreDrawnAsDrawTextDrawsThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("index");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("fontFile");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("selected");
        const QString sans = kDejaVu + QStringLiteral("DejaVuSans.ttf");
        const QString serif = kDejaVu + QStringLiteral("DejaVuSerif.ttf");
        const QString hebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd");
        const QString arabic =
            QStringLiteral("\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645");
        const QString longName = QStringLiteral("Liberation Sans Narrow Bold Italic Extra Long Family Name");
        // With `shown` false the panel gets no font at all, so name and index are not used and the
        // type tag must stay empty. The ratio and the selection come last because most rows leave
        // them at their defaults.
        const auto row = [](const char *title, const QString &name, qint64 index, bool shown,
                            const QString &file, Qt::LayoutDirection direction = Qt::LeftToRight,
                            qreal ratio = 1, bool selected = false) {
            QTest::newRow(title) << name << index << shown << file << direction << ratio << selected;
        };
        row("plain", QStringLiteral("DejaVu Sans"), 0, true, QString());
        row("long name cut short", longName, 41, true, QString());
        row("right-to-left name", hebrew, 7, true, QString());
        row("Arabic name, cut short", arabic + QLatin1Char(' ') + arabic + QLatin1Char(' ') + arabic, 7, true,
            QString());
        // The index 1234566 gives the seven digits "1234567", wider than the 22 of the number
        // label, so the text has to run out to the left.
        row("number wider than its label", QStringLiteral("Wide"), 1234566, true, QString());
        row("no type before a font", QString(), 0, false, QString());
        row("selected", longName, 99, true, QString(), Qt::LeftToRight, 1, true);
        row("panel font", longName, 123456, true, serif);
        row("right-to-left widget", hebrew, 12345, true, sans, Qt::RightToLeft);
        row("twice the pixels", longName, 123456, true, sans, Qt::LeftToRight, 2);
        row("twice the pixels, right to left", arabic, 5, true, QString(), Qt::LeftToRight, 2, true);
    }

    void theLabelsAreDrawnAsDrawTextDrawsThem()
    {
        QFETCH(QString, name);
        QFETCH(qint64, index);
        QFETCH(bool, shown);
        QFETCH(QString, fontFile);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(qreal, ratio);
        QFETCH(bool, selected);
        PanelHost host;
        FontPanelContainer &panel = *host.panel;
        if (!fontFile.isEmpty()) {
            const QString family = PackageFamily(fontFile);
            QVERIFY(!family.isEmpty());
            QFont font(family);
            font.setPointSize(11);
            panel.setFont(font);
        }
        panel.setLayoutDirection(direction);
        // A short sample, clear of the tags.
        panel.SetText(QStringLiteral("Aa"));
        panel.SetSelected(selected);
        if (shown) {
            auto font = NamedFont(name);
            font->Index = index;
            font->Type = FontFace::FontType::OpenType;
            panel.UpdateFromFont(font);
        }
        const auto render = [&] {
            // The panel is painted into an image whose ratio the row chooses, which tries high
            // resolutions without such a screen.
            QImage image = Ground(panel.size(), ratio, Qt::magenta);
            panel.render(&image);
            return image;
        };
        const QImage drawn = render();
        const QColor fill = panel.CardFillColor();
        // Without ink in the name and number labels the comparison below would match blanks. The
        // type label must have ink exactly when a font is shown, since its tag is empty before
        // that.
        QVERIFY(Inked(drawn, panel.FontNameLabelRect(), fill));
        QVERIFY(Inked(drawn, panel.FontNumberLabelRect(), fill));
        QCOMPARE(Inked(drawn, panel.FontTypeLabelRect(), fill), shown);

        // The same picture with the labels drawn again, as drawText() draws
        // them, over the card's fill.
        QImage expected = drawn.copy();
        {
            // The inner block ends this painter before `expected` is compared or saved, so that
            // all its drawing has reached the image by then.
            QPainter painter(&expected);
            painter.setLayoutDirection(PainterDirection(direction, ratio));
            const QRect inside = panel.CardRect().adjusted(1, 1, -1, -1);
            painter.setClipRect(inside);
            painter.setFont(panel.font());
            // Widens a tag's rectangle to the left until its text fits and keeps the right edge.
            // For (167, 10, 22, 20), whose right() is 188, a text 60 wide gives x = 188 + 1 - 60 =
            // 129. A narrower text leaves the rectangle as it is.
            const auto patch = [&](const QRect &rect, const QString &text) {
                const int width = qMax(rect.width(), QFontMetrics(panel.font()).horizontalAdvance(text));
                return QRect(rect.right() + 1 - width, rect.top(), width, rect.height());
            };
            const QRect nameArea = panel.FontNameLabelRect();
            // Wipes the old name over the whole inside of the card, with a row to spare above and
            // below: a label at y 171 to 190 is cleared from 170 to 191. Ink left behind here
            // would show through the new text and hide a difference.
            painter.fillRect(QRect(inside.left(), nameArea.top() - 1, inside.width(), nameArea.height() + 2),
                             panel.CardFillColor());
            const QRect numberPatch = patch(panel.FontNumberLabelRect(), panel.FontNumberLabelText());
            const QRect typePatch = patch(panel.FontTypeLabelRect(), panel.FontTypeLabelText());
            const QRect tags = numberPatch.united(typePatch);
            // Both tags are cleared before either is drawn, since their patches lie close together
            // and a later fill could cut into text already in place. The width reaches exactly to
            // the last column inside the border: it starts at left - 1 and ends at inside.right().
            painter.fillRect(
                QRect(tags.left() - 1, tags.top() - 2, inside.right() - tags.left() + 2, tags.height() + 4),
                panel.CardFillColor());
            painter.setPen(QColor(0, 0, 255));
            painter.drawText(nameArea, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                             panel.FontNameShownText());
            const int tagFlags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
            painter.setPen(QColor(0, 0x80, 0));
            // Before a font is shown the type text is empty and there is nothing to draw. The
            // number is drawn in either case, as it has a starting value.
            if (!panel.FontTypeLabelText().isEmpty())
                painter.drawText(typePatch, tagFlags, panel.FontTypeLabelText());
            painter.drawText(numberPatch, tagFlags, panel.FontNumberLabelText());
        }
        // Saved before QCOMPARE, which leaves the test on a mismatch. The two pictures can then be
        // looked at side by side.
        if (drawn != expected) {
            drawn.save(QStringLiteral("/tmp/paint-drawn.png"));
            expected.save(QStringLiteral("/tmp/paint-expected.png"));
        }
        QCOMPARE(drawn, expected);
        // A paint from the kept layouts is the same picture.
        QCOMPARE(render(), drawn);
    }

    void longNamesAreCutShortAndNothingCrashes()
    {
        PanelHost host;
        FontPanelContainer &panel = *host.panel;
        const QString longName = QString(500, QLatin1Char('W'));
        panel.UpdateFromFont(NamedFont(longName));
        // 3000 letters without a space or a line break give the layout no place between words to
        // wrap, and a text far too long for the box.
        panel.SetText(QString(3000, QLatin1Char('x')));
        QVERIFY(!panel.grab().isNull());
        // A sample that reads from right to left, on lines of its own.
        panel.SetText(QStringLiteral(
            "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd\r\n\u0645\u0631\u062d\u0628\u0627"));
        QCOMPARE(panel.FontNameLabelText(), longName);
        const QImage picture = panel.grab().toImage();
        QVERIFY(!picture.isNull());
        // The name keeps to its label: the margin right of the card stays clear.
        QCOMPARE(picture.pixelColor(198, panel.FontNameLabelRect().center().y()), picture.pixelColor(198, 2));
    }
};

// Makes the QApplication that widgets and font lookups need, then runs the slots of the class. The
// moc file is included below because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(FontPanelTest)
#include "font_panel_test.moc"
