// The main window's location lists: the font folders and collections, the
// installed-fonts button, and the entries' commands.

#include "framework/exceptions.h"
#include "framework/list_box.h"
#include "library/font_folder.h"
#include "library/font_locations.h"
#include "locations/splitter.h"
#include "shell/main_window.h"

#include <QGroupBox>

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

void MainWindow::CollectionListBox_SelectionChanged() {}
bool MainWindow::CollectionListBox_DragReorderRows(int, int)
{
    return false;
}
bool MainWindow::CollectionListBox_PaintCellBackground(QPainter &, int, int)
{
    return false;
}
void MainWindow::CollectionListBox_Opening() {}
void MainWindow::CollectionListBox_DropObjectOnRow(int, int, const QMimeData *, Qt::DropAction, int, int) {}
void MainWindow::WindowsFontsButton_Pressed() {}
void MainWindow::FontFolderListBox_SelectionChanged() {}
bool MainWindow::FontFolderListBox_DragReorderRows(int, int)
{
    return false;
}
bool MainWindow::FontFolderListBox_PaintCellBackground(QPainter &, int, int)
{
    return false;
}
void MainWindow::FontFolderListBox_Opening() {}
void MainWindow::AddFontByIndexToCollection(qint64) {}
void MainWindow::AddSelectedFontsToCollection() {}
void MainWindow::DeleteFontCollection() {}
void MainWindow::DeleteFontFolder() {}
void MainWindow::EditFontCollection() {}
void MainWindow::EditFontFolder() {}
void MainWindow::NewFontCollection() {}
void MainWindow::NewFontFolder() {}
void MainWindow::RemoveSelectedFontsFromCollection() {}
void MainWindow::SaveNewFontCollection(const QString &) {}
