#pragma once

// Small controls that behave the way the program's handlers expect of them:
// a value set by code raises the same change event as a user's change, a
// scroll bar keeps a maximum that may lie below its minimum, and a canvas
// reports keys, mouse and wheel to handlers that say whether they took them.

#include <QColor>
#include <QComboBox>
#include <QScrollBar>
#include <QWidget>

#include <functional>

class QCheckBox;

namespace framework {

// A filled rectangle with a one-pixel border.
class Rectangle : public QWidget
{
    Q_OBJECT

public:
    explicit Rectangle(QWidget *parent = nullptr);

    QColor BorderColor() const { return mBorderColor; }
    void SetBorderColor(const QColor &color);
    QColor FillColor() const { return mFillColor; }
    void SetFillColor(const QColor &color);
    int BorderThickness() const { return mBorderThickness; }
    void SetBorderThickness(int thickness);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor mBorderColor = Qt::black;
    QColor mFillColor = Qt::white;
    int mBorderThickness = 1;
};

// A vertical or horizontal scroll bar with an integer range. Its maximum is
// kept as given, also below the minimum (an empty range); the value always
// lies within [minimum, max(minimum, maximum)], and lowering the maximum
// below the value brings the value down. ValueChanged is emitted for every
// real change of the value, whoever made it.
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
    int LineStep() const { return singleStep(); }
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

// A drawing surface that takes the keyboard focus and reports input to
// handlers. Keys reach KeyDown as text; the navigation keys arrive as the
// control characters that the handlers test for (kHomeKey and the others).
// The Tab key moves the focus on and never reaches KeyDown.
class Canvas : public QWidget
{
    Q_OBJECT

public:
    static constexpr QChar kHomeKey{0x01};
    static constexpr QChar kEndKey{0x04};
    static constexpr QChar kPageUpKey{0x0B};
    static constexpr QChar kPageDownKey{0x0C};
    static constexpr QChar kLeftKey{0x1C};
    static constexpr QChar kRightKey{0x1D};
    static constexpr QChar kUpKey{0x1E};
    static constexpr QChar kDownKey{0x1F};

    explicit Canvas(QWidget *parent = nullptr);

    // Returns true when the key was handled.
    std::function<bool(const QString &key)> KeyDown;
    // Returns true to receive the matching MouseUp.
    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseUp;
    // Deltas in wheel steps; negative vertical is a turn up, away from the user.
    std::function<bool(int x, int y, int deltaX, int deltaY)> MouseWheel;
    std::function<void()> FocusReceived;
    std::function<void()> FocusLost;

    // The text that KeyDown receives for a key press.
    static QString KeyText(const QKeyEvent *event);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool mMouseUpWanted = false;
    int mWheelRemainder = 0;
};

// A check box of a font style whose bold caption is set in that style
// (italic, underlined, or bold alone), for the caller to place.
QCheckBox *NewStyleCheckBox(const char *name, const QString &caption, bool italic, bool underline,
                            const QString &toolTip);

} // namespace framework
