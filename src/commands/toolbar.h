#pragma once

#include <QString>
#include <QToolBar>

class QAction;
class QActionGroup;

// The main window's toolbar: thirteen command buttons in six groups parted by
// five separators, each a QAction whose objectName is the button's name. The
// toolbar decides nothing itself: a press is reported with Pressed, and the
// window's Commands run the command of the pressed item's name and switch the
// buttons on and off.
class ViewToolbarItem : public QToolBar
{
    Q_OBJECT

public:
    explicit ViewToolbarItem(QWidget *parent = nullptr);
    ~ViewToolbarItem() override;

    // The item of that name, separators included, or null.
    QAction *Item(const QString &name) const;

    // The items, in their order on the toolbar.
    QAction *NewToolItem() const { return mNewToolItem; }
    QAction *EditToolItem() const { return mEditToolItem; }
    QAction *DeleteToolItem() const { return mDeleteToolItem; }
    QAction *ToolItem10() const { return mToolItem10; }
    QAction *AddToCollectionToolItem() const { return mAddToCollectionToolItem; }
    QAction *RemoveFromCollectionToolItem() const { return mRemoveFromCollectionToolItem; }
    QAction *ToolItem11() const { return mToolItem11; }
    QAction *ActivateFontsToolItem() const { return mActivateFontsToolItem; }
    QAction *DeactivateFontsToolItem() const { return mDeactivateFontsToolItem; }
    QAction *ToolItem2() const { return mToolItem2; }
    QAction *LocationsToolItem() const { return mLocationsToolItem; }
    QAction *BoxViewToolItem() const { return mBoxViewToolItem; }
    QAction *LineViewToolItem() const { return mLineViewToolItem; }
    QAction *ColumnViewToolItem() const { return mColumnViewToolItem; }
    QAction *ToolItem5() const { return mToolItem5; }
    QAction *PreviewToolItem() const { return mPreviewToolItem; }
    QAction *ToolItem3() const { return mToolItem3; }
    QAction *HelpToolItem() const { return mHelpToolItem; }

    // The box, line and column view buttons: checkable, exactly one of them
    // pressed (the box view at first). A press of one shows it pressed; a view
    // chosen some other way is shown by checking its button.
    QActionGroup *ViewButtons() const { return mViewButtons; }

    // The edge of the icons, in logical pixels.
    static constexpr int IconSize = 32;

signals:
    // The user pressed a command button; `item` is that button's action.
    void Pressed(QAction *item);

private:
    QAction *AddCommand(const char *name, const char *caption, const char *tooltip, const QPixmap &icon);
    QAction *AddSeparatorItem(const char *name);

    QActionGroup *mViewButtons = nullptr;

    // Owned by the toolbar (their Qt parent).
    QAction *mNewToolItem = nullptr;
    QAction *mEditToolItem = nullptr;
    QAction *mDeleteToolItem = nullptr;
    QAction *mToolItem10 = nullptr;
    QAction *mAddToCollectionToolItem = nullptr;
    QAction *mRemoveFromCollectionToolItem = nullptr;
    QAction *mToolItem11 = nullptr;
    QAction *mActivateFontsToolItem = nullptr;
    QAction *mDeactivateFontsToolItem = nullptr;
    QAction *mToolItem2 = nullptr;
    QAction *mLocationsToolItem = nullptr;
    QAction *mBoxViewToolItem = nullptr;
    QAction *mLineViewToolItem = nullptr;
    QAction *mColumnViewToolItem = nullptr;
    QAction *mToolItem5 = nullptr;
    QAction *mPreviewToolItem = nullptr;
    QAction *mToolItem3 = nullptr;
    QAction *mHelpToolItem = nullptr;
};
