#include "common/utilities.h"
#include "framework/exceptions.h"
#include "framework/list_box.h"
#include "library/collection_name.h"
#include "library/font_folder.h"
#include "library/font_locations.h"
#include "locations/font_collection_dialog.h"
#include "locations/font_folder_dialog.h"
#include "locations/location_list.h"
#include "locations/location_panel.h"
#include "platform/font_registration.h"
#include "tasks/activation_result.h"
#include "tasks/font_tasks.h"

#include <QDir>

#include <algorithm>

// The commands on the lists' entries: new, edit and delete.

using Shown = library::ShownLocation::Kind;

// ---- Deleting an activated location -------------------------------------------------
// A location that goes takes back the fonts it activated, before its entry
// goes: once the entry is gone, nothing would name them any more.

namespace {

// What the delete question adds for a location that holds `count` fonts
// active for every program; `kind` is "Font Folder" or "Font Collection".
QString ActiveFontsNote(qsizetype count, const QString &kind)
{
    if (count == 1) {
        return QStringLiteral("\n\n1 of its fonts is active through this %1. It will be deactivated, unless "
                              "another location keeps it active.")
            .arg(kind);
    }
    return QStringLiteral("\n\n%1 of its fonts are active through this %2. They will be deactivated, but for "
                          "those that another location keeps active.")
        .arg(count)
        .arg(kind);
}

// Takes back `location`'s hold on each of `files`.
ActivationResult WithdrawHolds(const QStringList &files, const QString &location)
{
    ActivationResult result(ActivationResult::Kind::Deactivation);
    platform::FontRegistration &registration = platform::CurrentFontRegistration();
    for (const QString &file : files)
        result.Count(registration.WithdrawFromEveryProgram(file, location));
    return result;
}

// The message for an entry kept because some of its fonts could not be
// deactivated; `entry` is "Font Folder: " or "Font Collection: " and its name.
QString KeptText(const QString &entry, const ActivationResult &result)
{
    QString counts = result.Text(false);
    if (!counts.endsWith(QLatin1Char('.')))
        counts += QLatin1Char('.');
    return QStringLiteral("%1 is not deleted: not all the fonts it activated could be deactivated.\n\n%2\n\n"
                          "It stays in the list, so that deleting it again once that is mended deactivates "
                          "the rest.")
        .arg(entry, counts);
}

} // namespace

std::optional<ActivationResult> LocationPanel::ConfirmDeleteWithdrawingHolds(const QString &entryText,
                                                                             const QString &kind,
                                                                             const QStringList &held,
                                                                             const QString &location)
{
    if (!Utilities::AskYesNo(QStringLiteral("Do you want to delete ") + entryText +
                             (held.isEmpty() ? QString() : ActiveFontsNote(held.size(), kind))))
        return std::nullopt;
    ActivationResult withdrawn = WithdrawHolds(held, location);
    if (withdrawn.Failed() > 0) {
        emit StatusMessage(withdrawn.Text(false));
        Utilities::ShowStopMessage(KeptText(entryText, withdrawn));
        return std::nullopt;
    }
    return withdrawn;
}

bool LocationPanel::RefusesDeleteWhileTaskRuns(const QString &kind)
{
    if (!mTasks.IsRunning())
        return false;
    // The task may be activating this very location: what it holds is known
    // once the task is over.
    Utilities::ShowMessage(
        QStringLiteral("Fonts are being loaded, activated or deactivated. Please delete the "
                       "%1 again once that is done.")
            .arg(kind));
    return true;
}

int LocationPanel::ChosenRowToChange(LocationList &list)
{
    if (!list.CanChange())
        return -1;
    const int row = list.Rows()->SelectedRowIndex();
    if (row < 0)
        Utilities::ShowMessage(QStringLiteral("Please select a %1.").arg(list.Type().entryName));
    return row;
}

// ---- Folder entries ------------------------------------------------------------
// Each change goes to the list as its file holds it now; the rows then follow
// the list, the chosen row staying chosen.

void LocationPanel::NewFontFolder()
{
    if (!mFolders->CanChange())
        return;
    auto &library = Library();
    const std::shared_ptr<library::FontFolder> folder =
        FontFolderWindow::ShowFontFolderDialog(library.FontFolders, window());
    if (!folder)
        return;
    const LocationList::Entry chosen = mFolders->Chosen();
    const ListChangeOutcome outcome = mFolders->Change([&] { return library.AddFontFolderEntry(folder); });
    mFolders->Follow(chosen);
    outcome.Tell();
}

void LocationPanel::EditFontFolder()
{
    const int row = ChosenRowToChange(*mFolders);
    const qsizetype index = mFolders->IndexOfRow(row);
    if (index < 0)
        return;
    auto &library = Library();
    const std::shared_ptr<library::FontFolder> entry = library.FontFolders.at(index);
    if (!entry)
        return;
    const std::shared_ptr<library::FontFolder> edited =
        FontFolderWindow::ShowFontFolderDialog(library.FontFolders, entry, window());
    if (!edited)
        return;
    const QString oldPath = entry->Folder;
    const LocationList::Entry chosen = mFolders->EntryAt(index);
    // The entry stays the same object: the folder shown may be this very one.
    const ListChangeOutcome outcome =
        mFolders->Change([&] { return library.EditFontFolderEntry(entry, edited->Name, edited->Folder); });
    mFolders->Follow(chosen);
    outcome.Tell();
    // The folder shown keeps its fonts, which now go by the new name. The
    // status line names the folder by its path: when that was edited, the
    // line still tells where the fonts shown come from, and stays.
    if (outcome.done && mShown.kind == Shown::Folder && mShown.folder == entry) {
        ShownChanged();
        emit FontAreaCaptionRequested(QStringLiteral("Font Folder: ") + entry->Name);
        if (entry->Folder == oldPath)
            emit ShownLocationRenamed();
    }
}

void LocationPanel::DeleteFontFolder()
{
    const int row = ChosenRowToChange(*mFolders);
    if (row < 0 || RefusesDeleteWhileTaskRuns(mFolders->Type().entryName))
        return;
    auto &library = Library();
    const qsizetype index = mFolders->IndexOfRow(row);
    const std::shared_ptr<library::FontFolder> entry = index < 0 ? nullptr : library.FontFolders.at(index);
    if (!entry)
        return;
    // The fonts a folder activated are held by the folder's path: while
    // another entry names the same folder, they stay, held for that one.
    const QString location = platform::FolderLocation(QDir::fromNativeSeparators(entry->Folder));
    const bool pathShared =
        std::any_of(library.FontFolders.cbegin(), library.FontFolders.cend(), [&](const auto &other) {
            return other && other != entry &&
                   platform::FolderLocation(QDir::fromNativeSeparators(other->Folder)) == location;
        });
    const QStringList held =
        pathShared ? QStringList() : platform::CurrentFontRegistration().HeldFiles(location);
    DeleteEntry(*mFolders, row, held, location, [&] { return library.DeleteFontFolderEntry(entry); });
}

// ---- Collection entries --------------------------------------------------------

void LocationPanel::NewFontCollection()
{
    if (!mCollections->CanChange())
        return;
    const QString name = FontCollectionWindow::ShowFontCollectionDialog(Library().FontCollections, window());
    SaveNewFontCollection(name);
}

bool LocationPanel::SaveNewFontCollection(const QString &name)
{
    if (name.isEmpty())
        return false;
    // The name becomes part of a file name; the dialogs refuse such names
    // already, and nothing is stored under one that slips through.
    if (const QString problem = library::CollectionNameProblem(name); !problem.isEmpty())
        throw library::InvalidCollectionNameException(name, problem);
    if (!mCollections->CanChange())
        return false;
    auto &library = Library();
    const LocationList::Entry chosen = mCollections->Chosen();
    const ListChangeOutcome outcome = mCollections->Change([&] { return library.AddCollectionEntry(name); });
    mCollections->Follow(chosen);
    outcome.Tell();
    return outcome.done;
}

void LocationPanel::EditFontCollection()
{
    const int row = ChosenRowToChange(*mCollections);
    const qsizetype index = mCollections->IndexOfRow(row);
    if (index < 0)
        return;
    auto &library = Library();
    const LocationList::Entry old = mCollections->EntryAt(index);
    const QString newName =
        FontCollectionWindow::ShowFontCollectionDialog(library.FontCollections, old.name, window());
    if (newName.isEmpty())
        return;

    // The collection's fonts move with it, or are copied when another row of
    // the old name still uses them; when they cannot, the collection keeps
    // its name and the user learns why.
    const ListChangeOutcome outcome =
        mCollections->Change([&] { return library.RenameCollectionEntry(index, newName); });
    if (outcome.done)
        mCollections->Follow({nullptr, newName, library.FontCollections.first(index).count(newName)});
    else
        mCollections->Follow(old);
    outcome.Tell();
    // The collection shown keeps its fonts, which now go by the new name.
    if (outcome.done && mShown.kind == Shown::Collection && mShown.collectionName == old.name &&
        ChosenCollectionName() == newName) {
        mShown.collectionName = newName;
        ShownChanged();
        emit FontAreaCaptionRequested(QStringLiteral("Font Collection: ") + newName);
        emit ShownLocationRenamed();
    }
}

void LocationPanel::DeleteFontCollection()
{
    const int row = ChosenRowToChange(*mCollections);
    if (row < 0 || RefusesDeleteWhileTaskRuns(mCollections->Type().entryName))
        return;
    auto &library = Library();
    const qsizetype index = mCollections->IndexOfRow(row);
    if (index < 0)
        return;
    const QString name = library.FontCollections.at(index);
    // Rows of one name share their fonts, and the fonts they activated: those
    // stay while another row of the name does.
    const QString location = platform::CollectionLocation(name);
    const QStringList held = library.FontCollections.count(name) > 1
                                 ? QStringList()
                                 : platform::CurrentFontRegistration().HeldFiles(location);
    if (!DeleteEntry(*mCollections, row, held, location,
                     [&] { return library.DeleteCollectionEntry(index); }))
        return;

    // Its list of fonts goes too, so that a new collection of that name
    // starts empty; the font files stay. A list file that another entry of
    // the same name still uses is kept, and a name that cannot be a file
    // name has no list of fonts in the data folder, so nothing is removed.
    if (library.FontCollections.contains(name) || !library::CollectionNameProblem(name).isEmpty())
        return;
    try {
        library.DeleteCollectionFile(name);
    } catch (const framework::Exception &error) {
        Utilities::ShowCautionMessage(
            QStringLiteral("The Font Collection \"%1\" is deleted, but its list of fonts remains.\n\n%2")
                .arg(Utilities::Isolated(name), error.Message()));
    }
}

bool LocationPanel::DeleteEntry(LocationList &list, int row, const QStringList &held, const QString &location,
                                const std::function<library::ListChange()> &change)
{
    const LocationList::Entry chosen = list.EntryAt(list.IndexOfRow(row));
    const QString kind = list.Type().entryName;
    const QString entryText = kind + QStringLiteral(": ") + Utilities::Isolated(list.Rows()->RowTextAt(row));
    const std::optional<ActivationResult> withdrawn =
        ConfirmDeleteWithdrawingHolds(entryText, kind, held, location);
    if (!withdrawn)
        return false;
    const ListChangeOutcome outcome = list.Change(change);
    if (!outcome.done) {
        list.Follow(chosen);
        if (!held.isEmpty())
            emit StatusMessage(withdrawn->Text(false));
        outcome.Tell();
        return false;
    }
    // Only the entry goes: a folder and its fonts stay on disk.
    if (&list == mFolders)
        LoadFontFolders();
    else
        LoadFontCollections();
    // After the rebuild, which says what the list shows now.
    if (!held.isEmpty())
        emit StatusMessage(QStringLiteral("Deleted ") + entryText + QStringLiteral(". ") +
                           withdrawn->Text(false));
    outcome.Tell();
    if (list.Refuses())
        Utilities::ShowCautionMessage(list.ProblemText());
    return true;
}
