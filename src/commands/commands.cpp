// The main window's commands: the menu and toolbar handlers and the enabling
// of commands.

#include "commands/menu_bar.h"
#include "commands/toolbar.h"
#include "shell/main_window.h"

#include <QAction>

bool MainWindow::FontCanvas_MouseDown(int, int)
{
    // Taking the press is what makes the canvas report the release.
    return true;
}

void MainWindow::Event_MenuBarSelected()
{
    EnableToolbarButtons();
}

void MainWindow::MainToolbar_Pressed(QAction *) {}
namespace {
// Commands whose handlers are not in this build yet: shown, but disabled, so
// that no menu item or button pretends to work.
const QStringList kCommandsNotYetAvailable = {
    // menu items
    "FileNewFontFolder", "FileNewFontCollection", "FileEdit", "FileDelete", "FontAddToCollection",
    "FontRemoveFromCollection", "CopyFromCollection", "FontActivate", "FontDeactivate",
    "ViewHideFontLocations", "ViewBoxView", "ViewLineView", "ViewColumnView", "ViewFontPreview", "HelpHelp",
    "HelpAboutTyporama",
    // toolbar items
    "NewToolItem", "EditToolItem", "DeleteToolItem", "AddToCollectionToolItem",
    "RemoveFromCollectionToolItem", "ActivateFontsToolItem", "DeactivateFontsToolItem", "LocationsToolItem",
    "BoxViewToolItem", "LineViewToolItem", "ColumnViewToolItem", "PreviewToolItem", "HelpToolItem"};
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

bool MainWindow::_CopyFromCollection_Action()
{
    return false;
}
bool MainWindow::_FileDelete_Action()
{
    return false;
}
bool MainWindow::_FileEdit_Action()
{
    return false;
}
bool MainWindow::_FileNewFontCollection_Action()
{
    return false;
}
bool MainWindow::_FileNewFontFolder_Action()
{
    return false;
}
bool MainWindow::_FontActivate_Action()
{
    return false;
}
bool MainWindow::_FontAddToCollection_Action()
{
    return false;
}
bool MainWindow::_FontDeactivate_Action()
{
    return false;
}
bool MainWindow::_FontRemoveFromCollection_Action()
{
    return false;
}
bool MainWindow::_HelpAboutTyporama_Action()
{
    return false;
}
bool MainWindow::_ViewBoxView_Action()
{
    return false;
}
bool MainWindow::_ViewColumnView_Action()
{
    return false;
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
    return false;
}
bool MainWindow::_HelpHelp_Action()
{
    return false;
}
