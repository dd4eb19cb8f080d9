#pragma once

#include "framework/folder_item.h"

#include <QStringList>

#include <optional>

namespace library {

// The plain-text list files of the library: UTF-8 without a byte-order mark,
// one value per line, every line ended by LF. Readers also take CR LF line
// ends, a leading byte-order mark and a last line without a line end.

// The lines of `file`, or nothing when there is no such file. Throws
// framework::IOException when the file cannot be read or is not UTF-8 text;
// the file is never changed.
std::optional<QStringList> ReadListFile(const framework::FolderItem &file);

// Replaces `file` with `lines`, all at once: a write that fails or is
// interrupted leaves the old file as it was and throws framework::IOException.
// A line holding CR or LF cannot be stored on one line and is refused the
// same way before anything is written.
void WriteListFile(const framework::FolderItem &file, const QStringList &lines);

} // namespace library
