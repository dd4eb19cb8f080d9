#pragma once

#include "framework/folder_item.h"

#include <QList>
#include <QString>

#include <functional>

// Copying font files into a folder the user chose. A copy never replaces a
// file: a file of the same name already in the folder makes that copy fail,
// and the file there stays as it was. Nothing is ever moved or removed.
namespace font_file_copy {

// Copies `file` into `folder` under its own name. Returns an empty text when
// the copy was made, else why it was not, as a sentence for the status line.
QString CopyFontFile(const framework::FolderItem &file, const QString &folder);

// Copies every file in order, going on after a failure, for which `failed`
// is told why. The event loop keeps turning (painting, timers) between the
// copies of a long list, but takes no input from the user until the last
// file is done. Returns the number of files copied.
qsizetype CopyFontFiles(const QList<framework::FolderItem> &files, const QString &folder,
                        const std::function<void(const QString &why)> &failed);

} // namespace font_file_copy
