#include "commands/menu_bar.h"

#include "commands/commands.h"

#include <QAction>
#include <QMenu>
#include <QStyleOptionMenuItem>

namespace {

// A menu that leaves no room for icons. The commands that the tool bar shows
// carry icons, which menus do not show; a plain QMenu would still widen its
// items for them.
class PlainMenu : public QMenu
{
public:
    using QMenu::QMenu;

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override
    {
        QMenu::initStyleOption(option, action);
        option->maxIconWidth = 0;
    }
};

} // namespace

MainMenuBar::MainMenuBar(const Commands &commands, QWidget *parent) : QMenuBar(parent)
{
    mFileMenu = AddMenu("FileMenu", "&File");
    mFileMenu->addActions({commands.FileNewFontFolder(), commands.FileNewFontCollection(),
                           commands.FileEdit(), commands.FileDelete()});
    mFileMenu->addSeparator();
    mFileMenu->addAction(commands.FileQuit());

    mFontMenu = AddMenu("FontMenu", "F&ont");
    mFontMenu->addActions(
        {commands.FontAddToCollection(), commands.FontRemoveFromCollection(), commands.CopyFromCollection()});
    mFontMenu->addSeparator();
    mFontMenu->addActions({commands.FontActivate(), commands.FontDeactivate()});

    mViewMenu = AddMenu("ViewMenu", "&View");
    mViewMenu->addAction(commands.ViewHideFontLocations());
    mViewMenu->addSeparator();
    mViewMenu->addActions({commands.ViewBoxView(), commands.ViewLineView(), commands.ViewColumnView()});
    mViewMenu->addSeparator();
    mViewMenu->addAction(commands.ViewFontPreview());

    mHelpMenu = AddMenu("HelpMenu", "&Help");
    mHelpMenu->addAction(commands.HelpHelp());
    mHelpMenu->addSeparator();
    mHelpMenu->addAction(commands.HelpAboutTyporama());
}

MainMenuBar::~MainMenuBar() = default;

QMenu *MainMenuBar::AddMenu(const char *name, const char *title)
{
    auto *menu = new PlainMenu(QString::fromUtf8(title), this);
    menu->setObjectName(QString::fromUtf8(name));
    menu->menuAction()->setObjectName(menu->objectName());
    addMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &MainMenuBar::MenuAboutToShow);
    return menu;
}
