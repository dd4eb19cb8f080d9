#pragma once

#include "framework/scoped_hook.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QMenu;

namespace framework {

// Shows pop-up menus and waits for the user's choice. The program's one
// chooser runs the menu itself; tests install a RecordingMenuChooser so that
// no test ever waits on a menu.
class MenuChooser
{
public:
    virtual ~MenuChooser() = default;
    // Shows `menu` with its top-left corner at `globalPosition` and returns
    // the item the user chose, or null when the menu was dismissed.
    virtual QAction *Choose(QMenu &menu, const QPoint &globalPosition) = 0;
};

// Replaces the current chooser and returns the one it replaced; a null
// argument restores the one that runs the menu.
std::shared_ptr<MenuChooser> SetMenuChooser(std::shared_ptr<MenuChooser> chooser);

// Shows `menu` through the current chooser. Throws ThreadAccessingUIException,
// before anything is shown, when called outside the main thread.
QAction *ShowContextMenu(QMenu &menu, const QPoint &globalPosition);

// Records every menu it is shown (the texts of its items, in order) and
// answers with the item whose text comes next in `answers`; an empty answer,
// a text the menu does not hold, or no answer left dismisses the menu.
class RecordingMenuChooser : public MenuChooser
{
public:
    QAction *Choose(QMenu &menu, const QPoint &globalPosition) override;

    QList<QStringList> shown;
    QList<QPoint> positions;
    QStringList answers;
};

// Installs a chooser for the lifetime of a scope and restores the previous one.
using ScopedMenuChooser = ScopedHook<std::shared_ptr<MenuChooser>, &SetMenuChooser>;

} // namespace framework
