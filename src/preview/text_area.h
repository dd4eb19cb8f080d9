#pragma once

// The preview window's text area: its font, size, styles, alignment and
// colours are properties of the whole text.

#include "display/sample_text.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace preview {

// A multi-line plain-text area. Its lines are read and written joined by
// carriage return and line feed; size, styles, alignment and colours apply to
// the whole text, never to a selection. The caret and the selection show only
// while the text has the focus.
//
// The text is drawn as the font panels draw their samples (display::SampleText:
// the face of the font's own file, shaped by HarfBuzz, its bold and italic made
// from its own outlines, its colour glyphs in colour), one paragraph at a time;
// Qt keeps the text, the caret, the selection, the keys and the clipboard, and
// the caret, the selection and the mouse follow the lines drawn. Where nothing
// can be drawn (no face, or a face that maps no character) the panels' note
// shows in the program's font in place of the text.
class TextArea : public QTextEdit
{
    Q_OBJECT

public:
    explicit TextArea(QWidget *parent = nullptr);
    ~TextArea() override;

    // The text, lines joined by CR LF (no line end after the last).
    QString Text() const;
    // Takes CR LF, LF or CR alone as line ends. `programSample` when the
    // text is one of the program's own samples, which a font without its
    // letters shows in a sample of its own script instead; whether it is
    // goes with the text until the user edits it, never by what it says.
    void SetText(const QString &text, bool programSample = false);
    bool IsProgramSample() const { return mProgramSample; }

    // The face to draw in, and what to say in its place when there is none.
    struct Face
    {
        display::SampleFacePointer face;
        QString unreadableNote;
    };
    // Where the face comes from: asked again each time the text changes,
    // since the file may be written over while it is shown.
    using FaceSource = std::function<Face()>;

    // The name of the font shown ("System" until one is).
    QString FontName() const { return mFontName; }
    // Shows the text in the face `source` gives, labelled `name`; the text is
    // laid out anew in it at once. Without a source the text is drawn in no
    // face (the design state: nothing is shown yet).
    void SetFontName(const QString &name, FaceSource source);
    double FontSize() const { return mFontSize; }
    void SetFontSize(double size);
    bool Bold() const { return mBold; }
    void SetBold(bool bold);
    bool Italic() const { return mItalic; }
    void SetItalic(bool italic);
    bool Underline() const { return mUnderline; }
    void SetUnderline(bool underline);
    // 1 left, 2 centre, 3 right: the window's edges, whatever the direction
    // of a line.
    int TextAlignment() const { return mTextAlignment; }
    void SetTextAlignment(int alignment);
    QColor TextColor() const { return mTextColor; }
    void SetTextColor(const QColor &color);
    QColor BackgroundColor() const { return mBackgroundColor; }
    void SetBackgroundColor(const QColor &color);

    // The program's font at the size with the styles: the font of Qt's own
    // layout of the text, which is never drawn.
    QFont PreviewFont() const;
    // The face the text is drawn in (null when none), and the note drawn in
    // its place (empty while the text is drawn).
    display::SampleFacePointer SampleFace();
    QString Note();
    // The style the text is laid out in, as a panel's sample would be.
    display::SampleStyle Style() const;
    // The lines drawn, from the top, across paragraphs: their texts and
    // glyphs, and their boxes in the control's viewport.
    QStringList LineTexts();
    QList<display::SampleText::PlacedGlyph> LineGlyphs(qsizetype line);
    QList<QRectF> LineRects();
    // Where the caret stands for a position of the text, and the position
    // a point of the viewport stands for.
    QRectF CaretRect(int position);
    int PositionAt(const QPointF &point);

    // A picture of `area` of the control as it shows, less the caret and the
    // selection, whether or not the text has the focus.
    QImage Picture(const QRect &area);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Paragraph;
    struct CaretLine;

    void ApplyFont();
    void ApplyColors();
    void RefreshFace();
    // Lays the paragraphs out again where anything they depend on changed.
    void LayOutText();
    void Relayout();
    // The lines of every paragraph, in order, with where each begins in
    // the text.
    QList<CaretLine> CaretLines();
    qsizetype LineOf(const QList<CaretLine> &lines, int position) const;
    qreal CaretX(const CaretLine &line, int position) const;
    int PositionInLine(const CaretLine &line, qreal x) const;
    QRectF SelectionRect(const CaretLine &line, int from, int to) const;
    void MoveCaret(int position, QTextCursor::MoveMode mode);
    void KeepCaretVisible();
    void RestartBlink();
    int ContentHeight();

    QString mFontName = QStringLiteral("System");
    FaceSource mFaceSource;
    Face mFace;
    bool mRefreshingFace = false;
    double mFontSize = 32;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    int mTextAlignment = 2;
    QColor mTextColor = Qt::black;
    QColor mBackgroundColor = Qt::white;
    bool mPaintingPicture = false;
    bool mProgramSample = false;
    bool mSettingText = false;

    // The paragraphs laid out, and what they were laid out for.
    std::vector<std::unique_ptr<Paragraph>> mParagraphs;
    bool mLaidOut = false;
    QString mNote;
    int mLayoutWidth = -1;
    qreal mSpaceWidth = 0;
    int mScrollY = 0;
    // Where across the caret stood when Up or Down began moving it.
    qreal mGoalX = -1;
    bool mMovingByLine = false;
    // The text's picture for the viewport at the scroll, drawn once per change.
    QImage mPicture;
    bool mCaretShown = true;
    QTimer *mBlink = nullptr;
};

} // namespace preview
