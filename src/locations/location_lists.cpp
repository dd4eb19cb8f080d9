// The main window's location lists: the font folders and collections, the
// installed-fonts button, and the entries' commands.

#include "framework/app_data_folder.h"
#include "framework/exceptions.h"
#include "framework/folder_chooser.h"
#include "framework/list_box.h"
#include "library/collection_name.h"
#include "library/font_folder.h"
#include "library/font_locations.h"
#include "locations/add_to_collection_dialog.h"
#include "locations/font_collection_dialog.h"
#include "locations/font_file_copy.h"
#include "locations/font_folder_dialog.h"
#include "locations/splitter.h"
#include "shell/application.h"
#include "shell/main_window.h"
#include "shell/utilities.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QPainter>
#include <QProgressDialog>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSelectFontFolder = QStringLiteral("Please select a Font Folder");
const QString kSelectFontCollection = QStringLiteral("Please select a Font Collection");

// Shows a group box's caption only while the box is wide enough for all of
// it: the folded locations panel is a strip too narrow for its caption.
class WholeCaption : public QObject
{
public:
    explicit WholeCaption(QGroupBox *box) : QObject(box), mBox(box), mCaption(box->title())
    {
        box->installEventFilter(this);
        Fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == mBox && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
            Fit();
        return false;
    }

private:
    void Fit()
    {
        // The caption stands a little in from the box's left edge.
        const int needed = mBox->fontMetrics().horizontalAdvance(mCaption) + mBox->fontMetrics().height();
        mBox->setTitle(mBox->width() >= needed ? mCaption : QString());
    }

    QGroupBox *mBox;
    QString mCaption;
};

// Said when a list whose file could not be read is not changed.
QString UnreadListText(const QString &readError)
{
    return readError +
           QStringLiteral("\n\nUntil the file can be read, the list is not changed, so that nothing "
                          "it holds is lost.");
}

// Tells why a list just rebuilt could not be read again, if it could not.
void ReportUnreadList(const QString &readError)
{
    if (!readError.isEmpty())
        Utilities::ShowCautionMessage(UnreadListText(readError));
}

// Row backgrounds: light rows alternate with the list's own background; dark
// rows alternate between two near-blacks.
const QColor kLightEvenRow(0xE6, 0xED, 0xF7);
const QColor kDarkEvenRow(0x29, 0x26, 0x26);
const QColor kDarkOddRow(0x21, 0x1E, 0x1E);

// Whether the palette is a dark appearance: light text on a dark window.
bool IsDarkPalette(const QPalette &palette)
{
    constexpr int kMiddleLightness = 128;
    return palette.color(QPalette::Window).lightness() < kMiddleLightness;
}

// Runs `save`; when it throws, runs `undo` first, so that the list in memory
// and its rows keep matching the file, and passes the error on.
template<typename Save, typename Undo> void SaveOrUndo(Save save, Undo undo)
{
    try {
        save();
    } catch (...) {
        undo();
        throw;
    }
}

// Gives every row the index of its entry, which after a reorder is its
// position again.
void NumberRowTags(framework::ListBox &list)
{
    for (int row = 0; row < list.RowCount(); ++row)
        list.SetRowTagAt(row, qint64(row));
}

// Moves the selected row's entry of `entries` to `newPosition`, saves, and
// moves the row with it; the rows' tags match their positions at once. A
// failed save moves nothing back and forth: the entries are restored and the
// error passes on before any row moves.
template<typename Entries, typename Save>
void MoveSelectedEntry(framework::ListBox &list, Entries &entries, int newPosition, Save save)
{
    const int old = list.SelectedRowIndex();
    if (old < 0 || old >= entries.size() || newPosition < 0 || newPosition >= entries.size() ||
        list.RowCount() != entries.size())
        return;
    entries.move(old, newPosition);
    SaveOrUndo(save, [&] { entries.move(newPosition, old); });
    list.MoveRow(old, newPosition);
    NumberRowTags(list);
}

// Adds a row for every folder, tagged with the folder's index.
void AddFolderRows(framework::ListBox &list, const QList<std::shared_ptr<library::FontFolder>> &folders)
{
    for (qsizetype i = 0; i < folders.size(); ++i)
        list.AddRow(framework::CheckNotNil(folders.at(i), "a font folder")->Name, qint64(i));
}

// Each folder's name and path, to tell whether a list read again differs.
QStringList FolderEntries(const QList<std::shared_ptr<library::FontFolder>> &folders)
{
    QStringList entries;
    for (const auto &folder : folders)
        entries << framework::CheckNotNil(folder, "a font folder")->Name << folder->Folder;
    return entries;
}

// Adds a row for every collection, tagged with the collection's index.
void AddCollectionRows(framework::ListBox &list, const QStringList &collections)
{
    for (qsizetype i = 0; i < collections.size(); ++i)
        list.AddRow(collections.at(i), qint64(i));
}

} // namespace

// ---- Rebuilding the lists -----------------------------------------------------

void MainWindow::LoadFontFolders()
{
    mFontFolderListBox->RemoveAllRows();
    try {
        framework::CheckNotNil(mFontLocations, "the font library")->LoadFontFolders();
    } catch (const framework::Exception &) {
        // The library keeps the list as it was and the reason, which the
        // caller reports; the rows show that list.
    }
    if (mFontLocations->FontFolders.isEmpty())
        return;
    AddFolderRows(*mFontFolderListBox, mFontLocations->FontFolders);
    ClearFontDisplay();
}

void MainWindow::LoadFontCollections()
{
    mCollectionListBox->RemoveAllRows();
    try {
        framework::CheckNotNil(mFontLocations, "the font library")->LoadFontCollections();
    } catch (const framework::Exception &) {
        // As for the folders: kept in the library, reported by the caller.
    }
    if (mFontLocations->FontCollections.isEmpty())
        return;
    AddCollectionRows(*mCollectionListBox, mFontLocations->FontCollections);
    ClearFontDisplay();
}

std::shared_ptr<library::FontFolder> MainWindow::FolderOfRow(int row) const
{
    if (row < 0 || !mFontLocations)
        return nullptr;
    bool ok = false;
    const qint64 index = mFontFolderListBox->RowTagAt(row).toLongLong(&ok);
    if (!ok || index < 0 || index >= mFontLocations->FontFolders.size())
        return nullptr;
    return mFontLocations->FontFolders.at(index);
}

bool MainWindow::FolderListCanChange()
{
    auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
    if (library.FontFoldersReadError().isEmpty())
        return true;
    const QStringList shown = FolderEntries(library.FontFolders);
    try {
        library.LoadFontFolders();
    } catch (const framework::Exception &) {
        // A damaged file still gives its whole entries; when it was edited
        // meanwhile, the rows must follow them, or their tags would lead to
        // other folders.
        if (FolderEntries(library.FontFolders) != shown) {
            mFontFolderListBox->RemoveAllRows();
            AddFolderRows(*mFontFolderListBox, library.FontFolders);
        }
        Utilities::ShowStopMessage(UnreadListText(library.FontFoldersReadError()));
        return false;
    }
    // The file's own list takes the rows; the font area keeps what it shows.
    mFontFolderListBox->RemoveAllRows();
    AddFolderRows(*mFontFolderListBox, library.FontFolders);
    return true;
}

bool MainWindow::CollectionListCanChange()
{
    auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
    if (library.CollectionsReadError().isEmpty())
        return true;
    try {
        library.LoadFontCollections();
    } catch (const framework::Exception &) {
        Utilities::ShowStopMessage(UnreadListText(library.CollectionsReadError()));
        return false;
    }
    mCollectionListBox->RemoveAllRows();
    AddCollectionRows(*mCollectionListBox, library.FontCollections);
    return true;
}

void MainWindow::ReportUnreadLists()
{
    const auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
    QStringList errors;
    for (const QString &error : {library.FontFoldersReadError(), library.CollectionsReadError()}) {
        // A data folder that cannot be made fails both lists alike.
        if (!error.isEmpty() && !errors.contains(error))
            errors.append(error);
    }
    if (errors.isEmpty())
        return;
    const QString message = UnreadListText(errors.join(QStringLiteral("\n\n")));
    // After the window has come up, over it.
    QTimer::singleShot(0, this, [message] { Utilities::ShowCautionMessage(message); });
}

qsizetype MainWindow::CollectionIndexOfRow(int row) const
{
    if (row < 0 || !mFontLocations)
        return -1;
    bool ok = false;
    const qint64 index = mCollectionListBox->RowTagAt(row).toLongLong(&ok);
    if (!ok || index < 0 || index >= mFontLocations->FontCollections.size())
        return -1;
    return index;
}

// ---- The splitter ----------------------------------------------------------------

void MainWindow::LocationSplitter_Open()
{
    mLocationSplitter->AddControl(mLocationBox, true);
    mLocationSplitter->AddControl(mFontBox, false);
    new WholeCaption(mLocationBox);
}

void MainWindow::LocationSplitter_Docked(bool)
{
    UpdateFontDisplay();
    repaint();
}

void MainWindow::LocationSplitter_Undocked(bool before)
{
    LocationSplitter_Docked(before);
}

// ---- Choosing a location -------------------------------------------------------

void MainWindow::LocationListLeft(const QString &prompt)
{
    ResetFontDisplay();
    // After the reset, whose own status text ("No fonts found") says less.
    UpdateStatus(prompt);
    EnableToolbarButtons();
}

void MainWindow::TellLater(const QString &message)
{
    // A selection event may come in the middle of a mouse press on the list;
    // the box waits until that press is handled.
    QTimer::singleShot(0, this, [message] { Utilities::ShowCautionMessage(message); });
}

void MainWindow::FontFolderListBox_SelectionChanged()
{
    // One task at a time: a choice made while one runs is ignored.
    if (FontTaskRunning())
        return;
    const int row = mFontFolderListBox->SelectedRowIndex();
    if (row < 0) {
        LocationListLeft(kSelectFontFolder);
        return;
    }
    const std::shared_ptr<library::FontFolder> folder = FolderOfRow(row);
    // A folder that cannot be shown leaves the location shown as it was:
    // nothing is reset before the folder is known to be there. Its row stays
    // chosen, for Edit to mend it.
    if (folder && !folder->Folder.isEmpty()) {
        const QString path = QDir::fromNativeSeparators(folder->Folder);
        if (!QDir::isAbsolutePath(path) || !QFileInfo(path).isDir()) {
            TellLater(QStringLiteral("The folder of the Font Folder \"%1\" cannot be found:\n%2\n\n"
                                     "Choose its folder again with Edit.")
                          .arg(folder->Name, folder->Folder));
            // The row is chosen now: Edit and Delete must be on to mend it.
            EnableToolbarButtons();
            return;
        }
    }
    mCollectionListBox->SetSelectedRowIndex(-1);
    mFontLocation = folder;
    if (!mFontLocation || mFontLocation->Folder.isEmpty())
        return;
    mDisplayShowing = DISPLAY_TYPE::FONT_FOLDER;
    mFontBox->setTitle(QStringLiteral("Font Folder: ") + mFontFolderListBox->RowTextAt(row));
    StartFontTask(mFontLoadingThread);
}

namespace {

// Why the collection's list of fonts would lose lines if it were rewritten,
// told as it is shown; empty when the list is whole, and when it cannot be
// read at all, which its load tells by itself.
QString DamagedCollectionText(library::FontLocations &library, const QString &name)
{
    try {
        library.LoadCollectionFontsForRewrite(name);
        return QString();
    } catch (const framework::Exception &damage) {
        try {
            library.LoadCollectionFonts(name);
        } catch (const framework::Exception &) {
            return QString();
        }
        return damage.Message() + QStringLiteral("\n\nOnly the fonts of its whole entries are shown.");
    }
}

} // namespace

void MainWindow::CollectionListBox_SelectionChanged()
{
    if (FontTaskRunning())
        return;
    const int row = mCollectionListBox->SelectedRowIndex();
    if (row < 0) {
        LocationListLeft(kSelectFontCollection);
        return;
    }
    const QString name = mCollectionListBox->RowTextAt(row);
    // A name from an edited list file may not be usable as a file name; its
    // row stays chosen, for Edit to rename it or Delete to remove it. The
    // location shown stays as it was: nothing is reset before the name is
    // known to be usable.
    if (const QString problem = library::CollectionNameProblem(name);
        !name.trimmed().isEmpty() && !problem.isEmpty()) {
        TellLater(problem + QStringLiteral("\n\nRename the Font Collection with Edit to use it."));
        // The row is chosen now: Edit and Delete must be on to mend it.
        EnableToolbarButtons();
        return;
    }
    mFontFolderListBox->SetSelectedRowIndex(-1);
    if (name.trimmed().isEmpty())
        return;
    mDisplayShowing = DISPLAY_TYPE::FONT_COLLECTION;
    mCurrentCollectionName = name;
    mFontBox->setTitle(QStringLiteral("Font Collection: ") + name);
    if (const QString damage = DamagedCollectionText(*mFontLocations, name); !damage.isEmpty())
        TellLater(damage);
    StartFontTask(mFontLoadingThread);
}

void MainWindow::WindowsFontsButton_Pressed()
{
    if (FontTaskRunning())
        return;
    mFontFolderListBox->SetSelectedRowIndex(-1);
    mCollectionListBox->SetSelectedRowIndex(-1);
    mDisplayShowing = DISPLAY_TYPE::WINDOWS_FONTS;
    mFontBox->setTitle(QStringLiteral("Installed Fonts"));
    StartFontTask(mFontLoadingThread);
}

// ---- Reordering, painting and drops ------------------------------------------

bool MainWindow::FontFolderListBox_DragReorderRows(int newPosition, int)
{
    auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
    // The file is read again at the next New, Edit or Delete: rebuilding
    // the rows here would pull them from under the drop.
    if (!library.FontFoldersReadError().isEmpty()) {
        const QString message = UnreadListText(library.FontFoldersReadError());
        QTimer::singleShot(0, this, [message] { Utilities::ShowStopMessage(message); });
        return true;
    }
    MoveSelectedEntry(*mFontFolderListBox, library.FontFolders, newPosition,
                      [&] { library.SaveFontFolders(); });
    // The row is where it belongs already, with its tag renumbered.
    return true;
}

bool MainWindow::CollectionListBox_DragReorderRows(int newPosition, int)
{
    auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
    if (!library.CollectionsReadError().isEmpty()) {
        const QString message = UnreadListText(library.CollectionsReadError());
        QTimer::singleShot(0, this, [message] { Utilities::ShowStopMessage(message); });
        return true;
    }
    MoveSelectedEntry(*mCollectionListBox, library.FontCollections, newPosition,
                      [&] { library.SaveCollections(); });
    return true;
}

bool MainWindow::PaintLocationRowBackground(QPainter &g, int row) const
{
    const QRect cell = g.window();
    const bool even = row % 2 == 0;
    if (IsDarkPalette(palette()))
        g.fillRect(cell, even ? kDarkEvenRow : kDarkOddRow);
    else if (even)
        g.fillRect(cell, kLightEvenRow);
    // The list paints the text and the selection over it.
    return false;
}

bool MainWindow::FontFolderListBox_PaintCellBackground(QPainter &g, int row, int)
{
    return PaintLocationRowBackground(g, row);
}

bool MainWindow::CollectionListBox_PaintCellBackground(QPainter &g, int row, int)
{
    return PaintLocationRowBackground(g, row);
}

void MainWindow::FontFolderListBox_Opening()
{
    // Fonts dragged from the font area carry text; only the collection list
    // does something with them.
    mFontFolderListBox->SetAcceptsDroppedText(true);
}

void MainWindow::CollectionListBox_Opening()
{
    mCollectionListBox->SetAcceptsDroppedText(true);
}

// ---- Folder entries ------------------------------------------------------------

void MainWindow::NewFontFolder()
{
    if (!FolderListCanChange())
        return;
    auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
    const std::shared_ptr<library::FontFolder> folder =
        FontFolderWindow::ShowFontFolderDialog(library.FontFolders, this);
    if (!folder)
        return;
    library.AddFontFolder(folder);
    SaveOrUndo([&] { library.SaveFontFolders(); }, [&] { library.FontFolders.removeLast(); });
    mFontFolderListBox->AddRow(folder->Name, qint64(library.FontFolders.size() - 1));
}

void MainWindow::EditFontFolder()
{
    if (!FolderListCanChange())
        return;
    const int row = mFontFolderListBox->SelectedRowIndex();
    if (row < 0) {
        Utilities::ShowMessage(QStringLiteral("Please select a Font Folder."));
        return;
    }
    auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
    const std::shared_ptr<library::FontFolder> entry = FolderOfRow(row);
    if (!entry)
        return;
    const std::shared_ptr<library::FontFolder> edited =
        FontFolderWindow::ShowFontFolderDialog(library.FontFolders, entry, this);
    if (!edited)
        return;
    const library::FontFolder before = *entry;
    // The entry stays the same object: the folder shown may be this very one.
    entry->Name = edited->Name;
    entry->Folder = edited->Folder;
    SaveOrUndo([&] { library.SaveFontFolders(); }, [&] { *entry = before; });
    mFontFolderListBox->SetRowTextAt(row, entry->Name);
}

void MainWindow::DeleteFontFolder()
{
    if (!FolderListCanChange())
        return;
    const int row = mFontFolderListBox->SelectedRowIndex();
    if (row < 0) {
        Utilities::ShowMessage(QStringLiteral("Please select a Font Folder."));
        return;
    }
    if (!Utilities::AskYesNo(QStringLiteral("Do you want to delete Font Folder: ") +
                             mFontFolderListBox->RowTextAt(row)))
        return;
    auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
    const std::shared_ptr<library::FontFolder> entry = FolderOfRow(row);
    if (!entry)
        return;
    const qsizetype index = library.FontFolders.indexOf(entry);
    library.FontFolders.removeAt(index);
    SaveOrUndo([&] { library.SaveFontFolders(); }, [&] { library.FontFolders.insert(index, entry); });
    // Only the entry goes: the folder and its fonts stay on disk.
    LoadFontFolders();
    ReportUnreadList(library.FontFoldersReadError());
}

// ---- Collection entries --------------------------------------------------------

void MainWindow::NewFontCollection()
{
    if (!CollectionListCanChange())
        return;
    const QString name = FontCollectionWindow::ShowFontCollectionDialog(
        framework::CheckNotNil(mFontLocations, "the font library")->FontCollections, this);
    SaveNewFontCollection(name);
}

bool MainWindow::SaveNewFontCollection(const QString &name)
{
    if (name.isEmpty())
        return false;
    // The name becomes part of a file name; the dialogs refuse such names
    // already, and nothing is stored under one that slips through.
    if (const QString problem = library::CollectionNameProblem(name); !problem.isEmpty())
        throw library::InvalidCollectionNameException(name, problem);
    if (!CollectionListCanChange())
        return false;
    auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
    library.AddCollection(name);
    SaveOrUndo([&] { library.SaveCollections(); }, [&] { library.FontCollections.removeLast(); });
    mCollectionListBox->AddRow(name, qint64(library.FontCollections.size() - 1));
    return true;
}

void MainWindow::EditFontCollection()
{
    if (!CollectionListCanChange())
        return;
    const int row = mCollectionListBox->SelectedRowIndex();
    if (row < 0) {
        Utilities::ShowMessage(QStringLiteral("Please select a Font Collection."));
        return;
    }
    auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
    const qsizetype index = CollectionIndexOfRow(row);
    if (index < 0)
        return;
    const QString oldName = library.FontCollections.at(index);
    const QString newName =
        FontCollectionWindow::ShowFontCollectionDialog(library.FontCollections, oldName, this);
    if (newName.isEmpty())
        return;

    // A name that cannot be a file name (from an edited list file) never
    // had a list of fonts of this program's: there is nothing to move, and
    // nothing is looked for outside the data folder. The collection then
    // goes on under the new name like a new one.
    const bool oldNameHasFile = library::CollectionNameProblem(oldName).isEmpty();

    // The collection's fonts move first: when they cannot, the collection
    // keeps its name and the user learns why.
    if (oldNameHasFile) {
        try {
            library.RenameCollectionFile(oldName, newName);
        } catch (const framework::Exception &error) {
            Utilities::ShowStopMessage(error.Message());
            return;
        }
    }
    library.FontCollections[index] = newName;
    SaveOrUndo([&] { library.SaveCollections(); },
               [&] {
                   library.FontCollections[index] = oldName;
                   try {
                       if (oldNameHasFile)
                           library.RenameCollectionFile(newName, oldName);
                   } catch (const framework::Exception &) {
                       // The save's error is the one to report.
                   }
               });
    mCollectionListBox->SetRowTextAt(row, newName);
    // The collection shown keeps its fonts, which now go by the new name.
    if (mDisplayShowing == DISPLAY_TYPE::FONT_COLLECTION && mCurrentCollectionName == oldName) {
        mCurrentCollectionName = newName;
        mFontBox->setTitle(QStringLiteral("Font Collection: ") + newName);
    }
}

void MainWindow::DeleteFontCollection()
{
    if (!CollectionListCanChange())
        return;
    const int row = mCollectionListBox->SelectedRowIndex();
    if (row < 0) {
        Utilities::ShowMessage(QStringLiteral("Please select a Font Collection."));
        return;
    }
    if (!Utilities::AskYesNo(QStringLiteral("Do you want to delete Font Collection: ") +
                             mCollectionListBox->RowTextAt(row)))
        return;
    auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
    const qsizetype index = CollectionIndexOfRow(row);
    if (index < 0)
        return;
    const QString name = library.FontCollections.takeAt(index);
    SaveOrUndo([&] { library.SaveCollections(); }, [&] { library.FontCollections.insert(index, name); });
    LoadFontCollections();
    ReportUnreadList(library.CollectionsReadError());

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
                .arg(name, error.Message()));
    }
}

// ---- Adding and removing fonts ----------------------------------------------------

namespace {

using FontList = library::FontLocations::FontList;

const QString kCollectionsFile = QStringLiteral("FontCollections.cfg");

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
    return framework::CheckNotNil(font, "a font of the collection")->Name.toCaseFolded();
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

// Where a list file of the data folder lies.
QString DataFilePath(const QString &fileName)
{
    return framework::AppDataFolder().Child(fileName).NativePath();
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

// The collection's fonts, read whole for a rewrite, once it is known that the
// rewrite can be saved. Throws framework::IOException, naming the collection,
// when the list cannot be read whole or written, or, with `mustExist`, when
// there is none; a collection without a list reads as empty otherwise.
FontList ReadForChange(library::FontLocations &library, const QString &name, bool mustExist)
{
    const std::optional<FontList> stored = library.LoadCollectionFontsForRewrite(name);
    if (!stored && mustExist) {
        throw framework::IOException(
            QStringLiteral("The list of fonts of the Font Collection \"%1\" cannot be found.").arg(name),
            ENOENT);
    }
    const QString path = DataFilePath(library::CollectionFileName(name));
    if (const QString problem = WriteProblem(path); !problem.isEmpty()) {
        throw framework::IOException(
            QStringLiteral("The list of fonts of the Font Collection \"%1\" cannot be saved: \"%2\": %3.")
                .arg(name, path, problem),
            EACCES);
    }
    return stored.value_or(FontList());
}

QString NotAddedText(const QString &name, const QString &why)
{
    return QStringLiteral("No font was added to the Font Collection \"%1\".\n\n%2").arg(name, why);
}

// Appends to the collection `name` every candidate whose name it does not
// hold yet (letter case aside), and rewrites its file whole. Returns what
// came of it for the status line, or throws why nothing was added: a file
// that cannot be read whole or written is left as it was.
QString MergeIntoCollection(library::FontLocations &library, const QString &name, const FontList &candidates)
{
    FontList stored = ReadForChange(library, name, false);
    QSet<QString> names = NameKeys(stored);
    qsizetype added = 0;
    for (const std::shared_ptr<library::FontFace> &candidate : candidates) {
        const QString key = NameKey(candidate);
        if (names.contains(key))
            continue;
        names.insert(key);
        stored.append(candidate);
        ++added;
    }
    library.SaveCollectionfonts(name, stored);
    return QStringLiteral("%1 added to the Font Collection \"%2\"; %3 there already.")
        .arg(FontCount(added), name, QString::number(candidates.size() - added));
}

// Asks in the add-to-collection dialog which of the window's collections the
// fonts go to, and remembers the choice for the next time; empty when
// nothing is to be added.
QString ChooseCollectionToAddTo(MainWindow &window)
{
    const framework::ListBox &list =
        *framework::CheckNotNil(window.CollectionListBox(), "the collection list");
    QStringList names;
    for (int row = 0; row < list.RowCount(); ++row)
        names.append(list.RowTextAt(row));
    QString name;
    try {
        name = AddToCollectionWindow::ShowDialog(names, window.LastCollectionUsed(), &window);
    } catch (const framework::Exception &error) {
        // The new collection could not be made.
        Utilities::ShowStopMessage(error.Message());
        return QString();
    }
    if (!name.isEmpty())
        window.SetLastCollectionUsed(name);
    return name;
}

} // namespace

void MainWindow::AddFontsToCollection(const QString &name,
                                      const QList<std::shared_ptr<library::FontFace>> &fonts)
{
    auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
    QString result;
    QString failure;
    {
        const WaitCursor wait;
        try {
            result = MergeIntoCollection(library, name, fonts);
        } catch (const framework::Exception &error) {
            failure = NotAddedText(name, error.Message());
        }
    }
    if (!failure.isEmpty()) {
        UpdateStatus(QStringLiteral("No font was added to the Font Collection \"%1\".").arg(name));
        Utilities::ShowStopMessage(failure);
        return;
    }
    UpdateStatus(result);
}

bool MainWindow::NewCollectionCanTakeFonts(const QString &name)
{
    // The collection list must take the name, and its new list of fonts the
    // fonts: either refusal would make the question pointless.
    if (!CollectionListCanChange())
        return false;
    auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
    try {
        const QString listPath = DataFilePath(kCollectionsFile);
        if (const QString problem = WriteProblem(listPath); !problem.isEmpty()) {
            throw framework::IOException(
                QStringLiteral("The list file \"%1\" cannot be saved: %2.").arg(listPath, problem), EACCES);
        }
        // A list of fonts left under that name must be read whole, or its
        // fonts would be lost.
        ReadForChange(library, name, false);
    } catch (const framework::Exception &error) {
        Utilities::ShowStopMessage(
            QStringLiteral("The Font Collection \"%1\" cannot be made.\n\n%2").arg(name, error.Message()));
        return false;
    }
    return true;
}

void MainWindow::AddSelectedFontsToCollection()
{
    // A load under way is changing the fonts that the selection points at.
    if (FontTaskRunning())
        return;
    if (mSelectedFonts.isEmpty()) {
        Utilities::ShowMessage(QStringLiteral("There are no fonts selected."));
        return;
    }
    auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
    const FontList candidates = FontsAt(library.AllFonts, mSelectedFonts);
    const QString name = ChooseCollectionToAddTo(*this);
    if (name.isEmpty())
        return;
    AddFontsToCollection(name, candidates);
}

void MainWindow::AddFontByIndexToCollection(qint64 index)
{
    if (FontTaskRunning())
        return;
    auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
    if (index < 0 || index >= library.AllFonts.size() || !library.AllFonts.at(index))
        return;
    const FontList candidates{library.AllFonts.at(index)};
    const QString name = ChooseCollectionToAddTo(*this);
    if (name.isEmpty())
        return;
    AddFontsToCollection(name, candidates);
}

void MainWindow::CollectionListBox_DropObjectOnRow(int, int, const QMimeData *, Qt::DropAction, int row, int)
{
    if (FontTaskRunning())
        return;
    // A drop below the last row, or on an empty list, names no collection.
    const qsizetype index = CollectionIndexOfRow(row);
    if (index < 0)
        return;
    auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
    // What the drag carries plays no part: the fonts are those selected now.
    AddFontsToCollection(library.FontCollections.at(index), FontsAt(library.AllFonts, mSelectedFonts));
}

void MainWindow::RemoveSelectedFontsFromCollection()
{
    if (mSelectedFonts.isEmpty() || FontTaskRunning())
        return;
    const int row = mCollectionListBox->SelectedRowIndex();
    const QString name = row < 0 ? QString() : mCollectionListBox->RowTextAt(row);
    if (name.isEmpty()) {
        Utilities::ShowMessage(QStringLiteral("No Font Collection selected"));
        return;
    }
    if (mDisplayShowing != DISPLAY_TYPE::FONT_COLLECTION) {
        Utilities::ShowMessage(QStringLiteral("You need to be displaying a Font Collection."));
        return;
    }
    const auto notRemoved = [&name](const framework::Exception &error) {
        return QStringLiteral("No font was removed from the Font Collection \"%1\".\n\n%2")
            .arg(name, error.Message());
    };
    auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
    // A list that could not be changed is told before the question.
    try {
        ReadForChange(library, name, true);
    } catch (const framework::Exception &error) {
        Utilities::ShowStopMessage(notRemoved(error));
        return;
    }
    if (!Utilities::AskYesNo(
            QStringLiteral("Do you want to delete the selected fonts from Font Collection: ") + name))
        return;

    const FontList removed = FontsAt(library.AllFonts, mSelectedFonts);
    QString failure;
    {
        const WaitCursor wait;
        try {
            // Read again: the file may have changed while the question was open.
            const FontList stored = ReadForChange(library, name, true);
            const QSet<QString> names = NameKeys(removed);
            FontList remaining;
            remaining.reserve(stored.size());
            for (const std::shared_ptr<library::FontFace> &font : stored) {
                if (!names.contains(NameKey(font)))
                    remaining.append(font);
            }
            library.SaveCollectionfonts(name, remaining);
        } catch (const framework::Exception &error) {
            failure = notRemoved(error);
        }
    }
    if (!failure.isEmpty()) {
        Utilities::ShowStopMessage(failure);
        return;
    }
    // Choosing the row again loads the collection as its file now stands.
    mCollectionListBox->SetSelectedRowIndex(row);
}

// ---- Copying a collection to a folder -----------------------------------------------

bool MainWindow::_CopyFromCollection_Action()
{
    framework::FolderChooserRequest request;
    request.parent = this;
    request.title = QStringLiteral("Destination Folder");
    request.actionCaption = QStringLiteral("Select");
    request.prompt = QStringLiteral("Select a folder to copy the Font Collection to.");
    request.initialFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = framework::ChooseFolder(request);
    if (folder.isEmpty())
        return true;
    const QFileInfo destination(folder);
    if (!destination.isDir() || !destination.isWritable()) {
        Utilities::ShowStopMessage(QStringLiteral("The destination folder is not writable."));
        return true;
    }

    // The files as they are now: the copy lets the event loop turn.
    QList<framework::FolderItem> files;
    for (const std::shared_ptr<library::FontFace> &font :
         framework::CheckNotNil(mFontLocations, "the font library")->AllFonts)
        files.append(font ? font->Path : framework::FolderItem());

    font_file_copy::Summary summary;
    {
        const WaitCursor wait;
        // Shown only when the copy takes a while.
        QProgressDialog progress(QStringLiteral("Copying font files..."), QString(), 0, int(files.size()),
                                 this);
        progress.setObjectName(QStringLiteral("CopyProgress"));
        progress.setWindowTitle(QStringLiteral("Copy collection to folder"));
        progress.setCancelButton(nullptr);
        progress.setMinimumDuration(kCopyProgressAfterMilliseconds);
        summary = font_file_copy::CopyFontFiles(
            files, folder, [&progress](qsizetype done) { progress.setValue(int(done)); });
    }
    UpdateStatus(font_file_copy::StatusText(summary, folder));
    const QString text = font_file_copy::SummaryText(summary, folder);
    if (summary.failures.isEmpty())
        Utilities::ShowMessage(text);
    else
        Utilities::ShowCautionMessage(text);
    return true;
}
