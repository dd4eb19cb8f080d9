#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace framework {
class ProgressBar;
}

// The progress window of a background font task: the task's title, a count,
// a progress bar and a Cancel button. It holds no logic beyond recording that
// Cancel was pressed; the task's message handler fills, shows and closes it.
//
// A new window is made for every task and shows itself at once, centred over
// its parent, application-modal (the main window with its lists, menus and
// toolbar takes no input while it is open) and movable, without waiting. It
// is whole when it first shows: title, label and bar are set and laid out
// before it is shown, so its first paint is the window as the task shows it.
//
// The user cannot close it: Esc and the window manager's close request both
// press Cancel, as the Cancel button does, and the window stays open until the
// task's end closes it through Close(). So no task ever runs on without its
// window, and a cancel always takes the task's own way out.
class LoadingWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 318;
    static constexpr int kDesignHeight = 128;

    // `title`, when given, is the task's: the window's title and its label
    // from the first paint on. Without it the window is titled "Loading" and
    // its label is empty until the task's start.
    explicit LoadingWindow(QWidget *parent = nullptr, const QString &title = QString());
    ~LoadingWindow() override;

    QLabel *LoadingLabel() const { return mLoadingLabel; }
    framework::ProgressBar *ProgressBar() const { return mProgressBar; }
    QPushButton *CancelButton() const { return mCancelButton; }

    // Whether the user asked the task to stop.
    bool Cancel() const { return mCancel; }
    void SetCancel(bool cancel) { mCancel = cancel; }

    // Shows the window in front of `parent` (its owner) and returns at once.
    void Show(QWidget *parent);
    QString Title() const { return windowTitle(); }
    void SetTitle(const QString &title) { setWindowTitle(title); }
    // Repaints the window now, or only marks it for a later repaint.
    void Refresh(bool immediately);

    // Sets the bar's value and the label's text. Every paint of the window
    // shows both as last set; repeated values within a frame cost no more
    // than one paint (the bar redraws only when its filled length changes,
    // the label's repaints are gathered into the window's next paint).
    void ShowProgress(double value, const QString &text);
    // Closes the window for good; the object stays usable (Cancel can still
    // be read and written) until it is deleted.
    void Close();
    bool IsClosed() const { return mClosed; }
    // Whether the window has been painted on screen since it was made: once
    // the window system has shown it.
    bool Painted() const { return mPainted; }

public slots:
    // Esc, and the window manager's close request, arrive here.
    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void SetUpFrame();
    void CreateControls();
    // The Cancel button was clicked: the task is asked to stop.
    void OnCancelClicked();

    QLabel *mLoadingLabel = nullptr;
    framework::ProgressBar *mProgressBar = nullptr;
    QPushButton *mCancelButton = nullptr;
    bool mCancel = false;
    bool mClosed = false;
    bool mPainted = false;
};
