#pragma once

#include "library/shown_location.h"
#include "tasks/activation_result.h"

#include <QGroupBox>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

class DockingSplitter;
class QMimeData;
class QTimer;
class QPushButton;
class QTabWidget;

class FontArea;
class FontTasks;
class LocationList;

namespace framework {
class ListBox;
} // namespace framework

namespace library {
class FontFace;
class FontLocations;
struct ListChange;
} // namespace library

// The locations panel on the left of the main window: the font folders and
// the font collections, each a list on a tab page of its own, the button
// that shows the installed fonts, and the splitter that divides the panel
// from the font area. It decides which location the window shows (Shown()),
// and it makes every change to the lists and to a collection's fonts, with
// the dialogs that ask for them. It reads the library, the font area's
// selection and whether a font task runs; what it asks of the window's other
// parts (a load, the font area's caption, clearing or emptying the font
// area) it asks through its signals, which the window connects.
//
// The panel is the location box itself. The window places it, and the
// splitter beside it, at their design rectangles, and gives the splitter the
// font area as its other side; once every control of the window exists,
// FinishLayout() opens the splitter with the panel on its side.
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

    LocationPanel(std::shared_ptr<library::FontLocations> library, const FontArea &fontArea,
                  const FontTasks &tasks, QWidget *parent = nullptr);
    ~LocationPanel() override;

    // ---- What is shown -------------------------------------------------------
    // The location whose fonts the font area shows.
    const library::ShownLocation &Shown() const { return mShown; }
    // Shows `shown` without a choice of a row, and tells ShownLocationChanged.
    void SetShown(library::ShownLocation shown);
    // Whether a row is chosen in either list, whichever page is shown.
    bool LocationChosen() const;
    // Whether the folders' page is the one shown (else the collections').
    bool FolderPageShown() const;
    // The name of the collection whose row is chosen; empty when none is.
    QString ChosenCollectionName() const;
    // The collection that fonts were last added to, offered first the next
    // time.
    QString LastCollectionUsed() const { return mLastCollectionUsed; }

    // ---- Controls ---------------------------------------------------------------
    QTabWidget *TabPanel() const { return mTabPanel; }
    // The lists' rows; the window's tests drive them as the user does.
    framework::ListBox *FolderList() const;
    framework::ListBox *CollectionList() const;
    QPushButton *InstalledFontsButton() const { return mInstalledFontsButton; }
    // Made by the panel, placed by the window beside the panel.
    DockingSplitter *Splitter() const;
    // The panel and its controls in their Tab order.
    QList<QWidget *> TabChain();

    // ---- The window's steps -------------------------------------------------------
    // Once every control of the window exists: the splitter opens, taking
    // the panel on its side, and the lists get ready for clicks and drops.
    void FinishLayout();
    // At the window's opening: fills both lists from their files, and
    // watches the files from then on.
    void LoadLists();
    // Gives the keyboard focus to the folder list.
    void FocusFolderList();
    // Shows, once the event being handled is done, why a list file could not
    // be read; nothing when both were read.
    void ReportUnreadLists();
    // The window is going: from here on no event of the panel's controls
    // reaches the panel.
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
    // The location shown changed: another was shown, or it was renamed, or
    // it went (no longer listed, or its row left).
    void ShownLocationChanged(const library::ShownLocation &shown);
    // Another collection row was chosen, or none; `name` is empty for none.
    void ChosenCollectionChanged(const QString &name);
    // The fonts of the location shown are to be loaded.
    void LoadRequested();
    // The font area's caption, which names the location shown, is to read
    // `caption`.
    void FontAreaCaptionRequested(const QString &caption);
    // The font area's panels are to be hidden; the fonts loaded and the
    // selection stay.
    void FontAreaClearRequested();
    // The font area is to be emptied: the fonts loaded, the selection, the
    // filters and the caption go, and the preview window closes.
    void FontAreaResetRequested();

private:
    // Tells the user, and answers true, while a font task runs: a location is
    // deleted only once its fonts are no longer being activated.
    bool RefusesDeleteWhileTaskRuns(const QString &kind);
    // Deletes the entry of `list`'s `row` through `change`, once the user
    // agreed and the holds of `location` on the fonts `held` were withdrawn;
    // the rows then follow the list and the user is told what came of it.
    // Whether the entry went.
    bool DeleteEntry(LocationList &list, int row, const QStringList &held, const QString &location,
                     const std::function<library::ListChange()> &change);
    // The chosen row of `list`, which must be changeable; -1, the user told
    // to choose one, when no row is chosen.
    int ChosenRowToChange(LocationList &list);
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

    // Tells whoever follows the location shown that it changed.
    void ShownChanged();
    // Tells whoever follows the chosen collection when it changed.
    void NoteChosenCollection();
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
    // Loads the location of the chosen row when a click on it finds the
    // font area showing something else (a row mended after it was chosen).
    void ChosenFolderRowClicked(int row);
    void ChosenCollectionRowClicked(int row);
    // The library, which exists from the panel's making.
    library::FontLocations &Library() const { return *mLibrary; }

    std::shared_ptr<library::FontLocations> mLibrary;
    const FontArea &mFontArea;
    const FontTasks &mTasks;
    library::ShownLocation mShown;
    QString mLastCollectionUsed;
    // The collection name last told by ChosenCollectionChanged.
    QString mChosenCollectionTold;
    // What the status line says once the load under way ends, over the load's
    // own text; empty for nothing.
    QString mStatusAfterLoad;

    // The lists, and the controls, owned by their Qt parents.
    LocationList *mFolders = nullptr;
    LocationList *mCollections = nullptr;
    QTabWidget *mTabPanel = nullptr;
    QPushButton *mInstalledFontsButton = nullptr;
    // The window's child once placed, and deleted with the window's other
    // children, before or after the panel.
    QPointer<DockingSplitter> mSplitter;
    // Runs FollowListFiles() again once what held it back is done.
    QTimer *mFollowListFilesLater = nullptr;
};
