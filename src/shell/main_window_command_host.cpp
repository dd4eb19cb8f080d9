#include "shell/main_window_command_host.h"

#include "display/font_area.h"
#include "framework/exceptions.h"
#include "framework/list_box.h"
#include "library/font_locations.h"
#include "locations/splitter.h"
#include "preview/preview_controller.h"
#include "shell/main_window.h"
#include "tasks/font_tasks.h"

#include <QTabWidget>

Commands::Facts MainWindowCommandHost::CurrentFacts() const
{
    Commands::Facts facts;
    facts.fontsSelected = !mWindow.FontArea()->SelectedFonts().isEmpty();
    facts.collectionShown = mWindow.Shown().kind == library::ShownLocation::Kind::Collection;
    // The collection list is asked first; a row counts in either list.
    facts.locationChosen =
        framework::CheckNotNil(mWindow.CollectionListBox(), "the collection list")->SelectedRowIndex() !=
            -1 ||
        framework::CheckNotNil(mWindow.FontFolderListBox(), "the folder list")->SelectedRowIndex() != -1;
    facts.locationHasFonts =
        !framework::CheckNotNil(mWindow.FontLocations(), "the font library")->AllFonts.isEmpty();
    facts.taskRunning = mWindow.Tasks()->IsRunning();
    return facts;
}

Commands::LocationKind MainWindowCommandHost::ShownLocationKind() const
{
    // The folders are the first page, the collections the second.
    return framework::CheckNotNil(mWindow.LocationTabPanel())->currentIndex() == 0
               ? Commands::LocationKind::Folder
               : Commands::LocationKind::Collection;
}

void MainWindowCommandHost::NewLocation(Commands::LocationKind kind)
{
    if (kind == Commands::LocationKind::Folder)
        mWindow.NewFontFolder();
    else
        mWindow.NewFontCollection();
}

void MainWindowCommandHost::EditLocation(Commands::LocationKind kind)
{
    if (kind == Commands::LocationKind::Folder)
        mWindow.EditFontFolder();
    else
        mWindow.EditFontCollection();
}

void MainWindowCommandHost::DeleteLocation(Commands::LocationKind kind)
{
    if (kind == Commands::LocationKind::Folder)
        mWindow.DeleteFontFolder();
    else
        mWindow.DeleteFontCollection();
}

void MainWindowCommandHost::AddSelectedFontsToCollection()
{
    mWindow.AddSelectedFontsToCollection();
}

void MainWindowCommandHost::RemoveSelectedFontsFromCollection()
{
    mWindow.RemoveSelectedFontsFromCollection();
}

void MainWindowCommandHost::CopyCollectionToFolder()
{
    mWindow.CopyCollectionToFolder();
}

void MainWindowCommandHost::ActivateFonts()
{
    // Refused while another task is under way.
    mWindow.Tasks()->Start(FontTasks::Kind::Activate);
}

void MainWindowCommandHost::DeactivateFonts()
{
    mWindow.Tasks()->Start(FontTasks::Kind::Deactivate);
}

void MainWindowCommandHost::ToggleFontLocations()
{
    // Hidden is the splitter docked on the panel's side; each choice reverses
    // whatever state it finds, however the splitter got there.
    DockingSplitter *splitter = framework::CheckNotNil(mWindow.LocationSplitter(), "the location splitter");
    if (splitter->IsDocked())
        splitter->Undock();
    else
        splitter->Dock(true);
}

void MainWindowCommandHost::ShowView(FontArea::View view)
{
    mWindow.FontArea()->ShowView(view);
}

void MainWindowCommandHost::ShowPreviewWindow()
{
    mWindow.Preview()->Show();
}
