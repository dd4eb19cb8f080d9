// The preview window's controls: the kinds it is made of, and the making of
// its twenty-three controls in their fixed order, each placed at its design
// rectangle with its anchors and connected to its handler once its design
// values are set, so that no handler runs while the window is being made.

#include "preview/preview_window_controls.h"

#include "common/pictures.h"
#include "display/sample_font.h"
#include "display/script_samples.h"
#include "display/spare_pages.h"
#include "framework/anchored_layout.h"
#include "framework/controls.h"
#include "preview/preview_window.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionToolButton>
#include <QTextBlock>
#include <QTextOption>
#include <QTimer>

namespace preview {

// ---- TextArea ------------------------------------------------------------------

namespace {

// The room between the area's edge and its text, as Qt's documents keep it.
constexpr int kMargin = 4;
// The paragraphs are laid out whole: no line is dropped for want of room.
constexpr int kUnbounded = 1 << 24;

// Whether the character at the start of a cluster is written right to left.
bool RightToLeftCharacter(const QString &text, qsizetype at)
{
    if (at < 0 || at >= text.size())
        return false;
    const char32_t c = text.at(at).isHighSurrogate() && at + 1 < text.size()
                           ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1))
                           : text.at(at).unicode();
    const QChar::Direction direction = QChar::direction(c);
    return direction == QChar::DirR || direction == QChar::DirAL;
}

} // namespace

// One paragraph of the text (a block of the document) laid out as a sample.
struct TextArea::Paragraph
{
    QString text;
    display::SampleText sample;
    int top = 0; // from the text's top
    // Where each line begins in the paragraph's text.
    QList<qsizetype> lineStarts;
};

// A line drawn, as the caret and the mouse see it: its place in the text, its
// box in the viewport, and its glyphs grouped by cluster from left to right.
struct TextArea::CaretLine
{
    struct Cluster
    {
        qsizetype start; // in the line's text
        qsizetype end;
        qreal left;
        qreal right;
        bool rightToLeft;
    };
    int position = 0; // of its first character in the document
    int length = 0;   // without the spaces at its end
    int spaces = 0;   // the spaces at its end, before the next line
    bool rightToLeft = false;
    QRectF rect;
    QList<Cluster> clusters;
};

TextArea::TextArea(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Text dropped would land where Qt's own layout, never drawn, puts it.
    setAcceptDrops(false);
    mBlink = new QTimer(this);
    mBlink->setInterval(qMax(100, QApplication::cursorFlashTime() / 2));
    connect(mBlink, &QTimer::timeout, this, [this] {
        mCaretShown = !mCaretShown;
        viewport()->update();
    });
    connect(this, &QTextEdit::textChanged, this, [this] {
        // Text the user edits is typed text, whatever it was.
        if (!mSettingText)
            mProgramSample = false;
        RefreshFace();
        mLaidOut = false;
        viewport()->update();
    });
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        // Up and Down keep to the place across where they began.
        if (!mMovingByLine)
            mGoalX = -1;
        RestartBlink();
        KeepCaretVisible();
        viewport()->update();
    });
    connect(this, &QTextEdit::selectionChanged, viewport(), qOverload<>(&QWidget::update));
    ApplyFont();
    ApplyColors();
    SetTextAlignment(mTextAlignment);
}

TextArea::~TextArea() = default;

QString TextArea::Text() const
{
    // Read block by block rather than through toPlainText, which turns
    // no-break spaces into spaces and line separators into line feeds.
    QStringList lines;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines.join(QStringLiteral("\r\n"));
}

void TextArea::SetText(const QString &text, bool programSample)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    mSettingText = true;
    setPlainText(lines);
    mSettingText = false;
    mProgramSample = programSample;
}

void TextArea::SetFontName(const QString &name, FaceSource source)
{
    mFontName = name;
    mFaceSource = std::move(source);
    mFace = mFaceSource ? mFaceSource() : Face();
    // Every paragraph is laid out again in the new face before anything is
    // drawn: nothing of the previous face's layout stays.
    Relayout();
}

void TextArea::RefreshFace()
{
    if (!mFaceSource || mRefreshingFace)
        return;
    mRefreshingFace = true;
    Face face = mFaceSource();
    if (face.face != mFace.face || face.unreadableNote != mFace.unreadableNote) {
        mFace = std::move(face);
        Relayout();
    }
    mRefreshingFace = false;
}

void TextArea::SetFontSize(double size)
{
    mFontSize = size;
    ApplyFont();
}

void TextArea::SetBold(bool bold)
{
    mBold = bold;
    ApplyFont();
}

void TextArea::SetItalic(bool italic)
{
    mItalic = italic;
    ApplyFont();
}

void TextArea::SetUnderline(bool underline)
{
    mUnderline = underline;
    ApplyFont();
}

void TextArea::SetTextAlignment(int alignment)
{
    mTextAlignment = alignment;
    // Left and right are the window's, whatever the direction of a line, as
    // on the font panels: a Hebrew line aligned right stands at the right.
    const Qt::Alignment flag = alignment == 1   ? Qt::AlignLeft | Qt::AlignAbsolute
                               : alignment == 3 ? Qt::AlignRight | Qt::AlignAbsolute
                                                : Qt::AlignHCenter;
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(flag);
    document()->setDefaultTextOption(option);
    Relayout();
}

void TextArea::SetTextColor(const QColor &color)
{
    mTextColor = color;
    ApplyColors();
}

void TextArea::SetBackgroundColor(const QColor &color)
{
    mBackgroundColor = color;
    ApplyColors();
}

QFont TextArea::PreviewFont() const
{
    return display::StyledSampleFont(QApplication::font(), mFontSize, mBold, mItalic, mUnderline);
}

display::SampleStyle TextArea::Style() const
{
    display::SampleStyle style;
    // Points to pixels as on the font panels.
    style.pixelSize = qMax<qreal>(0, mFontSize) * logicalDpiY() / 72.0;
    style.bold = mBold;
    style.italic = mItalic;
    style.underline = mUnderline;
    style.alignment = mTextAlignment;
    return style;
}

void TextArea::ApplyFont()
{
    setFont(PreviewFont());
    // The document keeps its own default font once it has text.
    document()->setDefaultFont(font());
    Relayout();
}

void TextArea::ApplyColors()
{
    QPalette colors = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Text, mTextColor);
        colors.setColor(group, QPalette::Base, mBackgroundColor);
    }
    setPalette(colors);
    mPicture = QImage();
    viewport()->update();
}

void TextArea::Relayout()
{
    // Nothing laid out before is kept: the face, the style or the width
    // changed.
    mParagraphs.clear();
    mLaidOut = false;
    mPicture = QImage();
    viewport()->update();
}

void TextArea::LayOutText()
{
    const int width = qMax(1, viewport()->width() - 2 * kMargin);
    if (mLaidOut && width == mLayoutWidth)
        return;
    const bool widthChanged = width != mLayoutWidth;
    mLayoutWidth = width;
    mLaidOut = true;
    mPicture = QImage();
    mNote.clear();
    const display::SampleFacePointer &face = mFace.face;
    if (!face) {
        mParagraphs.clear();
        // A font is shown whose file holds no face to draw.
        if (mFaceSource)
            mNote = mFace.unreadableNote;
        return;
    }
    if (display::MappedCharacters(face).empty()) {
        mParagraphs.clear();
        mNote = display::NoCharactersText();
        return;
    }
    const display::SampleStyle style = Style();
    // The width of a space, for the caret after the spaces a line ends in,
    // which the lines leave out.
    {
        display::SampleText spaced;
        spaced.LayOut(face, QStringLiteral("\u2060 \u2060"), style, kUnbounded, kUnbounded);
        display::SampleText close;
        close.LayOut(face, QStringLiteral("\u2060\u2060"), style, kUnbounded, kUnbounded);
        const QList<QRectF> a = spaced.LineRects();
        const QList<QRectF> b = close.LineRects();
        mSpaceWidth =
            !a.isEmpty() && !b.isEmpty() ? qMax<qreal>(0, a.first().width() - b.first().width()) : 0;
    }
    std::vector<std::unique_ptr<Paragraph>> previous = std::move(mParagraphs);
    mParagraphs.clear();
    int top = 0;
    qsizetype index = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next(), ++index) {
        const QString text = block.text();
        std::unique_ptr<Paragraph> paragraph;
        // A paragraph whose text is the one it was laid out for is kept
        // (every other change drops them all): typing lays out only the
        // paragraph typed in.
        if (!widthChanged && index < qsizetype(previous.size()) && previous[index] &&
            previous[index]->text == text)
            paragraph = std::move(previous[index]);
        if (!paragraph) {
            paragraph = std::make_unique<Paragraph>();
            paragraph->text = text;
            paragraph->sample.LayOut(face, text, style, width, kUnbounded);
            // Each line goes on from where the one before it ended, past the
            // spaces it ends in.
            qsizetype at = 0;
            for (const QString &line : paragraph->sample.LineTexts()) {
                qsizetype found = line.isEmpty() ? -1 : text.indexOf(line, at);
                // A line of spaces alone begins where the one before ended.
                if (found < 0)
                    found = at;
                paragraph->lineStarts.append(found);
                at = found + line.size();
            }
        }
        paragraph->top = top;
        top += qMax(paragraph->sample.ShownHeight(), 1);
        mParagraphs.push_back(std::move(paragraph));
    }
}

QList<TextArea::CaretLine> TextArea::CaretLines()
{
    LayOutText();
    QList<CaretLine> lines;
    QTextBlock block = document()->begin();
    for (const std::unique_ptr<Paragraph> &paragraph : mParagraphs) {
        if (!block.isValid())
            break;
        const QStringList texts = paragraph->sample.LineTexts();
        const QList<QRectF> rects = paragraph->sample.LineRects();
        const bool paragraphRightToLeft = QString(paragraph->text).isRightToLeft();
        for (qsizetype i = 0; i < texts.size(); ++i) {
            CaretLine line;
            const qsizetype start = paragraph->lineStarts.value(i);
            line.position = block.position() + int(start);
            line.length = int(texts.at(i).size());
            const qsizetype next =
                i + 1 < texts.size() ? paragraph->lineStarts.value(i + 1) : paragraph->text.size();
            line.spaces = int(qMax<qsizetype>(0, next - start - line.length));
            line.rightToLeft = paragraphRightToLeft;
            line.rect = rects.at(i).translated(kMargin, kMargin + paragraph->top - mScrollY);
            const QList<display::SampleText::PlacedGlyph> glyphs = paragraph->sample.LineGlyphs(i);
            // Glyphs of one cluster side by side make one box.
            for (qsizetype g = 0; g < glyphs.size(); ++g) {
                const qreal x = kMargin + glyphs.at(g).x;
                if (!line.clusters.isEmpty() && line.clusters.last().start == glyphs.at(g).cluster)
                    continue;
                if (!line.clusters.isEmpty())
                    line.clusters.last().right = qMax(line.clusters.last().left, x);
                line.clusters.append({glyphs.at(g).cluster, line.length, x, x, false});
            }
            if (!line.clusters.isEmpty())
                line.clusters.last().right = qMax(line.clusters.last().left, line.rect.right());
            // A cluster ends where the next one in the text begins.
            for (CaretLine::Cluster &cluster : line.clusters) {
                for (const CaretLine::Cluster &other : std::as_const(line.clusters)) {
                    if (other.start > cluster.start && other.start < cluster.end)
                        cluster.end = other.start;
                }
                cluster.end = qMax(cluster.end, cluster.start);
            }
            // Clusters that run backwards from left to right are right to
            // left; one alone goes by its character.
            for (qsizetype c = 0; c < line.clusters.size(); ++c) {
                CaretLine::Cluster &cluster = line.clusters[c];
                const bool before = c > 0 && line.clusters.at(c - 1).start > cluster.start;
                const bool after =
                    c + 1 < line.clusters.size() && line.clusters.at(c + 1).start < cluster.start;
                const bool alone =
                    (c == 0 || line.clusters.at(c - 1).start < cluster.start) &&
                    (c + 1 == line.clusters.size() || line.clusters.at(c + 1).start > cluster.start);
                cluster.rightToLeft =
                    before || after ||
                    (alone && RightToLeftCharacter(texts.at(i), cluster.start) && line.clusters.size() == 1);
            }
            lines.append(line);
        }
        block = block.next();
    }
    return lines;
}

qsizetype TextArea::LineOf(const QList<CaretLine> &lines, int position) const
{
    qsizetype found = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).position <= position)
            found = i;
    }
    return found;
}

qreal TextArea::CaretX(const CaretLine &line, int position) const
{
    const int offset = position - line.position;
    if (line.clusters.isEmpty()) {
        const qreal spaces = mSpaceWidth * qMax(0, offset);
        return line.rightToLeft ? line.rect.right() - spaces : line.rect.left() + spaces;
    }
    if (offset >= line.length) {
        // After the last character, and the spaces typed after it.
        const qreal spaces = mSpaceWidth * qMax(0, offset - line.length);
        const CaretLine::Cluster *last = &line.clusters.first();
        for (const CaretLine::Cluster &cluster : line.clusters) {
            if (cluster.start > last->start)
                last = &cluster;
        }
        return last->rightToLeft ? last->left - spaces : last->right + spaces;
    }
    for (const CaretLine::Cluster &cluster : line.clusters) {
        if (offset < cluster.start || offset >= qMax(cluster.end, cluster.start + 1))
            continue;
        // Inside a ligature, the caret stands at its share of the glyph.
        const qreal share =
            cluster.end > cluster.start ? qreal(offset - cluster.start) / (cluster.end - cluster.start) : 0;
        const qreal width = cluster.right - cluster.left;
        return cluster.rightToLeft ? cluster.right - share * width : cluster.left + share * width;
    }
    return line.rightToLeft ? line.rect.right() : line.rect.left();
}

int TextArea::PositionInLine(const CaretLine &line, qreal x) const
{
    if (line.clusters.isEmpty())
        return line.position;
    const CaretLine::Cluster &leftmost = line.clusters.first();
    const CaretLine::Cluster &rightmost = line.clusters.last();
    qsizetype offset = 0;
    if (x < leftmost.left) {
        offset = leftmost.rightToLeft ? leftmost.end : leftmost.start;
    } else if (x >= rightmost.right) {
        offset = rightmost.rightToLeft ? rightmost.start : rightmost.end;
    } else {
        for (const CaretLine::Cluster &cluster : line.clusters) {
            if (x < cluster.left || x >= cluster.right)
                continue;
            qreal share =
                cluster.right > cluster.left ? (x - cluster.left) / (cluster.right - cluster.left) : 0;
            if (cluster.rightToLeft)
                share = 1 - share;
            offset = cluster.start + qRound(share * (cluster.end - cluster.start));
            break;
        }
    }
    int position = line.position + int(qBound(qsizetype(0), offset, qsizetype(line.length)));
    // Never between the halves of a character outside the first plane.
    const QString text = document()->toRawText();
    if (position > 0 && position < text.size() && text.at(position).isLowSurrogate())
        --position;
    return position;
}

QRectF TextArea::CaretRect(int position)
{
    const QList<CaretLine> lines = CaretLines();
    if (lines.isEmpty())
        return QRectF(kMargin, kMargin - mScrollY, 1, QFontMetrics(font()).height());
    const CaretLine &line = lines.at(LineOf(lines, position));
    const qreal x = CaretX(line, position);
    return QRectF(qMin(x, qreal(viewport()->width() - 1)), line.rect.top(), 1, line.rect.height());
}

int TextArea::PositionAt(const QPointF &point)
{
    const QList<CaretLine> lines = CaretLines();
    if (lines.isEmpty())
        return 0;
    qsizetype index = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (point.y() >= lines.at(i).rect.top())
            index = i;
    }
    return PositionInLine(lines.at(index), point.x());
}

QRectF TextArea::SelectionRect(const CaretLine &line, int from, int to) const
{
    QRectF covered;
    const int start = from - line.position;
    const int end = to - line.position;
    for (const CaretLine::Cluster &cluster : line.clusters) {
        if (cluster.start < end && qMax(cluster.end, cluster.start + 1) > start)
            covered |=
                QRectF(cluster.left, line.rect.top(), cluster.right - cluster.left, line.rect.height());
    }
    // The spaces the line ends in, and the end of its paragraph.
    if (end > line.length && start < line.length + line.spaces + 1) {
        const qreal x = CaretX(line, line.position + line.length);
        const qreal spaces =
            mSpaceWidth * qMax(1, qMin(end, line.length + line.spaces) - qMax(start, line.length));
        covered |= line.rightToLeft ? QRectF(x - spaces, line.rect.top(), spaces, line.rect.height())
                                    : QRectF(x, line.rect.top(), spaces, line.rect.height());
    }
    return covered;
}

display::SampleFacePointer TextArea::SampleFace()
{
    LayOutText();
    return mNote.isEmpty() ? mFace.face : nullptr;
}

QString TextArea::Note()
{
    LayOutText();
    return mNote;
}

QStringList TextArea::LineTexts()
{
    LayOutText();
    QStringList texts;
    for (const std::unique_ptr<Paragraph> &paragraph : mParagraphs)
        texts += paragraph->sample.LineTexts();
    return texts;
}

QList<display::SampleText::PlacedGlyph> TextArea::LineGlyphs(qsizetype line)
{
    LayOutText();
    for (const std::unique_ptr<Paragraph> &paragraph : mParagraphs) {
        const qsizetype count = paragraph->sample.LineTexts().size();
        if (line < count)
            return paragraph->sample.LineGlyphs(line);
        line -= count;
    }
    return {};
}

QList<QRectF> TextArea::LineRects()
{
    QList<QRectF> rects;
    for (const CaretLine &line : CaretLines())
        rects.append(line.rect);
    return rects;
}

int TextArea::ContentHeight()
{
    LayOutText();
    if (mParagraphs.empty())
        return 0;
    const Paragraph &last = *mParagraphs.back();
    return last.top + last.sample.ShownHeight();
}

void TextArea::KeepCaretVisible()
{
    if (!mFaceSource)
        return;
    const int before = mScrollY;
    const QRectF caret = CaretRect(textCursor().position());
    const int height = viewport()->height();
    if (caret.bottom() > height - kMargin)
        mScrollY += qCeil(caret.bottom() - (height - kMargin));
    if (caret.top() < kMargin)
        mScrollY -= qCeil(kMargin - caret.top());
    mScrollY = qBound(0, mScrollY, qMax(0, ContentHeight() + 2 * kMargin - height));
    if (mScrollY != before) {
        mPicture = QImage();
        viewport()->update();
    }
}

void TextArea::RestartBlink()
{
    mCaretShown = true;
    if (hasFocus())
        mBlink->start();
}

void TextArea::MoveCaret(int position, QTextCursor::MoveMode mode)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(qBound(0, position, document()->characterCount() - 1), mode);
    setTextCursor(cursor);
}

QVariant TextArea::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (mFaceSource && query == Qt::ImCursorRectangle) {
        auto *self = const_cast<TextArea *>(this);
        return self->CaretRect(textCursor().position()).toRect().translated(viewport()->pos());
    }
    return QTextEdit::inputMethodQuery(query);
}

QImage TextArea::Picture(const QRect &area)
{
    mPaintingPicture = true;
    const QImage picture = grab(area).toImage();
    mPaintingPicture = false;
    return picture;
}

void TextArea::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    RestartBlink();
    viewport()->update();
}

void TextArea::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    mBlink->stop();
    viewport()->update();
}

void TextArea::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    mPicture = QImage();
    KeepCaretVisible();
}

void TextArea::scrollContentsBy(int dx, int dy)
{
    // Qt's own layout scrolls nothing that is drawn, once a font is shown.
    if (!mFaceSource) {
        QTextEdit::scrollContentsBy(dx, dy);
        return;
    }
    viewport()->update();
}

void TextArea::wheelEvent(QWheelEvent *event)
{
    if (!mFaceSource) {
        QTextEdit::wheelEvent(event);
        return;
    }
    const int before = mScrollY;
    const int lineHeight = qMax(1, qRound(Style().pixelSize));
    mScrollY -= event->angleDelta().y() * lineHeight / 120;
    mScrollY = qBound(0, mScrollY, qMax(0, ContentHeight() + 2 * kMargin - viewport()->height()));
    if (mScrollY != before) {
        mPicture = QImage();
        viewport()->update();
    }
    event->accept();
}

void TextArea::keyPressEvent(QKeyEvent *event)
{
    // The keys that move by lines go by the lines drawn; the others (letters,
    // deleting, moving by characters and words, the clipboard, undo) are Qt's.
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const Qt::KeyboardModifiers others = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const int key = event->key();
    if (mFaceSource && others == Qt::NoModifier &&
        (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End ||
         key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        const QList<CaretLine> lines = CaretLines();
        if (lines.isEmpty()) {
            QTextEdit::keyPressEvent(event);
            return;
        }
        const int position = textCursor().position();
        const qsizetype index = LineOf(lines, position);
        const CaretLine &line = lines.at(index);
        const QTextCursor::MoveMode mode = extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
        if (key == Qt::Key_Home) {
            MoveCaret(line.position, mode);
        } else if (key == Qt::Key_End) {
            MoveCaret(line.position + line.length + (index + 1 == lines.size() ? line.spaces : 0), mode);
        } else {
            const qsizetype page =
                qMax<qsizetype>(1, viewport()->height() / qMax(1, qRound(line.rect.height())));
            const qsizetype step = key == Qt::Key_Up       ? -1
                                   : key == Qt::Key_Down   ? 1
                                   : key == Qt::Key_PageUp ? -page
                                                           : page;
            const qsizetype target = index + step;
            if (mGoalX < 0)
                mGoalX = CaretX(line, position);
            mMovingByLine = true;
            if (target < 0)
                MoveCaret(0, mode);
            else if (target >= lines.size())
                MoveCaret(document()->characterCount() - 1, mode);
            else
                MoveCaret(PositionInLine(lines.at(target), mGoalX), mode);
            mMovingByLine = false;
        }
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TextArea::mousePressEvent(QMouseEvent *event)
{
    if (!mFaceSource) {
        QTextEdit::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const bool extend = event->modifiers() & Qt::ShiftModifier;
        MoveCaret(PositionAt(event->position()), extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        event->accept();
        return;
    }
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
        !isReadOnly()) {
        // The X11 way: the text selected anywhere goes in where clicked.
        MoveCaret(PositionAt(event->position()), QTextCursor::MoveAnchor);
        insertPlainText(QGuiApplication::clipboard()->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QTextEdit::mousePressEvent(event);
}

void TextArea::mouseMoveEvent(QMouseEvent *event)
{
    if (!mFaceSource) {
        QTextEdit::mouseMoveEvent(event);
        return;
    }
    if (event->buttons() & Qt::LeftButton) {
        MoveCaret(PositionAt(event->position()), QTextCursor::KeepAnchor);
        event->accept();
        return;
    }
    QTextEdit::mouseMoveEvent(event);
}

void TextArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (!mFaceSource) {
        QTextEdit::mouseReleaseEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // What is selected is offered to the system's selection, as in any
        // text field of X11.
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (clipboard->supportsSelection() && textCursor().hasSelection())
            clipboard->setText(
                textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')),
                QClipboard::Selection);
        event->accept();
        return;
    }
    QTextEdit::mouseReleaseEvent(event);
}

void TextArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!mFaceSource) {
        QTextEdit::mouseDoubleClickEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QTextEdit::mouseDoubleClickEvent(event);
        return;
    }
    // The word under the pointer.
    QTextCursor cursor = textCursor();
    cursor.setPosition(PositionAt(event->position()));
    cursor.select(QTextCursor::WordUnderCursor);
    setTextCursor(cursor);
    event->accept();
}

void TextArea::paintEvent(QPaintEvent *event)
{
    // The caret and the selection are drawn only while the text has the
    // focus, and never into a picture.
    const bool editing = !mPaintingPicture && hasFocus();
    if (!mFaceSource) {
        // No font shown yet: the text as Qt lays it out in the program's font.
        if (editing) {
            QTextEdit::paintEvent(event);
            return;
        }
        QPainter painter(viewport());
        const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
        painter.translate(-offset);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(event->rect().translated(offset));
        context.palette = palette();
        painter.setClipRect(context.clip);
        document()->documentLayout()->draw(&painter, context);
        return;
    }
    LayOutText();
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    painter.fillRect(area, mBackgroundColor);
    if (!mNote.isEmpty()) {
        // Nothing of the text can be drawn: the note says why, in the
        // program's font, as on the font panels.
        painter.setPen(mTextColor);
        painter.setFont(QApplication::font());
        painter.drawText(area.adjusted(kMargin, kMargin, -kMargin, -kMargin),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, mNote);
        return;
    }
    const QList<CaretLine> lines = editing ? CaretLines() : QList<CaretLine>();
    const QTextCursor cursor = textCursor();
    if (editing && cursor.hasSelection()) {
        const QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
        for (const CaretLine &line : lines)
            painter.fillRect(SelectionRect(line, cursor.selectionStart(), cursor.selectionEnd()), highlight);
    }
    // The text, drawn into a picture of the viewport as a panel draws its
    // sample, once per change.
    const qreal ratio = viewport()->devicePixelRatioF();
    if (mPicture.isNull() || mPicture.size() != area.size() * ratio) {
        mPicture = display::ClearSamplePicture(area.size() * ratio);
        if (!mPicture.isNull()) {
            mPicture.setDevicePixelRatio(ratio);
            QPainter picture(&mPicture);
            for (const std::unique_ptr<Paragraph> &paragraph : mParagraphs)
                paragraph->sample.Draw(picture, QPointF(kMargin, kMargin + paragraph->top - mScrollY),
                                       mTextColor);
        }
    }
    if (!mPicture.isNull())
        painter.drawImage(QPointF(0, 0), mPicture);
    if (editing && mCaretShown) {
        const QRectF caret = CaretRect(cursor.position());
        painter.fillRect(caret, mTextColor);
    }
}

// ---- BevelButton -------------------------------------------------------------------

BevelButton::BevelButton(QWidget *parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(20, 20));
    setAutoRaise(false);
}

void BevelButton::SetBackgroundColor(const QColor &color)
{
    mBackgroundColor = color;
    update();
}

void BevelButton::SetHasBackgroundColor(bool has)
{
    mHasBackgroundColor = has;
    update();
}

void BevelButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    if (!mHasBackgroundColor)
        return;
    // The colour fills the face inside the bevel; a grey edge keeps a white
    // face visible on a white window.
    QPainter painter(this);
    const QRect face = rect().adjusted(4, 4, -5, -5);
    painter.fillRect(face, mBackgroundColor);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(face);
}

// ---- Label ---------------------------------------------------------------------------

ElidingLabel::ElidingLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QSize ElidingLabel::minimumSizeHint() const
{
    return {0, 0};
}

void ElidingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    // One left-to-right line whatever it holds: "4 - " and then the name,
    // which its isolates keep whole, even a right-to-left one.
    painter.drawText(area, int(alignment()) | Qt::TextForceLeftToRight, shown);
}

} // namespace preview

// ---- Making the controls ---------------------------------------------------------------

namespace {

using framework::AnchoredLayout;
using preview::BevelButton;

constexpr int kLeft = AnchoredLayout::Left;
constexpr int kTop = AnchoredLayout::Top;
constexpr int kRight = AnchoredLayout::Right;
constexpr int kBottom = AnchoredLayout::Bottom;
constexpr int kTopRow = kLeft | kTop;
constexpr int kBottomRow = kLeft | kBottom;

// The design sample text of the text area, until the main window sets its own.
const QString kDesignText =
    QStringLiteral("The quick brown fox\r\njumps over \r\nthe lazy dog.\r\n0123456789");

void Place(QWidget *window, QWidget *control, const QRect &design, int anchors)
{
    auto *layout = qobject_cast<AnchoredLayout *>(window->layout());
    layout->AddWidget(control, design, AnchoredLayout::Anchors(anchors));
}

// A bevel button as every one of the window has it, placed at (left, top).
BevelButton *MakeBevelButton(QWidget *window, const char *name, const QPixmap &icon, const QString &toolTip,
                             int left, int top, int anchors, bool allowFocus)
{
    auto *button = new BevelButton;
    button->setObjectName(QString::fromLatin1(name));
    button->SetBackgroundColor(Qt::black);
    if (!icon.isNull())
        button->setIcon(QIcon(icon));
    button->setToolTip(toolTip);
    // A button that takes no focus when clicked still stops the Tab key.
    button->setFocusPolicy(allowFocus ? Qt::StrongFocus : Qt::TabFocus);
    Place(window, button, QRect(left, top, 28, 28), anchors);
    return button;
}

QCheckBox *MakeStyleCheckBox(QWidget *window, const char *name, const QString &caption, bool italic,
                             bool underline, const QString &toolTip, const QRect &design)
{
    QCheckBox *box = framework::NewStyleCheckBox(name, caption, italic, underline, toolTip);
    Place(window, box, design, kBottomRow);
    return box;
}

// The two labels under the text area. Their sizes are pixel sizes, so that
// each line fits the label's design height at any screen density.
preview::ElidingLabel *MakeLabel(QWidget *window, const char *name, const QString &text, const QColor &color,
                                 int pixelSize, bool bold, const QRect &design)
{
    auto *label = new preview::ElidingLabel;
    label->setObjectName(QString::fromLatin1(name));
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, color);
    label->setPalette(colors);
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setText(text);
    label->setFocusPolicy(Qt::NoFocus);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    Place(window, label, design, kLeft | kRight | kBottom);
    return label;
}

} // namespace

void FontPreviewWindow::CreateControls()
{
    // 1. PreviewTextArea
    mPreviewTextArea = new preview::TextArea;
    mPreviewTextArea->setObjectName(QStringLiteral("PreviewTextArea"));
    mPreviewTextArea->SetBackgroundColor(Qt::white);
    mPreviewTextArea->SetTextColor(Qt::black);
    mPreviewTextArea->SetText(kDesignText);
    mPreviewTextArea->SetTextAlignment(2);
    mPreviewTextArea->SetFontSize(32);
    mPreviewTextArea->setFocusPolicy(Qt::StrongFocus);
    Place(this, mPreviewTextArea, QRect(20, 45, 356, 243), kLeft | kTop | kRight | kBottom);

    // 2-4. The alignment buttons stay down once pressed, one of them at a
    // time; only code lets one up.
    const auto makeAlignmentButton = [&](const char *name, const QPixmap &icon, const QString &toolTip,
                                         int left, bool down) {
        BevelButton *button = MakeBevelButton(this, name, icon, toolTip, left, 352, kBottomRow, true);
        button->setCheckable(true);
        button->setChecked(down);
        return button;
    };
    mCenterButton = makeAlignmentButton("CenterButton", Pictures::centre(),
                                        QStringLiteral("Align preview text center"), 122, true);
    connect(mCenterButton, &QToolButton::clicked, this, &FontPreviewWindow::OnCenterClicked);
    mLeftButton = makeAlignmentButton("LeftButton", Pictures::left(),
                                      QStringLiteral("Align preview text left"), 89, false);
    connect(mLeftButton, &QToolButton::clicked, this, &FontPreviewWindow::OnLeftClicked);
    mRightButton = makeAlignmentButton("RightButton", Pictures::right(),
                                       QStringLiteral("Align preview text right"), 155, false);
    connect(mRightButton, &QToolButton::clicked, this, &FontPreviewWindow::OnRightClicked);

    // 5-6. Play and Pause share one place; one of them shows at a time.
    mPlayButton = MakeBevelButton(this, "PlayButton", Pictures::play(),
                                  QStringLiteral("Automatically display fonts"), 50, 10, kTopRow, true);
    connect(mPlayButton, &QToolButton::clicked, this, &FontPreviewWindow::OnPlayClicked);
    mPauseButton = MakeBevelButton(this, "PauseButton", Pictures::pause(),
                                   QStringLiteral("Pause displaying fonts"), 50, 10, kTopRow, true);
    mPauseButton->setVisible(false);
    connect(mPauseButton, &QToolButton::clicked, this, &FontPreviewWindow::OnPauseClicked);

    // 7-8. The sample text buttons.
    mAbcButton = MakeBevelButton(this, "AbcButton", Pictures::abc(),
                                 QStringLiteral("Update preview text to alphabet"), 271, 10, kTopRow, true);
    connect(mAbcButton, &QToolButton::clicked, this, &FontPreviewWindow::OnAbcClicked);
    mQuickButton =
        MakeBevelButton(this, "QuickButton", Pictures::quick(),
                        QStringLiteral("Update preview text to quick brown fox"), 311, 10, kTopRow, true);
    connect(mQuickButton, &QToolButton::clicked, this, &FontPreviewWindow::OnQuickClicked);

    // 9. FontSizePopupMenu
    mFontSizePopupMenu = new framework::PopupMenu;
    mFontSizePopupMenu->setObjectName(QStringLiteral("FontSizePopupMenu"));
    mFontSizePopupMenu->AddRows({QStringLiteral("28"), QStringLiteral("32"), QStringLiteral("36"),
                                 QStringLiteral("40"), QStringLiteral("48"), QStringLiteral("56"),
                                 QStringLiteral("64"), QStringLiteral("72"), QStringLiteral("144")});
    mFontSizePopupMenu->SetSelectedRowIndex(0);
    mFontSizePopupMenu->setToolTip(QStringLiteral("Preview text size"));
    mFontSizePopupMenu->setFocusPolicy(Qt::StrongFocus);
    Place(this, mFontSizePopupMenu, QRect(193, 355, 49, 28), kBottomRow);
    connect(mFontSizePopupMenu, &framework::PopupMenu::SelectionChanged, this,
            &FontPreviewWindow::OnFontSizeChanged);

    // 10. CustomButton
    mCustomButton =
        MakeBevelButton(this, "CustomButton", Pictures::custom(),
                        QStringLiteral("Update preview panels to custom text"), 348, 10, kTopRow, true);
    connect(mCustomButton, &QToolButton::clicked, this, &FontPreviewWindow::OnCustomClicked);

    // 11. PlayTimer: one timeout per arming. It is made running, as designed;
    // the window's opening stops it before the event loop can deliver it.
    mPlayTimer = new QTimer(this);
    mPlayTimer->setObjectName(QStringLiteral("PlayTimer"));
    mPlayTimer->setSingleShot(true);
    mPlayTimer->setInterval(1000);
    mPlayTimer->start();
    connect(mPlayTimer, &QTimer::timeout, this, &FontPreviewWindow::OnPlayTimerTimeout);

    // 12. PlayDelayPopup
    mPlayDelayPopup = new framework::PopupMenu;
    mPlayDelayPopup->setObjectName(QStringLiteral("PlayDelayPopup"));
    mPlayDelayPopup->AddRows({QStringLiteral("0.5 s"), QStringLiteral("1 s"), QStringLiteral("3 s"),
                              QStringLiteral("5 s"), QStringLiteral("10 s"), QStringLiteral("20 s")});
    mPlayDelayPopup->SetSelectedRowIndex(1);
    mPlayDelayPopup->setToolTip(QStringLiteral("Delay when displaying fonts"));
    mPlayDelayPopup->setFocusPolicy(Qt::StrongFocus);
    Place(this, mPlayDelayPopup, QRect(113, 14, 45, 22), kTopRow);
    connect(mPlayDelayPopup, &framework::PopupMenu::SelectionChanged, this,
            &FontPreviewWindow::OnPlayDelayChanged);

    // 13-14. Next and Previous.
    mNextButton = MakeBevelButton(this, "NextButton", Pictures::next1(), QStringLiteral("Display next font"),
                                  80, 10, kTopRow, true);
    connect(mNextButton, &QToolButton::clicked, this, &FontPreviewWindow::OnNextClicked);
    mPrevButton = MakeBevelButton(this, "PrevButton", Pictures::prev(),
                                  QStringLiteral("Display previous font"), 20, 10, kTopRow, true);
    connect(mPrevButton, &QToolButton::clicked, this, &FontPreviewWindow::OnPreviousClicked);

    // 15-16. The font's number and name, and its file.
    mFontInformationLabel = MakeLabel(this, "FontInformationLabel", QStringLiteral("Font Name"),
                                      QColor(0x00, 0x00, 0xA0), 18, true, QRect(20, 299, 353, 21));
    mFontFileLabel = MakeLabel(this, "FontFileLabel", QStringLiteral("Font Filename"),
                               QColor(0x80, 0x80, 0xFF), 16, false, QRect(24, 324, 352, 26));

    // 17-19. The style boxes, each caption in the style it switches.
    mBoldCheckBox = MakeStyleCheckBox(this, "BoldCheckBox", QStringLiteral("B"), false, false,
                                      QStringLiteral("Bold"), QRect(279, 354, 53, 20));
    connect(mBoldCheckBox, &QCheckBox::toggled, this, &FontPreviewWindow::OnBoldToggled);
    mItalicCheckBox = MakeStyleCheckBox(this, "ItalicCheckBox", QStringLiteral("i"), true, false,
                                        QStringLiteral("Italic"), QRect(311, 354, 48, 20));
    connect(mItalicCheckBox, &QCheckBox::toggled, this, &FontPreviewWindow::OnItalicToggled);
    mUnderlineCheckBox = MakeStyleCheckBox(this, "UnderlineCheckBox", QStringLiteral("U"), false, true,
                                           QStringLiteral("Underline"), QRect(340, 354, 36, 20));
    connect(mUnderlineCheckBox, &QCheckBox::toggled, this, &FontPreviewWindow::OnUnderlineToggled);

    // 20-21. Add and Copy; Copy leaves the focus where it was.
    mAddButton = MakeBevelButton(this, "AddButton", Pictures::addsmall(),
                                 QStringLiteral("Add font to Collection"), 220, 10, kTopRow, true);
    connect(mAddButton, &QToolButton::clicked, this, &FontPreviewWindow::OnAddClicked);
    mCopyButton = MakeBevelButton(this, "CopyButton", Pictures::copy(),
                                  QStringLiteral("Copy a picture of the preview text to the clipboard"), 180,
                                  10, kTopRow, false);
    connect(mCopyButton, &QToolButton::clicked, this, &FontPreviewWindow::OnCopyClicked);

    // 22-23. The colour buttons show their colour as their face.
    mTextColorButton = MakeBevelButton(this, "TextColorButton", QPixmap(),
                                       QStringLiteral("Preview text color"), 20, 352, kBottomRow, false);
    mTextColorButton->SetBackgroundColor(Qt::black);
    mTextColorButton->SetHasBackgroundColor(true);
    connect(mTextColorButton, &QToolButton::clicked, this, &FontPreviewWindow::OnTextColorClicked);
    mBackgroundColorButton =
        MakeBevelButton(this, "BackgroundColorButton", QPixmap(),
                        QStringLiteral("Preview text background color"), 47, 352, kBottomRow, false);
    mBackgroundColorButton->SetBackgroundColor(Qt::white);
    mBackgroundColorButton->SetHasBackgroundColor(true);
    connect(mBackgroundColorButton, &QToolButton::clicked, this,
            &FontPreviewWindow::OnBackgroundColorClicked);

    // The Tab order, by the controls' tab indices; the labels are no stops.
    const QList<QWidget *> tabChain = {
        mPrevButton,        mPlayButton,  mPauseButton,       mNextButton,      mPlayDelayPopup,
        mAbcButton,         mQuickButton, mCustomButton,      mPreviewTextArea, mLeftButton,
        mCenterButton,      mRightButton, mFontSizePopupMenu, mBoldCheckBox,    mItalicCheckBox,
        mUnderlineCheckBox, mAddButton,   mCopyButton,        mTextColorButton, mBackgroundColorButton};
    for (int i = 1; i < tabChain.size(); ++i)
        QWidget::setTabOrder(tabChain.at(i - 1), tabChain.at(i));
}
