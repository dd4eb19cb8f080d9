#pragma once

#include <QLayout>
#include <QList>
#include <QPointer>
#include <QRect>

namespace framework {

// Places each child by a fixed design rectangle and keeps it anchored to the
// edges of an anchor parent as that parent changes size:
//  - anchored left and right: the child widens and narrows with the parent;
//  - anchored right only: it moves with the right edge;
//  - anchored left only (or neither): it keeps its left edge;
// and the same for top and bottom. Qt's box layouts redistribute space, which
// is not what a pixel-exact form wants, so this layout does the arithmetic.
//
// Design rectangles are given in one coordinate system for every control of a
// form (the window's content area), as the form was drawn. The layout converts
// them to the host's own coordinates, so a control inside a group box or a tab
// page is given by the same numbers as a control of the window.
class AnchoredLayout : public QLayout
{
    Q_OBJECT

public:
    enum Anchor
    {
        Left = 0x1,
        Top = 0x2,
        Right = 0x4,
        Bottom = 0x8,
    };
    Q_DECLARE_FLAGS(Anchors, Anchor)

    // `host` is the widget whose children are placed; `anchorParentDesignRect`
    // is the design rectangle of the anchor parent, which is `host` itself
    // unless another widget is named (a tab panel whose page hosts the
    // children, say).
    AnchoredLayout(QWidget *host, const QRect &anchorParentDesignRect, QWidget *anchorParent = nullptr);
    ~AnchoredLayout() override;

    void AddWidget(QWidget *widget, const QRect &designRect, Anchors anchors);

    // The rectangle that `designRect` with `anchors` takes in the anchor
    // parent's coordinates when that parent is `parentSize` large.
    static QRect AnchoredRect(const QRect &designRect, Anchors anchors, const QSize &designParentSize,
                              const QSize &parentSize);

    QRect DesignRect(const QWidget *widget) const;

    // Moves or resizes a control at run time (a splitter dragging its
    // neighbours, say): `rect` is in the control's parent's coordinates. When
    // an AnchoredLayout places the control, its design rectangle is updated so
    // that later resizes keep the control's new distances to its anchored
    // edges; otherwise the control is simply given `rect`. A width or height
    // below zero is shown as zero but kept in the design rectangle, so that
    // IntendedGeometry() still knows where the control's far edge lies.
    static void Place(QWidget *widget, const QRect &rect);

    // The rectangle, in the parent's coordinates, that an AnchoredLayout
    // means `widget` to have at its anchor parent's current size, a width or
    // height below zero included (the widget itself shows zero). A control
    // that no AnchoredLayout places answers its own geometry. Code that moves
    // a control by a difference reads this rather than geometry(), so that a
    // control squeezed below nothing comes back to the right size.
    static QRect IntendedGeometry(const QWidget *widget);

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Entry
    {
        QLayoutItem *item;
        QRect design;
        Anchors anchors;
    };

    // AnchoredRect() before a negative width or height is taken as zero.
    static QRect UnclampedAnchoredRect(const QRect &designRect, Anchors anchors,
                                       const QSize &designParentSize, const QSize &parentSize);
    // Where the layout means the item of `entry` to be, in host coordinates,
    // a width or height below zero included.
    QRect HostRect(const Entry &entry) const;
    // The design rectangle that gives `rect` (host coordinates) at the anchor
    // parent's current size.
    QRect DesignRectFor(const QRect &rect, Anchors anchors) const;
    QPoint HostOffset() const;
    QWidget *AnchorParent() const;

    QList<Entry> mEntries;
    QRect mAnchorParentDesignRect;
    QPointer<QWidget> mAnchorParent;
};

} // namespace framework

Q_DECLARE_OPERATORS_FOR_FLAGS(framework::AnchoredLayout::Anchors)
