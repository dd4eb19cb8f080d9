/*
 * Extends QListWidget with a single selection reported by row, owner-painted cell backgrounds, row
 * reordering by dragging and text drops onto rows. Selection changes made by this code run with
 * mSilent set, and mLastSelectedRow is brought up to date afterwards, so the handler in the
 * constructor reports only a real change of row. During a drag, the enter and move events go
 * through TakeDragAt, which judges the position and sets the drop indicator; paintEvent draws that
 * indicator, and dropEvent clears it and then acts through the owner's callbacks or MoveRow.
 */
#include "framework/list_box.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace framework {

namespace {

constexpr int kTagRole = Qt::UserRole + 1;

// A drag of a row names the list by process and address and the row by its
// position; it carries no text, so nothing else takes it for text.
const QString kRowMimeType = QStringLiteral("application/x-typorama-list-row");

// The line between two rows that shows where a dragged row would land.
constexpr int kDropLineThickness = 2;

} // namespace

// Lets the list's owner paint each cell's background before the standard
// item painting draws the text and the selection over it.
class ListBox::CellDelegate : public QStyledItemDelegate
{
public:
    explicit CellDelegate(ListBox *list) : QStyledItemDelegate(list), mList(list) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        mList->PaintBackgroundOfCell(*painter, option.rect, index.row(), index.column());
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    ListBox *mList;
};

ListBox::ListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    // setItemDelegate does not take ownership; the delegate is deleted with the list because the
    // list is its parent.
    setItemDelegate(new CellDelegate(this));
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (mSilent)
            return;
        // Qt can signal a selection change that ends on the same row, so the row is compared with
        // the last one reported before anything is emitted.
        const int row = SelectedRowIndex();
        if (row != mLastSelectedRow) {
            mLastSelectedRow = row;
            emit SelectionChanged();
        }
    });
}

ListBox::~ListBox() = default;

void ListBox::AddRow(const QString &text, const QVariant &tag)
{
    auto *item = new QListWidgetItem(text, this);
    item->setData(kTagRole, tag);
    item->setSizeHint(QSize(0, mRowHeight));
}

void ListBox::RemoveAllRows()
{
    // The selection has to be read before clear() discards it. The signal goes out last, so a
    // handler already sees an empty list and no selected row.
    const bool hadSelection = SelectedRowIndex() >= 0;
    mSilent = true;
    clear();
    mSilent = false;
    mLastSelectedRow = -1;
    if (hadSelection)
        emit SelectionChanged();
}

QString ListBox::RowTextAt(int row) const
{
    // item() returns null for a row out of range, so such a row, including the -1 of an empty
    // selection, gives an empty text.
    const QListWidgetItem *row_item = item(row);
    return row_item ? row_item->text() : QString();
}

QVariant ListBox::RowTagAt(int row) const
{
    const QListWidgetItem *row_item = item(row);
    return row_item ? row_item->data(kTagRole) : QVariant();
}

void ListBox::SetRowTagAt(int row, const QVariant &tag)
{
    if (QListWidgetItem *row_item = item(row))
        row_item->setData(kTagRole, tag);
}

int ListBox::SelectedRowIndex() const
{
    // The selection is asked rather than currentRow(), because a row can be current without being
    // selected.
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void ListBox::SetSelectedRowIndex(int row)
{
    // Setting the row from code raises SelectionChanged once, before this
    // returns, also when the row does not change.
    mSilent = true;
    if (row < 0 || row >= count())
        clearSelection();
    else
        setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    mSilent = false;
    mLastSelectedRow = SelectedRowIndex();
    emit SelectionChanged();
}

void ListBox::focusInEvent(QFocusEvent *event)
{
    const bool hadCurrentRow = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    // The view makes the first row current when it gains the focus, which
    // draws that row as if the user had chosen it. Until a row is chosen,
    // none is current; a key press still starts from the first row.
    if (!hadCurrentRow && SelectedRowIndex() < 0 && currentIndex().isValid())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

QString ListBox::SelectedRowText() const
{
    return RowTextAt(SelectedRowIndex());
}

void ListBox::SetRowHeight(int height)
{
    mRowHeight = height;
    // Existing rows are changed here; rows added later take the height from mRowHeight in AddRow.
    for (int i = 0; i < count(); ++i)
        item(i)->setSizeHint(QSize(0, height));
}

void ListBox::SetTextSize(int points)
{
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

// The target is the row's index after the move. With rows A B C D, MoveRow(0, 2) takes A out,
// leaving B C D, and inserts it at 2, giving B C A D.
void ListBox::MoveRow(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return;
    mSilent = true;
    // Taking an item out drops its selection, so the state is noted first and put back after the
    // insertion. SelectionChanged is not emitted, although the selected row's index may now be
    // different.
    const bool wasSelected = item(from)->isSelected();
    QListWidgetItem *moved = takeItem(from);
    insertItem(to, moved);
    if (wasSelected)
        setCurrentItem(moved, QItemSelectionModel::ClearAndSelect);
    mSilent = false;
    mLastSelectedRow = SelectedRowIndex();
}

// ---- Dragging ------------------------------------------------------------------

void ListBox::SetRowReordering(bool allowed)
{
    mRowReordering = allowed;
    setDragEnabled(allowed);
    // The two features share one switch: turning one off must leave drops enabled while the other
    // still needs them.
    const bool drops = mRowReordering || mAcceptsDroppedText;
    setAcceptDrops(drops);
    viewport()->setAcceptDrops(drops);
}

void ListBox::SetAcceptsDroppedText(bool accept)
{
    mAcceptsDroppedText = accept;
    const bool drops = mRowReordering || mAcceptsDroppedText;
    setAcceptDrops(drops);
    viewport()->setAcceptDrops(drops);
}

std::unique_ptr<QMimeData> ListBox::RowDragData(int row) const
{
    auto data = std::make_unique<QMimeData>();
    // The three numbers are separated by single spaces, the form that DraggedRow splits again; row
    // 3 gives a text ending in " 3".
    const QString reference =
        QStringLiteral("%1 %2 %3").arg(QApplication::applicationPid()).arg(quintptr(this)).arg(row);
    data->setData(kRowMimeType, reference.toLatin1());
    return data;
}

std::optional<int> ListBox::DraggedRow(const QMimeData *data) const
{
    if (!data || !data->hasFormat(kRowMimeType))
        return std::nullopt;
    const QList<QByteArray> parts = data->data(kRowMimeType).split(' ');
    if (parts.size() != 3)
        return std::nullopt;
    bool pidOk = false;
    bool listOk = false;
    bool rowOk = false;
    const qint64 pid = parts.at(0).toLongLong(&pidOk);
    const quintptr list = parts.at(1).toULongLong(&listOk);
    const int row = parts.at(2).toInt(&rowOk);
    // The address is only compared as a number, never followed, and it means something only within
    // the same process, hence the check of the process id as well.
    if (!pidOk || !listOk || !rowOk || pid != QApplication::applicationPid() || list != quintptr(this))
        return std::nullopt;
    // The list may have shrunk since the drag began, so the row is checked against the present
    // count.
    if (row < 0 || row >= count())
        return std::nullopt;
    return row;
}

int ListBox::RowAt(const QPoint &viewportPoint) const
{
    const QModelIndex index = indexAt(viewportPoint);
    return index.isValid() ? index.row() : -1;
}

// Gives the final index that MoveRow expects. With five rows and row 1 dragged, the upper half of
// row 3 gives before = 3 and the result 2. The lower half of row 0 gives 1, which is no move, and
// a point beside every row gives before = 5 and the result 4.
int ListBox::ReorderPositionAt(const QPoint &viewportPoint, int from) const
{
    int before = count();
    const int row = RowAt(viewportPoint);
    if (row >= 0) {
        const QRect cell = visualItemRect(item(row));
        before = viewportPoint.y() < cell.center().y() ? row : row + 1;
    }
    // Counted in the list without the dragged row.
    return before > from ? before - 1 : before;
}

void ListBox::startDrag(Qt::DropActions)
{
    // Only the selected row is dragged: pressing a row selects it, and the
    // owner's reorder handling relies on the dragged row being the selected
    // one.
    const int row = currentRow();
    if (!mRowReordering || row < 0 || row != SelectedRowIndex())
        return;
    auto *drag = new QDrag(this);
    // The QDrag takes ownership of the data, hence release().
    drag->setMimeData(RowDragData(row).release());
    // A row that is partly scrolled out of view is pictured by its visible part only, and the hot
    // spot is measured from that part's corner so the picture stays under the pointer.
    const QRect cell = visualItemRect(item(row)).intersected(viewport()->rect());
    if (!cell.isEmpty()) {
        drag->setPixmap(viewport()->grab(cell));
        drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - cell.topLeft());
    }
    // The result is not used: the reordering is done in dropEvent, so no row has to be removed
    // here as the base class would do after a move.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

bool ListBox::TakeDragAt(const QMimeData *data, const QPoint &point)
{
    ClearDropIndicator();
    if (const std::optional<int> from = DraggedRow(data)) {
        if (!mRowReordering)
            return false;
        // The position leaves out the dragged row, so it is converted back for drawing. With five
        // rows and row 1 dragged, position 3 puts the line above row 4, position 0 above row 0,
        // and position 4 gives before = 5, below the last row.
        const int position = ReorderPositionAt(point, *from);
        // The line stands where the row would land in the list as it is now.
        const int before = position >= *from ? position + 1 : position;
        int y = 0;
        if (before < count())
            y = visualItemRect(item(before)).top();
        else if (count() > 0)
            y = visualItemRect(item(count() - 1)).bottom() + 1;
        // The line is centred on the boundary: for y = 40 it covers pixel rows 39 and 40.
        mDropIndicator = QRect(0, y - kDropLineThickness / 2, viewport()->width(), kDropLineThickness);
        mDropIndicatorIsLine = true;
        viewport()->update();
        return true;
    }
    if (!mAcceptsDroppedText || !data || !data->hasText())
        return false;
    const int row = RowAt(point);
    if (row < 0)
        return false;
    // A one-pixel pen draws a rectangle's right and bottom edges just outside its size, so the
    // frame is shrunk by one to stay within the cell.
    mDropIndicator = visualItemRect(item(row)).adjusted(0, 0, -1, -1);
    mDropIndicatorIsLine = false;
    viewport()->update();
    return true;
}

void ListBox::ClearDropIndicator()
{
    if (mDropIndicator.isNull())
        return;
    mDropIndicator = QRect();
    viewport()->update();
}

void ListBox::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    const bool ownRow = DraggedRow(data).has_value() && mRowReordering;
    const bool text = mAcceptsDroppedText && data && data->hasText();
    if (!ownRow && !text) {
        event->ignore();
        return;
    }
    // Entered beside every row, dragged text is still followed: the next
    // move may bring it over one.
    TakeDragAt(data, event->position().toPoint());
    if (ownRow) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

void ListBox::dragMoveEvent(QDragMoveEvent *event)
{
    const QPoint point = event->position().toPoint();
    // The base class handler is not called, so auto-scrolling near an edge has to be started here;
    // dragLeaveEvent and dropEvent stop it.
    if (hasAutoScroll()) {
        const QRect inner = viewport()->rect().adjusted(autoScrollMargin(), autoScrollMargin(),
                                                        -autoScrollMargin(), -autoScrollMargin());
        if (!inner.contains(point))
            startAutoScroll();
    }
    if (!TakeDragAt(event->mimeData(), point)) {
        event->ignore();
        return;
    }
    if (DraggedRow(event->mimeData())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

void ListBox::dragLeaveEvent(QDragLeaveEvent *event)
{
    stopAutoScroll();
    ClearDropIndicator();
    event->accept();
}

void ListBox::dropEvent(QDropEvent *event)
{
    stopAutoScroll();
    ClearDropIndicator();
    const QPoint point = event->position().toPoint();
    const QMimeData *data = event->mimeData();

    if (const std::optional<int> from = DraggedRow(data)) {
        // The owner's callback receives only the target position and takes the selected row as the
        // one moved, so a drag of another row is refused.
        if (!mRowReordering || *from != SelectedRowIndex()) {
            event->ignore();
            return;
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
        const int position = ReorderPositionAt(point, *from);
        if (position == *from)
            return;
        // A callback that returns true has moved the row itself; with no callback, or on false,
        // the list does it.
        const bool handled = DragReorderRows && DragReorderRows(position, -1);
        if (!handled)
            MoveRow(*from, position);
        return;
    }

    const int row = RowAt(point);
    if (!mAcceptsDroppedText || !data || !data->hasText() || row < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (DropObjectOnRow)
        DropObjectOnRow(point.x(), point.y(), data, event->dropAction(), row, -1);
}

// ---- Painting ------------------------------------------------------------------

void ListBox::PaintBackgroundOfCell(QPainter &painter, const QRect &cell, int row, int column) const
{
    if (!PaintCellBackground || cell.isEmpty())
        return;
    painter.save();
    // Window and viewport are mapped so that the owner paints from (0, 0) in each cell: for a cell
    // at (0, 40), its origin lands at y = 40. The clip keeps the painting inside the cell, and
    // restore() undoes both for the next one.
    painter.setViewport(cell);
    painter.setWindow(QRect(QPoint(0, 0), cell.size()));
    painter.setClipRect(QRect(QPoint(0, 0), cell.size()), Qt::IntersectClip);
    PaintCellBackground(painter, row, column);
    painter.restore();
}

void ListBox::PaintEmptyRows(QPainter &painter) const
{
    // A height of zero or less would keep the loop below from advancing.
    if (!PaintCellBackground || mRowHeight <= 0)
        return;
    int y = 0;
    if (count() > 0)
        y = visualItemRect(item(count() - 1)).bottom() + 1;
    const int width = viewport()->width();
    // Row numbers continue past the last item, so alternating backgrounds carry on unbroken. Three
    // rows of 20 in a viewport 100 high leave y = 60, and rows 3 and 4 are painted.
    for (int row = count(); y < viewport()->height(); ++row, y += mRowHeight) {
        if (y + mRowHeight > 0)
            PaintBackgroundOfCell(painter, QRect(0, y, width, mRowHeight), row, 0);
    }
}

void ListBox::paintEvent(QPaintEvent *event)
{
    {
        // This painter must end before the base class opens its own on the same viewport, since a
        // widget can have only one active painter; the inner block ensures that. The drop
        // indicator is drawn afterwards so that the rows do not cover it.
        QPainter painter(viewport());
        PaintEmptyRows(painter);
    }
    QListWidget::paintEvent(event);
    if (mDropIndicator.isNull())
        return;
    QPainter painter(viewport());
    const QColor color = palette().color(QPalette::Highlight);
    if (mDropIndicatorIsLine) {
        painter.fillRect(mDropIndicator, color);
    } else {
        painter.setPen(QPen(color, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(mDropIndicator);
    }
}

} // namespace framework
