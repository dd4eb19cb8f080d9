#include "commands/menu_bar.h"

#include "framework/exceptions.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>

#include <memory>

struct MainMenuBar::Entry
{
    enum Kind
    {
        Item,
        Separator,
        QuitItem,
    };

    const char *name;
    // "&" stands before the mnemonic letter.
    const char *caption;
    Kind kind;
    bool autoEnabled;
    // The index that the item hands to its command; 0 for none.
    int index = 0;
};

MainMenuBar *MainMenuBar::Instance()
{
    static QPointer<MainMenuBar> instance;
    if (!instance) {
        // A throwing constructor leaves nothing behind: the next call starts
        // over with a new bar.
        auto bar = std::make_unique<MainMenuBar>();
        // A bar that no window took is nobody's child; let it go with the run.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, bar.get(), [bar = bar.get()] {
            if (!bar->parentWidget())
                bar->deleteLater();
        });
        instance = bar.release();
    }
    return instance;
}

MainMenuBar::MainMenuBar()
{
    FileMenu();
    FontMenu();
    ViewMenu();
    HelpMenu();
}

MainMenuBar::~MainMenuBar() = default;

void MainMenuBar::FileMenu()
{
    static constexpr Entry entries[] = {
        {"FileNewFontFolder", "New Font &Folder", Entry::Item, true},
        {"FileNewFontCollection", "New Font &Collection", Entry::Item, true},
        {"FileEdit", "&Edit", Entry::Item, false},
        {"FileDelete", "&Delete", Entry::Item, false},
        {"FileQuitSeparator", "-", Entry::Separator, true},
        {"FileQuit", "E&xit", Entry::QuitItem, true},
    };
    BuildMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"), entries);
}

void MainMenuBar::FontMenu()
{
    static constexpr Entry entries[] = {
        // Two blanks after "Add", as the item has always read.
        {"FontAddToCollection", "A&dd to collection", Entry::Item, false},
        {"FontRemoveFromCollection", "&Remove from collection", Entry::Item, false},
        {"CopyFromCollection", "&Copy collection to folder", Entry::Item, false},
        {"FontActivationSeparator", "-", Entry::Separator, true},
        {"FontActivate", "&Activate", Entry::Item, false},
        {"FontDeactivate", "&Deactivate", Entry::Item, false},
    };
    BuildMenu(QStringLiteral("FontMenu"), QStringLiteral("F&ont"), entries);
}

void MainMenuBar::ViewMenu()
{
    static constexpr Entry entries[] = {
        // The one item with an index; its command does not read it.
        {"ViewHideFontLocations", "&Hide Font Locations", Entry::Item, true, 1},
        {"ViewLocationsSeparator", "-", Entry::Separator, true},
        {"ViewBoxView", "&Box View", Entry::Item, true},
        {"ViewLineView", "&Line View", Entry::Item, true},
        {"ViewColumnView", "&Column View", Entry::Item, true},
        {"ViewPreviewSeparator", "-", Entry::Separator, true},
        {"ViewFontPreview", "&Font Preview", Entry::Item, true},
    };
    BuildMenu(QStringLiteral("ViewMenu"), QStringLiteral("&View"), entries);
}

void MainMenuBar::HelpMenu()
{
    static constexpr Entry entries[] = {
        {"HelpHelp", "&Help", Entry::Item, true},
        {"HelpAboutSeparator", "-", Entry::Separator, true},
        {"HelpAboutTyporama", "&About Typorama", Entry::Item, true},
    };
    BuildMenu(QStringLiteral("HelpMenu"), QStringLiteral("&Help"), entries);
}

void MainMenuBar::BuildMenu(const QString &name, const QString &title, std::span<const Entry> entries)
{
    auto *menu = new QMenu(title, this);
    menu->setObjectName(name);
    QAction *menuEntry = menu->menuAction();
    menuEntry->setObjectName(name);
    menuEntry->setProperty(AutoEnabledProperty, true);
    menuEntry->setVisible(true);
    addMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &MainMenuBar::MenuBarSelected);

    for (const Entry &entry : entries) {
        // Held here until it is on its menu, so that a failure in between
        // leaves nothing half-made behind.
        auto action = std::make_unique<QAction>();
        action->setObjectName(QString::fromUtf8(entry.name));
        action->setProperty(AutoEnabledProperty, entry.autoEnabled);
        if (entry.index != 0)
            action->setProperty(IndexProperty, entry.index);
        if (entry.kind == Entry::Separator) {
            // No text: Qt's styles draw a separator's text as a section
            // heading, and the "-" would show as a stray dash.
            action->setSeparator(true);
        } else {
            action->setText(QString::fromUtf8(entry.caption));
        }
        action->setVisible(true);
        if (entry.kind == Entry::QuitItem) {
            action->setMenuRole(QAction::QuitRole);
            // Queued, so that the menu has closed before the windows are asked
            // to close and the event loop ends.
            connect(action.get(), &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        } else {
            // Every other item stays where it is put, on every platform.
            action->setMenuRole(QAction::NoRole);
        }

        QMenu *target = Menu(name);
        action->setParent(target);
        target->addAction(action.release());
    }
}

QMenu *MainMenuBar::Menu(const QString &name) const
{
    for (QAction *entry : actions()) {
        QMenu *menu = entry->menu();
        if (menu && menu->objectName() == name)
            return menu;
    }
    return nullptr;
}

QAction *MainMenuBar::Item(const QString &name) const
{
    for (QAction *menuEntry : actions()) {
        if (menuEntry->objectName() == name)
            return menuEntry;
        if (QMenu *menu = menuEntry->menu()) {
            for (QAction *entry : menu->actions()) {
                if (entry->objectName() == name)
                    return entry;
            }
        }
    }
    return nullptr;
}

bool MainMenuBar::IsAutoEnabled(const QAction *entry)
{
    return entry && entry->property(AutoEnabledProperty).toBool();
}
