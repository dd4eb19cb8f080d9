#include "framework/list_box.h"

#include <QSignalBlocker>

namespace framework {

namespace {
constexpr int kTagRole = Qt::UserRole + 1;
}

ListBox::ListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (mSilent)
            return;
        const int row = SelectedRowIndex();
        if (row != mLastSelectedRow) {
            mLastSelectedRow = row;
            emit SelectionChanged();
        }
    });
}

void ListBox::AddRow(const QString &text, const QVariant &tag)
{
    auto *item = new QListWidgetItem(text, this);
    item->setData(kTagRole, tag);
    item->setSizeHint(QSize(0, mRowHeight));
}

void ListBox::RemoveAllRows()
{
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

void ListBox::SetRowHeight(int height)
{
    mRowHeight = height;
    for (int i = 0; i < count(); ++i)
        item(i)->setSizeHint(QSize(0, height));
}

void ListBox::SetTextSize(int points)
{
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
}

} // namespace framework
