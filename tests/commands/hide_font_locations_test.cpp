#include "commands/commands.h"
#include "commands/menu_bar.h"
#include "commands/toolbar.h"
#include "display/font_area.h"
#include "locations/location_panel.h"
#include "locations/splitter.h"
#include "shell/main_window.h"
#include "support/main_window_fixture.h"
#include "support/test_environment.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

const QRect kLocationBox(11, 0, 228, 561);
const QRect kFontBox(258, 0, 931, 561);

} // namespace

// "Hide Font Locations" folds the locations panel against the window's left
// edge and brings it back, through the splitter's docking.
class HideFontLocationsTest : public QObject
{
    Q_OBJECT

public:
    explicit HideFontLocationsTest(test_support::TemporaryHome &) {}

private:
    std::unique_ptr<MainWindow> mWindow;

    DockingSplitter *Splitter() const { return mWindow->Locations()->Splitter(); }

    // Chooses the item from the View menu with the mouse.
    void ChooseFromTheMenu()
    {
        QMenu *view = mWindow->MainMenu()->ViewMenu();
        mWindow->menuBar()->setActiveAction(view->menuAction());
        QTRY_VERIFY(view->isVisible());
        QAction *item = mWindow->Commands()->ViewHideFontLocations();
        QVERIFY(item);
        QTest::mouseClick(view, Qt::LeftButton, {}, view->actionGeometry(item).center());
        QTRY_VERIFY(!view->isVisible());
    }

    void CheckLayout(int splitterLeft, const QRect &locationBox, const QRect &fontBox)
    {
        QCOMPARE(Splitter()->geometry().left(), splitterLeft);
        QCOMPARE(mWindow->Locations()->geometry(), locationBox);
        QCOMPARE(mWindow->FontArea()->geometry(), fontBox);
        // The panel's caption is shown whole or not at all.
        QGroupBox *box = mWindow->Locations();
        const QString title = box->title();
        QVERIFY2(title.isEmpty() || box->fontMetrics().horizontalAdvance(title) < box->width(),
                 qPrintable(QStringLiteral("\"%1\" cut at %2 pixels").arg(title).arg(box->width())));
        if (box->width() >= 88)
            QCOMPARE(title, QStringLiteral("Locations"));
    }

private slots:
    void initTestCase() { test_support::RecordMessageBoxes(); }

    void init()
    {
        mWindow = test_support::OpenWindow();
        QVERIFY(mWindow);
        CheckLayout(240, kLocationBox, kFontBox);
    }

    void cleanup() { mWindow.reset(); }

    void choosingTwiceHidesAndShowsThePanel()
    {
        QAction *item = mWindow->Commands()->ViewHideFontLocations();
        ChooseFromTheMenu();
        QVERIFY(Splitter()->IsDocked());
        CheckLayout(30, QRect(11, 0, 18, 561), QRect(48, 0, 1141, 561));
        // The same item, the same text, no check mark.
        QCOMPARE(item->text(), QStringLiteral("&Hide Font Locations"));
        QVERIFY(!item->isCheckable());
        QVERIFY(item->isEnabled());

        ChooseFromTheMenu();
        QVERIFY(!Splitter()->IsDocked());
        CheckLayout(240, kLocationBox, kFontBox);
        QCOMPARE(item->text(), QStringLiteral("&Hide Font Locations"));
    }

    // The user moved the splitter, then it was docked: the item brings it
    // back to where the user left it, but no nearer the edge than 100.
    void undockingReturnsWhereTheUserLeftIt_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("back");
        QTest::newRow("moved to 150") << 150 << 150;
        QTest::newRow("moved to 60") << 60 << 100;
    }

    void undockingReturnsWhereTheUserLeftIt()
    {
        QFETCH(int, left);
        QFETCH(int, back);
        Splitter()->PlaceSplitter(left, 0);
        Splitter()->Dock(true);
        QVERIFY(Splitter()->IsDocked());

        ChooseFromTheMenu();
        QVERIFY(!Splitter()->IsDocked());
        CheckLayout(back, QRect(11, 0, back - 12, 561), QRect(back + 18, 0, 1189 - back - 18, 561));
    }

    // However narrow the panel, both tabs stay in sight: their captions are
    // shortened with an ellipsis rather than pushed out of the bar.
    void bothTabsStayInSight_data()
    {
        QTest::addColumn<int>("left");
        QTest::newRow("design") << 240;
        QTest::newRow("a little narrower") << 236;
        QTest::newRow("narrow") << 150;
    }

    void bothTabsStayInSight()
    {
        QFETCH(int, left);
        Splitter()->PlaceSplitter(left, 0);
        QTabBar *tabs = mWindow->Locations()->TabPanel()->tabBar();
        QTRY_COMPARE(mWindow->Locations()->width(), left - 12);
        for (int tab = 0; tab < tabs->count(); ++tab) {
            const QRect shown = tabs->tabRect(tab);
            QVERIFY2(shown.left() >= 0 && shown.right() < tabs->width(),
                     qPrintable(QStringLiteral("tab %1 at %2..%3 of %4")
                                    .arg(tab)
                                    .arg(shown.left())
                                    .arg(shown.right())
                                    .arg(tabs->width())));
        }
    }

    void theToolbarButtonAndTheItemShareTheState()
    {
        QAction *button = mWindow->Commands()->ViewHideFontLocations();
        QTest::mouseClick(mWindow->MainToolbar()->widgetForAction(button), Qt::LeftButton);
        QVERIFY(Splitter()->IsDocked());
        // The item reads the state anew: now it shows the panel.
        ChooseFromTheMenu();
        QVERIFY(!Splitter()->IsDocked());
        CheckLayout(240, kLocationBox, kFontBox);
    }
};

TYPORAMA_TEST_MAIN_WITH_HOME(QApplication, HideFontLocationsTest)
#include "hide_font_locations_test.moc"
