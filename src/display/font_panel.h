#pragma once

#include "display/sample_drawing.h"
#include "display/sample_text.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class QPainter;

namespace library {
class FontFace;
}

namespace display {

// One line of a small label, drawn as QPainter::drawText(rect, flags, text)
// draws it, pixel for pixel, but shaped and laid out only when the text, the
// flags, the painter's font or its layout direction change: a paint after
// that places the glyphs kept from the layout in its rectangle. The
// layouts are shared by every label through a bounded cache, so that a
// text shown a moment ago (a page paged back to) is not laid out again.
// Made for single-line labels (Qt::TextSingleLine, no mnemonics, no tabs
// kept); what it does not lay out itself (an underlined font, a text of
// length variants or of several lines) it leaves to drawText.
class LabelText
{
public:
    void Draw(QPainter &painter, const QRect &rect, int flags, const QString &text);
    // Lays the text out as Draw() will with a painter of `font` and
    // `direction`, without drawing it.
    void Prepare(const QFont &font, Qt::LayoutDirection direction, int flags, const QString &text);
    // The width of the text laid out so, rounded as
    // QFontMetrics::horizontalAdvance() rounds it; nothing when it is left
    // to drawText().
    std::optional<int> Width(const QFont &font, Qt::LayoutDirection direction, int flags,
                             const QString &text);

    // The text laid out, whatever rectangle it is drawn in: the glyphs from
    // the line's origin, and what places the line in a rectangle.
    struct Layout
    {
        bool plain = true;
        // The alignment as drawText() turns it for the direction.
        int alignment = 0;
        qreal width = 0;
        qreal height = 0;
        qreal advance = 0;
        QList<QGlyphRun> runs;
    };

private:
    // What the layout was made for.
    QString mText;
    int mFlags = 0;
    QFont mFont;
    Qt::LayoutDirection mDirection = Qt::LeftToRight;
    std::shared_ptr<const Layout> mLayout;
};

} // namespace display

// One font's panel on the font canvas: a sample of the preview text drawn in
// the font, the font's name, its number (its position among all fonts of the
// location, from 1) and its type tag, on a white card that turns light grey
// while the font is selected.
//
// The panel knows nothing of the window or the font lists: it shows what it
// is given and reports the mouse through FontClicked, FontDoubleClicked and
// FontRightClicked, and it is the source of the drag that drops fonts on a
// collection.
//
// It paints its parts itself rather than holding a widget for each. The
// sample is drawn from the font's own file (display::SampleText), never
// through Qt's font database, so showing a font never yet seen costs the
// same however many fonts were shown before. Each part keeps the place of
// its design rectangle and anchors (FontNameLabelRect() and the others), and
// the sample's layout is kept until its text, font (or the font's file, as
// RecheckSampleFile() last found it), style or place changes.
class FontPanelContainer : public QWidget
{
    Q_OBJECT

public:
    // The panel's design size, and the sample's design font size.
    static constexpr int kDesignSize = 200;
    static constexpr int kDesignTextSize = 32;

    explicit FontPanelContainer(QWidget *parent = nullptr);
    ~FontPanelContainer() override;

    // Shows `font`: its sample face, name, number and type tag. Everything
    // else (the text, its size, style and alignment, the selection mark, the
    // place) stays. The font is never null.
    void UpdateFromFont(const std::shared_ptr<library::FontFace> &font);

    // Takes the panel off the canvas for good: hidden at once, deleted once
    // no handler of its mouse is running any more. A handler may run a menu
    // or a drag, in whose event loop the pool can be rebuilt; the panel must
    // outlive the press it is handling.
    void Close();

    // ---- Stored fields ------------------------------------------------------
    // The font shown, shared with the library's lists; null before the first.
    const std::shared_ptr<library::FontFace> &InnerFont() const { return mInnerFont; }
    bool IsSelected() const { return mIsSelected; }

    // ---- Properties ----------------------------------------------------------
    bool Bold() const { return mBold; }
    void SetBold(bool bold);
    // The panel's width; setting it makes the panel a square of that size.
    qint64 BoxSize() const { return width(); }
    void SetBoxSize(qint64 size);
    // The shown font's Index, read from the record it shares with the
    // library's lists, or -1 while no font has been shown.
    qint64 FontIndex() const;
    bool Italic() const { return mItalic; }
    void SetItalic(bool italic);
    // Setting the mark always repaints the fill, also to the same value.
    bool Selected() const { return mIsSelected; }
    void SetSelected(bool selected);
    // The sample text, line ends included, and whether it is one of the
    // program's own samples, which a font without its letters shows in a
    // sample of its own script instead; text the user typed never is.
    QString Text() const { return mText; }
    bool TextIsProgramSample() const { return mProgramSample; }
    void SetText(const QString &text, bool programSample = false);
    // 0 the default (left), 1 left, 2 centre, 3 right.
    int TextAlignment() const { return mTextAlignment; }
    void SetTextAlignment(int alignment);
    // The sample's font size in points, truncated toward zero.
    qint64 TextSize() const { return qint64(mTextSize); }
    void SetTextSize(qint64 size);
    bool Underline() const { return mUnderline; }
    void SetUnderline(bool underline);

    // ---- Dragging ------------------------------------------------------------
    using FontList = QList<std::shared_ptr<library::FontFace>>;
    // The fonts a drag from this panel carries. Without a source the panel's
    // own font travels; the window gives the whole selection when the panel
    // is part of it.
    using DragFontsSource = std::function<FontList(const FontPanelContainer &panel)>;
    void SetDragFontsSource(DragFontsSource source) { mDragFontsSource = std::move(source); }
    FontList DragFonts() const;
    // The format in which a drag carries its fonts (beside the sample text,
    // which a drop outside the program receives), and the fonts read back
    // from a drag's data: a record of name and file for each, in the order
    // they were dragged; none when the data holds no fonts of this program.
    static QString FontListMimeType();
    static void PutFonts(QMimeData &data, const FontList &fonts);
    static FontList DraggedFonts(const QMimeData *data);
    // The picture a drag shows beside the pointer: the dragged fonts' names
    // on a small, half-transparent card, so that the row under the pointer
    // stays readable.
    static QPixmap DragPicture(const FontList &fonts, const QFont &font, qreal scale);
    // Where the pointer holds that picture: above its top-left corner, so
    // that the card trails the pointer and covers nothing under it.
    static QPoint DragHotSpot() { return QPoint(-14, -10); }

    // ---- What the parts show -------------------------------------------------
    QString FontNameLabelText() const { return mNameText; }
    // The name as last drawn: on one line, cut to the label's width, isolated.
    QString FontNameShownText() const { return mShownName; }
    QString FontNumberLabelText() const { return mNumberText; }
    QString FontTypeLabelText() const { return mTypeText; }
    // The fill of the card: white, or light grey while selected.
    QColor CardFillColor() const;
    // Whether the sample area shows the font's text, or says that its file
    // holds no readable face.
    bool SampleIsReadable() const;
    static QString UnreadableText() { return QStringLiteral("Not a readable font file"); }
    static QString NotFoundText() { return QStringLiteral("Font file not found"); }
    // What the sample area says of a font whose file holds no readable
    // face: NotFoundText() when the file is gone, else UnreadableText().
    static QString UnreadableTextFor(const library::FontFace &font);
    // The sample's lines as last laid out, in panel coordinates.
    QList<QRect> SampleLineRects() const;
    QStringList SampleLineTexts() const;
    // The glyphs of a sample line, left to right (see SampleText::LineGlyphs).
    QList<display::SampleText::PlacedGlyph> SampleLineGlyphs(qsizetype line) const;
    // What the sample area says instead of a sample, for a font that maps no
    // character; empty otherwise.
    QString SampleNote() const;

    // ---- Preparing the sample before it is painted ---------------------------
    // Looks at the font's file again (one stat): a file written over or
    // replaced since gives the sample a new key, so that it is drawn again
    // from the file as it is now rather than taken from a picture drawn
    // before. UpdateFromFont() does it, and so does each display cycle for
    // the panels it shows; a paint never does.
    void RecheckSampleFile();
    // The same, except right after UpdateFromFont() looked: the first call
    // since then takes that look rather than stat the file a second time.
    void RecheckSampleFileUnlessJustFilled();
    // Whether the sample is drawn for everything that decides how it looks
    // now (font and its file, text, size, style, alignment, place), so that
    // a paint only copies it.
    bool SampleIsPrepared() const;
    // Takes the sample from those drawn a moment ago when it is there; false
    // when it must be drawn.
    bool PrepareKeptSample();
    // Opens the face, lays the sample out and draws it (unless it is kept);
    // a deferred panel stops being deferred and its sample area is repainted.
    void PrepareSample();
    // What the sample is drawn from now, and its key (see SampleKey()), for
    // drawing it on another thread; TakeSample() hands the picture back.
    display::SampleRequest SampleRequest() const;
    QString SampleRequestKey() const { return SampleKey(); }
    // Takes `picture`, drawn for `key`: kept for panels to come, and shown
    // (as PrepareSample() would) when the sample still has that key.
    void TakeSample(const QString &key, const display::SamplePicture &picture);
    // While the panel is deferred and its sample not prepared, a paint to the
    // screen leaves the sample area empty, to be filled in by PrepareSample()
    // within the next frames. Any other paint (grab(), render()) prepares the
    // sample at once, so a picture of the panel always shows it.
    bool SampleIsDeferred() const { return mSampleDeferred; }
    void SetSampleDeferred(bool deferred);
    // Lays out the name and the tags as the next paint draws them: a page's
    // labels are laid out while the workers draw its samples.
    void PrepareLabels();

    // ---- Where the parts lie, in panel coordinates ---------------------------
    QRect FontPanelCanvasRect() const;
    QRect CardRect() const;
    QRect FontNameLabelRect() const;
    QRect FontTypeLabelRect() const;
    QRect FontPreviewLabelRect() const;
    QRect FontNumberLabelRect() const;

signals:
    void FontClicked(FontPanelContainer *panel);
    void FontDoubleClicked(FontPanelContainer *panel);
    void FontRightClicked(FontPanelContainer *panel);

protected:
    // A press on the panel: a contextual click raises FontRightClicked and is
    // not taken (no drag follows it); any other press is taken. A press on an
    // unselected panel raises FontClicked at once. A press on a selected
    // panel keeps the selection, which a drag may then carry: FontClicked
    // follows on the release, and only when no drag started.
    bool HandlePress(QMouseEvent *event);
    void HandleDoublePress();
    // Starts the drag of the panel's fonts (DragFonts()) with its sample text.
    void StartDrag();

    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Counts the mouse handlers of the panel that are running.
    class MouseScope;

    void SampleChanged();
    void LayOutSample();
    // Everything that decides how the sample's picture looks: made again
    // only after a change (SampleChanged(), a new size, font or pixel
    // ratio), so that a paint compares two strings and measures nothing.
    const QString &SampleKey() const;
    // Whether the paint under way goes to the window's backing store (the
    // screen) rather than into a grab() or render() target.
    bool PaintsOnScreen() const;
    // The patch a tag stands on, and the corner that the tags take together.
    QRect TagPatch(const QRect &rect, const QString &text) const;
    QRect TagsRect() const;
    // The width of a tag's text in the panel's font, measured once per text.
    int TagTextWidth(const QString &text) const;
    void PaintTag(QPainter &painter, display::LabelText &label, const QRect &rect, const QString &text) const;
    // The name as shown in a label `width` wide in `font`: cut short with an
    // ellipsis when wider, worked out again only when the width changed.
    const QString &ShownName(const QFont &font, int width);

    // Stored fields
    std::shared_ptr<library::FontFace> mInnerFont;
    bool mIsSelected = false;

    // The sample
    QString mText;
    bool mProgramSample = false;
    qreal mTextSize = kDesignTextSize;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    int mTextAlignment = 0;

    // The small labels
    QString mNameText;
    QString mNumberText;
    QString mTypeText;

    // The sample laid out for the key it was laid out for (SampleKey());
    // redone when the text, the font, the style or the place changes.
    display::SampleText mSample;
    bool mSampleReadable = true;
    QString mSampleNote;
    QString mSampleLayoutKey;
    // The name and file of the font shown, and what the file was when last
    // looked at (SampleFileStamp()).
    QString mSampleFontKey;
    QString mSampleFileStamp;
    // UpdateFromFont() looked at the file and nothing has looked since.
    bool mSampleFileJustChecked = false;
    // SampleKey() as last made, and the size and pixel ratio it was made at.
    mutable QString mSampleKey;
    mutable bool mSampleKeyMade = false;
    mutable QSize mSampleKeySize;
    mutable qreal mSampleKeyRatio = 0;
    // The tags' texts as last measured, and their widths.
    mutable QString mMeasuredNumber;
    mutable int mNumberWidth = -1;
    mutable QString mMeasuredType;
    mutable int mTypeWidth = -1;
    // The sample drawn for the key it was drawn for, ready to paint.
    QString mPictureKey;
    display::SamplePicture mPicture;
    bool mSampleDeferred = false;
    // The name as shown (elided to the label's width), and for which width.
    QString mShownName;
    int mShownNameWidth = -1;
    // The name and the tags as last laid out, drawn again as they are; the
    // tags' layouts also measure them (TagTextWidth()).
    display::LabelText mNameLabel;
    mutable display::LabelText mNumberLabel;
    mutable display::LabelText mTypeLabel;

    // The press that a drag may follow.
    bool mPressTaken = false;
    QPoint mPressPosition;
    // A press on a selected panel whose click waits for the release.
    bool mClickOnRelease = false;
    DragFontsSource mDragFontsSource;

    int mRunningMouseHandlers = 0;
    bool mClosed = false;
};
