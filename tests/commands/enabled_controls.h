#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The fourteen controls that the enabling of commands writes, by the command
// they stand for: both controls of a command always agree.
inline const QList<QPair<QString, QStringList>> kCommands = {
    {"add", {"AddToCollectionToolItem", "FontAddToCollection"}},
    {"remove", {"RemoveFromCollectionToolItem", "FontRemoveFromCollection"}},
    {"copy", {"CopyFromCollection"}},
    {"edit", {"EditToolItem", "DeleteToolItem", "FileEdit", "FileDelete"}},
    {"activate", {"ActivateFontsToolItem", "DeactivateFontsToolItem", "FontActivate", "FontDeactivate"}},
    {"preview", {"PreviewToolItem"}},
};
