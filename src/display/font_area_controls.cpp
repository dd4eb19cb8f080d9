// The font area's controls: the canvas, the scroll bar and the bottom row,
// each at its design rectangle, connected to the area's handlers.

#include "common/pictures.h"
#include "display/font_area.h"
#include "display/font_canvas.h"
#include "framework/anchored_layout.h"
#include "framework/controls.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QLineEdit>
#include <QToolButton>

using framework::AnchoredLayout;

namespace {

void Place(AnchoredLayout *layout, QWidget *control, const QRect &design, AnchoredLayout::Anchors anchors)
{
    layout->AddWidget(control, design, anchors);
}

// A filled rectangle with a one-pixel border.
QFrame *NewFrame(const char *name, const QColor &border, const QColor &fill)
{
    auto *frame = new QFrame;
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::WindowText, border);
    palette.setColor(QPalette::Window, fill);
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
    return frame;
}

} // namespace

void FontArea::CreateControls()
{
    using enum AnchoredLayout::Anchor;
    const AnchoredLayout::Anchors allEdges = Left | Top | Right | Bottom;
    auto *layout = new AnchoredLayout(this, QRect(QPoint(0, 0), kDesignSize));

    // The focus mark of the font area, a grey frame one pixel outside the
    // canvas.
    mFocusFrame = NewFrame("PreviewFocusRectangle", QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80));
    Place(layout, mFocusFrame, QRect(6, 21, 900, 505), allEdges);
    mFocusFrame->hide();

    // A black frame around the scroll bar.
    mScrollBarFrame = NewFrame("ScrollBarFrame", QColor(0, 0, 0), QColor(0x80, 0x80, 0x80));
    Place(layout, mScrollBarFrame, QRect(910, 15, 19, 540), Top | Right | Bottom);

    mSearchBox = new QLineEdit;
    mSearchBox->setObjectName(QStringLiteral("FontSearchBox"));
    mSearchBox->setPlaceholderText(QStringLiteral("Filter font name"));
    mSearchBox->setClearButtonEnabled(true);
    mSearchBox->setAttribute(Qt::WA_MacShowFocusRect, false);
    Place(layout, mSearchBox, QRect(421, 533, 478, 22), Left | Right | Bottom);
    connect(mSearchBox, &QLineEdit::returnPressed, this, &FontArea::OnSearchConfirmed);
    connect(mSearchBox, &QLineEdit::textChanged, this, &FontArea::OnSearchTextChanged);
    // The field's clear button confirms the emptied field, as a search field's
    // cancel button does: every font shows again and the status line says so,
    // rather than the filter staying on with nothing in the field. Its action
    // fires before the field empties itself, so it empties the field first.
    if (auto *clear = mSearchBox->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"))) {
        connect(clear, &QAction::triggered, this, [this] {
            mSearchBox->clear();
            OnSearchConfirmed();
        });
    }

    // The value changes (and is reported) only when the user lets go of the
    // thumb.
    mScrollBar = new framework::ScrollBar(Qt::Vertical);
    mScrollBar->setObjectName(QStringLiteral("FontScrollbar"));
    mScrollBar->SetMinimum(0);
    mScrollBar->SetMaximum(100);
    mScrollBar->SetValue(0);
    mScrollBar->SetLineStep(1);
    mScrollBar->SetPageStep(20);
    mScrollBar->setTracking(false);
    mScrollBar->setFocusPolicy(Qt::StrongFocus);
    Place(layout, mScrollBar, QRect(911, 16, 17, 538), Top | Right | Bottom);
    connect(mScrollBar, &framework::ScrollBar::ValueChanged, this, &FontArea::UpdateFontDisplay);

    mBoxSizePopup = new framework::PopupMenu;
    mBoxSizePopup->setObjectName(QStringLiteral("PreviewBoxSizePopupMenu"));
    mBoxSizePopup->AddRows({QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("L")});
    mBoxSizePopup->setCurrentIndex(0);
    mBoxSizePopup->setToolTip(QStringLiteral("Font preview panel size"));
    Place(layout, mBoxSizePopup, QRect(6, 533, 47, 22), Left | Bottom);
    connect(mBoxSizePopup, &framework::PopupMenu::SelectionChanged, this, &FontArea::UpdatePanelSize);

    // Its rows come with the first loaded location.
    mTypePopup = new framework::PopupMenu;
    mTypePopup->setObjectName(QStringLiteral("FontTypePopupMenu"));
    mTypePopup->setToolTip(QStringLiteral("Filter fonts by type"));
    Place(layout, mTypePopup, QRect(363, 533, 46, 22), Left | Bottom);
    connect(mTypePopup, &framework::PopupMenu::SelectionChanged, this, &FontArea::OnTypeChosen);

    mCanvas = new FontCanvas;
    mCanvas->setObjectName(QStringLiteral("FontCanvas"));
    // The Tab key reaches the canvas; the mouse gives it the focus only
    // through its handlers (a click between the panels, a click on a panel),
    // so that a right click whose menu is dismissed leaves the focus alone.
    mCanvas->setFocusPolicy(Qt::TabFocus);
    Place(layout, mCanvas, QRect(7, 22, 898, 503), allEdges);
    connect(mCanvas, &FontCanvas::FocusReceived, this, &FontArea::OnCanvasFocusReceived);
    connect(mCanvas, &FontCanvas::FocusLost, this, &FontArea::OnCanvasFocusLost);
    connect(mCanvas, &FontCanvas::KeyPressed, this, &FontArea::OnCanvasKeyPressed);
    connect(mCanvas, &FontCanvas::MouseReleased, this, &FontArea::OnCanvasMouseReleased);
    connect(mCanvas, &FontCanvas::WheelTurned, this, &FontArea::OnCanvasWheelTurned);

    mTextSizePopup = new framework::PopupMenu;
    mTextSizePopup->setObjectName(QStringLiteral("FontSizePopupMenu"));
    mTextSizePopup->AddRows({QStringLiteral("28"), QStringLiteral("32"), QStringLiteral("36"),
                             QStringLiteral("40"), QStringLiteral("48"), QStringLiteral("56"),
                             QStringLiteral("64"), QStringLiteral("72")});
    mTextSizePopup->setCurrentIndex(0);
    mTextSizePopup->setToolTip(QStringLiteral("Font text size"));
    Place(layout, mTextSizePopup, QRect(77, 533, 47, 22), Left | Bottom);
    connect(mTextSizePopup, &framework::PopupMenu::SelectionChanged, this, &FontArea::UpdatePanelSize);

    // The alignment buttons: square toggle buttons showing an icon.
    const auto makeAlignmentButton = [&](const char *name, const QPixmap &icon, const QString &toolTip,
                                         const QRect &design, int alignment) {
        auto *button = new QToolButton;
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(QIcon(icon));
        button->setIconSize(QSize(20, 20));
        button->setCheckable(true);
        button->setChecked(false);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setToolTip(toolTip);
        Place(layout, button, design, Left | Bottom);
        connect(button, &QToolButton::clicked, this,
                [this, button, alignment] { OnAlignmentClicked(button, alignment); });
        return button;
    };
    mRightButton =
        makeAlignmentButton("RightButton", Pictures::AlignRight(),
                            QStringLiteral("Align font preview text right"), QRect(198, 530, 28, 28), 3);
    mCenterButton =
        makeAlignmentButton("CenterButton", Pictures::AlignCentre(),
                            QStringLiteral("Align font preview text center"), QRect(165, 530, 28, 28), 2);
    mLeftButton =
        makeAlignmentButton("LeftButton", Pictures::AlignLeft(),
                            QStringLiteral("Align font preview text left"), QRect(132, 530, 28, 28), 1);

    // The style check boxes, their captions styled as what they do.
    const auto makeStyleCheckBox = [&](const char *name, const QString &caption, bool italic, bool underline,
                                       const QString &toolTip, const QRect &design) {
        QCheckBox *box = framework::NewStyleCheckBox(name, caption, italic, underline, toolTip);
        Place(layout, box, design, Left | Bottom);
        return box;
    };
    mBoldCheckBox = makeStyleCheckBox("BoldCheckBox", QStringLiteral("B"), false, false,
                                      QStringLiteral("Bold"), QRect(237, 533, 52, 20));
    connect(mBoldCheckBox, &QCheckBox::toggled, this, &FontArea::OnBoldToggled);
    mItalicCheckBox = makeStyleCheckBox("ItalicCheckBox", QStringLiteral("i"), true, false,
                                        QStringLiteral("Italic"), QRect(268, 533, 43, 20));
    connect(mItalicCheckBox, &QCheckBox::toggled, this, &FontArea::OnItalicToggled);
    mUnderlineCheckBox = makeStyleCheckBox("UnderlineCheckBox", QStringLiteral("U"), false, true,
                                           QStringLiteral("Underline"), QRect(299, 533, 37, 20));
    connect(mUnderlineCheckBox, &QCheckBox::toggled, this, &FontArea::OnUnderlineToggled);
}
