#include "display/font_panel.h"

#include "common/utilities.h"
#include "display/sample_font.h"
#include "display/script_samples.h"
#include "display/spare_pages.h"
#include "framework/drag.h"
#include "library/font_face.h"

#include <QApplication>
#include <QBackingStore>
#include <QDataStream>
#include <QDrag>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStringBuilder>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {

const QColor kBorderColour(0x80, 0x80, 0x80);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kSelectedFill(0xCC, 0xCC, 0xCC);
const QColor kNameColour(0x00, 0x00, 0xFF);
const QColor kTagColour(0x00, 0x80, 0x00);
const QColor kSampleColour(0x00, 0x00, 0x00);
// The height of the one-line labels (name, number, type).
constexpr int kLabelHeight = 20;
// How the name and the tags are drawn in their labels.
constexpr int kNameFlags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
constexpr int kTagFlags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;

// The samples drawn last, as pictures on a clear ground, by everything that
// decides how they look: paging back and forth over fonts shown a moment
// ago draws pictures rather than glyphs. Bounded in bytes
// (kKeptPictureBytes).
using display::SamplePicture;

class SamplePictures
{
public:
    static SamplePictures &Instance()
    {
        static SamplePictures pictures;
        return pictures;
    }

    const SamplePicture *Find(const QString &key)
    {
        const auto found = mPictures.find(key);
        if (found == mPictures.end())
            return nullptr;
        found->second = ++mClock;
        return &found->first;
    }

    void Insert(const QString &key, const SamplePicture &picture)
    {
        if (const auto kept = mPictures.constFind(key); kept != mPictures.constEnd())
            mBytes -= kept->first.image.sizeInBytes();
        mBytes += picture.image.sizeInBytes();
        mPictures.insert(key, {picture, ++mClock});
        while (mBytes > display::kKeptPictureBytes && mPictures.size() > 1) {
            auto oldest = mPictures.begin();
            for (auto it = mPictures.begin(); it != mPictures.end(); ++it) {
                if (it->second < oldest->second)
                    oldest = it;
            }
            mBytes -= oldest->first.image.sizeInBytes();
            mPictures.erase(oldest);
        }
    }

private:
    QHash<QString, std::pair<SamplePicture, quint64>> mPictures;
    qint64 mBytes = 0;
    quint64 mClock = 0;
};

// A coordinate as Qt's text drawing keeps it, in 64ths of a pixel cut toward
// zero, before it adds the glyphs' own places to it.
qreal TextCoordinate(qreal coordinate)
{
    return qreal(int(coordinate * 64)) / 64;
}

} // namespace

// ---- One line of a label ----------------------------------------------------------

namespace display {

namespace {

// Everything that decides a label's layout; the rectangle only places it.
struct LabelKey
{
    QString text;
    int flags = 0;
    QFont font;
    Qt::LayoutDirection direction = Qt::LeftToRight;

    bool operator==(const LabelKey &other) const
    {
        return flags == other.flags && direction == other.direction && text == other.text &&
               font == other.font;
    }
};

size_t qHash(const LabelKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.flags, key.font, int(key.direction));
}

// The labels laid out last, in two generations: a layout found in the older
// one moves to the newer, and the older is dropped when the newer is full.
class LabelLayouts
{
public:
    using LayoutPointer = std::shared_ptr<const LabelText::Layout>;

    static LabelLayouts &Instance()
    {
        static LabelLayouts layouts;
        return layouts;
    }

    LayoutPointer Find(const LabelKey &key)
    {
        if (const auto found = mNewer.constFind(key); found != mNewer.cend())
            return found.value();
        const auto found = mOlder.constFind(key);
        if (found == mOlder.cend())
            return nullptr;
        LayoutPointer layout = found.value();
        Insert(key, layout);
        return layout;
    }

    void Insert(const LabelKey &key, const LayoutPointer &layout)
    {
        if (mNewer.size() >= kGeneration) {
            mOlder = std::move(mNewer);
            mNewer = {};
        }
        mNewer.insert(key, layout);
    }

private:
    // A maximised window's page shows 32 panels of three labels each.
    static constexpr qsizetype kGeneration = 1024;
    QHash<LabelKey, LayoutPointer> mNewer;
    QHash<LabelKey, LayoutPointer> mOlder;
};

// Lays the text out as drawText() lays out a single line: the same text
// engine, options, line and offsets, so that its glyphs land on the same
// 64ths of a pixel.
LabelText::Layout LayOut(const LabelKey &key)
{
    LabelText::Layout laidOut;
    constexpr int kOwnFlags = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignAbsolute |
                              Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter | Qt::TextSingleLine |
                              Qt::TextDontClip | Qt::TextIncludeTrailingSpaces;
    const QFont &font = key.font;
    if ((key.flags & ~kOwnFlags) || font.underline() || font.overline() || font.strikeOut())
        return laidOut;
    const bool singleLine = key.flags & Qt::TextSingleLine;
    // drawText() shows returns and tabs (and line feeds on a single line) as
    // spaces; the text is copied only when it holds one.
    QString text = key.text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\t') || (singleLine && c == QLatin1Char('\n')))
            text[i] = QLatin1Char(' ');
        else if (c == QLatin1Char('\n') || c == QChar(0x9c))
            return laidOut;
    }
    // The alignment as drawText() turns it for the direction.
    int alignment = key.flags;
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (key.direction == Qt::RightToLeft)
            alignment ^= Qt::AlignLeft | Qt::AlignRight;
        alignment |= Qt::AlignAbsolute;
    }
    // Right-aligned text that ends in spaces moves by their width in a
    // right-to-left line: left to drawText().
    if ((alignment & Qt::AlignRight) && text.back().isSpace())
        return laidOut;

    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(key.direction);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return laidOut;
    }
    line.setLineWidth(0x01000000);
    // drawText() puts its first line at the leading less the leading,
    // rounded up: at 0.
    line.setPosition(QPointF(0., 0.));
    laidOut.height = line.ascent() + line.descent();
    laidOut.width = line.naturalTextWidth();
    laidOut.advance = line.horizontalAdvance();
    // A separator of lines or paragraphs in the text makes more lines.
    const bool moreLines = layout.createLine().isValid();
    layout.endLayout();
    if (moreLines)
        return laidOut;
    laidOut.alignment = alignment;
    laidOut.runs = layout.glyphRuns();
    laidOut.plain = false;
    return laidOut;
}

// Where the line's origin lies from the top-left corner of a rectangle of
// `size`, and whether the text leaves it, as drawText() places it.
std::pair<QPointF, bool> PlaceLine(const LabelText::Layout &layout, const QSizeF &size, int flags)
{
    const int alignment = layout.alignment;
    qreal yOffset = 0;
    qreal xOffset = 0;
    if (alignment & Qt::AlignBottom)
        yOffset = size.height() - layout.height;
    else if (alignment & Qt::AlignVCenter)
        yOffset = (size.height() - layout.height) / 2;
    if (alignment & Qt::AlignRight)
        xOffset = size.width() - layout.width;
    else if (alignment & Qt::AlignHCenter)
        xOffset = (size.width() - layout.width) / 2;
    const bool clipped =
        !(flags & Qt::TextDontClip) &&
        !QRectF(QPointF(0, 0), size).contains(QRectF(xOffset, yOffset, layout.width, layout.height));
    // The line itself is placed by its advance.
    xOffset = 0;
    if (alignment & Qt::AlignRight)
        xOffset = size.width() - layout.advance;
    else if (alignment & Qt::AlignHCenter)
        xOffset = (size.width() - layout.advance) / 2;
    return {QPointF(xOffset, yOffset), clipped};
}

} // namespace

void LabelText::Draw(QPainter &painter, const QRect &rect, int flags, const QString &text)
{
    // drawText() draws nothing of an empty text, nor in an empty rectangle
    // that clips.
    if (text.isEmpty() || (rect.isEmpty() && !(flags & Qt::TextDontClip)))
        return;
    Prepare(painter.font(), painter.layoutDirection(), flags, text);
    if (mLayout->plain) {
        painter.drawText(rect, flags, text);
        return;
    }
    // Placed as drawText() places the line: its origin kept in 64ths of a
    // pixel.
    const QRectF r(rect);
    const auto [offset, clipped] = PlaceLine(*mLayout, r.size(), flags);
    const QPointF origin(TextCoordinate(r.x() + offset.x()), TextCoordinate(r.y() + offset.y()));
    if (clipped) {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
    }
    for (const QGlyphRun &run : std::as_const(mLayout->runs))
        painter.drawGlyphRun(origin, run);
    if (clipped)
        painter.restore();
}

std::optional<int> LabelText::Width(const QFont &font, Qt::LayoutDirection direction, int flags,
                                    const QString &text)
{
    Prepare(font, direction, flags, text);
    if (mLayout->plain)
        return std::nullopt;
    return qRound(mLayout->width);
}

void LabelText::Prepare(const QFont &font, Qt::LayoutDirection direction, int flags, const QString &text)
{
    if (!mLayout || flags != mFlags || direction != mDirection || text != mText || font != mFont) {
        const LabelKey key{text, flags, font, direction};
        LabelLayouts &layouts = LabelLayouts::Instance();
        mLayout = layouts.Find(key);
        if (!mLayout) {
            mLayout = std::make_shared<const Layout>(LayOut(key));
            layouts.Insert(key, mLayout);
        }
        mText = text;
        mFlags = flags;
        mFont = font;
        mDirection = direction;
    }
}

} // namespace display

FontPanelContainer::FontPanelContainer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FontPanelContainer"));
    resize(kDesignSize, kDesignSize);
    // Paints every pixel of its own, the margin round the card in the
    // canvas's colour: the canvas then paints only the gaps between panels
    // rather than its whole area under them.
    setAttribute(Qt::WA_OpaquePaintEvent);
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
    Q_ASSERT(font);
    if (!font)
        return;
    // The face is opened when the panel paints; another record of the same
    // name and file keeps the sample as it is laid out while the file stays
    // as it was.
    const QString key = font->Name + QChar(0) + (font->Path.IsNull() ? QString() : font->Path.NativePath());
    if (key != mSampleFontKey) {
        mSampleFontKey = key;
        SampleChanged();
    }
    RecheckSampleFile();
    mSampleFileJustChecked = true;
    // A font without a name of its own (a file named just "otf") shows its
    // file's name.
    const QString name = Utilities::ShownFontName(font->Name, font->Path);
    if (mNameText != name) {
        mNameText = name;
        mShownNameWidth = -1;
    }
    const QRect tagsBefore = TagsRect();
    mNumberText = QString::number(font->Index + 1);
    mTypeText =
        font->Type == library::FontFace::FontType::OpenType ? QStringLiteral("OTF") : QStringLiteral("TTF");
    // A longer number takes more of the sample's first lines.
    if (TagsRect() != tagsBefore)
        SampleChanged();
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
    update(CardRect());
}

QColor FontPanelContainer::CardFillColor() const
{
    return mIsSelected ? kSelectedFill : kWhite;
}

void FontPanelContainer::SetText(const QString &text, bool programSample)
{
    if (mText == text && mProgramSample == programSample)
        return;
    mText = text;
    mProgramSample = programSample;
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

QString FontPanelContainer::UnreadableTextFor(const library::FontFace &font)
{
    if (font.Path.IsNull() || !QFileInfo::exists(font.Path.NativePath()))
        return NotFoundText();
    return UnreadableText();
}

// ---- Geometry -------------------------------------------------------------------
// Each part keeps its design distances to the panel's edges: at 200 x 200 the
// rectangles are the design rectangles.

QRect FontPanelContainer::FontPanelCanvasRect() const
{
    return QRect(0, 0, width(), height());
}

QRect FontPanelContainer::CardRect() const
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
    mSampleKeyMade = false;
    update();
}

void FontPanelContainer::RecheckSampleFileUnlessJustFilled()
{
    if (std::exchange(mSampleFileJustChecked, false))
        return;
    RecheckSampleFile();
}

void FontPanelContainer::RecheckSampleFile()
{
    mSampleFileJustChecked = false;
    const QString stamp = mInnerFont && !mInnerFont->Path.IsNull()
                              ? display::SampleFileStamp(mInnerFont->Path.NativePath())
                              : QString();
    if (stamp == mSampleFileStamp)
        return;
    mSampleFileStamp = stamp;
    SampleChanged();
}

void FontPanelContainer::LayOutSample()
{
    const QString key = SampleKey();
    if (key == mSampleLayoutKey)
        return;
    mSampleLayoutKey = key;
    display::LayOutRequestedSample(SampleRequest(), mSample, mSampleReadable, mSampleNote);
}

display::SampleRequest FontPanelContainer::SampleRequest() const
{
    display::SampleRequest request;
    const QRect area = FontPreviewLabelRect();
    request.hasFont = bool(mInnerFont);
    if (mInnerFont && !mInnerFont->Path.IsNull())
        request.path = mInnerFont->Path.NativePath();
    request.text = mText;
    request.programSample = mProgramSample;
    // Points to pixels as Qt converts a font's point size on this screen.
    request.style.pixelSize = qMax<qreal>(0, mTextSize) * logicalDpiY() / 72.0;
    request.style.bold = mBold;
    request.style.italic = mItalic;
    request.style.underline = mUnderline;
    request.style.alignment = mTextAlignment;
    request.area = area.size();
    request.keepOut = TagsRect().translated(-area.topLeft());
    request.pixelRatio = devicePixelRatioF();
    request.colour = kSampleColour;
    return request;
}

const QString &FontPanelContainer::SampleKey() const
{
    const qreal ratio = devicePixelRatioF();
    if (mSampleKeyMade && mSampleKeySize == size() && mSampleKeyRatio == ratio)
        return mSampleKey;
    const QRect sampleArea = FontPreviewLabelRect();
    const QRect tags = TagsRect();
    // Everything that decides how the sample looks, the text last. Made
    // for every new font shown: one string built at once rather than a
    // copy for every number put in.
    const QChar separator(0x1f);
    const QChar space(u' ');
    mSampleKey = mSampleFontKey % separator % mSampleFileStamp % separator % QString::number(mTextSize) %
                 space % QChar(u'0' + int(mBold)) % QChar(u'0' + int(mItalic)) %
                 QChar(u'0' + int(mUnderline)) % space % QString::number(mTextAlignment) % space %
                 QString::number(sampleArea.width()) % QChar(u'x') % QString::number(sampleArea.height()) %
                 space % QString::number(tags.x() - sampleArea.x()) % QChar(u',') %
                 QString::number(tags.y() - sampleArea.y()) % QChar(u',') % QString::number(tags.width()) %
                 QChar(u',') % QString::number(tags.height()) % space % QString::number(ratio) % separator %
                 QChar(mProgramSample ? u'p' : u't') % mText;
    mSampleKeyMade = true;
    mSampleKeySize = size();
    mSampleKeyRatio = ratio;
    return mSampleKey;
}

bool FontPanelContainer::SampleIsPrepared() const
{
    return mPictureKey == SampleKey();
}

bool FontPanelContainer::PrepareKeptSample()
{
    const QString key = SampleKey();
    if (mPictureKey != key) {
        const SamplePicture *kept = SamplePictures::Instance().Find(key);
        if (!kept)
            return false;
        mPictureKey = key;
        mPicture = *kept;
    }
    SetSampleDeferred(false);
    return true;
}

void FontPanelContainer::PrepareSample()
{
    if (!PrepareKeptSample())
        TakeSample(SampleKey(), display::DrawRequestedSample(SampleRequest()));
    SetSampleDeferred(false);
}

void FontPanelContainer::TakeSample(const QString &key, const SamplePicture &picture)
{
    if (mInnerFont)
        SamplePictures::Instance().Insert(key, picture);
    if (key != SampleKey())
        return;
    mPictureKey = key;
    mPicture = picture;
    SetSampleDeferred(false);
}

void FontPanelContainer::SetSampleDeferred(bool deferred)
{
    if (mSampleDeferred == deferred)
        return;
    mSampleDeferred = deferred;
    // A screen paint may have left the sample area empty meanwhile.
    if (!deferred)
        update(FontPreviewLabelRect());
}

bool FontPanelContainer::PaintsOnScreen() const
{
    QBackingStore *store = backingStore();
    return store && redirected(nullptr) == store->paintDevice();
}

bool FontPanelContainer::SampleIsReadable() const
{
    const_cast<FontPanelContainer *>(this)->LayOutSample();
    return mSampleReadable;
}

QList<QRect> FontPanelContainer::SampleLineRects() const
{
    const_cast<FontPanelContainer *>(this)->LayOutSample();
    QList<QRect> rects;
    const QPoint origin = FontPreviewLabelRect().topLeft();
    for (const QRectF &line : mSample.LineRects())
        rects.append(line.toAlignedRect().translated(origin));
    return rects;
}

QString FontPanelContainer::SampleNote() const
{
    const_cast<FontPanelContainer *>(this)->LayOutSample();
    return mSampleNote;
}

QList<display::SampleText::PlacedGlyph> FontPanelContainer::SampleLineGlyphs(qsizetype line) const
{
    const_cast<FontPanelContainer *>(this)->LayOutSample();
    return mSample.LineGlyphs(line);
}

QStringList FontPanelContainer::SampleLineTexts() const
{
    const_cast<FontPanelContainer *>(this)->LayOutSample();
    return mSample.LineTexts();
}

int FontPanelContainer::TagTextWidth(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    // Two texts are measured: the number and the type.
    if (mNumberWidth >= 0 && text == mMeasuredNumber)
        return mNumberWidth;
    if (mTypeWidth >= 0 && text == mMeasuredType)
        return mTypeWidth;
    // Measured from the layout its tag draws, as the paint's painter has the
    // font, so that the text is shaped once.
    const bool isType = text == mTypeText;
    display::LabelText &label = isType ? mTypeLabel : mNumberLabel;
    const std::optional<int> laidOut = label.Width(QFont(font(), this), layoutDirection(), kTagFlags, text);
    const int width = laidOut ? *laidOut : QFontMetrics(font()).horizontalAdvance(text);
    if (isType) {
        mMeasuredType = text;
        mTypeWidth = width;
    } else {
        mMeasuredNumber = text;
        mNumberWidth = width;
    }
    return width;
}

QRect FontPanelContainer::TagPatch(const QRect &rect, const QString &text) const
{
    // A number wider than its label grows to the left rather than being cut.
    const int textWidth = TagTextWidth(text);
    const int width = qMax(rect.width(), textWidth);
    return QRect(rect.right() + 1 - width, rect.top(), width, rect.height());
}

QRect FontPanelContainer::TagsRect() const
{
    return TagPatch(FontNumberLabelRect(), mNumberText).united(TagPatch(FontTypeLabelRect(), mTypeText));
}

void FontPanelContainer::PaintTag(QPainter &painter, display::LabelText &label, const QRect &rect,
                                  const QString &text) const
{
    if (text.isEmpty())
        return;
    painter.setPen(kTagColour);
    label.Draw(painter, TagPatch(rect, text), kTagFlags, text);
}

const QString &FontPanelContainer::ShownName(const QFont &font, int width)
{
    if (mShownNameWidth != width) {
        mShownNameWidth = width;
        // The name is shown as it is: one line, no markup, its direction
        // controls kept inside it (the ellipsis included).
        QString name = mNameText;
        name.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        mShownName = Utilities::Isolated(QFontMetrics(font).elidedText(name, Qt::ElideRight, width));
    }
    return mShownName;
}

void FontPanelContainer::PrepareLabels()
{
    // As the paint's painter has them.
    const QFont paintFont(font(), this);
    const Qt::LayoutDirection direction = layoutDirection();
    const QRect nameArea = FontNameLabelRect();
    if (!nameArea.isEmpty())
        mNameLabel.Prepare(paintFont, direction, kNameFlags, ShownName(paintFont, nameArea.width()));
    if (!mTypeText.isEmpty())
        mTypeLabel.Prepare(paintFont, direction, kTagFlags, mTypeText);
    if (!mNumberText.isEmpty())
        mNumberLabel.Prepare(paintFont, direction, kTagFlags, mNumberText);
}

void FontPanelContainer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);

    // The margin, as the canvas shows it; then the card, with a one-pixel
    // grey border.
    const QRect card = CardRect();
    const QBrush margin = palette().base();
    if (card.isEmpty()) {
        painter.fillRect(rect(), margin);
        return;
    }
    painter.fillRect(QRect(0, 0, width(), card.top()), margin);
    painter.fillRect(QRect(0, card.bottom() + 1, width(), height() - card.bottom() - 1), margin);
    painter.fillRect(QRect(0, card.top(), card.left(), card.height()), margin);
    painter.fillRect(QRect(card.right() + 1, card.top(), width() - card.right() - 1, card.height()), margin);
    // The border as its four edges, so that no pixel of the card is filled
    // twice.
    const QRect inside = card.adjusted(1, 1, -1, -1);
    painter.fillRect(QRect(card.left(), card.top(), card.width(), 1), kBorderColour);
    painter.fillRect(QRect(card.left(), card.bottom(), card.width(), 1), kBorderColour);
    if (card.height() > 2) {
        painter.fillRect(QRect(card.left(), card.top() + 1, 1, card.height() - 2), kBorderColour);
        painter.fillRect(QRect(card.right(), card.top() + 1, 1, card.height() - 2), kBorderColour);
    }
    if (!inside.isEmpty())
        painter.fillRect(inside, CardFillColor());
    painter.setClipRect(inside);

    // FontPreviewLabel: the sample in the font, its lines clear of the tags.
    const QRect sampleArea = FontPreviewLabelRect();
    if (!sampleArea.isEmpty()) {
        const QString key = SampleKey();
        if (mPictureKey != key && !(mSampleDeferred && PaintsOnScreen()))
            PrepareSample();
        if (mPictureKey == key) {
            painter.save();
            if (mPicture.readable && mPicture.note.isEmpty()) {
                if (!mPicture.image.isNull())
                    painter.drawImage(sampleArea.topLeft(), mPicture.image);
            } else if (mInnerFont) {
                const QRect tags = TagsRect();
                painter.setClipRect(sampleArea, Qt::IntersectClip);
                painter.setPen(kSampleColour);
                const QRect besideTags(sampleArea.left(), sampleArea.top(),
                                       tags.left() - 2 - sampleArea.left(), sampleArea.height());
                painter.drawText(besideTags, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                 mPicture.readable ? mPicture.note : UnreadableTextFor(*mInnerFont));
            }
            painter.restore();
        }
    }

    painter.setFont(font());

    // FontNameLabel: one line, centred, cut short with an ellipsis when the
    // name is wider than the label.
    const QRect nameArea = FontNameLabelRect();
    if (!nameArea.isEmpty()) {
        painter.setPen(kNameColour);
        mNameLabel.Draw(painter, nameArea, kNameFlags, ShownName(painter.font(), nameArea.width()));
    }

    // The number and the type tag, in the corner that the sample leaves them.
    PaintTag(painter, mTypeLabel, FontTypeLabelRect(), mTypeText);
    PaintTag(painter, mNumberLabel, FontNumberLabelRect(), mNumberText);
}

void FontPanelContainer::changeEvent(QEvent *event)
{
    // The tags are measured in the panel's font, and the sample leaves
    // them their corner.
    if (event->type() == QEvent::FontChange) {
        mNumberWidth = -1;
        mTypeWidth = -1;
        // The name is cut to the label's width in the new font.
        mShownNameWidth = -1;
        SampleChanged();
    }
    QWidget::changeEvent(event);
}

// ---- Mouse ------------------------------------------------------------------------

bool FontPanelContainer::HandlePress(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        emit FontRightClicked(this);
        return false;
    }
    // A selected panel may be the handle of a drag of the whole selection:
    // its click waits for the release.
    if (mIsSelected && event->button() == Qt::LeftButton) {
        mClickOnRelease = true;
        return true;
    }
    emit FontClicked(this);
    return true;
}

void FontPanelContainer::HandleDoublePress()
{
    emit FontDoubleClicked(this);
}

FontPanelContainer::FontList FontPanelContainer::DragFonts() const
{
    if (mDragFontsSource)
        return mDragFontsSource(*this);
    return mInnerFont ? FontList{mInnerFont} : FontList();
}

QString FontPanelContainer::FontListMimeType()
{
    return QStringLiteral("application/x-typorama-font-list");
}

void FontPanelContainer::PutFonts(QMimeData &data, const FontList &fonts)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_0);
    QList<QPair<QString, QString>> records;
    for (const std::shared_ptr<library::FontFace> &font : fonts) {
        if (font)
            records.append({font->Name, font->Path.IsNull() ? QString() : font->Path.NativePath()});
    }
    stream << records;
    data.setData(FontListMimeType(), bytes);
}

FontPanelContainer::FontList FontPanelContainer::DraggedFonts(const QMimeData *data)
{
    if (!data || !data->hasFormat(FontListMimeType()))
        return {};
    QDataStream stream(data->data(FontListMimeType()));
    stream.setVersion(QDataStream::Qt_6_0);
    QList<QPair<QString, QString>> records;
    stream >> records;
    if (stream.status() != QDataStream::Ok)
        return {};
    FontList fonts;
    for (const auto &[name, path] : std::as_const(records)) {
        if (name.isEmpty() || path.isEmpty())
            continue;
        auto font = std::make_shared<library::FontFace>(name, path);
        font->Type = font->GetFontType();
        fonts.append(font);
    }
    return fonts;
}

QPixmap FontPanelContainer::DragPicture(const FontList &fonts, const QFont &font, qreal scale)
{
    // At most this many names, then how many more there are.
    constexpr int kShownNames = 5;
    constexpr int kMaxTextWidth = 220;
    constexpr int kPadding = 6;
    const QFontMetrics metrics(font);
    QStringList lines;
    for (const std::shared_ptr<library::FontFace> &dragged : fonts) {
        if (!dragged)
            continue;
        if (lines.size() == kShownNames) {
            lines.append(QStringLiteral("and %1 more").arg(fonts.size() - kShownNames));
            break;
        }
        QString name = dragged->Name;
        name.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        lines.append(Utilities::Isolated(metrics.elidedText(name, Qt::ElideRight, kMaxTextWidth)));
    }
    if (lines.isEmpty())
        lines.append(QString());
    int textWidth = 0;
    for (const QString &line : std::as_const(lines))
        textWidth = qMax(textWidth, metrics.horizontalAdvance(line));
    const QSize size(qMin(textWidth, kMaxTextWidth) + 2 * kPadding,
                     int(lines.size()) * metrics.height() + 2 * kPadding);

    QPixmap picture(size * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half transparent where the window system can show it, so that the row
    // under the card shows through.
    painter.setOpacity(0.8);
    painter.setPen(kBorderColour);
    painter.setBrush(kWhite);
    painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, 4);
    painter.setFont(font);
    painter.setPen(kNameColour);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRect line(kPadding, kPadding + int(i) * metrics.height(), size.width() - 2 * kPadding,
                         metrics.height());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines.at(i));
    }
    return picture;
}

void FontPanelContainer::StartDrag()
{
    const FontList fonts = DragFonts();
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    // The sample text for any program that takes text, the fonts for the
    // collection list.
    data->setText(mText);
    PutFonts(*data, fonts);
    drag->setMimeData(data);
    drag->setPixmap(DragPicture(fonts, font(), devicePixelRatioF()));
    drag->setHotSpot(DragHotSpot());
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
    mClickOnRelease = false;
    mPressTaken = HandlePress(event);
}

void FontPanelContainer::mouseDoubleClickEvent(QMouseEvent *event)
{
    const MouseScope scope(*this);
    event->accept();
    mPressTaken = false;
    mClickOnRelease = false;
    if (event->button() == Qt::LeftButton)
        HandleDoublePress();
    else
        HandlePress(event);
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
    // A drag, not a click: the selection stays as it is.
    mClickOnRelease = false;
    StartDrag();
}

void FontPanelContainer::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const MouseScope scope(*this);
    mPressTaken = false;
    // The press on a selected panel that no drag followed is a click.
    if (std::exchange(mClickOnRelease, false) && event->button() == Qt::LeftButton)
        emit FontClicked(this);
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
