// The main window's commands: the menu and toolbar handlers and the enabling
// of commands.

#include "commands/about_window.h"
#include "commands/help_file.h"
#include "commands/menu_bar.h"
#include "commands/toolbar.h"
#include "framework/exceptions.h"
#include "framework/list_box.h"
#include "library/font_locations.h"
#include "locations/splitter.h"
#include "platform/desktop.h"
#include "shell/main_window.h"
#include "shell/utilities.h"
#include "tasks/font_tasks.h"

#include <QAction>
#include <QTabWidget>
#include <QUrl>

bool MainWindow::FontCanvas_MouseDown(int, int)
{
    // Taking the press is what makes the canvas report the release.
    return true;
}

void MainWindow::Event_MenuBarSelected()
{
    EnableToolbarButtons();
}

void MainWindow::MainToolbar_Pressed(QAction *item)
{
    const QString name = framework::CheckNotNil(item, "the pressed toolbar item")->objectName();
    // New, Edit and Delete act on the list of the page shown.
    const auto onFolders = [this] {
        return framework::CheckNotNil(mLocationTabPanel)->currentIndex() == 0;
    };
    if (name == QLatin1String("NewToolItem")) {
        onFolders() ? NewFontFolder() : NewFontCollection();
    } else if (name == QLatin1String("EditToolItem")) {
        onFolders() ? EditFontFolder() : EditFontCollection();
    } else if (name == QLatin1String("DeleteToolItem")) {
        onFolders() ? DeleteFontFolder() : DeleteFontCollection();
    } else if (name == QLatin1String("ActivateFontsToolItem")) {
        _FontActivate_Action();
    } else if (name == QLatin1String("DeactivateFontsToolItem")) {
        _FontDeactivate_Action();
    } else if (name == QLatin1String("AddToCollectionToolItem")) {
        AddSelectedFontsToCollection();
    } else if (name == QLatin1String("RemoveFromCollectionToolItem")) {
        RemoveSelectedFontsFromCollection();
    } else if (name == QLatin1String("LocationsToolItem")) {
        imSplitter *splitter = framework::CheckNotNil(mLocationSplitter);
        if (splitter->IsDocked())
            splitter->Undock();
        else
            splitter->Dock(true);
    } else if (name == QLatin1String("PreviewToolItem")) {
        ShowPreviewWindow();
    } else if (name == QLatin1String("BoxViewToolItem")) {
        ShowView(PREVIEW::BOX);
    } else if (name == QLatin1String("LineViewToolItem")) {
        ShowView(PREVIEW::LINE);
    } else if (name == QLatin1String("ColumnViewToolItem")) {
        ShowView(PREVIEW::COLUMN);
    } else if (name == QLatin1String("HelpToolItem")) {
        ShowHelp();
    }
}

void MainWindow::ShowView(PREVIEW view)
{
    mPreviewType = view;
    // The toolbar shows the view on screen, whichever command chose it.
    if (mMainToolbar) {
        QAction *button = view == PREVIEW::BOX    ? mMainToolbar->BoxViewToolItem()
                          : view == PREVIEW::LINE ? mMainToolbar->LineViewToolItem()
                                                  : mMainToolbar->ColumnViewToolItem();
        button->setChecked(true);
    }
    UpdateFontPreviewSize();
}

void MainWindow::EnableToolbarButtons()
{
    ViewToolbarItem *toolbar = framework::CheckNotNil(mMainToolbar, "the toolbar");
    const auto button = [](QAction *item) -> QAction * {
        return framework::CheckNotNil(item, "a toolbar button");
    };
    // Each menu item is looked up when its step writes it, so a missing one
    // stops the run there with the earlier states written.
    const auto item = [](QAction *entry) -> QAction * {
        return framework::CheckNotNil(entry, "a menu item");
    };
    const auto hasFonts = [this] {
        return !framework::CheckNotNil(mFontLocations, "the font library")->AllFonts.isEmpty();
    };
    const auto showsCollection = [this] {
        return mDisplayShowing == DISPLAY_TYPE::FONT_COLLECTION;
    };

    // 1. The commands on the selected fonts.
    const bool selected = !mSelectedFonts.isEmpty();
    const bool removable = selected && showsCollection();
    button(toolbar->AddToCollectionToolItem())->setEnabled(selected);
    item(FontAddToCollection())->setEnabled(selected);
    button(toolbar->RemoveFromCollectionToolItem())->setEnabled(removable);
    item(FontRemoveFromCollection())->setEnabled(removable);

    // 2. Copying the shown collection's files.
    item(CopyFromCollection())->setEnabled(showsCollection() && hasFonts());

    // 3. The commands on the selected location: a selected row counts in
    // either list, whichever page is shown.
    const bool location =
        framework::CheckNotNil(mCollectionListBox, "the collection list")->SelectedRowIndex() != -1 ||
        framework::CheckNotNil(mFontFolderListBox, "the folder list")->SelectedRowIndex() != -1;
    // Activate and Deactivate start a task; while one is under way they would
    // only be refused, so they stay off until its end runs this again.
    const bool activatable = location && hasFonts() && !Tasks()->IsRunning();
    button(toolbar->EditToolItem())->setEnabled(location);
    button(toolbar->DeleteToolItem())->setEnabled(location);
    button(toolbar->ActivateFontsToolItem())->setEnabled(activatable);
    button(toolbar->DeactivateFontsToolItem())->setEnabled(activatable);
    item(FontActivate())->setEnabled(activatable);
    item(FontDeactivate())->setEnabled(activatable);
    item(FileEdit())->setEnabled(location);
    item(FileDelete())->setEnabled(location);

    // 4. The preview button; the View menu's item stays on whatever the fonts.
    button(toolbar->PreviewToolItem())->setEnabled(hasFonts());
}

void MainWindow::ShowHelp()
{
    if (const QString why = OpenHelpPage(); !why.isEmpty())
        Utilities::ShowCautionMessage(why);
}

bool MainWindow::_FileDelete_Action()
{
    // Edit and Delete act on the list of the page shown.
    if (framework::CheckNotNil(mLocationTabPanel)->currentIndex() == 0)
        DeleteFontFolder();
    else
        DeleteFontCollection();
    return true;
}
bool MainWindow::_FileEdit_Action()
{
    if (framework::CheckNotNil(mLocationTabPanel)->currentIndex() == 0)
        EditFontFolder();
    else
        EditFontCollection();
    return true;
}
bool MainWindow::_FileNewFontCollection_Action()
{
    NewFontCollection();
    return true;
}
bool MainWindow::_FileNewFontFolder_Action()
{
    NewFontFolder();
    return true;
}
bool MainWindow::_FontActivate_Action()
{
    Tasks()->Start(FontTasks::Kind::Activate);
    return true;
}
bool MainWindow::_FontDeactivate_Action()
{
    Tasks()->Start(FontTasks::Kind::Deactivate);
    return true;
}
bool MainWindow::_FontAddToCollection_Action()
{
    AddSelectedFontsToCollection();
    return true;
}
bool MainWindow::_FontRemoveFromCollection_Action()
{
    RemoveSelectedFontsFromCollection();
    return true;
}
bool MainWindow::_HelpAboutTyporama_Action()
{
    // Modal to the whole application, not to this window.
    AboutWindow::Instance()->ShowModal();
    return true;
}
bool MainWindow::_ViewBoxView_Action()
{
    ShowView(PREVIEW::BOX);
    return true;
}
bool MainWindow::_ViewColumnView_Action()
{
    ShowView(PREVIEW::COLUMN);
    return true;
}
bool MainWindow::_ViewFontPreview_Action()
{
    ShowPreviewWindow();
    return true;
}
bool MainWindow::_ViewHideFontLocations_Action(int)
{
    // Hidden is the splitter docked on the panel's side; each choice reverses
    // whatever state it finds, however the splitter got there.
    imSplitter *splitter = framework::CheckNotNil(mLocationSplitter, "the location splitter");
    if (splitter->IsDocked())
        splitter->Undock();
    else
        splitter->Dock(true);
    return true;
}
bool MainWindow::_ViewLineView_Action()
{
    ShowView(PREVIEW::LINE);
    return true;
}
bool MainWindow::_HelpHelp_Action()
{
    ShowHelp();
    return true;
}
