/*
 * Sends each context menu through one shared chooser slot. The slot starts with a ModalMenuChooser
 * and SetMenuChooser turns null into a new one, so ShowContextMenu can call it without a null
 * check.
 */
#include "framework/context_menu.h"

#include "framework/exceptions.h"

#include <QAction>
#include <QMenu>

namespace framework {

namespace {

class ModalMenuChooser : public MenuChooser
{
public:
    QAction *Choose(QMenu &menu, const QPoint &globalPosition) override { return menu.exec(globalPosition); }
};

std::shared_ptr<MenuChooser> &CurrentChooser()
{
    static std::shared_ptr<MenuChooser> chooser = std::make_shared<ModalMenuChooser>();
    return chooser;
}

} // namespace

std::shared_ptr<MenuChooser> SetMenuChooser(std::shared_ptr<MenuChooser> chooser)
{
    if (!chooser)
        chooser = std::make_shared<ModalMenuChooser>();
    return std::exchange(CurrentChooser(), std::move(chooser));
}

QAction *ShowContextMenu(QMenu &menu, const QPoint &globalPosition)
{
    CheckMainThread();
    // Held for the call: a chooser replaced while its menu is open lives on.
    const std::shared_ptr<MenuChooser> chooser = CurrentChooser();
    return chooser->Choose(menu, globalPosition);
}

QAction *RecordingMenuChooser::Choose(QMenu &menu, const QPoint &globalPosition)
{
    QStringList texts;
    for (QAction *item : menu.actions())
        texts.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    shown.append(texts);
    positions.append(globalPosition);
    // One answer is used up per menu, even when it matches nothing.
    const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
    if (answer.isEmpty())
        return nullptr;
    // Separators are skipped, so an answer of "-" cannot pick one, and the first of several equal
    // texts wins. With Cut, separator, Copy and the answer "Copy", the third action is returned,
    // but not triggered as QMenu::exec would.
    for (QAction *item : menu.actions()) {
        if (!item->isSeparator() && item->text() == answer)
            return item;
    }
    return nullptr;
}

} // namespace framework
