// The preview window draws what a font's panel draws: the same face of the
// same file whatever it is called, bold and italic made from its own
// outlines, the same glyphs whatever was shown before, colour glyphs in
// colour, the panels' notes where nothing can be drawn; the caret, the
// mouse and the clipboard follow the glyphs drawn; and the number label
// reads from left to right.
//
// The pictures are compared pixel for pixel: the preview's text area as it
// shows (its viewport, grabbed without the focus) against the panels'
// drawing of the same text in the same file at the same size and style,
// laid on the same ground at the area's margin.

#include "display/display_test_support.h"
#include "display/font_area.h"
#include "display/font_panel.h"
#include "display/sample_drawing.h"
#include "display/sample_text.h"
#include "display/script_samples.h"
#include "preview/preview_controller.h"
#include "preview/preview_window.h"
#include "preview/preview_window_controls.h"
#include "preview/text_area.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>

using namespace display_test;

namespace {

const QString kFixtures = QStringLiteral(TYPORAMA_FIXTURES);
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
const QString kNoto = QStringLiteral("/usr/share/fonts/truetype/noto/");
// The room the text area keeps between its edge and the text.
constexpr int kMargin = 4;

// The text as the preview shows it, without the caret or a selection.
QImage Shown(preview::TextArea &area)
{
    area.clearFocus();
    return area.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The panels' drawing of `text` in the face of `path` with `style`, in the
// area's colour on its ground, where the area's text stands.
QImage PanelDrawn(preview::TextArea &area, const QString &path, const QString &text,
                  const display::SampleStyle &style)
{
    display::SampleRequest request;
    request.hasFont = true;
    request.path = path;
    request.text = text;
    request.style = style;
    request.area = QSize(area.viewport()->width() - 2 * kMargin, 100000);
    request.colour = area.TextColor();
    const display::SamplePicture picture = display::DrawRequestedSample(request);
    QImage expected(area.viewport()->size(), QImage::Format_RGB32);
    expected.fill(area.BackgroundColor());
    QPainter painter(&expected);
    painter.drawImage(QPoint(kMargin, kMargin), picture.image);
    painter.end();
    return expected;
}

QImage PanelDrawn(preview::TextArea &area, const QString &path, const QString &text)
{
    return PanelDrawn(area, path, text, area.Style());
}

// Whether two pictures are the same but for the rounding of the edges'
// anti-aliasing: no channel of any pixel more than 8 levels apart. (The
// panel draws at its picture's origin, the preview at its margin; the
// glyphs' places differ by nothing more than the float sums of the two.)
bool Alike(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > 8 || qAbs(qGreen(p) - qGreen(q)) > 8 ||
                qAbs(qBlue(p) - qBlue(q)) > 8)
                return false;
        }
    }
    return true;
}

// How many pixels are of a strong hue.
int ColouredPixels(const QImage &picture)
{
    int coloured = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y).hsvSaturation() > 120 && picture.pixelColor(x, y).value() > 80)
                ++coloured;
    return coloured;
}

void Click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace

class PreviewDrawingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(mData.isValid());
        QVERIFY(mFolder.isValid());
    }

    void init()
    {
        mWindow = OpenWindow();
        QVERIFY(mWindow);
    }

    void cleanup() { mWindow.reset(); }

    // A copy of DejaVu Sans ExtraLight (family "DejaVu Sans", as the
    // installed DejaVu Sans) is drawn from its own outlines, emboldened and
    // slanted as its panel draws it, never as the installed Bold or
    // Oblique.
    void aFileOfAnInstalledFamilyIsDrawnAsItsPanelDrawsIt_data()
    {
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::newRow("regular") << false << false;
        QTest::newRow("B") << true << false;
        QTest::newRow("i") << false << true;
        QTest::newRow("B and i") << true << true;
    }

    void aFileOfAnInstalledFamilyIsDrawnAsItsPanelDrawsIt()
    {
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        const QString path = mFolder.filePath(QStringLiteral("DejaVuSans.ttf"));
        if (!QFile::exists(path))
            QVERIFY(QFile::copy(kDejaVu + "DejaVuSans-ExtraLight.ttf", path));
        FillLibrary(*mWindow, {FileFont(path)});
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        QVERIFY(preview);
        preview::TextArea &area = *preview->PreviewTextArea();
        const QString text = QStringLiteral("Hamburgefonstiv\r\nquick 0123");
        area.SetText(text);
        if (bold)
            Click(preview->BoldCheckBox());
        if (italic)
            Click(preview->ItalicCheckBox());
        QCOMPARE(area.Bold(), bold);
        QCOMPARE(area.Italic(), italic);

        const QImage shown = Shown(area);
        QVERIFY(Alike(shown, PanelDrawn(area, path, text)));
        // The styles show: the plain face's picture is another.
        if (bold || italic) {
            display::SampleStyle plain = area.Style();
            plain.bold = false;
            plain.italic = false;
            QVERIFY(!Alike(shown, PanelDrawn(area, path, text, plain)));
        }
        // Never the installed faces of the family.
        display::SampleStyle installed = area.Style();
        installed.bold = false;
        installed.italic = false;
        const QString face = bold && italic ? "DejaVuSans-BoldOblique.ttf"
                             : bold         ? "DejaVuSans-Bold.ttf"
                             : italic       ? "DejaVuSans-Oblique.ttf"
                                            : "DejaVuSans.ttf";
        QVERIFY(!Alike(shown, PanelDrawn(area, kDejaVu + face, text, installed)));
    }

    // A font shown right after a font of another script shows the glyphs
    // its panel shows for its own sample: nothing of the previous font's
    // layout stays, and no letter is a missing glyph.
    void aFontAfterAnotherScriptIsDrawnAsItsPanelDrawsIt_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("Ethiopic after Devanagari") << "NotoSansDevanagari-Regular.ttf"
                                                   << "NotoSansEthiopic-Regular.ttf";
        QTest::newRow("Tamil after Syriac") << "NotoSansSyriac-Regular.ttf"
                                            << "NotoSansTamil-Regular.ttf";
        QTest::newRow("Devanagari after Ethiopic") << "NotoSansEthiopic-Regular.ttf"
                                                   << "NotoSansDevanagari-Regular.ttf";
    }

    void aFontAfterAnotherScriptIsDrawnAsItsPanelDrawsIt()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        FillLibrary(*mWindow, {FileFont(kNoto + before), FileFont(kNoto + after)});
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        QVERIFY(preview);
        preview::TextArea &area = *preview->PreviewTextArea();
        mWindow->Preview()->ShowFont(0);
        QVERIFY(!Shown(area).isNull());
        mWindow->Preview()->ShowFont(1);

        const QString text = area.Text();
        QVERIFY(area.IsProgramSample());
        QCOMPARE(area.SampleFace(), display::OpenSampleFace(kNoto + after));
        QVERIFY(Alike(Shown(area), PanelDrawn(area, kNoto + after, text)));
        const QStringList lines = area.LineTexts();
        QVERIFY(!lines.isEmpty());
        for (qsizetype line = 0; line < lines.size(); ++line) {
            for (const auto &glyph : area.LineGlyphs(line))
                QVERIFY2(glyph.id != 0, qPrintable(lines.at(line)));
        }
    }

    // A colour font of each kind (layers of outlines, graphs of paints,
    // bitmaps in CBDT and in sbix) is drawn in its colours, as its panel
    // draws it, not in the text's colour; the bitmaps at the size the panel
    // scales them to.
    void colourGlyphsAreDrawnInColour_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("COLR v0") << "colour-layers.ttf"
                                 << "AA";
        QTest::newRow("COLR v1") << "colr-v1.ttf"
                                 << "abcdefghijklmn";
        QTest::newRow("CBDT") << "cbdt-emoji.ttf" << QStringLiteral("\U0001F600\U0001F601\U0001F602E");
        QTest::newRow("sbix") << "sbix-colour.ttf"
                              << "ABC";
    }

    void colourGlyphsAreDrawnInColour()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        // As the library spells it, the fixtures' folder without its "..".
        const QString path = QDir::cleanPath(kFixtures + "/" + file);
        FillLibrary(*mWindow, {FileFont(path)});
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        QVERIFY(preview);
        preview::TextArea &area = *preview->PreviewTextArea();
        area.SetText(text);
        QCOMPARE(area.SampleFace(), display::OpenSampleFace(path));
        const QImage shown = Shown(area);
        const QImage expected = PanelDrawn(area, path, text);
        QVERIFY(Alike(shown, expected));
        const int coloured = ColouredPixels(shown);
        QVERIFY2(coloured > 500, qPrintable(QString::number(coloured)));
    }

    // Where there is nothing to draw the preview says what the panel says,
    // and draws the text in no other face; a face without a name is drawn
    // from its file.
    void thePanelsNotesWhereNothingCanBeDrawn_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("note");
        QTest::newRow("no character map") << "no-character-map.ttf" << display::NoCharactersText();
        QTest::newRow("cut short") << "truncated.ttf" << FontPanelContainer::UnreadableText();
        QTest::newRow("not a font") << "not-a-font.ttf" << FontPanelContainer::UnreadableText();
        QTest::newRow("no name table") << "no-name-table.ttf" << QString();
        QTest::newRow("empty family name") << "empty-family-name.ttf" << QString();
    }

    void thePanelsNotesWhereNothingCanBeDrawn()
    {
        QFETCH(QString, file);
        QFETCH(QString, note);
        const QString path = kFixtures + "/" + file;
        FillLibrary(*mWindow, {FileFont(path)});
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        QVERIFY(preview);
        preview::TextArea &area = *preview->PreviewTextArea();
        area.SetText(QStringLiteral("ABBA"));
        QCOMPARE(area.Note(), note);
        const QImage shown = Shown(area);
        if (note.isEmpty()) {
            QVERIFY(area.SampleFace());
            QVERIFY(!area.LineGlyphs(0).isEmpty());
            QVERIFY(Alike(shown, PanelDrawn(area, path, QStringLiteral("ABBA"))));
            return;
        }
        QVERIFY(!area.SampleFace());
        QVERIFY(area.LineTexts().isEmpty());
        // The note, in the program's font, and nothing else.
        QImage expected(shown.size(), QImage::Format_RGB32);
        expected.fill(area.BackgroundColor());
        QPainter painter(&expected);
        painter.setPen(area.TextColor());
        painter.setFont(QApplication::font());
        painter.drawText(expected.rect().adjusted(kMargin, kMargin, -kMargin, -kMargin),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, note);
        painter.end();
        QCOMPARE(shown, expected);
    }

    // A click puts the caret between the glyphs it falls between, a drag
    // selects the glyphs it passes over, and a copy takes their text, on a
    // line of either direction.
    void theMouseAndTheCaretFollowTheGlyphsDrawn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("word");
        QTest::newRow("left to right, centred") << "Hello world" << 2 << "world";
        QTest::newRow("left to right, right") << "Hello world" << 3 << "world";
        QTest::newRow("right to left, left")
            << QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd") << 1
            << QStringLiteral("\u05e2\u05d5\u05dc\u05dd");
    }

    void theMouseAndTheCaretFollowTheGlyphsDrawn()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(QString, word);
        const QString path = kDejaVu + "DejaVuSans.ttf";
        FillLibrary(*mWindow, {FileFont(path)});
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        QVERIFY(preview);
        preview::TextArea &area = *preview->PreviewTextArea();
        area.SetTextAlignment(alignment);
        area.SetText(text);
        const int start = int(text.indexOf(word));
        const int end = start + int(word.size());
        const QList<QRectF> lines = area.LineRects();
        QCOMPARE(lines.size(), 1);
        const QRectF line = lines.first();
        if (alignment == 1)
            QVERIFY(line.left() < 2 * kMargin);
        if (alignment == 3)
            QVERIFY(line.right() > area.viewport()->width() - 2 * kMargin);

        // The caret at either end of the word stands where its glyphs begin
        // and end, and a click there puts it there.
        const QRectF first = area.CaretRect(start);
        const QRectF last = area.CaretRect(end);
        QVERIFY(first.left() >= line.left() - 0.5 && first.left() <= line.right() + 0.5);
        QVERIFY(text.isRightToLeft() ? first.left() < line.right() && last.left() < first.left()
                                     : last.left() > first.left());
        const int y = qRound(line.center().y());
        QTest::mouseClick(area.viewport(), Qt::LeftButton, {}, QPoint(qRound(first.left()), y));
        QCOMPARE(area.textCursor().position(), start);
        QTest::mousePress(area.viewport(), Qt::LeftButton, {}, QPoint(qRound(first.left()), y));
        QMouseEvent move(QEvent::MouseMove, QPointF(qRound(last.left()), y),
                         area.viewport()->mapToGlobal(QPointF(qRound(last.left()), y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area.viewport(), &move);
        QTest::mouseRelease(area.viewport(), Qt::LeftButton, {}, QPoint(qRound(last.left()), y));
        QCOMPARE(area.textCursor().selectedText(), word);
        area.setFocus();
        QTest::keySequence(&area, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), word);

        // Home and End go to the line's ends, typing goes in at the caret.
        QTest::keyClick(&area, Qt::Key_Home);
        QCOMPARE(area.textCursor().position(), 0);
        QTest::keyClick(&area, Qt::Key_End);
        QCOMPARE(area.textCursor().position(), int(text.size()));
        QTest::keyClicks(&area, QStringLiteral("!"));
        QCOMPARE(area.Text(), text + "!");
    }

    // The caret goes past the spaces typed at a line's end, which the lines
    // drawn leave out, and Up and Down go from line to line through an
    // empty paragraph, keeping to the caret's place across.
    void theCaretFollowsTypingAndTheLines()
    {
        FillLibrary(*mWindow, {FileFont(kDejaVu + "DejaVuSans.ttf")});
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        QVERIFY(preview);
        preview::TextArea &area = *preview->PreviewTextArea();
        area.SetTextAlignment(1);
        area.SetText(QString());
        area.setFocus();
        QTest::keyClicks(&area, QStringLiteral("ab"));
        const qreal afterLetters = area.CaretRect(area.textCursor().position()).left();
        QTest::keyClicks(&area, QStringLiteral("  "));
        const qreal afterSpaces = area.CaretRect(area.textCursor().position()).left();
        QVERIFY2(afterSpaces > afterLetters + 10,
                 qPrintable(QStringLiteral("%1 %2").arg(afterLetters).arg(afterSpaces)));

        area.SetText(QStringLiteral("one two\r\n\r\nthree four"));
        QCOMPARE(area.LineRects().size(), 3);
        area.moveCursor(QTextCursor::End);
        QTest::keyClick(&area, Qt::Key_Up);
        QCOMPARE(area.textCursor().position(), 8);
        QTest::keyClick(&area, Qt::Key_Up);
        QCOMPARE(area.textCursor().position(), 7);
        QTest::keyClick(&area, Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(area.textCursor().selectedText(), QStringLiteral("one two"));
        QTest::keyClick(&area, Qt::Key_Down);
        QTest::keyClick(&area, Qt::Key_Down);
        QCOMPARE(area.textCursor().block().text(), QStringLiteral("three four"));
        QTest::keyClick(&area, Qt::Key_End);
        QCOMPARE(area.textCursor().position(), int(area.document()->characterCount() - 1));
    }

    // The number label reads "4 - name" from left to right, the name
    // isolated in it, whatever the name's direction.
    void theNumberLabelReadsFromLeftToRight()
    {
        const QString hebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd");
        FillLibrary(*mWindow, {NamedFont(QStringLiteral("One")), NamedFont(QStringLiteral("Two")),
                               NamedFont(QStringLiteral("Three")), NamedFont(hebrew)});
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        QVERIFY(preview);
        mWindow->Preview()->ShowFont(3);
        QLabel *label = preview->FontInformationLabel();
        QCOMPARE(label->text(), QStringLiteral("4 - \u2068") + hebrew + QChar(0x2069));
        const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_RGB32);

        // As drawn after a LEFT-TO-RIGHT MARK, which makes the paragraph
        // left to right by the Unicode algorithm; and unlike the same text
        // as a right-to-left paragraph, which reads "name - 4".
        const auto drawn = [&](const QString &text) {
            QImage picture(shown.size(), QImage::Format_RGB32);
            picture.fill(label->palette().color(QPalette::Window));
            QPainter painter(&picture);
            painter.setFont(label->font());
            painter.setPen(label->palette().color(QPalette::WindowText));
            painter.drawText(label->contentsRect(), int(label->alignment()), text);
            painter.end();
            return picture;
        };
        QCOMPARE(shown, drawn(QChar(0x200E) + label->text()));
        QVERIFY(shown != drawn(QChar(0x200F) + label->text()));
    }

private:
    test_support::TemporaryDataFolder mData;
    QTemporaryDir mFolder;
    std::unique_ptr<MainWindow> mWindow;
};

QTEST_MAIN(PreviewDrawingTest)
#include "preview_drawing_test.moc"
