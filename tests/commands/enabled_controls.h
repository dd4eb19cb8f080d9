#pragma once

#include "commands/commands.h"

#include <QAction>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The actions that the enabling of commands writes, by the command they stand
// for. Each is one action, shown by the menu and the tool bar alike.
using CommandAccessor = QAction *(Commands::*)() const;

inline const QList<QPair<QString, QList<CommandAccessor>>> kCommands = {
    {"add", {&Commands::FontAddToCollection}},
    {"remove", {&Commands::FontRemoveFromCollection}},
    {"copy", {&Commands::CopyFromCollection}},
    {"edit", {&Commands::FileEdit, &Commands::FileDelete}},
    {"activate", {&Commands::FontActivate, &Commands::FontDeactivate}},
    {"preview", {&Commands::PreviewButton}},
};

// The commands that are on, in the order of kCommands; a command whose
// actions disagree shows as "mixed <command>".
inline QStringList EnabledCommands(const Commands &commands)
{
    QStringList enabled;
    for (const auto &[command, accessors] : kCommands) {
        int on = 0;
        for (CommandAccessor accessor : accessors)
            on += (commands.*accessor)()->isEnabled() ? 1 : 0;
        if (on == accessors.size())
            enabled << command;
        else if (on > 0)
            enabled << QStringLiteral("mixed ") + command;
    }
    return enabled;
}

// Sets every action that the enabling writes to `on` but those of `except`.
inline void EnableAll(const Commands &commands, bool on, const QStringList &except = {})
{
    for (const auto &[command, accessors] : kCommands) {
        for (CommandAccessor accessor : accessors)
            (commands.*accessor)()->setEnabled(except.contains(command) ? !on : on);
    }
}

// Every action that the enabling must leave alone is still on.
inline bool OthersStayOn(const Commands &commands)
{
    QList<QAction *> written;
    for (const auto &[command, accessors] : kCommands) {
        for (CommandAccessor accessor : accessors)
            written << (commands.*accessor)();
    }
    for (QAction *action : commands.findChildren<QAction *>()) {
        if (!written.contains(action) && !action->isEnabled())
            return false;
    }
    return true;
}
