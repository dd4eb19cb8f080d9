#pragma once

#include <QListWidget>
#include <QVariant>

namespace framework {

// A list of text rows, each with a tag of the caller's (an index into the
// caller's own list, say). At most one row is selected, and the selection may
// be empty. SelectionChanged is raised for every change of the selected row
// made by the user, and for every SetSelectedRowIndex() call, also one that
// sets the row already selected (choosing a location again reloads it).
class ListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit ListBox(QWidget *parent = nullptr);

    void AddRow(const QString &text, const QVariant &tag = {});
    void RemoveAllRows();
    int RowCount() const { return count(); }
    QString RowTextAt(int row) const;
    QVariant RowTagAt(int row) const;
    void SetRowTagAt(int row, const QVariant &tag);
    int SelectedRowIndex() const;
    void SetSelectedRowIndex(int row);
    int RowHeight() const { return mRowHeight; }
    void SetRowHeight(int height);
    void SetTextSize(int points);

signals:
    void SelectionChanged();

private:
    int mRowHeight = 35;
    int mLastSelectedRow = -1;
    bool mSilent = false;
};

} // namespace framework
