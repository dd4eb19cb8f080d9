#include "preview/preview_window.h"

#include "common/pictures.h"
#include "common/utilities.h"
#include "framework/anchored_layout.h"
#include "framework/color_chooser.h"
#include "framework/controls.h"
#include "preview/preview_window_controls.h"
#include "preview/text_area.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

namespace {

const QString kAlphabetSample =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nabcdefghijklmnopqrstuvwxyz\r\n0123456789");
const QString kQuickSample =
    QStringLiteral("The quick brown fox\r\njumps over\r\nthe lazy dog\r\n0123456789");

} // namespace

FontPreviewWindow::FontPreviewWindow(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FontPreviewWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    SetInitialState();
    // A window of the main window closes with it.
    if (parent)
        parent->installEventFilter(this);
}

FontPreviewWindow::~FontPreviewWindow() = default;

// ---- Frame ---------------------------------------------------------------------

void FontPreviewWindow::Layout()
{
    // The window keeps the system's background. A floating window: made
    // with a parent, it is transient for it, and the window manager keeps it
    // above that window whichever of the two has the focus.
    setWindowTitle(QStringLiteral("Font Preview"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    new framework::AnchoredLayout(this, QRect(0, 0, kDesignWidth, kDesignHeight));
    resize(kDesignWidth, kDesignHeight);
}

QRect FontPreviewWindow::DesignRect(const QWidget *control) const
{
    auto *layout = qobject_cast<framework::AnchoredLayout *>(this->layout());
    return layout && control ? layout->DesignRect(control) : QRect();
}

// ---- Properties ------------------------------------------------------------------

QString FontPreviewWindow::PreviewText() const
{
    return mPreviewTextArea->Text();
}

void FontPreviewWindow::SetPreviewText(const QString &text, bool programSample)
{
    mPreviewTextArea->SetText(text, programSample);
}

bool FontPreviewWindow::Playing() const
{
    return !mPauseButton->isHidden();
}

// ---- Window events -------------------------------------------------------------------

void FontPreviewWindow::SetInitialState()
{
    StopPlaying();
    mFontIndex = -1;
    // The size popup's row is the text's size from the start.
    OnFontSizeChanged();
}

void FontPreviewWindow::closeEvent(QCloseEvent *event)
{
    emit Closed();
    mPlayTimer->stop();
    event->accept();
}

bool FontPreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Close && event->isAccepted())
        close();
    return QWidget::eventFilter(watched, event);
}

void FontPreviewWindow::StopPlaying()
{
    mPauseButton->setVisible(false);
    mPlayButton->setVisible(true);
    mPlayTimer->stop();
}

void FontPreviewWindow::OfferTextToPanels()
{
    emit SampleTextChosen(mPreviewTextArea->Text(), mPreviewTextArea->IsProgramSample());
}

void FontPreviewWindow::UpdatePlayDelay()
{
    const QString row = mPlayDelayPopup->SelectedRowText();
    // The rows read "<seconds> s".
    const QString seconds = row.left(row.size() - 2);
    mPlayTimer->setInterval(qRound(seconds.toDouble() * 1000));
}

void FontPreviewWindow::CapturePreviewTextToClipboard()
{
    // The area is drawn into the picture rather than read from the screen,
    // so the picture is the same whatever lies over the window and wherever
    // the screen cannot be read (Wayland, offscreen).
    const QRect inside = mPreviewTextArea->rect().adjusted(2, 2, -2, -2);
    if (inside.width() <= 0 || inside.height() <= 0)
        return;
    // The picture is the text, never the caret or a selection.
    const QImage picture = mPreviewTextArea->Picture(inside);
    auto *data = new QMimeData;
    data->setText(QString());
    data->setImageData(picture);
    QGuiApplication::clipboard()->setMimeData(data);
}

// ---- Control handlers ---------------------------------------------------------------------

void FontPreviewWindow::PressAlignmentButton(preview::BevelButton *pressed, int alignment)
{
    // A press on the button already down leaves it down.
    for (preview::BevelButton *button : {mLeftButton, mCenterButton, mRightButton})
        button->setChecked(button == pressed);
    mPreviewTextArea->SetTextAlignment(alignment);
}

void FontPreviewWindow::OnCenterClicked()
{
    PressAlignmentButton(mCenterButton, 2);
}

void FontPreviewWindow::OnLeftClicked()
{
    PressAlignmentButton(mLeftButton, 1);
}

void FontPreviewWindow::OnRightClicked()
{
    PressAlignmentButton(mRightButton, 3);
}

void FontPreviewWindow::OnPlayClicked()
{
    mPlayButton->setVisible(false);
    mPauseButton->setVisible(true);
    emit NextRequested();
    // A step that found nothing to show has stopped the show.
    if (Playing())
        mPlayTimer->start();
}

void FontPreviewWindow::OnPauseClicked()
{
    StopPlaying();
}

void FontPreviewWindow::OnAbcClicked()
{
    mPreviewTextArea->SetText(kAlphabetSample, true);
    OfferTextToPanels();
}

void FontPreviewWindow::OnQuickClicked()
{
    mPreviewTextArea->SetText(kQuickSample, true);
    OfferTextToPanels();
}

void FontPreviewWindow::OnFontSizeChanged()
{
    bool ok = false;
    const int size = mFontSizePopupMenu->SelectedRowText().toInt(&ok);
    if (ok && size > 0)
        mPreviewTextArea->SetFontSize(size);
}

void FontPreviewWindow::OnCustomClicked()
{
    if (mPreviewTextArea->Text().trimmed().isEmpty()) {
        Utilities::ShowCautionMessage(QStringLiteral("Please enter some text."));
        return;
    }
    OfferTextToPanels();
}

void FontPreviewWindow::OnPlayTimerTimeout()
{
    mPlayTimer->stop();
    emit NextRequested();
    mPlayTimer->setSingleShot(true);
    if (Playing())
        mPlayTimer->start();
}

void FontPreviewWindow::OnPlayDelayChanged()
{
    UpdatePlayDelay();
}

void FontPreviewWindow::OnNextClicked()
{
    StopPlaying();
    emit NextRequested();
}

void FontPreviewWindow::OnPreviousClicked()
{
    StopPlaying();
    emit PreviousRequested();
}

void FontPreviewWindow::OnBoldToggled()
{
    mPreviewTextArea->SetBold(mBoldCheckBox->isChecked());
}

void FontPreviewWindow::OnItalicToggled()
{
    mPreviewTextArea->SetItalic(mItalicCheckBox->isChecked());
}

void FontPreviewWindow::OnUnderlineToggled()
{
    mPreviewTextArea->SetUnderline(mUnderlineCheckBox->isChecked());
}

void FontPreviewWindow::OnAddClicked()
{
    const qint64 index = mFontIndex;
    if (index < 0)
        return;
    const QPointer<FontPreviewWindow> self(this);
    emit AddToCollectionRequested(index);
    // The dialog hands the focus back to the main window as it closes; the
    // user was here.
    if (self && isVisible()) {
        raise();
        activateWindow();
    }
}

void FontPreviewWindow::OnCopyClicked()
{
    CapturePreviewTextToClipboard();
}

void FontPreviewWindow::ChooseColor(preview::BevelButton *button, bool text)
{
    // The dialog starts at black whatever the button shows.
    const std::optional<QColor> chosen =
        framework::ChooseColor({this, QColor(Qt::black), QStringLiteral("Choose a color")});
    if (!chosen)
        return;
    button->SetBackgroundColor(*chosen);
    if (text)
        mPreviewTextArea->SetTextColor(*chosen);
    else
        mPreviewTextArea->SetBackgroundColor(*chosen);
}

void FontPreviewWindow::OnTextColorClicked()
{
    ChooseColor(mTextColorButton, true);
}

void FontPreviewWindow::OnBackgroundColorClicked()
{
    ChooseColor(mBackgroundColorButton, false);
}

// ---- Making the controls ---------------------------------------------------------------
// The twenty-three controls in their fixed order, each placed at its design
// rectangle with its anchors and connected to its handler once its design
// values are set, so that no handler runs while the window is being made.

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
    // The text area, centred at 32 points until the controller sets its text.
    mPreviewTextArea = new preview::TextArea;
    mPreviewTextArea->setObjectName(QStringLiteral("PreviewTextArea"));
    mPreviewTextArea->SetBackgroundColor(Qt::white);
    mPreviewTextArea->SetTextColor(Qt::black);
    mPreviewTextArea->SetText(kDesignText);
    mPreviewTextArea->SetTextAlignment(2);
    mPreviewTextArea->SetFontSize(32);
    mPreviewTextArea->setFocusPolicy(Qt::StrongFocus);
    Place(this, mPreviewTextArea, QRect(20, 45, 356, 243), kLeft | kTop | kRight | kBottom);

    // The alignment buttons stay down once pressed, one of them at a
    // time; only code lets one up.
    const auto makeAlignmentButton = [&](const char *name, const QPixmap &icon, const QString &toolTip,
                                         int left, bool down) {
        BevelButton *button = MakeBevelButton(this, name, icon, toolTip, left, 352, kBottomRow, true);
        button->setCheckable(true);
        button->setChecked(down);
        return button;
    };
    mCenterButton = makeAlignmentButton("CenterButton", Pictures::AlignCentre(),
                                        QStringLiteral("Align preview text center"), 122, true);
    connect(mCenterButton, &QToolButton::clicked, this, &FontPreviewWindow::OnCenterClicked);
    mLeftButton = makeAlignmentButton("LeftButton", Pictures::AlignLeft(),
                                      QStringLiteral("Align preview text left"), 89, false);
    connect(mLeftButton, &QToolButton::clicked, this, &FontPreviewWindow::OnLeftClicked);
    mRightButton = makeAlignmentButton("RightButton", Pictures::AlignRight(),
                                       QStringLiteral("Align preview text right"), 155, false);
    connect(mRightButton, &QToolButton::clicked, this, &FontPreviewWindow::OnRightClicked);

    // Play and Pause share one place; one of them shows at a time.
    mPlayButton = MakeBevelButton(this, "PlayButton", Pictures::PlayArrow(),
                                  QStringLiteral("Automatically display fonts"), 50, 10, kTopRow, true);
    connect(mPlayButton, &QToolButton::clicked, this, &FontPreviewWindow::OnPlayClicked);
    mPauseButton = MakeBevelButton(this, "PauseButton", Pictures::PauseBars(),
                                   QStringLiteral("Pause displaying fonts"), 50, 10, kTopRow, true);
    mPauseButton->setVisible(false);
    connect(mPauseButton, &QToolButton::clicked, this, &FontPreviewWindow::OnPauseClicked);

    // The sample text buttons.
    mAbcButton = MakeBevelButton(this, "AbcButton", Pictures::AbcSample(),
                                 QStringLiteral("Update preview text to alphabet"), 271, 10, kTopRow, true);
    connect(mAbcButton, &QToolButton::clicked, this, &FontPreviewWindow::OnAbcClicked);
    mQuickButton =
        MakeBevelButton(this, "QuickButton", Pictures::QuickSample(),
                        QStringLiteral("Update preview text to quick brown fox"), 311, 10, kTopRow, true);
    connect(mQuickButton, &QToolButton::clicked, this, &FontPreviewWindow::OnQuickClicked);

    // The text size.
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

    // The button that hands the typed text to the font panels.
    mCustomButton =
        MakeBevelButton(this, "CustomButton", Pictures::TextCursor(),
                        QStringLiteral("Update preview panels to custom text"), 348, 10, kTopRow, true);
    connect(mCustomButton, &QToolButton::clicked, this, &FontPreviewWindow::OnCustomClicked);

    // The slide show's timer: one timeout per arming. It is made running, as designed;
    // the window's opening stops it before the event loop can deliver it.
    mPlayTimer = new QTimer(this);
    mPlayTimer->setObjectName(QStringLiteral("PlayTimer"));
    mPlayTimer->setSingleShot(true);
    mPlayTimer->setInterval(1000);
    mPlayTimer->start();
    connect(mPlayTimer, &QTimer::timeout, this, &FontPreviewWindow::OnPlayTimerTimeout);

    // The slide show's delay.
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

    // Next and Previous.
    mNextButton = MakeBevelButton(this, "NextButton", Pictures::NextArrow(),
                                  QStringLiteral("Display next font"), 80, 10, kTopRow, true);
    connect(mNextButton, &QToolButton::clicked, this, &FontPreviewWindow::OnNextClicked);
    mPrevButton = MakeBevelButton(this, "PrevButton", Pictures::PreviousArrow(),
                                  QStringLiteral("Display previous font"), 20, 10, kTopRow, true);
    connect(mPrevButton, &QToolButton::clicked, this, &FontPreviewWindow::OnPreviousClicked);

    // The font's number and name, and its file.
    mFontInformationLabel = MakeLabel(this, "FontInformationLabel", QStringLiteral("Font Name"),
                                      QColor(0x00, 0x00, 0xA0), 18, true, QRect(20, 299, 353, 21));
    mFontFileLabel = MakeLabel(this, "FontFileLabel", QStringLiteral("Font Filename"),
                               QColor(0x80, 0x80, 0xFF), 16, false, QRect(24, 324, 352, 26));

    // The style boxes, each caption in the style it switches.
    mBoldCheckBox = MakeStyleCheckBox(this, "BoldCheckBox", QStringLiteral("B"), false, false,
                                      QStringLiteral("Bold"), QRect(279, 354, 53, 20));
    connect(mBoldCheckBox, &QCheckBox::toggled, this, &FontPreviewWindow::OnBoldToggled);
    mItalicCheckBox = MakeStyleCheckBox(this, "ItalicCheckBox", QStringLiteral("i"), true, false,
                                        QStringLiteral("Italic"), QRect(311, 354, 48, 20));
    connect(mItalicCheckBox, &QCheckBox::toggled, this, &FontPreviewWindow::OnItalicToggled);
    mUnderlineCheckBox = MakeStyleCheckBox(this, "UnderlineCheckBox", QStringLiteral("U"), false, true,
                                           QStringLiteral("Underline"), QRect(340, 354, 36, 20));
    connect(mUnderlineCheckBox, &QCheckBox::toggled, this, &FontPreviewWindow::OnUnderlineToggled);

    // Add and Copy; Copy leaves the focus where it was.
    mAddButton = MakeBevelButton(this, "AddButton", Pictures::PlusCircle(),
                                 QStringLiteral("Add font to Collection"), 220, 10, kTopRow, true);
    connect(mAddButton, &QToolButton::clicked, this, &FontPreviewWindow::OnAddClicked);
    mCopyButton = MakeBevelButton(this, "CopyButton", Pictures::CopyPages(),
                                  QStringLiteral("Copy a picture of the preview text to the clipboard"), 180,
                                  10, kTopRow, false);
    connect(mCopyButton, &QToolButton::clicked, this, &FontPreviewWindow::OnCopyClicked);

    // The colour buttons show their colour as their face.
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
