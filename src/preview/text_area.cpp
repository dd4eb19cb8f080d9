// The preview window's text area, drawn as the font panels draw their samples.

#include "preview/text_area.h"

#include "display/sample_font.h"
#include "display/script_samples.h"
#include "display/spare_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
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
    if (display::MappedCharacters(face).IsEmpty()) {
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

} // namespace preview
