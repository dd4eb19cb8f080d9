// The main window's location lists: the font folders and collections, the
// installed-fonts button, and the entries' commands.

#include "framework/exceptions.h"
#include "framework/list_box.h"
#include "library/collection_name.h"
#include "library/font_folder.h"
#include "library/font_locations.h"
#include "locations/font_collection_dialog.h"
#include "locations/font_folder_dialog.h"
#include "locations/splitter.h"
#include "shell/main_window.h"
#include "shell/utilities.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QPainter>
#include <QTimer>

namespace {

const QString kSelectFontFolder = QStringLiteral("Please select a Font Folder");
const QString kSelectFontCollection = QStringLiteral("Please select a Font Collection");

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

} // namespace

// ---- Rebuilding the lists -----------------------------------------------------

void MainWindow::LoadFontFolders()
{
    mFontFolderListBox->RemoveAllRows();
    framework::CheckNotNil(mFontLocations, "the font library")->LoadFontFolders();
    if (mFontLocations->FontFolders.isEmpty())
        return;
    for (qsizetype i = 0; i < mFontLocations->FontFolders.size(); ++i) {
        const auto &folder = framework::CheckNotNil(mFontLocations->FontFolders.at(i), "a font folder");
        mFontFolderListBox->AddRow(folder->Name, qint64(i));
    }
    ClearFontDisplay();
}

void MainWindow::LoadFontCollections()
{
    mCollectionListBox->RemoveAllRows();
    framework::CheckNotNil(mFontLocations, "the font library")->LoadFontCollections();
    if (mFontLocations->FontCollections.isEmpty())
        return;
    for (qsizetype i = 0; i < mFontLocations->FontCollections.size(); ++i)
        mCollectionListBox->AddRow(mFontLocations->FontCollections.at(i), qint64(i));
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
    mCollectionListBox->SetSelectedRowIndex(-1);
    mFontLocation = FolderOfRow(row);
    if (!mFontLocation || mFontLocation->Folder.isEmpty())
        return;
    const QString path = QDir::fromNativeSeparators(mFontLocation->Folder);
    if (!QDir::isAbsolutePath(path) || !QFileInfo(path).isDir()) {
        TellLater(QStringLiteral("The folder of the Font Folder \"%1\" cannot be found:\n%2\n\n"
                                 "Choose its folder again with Edit.")
                      .arg(mFontLocation->Name, mFontLocation->Folder));
        return;
    }
    mDisplayShowing = DISPLAY_TYPE::FONT_FOLDER;
    mFontBox->setTitle(QStringLiteral("Font Folder: ") + mFontFolderListBox->RowTextAt(row));
    StartFontTask(mFontLoadingThread);
}

void MainWindow::CollectionListBox_SelectionChanged()
{
    if (FontTaskRunning())
        return;
    const int row = mCollectionListBox->SelectedRowIndex();
    if (row < 0) {
        LocationListLeft(kSelectFontCollection);
        return;
    }
    mFontFolderListBox->SetSelectedRowIndex(-1);
    const QString name = mCollectionListBox->RowTextAt(row);
    if (name.trimmed().isEmpty())
        return;
    // A name from an edited list file may not be usable as a file name.
    if (const QString problem = library::CollectionNameProblem(name); !problem.isEmpty()) {
        TellLater(problem);
        return;
    }
    mDisplayShowing = DISPLAY_TYPE::FONT_COLLECTION;
    mCurrentCollectionName = name;
    mFontBox->setTitle(QStringLiteral("Font Collection: ") + name);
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
    MoveSelectedEntry(*mFontFolderListBox, library.FontFolders, newPosition,
                      [&] { library.SaveFontFolders(); });
    // The row is where it belongs already, with its tag renumbered.
    return true;
}

bool MainWindow::CollectionListBox_DragReorderRows(int newPosition, int)
{
    auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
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

void MainWindow::CollectionListBox_DropObjectOnRow(int, int, const QMimeData *, Qt::DropAction, int, int) {}

// ---- Folder entries ------------------------------------------------------------

void MainWindow::NewFontFolder()
{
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
}

// ---- Collection entries --------------------------------------------------------

void MainWindow::NewFontCollection()
{
    const QString name = FontCollectionWindow::ShowFontCollectionDialog(
        framework::CheckNotNil(mFontLocations, "the font library")->FontCollections, this);
    SaveNewFontCollection(name);
}

void MainWindow::SaveNewFontCollection(const QString &name)
{
    if (name.isEmpty())
        return;
    // The name becomes part of a file name; the dialogs refuse such names
    // already, and nothing is stored under one that slips through.
    if (const QString problem = library::CollectionNameProblem(name); !problem.isEmpty())
        throw library::InvalidCollectionNameException(name, problem);
    auto &library = *framework::CheckNotNil(mFontLocations, "the font library");
    library.AddCollection(name);
    SaveOrUndo([&] { library.SaveCollections(); }, [&] { library.FontCollections.removeLast(); });
    mCollectionListBox->AddRow(name, qint64(library.FontCollections.size() - 1));
}

void MainWindow::EditFontCollection()
{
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

    // The collection's fonts move first: when they cannot, the collection
    // keeps its name and the user learns why.
    try {
        library.RenameCollectionFile(oldName, newName);
    } catch (const framework::Exception &error) {
        Utilities::ShowStopMessage(error.Message());
        return;
    }
    library.FontCollections[index] = newName;
    SaveOrUndo([&] { library.SaveCollections(); },
               [&] {
                   library.FontCollections[index] = oldName;
                   try {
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

    // Its list of fonts goes too, so that a new collection of that name
    // starts empty; the font files stay. A list file that another entry of
    // the same name still uses is kept.
    if (library.FontCollections.contains(name))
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

void MainWindow::AddFontByIndexToCollection(qint64) {}
void MainWindow::AddSelectedFontsToCollection() {}
void MainWindow::RemoveSelectedFontsFromCollection() {}
