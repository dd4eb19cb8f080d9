#pragma once

#include "framework/folder_item.h"

#include <QStringList>

#include <optional>

namespace library {

// The plain-text list files of the library: UTF-8 without a byte-order mark,
// one value per line, every line ended by LF. Readers also take CR LF and
// lone CR line ends, a leading byte-order mark and a last line without a line
// end.

// The most a list file may hold: far more than the longest list of folders,
// collections or fonts, and little enough to read whole at once.
constexpr qint64 kMaximumListFileBytes = 16 * 1024 * 1024;

// The lines of `file`, or nothing when there is no such file. Throws
// framework::IOException when the file cannot be read, is not UTF-8 text, is
// larger than kMaximumListFileBytes, or is not a regular file (a folder, a
// pipe, a device); such a file is refused without waiting on it and without
// reading it whole. The file is never changed.
std::optional<QStringList> ReadListFile(const framework::FolderItem &file);

// Replaces `file` with `lines`, all at once: a write that fails or is
// interrupted leaves the old file as it was and throws framework::IOException.
// A line holding CR or LF cannot be stored on one line and is refused the
// same way before anything is written.
void WriteListFile(const framework::FolderItem &file, const QStringList &lines);

// How long a save's temporary file must have stood unchanged before it is
// taken for the leftover of a save that was killed half-way.
constexpr qint64 kInterruptedSaveSeconds = 60;

// The lists' lock: a hidden file in the data folder that every change of a
// list holds (an advisory flock) from the moment it reads the list's file
// again until its new file has taken the old one's place, so that changes
// made at the same moment by several copies of the program follow one
// another and each is kept. One lock serves the whole folder, since one
// change can touch two files (a collection and its list of fonts). The
// kernel lets go of a lock when its holder ends, however it ends, so a copy
// that was killed holds nothing.
const QString kListsLockFileName = QStringLiteral(".lock");

// How long a change waits for another copy's change before it gives up:
// far longer than any change takes, short enough not to look hung.
constexpr int kListsLockWaitMilliseconds = 2000;

// Holds the lists' lock in `folder` while it lives. Nested holders on one
// thread share the lock that the outermost one took. Throws
// framework::IOException, holding nothing, when the lock file cannot be made
// or opened (a read-only folder: at once, saying why) or when another holder
// keeps the lock for kListsLockWaitMilliseconds.
class ListsLock
{
public:
    explicit ListsLock(const framework::FolderItem &folder);
    ~ListsLock();
    ListsLock(const ListsLock &) = delete;
    ListsLock &operator=(const ListsLock &) = delete;
};

// Whether `fileName` is the name of the temporary file that a save of a list
// file writes before it takes the list file's place.
bool IsInterruptedSaveName(const QString &fileName);

// Removes from `folder` the temporary files that saves of list files killed
// half-way left behind: regular files named as IsInterruptedSaveName() says
// and untouched for kInterruptedSaveSeconds. Nothing else is touched; what
// cannot be removed stays. Gives the paths removed.
QStringList RemoveInterruptedSaves(const framework::FolderItem &folder);

} // namespace library
