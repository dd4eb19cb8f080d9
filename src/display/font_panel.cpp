#include "display/font_panel.h"

#include "display/sample_font.h"
#include "framework/drag.h"
#include "framework/exceptions.h"
#include "library/font_face.h"
#include "shell/utilities.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTextOption>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>

namespace {

const QColor kBorderColour(0x80, 0x80, 0x80);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kSelectedFill(0xCC, 0xCC, 0xCC);
const QColor kNameColour(0x00, 0x00, 0xFF);
const QColor kTagColour(0x00, 0x80, 0x00);
const QColor kSampleColour(0x00, 0x00, 0x00);
// The height of the one-line labels (name, number, type).
constexpr int kLabelHeight = 20;

// The sample with every line end (CR LF, a lone CR or LF) made a line break
// of the text layout, which knows no other.
QString SampleLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

Qt::Alignment SampleAlignment(int alignment)
{
    switch (alignment) {
    case 2:
        return Qt::AlignHCenter;
    case 3:
        return Qt::AlignRight;
    default: // 0, the label's default, reads from the left like 1
        return Qt::AlignLeft;
    }
}

} // namespace

FontPanelContainer::FontPanelContainer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FontPanelContainer"));
    resize(kDesignSize, kDesignSize);
    // No background of its own: the margin round the card shows the canvas.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    mText = QStringLiteral("Preview");
    mNameText = QStringLiteral("Name");
    mNumberText = QStringLiteral("1");
}

FontPanelContainer::~FontPanelContainer() = default;

class FontPanelContainer::MouseScope
{
public:
    explicit MouseScope(FontPanelContainer &panel) : mPanel(panel) { ++mPanel.mRunningMouseHandlers; }
    ~MouseScope()
    {
        if (--mPanel.mRunningMouseHandlers == 0 && mPanel.mClosed)
            mPanel.deleteLater();
    }
    MouseScope(const MouseScope &) = delete;
    MouseScope &operator=(const MouseScope &) = delete;

private:
    FontPanelContainer &mPanel;
};

void FontPanelContainer::Close()
{
    hide();
    if (mClosed)
        return;
    mClosed = true;
    if (mRunningMouseHandlers == 0)
        deleteLater();
}

// ---- Showing a font -----------------------------------------------------------

void FontPanelContainer::UpdateFromFont(const std::shared_ptr<library::FontFace> &font)
{
    mInnerFont = font;
    framework::CheckNotNil(font, "the font to show");
    // The face is looked up here, but only measured when the panel paints, so
    // that every font of a page reaches Qt's database before any is drawn.
    const QFont face = display::SampleFaceFont(*font);
    if (face != mFaceFont) {
        mFaceFont = face;
        SampleChanged();
    }
    if (mNameText != font->Name) {
        mNameText = font->Name;
        mShownNameWidth = -1;
    }
    mNumberText = QString::number(font->Index + 1);
    mTypeText =
        font->Type == library::FontFace::FontType::OpenType ? QStringLiteral("OTF") : QStringLiteral("TTF");
    update();
}

// ---- Properties -----------------------------------------------------------------

void FontPanelContainer::SetBold(bool bold)
{
    if (mBold == bold)
        return;
    mBold = bold;
    SampleChanged();
}

void FontPanelContainer::SetBoxSize(qint64 size)
{
    const int edge = int(std::clamp<qint64>(size, 0, QWIDGETSIZE_MAX));
    resize(edge, edge);
}

qint64 FontPanelContainer::FontIndex() const
{
    return mInnerFont ? mInnerFont->Index : -1;
}

void FontPanelContainer::SetFontIndex(qint64 index)
{
    framework::CheckNotNil(mInnerFont, "the panel's font")->Index = index;
}

void FontPanelContainer::SetItalic(bool italic)
{
    if (mItalic == italic)
        return;
    mItalic = italic;
    SampleChanged();
}

void FontPanelContainer::SetSelected(bool selected)
{
    mIsSelected = selected;
    update(Rectangle1Rect());
}

QColor FontPanelContainer::Rectangle1FillColor() const
{
    return mIsSelected ? kSelectedFill : kWhite;
}

void FontPanelContainer::SetText(const QString &text)
{
    if (mText == text)
        return;
    mText = text;
    SampleChanged();
}

void FontPanelContainer::SetTextAlignment(int alignment)
{
    if (mTextAlignment == alignment)
        return;
    mTextAlignment = alignment;
    SampleChanged();
}

void FontPanelContainer::SetTextSize(qint64 size)
{
    const qreal points = qreal(float(size));
    if (mTextSize == points)
        return;
    mTextSize = points;
    SampleChanged();
}

void FontPanelContainer::SetUnderline(bool underline)
{
    if (mUnderline == underline)
        return;
    mUnderline = underline;
    SampleChanged();
}

QFont FontPanelContainer::PreviewFont() const
{
    QFont font = mFaceFont;
    if (mTextSize > 0)
        font.setPointSizeF(mTextSize);
    // Bold and italic come on top of the face: a face that is bold or italic
    // already stays as it is, any other is asked for in its bold or italic
    // form (Qt slants or emboldens it where the family has none).
    if (mBold && font.weight() < QFont::Bold) {
        font.setStyleName(QString());
        font.setWeight(QFont::Bold);
    }
    if (mItalic && !font.italic()) {
        font.setStyleName(QString());
        font.setItalic(true);
    }
    font.setUnderline(mUnderline);
    return font;
}

// ---- Geometry -------------------------------------------------------------------
// Each part keeps its design distances to the panel's edges: at 200 x 200 the
// rectangles are the design rectangles.

QRect FontPanelContainer::FontPanelCanvasRect() const
{
    return QRect(0, 0, width(), height());
}

QRect FontPanelContainer::Rectangle1Rect() const
{
    return QRect(5, 5, qMax(0, width() - 10), qMax(0, height() - 10));
}

QRect FontPanelContainer::FontNameLabelRect() const
{
    return QRect(18, height() - 29, qMax(0, width() - 33), kLabelHeight);
}

QRect FontPanelContainer::FontTypeLabelRect() const
{
    return QRect(width() - 32, 33, 22, kLabelHeight);
}

QRect FontPanelContainer::FontPreviewLabelRect() const
{
    return QRect(11, 9, qMax(0, width() - 22), qMax(0, height() - 40));
}

QRect FontPanelContainer::FontNumberLabelRect() const
{
    return QRect(width() - 33, 10, 22, kLabelHeight);
}

// ---- Painting -------------------------------------------------------------------

void FontPanelContainer::SampleChanged()
{
    mSampleDirty = true;
    update();
}

void FontPanelContainer::LayOutSample()
{
    const QRect area = FontPreviewLabelRect();
    if (!mSampleDirty && mSampleLaidOutFor == area.size())
        return;
    mSampleDirty = false;
    mSampleLaidOutFor = area.size();

    mSampleLayout.clearLayout();
    mSampleLayout.setText(SampleLines(mText));
    mSampleLayout.setFont(display::SharedSampleFont(PreviewFont()));
    QTextOption option(SampleAlignment(mTextAlignment));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    mSampleLayout.setTextOption(option);
    mSampleLayout.setCacheEnabled(true);
    mSampleLayout.beginLayout();
    qreal y = 0;
    // Only whole lines are shown (the first one always, however low the
    // label), so the sample never ends in a row of cut-off glyphs.
    mSampleShownHeight = 0;
    while (y < area.height()) {
        QTextLine line = mSampleLayout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (y <= area.height() || mSampleShownHeight == 0)
            mSampleShownHeight = qCeil(y);
    }
    mSampleLayout.endLayout();
}

void FontPanelContainer::PaintTag(QPainter &painter, const QRect &rect, const QString &text) const
{
    if (text.isEmpty())
        return;
    // A tag lies over the sample's top-right corner: it stands on a patch of
    // the card's colour so that it can be read above the sample, and a
    // number wider than its label grows to the left rather than being cut.
    const QFontMetrics metrics(painter.font());
    const int textWidth = metrics.horizontalAdvance(text);
    QRect patch(rect.right() + 1 - qMax(rect.width(), textWidth), rect.top(), qMax(rect.width(), textWidth),
                rect.height());
    const int textTop = rect.top() + (rect.height() - metrics.height()) / 2;
    QRect backing(rect.right() + 1 - textWidth - 2, textTop, textWidth + 3, metrics.height());
    painter.fillRect(backing.intersected(Rectangle1Rect().adjusted(1, 1, -1, -1)), Rectangle1FillColor());
    painter.setPen(kTagColour);
    painter.drawText(patch, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
}

void FontPanelContainer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);

    // Rectangle1: the card, with a one-pixel grey border.
    const QRect card = Rectangle1Rect();
    if (card.isEmpty())
        return;
    painter.fillRect(card, kBorderColour);
    painter.fillRect(card.adjusted(1, 1, -1, -1), Rectangle1FillColor());
    painter.setClipRect(card.adjusted(1, 1, -1, -1));

    // FontPreviewLabel: the sample in the font.
    const QRect sampleArea = FontPreviewLabelRect();
    if (!sampleArea.isEmpty()) {
        LayOutSample();
        painter.save();
        painter.setClipRect(QRect(sampleArea.topLeft(), QSize(sampleArea.width(), mSampleShownHeight)),
                            Qt::IntersectClip);
        painter.setPen(kSampleColour);
        mSampleLayout.draw(&painter, sampleArea.topLeft());
        painter.restore();
    }

    painter.setFont(font());

    // FontNameLabel: one line, centred, cut short with an ellipsis when the
    // name is wider than the label.
    const QRect nameArea = FontNameLabelRect();
    if (!nameArea.isEmpty()) {
        if (mShownNameWidth != nameArea.width()) {
            mShownNameWidth = nameArea.width();
            // The name is shown as it is: one line, no markup, its direction
            // controls kept inside it (the ellipsis included).
            QString name = mNameText;
            name.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
            mShownName = Utilities::Isolated(
                QFontMetrics(painter.font()).elidedText(name, Qt::ElideRight, nameArea.width()));
        }
        painter.setPen(kNameColour);
        painter.drawText(nameArea, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, mShownName);
    }

    // The type tag and, over the sample, the number.
    PaintTag(painter, FontTypeLabelRect(), mTypeText);
    PaintTag(painter, FontNumberLabelRect(), mNumberText);
}

// ---- Mouse ------------------------------------------------------------------------

bool FontPanelContainer::FontPanelCanvas_MouseDown(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        emit FontRightClicked(this);
        return false;
    }
    emit FontClicked(this);
    return true;
}

void FontPanelContainer::FontPanelCanvas_DoublePressed()
{
    emit FontDoubleClicked(this);
}

void FontPanelContainer::FontPanelCanvas_MouseDrag()
{
    // No picture of its own: the drag shows the outline of the whole panel.
    const qreal scale = devicePixelRatioF();
    QPixmap outline(QSize(qMax(1, width()), qMax(1, height())) * scale);
    outline.setDevicePixelRatio(scale);
    outline.fill(Qt::transparent);
    {
        QPainter painter(&outline);
        painter.setPen(QPen(kBorderColour, 1, Qt::DotLine));
        painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
    }
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setText(mText);
    drag->setMimeData(data);
    drag->setPixmap(outline);
    drag->setHotSpot(mPressPosition);
    framework::RunDrag(*drag);
    drag->deleteLater();
}

void FontPanelContainer::mousePressEvent(QMouseEvent *event)
{
    // The panel takes every press on it, also one that raises no drag: a
    // press between its parts must not reach the canvas behind it.
    event->accept();
    const MouseScope scope(*this);
    mPressPosition = event->position().toPoint();
    mPressTaken = false;
    mPressTaken = FontPanelCanvas_MouseDown(event);
}

void FontPanelContainer::mouseDoubleClickEvent(QMouseEvent *event)
{
    const MouseScope scope(*this);
    event->accept();
    mPressTaken = false;
    if (event->button() == Qt::LeftButton)
        FontPanelCanvas_DoublePressed();
    else
        FontPanelCanvas_MouseDown(event);
}

void FontPanelContainer::mouseMoveEvent(QMouseEvent *event)
{
    const MouseScope scope(*this);
    event->accept();
    if (!mPressTaken || !(event->buttons() & Qt::LeftButton))
        return;
    // The platform's drag distance keeps a click's jitter from being a drag.
    if ((event->position().toPoint() - mPressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    mPressTaken = false;
    FontPanelCanvas_MouseDrag();
}

void FontPanelContainer::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    mPressTaken = false;
}

void FontPanelContainer::wheelEvent(QWheelEvent *event)
{
    // The wheel scrolls the font area under whichever panel it turns.
    QWidget *area = parentWidget();
    if (!area) {
        event->ignore();
        return;
    }
    QWheelEvent forwarded(mapToParent(event->position()), event->globalPosition(), event->pixelDelta(),
                          event->angleDelta(), event->buttons(), event->modifiers(), event->phase(),
                          event->inverted(), event->source(), event->pointingDevice());
    forwarded.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(area, &forwarded);
    event->setAccepted(forwarded.isAccepted());
}
