#pragma once

#include "library/shown_location.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class Commands;
class FontArea;
class FontTasks;
class MainMenuBar;
class PreviewController;
class ViewToolbarItem;
class DockingSplitter;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPainter;
class QPushButton;
class QTabWidget;
class QMimeData;

namespace library {
class FontFace;
class FontFolder;
class FontLocations;
} // namespace library

namespace framework {
class AnchoredLayout;
class ListBox;
} // namespace framework

// The program's one main window: the location lists on the left, the font
// area on the right, the toolbar, the menu bar and the status line.
//
// The class is assembled here; the bodies of its members live with the
// subsystem they belong to. The commands of the menu bar and the toolbar are
// a part of their own (Commands), which the window makes and serves, and so
// is the font area (FontArea), the group box that shows the fonts.
//   shell/main_window.cpp            frame, controls, opening, status line
//   locations/location_lists.cpp     folder and collection lists and entries
//
// The background font tasks are a part of their own, Tasks().
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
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
    // The library object; nil until the opening made it.
    const std::shared_ptr<library::FontLocations> &FontLocations() const { return mFontLocations; }
    QString LastCollectionUsed() const { return mLastCollectionUsed; }
    void SetLastCollectionUsed(const QString &name) { mLastCollectionUsed = name; }
    // The preview window's controller: opening the preview, stepping
    // through the fonts.
    PreviewController *Preview() const { return mPreview; }
    // The font area: the fonts of the location shown, their views, the
    // selection, the sample text and its styles.
    ::FontArea *FontArea() const { return mFontArea; }

    // ---- Frame and controls -----------------------------------------------
    void Layout();
    void CreateControls();
    void _CreateControls0();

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
    void LocationSplitter_Open();
    void LocationSplitter_Docked(bool before);
    void LocationSplitter_Undocked(bool before);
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

    // ---- Methods --------------------------------------------------------------
    void AddFontByIndexToCollection(qint64 index);
    void AddSelectedFontsToCollection();
    // Copies the files of the collection shown to a folder the user chooses.
    void CopyCollectionToFolder();
    void DeleteFontCollection();
    void DeleteFontFolder();
    void EditFontCollection();
    void EditFontFolder();
    void LoadFontCollections();
    void LoadFontFolders();
    void NewFontCollection();
    void NewFontFolder();
    void RemoveSelectedFontsFromCollection();
    // Returns whether the collection was added: not for an empty name, nor
    // while the collection list cannot be saved (the user is told why).
    bool SaveNewFontCollection(const QString &name);
    // Whether a new collection of that name could be listed and take fonts
    // now; when not, the user is told why and the result is false. Asks
    // nothing: the add-to-collection dialog calls it before its question.
    bool NewCollectionCanTakeFonts(const QString &name);
    void UpdateStatus(const QString &text);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void PlaceControl(framework::AnchoredLayout *layout, QWidget *control, const QRect &design, int anchors);

    // Properties
    library::ShownLocation mShown;
    std::shared_ptr<library::FontLocations> mFontLocations;
    QString mLastCollectionUsed;
    PreviewController *mPreview = nullptr;

    // Controls, owned by their Qt parents.
    ::FontArea *mFontArea = nullptr;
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
