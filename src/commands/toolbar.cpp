#include "commands/toolbar.h"

#include "commands/commands.h"

MainToolBar::MainToolBar(const Commands &commands, QWidget *parent) : QToolBar(parent)
{
    setIconSize(QSize(Commands::IconSize, Commands::IconSize));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The tool bar stays in its place above the font area, and with no menu
    // item to bring it back it must not be hidden from a context menu either.
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);

    addActions({commands.NewLocationButton(), commands.FileEdit(), commands.FileDelete()});
    addSeparator();
    addActions({commands.FontAddToCollection(), commands.FontRemoveFromCollection()});
    addSeparator();
    addActions({commands.FontActivate(), commands.FontDeactivate()});
    addSeparator();
    addActions({commands.ViewHideFontLocations(), commands.BoxViewButton(), commands.LineViewButton(),
                commands.ColumnViewButton()});
    addSeparator();
    addAction(commands.PreviewButton());
    addSeparator();
    addAction(commands.HelpHelp());
}

MainToolBar::~MainToolBar() = default;
