#pragma once

#include "framework/folder_item.h"

#include <QStringList>

namespace platform {

// The folder that holds the fonts installed for every user; its native path
// ends with the separator ("/usr/share/fonts/").
framework::FolderItem SystemFontsFolder();

// Every folder in which fontconfig looks for installed fonts (system and user
// folders), with a trailing separator, but for this program's own activation
// folder. A font file inside one of them is installed already.
QStringList InstalledFontDirectories();

// True when `path` lies inside one of InstalledFontDirectories().
bool IsInInstalledFontDirectory(const QString &path);

// The folder under the user's font directory in which fonts activated for
// every program are linked: $XDG_DATA_HOME/fonts/typorama-activated/.
QString ActivationFolder();

} // namespace platform
