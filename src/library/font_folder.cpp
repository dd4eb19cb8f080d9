/*
 * Builds a folder record from two given strings.
 */
#include "library/font_folder.h"

namespace library {

// Folder is declared first, so it initialises first.
FontFolder::FontFolder(const QString &name, const QString &folder) : Folder(folder), Name(name) {}

} // namespace library
