// The main window's commands: the menu and toolbar handlers and the enabling
// of commands.

#include "commands/menu_bar.h"
#include "commands/toolbar.h"
#include "framework/exceptions.h"
#include "locations/splitter.h"
#include "shell/main_window.h"

#include <QAction>
#include <QTabWidget>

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
namespace {
// Commands whose handlers are not in this build yet: shown, but disabled, so
// that no menu item or button pretends to work.
const QStringList kCommandsNotYetAvailable = {
    // menu items
    "ViewHideFontLocations", "ViewFontPreview", "HelpHelp", "HelpAboutTyporama",
    // toolbar items
    "PreviewToolItem", "HelpToolItem"};
} // namespace

void MainWindow::EnableToolbarButtons()
{
    auto *bar = qobject_cast<MainMenuBar *>(menuWidget());
    for (const QString &name : kCommandsNotYetAvailable) {
        if (QAction *item = bar ? bar->Item(name) : nullptr)
            item->setEnabled(false);
        if (QAction *item = mMainToolbar ? mMainToolbar->Item(name) : nullptr)
            item->setEnabled(false);
    }
}
void MainWindow::ShowHelp() {}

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
    return false;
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
    return false;
}
bool MainWindow::_ViewHideFontLocations_Action(int)
{
    return false;
}
bool MainWindow::_ViewLineView_Action()
{
    ShowView(PREVIEW::LINE);
    return true;
}
bool MainWindow::_HelpHelp_Action()
{
    return false;
}
