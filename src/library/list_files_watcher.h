#pragma once

#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

namespace library {

// Watches the folder of the list files for changes that another copy of the
// program, or a hand edit, makes to them, so that the lists shown can follow
// their files without waiting for a change of their own.
//
// The folder itself is watched, which sees every save, since a save renames
// its new file over the old one; so are "FontFolders.cfg" and
// "FontCollections.cfg", which sees a file written in place. A rename
// replaces the file that was watched, so the watch is set again on the file
// now under that name after every change. The changes of a moment (a save is
// a new file and a rename, another copy may save several in a row) are told
// once, kSettleMilliseconds after the first.
//
// The watcher cannot tell the program's own saves from others': a list that
// follows its file finds nothing new after its own save.
class ListFilesWatcher : public QObject
{
    Q_OBJECT

public:
    // How long after a change the watcher waits for the ones that come with it.
    static constexpr int kSettleMilliseconds = 50;

    // Watches `folder`, which need not exist yet: it is watched from the
    // first change seen after it was made, or from WatchAgain().
    explicit ListFilesWatcher(const QString &folder, QObject *parent = nullptr);

    // Sets the watches again on the folder and the list files that exist now.
    void WatchAgain();

signals:
    // The folder or a list file changed.
    void ListsChanged();

private:
    void OnChange();

    QString mFolder;
    QFileSystemWatcher *mWatcher;
    QTimer *mSettle;
};

} // namespace library
