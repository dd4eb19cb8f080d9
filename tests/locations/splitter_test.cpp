/*
 * Checks the docking splitter bar through its public calls and through simulated mouse input,
 * comparing positions, neighbour geometry, painted pixels and the exact order of raised events.
 * Most tests build a window of two boxes with the bar between them, placed by an AnchoredLayout,
 * and open the bar, which is when the boxes are registered as its neighbours. They then move, dock
 * or drag the bar and read the recorded events, which empties the record for the next stage.
 * Positions follow from a 1200 x 600 window with the bar's left edge at 240, so expected values
 * are that start plus the distance moved. The bar must have its shape before it is opened, because
 * opening fixes its orientation.
 */
#include "framework/anchored_layout.h"
#include "framework/exceptions.h"
#include "locations/splitter.h"

#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWindow>

#include <memory>

using framework::AnchoredLayout;
using Position = DockingSplitter::DockSide;

namespace {

// Without the right edge a widget keeps its width when the window grows, and only its height
// follows.
constexpr AnchoredLayout::Anchors kLeftTopBottom =
    AnchoredLayout::Left | AnchoredLayout::Top | AnchoredLayout::Bottom;
// With both opposite edges tied, the widget takes up the whole change of the window's size in
// width and height.
constexpr AnchoredLayout::Anchors kAllEdges =
    AnchoredLayout::Left | AnchoredLayout::Top | AnchoredLayout::Right | AnchoredLayout::Bottom;

// Records the splitter's events in the order they are raised, each with its
// arguments and, where the order against the neighbours matters, what the
// neighbours looked like at that moment.
class EventLog : public QObject
{
public:
    // `beforeControl` may be null; the Undocked entry then carries no width, as horizontalBar()
    // expects with its plain "Undocked 0". The log is the context object of each connection, so
    // the connections end when the log is destroyed, even if the splitter lives on.
    explicit EventLog(DockingSplitter *splitter, QWidget *beforeControl = nullptr)
    {
        connect(splitter, &DockingSplitter::Open, this, [this] { mEvents << QStringLiteral("Open"); });
        connect(splitter, &DockingSplitter::MouseDown, this,
                [this](int, int) { mEvents << QStringLiteral("MouseDown"); });
        connect(splitter, &DockingSplitter::MouseUp, this,
                [this](int, int) { mEvents << QStringLiteral("MouseUp"); });
        connect(splitter, &DockingSplitter::DoubleClick, this,
                [this](int, int) { mEvents << QStringLiteral("DoubleClick"); });
        connect(splitter, &DockingSplitter::SplitterMoved, this,
                [this](int x, int y) { mEvents << QStringLiteral("SplitterMoved %1 %2").arg(x).arg(y); });
        // The bool is written as 1 for the before side and 0 for the after side, so "Docked 1"
        // means docked at the left or top.
        connect(splitter, &DockingSplitter::Docked, this,
                [this](bool before) { mEvents << QStringLiteral("Docked %1").arg(before); });
        // This entry tells two ways of undocking apart. Undock() raises the signal when the state
        // is cleared and the neighbours have moved, giving "Undocked 1 before-width 228". A move
        // of a docked bar raises it earlier, giving "Undocked 1 (still at its side) before-width
        // 18".
        connect(splitter, &DockingSplitter::Undocked, this, [this, splitter, beforeControl](bool before) {
            // The state and the neighbours as the owner's handler sees them.
            QString event = QStringLiteral("Undocked %1").arg(before);
            if (splitter->DockedSide() != Position::NotDocked)
                event += QStringLiteral(" (still at its side)");
            if (beforeControl)
                event += QStringLiteral(" before-width %1").arg(beforeControl->width());
            mEvents << event;
        });
        // Drag steps and paints are only counted. Put into the event list they would get between
        // the entries whose order the tests compare, and the number of paints depends on the
        // window system.
        connect(splitter, &DockingSplitter::MouseDrag, this, [this](int, int) { ++mDragSteps; });
        connect(splitter, &DockingSplitter::Paint, this, [this](QPainter *) { ++mPaints; });
    }

    // Empties the list as it returns it, so a second call gives only what happened since the
    // first. The two counters are not reset.
    QStringList Take() { return std::exchange(mEvents, {}); }
    int DragSteps() const { return mDragSteps; }
    int Paints() const { return mPaints; }

private:
    QStringList mEvents;
    int mDragSteps = 0;
    int mPaints = 0;
};

// The left part of the main window: the locations box, the splitter and the
// font box, placed by an AnchoredLayout in a 1200 x 600 window, with the
// splitter's settings of the main window.
struct LocationsWindow
{
    // Builds the window without showing it, so a test can still change the splitter's settings
    // before Show().
    LocationsWindow()
    {
        window.resize(1200, 600);
        // The design rectangle equals the window's size set just before, so the rectangles below
        // apply unchanged until the window is resized.
        layout = new AnchoredLayout(&window, QRect(0, 0, 1200, 600));
        locationBox = new QGroupBox(QStringLiteral("Locations"));
        splitter = new DockingSplitter;
        fontBox = new QGroupBox(QStringLiteral("Fonts"));
        // The box ends at 239, one pixel before the bar, and the font box starts at 258, two
        // pixels after the bar's end at 256. A move by dx keeps these gaps: the location box's
        // width grows by dx, while the font box's left edge grows by dx and its width shrinks by
        // dx.
        layout->AddWidget(locationBox, QRect(11, 0, 228, 561), kLeftTopBottom);
        layout->AddWidget(splitter, QRect(240, 20, 16, 528), kLeftTopBottom);
        layout->AddWidget(fontBox, QRect(258, 0, 931, 561), kAllEdges);
        // A control inside the locations box, anchored to it, as the tab panel
        // is: it must follow the box when the splitter resizes it.
        auto *boxLayout = new AnchoredLayout(locationBox, QRect(11, 0, 228, 561));
        locationContent = new QWidget;
        // Given in the window's coordinates, like the layout's design rectangle. Inside the box
        // this is left 19 - 11 = 8 and top 20, with the width 16 and the height 28 smaller than
        // the box's; geometry() checks exactly these margins.
        boxLayout->AddWidget(locationContent, QRect(19, 20, 212, 533), kAllEdges);

        // A release with the left edge below 200 docks the bar at the left; the after side has no
        // such zone.
        splitter->DockBeforeSize = 200;
        splitter->DockAfterSize = 0;
        // The two minimum areas bound the bar's left edge: the lowest is 30 and the highest is
        // 1200 - 20 = 1180. Docking before goes to 30 as well, but docking after also leaves room
        // for the bar itself: 1200 - 20 - 16 = 1164.
        splitter->MinBeforeArea = 30;
        splitter->MinAfterArea = 20;
        splitter->DoubleClickAction = 1;
        splitter->DrawHandles = true;
        splitter->HandlesColor = Qt::black;
        splitter->HasBackColor = false;
        splitter->SetSplitterColor(Qt::black);
        splitter->SetPositionBeforeDock(0);
        splitter->DockBefore = true;
        splitter->DockAfter = false;
        // The neighbours are registered when the bar opens, not here. Opening raises its signal
        // once, which matters because a control registered twice is moved twice, as registration()
        // shows.
        QObject::connect(splitter, &DockingSplitter::Open, splitter, [this] {
            splitter->AddControl(locationBox, true);
            splitter->AddControl(fontBox, false);
        });
        // Watches the location box, so Undocked entries from this window carry that box's width.
        log = std::make_unique<EventLog>(splitter, locationBox);
    }

    // Shows the window and opens the splitter, as the main window does once
    // its controls exist.
    bool Show()
    {
        // Handle() gives a window only once the native window exists, so the mouse helpers need a
        // successful Show() first.
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        // Comes after the exposure, when the layout has given the bar its shape, and registers the
        // two boxes through the Open handler.
        splitter->RaiseOpen();
        // Drops the "Open" entry, so that a test's first Take() starts with its own actions.
        log->Take();
        return true;
    }

    // The mouse, in window coordinates, through the platform's event path as
    // a user's mouse goes: the press grabs the mouse for the splitter, and the
    // moves and the release reach it wherever they happen.
    QWindow *Handle() { return window.windowHandle(); }
    void Press(QPoint at) { QTest::mousePress(Handle(), Qt::LeftButton, {}, at); }
    void MoveTo(QPoint at) { QTest::mouseMove(Handle(), at); }
    void Release(QPoint at) { QTest::mouseRelease(Handle(), Qt::LeftButton, {}, at); }
    void DoubleClickAt(QPoint at) { QTest::mouseDClick(Handle(), Qt::LeftButton, {}, at); }
    // Grabs the bar in its middle and drags it so that its left edge moves by
    // `dx`, then lets go.
    void Drag(int dx)
    {
        // Taken once, before the press: the bar moves during the drag, and a point read again
        // later would add that movement to `dx`.
        const QPoint grip = GripPoint();
        Press(grip);
        MoveTo(grip + QPoint(dx, 0));
        Release(grip + QPoint(dx, 0));
    }
    // In window coordinates, since the bar is a child of the window. At the start this is (247,
    // 283). It follows the bar, so a test that clicks again after docking must ask for it again.
    QPoint GripPoint() const { return splitter->geometry().center(); }

    // Declared first and so destroyed last, together with the widgets it owns. The log, declared
    // last, goes before the splitter it listens to.
    QWidget window;
    AnchoredLayout *layout = nullptr;
    QGroupBox *locationBox = nullptr;
    QWidget *locationContent = nullptr;
    DockingSplitter *splitter = nullptr;
    QGroupBox *fontBox = nullptr;
    std::unique_ptr<EventLog> log;
};

// Parses one step of a geometry script ("move -210 0", "dock 1", ...) and
// runs it on the splitter.
void RunStep(LocationsWindow &w, const QString &step)
{
    const QStringList words = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A missing argument reads as 0, because value() gives an empty string past the end and
    // toInt() turns that into 0.
    const auto arg = [&words](int index) {
        return words.value(index).toInt();
    };
    const QString verb = words.value(0);
    if (verb == QLatin1String("move"))
        w.splitter->MoveSplitter(arg(1), arg(2));
    else if (verb == QLatin1String("place"))
        w.splitter->PlaceSplitter(arg(1), arg(2));
    else if (verb == QLatin1String("dock"))
        w.splitter->Dock(arg(1) != 0);
    else if (verb == QLatin1String("undock"))
        w.splitter->Undock();
    else if (verb == QLatin1String("resize")) {
        // The window system may apply a new size later, so the step waits for it. Otherwise a
        // following "undock" could compute its place from the old width.
        w.window.resize(arg(1), arg(2));
        QTRY_COMPARE(w.window.size(), QSize(arg(1), arg(2)));
    } else
        QFAIL(qPrintable(QStringLiteral("unknown step: ") + step));
}

// The picture a bar of `size` should paint: transparent or filled, with
// vertical (or horizontal) grip lines at `lines`, each covering 20 pixels
// from `from`.
QImage ExpectedBar(QSize size, const QColor &fill, const QColor &grip, bool vertical, const QList<int> &lines,
                   int from)
{
    // The format must be the one that paintsItsGrip() renders into, because images of different
    // formats do not compare equal.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // An invalid colour stands for a bar without a back colour.
    image.fill(fill.isValid() ? fill : QColor(Qt::transparent));
    for (const int line : lines) {
        for (int along = from; along < from + 20; ++along) {
            if (vertical)
                image.setPixelColor(line, along, grip);
            else
                image.setPixelColor(along, line, grip);
        }
    }
    return image;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to get its rows. The class has no fields: each test builds its own splitter, so none
// depends on what another left behind.
class SplitterTest : public QObject
{
    Q_OBJECT

private slots:
    // ---- Opening --------------------------------------------------------------

    void opensWithTheOrientationOfItsShape_data()
    {
        // `size` is the shape at opening, and `placedAt` is where the bar stands after
        // PlaceSplitter(100, 50), starting from (240, 20).
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QPoint>("placedAt");

        // PlaceSplitter(100, 50) moves a vertical bar to left 100 and a
        // horizontal one to top 50; the other coordinate stays.
        QTest::newRow("taller than wide: vertical")
            << QSize(16, 528) << int(Qt::SplitHCursor) << QPoint(100, 20);
        QTest::newRow("wider than tall: horizontal")
            << QSize(528, 16) << int(Qt::SplitVCursor) << QPoint(240, 50);
        // Equal sides count as vertical, so only a bar truly wider than tall moves along y.
        QTest::newRow("square: vertical") << QSize(20, 20) << int(Qt::SplitHCursor) << QPoint(100, 20);
    }

    void opensWithTheOrientationOfItsShape()
    {
        QFETCH(QSize, size);
        QFETCH(int, cursor);
        QFETCH(QPoint, placedAt);

        QWidget window;
        window.resize(1200, 600);
        DockingSplitter splitter(&window);
        // The shape must be set before RaiseOpen(), which reads the orientation from it.
        splitter.setGeometry(QRect(QPoint(240, 20), size));
        EventLog log(&splitter);
        // The bar takes no keyboard focus, so dragging it leaves the focus where it was.
        QCOMPARE(splitter.focusPolicy(), Qt::NoFocus);

        splitter.RaiseOpen();
        QCOMPARE(log.Take(), QStringList{QStringLiteral("Open")});
        QCOMPARE(int(splitter.cursor().shape()), cursor);
        QCOMPARE(splitter.IsDocked(), false);
        QCOMPARE(splitter.DockedSide(), Position::NotDocked);

        // The orientation is decided once: turning the bar's shape later
        // changes nothing, and opening again raises nothing.
        splitter.resize(size.transposed());
        // The bar now has the other shape, for example 528 x 16 instead of 16 x 528. The unchanged
        // cursor and the move along the old axis below show that the first decision still holds.
        splitter.RaiseOpen();
        QCOMPARE(log.Take(), QStringList());
        QCOMPARE(int(splitter.cursor().shape()), cursor);
        splitter.PlaceSplitter(100, 50);
        QCOMPARE(splitter.pos(), placedAt);
    }

    // The values of a bar that was neither set up nor opened. Tests that build their own bar run
    // on them: horizontalBar() sets only MinAfterArea, so its before bound is 0 and both its
    // release zones are 40.
    void classDefaults()
    {
        DockingSplitter splitter;
        QCOMPARE(splitter.DockAfterSize, 40);
        QCOMPARE(splitter.DockBeforeSize, 40);
        QCOMPARE(splitter.DoubleClickAction, 0);
        QCOMPARE(splitter.DrawHandles, false);
        QCOMPARE(splitter.HandlesColor, QColor(Qt::black));
        QCOMPARE(splitter.HasBackColor, false);
        QCOMPARE(splitter.MinAfterArea, 0);
        QCOMPARE(splitter.MinBeforeArea, 0);
        QCOMPARE(splitter.DockBefore, true);
        QCOMPARE(splitter.DockAfter, true);
        QCOMPARE(splitter.PositionBeforeDock(), 100);
        QCOMPARE(splitter.SplitterColor(), QColor(192, 192, 192));
        QCOMPARE(splitter.IsDocked(), false);
    }

    // ---- Painting -------------------------------------------------------------

    void paintsItsGrip_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("drawHandles");
        QTest::addColumn<bool>("hasBackColor");
        QTest::addColumn<QColor>("handlesColor");
        // The grip is three lines at half the thickness and two pixels to either side of it. They
        // are 20 long and start at half the length minus 10, so 16 x 528 gives 6, 8, 10 from 528 /
        // 2 - 10 = 254.
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<int>("from");

        const QColor black(Qt::black);
        QTest::newRow("16 wide: lines at 6, 8, 10")
            << QSize(16, 528) << true << false << black << QList<int>{6, 8, 10} << 254;
        QTest::newRow("with back colour")
            << QSize(16, 528) << true << true << black << QList<int>{6, 8, 10} << 254;
        QTest::newRow("coloured grip")
            << QSize(16, 528) << true << false << QColor(Qt::red) << QList<int>{6, 8, 10} << 254;
        QTest::newRow("10 wide: lines at 3, 5, 7")
            << QSize(10, 528) << true << false << black << QList<int>{3, 5, 7} << 254;
        // The narrowest bar with a grip is 10 wide. At 9 nothing is drawn even with DrawHandles
        // set, and `from` is unused because there are no lines.
        QTest::newRow("9 wide: no grip") << QSize(9, 528) << true << false << black << QList<int>{} << 0;
        QTest::newRow("9 wide, back colour only")
            << QSize(9, 528) << true << true << black << QList<int>{} << 0;
        // 101 / 2 is 50 in whole numbers, less 10 gives 40.
        QTest::newRow("odd height: centre rounded down")
            << QSize(16, 101) << true << false << black << QList<int>{6, 8, 10} << 40;
        // The same figures with the axes swapped: the lines are rows, and 254 counts from the
        // left.
        QTest::newRow("horizontal: lines at 6, 8, 10")
            << QSize(528, 16) << true << false << black << QList<int>{6, 8, 10} << 254;
        // A length of 20 is just filled by the grip: 20 / 2 - 10 = 0.
        QTest::newRow("square: vertical lines")
            << QSize(20, 20) << true << false << black << QList<int>{8, 10, 12} << 0;
        QTest::newRow("nothing to paint") << QSize(16, 528) << false << false << black << QList<int>{} << 0;
        QTest::newRow("back colour without grip")
            << QSize(16, 528) << false << true << black << QList<int>{} << 0;
    }

    void paintsItsGrip()
    {
        QFETCH(QSize, size);
        QFETCH(bool, drawHandles);
        QFETCH(bool, hasBackColor);
        QFETCH(QColor, handlesColor);
        QFETCH(QList<int>, lines);
        QFETCH(int, from);

        QWidget window;
        DockingSplitter splitter(&window);
        splitter.resize(size);
        splitter.DrawHandles = drawHandles;
        splitter.HasBackColor = hasBackColor;
        splitter.HandlesColor = handlesColor;
        // Set in each row, also where HasBackColor is false; those rows thus show that the colour
        // alone paints nothing.
        const QColor back(40, 90, 160);
        splitter.SetSplitterColor(back);
        // The grip runs along the bar, so the orientation has to be known before the bar is
        // painted.
        splitter.RaiseOpen();
        EventLog log(&splitter);

        // Only what the bar paints itself, on a transparent picture.
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, and pixels the bar leaves alone would otherwise
        // differ at random.
        picture.fill(Qt::transparent);
        // Empty flags leave out the window background, which the default flags would draw under
        // the bar and so hide what is transparent.
        splitter.render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
        // The same rule as at opening: a square counts as vertical.
        const bool vertical = size.height() >= size.width();
        QCOMPARE(picture,
                 ExpectedBar(size, hasBackColor ? back : QColor(), handlesColor, vertical, lines, from));
        // The owner may draw on top of the bar, after it.
        QCOMPARE(log.Paints(), 1);
    }

    // ---- Geometry operations ----------------------------------------------------

    void geometry_data()
    {
        QTest::addColumn<QStringList>("script");
        // The geometry columns hold the state after the whole script, while `events` lists what
        // all its steps raised, in order.
        QTest::addColumn<int>("barLeft");
        QTest::addColumn<QRect>("locationBox");
        QTest::addColumn<QRect>("fontBox"); // as meant; a negative width shows as 0
        QTest::addColumn<int>("positionBeforeDock");
        QTest::addColumn<int>("docked"); // DockSide
        QTest::addColumn<QStringList>("events");

        const int notDocked = int(Position::NotDocked);
        const int dockedBefore = int(Position::Before);
        const int dockedAfter = int(Position::After);
        const QRect startBox(11, 0, 228, 561);
        const QRect startFonts(258, 0, 931, 561);

        // "move" is relative: 240 - 210 = 30, exactly MinBeforeArea, which is still allowed. The
        // location box shrinks to 228 - 210 = 18 and the font box widens to 931 + 210 = 1141.
        QTest::newRow("move to the before bound")
            << QStringList{"move -210 0"} << 30 << QRect(11, 0, 18, 561) << QRect(48, 0, 1141, 561) << 0
            << notDocked << QStringList{"SplitterMoved 30 20"};
        // The target would be 29. The step is refused as a whole, not cut short at 30, and raises
        // no event.
        QTest::newRow("move below the before bound is refused")
            << QStringList{"move -211 0"} << 240 << startBox << startFonts << 0 << notDocked << QStringList{};
        // The left edge may reach 1200 - 20 = 1180, although the 16 pixel bar then covers most of
        // the remaining area. The font box is meant to be 931 - 940 = -9 wide.
        QTest::newRow("move to the after bound")
            << QStringList{"move 940 0"} << 1180 << QRect(11, 0, 1168, 561) << QRect(1198, 0, -9, 561) << 0
            << notDocked << QStringList{"SplitterMoved 1180 20"};
        QTest::newRow("move beyond the after bound is refused")
            << QStringList{"move 941 0"} << 240 << startBox << startFonts << 0 << notDocked << QStringList{};
        // The intended width goes from -9 to 91, so the right edge is at 1189 again, as at the
        // start. Had the -9 been stored as 0, the box would come back 100 wide.
        QTest::newRow("back from the after bound, the font box's right edge stays")
            << QStringList{"move 940 0", "move -100 0"} << 1080 << QRect(11, 0, 1068, 561)
            << QRect(1098, 0, 91, 561) << 0 << notDocked
            << QStringList{"SplitterMoved 1180 20", "SplitterMoved 1080 20"};
        // "place" is absolute along the bar's axis. The 0 given for y is ignored, and the event
        // still reports 20.
        QTest::newRow("place") << QStringList{"place 100 0"} << 100 << QRect(11, 0, 88, 561)
                               << QRect(118, 0, 1071, 561) << 0 << notDocked
                               << QStringList{"SplitterMoved 100 20"};
        QTest::newRow("place where the bar stands moves nothing")
            << QStringList{"place 240 0"} << 240 << startBox << startFonts << 0 << notDocked << QStringList{};
        // The place left behind, 240, is recorded before the bar goes to the bound at 30.
        QTest::newRow("dock before") << QStringList{"dock 1"} << 30 << QRect(11, 0, 18, 561)
                                     << QRect(48, 0, 1141, 561) << 240 << dockedBefore
                                     << QStringList{"SplitterMoved 30 20", "Docked 1"};
        // Undocking reads the recorded place but does not clear it, so it is still 240 afterwards.
        QTest::newRow("dock before, undock")
            << QStringList{"dock 1", "undock"} << 240 << startBox << startFonts << 240 << notDocked
            << QStringList{"SplitterMoved 30 20", "Docked 1", "SplitterMoved 240 20",
                           "Undocked 1 before-width 228"};
        // The recorded 60 is too near the edge to come back to, so the bar goes to 100; the record
        // itself stays 60.
        QTest::newRow("undock comes back at least 100 from the edge")
            << QStringList{"place 60 0", "dock 1", "undock"} << 100 << QRect(11, 0, 88, 561)
            << QRect(118, 0, 1071, 561) << 60 << notDocked
            << QStringList{"SplitterMoved 60 20", "SplitterMoved 30 20", "Docked 1", "SplitterMoved 100 20",
                           "Undocked 1 before-width 88"};
        // The bar is already at the docking place, so docking changes only its state: one Docked
        // event without a second SplitterMoved, and 30 as the recorded place.
        QTest::newRow("dock where the bar stands moves nothing")
            << QStringList{"place 30 0", "dock 1"} << 30 << QRect(11, 0, 18, 561) << QRect(48, 0, 1141, 561)
            << 30 << dockedBefore << QStringList{"SplitterMoved 30 20", "Docked 1"};
        // Docked at 1200 - 20 - 16 = 1164. On this side the record is the distance from the right
        // edge, 1200 - 240 = 960.
        QTest::newRow("dock after") << QStringList{"dock 0"} << 1164 << QRect(11, 0, 1152, 561)
                                    << QRect(1182, 0, 7, 561) << 960 << dockedAfter
                                    << QStringList{"SplitterMoved 1164 20", "Docked 0"};
        // The record counts from the right edge, so the bar comes back to 1300 - 960 = 340 and the
        // font box has its old width of 931 again; the extra 100 pixels go to the location box.
        QTest::newRow("dock after, window grows, undock")
            << QStringList{"dock 0", "resize 1300 600", "undock"} << 340 << QRect(11, 0, 328, 561)
            << QRect(358, 0, 931, 561) << 960 << notDocked
            << QStringList{"SplitterMoved 1164 20", "Docked 0", "SplitterMoved 340 20",
                           "Undocked 0 before-width 328"};
        // A docked bar does not change sides directly. It must be undocked first, and the ignored
        // calls leave the recorded 240 alone.
        QTest::newRow("dock on a docked bar does nothing")
            << QStringList{"dock 1", "dock 0", "dock 1"} << 30 << QRect(11, 0, 18, 561)
            << QRect(48, 0, 1141, 561) << 240 << dockedBefore
            << QStringList{"SplitterMoved 30 20", "Docked 1"};
        QTest::newRow("undock on an undocked bar does nothing")
            << QStringList{"undock"} << 240 << startBox << startFonts << 0 << notDocked << QStringList{};
        // The move undocks before the neighbours follow: the owner sees the
        // old width, and the side the bar was docked on.
        QTest::newRow("a move of a docked bar undocks it")
            << QStringList{"dock 1", "move 50 0"} << 80 << QRect(11, 0, 68, 561) << QRect(98, 0, 1091, 561)
            << 240 << notDocked
            << QStringList{"SplitterMoved 30 20", "Docked 1", "SplitterMoved 80 20",
                           "Undocked 1 (still at its side) before-width 18"};
        // 30 - 1 = 29 is below the bound, and a refused move must not clear the docked state on
        // its way.
        QTest::newRow("a refused move of a docked bar leaves it docked")
            << QStringList{"dock 1", "move -1 0"} << 30 << QRect(11, 0, 18, 561) << QRect(48, 0, 1141, 561)
            << 240 << dockedBefore << QStringList{"SplitterMoved 30 20", "Docked 1"};
        // The font box, squeezed below nothing at the after bound, comes back
        // with its right edge where it was.
        QTest::newRow("dock after from the after bound")
            << QStringList{"move 940 0", "dock 0"} << 1164 << QRect(11, 0, 1152, 561)
            << QRect(1182, 0, 7, 561) << 20 << dockedAfter
            << QStringList{"SplitterMoved 1180 20", "SplitterMoved 1164 20", "Docked 0"};
        // The move gives the location box 228 + 160 = 388. The narrower window then takes its 200
        // pixels from the font box alone: 931 - 160 - 200 = 571. This holds only if the layout has
        // taken over the moved geometry as its new base.
        QTest::newRow("resizing the window keeps the moved boundary")
            << QStringList{"place 400 0", "resize 1000 700"} << 400 << QRect(11, 0, 388, 661)
            << QRect(418, 0, 571, 661) << 0 << notDocked << QStringList{"SplitterMoved 400 20"};
    }

    void geometry()
    {
        QFETCH(QStringList, script);
        QFETCH(int, barLeft);
        QFETCH(QRect, locationBox);
        QFETCH(QRect, fontBox);
        QFETCH(int, positionBeforeDock);
        QFETCH(int, docked);
        QFETCH(QStringList, events);

        LocationsWindow w;
        QVERIFY(w.Show());
        for (const QString &step : std::as_const(script)) {
            RunStep(w, step);
            // A failure inside RunStep() ends only that function, so without this the remaining
            // steps would run on a wrong state.
            if (QTest::currentTestFailed())
                return;
        }

        // The bar is anchored at top and bottom, which leaves 600 - 528 = 72 pixels of the
        // window's height outside it at any size.
        QCOMPARE(w.splitter->geometry(), QRect(barLeft, 20, 16, w.window.height() - 72));
        QCOMPARE(w.locationBox->geometry(), locationBox);
        // The layout keeps the geometry as meant, including a width of -9, whereas the widget
        // itself cannot be narrower than 0. Both are compared, since the first is what later moves
        // build on.
        QCOMPARE(AnchoredLayout::IntendedGeometry(w.fontBox), fontBox);
        QCOMPARE(w.fontBox->geometry(), QRect(fontBox.topLeft(), fontBox.size().expandedTo(QSize(0, 0))));
        QCOMPARE(w.splitter->PositionBeforeDock(), positionBeforeDock);
        QCOMPARE(int(w.splitter->DockedSide()), docked);
        QCOMPARE(w.splitter->IsDocked(), docked != int(Position::NotDocked));
        QCOMPARE(w.log->Take(), events);
        // The controls inside the locations box follow it.
        QCOMPARE(w.locationContent->geometry(),
                 QRect(8, 20, locationBox.width() - 16, locationBox.height() - 28));
    }

    // A bar wider than tall works the same way along y.
    void horizontalBar()
    {
        QWidget window;
        window.resize(400, 600);
        auto *layout = new AnchoredLayout(&window, QRect(0, 0, 400, 600));
        auto *top = new QWidget;
        auto *splitter = new DockingSplitter;
        auto *bottom = new QWidget;
        const AnchoredLayout::Anchors leftTopRight =
            AnchoredLayout::Left | AnchoredLayout::Top | AnchoredLayout::Right;
        // The same gaps of two pixels on both sides of the bar: 198 to 200 and 216 to 218.
        layout->AddWidget(top, QRect(0, 0, 400, 198), leftTopRight);
        layout->AddWidget(splitter, QRect(0, 200, 400, 16), leftTopRight);
        layout->AddWidget(bottom, QRect(0, 218, 400, 382), kAllEdges);
        splitter->MinAfterArea = 20;
        // Registered directly, as no Open handler is connected in this test.
        splitter->AddControl(top, true);
        splitter->AddControl(bottom, false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        splitter->RaiseOpen();
        // Created after the opening and without a watched control, so the record has no "Open" and
        // no widths.
        EventLog log(splitter);

        splitter->Dock(false);
        // Here the record counts from the bar's lower edge: 600 - (200 + 16) = 384. The vertical
        // bar's record of 960 counts from its left edge, so the two figures cannot be compared
        // directly.
        QCOMPARE(splitter->PositionBeforeDock(), 384);
        // 600 - 20 - 16 = 564, a move by 364, which leaves the lower widget 382 - 364 = 18 high.
        QCOMPARE(splitter->geometry(), QRect(0, 564, 400, 16));
        QCOMPARE(top->geometry(), QRect(0, 0, 400, 562));
        QCOMPARE(bottom->geometry(), QRect(0, 582, 400, 18));
        splitter->Undock();
        // The way back uses the same count: 600 - 384 - 16 = 200.
        QCOMPARE(splitter->geometry(), QRect(0, 200, 400, 16));
        QCOMPARE(top->geometry(), QRect(0, 0, 400, 198));
        QCOMPARE(bottom->geometry(), QRect(0, 218, 400, 382));
        QCOMPARE(log.Take(),
                 (QStringList{"SplitterMoved 0 564", "Docked 0", "SplitterMoved 0 200", "Undocked 0"}));

        // The mouse drags it up and down; sideways it does not move.
        QWindow *handle = window.windowHandle();
        // The middle of the bar's 16 pixels, which run from 200 to 215. The next move is 60 to the
        // right and 50 down, and only the 50 counts.
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(200, 208));
        QTest::mouseMove(handle, QPoint(260, 258));
        QCOMPARE(splitter->geometry(), QRect(0, 250, 400, 16));
        QCOMPARE(top->geometry(), QRect(0, 0, 400, 248));
        QCOMPARE(bottom->geometry(), QRect(0, 268, 400, 332));
        QTest::mouseMove(handle, QPoint(100, 258));
        QCOMPARE(splitter->geometry(), QRect(0, 250, 400, 16));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(100, 258));
        // The top edge at 250 is outside both default release zones of 40 pixels.
        QCOMPARE(splitter->IsDocked(), false);
    }

    // ---- Registering controls ---------------------------------------------------

    void registration()
    {
        LocationsWindow w;
        // Neither widget is given to the AnchoredLayout, so only the splitter can change their
        // geometry.
        auto *extra = new QWidget(&w.window);
        auto *rider = new QWidget(&w.window);
        extra->setGeometry(0, 570, 100, 10);
        rider->setGeometry(300, 570, 20, 10);
        QVERIFY(w.Show());

        // Registered twice, a control follows twice.
        w.splitter->AddControl(extra, true);
        w.splitter->AddControl(extra, true);
        w.splitter->AddControlNoResize(rider, false);
        // A move by 10. The doubly registered control grows by 20, from 100 to 120, the one
        // registered without resizing shifts from 300 to 310 and stays 20 wide, and the location
        // box grows by 10.
        w.splitter->PlaceSplitter(250, 0);
        QCOMPARE(extra->geometry(), QRect(0, 570, 120, 10));
        QCOMPARE(rider->geometry(), QRect(310, 570, 20, 10));
        QCOMPARE(w.locationBox->width(), 238);

        // Removing takes every entry; a control registered without resizing
        // stays registered.
        w.splitter->RemoveControl(extra);
        w.splitter->RemoveControl(rider);
        // Another 10: the removed control stays at 120 although it had two entries, while the
        // other moves on to 320 despite its RemoveControl().
        w.splitter->PlaceSplitter(260, 0);
        QCOMPARE(extra->geometry(), QRect(0, 570, 120, 10));
        QCOMPARE(rider->geometry(), QRect(320, 570, 20, 10));

        // In both side lists: the after side's entry goes first.
        w.splitter->AddControl(extra, false);
        w.splitter->AddControl(extra, true);
        // Takes only the after side's entry. The control therefore still widens by 10 on the next
        // move; had the other entry been left, its left edge would have moved instead.
        w.splitter->RemoveControl(extra);
        w.splitter->PlaceSplitter(270, 0);
        QCOMPARE(extra->geometry(), QRect(0, 570, 130, 10));
        w.splitter->RemoveControl(extra);
        w.splitter->PlaceSplitter(280, 0);
        QCOMPARE(extra->geometry(), QRect(0, 570, 130, 10));

        // A registered control that is gone is passed over.
        w.splitter->AddControl(extra, true);
        // Deleted while registered. The move below must get past the dead entry and still place
        // the bar.
        delete extra;
        w.splitter->PlaceSplitter(290, 0);
        QCOMPARE(w.splitter->x(), 290);
    }

    // ---- The mouse --------------------------------------------------------------

    // The bar and its neighbours follow the mouse at every step, and the
    // window keeps the new boundary when it is resized afterwards.
    void dragMovesTheBarAndItsNeighbours()
    {
        LocationsWindow w;
        QVERIFY(w.Show());
        // Kept for the whole drag, because each step is measured from the point of the press.
        const QPoint grip = w.GripPoint();
        w.Press(grip);
        w.MoveTo(grip + QPoint(30, 0));
        QCOMPARE(w.splitter->x(), 270);
        QCOMPARE(w.locationBox->geometry(), QRect(11, 0, 258, 561));
        QCOMPARE(w.fontBox->geometry(), QRect(288, 0, 901, 561));
        // 50 from the press, not from the step before: the bar goes to 240 + 50 = 290, not to 320.
        w.MoveTo(grip + QPoint(50, 0));
        QCOMPARE(w.splitter->x(), 290);
        QCOMPARE(w.locationBox->geometry(), QRect(11, 0, 278, 561));
        QCOMPARE(w.fontBox->geometry(), QRect(308, 0, 881, 561));
        QCOMPARE(w.locationContent->width(), 262);
        // Across the bar's axis: accepted, but the bar stays.
        w.MoveTo(grip + QPoint(50, 40));
        QCOMPARE(w.splitter->x(), 290);
        w.Release(grip + QPoint(50, 40));
        // The step across the axis raises SplitterMoved although the position is unchanged. A
        // PlaceSplitter() call to the bar's own place raises nothing, so the two paths differ
        // here.
        QCOMPARE(w.log->Take(), (QStringList{"MouseDown", "SplitterMoved 270 20", "SplitterMoved 290 20",
                                             "SplitterMoved 290 20", "MouseUp"}));
        QCOMPARE(w.log->DragSteps(), 3);
        QCOMPARE(w.splitter->IsDocked(), false);

        w.window.resize(1400, 700);
        // The dragged boundary at 290 is the layout's new base: the 200 added pixels go to the
        // font box, 881 + 200 = 1081.
        QTRY_COMPARE(w.fontBox->geometry(), QRect(308, 0, 1081, 661));
        QCOMPARE(w.splitter->geometry(), QRect(290, 20, 16, 628));
        QCOMPARE(w.locationBox->geometry(), QRect(11, 0, 278, 661));
        w.window.resize(1000, 500);
        QTRY_COMPARE(w.fontBox->geometry(), QRect(308, 0, 681, 461));
        QCOMPARE(w.splitter->geometry(), QRect(290, 20, 16, 428));
        QCOMPARE(w.locationBox->geometry(), QRect(11, 0, 278, 461));
    }

    // A step beyond a bound is refused whole: the bar stays at its last place,
    // not at the bound, and follows again from the same base once the mouse is
    // back within reach.
    void dragStopsAtTheBounds()
    {
        LocationsWindow w;
        QVERIFY(w.Show());
        const QPoint grip = w.GripPoint();
        const int y = grip.y();
        w.Press(grip);
        w.MoveTo(QPoint(grip.x() - 190, y));
        QCOMPARE(w.splitter->x(), 50);
        // 240 - 230 = 10 is below the bound of 30, so the bar waits at 50 and the location box
        // keeps 228 - 190 = 38.
        w.MoveTo(QPoint(grip.x() - 230, y)); // left edge 10
        QCOMPARE(w.splitter->x(), 50);
        QCOMPARE(w.locationBox->width(), 38);
        w.MoveTo(QPoint(grip.x() - 210, y)); // left edge 30, the bound itself
        QCOMPARE(w.splitter->x(), 30);
        w.MoveTo(QPoint(grip.x() + 940, y)); // left edge 1180
        QCOMPARE(w.splitter->x(), 1180);
        QCOMPARE(w.fontBox->width(), 0);
        // One pixel past the bound at 1180 is refused.
        w.MoveTo(QPoint(grip.x() + 941, y));
        QCOMPARE(w.splitter->x(), 1180);
        // Measured from the press again, 240 + 500 = 740: the refused step has not shifted the
        // base of the drag.
        w.MoveTo(QPoint(grip.x() + 500, y));
        QCOMPARE(w.splitter->x(), 740);
        // The font box kept its right edge through being squeezed to nothing.
        QCOMPARE(w.fontBox->geometry(), QRect(758, 0, 431, 561));
        w.Release(QPoint(grip.x() + 500, y));
        QCOMPARE(w.splitter->IsDocked(), false);
    }

    void releaseDocks_data()
    {
        QTest::addColumn<int>("dockAfterSize");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("docked"); // DockSide

        const int notDocked = int(Position::NotDocked);
        // 240 - 41 = 199 is inside the zone of 200 pixels, and the next row's 200 is the first
        // place outside it.
        QTest::newRow("left edge 199 docks") << 0 << -41 << 30 << int(Position::Before);
        QTest::newRow("left edge 200 does not") << 0 << -40 << 200 << notDocked;
        QTest::newRow("left edge 150 docks") << 0 << -90 << 30 << int(Position::Before);
        QTest::newRow("left edge 250 does not") << 0 << 10 << 250 << notDocked;
        QTest::newRow("no after zone: the after bound does not dock") << 0 << 940 << 1180 << notDocked;
        // The zone begins past 1200 - 40 = 1160, so 1161 docks and 1160 does not. Docking then
        // moves the bar on to 1164, the same place that Dock(false) gives.
        QTest::newRow("after zone 40: 1161 docks at 1164") << 40 << 921 << 1164 << int(Position::After);
        QTest::newRow("after zone 40: 1160 does not") << 40 << 920 << 1160 << notDocked;
    }

    void releaseDocks()
    {
        QFETCH(int, dockAfterSize);
        QFETCH(int, dx);
        QFETCH(int, left);
        QFETCH(int, docked);

        LocationsWindow w;
        w.splitter->DockAfterSize = dockAfterSize;
        QVERIFY(w.Show());
        // All within one press and release, so the record begins with MouseDown, one SplitterMoved
        // and MouseUp.
        w.Drag(dx);
        QCOMPARE(w.splitter->x(), left);
        QCOMPARE(int(w.splitter->DockedSide()), docked);
        QStringList events = w.log->Take();
        // MouseUp comes before the docking test, so before the docking.
        QCOMPARE(events.value(2), QStringLiteral("MouseUp"));
        if (docked != int(Position::NotDocked)) {
            // `docked == 0` is true for the before side, whose enum value is 0, and gives "Docked
            // 1".
            QCOMPARE(events.mid(3), (QStringList{QStringLiteral("SplitterMoved %1 20").arg(left),
                                                 QStringLiteral("Docked %1").arg(docked == 0)}));
            // The record is the place of the release, not of the press. A `dx` of -41 gives 199;
            // 921 gives 1200 - 1161 = 39, counted from the right.
            QCOMPARE(w.splitter->PositionBeforeDock(),
                     docked == int(Position::Before) ? 240 + dx : 1200 - (240 + dx));
        } else {
            QCOMPARE(events.size(), 3);
        }
    }

    // Dragged into the zone and let go, the bar docks; shown again by command
    // it comes back there, and a plain click there docks it again.
    void clickInTheZoneDocksAgain()
    {
        LocationsWindow w;
        QVERIFY(w.Show());
        // Released at 150, inside the zone, so the bar docks at 30 and records 150.
        w.Drag(-90);
        QCOMPARE(w.splitter->x(), 30);
        QCOMPARE(w.locationBox->width(), 18);
        QCOMPARE(w.fontBox->geometry(), QRect(48, 0, 1141, 561));
        // 150 is above the least distance of 100, so the bar returns exactly there. A call may
        // leave the bar inside the zone, because only a release of the mouse tests for it.
        w.splitter->Undock();
        QCOMPARE(w.splitter->x(), 150);
        QCOMPARE(w.locationBox->width(), 138);
        QVERIFY(!w.splitter->IsDocked());
        w.log->Take();

        // There is no movement between press and release; the release alone finds 150 below 200
        // and docks.
        QTest::mouseClick(w.Handle(), Qt::LeftButton, {}, w.GripPoint());
        QCOMPARE(w.splitter->x(), 30);
        QVERIFY(w.splitter->IsDocked());
        QCOMPARE(w.log->Take(), (QStringList{"MouseDown", "MouseUp", "SplitterMoved 30 20", "Docked 1"}));

        // A plain click on the docked bar leaves it docked.
        QTest::mouseClick(w.Handle(), Qt::LeftButton, {}, w.GripPoint());
        QCOMPARE(w.splitter->x(), 30);
        QVERIFY(w.splitter->IsDocked());
        QCOMPARE(w.log->Take(), (QStringList{"MouseDown", "MouseUp"}));
    }

    // Pressing the docked bar and moving the mouse only up and down undocks it
    // where it stands; the release docks it again, now recording 30.
    void dragAcrossTheAxisUndocksInPlace()
    {
        LocationsWindow w;
        QVERIFY(w.Show());
        w.splitter->Dock(true);
        w.log->Take();
        const QPoint grip = w.GripPoint();
        w.Press(grip);
        // Along the bar's axis this is a move by 0, but it is still an accepted move, and an
        // accepted move of a docked bar undocks it.
        w.MoveTo(grip + QPoint(0, 30));
        QCOMPARE(w.splitter->x(), 30);
        QVERIFY(!w.splitter->IsDocked());
        QCOMPARE(w.splitter->DockedSide(), Position::NotDocked);
        w.Release(grip + QPoint(0, 30));
        // "Docked 1" follows MouseUp without a SplitterMoved, since the bar already stands at 30.
        QCOMPARE(w.log->Take(),
                 (QStringList{"MouseDown", "SplitterMoved 30 20",
                              "Undocked 1 (still at its side) before-width 18", "MouseUp", "Docked 1"}));
        QVERIFY(w.splitter->IsDocked());
        QCOMPARE(w.splitter->PositionBeforeDock(), 30);
        w.splitter->Undock();
        // The recorded 30 replaced the earlier 240, so the bar now comes back only to the least
        // distance of 100.
        QCOMPARE(w.splitter->x(), 100);
    }

    void doubleClick_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("startDocked");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("docked"); // DockSide

        const int before = int(Position::Before);
        const int after = int(Position::After);
        const int notDocked = int(Position::NotDocked);
        // The action decides what an undocked bar does: 1 docks before, 2 docks after, other
        // values do nothing. A docked bar is undocked by the positive values tested here, also 5,
        // and stays docked for 0 and -1.
        QTest::newRow("0, undocked: nothing") << 0 << false << 240 << notDocked;
        QTest::newRow("0, docked: nothing") << 0 << true << 30 << before;
        QTest::newRow("1, undocked: docks before") << 1 << false << 30 << before;
        QTest::newRow("1, docked: undocks") << 1 << true << 240 << notDocked;
        QTest::newRow("2, undocked: docks after") << 2 << false << 1164 << after;
        // The bar was docked on the before side, so undocking does not depend on the side that the
        // action names.
        QTest::newRow("2, docked: undocks") << 2 << true << 240 << notDocked;
        QTest::newRow("3, undocked: nothing") << 3 << false << 240 << notDocked;
        QTest::newRow("5, docked: undocks") << 5 << true << 240 << notDocked;
        QTest::newRow("-1, undocked: nothing") << -1 << false << 240 << notDocked;
        QTest::newRow("-1, docked: nothing") << -1 << true << 30 << before;
    }

    void doubleClick()
    {
        QFETCH(int, action);
        QFETCH(bool, startDocked);
        QFETCH(int, left);
        QFETCH(int, docked);

        LocationsWindow w;
        w.splitter->DoubleClickAction = action;
        QVERIFY(w.Show());
        if (startDocked)
            w.splitter->Dock(true);
        // Leaves out the events of the docking done as preparation.
        w.log->Take();

        w.DoubleClickAt(w.GripPoint());
        QCOMPARE(w.splitter->x(), left);
        QCOMPARE(int(w.splitter->DockedSide()), docked);
        // Both clicks are seen as press and release; the double-click's action
        // and its event come after the second release.
        const QStringList events = w.log->Take();
        QCOMPARE(events.mid(0, 4), (QStringList{"MouseDown", "MouseUp", "MouseDown", "MouseUp"}));
        // Raised last in each row, also where the action does nothing.
        QCOMPARE(events.last(), QStringLiteral("DoubleClick"));
    }

    // Undocked by a double-click to a place inside the release zone, the bar
    // stays there: the release that completes the double-click does not dock
    // it again.
    void doubleClickUndocksIntoTheZone()
    {
        LocationsWindow w;
        QVERIFY(w.Show());
        w.Drag(-90);
        QVERIFY(w.splitter->IsDocked());
        // The place of the release, which lies within the zone of 200; the double-click below has
        // to bring the bar back to it.
        QCOMPARE(w.splitter->PositionBeforeDock(), 150);
        w.log->Take();

        w.DoubleClickAt(w.GripPoint());
        QCOMPARE(w.splitter->x(), 150);
        QVERIFY(!w.splitter->IsDocked());
        QCOMPARE(w.log->Take(),
                 (QStringList{"MouseDown", "MouseUp", "MouseDown", "MouseUp", "SplitterMoved 150 20",
                              "Undocked 1 before-width 138", "DoubleClick"}));

        // Outside the zone: double-click to hide, double-click to show.
        w.Drag(150);
        // Dragged from 150 by 150 and released outside the zone, so it stays. The next
        // double-click records 300 and the one after it returns there.
        QCOMPARE(w.splitter->x(), 300);
        w.DoubleClickAt(w.GripPoint());
        QCOMPARE(w.splitter->x(), 30);
        QVERIFY(w.splitter->IsDocked());
        w.DoubleClickAt(w.GripPoint());
        QCOMPARE(w.splitter->x(), 300);
        QVERIFY(!w.splitter->IsDocked());
    }

    // Only the left button drags, docks and double-clicks.
    void otherButtonsDoNothing()
    {
        LocationsWindow w;
        // Widens the zone so that the bar at 240 already lies inside it. A left click would dock
        // it here, so staying put shows that the right button is ignored.
        w.splitter->DockBeforeSize = 300;
        QVERIFY(w.Show());
        const QPoint grip = w.GripPoint();
        QTest::mousePress(w.Handle(), Qt::RightButton, {}, grip);
        QTest::mouseMove(w.Handle(), grip + QPoint(40, 0));
        QTest::mouseRelease(w.Handle(), Qt::RightButton, {}, grip + QPoint(40, 0));
        QTest::mouseDClick(w.Handle(), Qt::RightButton, {}, grip);
        QCOMPARE(w.splitter->x(), 240);
        QVERIFY(!w.splitter->IsDocked());
        // Not even MouseDown and MouseUp are raised for the right button.
        QCOMPARE(w.log->Take(), QStringList());
    }

    // The bar in the window, as the user sees it.
    void looksLikeABarWithAGrip()
    {
        LocationsWindow w;
        QVERIFY(w.Show());
        // Pictures come in device pixels; points are given in the bar's own.
        const QImage bar = w.splitter->grab().toImage();
        const qreal ratio = bar.devicePixelRatio();
        // Rounds because the ratio need not be a whole number.
        const auto at = [ratio](int x, int y) {
            return QPoint(qRound(x * ratio), qRound(y * ratio));
        };
        QCOMPARE(bar.size(), QSize(16, 528) * ratio);
        // Column 8 is the middle grip line, and 264 lies within its rows 254 to 273. Column 7
        // below is the gap between the lines at 6 and 8.
        QCOMPARE(bar.pixelColor(at(8, 264)), QColor(Qt::black));
        // Between the grip lines the window's own background shows through.
        const QColor background = w.window.palette().color(QPalette::Window);
        QCOMPARE(bar.pixelColor(at(7, 264)), background);
        // The cut-out starts at x 230 and the bar at (240, 20), so the bar's point (8, 264) is
        // found at (18, 284). The same two pixels are thus checked in the composed window.
        const QImage window = w.window.grab(QRect(230, 0, 40, 600)).toImage();
        QCOMPARE(window.pixelColor(at(17, 284)), background);
        QCOMPARE(window.pixelColor(at(18, 284)), QColor(Qt::black));
    }
};

// Creates the application object that widgets need and runs the tests. The include after it brings
// in the generated meta-object code, which is needed here because the Q_OBJECT class is declared
// in a source file and not in a header.
QTEST_MAIN(SplitterTest)
#include "splitter_test.moc"
