#pragma once

#include "library/font_locations.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

class QPainter;

namespace framework {
class ListBox;
} // namespace framework

// What a change of a list came to: whether it was made, and what the user is
// to be told.
struct ListChangeOutcome
{
    bool done = false;
    QString stop;
    QString caution;

    // Shows the messages, the stop first.
    void Tell() const;
};

// One of the location panel's lists: the rows of one of the library's lists
// of locations (the font folders, the font collections), each row tagged with
// the index of its entry. It keeps the rows in step with the list as its file
// holds it, keeps the chosen row chosen across a rebuild, and runs the
// changes of the list that every kind of list makes alike; what differs
// between the kinds is its Kind.
class LocationList : public QObject
{
    Q_OBJECT

public:
    using ListProblem = library::FontLocations::ListProblem;

    // What differs between the kinds of list.
    struct Kind
    {
        // How the user is told of an entry: "Font Folder".
        QString entryName;
        // The list file, in the data folder.
        QString fileName;
        // The object name of the list's rows.
        QString objectName;
        // The rows' texts, one an entry.
        std::function<QStringList(const library::FontLocations &)> names;
        // The object an entry stands for, by which it is found again after
        // the list was read anew; null for lists of names, whose entries are
        // found by their name and the entries of that name before them.
        std::function<std::shared_ptr<const void>(const library::FontLocations &, qsizetype)> object;
        // Reads the list's file into the library; throws framework::Exception.
        std::function<void(library::FontLocations &)> load;
        // What went wrong at the list's last load, and the reason read.
        std::function<ListProblem(const library::FontLocations &)> problem;
        std::function<QString(const library::FontLocations &)> readError;
        // Moves the entry at `index` to `newPosition` in the list and its file.
        std::function<library::ListChange(library::FontLocations &, qsizetype index, qsizetype newPosition)>
            move;
    };
    // The kinds of list the panel shows.
    static Kind Folders();
    static Kind Collections();

    // An entry of the list, as it is found again after the list changed.
    struct Entry
    {
        std::shared_ptr<const void> object;
        QString name;
        // How many entries of that name come before it.
        qsizetype occurrence = 0;

        bool IsNull() const { return !object && name.isEmpty(); }
    };

    LocationList(Kind kind, std::shared_ptr<library::FontLocations> library, QObject *parent);

    const Kind &Type() const { return mKind; }
    // The rows, owned by the page that places them.
    framework::ListBox *Rows() const { return mRows; }

    // The index in the library's list of the entry a row stands for, through
    // the row's tag; -1 when the tag leads to no entry.
    qsizetype IndexOfRow(int row) const;
    qsizetype ChosenIndex() const;
    Entry EntryAt(qsizetype index) const;
    Entry Chosen() const { return EntryAt(ChosenIndex()); }

    // Rebuilds the rows from the list's file; an unreadable file leaves the
    // library's list as it was, which the rows then show. Whether any row
    // came of it.
    bool Reload();
    // Reads the list's file again into the library, leaving the rows alone;
    // a file that cannot be read keeps the list as it was and the reason.
    void ReadAgain();
    // Rebuilds the rows from the library's list when they differ from it,
    // keeping the row of `chosen` chosen, and raises ChoiceChanged; the
    // rebuild is no choice of the user's, so no selection change is raised.
    void Follow(const Entry &chosen);
    // Whether the list may change: true when its file was read. Otherwise the
    // file is read again (the rows following it), and when it still cannot
    // be read the user is told why and the result is false.
    bool CanChange();

    // Whether the list's last load leaves it unchangeable, and what the user
    // is told of that load; empty when there is nothing to tell.
    bool Refuses() const;
    QString ProblemText() const;

    // Runs a change of the list through the library. A change that could not
    // be made leaves the reason to tell; a damaged file kept aside is told
    // too.
    ListChangeOutcome Change(const std::function<library::ListChange()> &change) const;

    // Moves the chosen row to `newPosition`, as a drag of the row does, and
    // the entry with it; true, the drag being handled either way.
    bool MoveChosenRow(int newPosition);

    // From here on a click on the chosen row raises ChosenRowClicked.
    void WatchChosenRowClicks();
    // The window is going: the rows' callbacks call nothing any more.
    void Detach();

signals:
    // The rows themselves changed.
    void ChoiceChanged();
    // The user clicked the row that was chosen already, which raises no
    // change of the selection.
    void ChosenRowClicked(int row);

private:
    void AddRows();
    // The striped row backgrounds.
    bool PaintRowBackground(QPainter &g, int row) const;

    Kind mKind;
    std::shared_ptr<library::FontLocations> mLibrary;
    framework::ListBox *mRows = nullptr;
};

// What the user is told of a damaged list file kept aside by a change, which
// names the copy; empty when nothing was kept aside.
QString KeptAsideText(const library::ListChange &change);
