#include "commands/toolbar.h"
#include "common/pictures.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using Accessor = QAction *(ViewToolbarItem::*)() const;
Q_DECLARE_METATYPE(Accessor)

namespace {

// A picture of its own for every file, so that each icon can be told apart.
QPixmap DistinctPicture(const QString &fileName)
{
    QPixmap picture(ViewToolbarItem::IconSize, ViewToolbarItem::IconSize);
    picture.fill(QColor::fromHsv(int(qHash(fileName) % 360), 200, 200));
    QPainter painter(&picture);
    painter.drawText(picture.rect(), Qt::AlignCenter, fileName.left(2));
    return picture;
}

QImage ImageOf(const QPixmap &picture)
{
    return picture.toImage().convertToFormat(QImage::Format_ARGB32);
}

std::unique_ptr<ViewToolbarItem> ShownToolbar()
{
    auto toolbar = std::make_unique<ViewToolbarItem>();
    toolbar->show();
    if (!QTest::qWaitForWindowExposed(toolbar.get()))
        qWarning("toolbar not exposed");
    return toolbar;
}

} // namespace

class ToolbarTest : public QObject
{
    Q_OBJECT

    QStringList mRequested;
    Pictures::Loader mShippedLoader;

private slots:
    void init()
    {
        mRequested.clear();
        Pictures::ClearCacheForTesting();
        mShippedLoader = Pictures::SetLoader([this](const QStringList &fileNames) {
            mRequested << fileNames.value(0);
            return DistinctPicture(fileNames.value(0));
        });
    }

    void cleanup()
    {
        Pictures::SetLoader(mShippedLoader);
        Pictures::ClearCacheForTesting();
    }

    void items_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<Accessor>("accessor");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tooltip");
        // Empty for a separator.
        QTest::addColumn<QString>("picture");

        struct Row
        {
            Accessor accessor;
            const char *name;
            const char *caption;
            const char *tooltip;
            const char *picture;
        };
        const Row rows[] = {
            {&ViewToolbarItem::NewToolItem, "NewToolItem", "New", "New Font Location", "folder.png"},
            {&ViewToolbarItem::EditToolItem, "EditToolItem", "Edit", "Edit Font Location", "pencil.png"},
            {&ViewToolbarItem::DeleteToolItem, "DeleteToolItem", "Delete", "Delete Font Location",
             "delete.png"},
            {&ViewToolbarItem::ToolItem10, "ToolItem10", "Untitled", "", ""},
            {&ViewToolbarItem::AddToCollectionToolItem, "AddToCollectionToolItem", "Add",
             "Add selected fonts to a collection", "add.png"},
            {&ViewToolbarItem::RemoveFromCollectionToolItem, "RemoveFromCollectionToolItem", "Remove",
             "Remove selected fonts from a collection", "remove.png"},
            {&ViewToolbarItem::ToolItem11, "ToolItem11", "Untitled", "", ""},
            {&ViewToolbarItem::ActivateFontsToolItem, "ActivateFontsToolItem", "Activate", "Activate fonts",
             "activate.png"},
            {&ViewToolbarItem::DeactivateFontsToolItem, "DeactivateFontsToolItem", "Deactivate",
             "Deactivate fonts", "deactivate.png"},
            {&ViewToolbarItem::ToolItem2, "ToolItem2", "Untitled", "", ""},
            {&ViewToolbarItem::LocationsToolItem, "LocationsToolItem", "Locations", "Dock Font Locations",
             "locations.png"},
            {&ViewToolbarItem::BoxViewToolItem, "BoxViewToolItem", "Box View",
             "Change font previews to box view", "box.png"},
            {&ViewToolbarItem::LineViewToolItem, "LineViewToolItem", "Line View",
             "Change font previews to line view", "line.png"},
            {&ViewToolbarItem::ColumnViewToolItem, "ColumnViewToolItem", "Column View",
             "Change font previews to column view", "column.png"},
            {&ViewToolbarItem::ToolItem5, "ToolItem5", "Untitled", "", ""},
            {&ViewToolbarItem::PreviewToolItem, "PreviewToolItem", "Preview", "Show Font Preview Window",
             "preview.png"},
            {&ViewToolbarItem::ToolItem3, "ToolItem3", "Untitled", "", ""},
            {&ViewToolbarItem::HelpToolItem, "HelpToolItem", "Help", "Show help documentation", "help.png"},
        };
        int position = 0;
        for (const Row &row : rows) {
            QTest::newRow(row.name) << position++ << row.accessor << QString::fromUtf8(row.name)
                                    << QString::fromUtf8(row.caption) << QString::fromUtf8(row.tooltip)
                                    << QString::fromUtf8(row.picture);
        }
    }

    void items()
    {
        QFETCH(int, position);
        QFETCH(Accessor, accessor);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, tooltip);
        QFETCH(QString, picture);

        ViewToolbarItem toolbar;
        QCOMPARE(toolbar.actions().size(), 18);
        QAction *item = toolbar.actions().at(position);
        QCOMPARE(item->objectName(), name);
        QCOMPARE((toolbar.*accessor)(), item);
        QCOMPARE(toolbar.Item(name), item);
        QCOMPARE(item->text(), caption);
        QVERIFY(item->isEnabled());
        QVERIFY(item->isVisible());
        QVERIFY(!item->menu());
        QVERIFY(item->shortcut().isEmpty());

        const bool separator = picture.isEmpty();
        QCOMPARE(item->isSeparator(), separator);
        if (separator) {
            // A toolbar shows neither a separator's text nor a tooltip for it
            // (QAction would offer the text as the tooltip).
            QVERIFY(item->icon().isNull());
            QVERIFY(!qobject_cast<QToolButton *>(toolbar.widgetForAction(item)));
        } else {
            QCOMPARE(item->toolTip(), tooltip);
            QVERIFY(!item->icon().isNull());
            const QPixmap expected = DistinctPicture(picture);
            QCOMPARE(ImageOf(item->icon().pixmap(expected.size())), ImageOf(expected));
            auto *button = qobject_cast<QToolButton *>(toolbar.widgetForAction(item));
            QVERIFY(button);
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QCOMPARE(button->iconSize(), QSize(32, 32));
        }
    }

    void picturesAreRequestedOnceEachInButtonOrder()
    {
        ViewToolbarItem toolbar;
        QCOMPARE(mRequested, QStringList({"folder.png", "pencil.png", "delete.png", "add.png", "remove.png",
                                          "activate.png", "deactivate.png", "locations.png", "box.png",
                                          "line.png", "column.png", "preview.png", "help.png"}));
    }

    void buttonsWithoutPicturesKeepTheirPlaceAndCaption()
    {
        Pictures::SetLoader([this](const QStringList &fileNames) {
            mRequested << fileNames.value(0);
            return QPixmap();
        });
        ViewToolbarItem toolbar;
        QCOMPARE(mRequested.size(), 13);
        QCOMPARE(toolbar.actions().size(), 18);
        QStringList captions;
        for (QAction *item : toolbar.actions()) {
            QVERIFY(item->icon().isNull());
            captions << item->text();
        }
        QCOMPARE(captions,
                 QStringList({"New", "Edit", "Delete", "Untitled", "Add", "Remove", "Untitled", "Activate",
                              "Deactivate", "Untitled", "Locations", "Box View", "Line View", "Column View",
                              "Untitled", "Preview", "Untitled", "Help"}));
    }

    void shippedPicturesBecomeTheIcons()
    {
        Pictures::SetLoader(mShippedLoader);
        if (Pictures::folder().isNull())
            QSKIP("The program's pictures are not part of this build.");
        ViewToolbarItem toolbar;
        for (QAction *item : toolbar.actions()) {
            if (!item->isSeparator())
                QVERIFY2(!item->icon().isNull(), qPrintable(item->objectName()));
        }
    }

    void onlyTheBoxViewStartsPressed()
    {
        ViewToolbarItem toolbar;
        QStringList pressed;
        QStringList checkable;
        for (QAction *item : toolbar.actions()) {
            if (item->isChecked())
                pressed << item->objectName();
            if (item->isCheckable())
                checkable << item->objectName();
        }
        QCOMPARE(pressed, QStringList({"BoxViewToolItem"}));
        QCOMPARE(checkable, QStringList({"BoxViewToolItem", "LineViewToolItem", "ColumnViewToolItem"}));
        QCOMPARE(toolbar.ViewButtons()->checkedAction(), toolbar.BoxViewToolItem());
    }

    void clickRaisesPressedWithTheItem_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name :
             {"NewToolItem", "EditToolItem", "DeleteToolItem", "AddToCollectionToolItem",
              "RemoveFromCollectionToolItem", "ActivateFontsToolItem", "DeactivateFontsToolItem",
              "LocationsToolItem", "BoxViewToolItem", "LineViewToolItem", "ColumnViewToolItem",
              "PreviewToolItem", "HelpToolItem"}) {
            QTest::newRow(name) << QString::fromUtf8(name);
        }
    }

    void clickRaisesPressedWithTheItem()
    {
        QFETCH(QString, name);
        auto toolbar = ShownToolbar();
        QAction *item = toolbar->Item(name);
        QVERIFY(item);
        QSignalSpy pressed(toolbar.get(), &ViewToolbarItem::Pressed);

        QTest::mouseClick(toolbar->widgetForAction(item), Qt::LeftButton);
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(pressed.at(0).at(0).value<QAction *>(), item);
    }

    void disabledButtonRaisesNothing()
    {
        auto toolbar = ShownToolbar();
        QSignalSpy pressed(toolbar.get(), &ViewToolbarItem::Pressed);
        toolbar->EditToolItem()->setEnabled(false);
        QTest::mouseClick(toolbar->widgetForAction(toolbar->EditToolItem()), Qt::LeftButton);
        QCOMPARE(pressed.size(), 0);

        toolbar->EditToolItem()->setEnabled(true);
        QTest::mouseClick(toolbar->widgetForAction(toolbar->EditToolItem()), Qt::LeftButton);
        QCOMPARE(pressed.size(), 1);
    }

    void clickOnASeparatorRaisesNothing()
    {
        auto toolbar = ShownToolbar();
        QSignalSpy pressed(toolbar.get(), &ViewToolbarItem::Pressed);
        for (QAction *item : toolbar->actions()) {
            if (item->isSeparator())
                QTest::mouseClick(toolbar->widgetForAction(item), Qt::LeftButton);
        }
        QCOMPARE(pressed.size(), 0);
    }

    void pressedViewButtonShowsTheChosenView()
    {
        auto toolbar = ShownToolbar();
        QSignalSpy pressed(toolbar.get(), &ViewToolbarItem::Pressed);
        auto click = [&](QAction *item) {
            QTest::mouseClick(toolbar->widgetForAction(item), Qt::LeftButton);
        };

        click(toolbar->LineViewToolItem());
        QVERIFY(toolbar->LineViewToolItem()->isChecked());
        QVERIFY(!toolbar->BoxViewToolItem()->isChecked());

        // Pressing the view in force again keeps it pressed and still asks
        // for it.
        click(toolbar->LineViewToolItem());
        QVERIFY(toolbar->LineViewToolItem()->isChecked());

        click(toolbar->ColumnViewToolItem());
        QCOMPARE(toolbar->ViewButtons()->checkedAction(), toolbar->ColumnViewToolItem());
        QCOMPARE(pressed.size(), 3);

        // A view chosen from the menu is shown by checking its button, which
        // reports no press.
        toolbar->BoxViewToolItem()->setChecked(true);
        QCOMPARE(toolbar->ViewButtons()->checkedAction(), toolbar->BoxViewToolItem());
        QCOMPARE(pressed.size(), 3);
    }
};

QTEST_MAIN(ToolbarTest)
#include "toolbar_test.moc"
