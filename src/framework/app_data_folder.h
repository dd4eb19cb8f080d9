#pragma once

#include "framework/folder_item.h"

namespace framework {

// The program's own folder inside the user's data folder (on Linux
// ~/.local/share/Typorama, following XDG_DATA_HOME), which holds the list
// files. Made when missing; asked anew on every call, so a folder removed while
// the program runs is made again at the next use. Throws IOException when the
// folder cannot be made, or when a file that is not a folder stands in its
// place (the list files could never be written there).
FolderItem AppDataFolder();

} // namespace framework
