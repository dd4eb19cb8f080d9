#pragma once

#include "framework/folder_item.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Copying font files into a folder the user chose. A copy never replaces a
// file: a file of the same name already in the folder is left as it was and
// the font counts as there already. Nothing is ever moved or removed, and a
// copy that fails part way, or is cancelled part way, leaves no partial file
// behind: the files copied before stay, whole.
namespace font_file_copy {

// What became of one font's file.
struct Outcome
{
    enum class Kind
    {
        Copied,
        AlreadyThere,
        Failed,
        // Stopped part way by the user; nothing of it was left.
        Cancelled,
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
    // The files left uncopied by a cancel: the one being copied then, and
    // those after it. Zero for a copy that ran to its end.
    qsizetype notCopied = 0;
};

// Asked between the pieces of a file and between files: false stops the copy.
using KeepGoing = std::function<bool()>;

// Copies the bytes of the regular file `source` into `target`, a file it
// makes (never one that is there already). Returns 0, or the system's error
// code (errno) of the failure, after which `target` is gone again; a stop
// asked by `keepGoing` (when given) returns ECANCELED, `target` gone too.
using Copier = std::function<int(const QString &source, const QString &target, const KeepGoing &keepGoing)>;
int CopyBytes(const QString &source, const QString &target, const KeepGoing &keepGoing = {});
// Replaces the copier that CopyFontFile uses (a test's full disk) and returns
// the one it replaced; an empty one restores CopyBytes.
Copier SetCopier(Copier copier);

// Copies `file` into `folder` under its own name.
Outcome CopyFontFile(const framework::FolderItem &file, const QString &folder,
                     const KeepGoing &keepGoing = {});

// Copies every file in order, going on after a failure; `done` is told after
// each file how many are done. The event loop keeps turning (painting,
// timers) between the copies of a long list and between the pieces of a long
// file. It takes the user's input only while a modal window (the copy's
// progress) is open, which then alone receives it; otherwise none until the
// last file is done. `cancelled`, asked at every turn, stops the copy: the
// file being copied is removed, and the summary counts it and the files after
// it as not copied.
Summary CopyFontFiles(const QList<framework::FolderItem> &files, const QString &folder,
                      const std::function<void(qsizetype done)> &done = {},
                      const std::function<bool()> &cancelled = {});

// The summary as the user reads it at the end of a copy into `folder`: the
// numbers, then the failures with their reasons (the first ones, when there
// are many).
QString SummaryText(const Summary &summary, const QString &folder);
// The summary in one line, for the status line.
QString StatusText(const Summary &summary, const QString &folder);

} // namespace font_file_copy
