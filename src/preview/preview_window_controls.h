#pragma once

// The kinds of control the preview window is made of, beyond Qt's own: a
// text area whose font, size, styles, alignment and colours are properties of
// the whole text, a square bevel button that may show a colour as its face,
// and a one-line label that cuts a text too long for it with "…".

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QTextEdit>
#include <QToolButton>

#include <functional>

namespace preview {

// A multi-line plain-text area. Its lines are read and written joined by
// carriage return and line feed; size, styles, alignment and colours apply to
// the whole text, never to a selection. The caret and the selection show only
// while the text has the focus.
class TextArea : public QTextEdit
{
    Q_OBJECT

public:
    explicit TextArea(QWidget *parent = nullptr);

    // The text, lines joined by CR LF (no line end after the last).
    QString Text() const;
    // Takes CR LF, LF or CR alone as line ends. `programSample` when the
    // text is one of the program's own samples, which a font without its
    // letters shows in a sample of its own script instead; whether it is
    // goes with the text until the user edits it, never by what it says.
    void SetText(const QString &text, bool programSample = false);
    bool IsProgramSample() const { return mProgramSample; }

    // The name of the font asked for ("System" for the platform's font).
    QString FontName() const { return mFontName; }
    // `face` is the font that `name` stands for, before size and styles.
    void SetFontName(const QString &name, const QFont &face);
    // Where the face comes from: asked again, with the text, each time the
    // text changes, since the face may change with its file (written over
    // while shown) or with the glyphs the text needs. None keeps the face.
    using FaceSource = std::function<QFont(const QString &text)>;
    void SetFaceSource(FaceSource source) { mFaceSource = std::move(source); }
    double FontSize() const { return mFontSize; }
    void SetFontSize(double size);
    bool Bold() const { return mBold; }
    void SetBold(bool bold);
    bool Italic() const { return mItalic; }
    void SetItalic(bool italic);
    bool Underline() const { return mUnderline; }
    void SetUnderline(bool underline);
    // 1 left, 2 centre, 3 right.
    int TextAlignment() const { return mTextAlignment; }
    void SetTextAlignment(int alignment);
    QColor TextColor() const { return mTextColor; }
    void SetTextColor(const QColor &color);
    QColor BackgroundColor() const { return mBackgroundColor; }
    void SetBackgroundColor(const QColor &color);

    // The font the text is drawn in: the face with the size and styles.
    QFont PreviewFont() const;

    // A picture of `area` of the control as it shows, less the caret and the
    // selection, whether or not the text has the focus.
    QImage Picture(const QRect &area);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void ApplyFont();
    void ApplyColors();
    void RefreshFace();

    QString mFontName = QStringLiteral("System");
    QFont mFace;
    FaceSource mFaceSource;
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
};

// A square button without a caption that shows an icon, or, with
// HasBackgroundColor, its BackgroundColor as its face.
class BevelButton : public QToolButton
{
    Q_OBJECT

public:
    explicit BevelButton(QWidget *parent = nullptr);

    QColor BackgroundColor() const { return mBackgroundColor; }
    void SetBackgroundColor(const QColor &color);
    bool HasBackgroundColor() const { return mHasBackgroundColor; }
    void SetHasBackgroundColor(bool has);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor mBackgroundColor = Qt::black;
    bool mHasBackgroundColor = false;
};

// A one-line label whose text, when wider than the label, is drawn cut with
// "…" at its end; text() keeps the whole text.
class ElidingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace preview
