#include "commands/toolbar.h"

#include "common/pictures.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>

ViewToolbarItem::ViewToolbarItem(QWidget *parent) : QToolBar(parent)
{
    setIconSize(QSize(IconSize, IconSize));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The toolbar stays in its place above the font area, and with no menu
    // item to bring it back it must not be hidden from a context menu either.
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);

    mViewButtons = new QActionGroup(this);
    mViewButtons->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);

    // Each item is complete before it is added, and added before the next
    // picture is asked for.
    mNewToolItem = AddCommand("NewToolItem", "New", "New Font Location", Pictures::folder());
    mEditToolItem = AddCommand("EditToolItem", "Edit", "Edit Font Location", Pictures::pencil());
    mDeleteToolItem = AddCommand("DeleteToolItem", "Delete", "Delete Font Location", Pictures::delete_());
    mToolItem10 = AddSeparatorItem("ToolItem10");
    mAddToCollectionToolItem =
        AddCommand("AddToCollectionToolItem", "Add", "Add selected fonts to a collection", Pictures::add());
    mRemoveFromCollectionToolItem = AddCommand("RemoveFromCollectionToolItem", "Remove",
                                               "Remove selected fonts from a collection", Pictures::remove());
    mToolItem11 = AddSeparatorItem("ToolItem11");
    mActivateFontsToolItem =
        AddCommand("ActivateFontsToolItem", "Activate", "Activate fonts", Pictures::activate());
    mDeactivateFontsToolItem =
        AddCommand("DeactivateFontsToolItem", "Deactivate", "Deactivate fonts", Pictures::deactivate());
    mToolItem2 = AddSeparatorItem("ToolItem2");
    mLocationsToolItem =
        AddCommand("LocationsToolItem", "Locations", "Dock Font Locations", Pictures::locations());
    mBoxViewToolItem =
        AddCommand("BoxViewToolItem", "Box View", "Change font previews to box view", Pictures::box());
    mLineViewToolItem =
        AddCommand("LineViewToolItem", "Line View", "Change font previews to line view", Pictures::line());
    mColumnViewToolItem = AddCommand("ColumnViewToolItem", "Column View",
                                     "Change font previews to column view", Pictures::column());
    mToolItem5 = AddSeparatorItem("ToolItem5");
    mPreviewToolItem =
        AddCommand("PreviewToolItem", "Preview", "Show Font Preview Window", Pictures::preview());
    mToolItem3 = AddSeparatorItem("ToolItem3");
    mHelpToolItem = AddCommand("HelpToolItem", "Help", "Show help documentation", Pictures::help());

    // The font area starts in the box view.
    for (QAction *view : {mBoxViewToolItem, mLineViewToolItem, mColumnViewToolItem}) {
        view->setCheckable(true);
        mViewButtons->addAction(view);
    }
    mBoxViewToolItem->setChecked(true);

    connect(this, &QToolBar::actionTriggered, this, [this](QAction *item) {
        if (!item->isSeparator())
            emit Pressed(item);
    });
}

ViewToolbarItem::~ViewToolbarItem() = default;

QAction *ViewToolbarItem::AddCommand(const char *name, const char *caption, const char *tooltip,
                                     const QPixmap &icon)
{
    auto *item = new QAction(this);
    item->setObjectName(QString::fromUtf8(name));
    item->setText(QString::fromUtf8(caption));
    item->setToolTip(QString::fromUtf8(tooltip));
    // A picture that could not be opened leaves the button with its caption
    // alone.
    item->setIcon(QIcon(icon));
    addAction(item);
    return item;
}

QAction *ViewToolbarItem::AddSeparatorItem(const char *name)
{
    auto *item = new QAction(this);
    item->setObjectName(QString::fromUtf8(name));
    item->setSeparator(true);
    // A toolbar draws a separator as a line and never shows its text.
    item->setText(QStringLiteral("Untitled"));
    item->setToolTip(QString());
    addAction(item);
    return item;
}

QAction *ViewToolbarItem::Item(const QString &name) const
{
    for (QAction *item : actions()) {
        if (item->objectName() == name)
            return item;
    }
    return nullptr;
}
