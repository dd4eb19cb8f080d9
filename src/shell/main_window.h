#pragma once

#include "library/shown_location.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class FontPanelContainer;
class Commands;
class FontTasks;
class MainMenuBar;
class PreviewController;
class ViewToolbarItem;
class DockingSplitter;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPainter;
class QPushButton;
class QTabWidget;
class QToolButton;
class QLineEdit;
class QMimeData;

namespace library {
class FontFace;
class FontFolder;
class FontLocations;
} // namespace library

namespace framework {
class AnchoredLayout;
class Canvas;
class ListBox;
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
//   locations/location_lists.cpp     folder and collection lists and entries
//
// The background font tasks are a part of their own, Tasks().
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
    // The location whose fonts the font area shows.
    const library::ShownLocation &Shown() const { return mShown; }
    void SetShown(library::ShownLocation shown) { mShown = std::move(shown); }
    bool FilteredFontsDisplayed() const { return mFilteredFontsDisplayed; }
    void SetFilteredFontsDisplayed(bool displayed) { mFilteredFontsDisplayed = displayed; }
    // The library object; nil until the opening made it.
    const std::shared_ptr<library::FontLocations> &FontLocations() const { return mFontLocations; }
    QList<FontPanelContainer *> &FontPanels() { return mFontPanels; }
    qint64 FontPreviewBoxSize() const { return mFontPreviewBoxSize; }
    void SetFontPreviewBoxSize(qint64 size) { mFontPreviewBoxSize = size; }
    qint64 FontPreviewTextSize() const { return mFontPreviewTextSize; }
    void SetFontPreviewTextSize(qint64 size) { mFontPreviewTextSize = size; }
    QString LastCollectionUsed() const { return mLastCollectionUsed; }
    void SetLastCollectionUsed(const QString &name) { mLastCollectionUsed = name; }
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
    DockingSplitter *LocationSplitter() const { return mLocationSplitter; }
    ViewToolbarItem *MainToolbar() const { return mMainToolbar; }
    QGroupBox *StatusBox() const { return mStatusBox; }
    QLabel *StatusLabel() const { return mStatusLabel; }
    QGroupBox *LocationBox() const { return mLocationBox; }
    QTabWidget *LocationTabPanel() const { return mLocationTabPanel; }
    framework::ListBox *CollectionListBox() const { return mCollectionListBox; }
    QPushButton *WindowsFontsButton() const { return mWindowsFontsButton; }
    framework::ListBox *FontFolderListBox() const { return mFontFolderListBox; }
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
    void LocationSplitter_Open();
    void LocationSplitter_Docked(bool before);
    void LocationSplitter_Undocked(bool before);
    void LocationSplitter_MouseUp(int x, int y);
    void CollectionListBox_SelectionChanged();
    bool CollectionListBox_DragReorderRows(int newPosition, int parentRow);
    bool CollectionListBox_PaintCellBackground(QPainter &g, int row, int column);
    void CollectionListBox_Opening();
    void CollectionListBox_DropObjectOnRow(int x, int y, const QMimeData *item, Qt::DropAction action,
                                           int row, int parentRow);
    void WindowsFontsButton_Pressed();
    void FontFolderListBox_SelectionChanged();
    bool FontFolderListBox_DragReorderRows(int newPosition, int parentRow);
    bool FontFolderListBox_PaintCellBackground(QPainter &g, int row, int column);
    void FontFolderListBox_Opening();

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
    void AddFontByIndexToCollection(qint64 index);
    void AddSelectedFontsToCollection();
    void ClearFontDisplay();
    // Copies the files of the collection shown to a folder the user chooses.
    void CopyCollectionToFolder();
    void CreateFontPanels(qint64 count);
    void DeleteFontCollection();
    void DeleteFontFolder();
    void EditFontCollection();
    void EditFontFolder();
    void FontPanelClicked(FontPanelContainer *panel);
    void FontPanelDoubleClicked(FontPanelContainer *panel);
    void FontPanelRightClicked(FontPanelContainer *panel);
    QList<std::shared_ptr<library::FontFace>> GetCurrentFonts();
    QString GetFontStatusMessage();
    void InitialFontDisplay();
    void LoadFontCollections();
    void LoadFontFolders();
    void NewFontCollection();
    void NewFontFolder();
    void RemoveSelectedFontsFromCollection();
    void ResetFontDisplay();
    // Returns whether the collection was added: not for an empty name, nor
    // while the collection list cannot be saved (the user is told why).
    bool SaveNewFontCollection(const QString &name);
    // Whether a new collection of that name could be listed and take fonts
    // now; when not, the user is told why and the result is false. Asks
    // nothing: the add-to-collection dialog calls it before its question.
    bool NewCollectionCanTakeFonts(const QString &name);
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
    library::ShownLocation mShown;
    bool mFilteredFontsDisplayed = false;
    std::shared_ptr<library::FontLocations> mFontLocations;
    QList<FontPanelContainer *> mFontPanels;
    qint64 mFontPreviewBoxSize = 200;
    qint64 mFontPreviewTextSize = 28;
    QString mLastCollectionUsed;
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
    DockingSplitter *mLocationSplitter = nullptr;
    ViewToolbarItem *mMainToolbar = nullptr;
    ::Commands *mCommands = nullptr;
    QGroupBox *mStatusBox = nullptr;
    QLabel *mStatusLabel = nullptr;
    QGroupBox *mLocationBox = nullptr;
    QTabWidget *mLocationTabPanel = nullptr;
    framework::ListBox *mCollectionListBox = nullptr;
    QPushButton *mWindowsFontsButton = nullptr;
    framework::ListBox *mFontFolderListBox = nullptr;
    FontTasks *mTasks = nullptr;

    QWidget *mContentArea = nullptr;
    bool mOpened = false;

    // ---- Font locations ---------------------------------------------------------
    // What a location list does when it is left without a selected row:
    // the font area is emptied, the prompt shown, the commands recomputed.
    void LocationListLeft(const QString &prompt);
    // Shows a caution message once the event being handled is done.
    void TellLater(const QString &message);
    // Adds the fonts that the collection lacks (by name, letter case aside)
    // and tells on the status line how many were added and how many were
    // there already; a list that cannot be changed is told and left alone.
    void AddFontsToCollection(const QString &name, const QList<std::shared_ptr<library::FontFace>> &fonts);
    // Whether the list may change: true when its file was read. Otherwise the
    // file is read again (the rows rebuilt from it, the font area left
    // alone), and when it still cannot be read the user is told why and the
    // result is false.
    bool FolderListCanChange();
    bool CollectionListCanChange();
    // Rebuilds a list's rows from the library's list when they differ from
    // it, keeping the row of `chosen` (the collection row by its name and
    // the rows of that name before it) chosen and the font area as it is.
    void FollowFolderList(const std::shared_ptr<library::FontFolder> &chosen);
    void FollowCollectionList(const QString &chosen, qsizetype occurrence);
    // Loads the location of the chosen row when a click on it finds the
    // font area showing something else (a row mended after it was chosen).
    void ChosenFolderRowClicked(int row);
    void ChosenCollectionRowClicked(int row);
    // Shows, once the event being handled is done, why a list file could not
    // be read; nothing when both were read.
    void ReportUnreadLists();
    // The entry that a row of a list stands for, through the row's tag: nil,
    // or -1, when the tag leads to no entry.
    std::shared_ptr<library::FontFolder> FolderOfRow(int row) const;
    qsizetype CollectionIndexOfRow(int row) const;
    // The striped row backgrounds of both location lists.
    bool PaintLocationRowBackground(QPainter &g, int row) const;
};
