/*
 * Checks how AnchoredLayout turns a child's design rectangle, a set of anchored edges and the
 * parent's current size into a geometry. One data-driven test exercises the arithmetic alone
 * through the static AnchoredRect; the others build real windows, resize them and compare the
 * resulting child geometries. These cover nested layouts, controls moved at run time, rectangles
 * of negative size and tab pages. Each window test shows its window and waits for exposure before
 * comparing geometries, and uses QTRY_COMPARE where a resize may take effect only once events are
 * processed.
 */
#include "framework/anchored_layout.h"

#include <QGroupBox>
#include <QTabWidget>
#include <QTest>

using framework::AnchoredLayout;
using Anchors = AnchoredLayout::Anchors;

// QTest stores the values of a data row by meta-type, so the flags type is declared to it for the
// "anchors" column and its QFETCH.
Q_DECLARE_METATYPE(Anchors)

class AnchoredLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void anchoredRect_data()
    {
        QTest::addColumn<Anchors>("anchors");
        QTest::addColumn<QSize>("parentSize");
        QTest::addColumn<QRect>("expected");

        const Anchors all =
            AnchoredLayout::Left | AnchoredLayout::Top | AnchoredLayout::Right | AnchoredLayout::Bottom;
        // Design: a 100 x 50 child at (10, 20) in a 400 x 300 parent.
        QTest::newRow("all edges, same size") << all << QSize(400, 300) << QRect(10, 20, 100, 50);
        // The parent grows by 100 x 60. With both edges of an axis anchored the growth goes into
        // the size: 100 + 100 = 200 wide, 50 + 60 = 110 high.
        QTest::newRow("all edges, wider and taller") << all << QSize(500, 360) << QRect(10, 20, 200, 110);
        QTest::newRow("all edges, smaller") << all << QSize(350, 280) << QRect(10, 20, 50, 30);
        // The width would be 100 + (64 - 400) = -236 and the height 50 + (64 - 300) = -186; both
        // are held at 0 while the position stays.
        QTest::newRow("all edges, collapsed") << all << QSize(64, 64) << QRect(10, 20, 0, 0);
        QTest::newRow("left top") << Anchors(AnchoredLayout::Left | AnchoredLayout::Top) << QSize(500, 360)
                                  << QRect(10, 20, 100, 50);
        // With only the far edges anchored the child keeps its size and moves by the growth: x is
        // 10 + 100, y is 20 + 60.
        QTest::newRow("right bottom") << Anchors(AnchoredLayout::Right | AnchoredLayout::Bottom)
                                      << QSize(500, 360) << QRect(110, 80, 100, 50);
        // The axes are independent: x moves by 50 at a fixed width, while the height is 50 - 50 =
        // 0.
        QTest::newRow("top right bottom")
            << Anchors(AnchoredLayout::Top | AnchoredLayout::Right | AnchoredLayout::Bottom)
            << QSize(450, 250) << QRect(60, 20, 100, 0);
        QTest::newRow("left right bottom")
            << Anchors(AnchoredLayout::Left | AnchoredLayout::Right | AnchoredLayout::Bottom)
            << QSize(480, 330) << QRect(10, 50, 180, 50);
        // A position, unlike a size, is not held at zero: y is 20 + (200 - 300) = -80, so the
        // child lies above its parent's top.
        QTest::newRow("left bottom, shrunk") << Anchors(AnchoredLayout::Left | AnchoredLayout::Bottom)
                                             << QSize(300, 200) << QRect(10, -80, 100, 50);
    }

    void anchoredRect()
    {
        QFETCH(Anchors, anchors);
        QFETCH(QSize, parentSize);
        QFETCH(QRect, expected);
        // The design child and parent are fixed here, so each row's expected rectangle holds only
        // for these two values.
        QCOMPARE(AnchoredLayout::AnchoredRect(QRect(10, 20, 100, 50), anchors, QSize(400, 300), parentSize),
                 expected);
    }

    // A form drawn in window coordinates: a group box at (100, 10) holding a
    // child given at (110, 40), both following the window's resize.
    void placesNestedChildrenFromWindowCoordinates()
    {
        QWidget window;
        auto *windowLayout = new AnchoredLayout(&window, QRect(0, 0, 600, 400));
        auto *box = new QGroupBox(QStringLiteral("Box"));
        windowLayout->AddWidget(box, QRect(100, 10, 480, 370),
                                AnchoredLayout::Left | AnchoredLayout::Top | AnchoredLayout::Right |
                                    AnchoredLayout::Bottom);
        // The box's own window rectangle is the origin for its children: a child given at (110,
        // 40) lands at (110 - 100, 40 - 10) = (10, 30) inside the box.
        auto *boxLayout = new AnchoredLayout(box, QRect(100, 10, 480, 370));
        auto *stretched = new QWidget;
        auto *bottomRight = new QWidget;
        auto *hidden = new QWidget;
        boxLayout->AddWidget(stretched, QRect(110, 40, 400, 300),
                             AnchoredLayout::Left | AnchoredLayout::Top | AnchoredLayout::Right |
                                 AnchoredLayout::Bottom);
        boxLayout->AddWidget(bottomRight, QRect(520, 350, 50, 20),
                             AnchoredLayout::Right | AnchoredLayout::Bottom);
        boxLayout->AddWidget(hidden, QRect(110, 350, 40, 20), AnchoredLayout::Left | AnchoredLayout::Bottom);
        hidden->hide();

        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(box->geometry(), QRect(100, 10, 480, 370));
        QCOMPARE(stretched->geometry(), QRect(10, 30, 400, 300));
        QCOMPARE(bottomRight->geometry(), QRect(420, 340, 50, 20));

        window.resize(800, 500);
        // The window grows by 200 x 100 and the box with it, which in turn passes the same growth
        // on to its children.
        QTRY_COMPARE(box->geometry(), QRect(100, 10, 680, 470));
        QTRY_COMPARE(stretched->geometry(), QRect(10, 30, 600, 400));
        QCOMPARE(bottomRight->geometry(), QRect(620, 440, 50, 20));
        // A hidden control is placed too, so it stands right when shown.
        QCOMPARE(hidden->geometry(), QRect(10, 440, 40, 20));
        hidden->show();
        QCOMPARE(hidden->geometry(), QRect(10, 440, 40, 20));

        window.resize(64, 64);
        // The width, 480 - 536, is held at 0, while the height still has room: 370 - 336 = 34.
        QTRY_COMPARE(box->geometry(), QRect(100, 10, 0, 34));
    }

    // A control moved at run time keeps its new distances to its anchored
    // edges when the window is resized afterwards.
    void placedControlsKeepTheirNewPlace()
    {
        QWidget window;
        auto *layout = new AnchoredLayout(&window, QRect(0, 0, 600, 400));
        auto *left = new QWidget;
        auto *right = new QWidget;
        layout->AddWidget(left, QRect(10, 10, 200, 380),
                          AnchoredLayout::Left | AnchoredLayout::Top | AnchoredLayout::Bottom);
        layout->AddWidget(right, QRect(220, 10, 370, 380),
                          AnchoredLayout::Left | AnchoredLayout::Top | AnchoredLayout::Right |
                              AnchoredLayout::Bottom);
        window.resize(700, 450);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(right->geometry(), QRect(220, 10, 470, 430));

        // A splitter drags the boundary 50 pixels to the left.
        AnchoredLayout::Place(left, QRect(10, 10, 150, 430));
        // These rectangles are in the window's present 700 x 450 size, not the design's 600 x 400.
        // The right edge stays at 690, 10 from the window's edge.
        AnchoredLayout::Place(right, QRect(170, 10, 520, 430));
        window.resize(800, 500);
        QTRY_COMPARE(right->geometry(), QRect(170, 10, 620, 480));
        QCOMPARE(left->geometry(), QRect(10, 10, 150, 480));
        // The moved control's design rectangle is its placement carried back to the design size:
        // 520 - 100 = 420 wide and 430 - 50 = 380 high.
        QCOMPARE(layout->DesignRect(right), QRect(170, 10, 420, 380));
    }

    // A control squeezed below nothing shows empty, but the layout keeps
    // where its far edge lies, so a later move or resize restores it exactly.
    void placedBelowNothingKeepsItsFarEdge()
    {
        QWidget window;
        auto *layout = new AnchoredLayout(&window, QRect(0, 0, 600, 400));
        auto *right = new QWidget;
        auto *loose = new QWidget(&window);
        layout->AddWidget(right, QRect(220, 10, 370, 380),
                          AnchoredLayout::Left | AnchoredLayout::Top | AnchoredLayout::Right |
                              AnchoredLayout::Bottom);
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The far edge lies at 600 - 10 = 590, left of the near one. Were only the shown width of
        // 0 remembered, the later growth would start from 600 and come out 10 too wide.
        AnchoredLayout::Place(right, QRect(600, 10, -10, 380));
        QCOMPARE(right->geometry(), QRect(600, 10, 0, 380));
        QCOMPARE(AnchoredLayout::IntendedGeometry(right), QRect(600, 10, -10, 380));

        window.resize(605, 400);
        // The shown geometry is the same before and after this resize, so it can't tell when the
        // resize has happened; the window's width is waited for instead.
        QTRY_COMPARE(window.width(), 605);
        QCOMPARE(right->geometry(), QRect(600, 10, 0, 380));
        QCOMPARE(AnchoredLayout::IntendedGeometry(right), QRect(600, 10, -5, 380));
        window.resize(700, 400);
        // From the kept width of -10, 100 more pixels give 90.
        QTRY_COMPARE(right->geometry(), QRect(600, 10, 90, 380));
        QCOMPARE(AnchoredLayout::IntendedGeometry(right), QRect(600, 10, 90, 380));

        // A control that no AnchoredLayout places is given the empty size and
        // answers its own geometry.
        AnchoredLayout::Place(loose, QRect(5, 5, 20, -3));
        QCOMPARE(loose->geometry(), QRect(5, 5, 20, 0));
        QCOMPARE(AnchoredLayout::IntendedGeometry(loose), QRect(5, 5, 20, 0));
        QCOMPARE(AnchoredLayout::IntendedGeometry(nullptr), QRect());
    }

    // Controls on a tab page are anchored to the tab panel, whatever offset the
    // style gives the page inside it.
    void anchorsTabPageChildrenToTheTabPanel()
    {
        QWidget window;
        auto *windowLayout = new AnchoredLayout(&window, QRect(0, 0, 300, 400));
        auto *tabs = new QTabWidget;
        windowLayout->AddWidget(tabs, QRect(20, 20, 200, 300),
                                AnchoredLayout::Left | AnchoredLayout::Top | AnchoredLayout::Bottom);
        auto *page = new QWidget;
        tabs->addTab(page, QStringLiteral("Page"));
        auto *list = new QWidget;
        // The third argument names the widget the anchors are measured against, and the design
        // rectangle is that of the tab panel, not of the page.
        auto *layout = new AnchoredLayout(page, QRect(20, 20, 200, 300), tabs);
        layout->AddWidget(list, QRect(40, 60, 160, 200),
                          AnchoredLayout::Left | AnchoredLayout::Top | AnchoredLayout::Right |
                              AnchoredLayout::Bottom);
        window.resize(300, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The list's own geometry is relative to its page, so it is mapped to the tab panel to
        // leave the style's offset out: (40 - 20, 60 - 20) = (20, 40).
        QTRY_COMPARE(list->mapTo(tabs, QPoint(0, 0)), QPoint(20, 40));
        QCOMPARE(list->size(), QSize(160, 200));
        window.resize(300, 500);
        // The tab panel has no right anchor, so only its height follows the window, and the list
        // gains the same 100 pixels.
        QTRY_COMPARE(list->size(), QSize(160, 300));
        QCOMPARE(list->mapTo(tabs, QPoint(0, 0)), QPoint(20, 40));
    }
};

QTEST_MAIN(AnchoredLayoutTest)
#include "anchored_layout_test.moc"
