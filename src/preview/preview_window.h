#pragma once

#include <QWidget>

#include <memory>

class QCheckBox;
class QTimer;

namespace framework {
class PopupMenu;
}

namespace preview {
class BevelButton;
class ElidingLabel;
class TextArea;
} // namespace preview

// The window that previews one font at a time: the sample text in the font
// large, its number, name and file below, and buttons to step through the
// fonts, play them as a slide show, choose the text, its size, styles,
// alignment and colours, copy it as a picture and add the font to a
// collection.
//
// The preview controller makes it, writes the font to show into it, and stops
// its show; what the window asks of the controller (a step, the text as the
// panels' sample text, the font added to a collection) it asks by its
// signals. Made with a parent, it is a floating window of the parent's: kept
// above it, closed with it.
class FontPreviewWindow : public QWidget
{
    Q_OBJECT

public:
    // The design size of the content area.
    static constexpr int kDesignWidth = 396;
    static constexpr int kDesignHeight = 394;

    explicit FontPreviewWindow(QWidget *parent = nullptr);
    ~FontPreviewWindow() override;

    // ---- Properties -------------------------------------------------------
    // The Index of the font shown; -1 while none is shown.
    qint64 FontIndex() const { return mFontIndex; }
    void SetFontIndex(qint64 index) { mFontIndex = index; }
    // The text area's text, lines joined by CR LF; `programSample` when it
    // is one of the program's own samples (see TextArea::IsProgramSample()).
    QString PreviewText() const;
    void SetPreviewText(const QString &text, bool programSample = false);

    // ---- Frame and controls -------------------------------------------------
    void Layout();
    // Makes the controls in their fixed order, each at its design rectangle.
    void CreateControls();

    preview::TextArea *PreviewTextArea() const { return mPreviewTextArea; }
    preview::BevelButton *CenterButton() const { return mCenterButton; }
    preview::BevelButton *LeftButton() const { return mLeftButton; }
    preview::BevelButton *RightButton() const { return mRightButton; }
    preview::BevelButton *PlayButton() const { return mPlayButton; }
    preview::BevelButton *PauseButton() const { return mPauseButton; }
    preview::BevelButton *AbcButton() const { return mAbcButton; }
    preview::BevelButton *QuickButton() const { return mQuickButton; }
    framework::PopupMenu *FontSizePopupMenu() const { return mFontSizePopupMenu; }
    preview::BevelButton *CustomButton() const { return mCustomButton; }
    QTimer *PlayTimer() const { return mPlayTimer; }
    framework::PopupMenu *PlayDelayPopup() const { return mPlayDelayPopup; }
    preview::BevelButton *NextButton() const { return mNextButton; }
    preview::BevelButton *PrevButton() const { return mPrevButton; }
    preview::ElidingLabel *FontInformationLabel() const { return mFontInformationLabel; }
    preview::ElidingLabel *FontFileLabel() const { return mFontFileLabel; }
    QCheckBox *BoldCheckBox() const { return mBoldCheckBox; }
    QCheckBox *ItalicCheckBox() const { return mItalicCheckBox; }
    QCheckBox *UnderlineCheckBox() const { return mUnderlineCheckBox; }
    preview::BevelButton *AddButton() const { return mAddButton; }
    preview::BevelButton *CopyButton() const { return mCopyButton; }
    preview::BevelButton *TextColorButton() const { return mTextColorButton; }
    preview::BevelButton *BackgroundColorButton() const { return mBackgroundColorButton; }

    // The design rectangle of a control.
    QRect DesignRect(const QWidget *control) const;

public slots:
    // What each control does when the user works it.
    void OnCenterClicked();
    void OnLeftClicked();
    void OnRightClicked();
    void OnPlayClicked();
    void OnPauseClicked();
    void OnAbcClicked();
    void OnQuickClicked();
    void OnFontSizeChanged();
    void OnCustomClicked();
    void OnPlayTimerTimeout();
    void OnPlayDelayChanged();
    void OnNextClicked();
    void OnPreviousClicked();
    void OnBoldToggled();
    void OnItalicToggled();
    void OnUnderlineToggled();
    void OnAddClicked();
    void OnCopyClicked();
    void OnTextColorClicked();
    void OnBackgroundColorClicked();

public:
    // Back to the stopped state: Play shown, Pause hidden, the timer off.
    void StopPlaying();
    // The timer's period from the delay popup's row.
    void UpdatePlayDelay();
    // Puts a picture of the text area, less 2 points at each edge, on the
    // clipboard, with an empty text beside it. An area with nothing inside
    // the border leaves the clipboard as it was.
    void CapturePreviewTextToClipboard();

signals:
    // The next font of the play list is to be shown (wrapping at its end),
    // or the one before the font shown (wrapping at the start).
    void NextRequested();
    void PreviousRequested();
    // The user is to be let add the font at `index` of the list of all fonts
    // to a collection.
    void AddToCollectionRequested(qint64 index);
    // The text area's text is to be the panels' sample text; `programSample`
    // when it is one of the program's own samples.
    void SampleTextChosen(const QString &text, bool programSample);
    // The window is closing; it is deleted once control returns to the event
    // loop.
    void Closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The state a new window starts in: stopped, no font shown, the text at
    // the size popup's size.
    void SetInitialState();
    // Offers the text area's text as the panels' sample text.
    void OfferTextToPanels();
    // True while the show plays: Pause is shown.
    bool Playing() const;
    // Puts `pressed` down and the other alignment buttons up, and aligns the
    // text as it says.
    void PressAlignmentButton(preview::BevelButton *pressed, int alignment);
    void ChooseColor(preview::BevelButton *button, bool text);

    qint64 mFontIndex = 0;

    // Controls, owned by the window.
    preview::TextArea *mPreviewTextArea = nullptr;
    preview::BevelButton *mCenterButton = nullptr;
    preview::BevelButton *mLeftButton = nullptr;
    preview::BevelButton *mRightButton = nullptr;
    preview::BevelButton *mPlayButton = nullptr;
    preview::BevelButton *mPauseButton = nullptr;
    preview::BevelButton *mAbcButton = nullptr;
    preview::BevelButton *mQuickButton = nullptr;
    framework::PopupMenu *mFontSizePopupMenu = nullptr;
    preview::BevelButton *mCustomButton = nullptr;
    QTimer *mPlayTimer = nullptr;
    framework::PopupMenu *mPlayDelayPopup = nullptr;
    preview::BevelButton *mNextButton = nullptr;
    preview::BevelButton *mPrevButton = nullptr;
    preview::ElidingLabel *mFontInformationLabel = nullptr;
    preview::ElidingLabel *mFontFileLabel = nullptr;
    QCheckBox *mBoldCheckBox = nullptr;
    QCheckBox *mItalicCheckBox = nullptr;
    QCheckBox *mUnderlineCheckBox = nullptr;
    preview::BevelButton *mAddButton = nullptr;
    preview::BevelButton *mCopyButton = nullptr;
    preview::BevelButton *mTextColorButton = nullptr;
    preview::BevelButton *mBackgroundColorButton = nullptr;
};
