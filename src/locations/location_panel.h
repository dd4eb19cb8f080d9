#pragma once

#include "library/shown_location.h"
#include "tasks/activation_result.h"

#include <QGroupBox>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

class DockingSplitter;
class QMimeData;
class QTimer;
class QPainter;
class QPushButton;
class QTabWidget;

namespace framework {
class ListBox;
} // namespace framework

namespace library {
class FontFace;
class FontFolder;
class FontLocations;
} // namespace library

// What the location panel needs from the window around it: the library, the
// font tasks that load what it chooses, and the font area, which shows the
// fonts, holds the selection and shares the splitter with the panel. The
// panel knows that window only through this.
class LocationPanelHost
{
public:
    virtual ~LocationPanelHost() = default;

    // The library object; nil until the window's opening made it.
    virtual std::shared_ptr<library::FontLocations> FontLibrary() const = 0;

    // Whether a font task is under way: one task at a time, so a choice
    // made meanwhile is ignored.
    virtual bool TaskRunning() const = 0;
    // Starts loading the fonts of the location shown.
    virtual void LoadShownLocation() = 0;

    // The fonts selected in the font area, by their Index in the library's
    // AllFonts.
    virtual QList<qint64> SelectedFonts() const = 0;
    // Sets the caption of the font area, which names the location shown.
    virtual void SetFontAreaCaption(const QString &caption) = 0;
    // Hides the font area's panels; the fonts loaded and the selection stay.
    virtual void ClearFontArea() = 0;
    // Empties the font area: the fonts loaded, the selection, the filters and
    // the caption go, and the preview window closes.
    virtual void ResetFontArea() = 0;
    // The font area's box, which the splitter moves with the panel.
    virtual QWidget *FontAreaWidget() const = 0;
};

// The locations panel on the left of the main window: the font folders and
// the font collections, each a list on a tab page of its own, the button
// that shows the installed fonts, and the splitter that divides the panel
// from the font area. It decides which location the window shows (Shown()),
// and it makes every change to the lists and to a collection's fonts, with
// the dialogs that ask for them.
//
// The panel is the location box itself. The window places it, and the
// splitter beside it, at their design rectangles; once every control of the
// window exists, FinishLayout() hooks the splitter to both sides.
//
// Every change of a list goes to the list as its file holds it now: the file
// is read again first, the rows follow it, the chosen row staying chosen,
// and a list whose file cannot be read takes no change.
class LocationPanel : public QGroupBox
{
    Q_OBJECT

public:
    // The panel's and the splitter's design rectangles, in the window's
    // content coordinates.
    static constexpr QRect kDesignRect{11, 0, 228, 561};
    static constexpr QRect kSplitterDesignRect{240, 20, 16, 528};

    explicit LocationPanel(std::unique_ptr<LocationPanelHost> host, QWidget *parent = nullptr);
    ~LocationPanel() override;

    // ---- What is shown -------------------------------------------------------
    // The location whose fonts the font area shows.
    const library::ShownLocation &Shown() const { return mShown; }
    void SetShown(library::ShownLocation shown) { mShown = std::move(shown); }
    // Whether a row is chosen in either list, whichever page is shown.
    bool LocationChosen() const;
    // Whether the folders' page is the one shown (else the collections').
    bool FolderPageShown() const;
    // The collection that fonts were last added to, offered first the next
    // time.
    QString LastCollectionUsed() const { return mLastCollectionUsed; }
    void SetLastCollectionUsed(const QString &name) { mLastCollectionUsed = name; }

    // ---- Controls ---------------------------------------------------------------
    QTabWidget *TabPanel() const { return mTabPanel; }
    framework::ListBox *FolderList() const { return mFolderList; }
    framework::ListBox *CollectionList() const { return mCollectionList; }
    QPushButton *InstalledFontsButton() const { return mInstalledFontsButton; }
    // Made by the panel, placed by the window beside the panel.
    DockingSplitter *Splitter() const;
    // The panel and its controls in their Tab order.
    QList<QWidget *> TabChain();

    // ---- The window's steps -------------------------------------------------------
    // Once every control of the window exists: the splitter takes the panel
    // and the font area, and the lists get ready for clicks and drops.
    void FinishLayout();
    // At the window's opening, once the library exists: fills both lists
    // from their files.
    void LoadLists();
    // Gives the keyboard focus to the folder list.
    void FocusFolderList();
    // Shows, once the event being handled is done, why a list file could not
    // be read; nothing when both were read.
    void ReportUnreadLists();
    // The window is going: from here on no event of the panel's controls
    // reaches the panel or its host.
    void Detach();

    // Rebuilds both lists' rows from their files when another copy of the
    // program, or a hand edit, changed them: the chosen rows stay chosen and
    // the font area keeps what it shows, unless the location it shows is no
    // longer listed; then it is emptied and the user is told. Waits while a
    // task runs or a modal window is open, and follows once they are done.
    // Called by the watch on the list files, which LoadLists() sets.
    void FollowListFiles();

    // Rebuilds a list's rows from its file; an unreadable file leaves the
    // library's list as it was, which the rows then show.
    void LoadFontFolders();
    void LoadFontCollections();

    // ---- List operations -----------------------------------------------------------
    void NewFontFolder();
    void EditFontFolder();
    void NewFontCollection();
    void EditFontCollection();
    // Delete asks first, saying how many of the location's fonts it holds
    // active for every program; on Yes those holds are withdrawn (fonts that
    // another location holds stay), and only then the entry goes. An entry
    // some of whose fonts could not be deactivated stays, and the user learns
    // why. Refused while a font task runs.
    void DeleteFontFolder();
    void DeleteFontCollection();
    // Returns whether the collection was added: not for an empty name, nor
    // while the collection list cannot be saved (the user is told why).
    bool SaveNewFontCollection(const QString &name);
    // Whether a new collection of that name could be listed and take fonts
    // now; when not, the user is told why and the result is false. Asks
    // nothing: the add-to-collection dialog calls it before its question.
    bool NewCollectionCanTakeFonts(const QString &name);
    // Moves the chosen folder row to `newPosition`, as a drag of the row
    // does; returns true, the drag being handled either way.
    bool MoveChosenFolderRow(int newPosition);
    // Hides the panel (the splitter docked on its side) when it shows, and
    // shows it when hidden.
    void ToggleHidden();

    // ---- Membership operations -----------------------------------------------------
    // Adds the selected fonts, or the font at `index` of the library's
    // AllFonts, to a collection the user chooses.
    void AddSelectedFontsToCollection();
    void AddFontToCollection(qint64 index);
    // Adds what a drop on the collection list's `row` carries (fonts dragged
    // from the font area, else the fonts selected) to that row's collection.
    void DropOnCollectionRow(int row, const QMimeData *data);
    // Removes the selected fonts from the collection shown, after asking;
    // the status line says how many went once the collection is shown again.
    void RemoveSelectedFontsFromCollection();
    // A font task ended: a text kept for the status line until then is shown.
    void FontTaskEnded();
    // Copies the files of the collection shown to a folder the user chooses.
    void CopyCollectionToFolder();

signals:
    // A text for the window's status line.
    void StatusMessage(const QString &text);
    // The rows chosen, or the rows themselves, changed: what depends on
    // them, the commands' enabling, is to be worked out anew.
    void ChoiceChanged();
    // The splitter moved the font area's edge.
    void FontAreaResized();
    // The location shown was renamed (its fonts staying shown): whatever
    // names it, beside the font area's caption, is to be written anew.
    void ShownLocationRenamed();

private:
    // Tells the user, and answers true, while a font task runs: a location is
    // deleted only once its fonts are no longer being activated.
    bool RefusesDeleteWhileTaskRuns(const QString &kind);
    // Asks whether `entryText` ("Font Folder: " and its name) may be deleted,
    // saying how many of its fonts `location` keeps active (`held`), and
    // withdraws those holds. Empty when the entry stays: the user said No, or
    // not every hold could be withdrawn, which it tells.
    std::optional<ActivationResult> ConfirmDeleteWithdrawingHolds(const QString &entryText,
                                                                  const QString &kind,
                                                                  const QStringList &held,
                                                                  const QString &location);

    void OnFolderSelectionChanged();
    void OnCollectionSelectionChanged();
    void OnInstalledFontsClicked();
    void OnSplitterOpen();
    void OnSplitterDocked();
    bool OnCollectionRowsReordered(int newPosition);

    // What a list does when it is left without a chosen row: the font area
    // is emptied, the prompt shown, the commands recomputed.
    void LocationListLeft(const QString &prompt);
    // Shows a caution message once the event being handled is done.
    void TellLater(const QString &message);
    // Adds the fonts that the collection lacks (by name, letter case aside)
    // and tells on the status line how many were added and how many were
    // there already; a list that cannot be changed is told and left alone.
    void AddFontsToCollection(const QString &name, const QList<std::shared_ptr<library::FontFace>> &fonts);
    // Asks in the add-to-collection dialog which collection fonts go to, and
    // remembers the choice; empty when nothing is to be added.
    QString ChooseCollectionToAddTo();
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
    // The entry that a row of a list stands for, through the row's tag: nil,
    // or -1, when the tag leads to no entry.
    std::shared_ptr<library::FontFolder> FolderOfRow(int row) const;
    qsizetype CollectionIndexOfRow(int row) const;
    // The striped row backgrounds of both lists.
    bool PaintRowBackground(QPainter &g, int row) const;
    // The library, which must exist by the time the user can act.
    library::FontLocations &Library() const;

    std::unique_ptr<LocationPanelHost> mHost;
    library::ShownLocation mShown;
    QString mLastCollectionUsed;
    // What the status line says once the load under way ends, over the load's
    // own text; empty for nothing.
    QString mStatusAfterLoad;

    // Controls, owned by their Qt parents.
    QTabWidget *mTabPanel = nullptr;
    framework::ListBox *mCollectionList = nullptr;
    QPushButton *mInstalledFontsButton = nullptr;
    framework::ListBox *mFolderList = nullptr;
    // The window's child once placed, and deleted with the window's other
    // children, before or after the panel.
    QPointer<DockingSplitter> mSplitter;
    // Runs FollowListFiles() again once what held it back is done.
    QTimer *mFollowListFilesLater = nullptr;
};
