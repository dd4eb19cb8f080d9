// The preview window's controls: the kinds it is made of, and the making of
// its twenty-three controls in their fixed order, each placed at its design
// rectangle with its anchors and connected to its handler once its design
// values are set, so that no handler runs while the window is being made.

#include "preview/preview_window_controls.h"

#include "display/sample_font.h"
#include "framework/anchored_layout.h"
#include "framework/controls.h"
#include "preview/preview_window.h"
#include "shell/pictures.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionToolButton>
#include <QTextBlock>
#include <QTextOption>
#include <QTimer>

namespace preview {

// ---- TextArea ------------------------------------------------------------------

TextArea::TextArea(QWidget *parent) : QTextEdit(parent), mFace(QApplication::font())
{
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    connect(this, &QTextEdit::textChanged, this, &TextArea::RefreshFace);
    // Text the user edits is typed text, whatever it was.
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!mSettingText)
            mProgramSample = false;
    });
    ApplyFont();
    ApplyColors();
    SetTextAlignment(mTextAlignment);
}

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

void TextArea::SetFontName(const QString &name, const QFont &face)
{
    mFontName = name;
    mFace = face;
    ApplyFont();
}

void TextArea::RefreshFace()
{
    if (!mFaceSource || mRefreshingFace)
        return;
    mRefreshingFace = true;
    const QFont face = mFaceSource(toPlainText());
    if (face != mFace || face.family() != mFace.family()) {
        mFace = face;
        ApplyFont();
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
    // As on the font panels.
    return display::StyledSampleFont(mFace, mFontSize, mBold, mItalic, mUnderline);
}

void TextArea::ApplyFont()
{
    setFont(PreviewFont());
    // The document keeps its own default font once it has text.
    document()->setDefaultFont(font());
}

void TextArea::ApplyColors()
{
    QPalette colors = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Text, mTextColor);
        colors.setColor(group, QPalette::Base, mBackgroundColor);
    }
    setPalette(colors);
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
    viewport()->update();
}

void TextArea::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    viewport()->update();
}

void TextArea::paintEvent(QPaintEvent *event)
{
    // The caret and the selection are drawn only while the text has the
    // focus, and never into a picture.
    if (!mPaintingPicture && hasFocus()) {
        QTextEdit::paintEvent(event);
        return;
    }
    // The text alone, as QTextEdit lays it out.
    QPainter painter(viewport());
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-offset);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(event->rect().translated(offset));
    context.palette = palette();
    painter.setClipRect(context.clip);
    document()->documentLayout()->draw(&painter, context);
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
    painter.drawText(area, int(alignment()), shown);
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
