#include "locations/location_list.h"

#include "common/utilities.h"
#include "framework/exceptions.h"
#include "framework/list_box.h"
#include "library/font_folder.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QTimer>

#include <utility>

namespace {

// Row backgrounds: light rows alternate with the list's own background; dark
// rows alternate between two near-blacks.
const QColor kLightEvenRow(0xE6, 0xED, 0xF7);
const QColor kDarkEvenRow(0x29, 0x26, 0x26);
const QColor kDarkOddRow(0x21, 0x1E, 0x1E);

// Whether the palette is a dark appearance: light text on a dark window.
bool IsDarkPalette(const QPalette &palette)
{
    constexpr int kMiddleLightness = 128;
    return palette.color(QPalette::Window).lightness() < kMiddleLightness;
}

// Calls `clicked` with the row when the user clicks the row that was chosen
// already, which raises no change of the selection.
class ChosenRowClicks : public QObject
{
public:
    ChosenRowClicks(framework::ListBox *list, std::function<void(int)> clicked)
        : QObject(list), mList(list), mClicked(std::move(clicked))
    {
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QListWidgetItem *item = mList->itemAt(mouse->position().toPoint());
        const int row = item ? mList->row(item) : -1;
        const bool onChosenRow =
            mouse->button() == Qt::LeftButton && row >= 0 && row == mList->SelectedRowIndex();
        if (event->type() == QEvent::MouseButtonPress) {
            mPressedRow = onChosenRow ? row : -1;
        } else {
            if (onChosenRow && row == mPressedRow) {
                // Once the click is handled, as a selection change would be.
                QTimer::singleShot(0, mList, [clicked = mClicked, row] { clicked(row); });
            }
            mPressedRow = -1;
        }
        return false;
    }

private:
    framework::ListBox *mList;
    std::function<void(int)> mClicked;
    int mPressedRow = -1;
};

// Gives every row the index of its entry, which after a reorder is its
// position again.
void NumberRowTags(framework::ListBox &list)
{
    for (int row = 0; row < list.RowCount(); ++row)
        list.SetRowTagAt(row, qint64(row));
}

// What the user is told of a list's last load, by what went wrong.
QString ProblemText(LocationList::ListProblem problem, const QString &readError)
{
    using ListProblem = LocationList::ListProblem;
    switch (problem) {
    case ListProblem::Unreadable:
        return readError + QStringLiteral("\n\nUntil the file can be read, the list is not changed, so that "
                                          "nothing it holds is lost.");
    case ListProblem::NoDataFolder:
        return readError + QStringLiteral("\n\nUntil that folder can be used, the lists are not changed.");
    case ListProblem::Damaged:
    case ListProblem::None:
        break;
    }
    return readError;
}

} // namespace

void ListChangeOutcome::Tell() const
{
    if (!stop.isEmpty())
        Utilities::ShowStopMessage(stop);
    if (!caution.isEmpty())
        Utilities::ShowCautionMessage(caution);
}

QString KeptAsideText(const library::ListChange &change)
{
    if (change.keptAside.isEmpty())
        return QString();
    const QString file = change.keptAside.left(change.keptAside.lastIndexOf(QStringLiteral(".damaged-")));
    return QStringLiteral("\"%1\" was damaged, so it was kept aside whole as \"%2\" before the list was "
                          "saved anew with its whole entries and your change. Nothing the file held is "
                          "lost: take from the copy what the list lacks.")
        .arg(file, change.keptAside);
}

// ---- The kinds of list ---------------------------------------------------------

LocationList::Kind LocationList::Folders()
{
    Kind kind;
    kind.entryName = QStringLiteral("Font Folder");
    kind.fileName = QStringLiteral("FontFolders.cfg");
    kind.objectName = QStringLiteral("FontFolderListBox");
    kind.names = [](const library::FontLocations &library) {
        QStringList names;
        names.reserve(library.FontFolders.size());
        for (const std::shared_ptr<library::FontFolder> &folder : library.FontFolders)
            names.append(folder ? folder->Name : QString());
        return names;
    };
    kind.object = [](const library::FontLocations &library, qsizetype index) {
        return std::shared_ptr<const void>(library.FontFolders.at(index));
    };
    kind.load = [](library::FontLocations &library) {
        library.LoadFontFolders();
    };
    kind.problem = [](const library::FontLocations &library) {
        return library.FontFoldersProblem();
    };
    kind.readError = [](const library::FontLocations &library) {
        return library.FontFoldersReadError();
    };
    kind.move = [](library::FontLocations &library, qsizetype index, qsizetype newPosition) {
        return library.MoveFontFolderEntry(library.FontFolders.at(index), newPosition);
    };
    return kind;
}

LocationList::Kind LocationList::Collections()
{
    Kind kind;
    kind.entryName = QStringLiteral("Font Collection");
    kind.fileName = QStringLiteral("FontCollections.cfg");
    kind.objectName = QStringLiteral("CollectionListBox");
    kind.names = [](const library::FontLocations &library) {
        return library.FontCollections;
    };
    kind.object = [](const library::FontLocations &, qsizetype) {
        return std::shared_ptr<const void>();
    };
    kind.load = [](library::FontLocations &library) {
        library.LoadFontCollections();
    };
    kind.problem = [](const library::FontLocations &library) {
        return library.CollectionsProblem();
    };
    kind.readError = [](const library::FontLocations &library) {
        return library.CollectionsReadError();
    };
    kind.move = [](library::FontLocations &library, qsizetype index, qsizetype newPosition) {
        return library.MoveCollectionEntry(index, newPosition);
    };
    return kind;
}

// ---- The rows -------------------------------------------------------------------

LocationList::LocationList(Kind kind, std::shared_ptr<library::FontLocations> library, QObject *parent)
    : QObject(parent), mKind(std::move(kind)), mLibrary(std::move(library))
{
    Q_ASSERT(mLibrary);
    mRows = new framework::ListBox;
    mRows->setObjectName(mKind.objectName);
    mRows->SetRowHeight(35);
    mRows->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mRows->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mRows->SetRowReordering(true);
    mRows->DragReorderRows = [this](int newPosition, int) {
        return MoveChosenRow(newPosition);
    };
    mRows->PaintCellBackground = [this](QPainter &g, int row, int) {
        return PaintRowBackground(g, row);
    };
}

void LocationList::WatchChosenRowClicks()
{
    new ChosenRowClicks(mRows, [this](int row) { emit ChosenRowClicked(row); });
}

void LocationList::Detach()
{
    mRows->DragReorderRows = nullptr;
    mRows->PaintCellBackground = nullptr;
    mRows->DropObjectOnRow = nullptr;
    disconnect(mRows, nullptr, this, nullptr);
}

qsizetype LocationList::IndexOfRow(int row) const
{
    if (row < 0)
        return -1;
    bool ok = false;
    const qint64 index = mRows->RowTagAt(row).toLongLong(&ok);
    if (!ok || index < 0 || index >= mKind.names(*mLibrary).size())
        return -1;
    return index;
}

qsizetype LocationList::ChosenIndex() const
{
    return IndexOfRow(mRows->SelectedRowIndex());
}

LocationList::Entry LocationList::EntryAt(qsizetype index) const
{
    const QStringList names = mKind.names(*mLibrary);
    if (index < 0 || index >= names.size())
        return {};
    const QString name = names.at(index);
    return {mKind.object(*mLibrary, index), name, names.first(index).count(name)};
}

void LocationList::AddRows()
{
    const QStringList names = mKind.names(*mLibrary);
    for (qsizetype i = 0; i < names.size(); ++i)
        mRows->AddRow(names.at(i), qint64(i));
}

void LocationList::ReadAgain()
{
    try {
        mKind.load(*mLibrary);
    } catch (const framework::Exception &) {
        // The library keeps the list as it was and the reason, which is told
        // when it keeps the list unchanged.
    }
}

bool LocationList::Reload()
{
    mRows->RemoveAllRows();
    ReadAgain();
    if (mKind.names(*mLibrary).isEmpty())
        return false;
    AddRows();
    return true;
}

void LocationList::Follow(const Entry &chosen)
{
    const QStringList names = mKind.names(*mLibrary);
    bool same = mRows->RowCount() == names.size();
    for (int row = 0; same && row < names.size(); ++row)
        same = mRows->RowTextAt(row) == names.at(row) && mRows->RowTagAt(row).toLongLong() == row;
    if (same)
        return;
    {
        // The rebuild is no choice of the user's: the font area keeps what
        // it shows.
        const QSignalBlocker quiet(mRows);
        mRows->RemoveAllRows();
        AddRows();
        // The entry by its object; a list of names by its name, the rows of
        // that name before it counted (the last of them when fewer remain).
        qsizetype index = -1;
        for (qsizetype i = 0, seen = 0; !chosen.IsNull() && i < names.size(); ++i) {
            if (chosen.object) {
                if (mKind.object(*mLibrary, i) == chosen.object) {
                    index = i;
                    break;
                }
                continue;
            }
            if (names.at(i) != chosen.name)
                continue;
            index = i;
            if (seen++ == chosen.occurrence)
                break;
        }
        if (index >= 0)
            mRows->SetSelectedRowIndex(int(index));
    }
    emit ChoiceChanged();
}

bool LocationList::CanChange()
{
    // Read again before every change: the rows follow what the file holds
    // now, and a damaged file still takes changes.
    const Entry chosen = Chosen();
    ReadAgain();
    Follow(chosen);
    if (!Refuses())
        return true;
    Utilities::ShowStopMessage(ProblemText());
    return false;
}

bool LocationList::Refuses() const
{
    const ListProblem problem = mKind.problem(*mLibrary);
    return problem == ListProblem::Unreadable || problem == ListProblem::NoDataFolder;
}

QString LocationList::ProblemText() const
{
    return ::ProblemText(mKind.problem(*mLibrary), mKind.readError(*mLibrary));
}

ListChangeOutcome LocationList::Change(const std::function<library::ListChange()> &change) const
{
    ListChangeOutcome outcome;
    try {
        const library::ListChange result = change();
        outcome.done = true;
        outcome.caution = KeptAsideText(result);
    } catch (const framework::Exception &error) {
        // A file that could not be read says so with what keeps the list
        // unchanged; any other failure says what it is.
        const QString unread = ProblemText();
        outcome.stop = unread.startsWith(error.Message()) ? unread : error.Message();
    }
    return outcome;
}

bool LocationList::MoveChosenRow(int newPosition)
{
    const int old = mRows->SelectedRowIndex();
    const qsizetype index = IndexOfRow(old);
    if (index < 0 || newPosition < 0 || newPosition >= mRows->RowCount())
        return true;
    Entry entry = EntryAt(index);
    const ListChangeOutcome outcome = Change([&] { return mKind.move(*mLibrary, index, newPosition); });
    if (outcome.done) {
        mRows->MoveRow(old, newPosition);
        NumberRowTags(*mRows);
        entry = EntryAt(newPosition);
    }
    // Rebuilding the rows now would pull them from under the drop: they
    // follow the list, and the user is told, once it is done.
    QTimer::singleShot(0, this, [this, entry, outcome] {
        Follow(entry);
        outcome.Tell();
    });
    return true;
}

bool LocationList::PaintRowBackground(QPainter &g, int row) const
{
    const QRect cell = g.window();
    const bool even = row % 2 == 0;
    if (IsDarkPalette(mRows->palette()))
        g.fillRect(cell, even ? kDarkEvenRow : kDarkOddRow);
    else if (even)
        g.fillRect(cell, kLightEvenRow);
    // The list paints the text and the selection over it.
    return false;
}
