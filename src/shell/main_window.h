#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class FontPanelContainer;
class Commands;
class FontTasks;
class LocationPanel;
class MainMenuBar;
class PreviewController;
class ViewToolbarItem;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QToolButton;
class QLineEdit;

namespace library {
class FontFace;
class FontLocations;
} // namespace library

namespace framework {
class AnchoredLayout;
class Canvas;
class PopupMenu;
class Rectangle;
class ScrollBar;
} // namespace framework

// The program's one main window: the location lists on the left, the font
// area on the right, the toolbar, the menu bar and the status line.
//
// The class is assembled here; the bodies of its members live with the
// subsystem they belong to. The commands of the menu bar and the toolbar are
// a part of their own (Commands), which the window makes and serves.
//   shell/main_window.cpp            frame, controls, opening, status line
//   display/font_display.cpp         the font area (panels, views, selection)
//
// The background font tasks are a part of their own, Tasks(); so is the
// location panel, Locations(), which decides what the font area shows.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The view of the font area.
    enum class PREVIEW
    {
        LINE = 0,
        BOX = 1,
        COLUMN = 2,
    };

    // The design size of the window's content area.
    static constexpr int kDesignWidth = 1200;
    static constexpr int kDesignHeight = 600;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The open main window; makes and opens one when none is open.
    static MainWindow *Instance();

    // ---- Properties -------------------------------------------------------
    bool FilteredFontsDisplayed() const { return mFilteredFontsDisplayed; }
    void SetFilteredFontsDisplayed(bool displayed) { mFilteredFontsDisplayed = displayed; }
    // The library object; nil until the opening made it.
    const std::shared_ptr<library::FontLocations> &FontLocations() const { return mFontLocations; }
    QList<FontPanelContainer *> &FontPanels() { return mFontPanels; }
    qint64 FontPreviewBoxSize() const { return mFontPreviewBoxSize; }
    void SetFontPreviewBoxSize(qint64 size) { mFontPreviewBoxSize = size; }
    qint64 FontPreviewTextSize() const { return mFontPreviewTextSize; }
    void SetFontPreviewTextSize(qint64 size) { mFontPreviewTextSize = size; }
    QString PreviewText() const { return mPreviewText; }
    void SetPreviewText(const QString &text) { mPreviewText = text; }
    // 0 the default, 1 left, 2 centre, 3 right.
    int PreviewTextAlignment() const { return mPreviewTextAlignment; }
    void SetPreviewTextAlignment(int alignment) { mPreviewTextAlignment = alignment; }
    PREVIEW PreviewType() const { return mPreviewType; }
    void SetPreviewType(PREVIEW type) { mPreviewType = type; }
    // The preview window's controller: opening the preview, stepping
    // through the fonts.
    PreviewController *Preview() const { return mPreview; }
    // The selected fonts, by their Index in FontLocations()->AllFonts.
    QList<qint64> &SelectedFonts() { return mSelectedFonts; }

    // ---- Frame and controls -----------------------------------------------
    void Layout();
    void CreateControls();
    void _CreateControls0();

    QGroupBox *FontBox() const { return mFontBox; }
    framework::Rectangle *PreviewFocusRectangle() const { return mPreviewFocusRectangle; }
    framework::Rectangle *Rectangle1() const { return mRectangle1; }
    QLineEdit *FontSearchBox() const { return mFontSearchBox; }
    framework::ScrollBar *FontScrollbar() const { return mFontScrollbar; }
    framework::PopupMenu *PreviewBoxSizePopupMenu() const { return mPreviewBoxSizePopupMenu; }
    framework::PopupMenu *FontTypePopupMenu() const { return mFontTypePopupMenu; }
    framework::Canvas *FontCanvas() const { return mFontCanvas; }
    framework::PopupMenu *FontSizePopupMenu() const { return mFontSizePopupMenu; }
    QToolButton *RightButton() const { return mRightButton; }
    QToolButton *CenterButton() const { return mCenterButton; }
    QToolButton *LeftButton() const { return mLeftButton; }
    QCheckBox *BoldCheckBox() const { return mBoldCheckBox; }
    QCheckBox *ItalicCheckBox() const { return mItalicCheckBox; }
    QCheckBox *UnderlineCheckBox() const { return mUnderlineCheckBox; }
    ViewToolbarItem *MainToolbar() const { return mMainToolbar; }
    QGroupBox *StatusBox() const { return mStatusBox; }
    QLabel *StatusLabel() const { return mStatusLabel; }
    // The location panel: the folder and collection lists, what is shown,
    // and the changes to the lists.
    LocationPanel *Locations() const { return mLocations; }
    // Loading, activating and deactivating fonts, one task at a time.
    FontTasks *Tasks() const { return mTasks; }

    // The design rectangle (window content coordinates) of a control.
    QRect DesignRect(const QWidget *control) const;

    // ---- Control event handlers ---------------------------------------------
    void FontSearchBox_Pressed();
    void FontSearchBox_TextChanged();
    void FontScrollbar_ValueChanged();
    void PreviewBoxSizePopupMenu_SelectionChanged(int row);
    void FontTypePopupMenu_SelectionChanged(int row);
    void FontCanvas_FocusReceived();
    void FontCanvas_FocusLost();
    bool FontCanvas_KeyDown(const QString &key);
    bool FontCanvas_MouseDown(int x, int y);
    void FontCanvas_MouseUp(int x, int y);
    bool FontCanvas_MouseWheel(int x, int y, int deltaX, int deltaY);
    void FontSizePopupMenu_SelectionChanged(int row);
    void RightButton_Pressed();
    void CenterButton_Pressed();
    void LeftButton_Pressed();
    void BoldCheckBox_ValueChanged();
    void ItalicCheckBox_ValueChanged();
    void UnderlineCheckBox_ValueChanged();

    // ---- Commands ------------------------------------------------------------
    // The menu and toolbar commands, and which of them are on.
    ::Commands *Commands() const { return mCommands; }
    // Works out anew which commands are on. Forwards to Commands; goes once
    // its callers' parts tell the window of their changes themselves.
    void EnableToolbarButtons();

    // ---- Window events --------------------------------------------------------
    void Event_Activated();
    void Event_Opening();
    void Event_Resized();

    // ---- Methods --------------------------------------------------------------
    void ClearFontDisplay();
    void CreateFontPanels(qint64 count);
    void FontPanelClicked(FontPanelContainer *panel);
    void FontPanelDoubleClicked(FontPanelContainer *panel);
    void FontPanelRightClicked(FontPanelContainer *panel);
    QList<std::shared_ptr<library::FontFace>> GetCurrentFonts();
    QString GetFontStatusMessage();
    void InitialFontDisplay();
    void ResetFontDisplay();
    void UpdateFontAlignment();
    void UpdateFontBoxDisplay();
    void UpdateFontColumnDisplay();
    void UpdateFontDisplay();
    void UpdateFontLineDisplay();
    void UpdateFontPreviewSize();
    void UpdateFontSelected();
    void UpdateFontStatus();
    void UpdateFontText();
    void UpdateFontTypeComboList();
    void UpdateStatus(const QString &text);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void PlaceControl(framework::AnchoredLayout *layout, QWidget *control, const QRect &design, int anchors);

    // What one pass of a view fills: the current list, how many panels a
    // page holds, and the position in the list of the font shown first.
    struct FontPage
    {
        QList<std::shared_ptr<library::FontFace>> fonts;
        qint64 visibleCount = 0;
        qint64 first = 0;
    };
    // The steps every view's pass takes before it fills the page: the pool
    // hidden (and grown when short of a page), the current list taken, the
    // scroll bar's page and range set. Nothing when the page shows no font.
    std::optional<FontPage> BeginFontPage(PREVIEW view);

    // Properties
    bool mFilteredFontsDisplayed = false;
    std::shared_ptr<library::FontLocations> mFontLocations;
    QList<FontPanelContainer *> mFontPanels;
    qint64 mFontPreviewBoxSize = 200;
    qint64 mFontPreviewTextSize = 28;
    QString mPreviewText;
    int mPreviewTextAlignment = 0;
    PREVIEW mPreviewType = PREVIEW::BOX;
    PreviewController *mPreview = nullptr;
    QList<qint64> mSelectedFonts;

    // Controls, owned by their Qt parents.
    QGroupBox *mFontBox = nullptr;
    framework::Rectangle *mPreviewFocusRectangle = nullptr;
    framework::Rectangle *mRectangle1 = nullptr;
    QLineEdit *mFontSearchBox = nullptr;
    framework::ScrollBar *mFontScrollbar = nullptr;
    framework::PopupMenu *mPreviewBoxSizePopupMenu = nullptr;
    framework::PopupMenu *mFontTypePopupMenu = nullptr;
    framework::Canvas *mFontCanvas = nullptr;
    framework::PopupMenu *mFontSizePopupMenu = nullptr;
    QToolButton *mRightButton = nullptr;
    QToolButton *mCenterButton = nullptr;
    QToolButton *mLeftButton = nullptr;
    QCheckBox *mBoldCheckBox = nullptr;
    QCheckBox *mItalicCheckBox = nullptr;
    QCheckBox *mUnderlineCheckBox = nullptr;
    ViewToolbarItem *mMainToolbar = nullptr;
    ::Commands *mCommands = nullptr;
    QGroupBox *mStatusBox = nullptr;
    QLabel *mStatusLabel = nullptr;
    LocationPanel *mLocations = nullptr;
    FontTasks *mTasks = nullptr;

    QWidget *mContentArea = nullptr;
    bool mOpened = false;
};
