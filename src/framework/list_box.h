#pragma once

#include <QListWidget>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class QPainter;

namespace framework {

// A list of text rows, each with a tag of the caller's (an index into the
// caller's own list, say). At most one row is selected, and the selection may
// be empty. SelectionChanged is raised for every change of the selected row
// made by the user, and for every SetSelectedRowIndex() call, also one that
// sets the row already selected (choosing a location again reloads it).
//
// The list can let the user reorder its rows by dragging one to another place
// (SetRowReordering), and can take text dragged onto one of its rows
// (SetAcceptsDroppedText). A dragged row carries only a reference to its list
// and position, never text, so it can be dropped only within its own list:
// another list, or another program, never mistakes it for dragged text.
class ListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit ListBox(QWidget *parent = nullptr);
    ~ListBox() override;

    void AddRow(const QString &text, const QVariant &tag = {});
    void RemoveAllRows();
    int RowCount() const { return count(); }
    QString RowTextAt(int row) const;
    QVariant RowTagAt(int row) const;
    void SetRowTagAt(int row, const QVariant &tag);
    int SelectedRowIndex() const;
    void SetSelectedRowIndex(int row);
    // The text of the selected row; empty when no row is selected.
    QString SelectedRowText() const;
    void SetRowHeight(int height);
    void SetTextSize(int points);

    // Moves the row at `from` so that it stands at `to` afterwards. A selected
    // row stays selected, and SelectionChanged is not raised: the same row is
    // selected, only at another place.
    void MoveRow(int from, int to);

    bool RowReordering() const { return mRowReordering; }
    void SetRowReordering(bool allowed);
    bool AcceptsDroppedText() const { return mAcceptsDroppedText; }
    void SetAcceptsDroppedText(bool accept);

    // What a drag of `row` carries: the data of the drag that the list starts
    // when the user drags that row. Tests build synthetic drops from it.
    std::unique_ptr<QMimeData> RowDragData(int row) const;
    // The row at a point of the viewport, or -1 when no row is there.
    int RowAt(const QPoint &viewportPoint) const;
    // Where a row dragged from `from` and dropped at a point of the viewport
    // ends up, as its index once it has moved: before the row under the upper
    // half of a row, after it under the lower half, and last below the last
    // row.
    int ReorderPositionAt(const QPoint &viewportPoint, int from) const;

    // Raised when the user drops the dragged row at another place in the list:
    // the row is still at its old place and is the selected row. newPosition is
    // the row's index after the move; the rows are flat, so parentRow is -1.
    // Returning false lets the list move the row itself; true says the handler
    // has dealt with the move.
    std::function<bool(int newPosition, int parentRow)> DragReorderRows;
    // Raised before each cell is painted, also for the empty rows that fill
    // the list below its last row. The painter's window is the cell: (0, 0)
    // is its top-left corner, window().size() its size, and painting is
    // clipped to it. The list paints the text and the selection on top. The
    // result says whether the handler painted the cell's whole background; the
    // list has no background of its own to leave out, so it changes nothing.
    std::function<bool(QPainter &g, int row, int column)> PaintCellBackground;
    // Raised when dragged text is dropped on a row (x and y in the viewport).
    // A drop beside every row is refused.
    std::function<void(int x, int y, const QMimeData *item, Qt::DropAction action, int row, int parentRow)>
        DropObjectOnRow;

signals:
    void SelectionChanged();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    class CellDelegate;
    friend class CellDelegate;

    // The row that a drag of this list's own rows carries, if it is one.
    std::optional<int> DraggedRow(const QMimeData *data) const;
    // Whether the drag at `point` would be taken; sets the drop indicator.
    bool TakeDragAt(const QMimeData *data, const QPoint &point);
    void ClearDropIndicator();
    void PaintBackgroundOfCell(QPainter &painter, const QRect &cell, int row, int column) const;
    void PaintEmptyRows(QPainter &painter) const;

    int mRowHeight = 35;
    int mLastSelectedRow = -1;
    bool mSilent = false;
    bool mRowReordering = false;
    bool mAcceptsDroppedText = false;
    // Where a drop would land while a drag is over the list: a line between
    // rows for a dragged row, a frame around the row for dragged text.
    QRect mDropIndicator;
    bool mDropIndicatorIsLine = false;
};

} // namespace framework
