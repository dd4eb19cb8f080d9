#include "tasks/loading_window.h"

#include "framework/anchored_layout.h"
#include "framework/progress_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using framework::AnchoredLayout;

LoadingWindow::LoadingWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoadingWindow"));
    Layout();
    _CreateControls0();
    mProgressTimer = new QTimer(this);
    mProgressTimer->setSingleShot(true);
    connect(mProgressTimer, &QTimer::timeout, this, &LoadingWindow::ApplyProgress);
    // Made visible: the window opens as soon as a task is started.
    show();
}

LoadingWindow::~LoadingWindow() = default;

void LoadingWindow::Layout()
{
    // A title bar to move the window by, and nothing to close or resize it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Loading"));
    setFixedSize(kDesignWidth, kDesignHeight);
    setSizeGripEnabled(false);
    new AnchoredLayout(this, QRect(0, 0, kDesignWidth, kDesignHeight));
}

void LoadingWindow::_CreateControls0()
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

    mProgressBar1 = new framework::ProgressBar;
    mProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    layout->AddWidget(mProgressBar1, QRect(20, 52, 278, 20), topLeft);

    mCancelButton = new QPushButton(QStringLiteral("Cancel"));
    mCancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Enter must not cancel a task: the button is the window's Esc button only.
    mCancelButton->setAutoDefault(false);
    mCancelButton->setDefault(false);
    layout->AddWidget(mCancelButton, QRect(119, 86, 80, 22), topLeft);
    connect(mCancelButton, &QPushButton::clicked, this, &LoadingWindow::CancelButton_Pressed);

    // The button is the one control that takes the focus, so Space presses it
    // as well.
    mCancelButton->setFocus(Qt::OtherFocusReason);
}

void LoadingWindow::CancelButton_Pressed()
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
    const QScreen *shownOn = screen();
    const qreal rate = shownOn && shownOn->refreshRate() > 0 ? shownOn->refreshRate() : 60.0;
    const qint64 frame = qMax<qint64>(1, qint64(1000 / rate));
    const qint64 since = mProgressShown.isValid() ? mProgressShown.elapsed() : frame;
    if (since >= frame) {
        mProgressTimer->stop();
        ApplyProgress();
        mProgressShown.start();
    } else {
        // The values change now, their pixels at the next frame: the bar
        // would otherwise repaint at once at every visible step.
        mProgressBar1->setUpdatesEnabled(false);
        mLoadingLabel->setUpdatesEnabled(false);
        if (!mProgressTimer->isActive())
            mProgressTimer->start(int(frame - since));
    }
    mProgressBar1->SetValue(value);
    mLoadingLabel->setText(text);
}

void LoadingWindow::FlushProgress()
{
    mProgressTimer->stop();
    ApplyProgress();
}

void LoadingWindow::ApplyProgress()
{
    if (mProgressBar1->updatesEnabled() && mLoadingLabel->updatesEnabled())
        return;
    mProgressShown.start();
    mProgressBar1->setUpdatesEnabled(true);
    mLoadingLabel->setUpdatesEnabled(true);
}

void LoadingWindow::Close()
{
    FlushProgress();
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
