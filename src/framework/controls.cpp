#include "framework/controls.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace framework {

// ---- ScrollBar --------------------------------------------------------------

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    ApplyRange();
    connect(this, &QAbstractSlider::valueChanged, this, [this] { emit ValueChanged(); });
}

int ScrollBar::Clamped(int value) const
{
    return qMax(mMinimum, qMin(value, mMaximum));
}

void ScrollBar::ApplyRange()
{
    // QScrollBar clamps its value to its range and emits valueChanged when
    // that moves it, which is the change event wanted here.
    setRange(mMinimum, qMax(mMinimum, mMaximum));
}

void ScrollBar::SetMinimum(int minimum)
{
    mMinimum = minimum;
    ApplyRange();
}

void ScrollBar::SetMaximum(int maximum)
{
    mMaximum = maximum;
    ApplyRange();
}

void ScrollBar::SetValue(int value)
{
    setValue(Clamped(value));
}

// ---- PopupMenu --------------------------------------------------------------

PopupMenu::PopupMenu(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int row) { emit SelectionChanged(row); });
}

void PopupMenu::AddRow(const QString &text)
{
    const QSignalBlocker blocker(this);
    const int selected = currentIndex();
    addItem(text);
    // QComboBox selects the first row added; a new menu has no selection.
    setCurrentIndex(selected);
}

void PopupMenu::AddRows(const QStringList &texts)
{
    for (const QString &text : texts)
        AddRow(text);
}

void PopupMenu::RemoveAllRows()
{
    const bool hadSelection = currentIndex() >= 0;
    {
        const QSignalBlocker blocker(this);
        clear();
    }
    if (hadSelection)
        emit SelectionChanged(-1);
}

void PopupMenu::SetSelectedRowIndex(int row)
{
    if (row < -1 || row >= count())
        row = -1;
    if (row == currentIndex()) {
        // Setting the same row again still raises the change event.
        emit SelectionChanged(row);
        return;
    }
    setCurrentIndex(row);
}

namespace {

// The closed popup's arrow and margins. The desktop style's own arrow takes
// nearly half of a popup drawn at its design width ("0.5 s" in 45 pixels),
// so the popup draws a narrower one and gives the text the rest.
constexpr int kPopupArrowWidth = 11;
constexpr int kPopupMargin = 3;

} // namespace

QRect PopupMenu::TextRect() const
{
    return QStyle::visualRect(layoutDirection(), rect(),
                              rect().adjusted(kPopupMargin, 0, -(kPopupArrowWidth + kPopupMargin), 0));
}

void PopupMenu::paintEvent(QPaintEvent *event)
{
    if (isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws the frame alone; arrow and text follow in their places.
    option.subControls = QStyle::SC_ComboBoxFrame;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);

    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect =
        QStyle::visualRect(layoutDirection(), rect(),
                           QRect(width() - kPopupArrowWidth - kPopupMargin, 0, kPopupArrowWidth, height()));
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);

    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(TextRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, currentText());
}

// ---- Style check boxes ---------------------------------------------------------

QCheckBox *NewStyleCheckBox(const char *name, const QString &caption, bool italic, bool underline,
                            const QString &toolTip)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    QFont captionFont = box->font();
    captionFont.setBold(true);
    captionFont.setItalic(italic);
    captionFont.setUnderline(underline);
    box->setFont(captionFont);
    box->setToolTip(toolTip);
    return box;
}

} // namespace framework
