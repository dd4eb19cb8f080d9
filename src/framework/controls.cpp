#include "framework/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace framework {

// ---- ScrollBar --------------------------------------------------------------

namespace {

// The application's style, but for a scroll bar's groove under Fusion, which
// is drawn once into a picture in QPixmapCache and copied from there (see
// ScrollBar). Fusion draws the groove from the bar's rectangle, palette and
// state alone; every other part, and every other style, is drawn as the
// style draws it.
class GrooveCachingStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarGroove) ||
            baseStyle()->name() != QLatin1String("fusion") || option->rect.isEmpty()) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        DrawInStrips(painter, option->rect.topLeft(),
                     Groove(*bar, painter->device()->devicePixelRatio(), widget));
        QStyleOptionSlider rest = *bar;
        rest.subControls &= ~SC_ScrollBarGroove;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    }

private:
    // Qt's raster engine hands a drawing of more than 96 lines to its pool
    // of threads when the painter's clip is not one rectangle, as a
    // widget's often is; a copy that small is quicker done here, so the
    // picture goes in strips under that size.
    static void DrawInStrips(QPainter *painter, QPoint at, const QPixmap &picture)
    {
        constexpr int kStripLines = 64;
        const qreal pixelRatio = picture.devicePixelRatio();
        if (pixelRatio != qRound(pixelRatio)) {
            // A strip would start between two pixels of the screen.
            painter->drawPixmap(at, picture);
            return;
        }
        for (int top = 0; top < picture.height(); top += kStripLines) {
            const QRect strip(0, top, picture.width(), qMin(kStripLines, picture.height() - top));
            painter->drawPixmap(QPointF(at) + QPointF(0, top / pixelRatio), picture, strip);
        }
    }

    QPixmap Groove(const QStyleOptionSlider &bar, qreal pixelRatio, const QWidget *widget) const
    {
        const QString key = QStringLiteral("typorama-scrollbar-groove-%1x%2@%3-%4-%5-%6-%7-%8")
                                .arg(bar.rect.width())
                                .arg(bar.rect.height())
                                .arg(pixelRatio)
                                .arg(int(bar.orientation))
                                .arg(int(bar.direction))
                                .arg(uint(bar.state))
                                .arg(uint(bar.activeSubControls))
                                .arg(bar.palette.cacheKey());
        QPixmap groove;
        if (QPixmapCache::find(key, &groove))
            return groove;
        groove = QPixmap(bar.rect.size() * pixelRatio);
        groove.setDevicePixelRatio(pixelRatio);
        groove.fill(Qt::transparent);
        QStyleOptionSlider only = bar;
        only.rect.moveTo(0, 0);
        only.subControls = SC_ScrollBarGroove;
        QPainter painter(&groove);
        QProxyStyle::drawComplexControl(CC_ScrollBar, &only, &painter, widget);
        painter.end();
        QPixmapCache::insert(key, groove);
        return groove;
    }
};

// One style for every scroll bar of the program, made on first use from the
// application's style and gone with the application. Main thread only, as
// every widget.
QStyle *ScrollBarStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new GrooveCachingStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}

} // namespace

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    setStyle(ScrollBarStyle());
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
