#include "common/application.h"
#include "common/utilities.h"
#include "display/font_area.h"
#include "display/font_panel.h"
#include "framework/app_data_folder.h"
#include "framework/exceptions.h"
#include "framework/folder_chooser.h"
#include "framework/list_box.h"
#include "library/collection_name.h"
#include "library/font_locations.h"
#include "locations/add_to_collection_dialog.h"
#include "locations/font_file_copy.h"
#include "locations/location_list.h"
#include "locations/location_panel.h"
#include "tasks/font_tasks.h"

#include <QFileInfo>
#include <QProgressDialog>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// The commands on a collection's fonts: adding, removing, and copying the
// font files to a folder.

using Shown = library::ShownLocation::Kind;

// ---- Adding and removing fonts ----------------------------------------------------

namespace {

using FontList = library::FontLocations::FontList;

const QString kCollectionsFile = QStringLiteral("FontCollections.cfg");

// Where a list file of the data folder lies.
QString DataFilePath(const QString &fileName)
{
    return framework::AppDataFolder().Child(fileName).NativePath();
}

// How long a copy runs before its progress is shown.
constexpr int kCopyProgressAfterMilliseconds = 500;

// The fonts of `fonts` at `positions`, in the order of `positions`; a position
// that leads to no font is passed over.
FontList FontsAt(const FontList &fonts, const QList<qint64> &positions)
{
    FontList chosen;
    chosen.reserve(positions.size());
    for (const qint64 position : positions) {
        if (position >= 0 && position < fonts.size() && fonts.at(position))
            chosen.append(fonts.at(position));
    }
    return chosen;
}

// The key under which a collection looks a font's name up: names that differ
// in letter case only share it.
QString NameKey(const std::shared_ptr<library::FontFace> &font)
{
    // The lists hold no null font: a missing one is left out as it is read.
    Q_ASSERT(font);
    return font ? font->Name.toCaseFolded() : QString();
}

// The keys of the fonts' names, each looked up in constant time: a change to
// a collection of thousands of fonts takes one pass over each list.
QSet<QString> NameKeys(const FontList &fonts)
{
    QSet<QString> keys;
    keys.reserve(fonts.size());
    for (const std::shared_ptr<library::FontFace> &font : fonts)
        keys.insert(NameKey(font));
    return keys;
}

QString FontCount(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" font") : QStringLiteral(" fonts"));
}

// "the 3 selected fonts", "the 1 selected font".
QString SelectedCount(qsizetype count)
{
    return QStringLiteral("the ") + QString::number(count) +
           (count == 1 ? QStringLiteral(" selected font") : QStringLiteral(" selected fonts"));
}

// Why the list file at `path` could not be replaced now, in the system's
// words; empty when it can. A list is replaced through a new file beside it,
// so its folder must take new files too.
QString WriteProblem(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(native.constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return QString::fromLocal8Bit(std::strerror(EISDIR));
        if (!S_ISREG(status.st_mode))
            return QStringLiteral("it is not a regular file");
        if (::access(native.constData(), W_OK) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
    } else if (errno != ENOENT) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString();
}

[[noreturn]] void ThrowNoListOfFonts(const QString &name)
{
    throw framework::IOException(
        QStringLiteral("The list of fonts of the Font Collection \"%1\" cannot be found.").arg(name), ENOENT);
}

// Throws framework::IOException, naming the collection, when its list of
// fonts cannot take a change now: it cannot be read (a damaged one can: the
// change keeps it aside whole first) or written, or, with `mustExist`, there
// is none. A collection without a list takes fonts as an empty one.
void CheckCanChange(library::FontLocations &library, const QString &name, bool mustExist)
{
    library.LoadCollectionFonts(name);
    const QString path = DataFilePath(library::CollectionFileName(name));
    if (mustExist && !QFileInfo::exists(path))
        ThrowNoListOfFonts(name);
    if (const QString problem = WriteProblem(path); !problem.isEmpty()) {
        throw framework::IOException(
            QStringLiteral("The list of fonts of the Font Collection \"%1\" cannot be saved: \"%2\": %3.")
                .arg(name, path, problem),
            EACCES);
    }
}

QString NotAddedText(const QString &name, const QString &why)
{
    return QStringLiteral("No font was added to the Font Collection \"%1\".\n\n%2")
        .arg(Utilities::Isolated(name), why);
}

// Appends to the collection `name` every candidate whose name it does not
// hold yet (letter case aside), and rewrites its file whole. Returns what
// came of it for the status line, and in `change` where a damaged list was
// kept aside, or throws why nothing was added: a file that cannot be read or
// written is left as it was.
QString MergeIntoCollection(library::FontLocations &library, const QString &name, const FontList &candidates,
                            library::ListChange &change)
{
    CheckCanChange(library, name, false);
    qsizetype added = 0;
    change = library.ChangeCollectionFonts(name, [&](const std::optional<FontList> &stored) {
        FontList fonts = stored.value_or(FontList());
        QSet<QString> names = NameKeys(fonts);
        for (const std::shared_ptr<library::FontFace> &candidate : candidates) {
            const QString key = NameKey(candidate);
            if (names.contains(key))
                continue;
            names.insert(key);
            fonts.append(candidate);
            ++added;
        }
        return fonts;
    });
    return QStringLiteral("%1 added to the Font Collection \"%2\"; %3 there already.")
        .arg(FontCount(added), Utilities::Isolated(name), QString::number(candidates.size() - added));
}

} // namespace

QString LocationPanel::ChooseCollectionToAddTo()
{
    QStringList names;
    for (int row = 0; row < CollectionList()->RowCount(); ++row)
        names.append(CollectionList()->RowTextAt(row));
    const AddToCollectionWindow::NewCollection newCollection{
        [this](const QString &name) { return NewCollectionCanTakeFonts(name); },
        [this](const QString &name) {
            return SaveNewFontCollection(name);
        }};
    QString name;
    try {
        name = AddToCollectionWindow::ShowDialog(names, mLastCollectionUsed, window(), newCollection);
    } catch (const framework::Exception &error) {
        // The new collection could not be made.
        Utilities::ShowStopMessage(error.Message());
        return QString();
    }
    if (!name.isEmpty())
        mLastCollectionUsed = name;
    return name;
}

void LocationPanel::AddFontsToCollection(const QString &name,
                                         const QList<std::shared_ptr<library::FontFace>> &fonts)
{
    auto &library = Library();
    QString result;
    QString failure;
    library::ListChange change;
    {
        const WaitCursor wait;
        try {
            result = MergeIntoCollection(library, name, fonts, change);
        } catch (const framework::Exception &error) {
            failure = NotAddedText(name, error.Message());
        }
    }
    if (!failure.isEmpty()) {
        emit StatusMessage(QStringLiteral("No font was added to the Font Collection \"%1\".").arg(name));
        Utilities::ShowStopMessage(failure);
        return;
    }
    emit StatusMessage(result);
    if (const QString kept = KeptAsideText(change); !kept.isEmpty())
        Utilities::ShowCautionMessage(kept);
}

bool LocationPanel::NewCollectionCanTakeFonts(const QString &name)
{
    // The collection list must take the name, and its new list of fonts the
    // fonts: either refusal would make the question pointless.
    if (!mCollections->CanChange())
        return false;
    auto &library = Library();
    try {
        const QString listPath = DataFilePath(kCollectionsFile);
        if (const QString problem = WriteProblem(listPath); !problem.isEmpty()) {
            throw framework::IOException(
                QStringLiteral("The list file \"%1\" cannot be saved: %2.").arg(listPath, problem), EACCES);
        }
        // A list of fonts left under that name must be read, or its fonts
        // would be lost.
        CheckCanChange(library, name, false);
    } catch (const framework::Exception &error) {
        Utilities::ShowStopMessage(
            QStringLiteral("The Font Collection \"%1\" cannot be made.\n\n%2").arg(name, error.Message()));
        return false;
    }
    return true;
}

void LocationPanel::AddSelectedFontsToCollection()
{
    // A load under way is changing the fonts that the selection points at.
    if (mTasks.IsRunning())
        return;
    if (mFontArea.SelectedFonts().isEmpty()) {
        Utilities::ShowMessage(QStringLiteral("There are no fonts selected."));
        return;
    }
    auto &library = Library();
    const FontList candidates = FontsAt(library.AllFonts, mFontArea.SelectedFonts());
    const QString name = ChooseCollectionToAddTo();
    if (name.isEmpty())
        return;
    AddFontsToCollection(name, candidates);
}

void LocationPanel::AddFontToCollection(qint64 index)
{
    if (mTasks.IsRunning())
        return;
    auto &library = Library();
    if (index < 0 || index >= library.AllFonts.size() || !library.AllFonts.at(index))
        return;
    const FontList candidates{library.AllFonts.at(index)};
    const QString name = ChooseCollectionToAddTo();
    if (name.isEmpty())
        return;
    AddFontsToCollection(name, candidates);
}

void LocationPanel::DropOnCollectionRow(int row, const QMimeData *item)
{
    if (mTasks.IsRunning())
        return;
    // A drop below the last row, or on an empty list, names no collection.
    const qsizetype index = mCollections->IndexOfRow(row);
    if (index < 0)
        return;
    auto &library = Library();
    // A drag from the font area carries its fonts (the whole selection when
    // a selected panel was dragged); any other drop adds the fonts selected
    // now.
    const FontList dragged = FontPanelContainer::DraggedFonts(item);
    AddFontsToCollection(library.FontCollections.at(index),
                         !dragged.isEmpty() ? dragged : FontsAt(library.AllFonts, mFontArea.SelectedFonts()));
}

void LocationPanel::RemoveSelectedFontsFromCollection()
{
    if (mFontArea.SelectedFonts().isEmpty() || mTasks.IsRunning())
        return;
    const int row = CollectionList()->SelectedRowIndex();
    const QString name = row < 0 ? QString() : CollectionList()->RowTextAt(row);
    if (name.isEmpty()) {
        Utilities::ShowMessage(QStringLiteral("No Font Collection selected"));
        return;
    }
    if (mShown.kind != Shown::Collection) {
        Utilities::ShowMessage(QStringLiteral("You need to be displaying a Font Collection."));
        return;
    }
    const auto notRemoved = [&name](const framework::Exception &error) {
        return QStringLiteral("No font was removed from the Font Collection \"%1\".\n\n%2")
            .arg(Utilities::Isolated(name), error.Message());
    };
    auto &library = Library();
    // A list that could not be changed is told before the question.
    try {
        CheckCanChange(library, name, true);
    } catch (const framework::Exception &error) {
        Utilities::ShowStopMessage(notRemoved(error));
        return;
    }
    // The question counts the fonts that it acts on, which are the fonts
    // marked in the font area.
    const FontList removed = FontsAt(library.AllFonts, mFontArea.SelectedFonts());
    if (!Utilities::AskYesNo(QStringLiteral("Do you want to delete ") + SelectedCount(removed.size()) +
                             QStringLiteral(" from Font Collection: ") + name))
        return;

    QString failure;
    qsizetype entriesRemoved = 0;
    library::ListChange change;
    {
        const WaitCursor wait;
        try {
            // Read again: the file may have changed while the question was open.
            CheckCanChange(library, name, true);
            change = library.ChangeCollectionFonts(name, [&](const std::optional<FontList> &stored) {
                if (!stored)
                    ThrowNoListOfFonts(name);
                const QSet<QString> names = NameKeys(removed);
                FontList remaining;
                remaining.reserve(stored->size());
                for (const std::shared_ptr<library::FontFace> &font : *stored) {
                    if (!names.contains(NameKey(font)))
                        remaining.append(font);
                }
                entriesRemoved = stored->size() - remaining.size();
                return remaining;
            });
        } catch (const framework::Exception &error) {
            failure = notRemoved(error);
        }
    }
    if (!failure.isEmpty()) {
        Utilities::ShowStopMessage(failure);
        return;
    }
    if (const QString kept = KeptAsideText(change); !kept.isEmpty())
        Utilities::ShowCautionMessage(kept);
    // Choosing the row again loads the collection as its file now stands;
    // what was removed is told once that load has said what it shows.
    const QString result = QStringLiteral("Removed ") + FontCount(entriesRemoved) +
                           QStringLiteral(" from Font Collection: ") + Utilities::Isolated(name);
    mStatusAfterLoad = result;
    CollectionList()->SetSelectedRowIndex(row);
    if (!mTasks.IsRunning()) {
        mStatusAfterLoad.clear();
        emit StatusMessage(result);
    }
}

void LocationPanel::FontTaskEnded()
{
    if (!mStatusAfterLoad.isEmpty())
        emit StatusMessage(std::exchange(mStatusAfterLoad, QString()));
}

// ---- Copying a collection to a folder -----------------------------------------------

void LocationPanel::CopyCollectionToFolder()
{
    framework::FolderChooserRequest request;
    request.parent = window();
    request.title = QStringLiteral("Destination Folder");
    request.actionCaption = QStringLiteral("Select");
    request.prompt = QStringLiteral("Select a folder to copy the Font Collection to.");
    request.initialFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = framework::ChooseFolder(request);
    if (folder.isEmpty())
        return;
    const QFileInfo destination(folder);
    if (!destination.isDir() || !destination.isWritable()) {
        Utilities::ShowStopMessage(QStringLiteral("The destination folder is not writable."));
        return;
    }

    // The files as they are now: the copy lets the event loop turn.
    QList<framework::FolderItem> files;
    for (const std::shared_ptr<library::FontFace> &font : Library().AllFonts)
        files.append(font ? font->Path : framework::FolderItem());

    font_file_copy::Summary summary;
    {
        const WaitCursor wait;
        // Shown only when the copy takes a while.
        QProgressDialog progress(QStringLiteral("Copying font files..."), QStringLiteral("Cancel"), 0,
                                 int(files.size()), window());
        progress.setObjectName(QStringLiteral("CopyProgress"));
        progress.setWindowTitle(QStringLiteral("Copy collection to folder"));
        // Its Cancel (and Esc) stops the copy: the files copied stay, the one
        // being copied goes. While it shows, nothing else takes input.
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setMinimumDuration(kCopyProgressAfterMilliseconds);
        // Counts the wait from here: without a first value the dialog keeps
        // its own default wait of four seconds.
        progress.setValue(0);
        summary = font_file_copy::CopyFontFiles(
            files, folder, [&progress](qsizetype done) { progress.setValue(int(done)); },
            [&progress] { return progress.wasCanceled(); });
    }
    emit StatusMessage(font_file_copy::StatusText(summary, folder));
    const QString text = font_file_copy::SummaryText(summary, folder);
    if (summary.failures.isEmpty())
        Utilities::ShowMessage(text);
    else
        Utilities::ShowCautionMessage(text);
}
