#include "tasks/loading_window.h"

#include "framework/anchored_layout.h"
#include "framework/progress_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QWindow>

using framework::AnchoredLayout;

LoadingWindow::LoadingWindow(QWidget *parent, const QString &title) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoadingWindow"));
    SetUpFrame();
    CreateControls();
    if (!title.isEmpty()) {
        setWindowTitle(title);
        mLoadingLabel->setText(title);
    }
    // Made visible: the window opens as soon as a task is started, with
    // everything it shows set already.
    ensurePolished();
    layout()->activate();
    show();
}

LoadingWindow::~LoadingWindow() = default;

void LoadingWindow::SetUpFrame()
{
    // A title bar to move the window by, and nothing to close or resize it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Loading"));
    setFixedSize(kDesignWidth, kDesignHeight);
    setSizeGripEnabled(false);
    new AnchoredLayout(this, QRect(0, 0, kDesignWidth, kDesignHeight));
}

void LoadingWindow::CreateControls()
{
    auto *layout = qobject_cast<AnchoredLayout *>(this->layout());
    const AnchoredLayout::Anchors topLeft(AnchoredLayout::Left | AnchoredLayout::Top);

    mLoadingLabel = new QLabel;
    mLoadingLabel->setObjectName(QStringLiteral("LoadingLabel"));
    mLoadingLabel->setTextFormat(Qt::PlainText);
    mLoadingLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    mLoadingLabel->setWordWrap(false);
    QPalette labelPalette = mLoadingLabel->palette();
    labelPalette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    mLoadingLabel->setPalette(labelPalette);
    layout->AddWidget(mLoadingLabel, QRect(20, 20, 278, 20), topLeft);

    mProgressBar = new framework::ProgressBar;
    mProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    layout->AddWidget(mProgressBar, QRect(20, 52, 278, 20), topLeft);

    mCancelButton = new QPushButton(QStringLiteral("Cancel"));
    mCancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Enter must not cancel a task: the button is the window's Esc button only.
    mCancelButton->setAutoDefault(false);
    mCancelButton->setDefault(false);
    layout->AddWidget(mCancelButton, QRect(119, 86, 80, 22), topLeft);
    connect(mCancelButton, &QPushButton::clicked, this, &LoadingWindow::OnCancelClicked);

    // The button is the one control that takes the focus, so Space presses it
    // as well.
    mCancelButton->setFocus(Qt::OtherFocusReason);
}

void LoadingWindow::paintEvent(QPaintEvent *event)
{
    // A paint into a picture (grab()) does not count: only one that reaches
    // the screen.
    if (const QWindow *shown = windowHandle(); shown && shown->isExposed())
        mPainted = true;
    QDialog::paintEvent(event);
}

void LoadingWindow::OnCancelClicked()
{
    mCancel = true;
}

void LoadingWindow::Show(QWidget *parent)
{
    // A window closed by its task's end is never shown again.
    if (mClosed)
        return;
    if (parent && parentWidget() != parent)
        setParent(parent, windowFlags());
    show();
    raise();
    activateWindow();
}

void LoadingWindow::Refresh(bool immediately)
{
    if (immediately)
        repaint();
    else
        update();
}

void LoadingWindow::ShowProgress(double value, const QString &text)
{
    // Both take their values at once and nothing is ever hidden to hold
    // their paints back: whatever paints the window (an expose, the window
    // manager, the next frame) finds the bar and the count as last set. The
    // paints stay few without that: the bar repaints only when its filled
    // length changes, a few hundred times for a whole task at most, and the
    // label's repaints wait for the window's next paint, which takes every
    // text set meanwhile at once.
    mProgressBar->SetValue(value);
    mLoadingLabel->setText(text);
}

void LoadingWindow::Close()
{
    mClosed = true;
    close();
}

void LoadingWindow::reject()
{
    if (mClosed) {
        QDialog::reject();
        return;
    }
    mCancelButton->click();
}
