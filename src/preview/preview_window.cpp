#include "preview/preview_window.h"

#include "common/utilities.h"
#include "framework/anchored_layout.h"
#include "framework/color_chooser.h"
#include "framework/controls.h"
#include "framework/exceptions.h"
#include "preview/preview_host.h"
#include "preview/preview_window_controls.h"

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

PreviewHost &FontPreviewWindow::Host() const
{
    return *mCallback;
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
    if (mCallback)
        mCallback->ClearPreviewWindow();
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

void FontPreviewWindow::UpdateFontText()
{
    PreviewHost &host = Host();
    host.SetPreviewText(mPreviewTextArea->Text());
    host.UpdateFontText();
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
    Host().NextPreview();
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
    UpdateFontText();
}

void FontPreviewWindow::OnQuickClicked()
{
    mPreviewTextArea->SetText(kQuickSample, true);
    UpdateFontText();
}

void FontPreviewWindow::OnFontSizeChanged()
{
    framework::PopupMenu *popup = mFontSizePopupMenu;
    bool ok = false;
    const int size = popup->SelectedRowText().toInt(&ok);
    if (ok && size > 0)
        mPreviewTextArea->SetFontSize(size);
}

void FontPreviewWindow::OnCustomClicked()
{
    if (mPreviewTextArea->Text().trimmed().isEmpty()) {
        Utilities::ShowCautionMessage(QStringLiteral("Please enter some text."));
        return;
    }
    UpdateFontText();
}

void FontPreviewWindow::OnPlayTimerTimeout()
{
    mPlayTimer->stop();
    Host().NextPreview();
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
    Host().NextPreview();
}

void FontPreviewWindow::OnPreviousClicked()
{
    StopPlaying();
    Host().PreviousPreview();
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
    Host().AddFontByIndexToCollection(index);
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
