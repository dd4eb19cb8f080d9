#pragma once

#include "framework/folder_item.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Copying font files into a folder the user chose. A copy never replaces a
// file: a file of the same name already in the folder is left as it was and
// the font counts as there already. Nothing is ever moved or removed, and a
// copy that fails part way leaves no partial file behind.
namespace font_file_copy {

// What became of one font's file.
struct Outcome
{
    enum class Kind
    {
        Copied,
        AlreadyThere,
        Failed,
    };
    Kind kind = Kind::Copied;
    // For a failure: the file and the system's reason, as one line.
    QString why;
};

// What a copy of many files came to: the numbers, and a line for every
// failure, in copy order.
struct Summary
{
    qsizetype copied = 0;
    qsizetype alreadyThere = 0;
    QStringList failures;
};

// Copies the bytes of the regular file `source` into `target`, a file it
// makes (never one that is there already). Returns 0, or the system's error
// code (errno) of the failure, after which `target` is gone again.
using Copier = std::function<int(const QString &source, const QString &target)>;
int CopyBytes(const QString &source, const QString &target);
// Replaces the copier that CopyFontFile uses (a test's full disk) and returns
// the one it replaced; an empty one restores CopyBytes.
Copier SetCopier(Copier copier);

// Copies `file` into `folder` under its own name.
Outcome CopyFontFile(const framework::FolderItem &file, const QString &folder);

// Copies every file in order, going on after a failure; `done` is told after
// each file how many are done. The event loop keeps turning (painting,
// timers) between the copies of a long list, but takes no input from the
// user until the last file is done.
Summary CopyFontFiles(const QList<framework::FolderItem> &files, const QString &folder,
                      const std::function<void(qsizetype done)> &done = {});

// The summary as the user reads it at the end of a copy into `folder`: the
// numbers, then the failures with their reasons (the first ones, when there
// are many).
QString SummaryText(const Summary &summary, const QString &folder);
// The summary in one line, for the status line.
QString StatusText(const Summary &summary, const QString &folder);

} // namespace font_file_copy
