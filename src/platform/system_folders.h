#pragma once

#include "framework/folder_item.h"

#include <QStringList>

namespace platform {

// The folder that holds the fonts installed for every user, as a path that
// ends with the separator ("/usr/share/fonts/"), so that a file name relative
// to it can be appended directly.
QString SystemFontsFolderPath();
// The same folder as an item; its NativePath() ends with the separator too.
framework::FolderItem SystemFontsFolder();

// Every folder that fontconfig's configuration names for fonts (system and
// user folders, existing or not), each ending with a separator. The program's
// own activation folder is never one of them, though it lies inside the
// user's font folder. Read once per set of XDG and fontconfig environment
// variables, since a caller asks once per font file.
QStringList InstalledFontDirectories();

// True when `path`, or the file it leads to through symbolic links, lies
// inside one of InstalledFontDirectories() and not in ActivationFolder():
// such a file is installed already and needs no link.
bool IsInInstalledFontDirectory(const QString &path);

// The folder under the user's font directory in which fonts activated for
// every program are linked: $XDG_DATA_HOME/fonts/typorama-activated/ (with the
// trailing separator). Not created here.
QString ActivationFolder();

// `path` made absolute against the current folder, with "." and ".." and
// doubled separators removed; symbolic links are not resolved.
QString AbsoluteCleanPath(const QString &path);

} // namespace platform
