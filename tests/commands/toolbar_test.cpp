/*
 * Builds a real MainToolBar from a Commands object and checks how its buttons look and what they
 * trigger. Before each test init() swaps the picture loader for one that records the requested
 * file name and paints a recognisable picture, and it empties the picture cache; cleanup() undoes
 * both. The loader has to be in place first, because pictures are requested while Commands and the
 * tool bar are being built. Layout tests read the tool bar's actions, while the click tests use
 * ShownToolBar to send mouse clicks through the button widgets.
 */
#include "commands/commands.h"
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

using Accessor = QAction *(Commands::*)() const;
// Makes the member function pointer a known meta-type, since addColumn() and QFETCH() handle
// values by type. It stands outside the anonymous namespace because the macro specialises a Qt
// template.
Q_DECLARE_METATYPE(Accessor)

namespace {

// A picture of its own for every file, so that each icon can be told apart.
QPixmap DistinctPicture(const QString &fileName)
{
    QPixmap picture(Commands::IconSize, Commands::IconSize);
    // The remainder keeps the hue within 0 to 359, which fromHsv() accepts. The same name gives
    // the same hue throughout a run, so a test can paint the expected picture again and compare
    // pixels.
    picture.fill(QColor::fromHsv(int(qHash(fileName) % 360), 200, 200));
    QPainter painter(&picture);
    // The first two letters are a second mark beside the hue; folder.png, for example, shows "fo".
    painter.drawText(picture.rect(), Qt::AlignCenter, fileName.left(2));
    return picture;
}

QImage ImageOf(const QPixmap &picture)
{
    // QImage equality also looks at the format, so both sides of a comparison are brought to the
    // same one first.
    return picture.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The commands and a shown tool bar of them.
struct ShownToolBar
{
    // Must stay declared before the tool bar, which is built from it. Destruction runs in reverse,
    // so the tool bar goes while its commands still exist.
    Commands commands;
    MainToolBar toolBar{commands};

    ShownToolBar()
    {
        toolBar.show();
        // A missed exposure only warns; the test goes on and its own checks decide the result.
        if (!QTest::qWaitForWindowExposed(&toolBar))
            qWarning("tool bar not exposed");
    }

    // Clicks the widget instead of calling QAction::trigger(), so the link from button to action
    // is tested too. The action must be on the tool bar, or there is no widget to click.
    void Click(QAction *button) { QTest::mouseClick(toolBar.widgetForAction(button), Qt::LeftButton); }
};

} // namespace

class ToolbarTest : public QObject
{
    Q_OBJECT

    QStringList mRequested;
    // The loader that was installed before init() put in its own; cleanup() hands it back.
    Pictures::Loader mShippedLoader;

private slots:
    void init()
    {
        mRequested.clear();
        // A picture kept from an earlier test would be returned without a request, and mRequested
        // would then miss it.
        Pictures::ClearCacheForTesting();
        mShippedLoader = Pictures::SetLoader([this](const QStringList &fileNames) {
            // Records the first name of a request; value(0) gives an empty string for an empty
            // list instead of failing.
            mRequested << fileNames.value(0);
            return DistinctPicture(fileNames.value(0));
        });
    }

    void cleanup()
    {
        Pictures::SetLoader(mShippedLoader);
        // Keeps the painted pictures from outliving the loader that made them.
        Pictures::ClearCacheForTesting();
    }

    void buttons_data()
    {
        QTest::addColumn<int>("position");
        // Null for a separator.
        QTest::addColumn<Accessor>("accessor");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<QString>("picture");

        struct Row
        {
            Accessor accessor;
            const char *caption;
            const char *tooltip;
            const char *picture;
        };
        // The order is the expected order on the tool bar, separators included. Adding or moving a
        // button means changing this table, the total in buttons() and the lists in the tests
        // below.
        const Row rows[] = {
            {&Commands::NewLocationButton, "New", "New Font Location", "folder.png"},
            {&Commands::FileEdit, "Edit", "Edit Font Location", "pencil.png"},
            {&Commands::FileDelete, "Delete", "Delete Font Location", "delete.png"},
            {nullptr, "", "", ""},
            {&Commands::FontAddToCollection, "Add", "Add selected fonts to a collection", "add.png"},
            {&Commands::FontRemoveFromCollection, "Remove", "Remove selected fonts from a collection",
             "remove.png"},
            {nullptr, "", "", ""},
            {&Commands::FontActivate, "Activate", "Activate fonts", "activate.png"},
            {&Commands::FontDeactivate, "Deactivate", "Deactivate fonts", "deactivate.png"},
            {nullptr, "", "", ""},
            {&Commands::ViewHideFontLocations, "Locations", "Dock Font Locations", "locations.png"},
            {&Commands::BoxViewButton, "Box View", "Change font previews to box view", "box.png"},
            {&Commands::LineViewButton, "Line View", "Change font previews to line view", "line.png"},
            {&Commands::ColumnViewButton, "Column View", "Change font previews to column view", "column.png"},
            {nullptr, "", "", ""},
            {&Commands::PreviewButton, "Preview", "Show Font Preview Window", "preview.png"},
            {nullptr, "", "", ""},
            {&Commands::HelpHelp, "Help", "Show help documentation", "help.png"},
        };
        int position = 0;
        for (const Row &row : rows) {
            // Separators have no caption, so the position makes their row names unique: the first
            // one is "separator 3". The name is built before position is advanced below.
            const QString name =
                row.accessor ? QString::fromUtf8(row.caption) : QStringLiteral("separator %1").arg(position);
            QTest::newRow(qPrintable(name))
                << position++ << row.accessor << QString::fromUtf8(row.caption)
                << QString::fromUtf8(row.tooltip) << QString::fromUtf8(row.picture);
        }
    }

    void buttons()
    {
        QFETCH(int, position);
        QFETCH(Accessor, accessor);
        QFETCH(QString, caption);
        QFETCH(QString, tooltip);
        QFETCH(QString, picture);

        Commands commands;
        MainToolBar toolBar(commands);
        // The rows look at positions 0 to 17 only, so the total is what would reveal an extra item
        // at the end.
        QCOMPARE(toolBar.actions().size(), 18);
        QAction *item = toolBar.actions().at(position);
        // These four hold for separators as well as for buttons, so they come before the two cases
        // part.
        QVERIFY(item->isEnabled());
        QVERIFY(item->isVisible());
        QVERIFY(!item->menu());
        QVERIFY(item->shortcut().isEmpty());

        if (!accessor) {
            // A tool bar draws a separator as a line, with no button.
            QVERIFY(item->isSeparator());
            QVERIFY(item->icon().isNull());
            QVERIFY(!qobject_cast<QToolButton *>(toolBar.widgetForAction(item)));
            return;
        }
        // The button is the command's own action.
        QCOMPARE(item, (commands.*accessor)());
        QVERIFY(!item->isSeparator());
        // The caption and tooltip are checked on the action here and on the button further down,
        // because the user sees what the button has taken over from the action.
        QCOMPARE(item->iconText(), caption);
        QCOMPARE(item->toolTip(), tooltip);
        QVERIFY(!item->icon().isNull());
        const QPixmap expected = DistinctPicture(picture);
        // Matching pixels show that the icon came from the file named in this row and not from a
        // neighbour's. Asking for the picture's own size avoids scaling, which would change
        // pixels.
        QCOMPARE(ImageOf(item->icon().pixmap(expected.size())), ImageOf(expected));
        auto *button = qobject_cast<QToolButton *>(toolBar.widgetForAction(item));
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->toolTip(), tooltip);
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(button->iconSize(), QSize(32, 32));
    }

    void picturesAreRequestedOnceEachInButtonOrder()
    {
        Commands commands;
        MainToolBar toolBar(commands);
        // An exact list comparison covers three things at once: no file is missing, none is
        // requested twice, and the order follows the buttons.
        QCOMPARE(mRequested, QStringList({"folder.png", "pencil.png", "delete.png", "add.png", "remove.png",
                                          "activate.png", "deactivate.png", "locations.png", "box.png",
                                          "line.png", "column.png", "preview.png", "help.png"}));
    }

    void buttonsWithoutPicturesKeepTheirPlaceAndCaption()
    {
        // Replaces the loader from init(). The returned one is dropped on purpose, since
        // mShippedLoader still holds what cleanup() must restore.
        Pictures::SetLoader([this](const QStringList &fileNames) {
            mRequested << fileNames.value(0);
            return QPixmap();
        });
        Commands commands;
        MainToolBar toolBar(commands);
        // One request for each of the 13 buttons, even though all fail. With 5 separators that
        // makes the 18 items checked next.
        QCOMPARE(mRequested.size(), 13);
        QCOMPARE(toolBar.actions().size(), 18);
        QStringList captions;
        for (QAction *item : toolBar.actions()) {
            QVERIFY(item->icon().isNull());
            // The cast fails for a separator's widget, so a separator becomes "|" and the list
            // shows the grouping as well as the captions.
            if (auto *button = qobject_cast<QToolButton *>(toolBar.widgetForAction(item)))
                captions << button->text();
            else
                captions << QStringLiteral("|");
        }
        QCOMPARE(captions, QStringList({"New", "Edit", "Delete", "|", "Add", "Remove", "|", "Activate",
                                        "Deactivate", "|", "Locations", "Box View", "Line View",
                                        "Column View", "|", "Preview", "|", "Help"}));
    }

    void shippedPicturesBecomeTheIcons()
    {
        // Nothing has been loaded since init() emptied the cache, so no painted picture can stand
        // in for a shipped one here.
        Pictures::SetLoader(mShippedLoader);
        // One picture serves as a probe for whether the files are there at all; without them the
        // test is skipped, not failed.
        if (Pictures::FolderPlus().isNull())
            QSKIP("The program's pictures are not part of this build.");
        Commands commands;
        MainToolBar toolBar(commands);
        for (QAction *item : toolBar.actions()) {
            if (!item->isSeparator())
                QVERIFY2(!item->icon().isNull(), qPrintable(item->iconText()));
        }
    }

    void onlyTheBoxViewStartsPressed()
    {
        Commands commands;
        MainToolBar toolBar(commands);
        QList<QAction *> pressed;
        QList<QAction *> checkable;
        // Collects in tool bar order, which the comparisons below rely on.
        for (QAction *item : toolBar.actions()) {
            if (item->isChecked())
                pressed << item;
            if (item->isCheckable())
                checkable << item;
        }
        QCOMPARE(pressed, QList<QAction *>{commands.BoxViewButton()});
        // Locations is not in this list: it works as a plain push button, and just the three view
        // buttons can stay down.
        QCOMPARE(checkable, QList<QAction *>({commands.BoxViewButton(), commands.LineViewButton(),
                                              commands.ColumnViewButton()}));
        QCOMPARE(commands.ViewButtons()->checkedAction(), commands.BoxViewButton());
    }

    void clickTriggersTheButtonsCommandOnce_data()
    {
        QTest::addColumn<Accessor>("accessor");
        // The explicit Accessor makes the streamed type match the column's type, which QTest
        // insists on.
        QTest::newRow("New") << Accessor(&Commands::NewLocationButton);
        QTest::newRow("Edit") << Accessor(&Commands::FileEdit);
        QTest::newRow("Delete") << Accessor(&Commands::FileDelete);
        QTest::newRow("Add") << Accessor(&Commands::FontAddToCollection);
        QTest::newRow("Remove") << Accessor(&Commands::FontRemoveFromCollection);
        QTest::newRow("Activate") << Accessor(&Commands::FontActivate);
        QTest::newRow("Deactivate") << Accessor(&Commands::FontDeactivate);
        QTest::newRow("Locations") << Accessor(&Commands::ViewHideFontLocations);
        QTest::newRow("Box View") << Accessor(&Commands::BoxViewButton);
        QTest::newRow("Line View") << Accessor(&Commands::LineViewButton);
        QTest::newRow("Column View") << Accessor(&Commands::ColumnViewButton);
        QTest::newRow("Preview") << Accessor(&Commands::PreviewButton);
        QTest::newRow("Help") << Accessor(&Commands::HelpHelp);
    }

    void clickTriggersTheButtonsCommandOnce()
    {
        QFETCH(Accessor, accessor);
        ShownToolBar shown;
        QAction *item = (shown.commands.*accessor)();
        // Help would open the help page.
        if (item == shown.commands.HelpHelp())
            disconnect(item, &QAction::triggered, &shown.commands, nullptr);
        // The spy has a connection of its own, so the Help click is still counted although its
        // link to the Commands object has been cut.
        QSignalSpy triggered(item, &QAction::triggered);
        shown.Click(item);
        QCOMPARE(triggered.size(), 1);
    }

    void disabledButtonTriggersNothing()
    {
        // The same spy watches both halves of the test. The second click shows that the first one
        // gave 0 because the button was disabled, not because the click missed it.
        ShownToolBar shown;
        QAction *edit = shown.commands.FileEdit();
        QSignalSpy triggered(edit, &QAction::triggered);
        edit->setEnabled(false);
        shown.Click(edit);
        QCOMPARE(triggered.size(), 0);

        edit->setEnabled(true);
        shown.Click(edit);
        QCOMPARE(triggered.size(), 1);
    }

    void pressedViewButtonShowsTheChosenView()
    {
        ShownToolBar shown;
        Commands &commands = shown.commands;
        QSignalSpy chosen(&commands, &Commands::ViewChosen);

        // The box view is pressed at the start, so this click must also release it.
        shown.Click(commands.LineViewButton());
        QVERIFY(commands.LineViewButton()->isChecked());
        QVERIFY(!commands.BoxViewButton()->isChecked());

        // Pressing the view in force again keeps it pressed and still asks
        // for it.
        shown.Click(commands.LineViewButton());
        QVERIFY(commands.LineViewButton()->isChecked());

        shown.Click(commands.ColumnViewButton());
        QCOMPARE(commands.ViewButtons()->checkedAction(), commands.ColumnViewButton());
        // Three clicks give three signals: Line, Line, Column. Sending the signal only when the
        // view changes would give 2.
        QCOMPARE(chosen.size(), 3);
        QCOMPARE(chosen.at(0).at(0).value<FontArea::View>(), FontArea::View::Line);
        QCOMPARE(chosen.at(1).at(0).value<FontArea::View>(), FontArea::View::Line);
        QCOMPARE(chosen.at(2).at(0).value<FontArea::View>(), FontArea::View::Column);
    }
};

// Supplies the application object that widgets and pixmaps need. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ToolbarTest)
#include "toolbar_test.moc"
