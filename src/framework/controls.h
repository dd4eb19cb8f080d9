#pragma once

// Small controls that behave the way the program's handlers expect of them:
// a value set by code raises the same change event as a user's change, and a
// scroll bar keeps a maximum that may lie below its minimum.

#include <QComboBox>
#include <QScrollBar>
#include <QWidget>

class QCheckBox;

namespace framework {

// A vertical or horizontal scroll bar with an integer range. Its maximum is
// kept as given, also below the minimum (an empty range); the value always
// lies within [minimum, max(minimum, maximum)], and lowering the maximum
// below the value brings the value down. ValueChanged is emitted for every
// real change of the value, whoever made it.
//
// Under the Fusion style the bar draws its groove from a picture kept
// between paints: Fusion fills the groove with a gradient over its whole
// length, which Qt's raster engine splits over its pool of threads for a
// bar as tall as the font area, at every page the area shows. The groove
// does not depend on where the slider is, so the picture holds until the
// bar's size, palette or state changes; everything else is drawn by the
// style as usual.
class ScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit ScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    int Minimum() const { return mMinimum; }
    void SetMinimum(int minimum);
    int Maximum() const { return mMaximum; }
    void SetMaximum(int maximum);
    int Value() const { return value(); }
    void SetValue(int value);
    void SetLineStep(int step) { setSingleStep(step); }
    int PageStep() const { return pageStep(); }
    void SetPageStep(int step) { setPageStep(step); }

signals:
    void ValueChanged();

private:
    void ApplyRange();
    int Clamped(int value) const;

    int mMinimum = 0;
    int mMaximum = 100;
};

// A pop-up menu of text rows. Setting the selected row from code raises
// SelectionChanged as a user's choice does, also when the same row is set
// again; adding rows never selects one (the menu starts with none selected),
// and removing every row raises SelectionChanged once if a row was selected.
class PopupMenu : public QComboBox
{
    Q_OBJECT

public:
    explicit PopupMenu(QWidget *parent = nullptr);

    void AddRow(const QString &text);
    void AddRows(const QStringList &texts);
    void RemoveAllRows();
    int RowCount() const { return count(); }
    QString RowTextAt(int row) const { return itemText(row); }
    int SelectedRowIndex() const { return currentIndex(); }
    QString SelectedRowText() const { return currentIndex() < 0 ? QString() : currentText(); }
    void SetSelectedRowIndex(int row);
    // Where the closed popup draws the text of its chosen row.
    QRect TextRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

signals:
    // The row chosen, or -1 when none is selected any more.
    void SelectionChanged(int row);
};

// A check box of a font style whose bold caption is set in that style
// (italic, underlined, or bold alone), for the caller to place.
QCheckBox *NewStyleCheckBox(const char *name, const QString &caption, bool italic, bool underline,
                            const QString &toolTip);

} // namespace framework
