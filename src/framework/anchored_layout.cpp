#include "framework/anchored_layout.h"

#include <QWidget>

namespace framework {

AnchoredLayout::AnchoredLayout(QWidget *host, const QRect &anchorParentDesignRect, QWidget *anchorParent)
    : QLayout(host), mAnchorParentDesignRect(anchorParentDesignRect),
      mAnchorParent(anchorParent ? anchorParent : host)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // The host keeps whatever size it is given; the children follow it.
    setSizeConstraint(QLayout::SetNoConstraint);
}

AnchoredLayout::~AnchoredLayout()
{
    for (const Entry &entry : std::as_const(mEntries))
        delete entry.item;
}

void AnchoredLayout::AddWidget(QWidget *widget, const QRect &designRect, Anchors anchors)
{
    addChildWidget(widget);
    mEntries.append({new QWidgetItem(widget), designRect, anchors});
    // Until the host is laid out, the control stands at its design place, so
    // that code run while a form is being built (a control deciding its
    // orientation from its shape, say) sees the drawn geometry.
    widget->setGeometry(designRect.translated(-mAnchorParentDesignRect.topLeft()));
    invalidate();
}

QRect AnchoredLayout::UnclampedAnchoredRect(const QRect &designRect, Anchors anchors,
                                            const QSize &designParentSize, const QSize &parentSize)
{
    const int dw = parentSize.width() - designParentSize.width();
    const int dh = parentSize.height() - designParentSize.height();
    QRect r = designRect;
    if (anchors.testFlag(Right)) {
        if (anchors.testFlag(Left))
            r.setWidth(designRect.width() + dw);
        else
            r.moveLeft(designRect.left() + dw);
    }
    if (anchors.testFlag(Bottom)) {
        if (anchors.testFlag(Top))
            r.setHeight(designRect.height() + dh);
        else
            r.moveTop(designRect.top() + dh);
    }
    return r;
}

namespace {

// A rectangle squeezed below nothing is shown empty where it starts.
QRect ClampedToEmpty(QRect rect)
{
    if (rect.width() < 0)
        rect.setWidth(0);
    if (rect.height() < 0)
        rect.setHeight(0);
    return rect;
}

} // namespace

QRect AnchoredLayout::AnchoredRect(const QRect &designRect, Anchors anchors, const QSize &designParentSize,
                                   const QSize &parentSize)
{
    return ClampedToEmpty(UnclampedAnchoredRect(designRect, anchors, designParentSize, parentSize));
}

QRect AnchoredLayout::DesignRect(const QWidget *widget) const
{
    for (const Entry &entry : mEntries) {
        if (entry.item->widget() == widget)
            return entry.design;
    }
    return {};
}

QWidget *AnchoredLayout::AnchorParent() const
{
    return mAnchorParent ? mAnchorParent.data() : parentWidget();
}

QPoint AnchoredLayout::HostOffset() const
{
    QWidget *host = parentWidget();
    QWidget *anchorParent = AnchorParent();
    return host == anchorParent ? QPoint() : host->mapTo(anchorParent, QPoint(0, 0));
}

QRect AnchoredLayout::HostRect(const Entry &entry) const
{
    const QRect local = entry.design.translated(-mAnchorParentDesignRect.topLeft());
    return UnclampedAnchoredRect(local, entry.anchors, mAnchorParentDesignRect.size(), AnchorParent()->size())
        .translated(-HostOffset());
}

QRect AnchoredLayout::DesignRectFor(const QRect &rect, Anchors anchors) const
{
    const QSize size = AnchorParent()->size();
    const QSize designSize = mAnchorParentDesignRect.size();
    const int dw = size.width() - designSize.width();
    const int dh = size.height() - designSize.height();
    // The inverse of AnchoredRect().
    QRect design = rect.translated(HostOffset());
    if (anchors.testFlag(Right)) {
        if (anchors.testFlag(Left))
            design.setWidth(rect.width() - dw);
        else
            design.moveLeft(design.left() - dw);
    }
    if (anchors.testFlag(Bottom)) {
        if (anchors.testFlag(Top))
            design.setHeight(rect.height() - dh);
        else
            design.moveTop(design.top() - dh);
    }
    return design.translated(mAnchorParentDesignRect.topLeft());
}

void AnchoredLayout::Place(QWidget *widget, const QRect &rect)
{
    if (!widget)
        return;
    if (QWidget *parent = widget->parentWidget()) {
        if (auto *layout = qobject_cast<AnchoredLayout *>(parent->layout())) {
            for (Entry &entry : layout->mEntries) {
                if (entry.item->widget() == widget) {
                    entry.design = layout->DesignRectFor(rect, entry.anchors);
                    break;
                }
            }
        }
    }
    widget->setGeometry(ClampedToEmpty(rect));
}

QRect AnchoredLayout::IntendedGeometry(const QWidget *widget)
{
    if (!widget)
        return {};
    if (QWidget *parent = widget->parentWidget()) {
        if (auto *layout = qobject_cast<AnchoredLayout *>(parent->layout())) {
            for (const Entry &entry : std::as_const(layout->mEntries)) {
                if (entry.item->widget() == widget)
                    return layout->HostRect(entry);
            }
        }
    }
    return widget->geometry();
}

void AnchoredLayout::addItem(QLayoutItem *item)
{
    // An item added through the generic QLayout interface keeps the place it
    // has now, anchored to the top-left corner.
    QRect design = item->geometry().translated(mAnchorParentDesignRect.topLeft());
    mEntries.append({item, design, Anchors(Left | Top)});
    invalidate();
}

QLayoutItem *AnchoredLayout::itemAt(int index) const
{
    return index >= 0 && index < mEntries.size() ? mEntries.at(index).item : nullptr;
}

QLayoutItem *AnchoredLayout::takeAt(int index)
{
    if (index < 0 || index >= mEntries.size())
        return nullptr;
    return mEntries.takeAt(index).item;
}

int AnchoredLayout::count() const
{
    return int(mEntries.size());
}

QSize AnchoredLayout::sizeHint() const
{
    return mAnchorParentDesignRect.size();
}

QSize AnchoredLayout::minimumSize() const
{
    // Nothing is rearranged when the host is made small: controls overlap or
    // are cut off, as on the form they were drawn on.
    return {0, 0};
}

void AnchoredLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    QWidget *host = parentWidget();
    if (!host)
        return;
    // Children are placed from the host's whole area, not its contents rect:
    // a group box's frame and title are part of the drawn design.
    for (const Entry &entry : std::as_const(mEntries)) {
        const QRect placed = ClampedToEmpty(HostRect(entry));
        // Widgets are placed directly, hidden ones too, so a control that is
        // shown later already stands where it belongs.
        if (QWidget *widget = entry.item->widget())
            widget->setGeometry(placed);
        else
            entry.item->setGeometry(placed);
    }
}

} // namespace framework
