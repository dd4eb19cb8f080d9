/*
 * Carries out the window's commands by passing each one to the part that does the work: the
 * location panel, the font tasks, the font area or the preview. It holds only a reference to the
 * window and looks the part up on every call, so the window must outlive it and must have made its
 * parts before the first call. The facts that enable commands are likewise read afresh each time,
 * not cached.
 */
#include "shell/main_window_command_host.h"

#include "display/font_area.h"
#include "framework/exceptions.h"
#include "library/font_locations.h"
#include "locations/location_panel.h"
#include "preview/preview_controller.h"
#include "shell/main_window.h"
#include "tasks/font_tasks.h"

Commands::Facts MainWindowCommandHost::CurrentFacts() const
{
    Commands::Facts facts;
    facts.fontsSelected = !mWindow.FontArea()->SelectedFonts().isEmpty();
    const LocationPanel &locations = *mWindow.Locations();
    facts.collectionShown = locations.Shown().kind == library::ShownLocation::Kind::Collection;
    facts.locationChosen = locations.LocationChosen();
    // True as soon as the library's list holds one font, whether or not any is selected.
    facts.locationHasFonts = !mWindow.FontLocations()->AllFonts.isEmpty();
    facts.taskRunning = mWindow.Tasks()->IsRunning();
    return facts;
}

Commands::LocationKind MainWindowCommandHost::ShownLocationKind() const
{
    // Goes by the page shown in the panel, not by Shown().kind as collectionShown does; whatever
    // is not the folder page counts as Collection.
    return mWindow.Locations()->FolderPageShown() ? Commands::LocationKind::Folder
                                                  : Commands::LocationKind::Collection;
}

void MainWindowCommandHost::NewLocation(Commands::LocationKind kind)
{
    // Any kind but Folder takes the collection branch, so a third kind would need its own case
    // here and in EditLocation and DeleteLocation.
    if (kind == Commands::LocationKind::Folder)
        mWindow.Locations()->NewFontFolder();
    else
        mWindow.Locations()->NewFontCollection();
}

void MainWindowCommandHost::EditLocation(Commands::LocationKind kind)
{
    if (kind == Commands::LocationKind::Folder)
        mWindow.Locations()->EditFontFolder();
    else
        mWindow.Locations()->EditFontCollection();
}

void MainWindowCommandHost::DeleteLocation(Commands::LocationKind kind)
{
    if (kind == Commands::LocationKind::Folder)
        mWindow.Locations()->DeleteFontFolder();
    else
        mWindow.Locations()->DeleteFontCollection();
}

void MainWindowCommandHost::AddSelectedFontsToCollection()
{
    mWindow.Locations()->AddSelectedFontsToCollection();
}

void MainWindowCommandHost::RemoveSelectedFontsFromCollection()
{
    mWindow.Locations()->RemoveSelectedFontsFromCollection();
}

void MainWindowCommandHost::CopyCollectionToFolder()
{
    mWindow.Locations()->CopyCollectionToFolder();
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
    mWindow.Locations()->ToggleHidden();
}

void MainWindowCommandHost::ShowView(FontArea::View view)
{
    mWindow.FontArea()->ShowView(view);
}

void MainWindowCommandHost::ShowPreviewWindow()
{
    mWindow.Preview()->Show();
}
