#pragma once

#include "library/shown_location.h"

#include <QGroupBox>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class FontCanvas;
class FontPanelContainer;
class QCheckBox;
class QFrame;
class QLineEdit;
class QTimer;
class QToolButton;

namespace framework {
class PopupMenu;
class ScrollBar;
} // namespace framework

namespace library {
class FontFace;
class FontLocations;
} // namespace library

// The font area of the main window: the group box on the right that shows
// the fonts of the location shown as a page of font panels on a canvas, with
// the controls of its bottom row (panel size, text size, alignment, bold,
// italic, underline, type filter, search) and its scroll bar.
//
// It owns the pool of panels (made once and reused from page to page), the
// view they are laid out in, the scroll position, the selection and the
// current list (the library's fonts of the chosen type, searched by name),
// and it says on the status line what it shows. It reads the library object
// it is made with; what it asks of the rest of the window (the preview to
// follow it, the collection commands of its panels' menu) it asks by its
// signals, and it learns the location shown through its slots. Its children sit at their
// design rectangles, given relative to the box, which keeps them anchored as
// the window places and resizes the box.
class FontArea : public QGroupBox
{
    Q_OBJECT

public:
    // How the panels are laid out: one font a row across the canvas, square
    // boxes as many as fit a row, or two fonts a row.
    enum class View
    {
        Line,
        Box,
        Column,
    };

    // The design size of the box; its children are placed within it.
    static constexpr QSize kDesignSize{931, 561};

    explicit FontArea(std::shared_ptr<library::FontLocations> library, QWidget *parent = nullptr);
    ~FontArea() override;

    // Readies the area once the window has opened and the library exists:
    // the first pool of panels, the default sample text aligned left, the
    // box view at the sizes the popups show.
    void Open();
    // The area and its controls in the order the Tab key visits them.
    QList<QWidget *> TabOrder() const;

    // ---- State ----------------------------------------------------------------
    View CurrentView() const { return mView; }
    // Lays the area out in `view`, the panel size following it.
    void ShowView(View view);
    // The side of a box (the height of a row in the line and column views)
    // and the sample's point size, as the size popups set them.
    qint64 BoxSize() const { return mBoxSize; }
    qint64 TextSize() const { return mTextSize; }
    // The panels' sample text, lines joined by CR LF, and whether it is one
    // of the program's own samples (the default, until text is handed over
    // from the preview) rather than text the user typed: only the program's
    // own stands aside for a sample in a font's own script.
    QString SampleText() const { return mSampleText; }
    bool SampleTextIsProgramSample() const { return mSampleTextIsProgramSample; }
    // 0 the default, 1 left, 2 centre, 3 right.
    int SampleTextAlignment() const { return mSampleTextAlignment; }
    // Whether the current list is the search's result rather than a whole
    // list of the library.
    bool FilteredFontsDisplayed() const { return mFilteredFontsDisplayed; }
    // The search's result as the last display pass showed it: the fonts of
    // the chosen type whose names hold the search text; empty while no search
    // is on.
    const QList<std::shared_ptr<library::FontFace>> &FilteredFonts() const { return mFilteredFonts; }
    // The selected fonts, by their Index in the library's AllFonts. Only
    // fonts of the current list are selected: a display pass drops those that
    // a search or the type filter hides.
    const QList<qint64> &SelectedFonts() const { return mSelectedFonts; }
    // The pool; position 0 is never shown.
    const QList<FontPanelContainer *> &Panels() const { return mPanels; }

    // ---- Showing fonts --------------------------------------------------------
    // Makes a new pool of count + 1 hidden panels, the old ones released.
    void CreatePanels(qint64 count);
    // Hides every panel.
    void ClearFontDisplay();
    // Lays out the page of the current list from the scroll position.
    void UpdateFontDisplay();
    // Shows the library's fonts anew, from the top, nothing selected.
    void ShowLoadedFonts();
    // Empties the library's lists and the area, as when no location is shown.
    void ResetFontDisplay();
    // Lays the area out once a resize has settled.
    void UpdateFontDisplayLater();
    // Takes the panel and text sizes from their popups and lays out anew.
    void UpdatePanelSize();
    // The library's fonts of the chosen type, searched when a search is on.
    QList<std::shared_ptr<library::FontFace>> CurrentFonts() const;

    // ---- What is shown ----------------------------------------------------------
    // What the area shows: how many fonts of which types, where.
    QString StatusText() const;
    // The files that the status text counts as not shown, named: the first
    // kNamedHiddenFiles of them, one a line, and how many more there are;
    // empty when none is left out.
    QString StatusToolTip() const;
    static constexpr qsizetype kNamedHiddenFiles = 5;
    // Puts StatusText() on the status line, with what the filters found, and
    // StatusToolTip() as the line's tooltip.
    void UpdateStatusText();

    // ---- Controls ---------------------------------------------------------------
    QFrame *FocusFrame() const { return mFocusFrame; }
    QFrame *ScrollBarFrame() const { return mScrollBarFrame; }
    QLineEdit *SearchBox() const { return mSearchBox; }
    framework::ScrollBar *ScrollBar() const { return mScrollBar; }
    framework::PopupMenu *BoxSizePopup() const { return mBoxSizePopup; }
    framework::PopupMenu *TypePopup() const { return mTypePopup; }
    FontCanvas *Canvas() const { return mCanvas; }
    framework::PopupMenu *TextSizePopup() const { return mTextSizePopup; }
    QToolButton *RightButton() const { return mRightButton; }
    QToolButton *CenterButton() const { return mCenterButton; }
    QToolButton *LeftButton() const { return mLeftButton; }
    QCheckBox *BoldCheckBox() const { return mBoldCheckBox; }
    QCheckBox *ItalicCheckBox() const { return mItalicCheckBox; }
    QCheckBox *UnderlineCheckBox() const { return mUnderlineCheckBox; }

public slots:
    // The location whose fonts the area shows, and the name of the row
    // chosen in the collection list (empty for none): what the status text
    // and the panels' menu say.
    void SetShownLocation(const library::ShownLocation &shown);
    void SetChosenCollectionName(const QString &name);
    // Takes `text` as the panels' sample text and shows it on every panel;
    // `programSample` when it is one of the program's own samples.
    void SetSampleText(const QString &text, bool programSample = false);

signals:
    // The user changed the selection.
    void SelectionChanged();
    // A text for the window's status line.
    void StatusChanged(const QString &text);
    // A tooltip for the status line's text just sent, naming what it counts.
    void StatusToolTipChanged(const QString &toolTip);
    // A click on a panel: the preview window is to show the font at `index`
    // of the library's AllFonts.
    void PreviewFontRequested(qint64 index);
    // The panels' menu: the selected fonts are to be added to a collection
    // (the user choosing which), or removed from the collection shown.
    void AddToCollectionRequested();
    void RemoveFromCollectionRequested();
    // The list shown changes: the preview's slide show is to stop, or to
    // start anew on the new list; with nothing shown, the preview closes.
    void SlideShowStopRequested();
    void SlideShowRestartRequested();
    void PreviewCloseRequested();

private:
    void CreateControls();
    // Writes the sample text to every panel.
    void ShowSampleText();

    void OnSearchConfirmed();
    void OnSearchTextChanged();
    void OnTypeChosen();
    void OnAlignmentClicked(QToolButton *button, int alignment);
    void OnBoldToggled(bool bold);
    void OnItalicToggled(bool italic);
    void OnUnderlineToggled(bool underline);
    void OnCanvasFocusReceived();
    void OnCanvasFocusLost();
    void OnCanvasKeyPressed(int key);
    void OnCanvasMouseReleased();
    void OnCanvasWheelTurned(int deltaY);
    void OnPanelClicked(FontPanelContainer *panel);
    void OnPanelDoubleClicked(FontPanelContainer *panel);
    void OnPanelRightClicked(FontPanelContainer *panel);

    // Marks the panels whose fonts are selected.
    void MarkSelectedPanels();
    // A Shift-click on the font with that Index: the range of the current
    // list from the selection to it.
    void SelectRangeTo(qint64 index);
    // Takes note of the current list that a display pass shows, and drops
    // from the selection every font that it does not hold.
    void KeepSelectionShown(const QList<std::shared_ptr<library::FontFace>> &fonts);
    // Fills the type popup with the types the library holds.
    void FillTypePopup();

    // What one pass of a view fills: the current list, how many panels a
    // page holds, and the position in the list of the font shown first.
    struct FontPage
    {
        QList<std::shared_ptr<library::FontFace>> fonts;
        qint64 visibleCount = 0;
        qint64 first = 0;
    };
    // Cancels the samples owed to the page shown and gives every panel the
    // box and text size.
    void ResetPanels();
    // Hides the panels from `first` on.
    void HidePanelsFrom(qsizetype first);
    // The steps every view's pass takes before it fills the page: the pool
    // reset (and grown when short of a page), the current list taken, the
    // scroll bar's page and range set. Nothing when the page shows no font.
    std::optional<FontPage> BeginFontPage(View view);
    // Fills the page of `view` from the scroll position: each panel shows its
    // font and `text`, and `place` puts it at its position on the page
    // (0 for the first panel). The panels it leaves unused are hidden; those
    // it uses stay shown from the page before, rather than being hidden and
    // shown again.
    void FillPage(View view, const QString &text,
                  const std::function<void(FontPanelContainer &panel, qint64 position)> &place);
    void UpdateFontBoxDisplay();
    void UpdateFontLineDisplay();
    void UpdateFontColumnDisplay();

    std::shared_ptr<library::FontLocations> mLibrary;
    library::ShownLocation mShown;
    QString mChosenCollectionName;
    View mView = View::Box;
    qint64 mBoxSize = 200;
    qint64 mTextSize = 28;
    QString mSampleText;
    bool mSampleTextIsProgramSample = true;
    int mSampleTextAlignment = 0;
    bool mFilteredFontsDisplayed = false;
    QList<std::shared_ptr<library::FontFace>> mFilteredFonts;
    QList<qint64> mSelectedFonts;
    // The current list as the last display pass took it: what a
    // Shift-click's range runs over. Shared with the list it was taken from,
    // so that a pass does not copy ten thousand fonts to keep it.
    QList<std::shared_ptr<library::FontFace>> mShownFonts;
    // Set when a display pass dropped hidden fonts from the selection, which
    // the pass then announces.
    bool mSelectionNarrowed = false;
    QList<FontPanelContainer *> mPanels;
    QTimer *mResizeRedrawTimer = nullptr;

    // Controls, owned by the box.
    QFrame *mFocusFrame = nullptr;
    QFrame *mScrollBarFrame = nullptr;
    QLineEdit *mSearchBox = nullptr;
    framework::ScrollBar *mScrollBar = nullptr;
    framework::PopupMenu *mBoxSizePopup = nullptr;
    framework::PopupMenu *mTypePopup = nullptr;
    FontCanvas *mCanvas = nullptr;
    framework::PopupMenu *mTextSizePopup = nullptr;
    QToolButton *mRightButton = nullptr;
    QToolButton *mCenterButton = nullptr;
    QToolButton *mLeftButton = nullptr;
    QCheckBox *mBoldCheckBox = nullptr;
    QCheckBox *mItalicCheckBox = nullptr;
    QCheckBox *mUnderlineCheckBox = nullptr;
};
