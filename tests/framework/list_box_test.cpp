/*
 * Drives a shown ListBox with the events a drag would cause and checks the row order, the
 * selection and the calls its handlers get. MakeList builds the list, PointAt turns a row and a
 * spot into a viewport position, and Drop sends the entry and the drop there. Drags of rows and
 * drops of text share this path and differ in their mime data. The last test takes another route:
 * it grabs the painted viewport and compares pixels with what the background handler drew.
 */
#include "framework/list_box.h"

#include <QApplication>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using framework::ListBox;

namespace {

// Where on a row a drop lands.
enum class Spot
{
    // For a dragged row the half decides the gap it goes into, above or below the row under the
    // pointer; for dropped text both halves mean the row itself.
    UpperHalf,
    LowerHalf,
    BelowTheRows,
};

// The rows have one-letter texts, so the tests join the result and compare the whole order as a
// word such as "BCDA".
QStringList Texts(const ListBox &list)
{
    QStringList texts;
    for (int row = 0; row < list.RowCount(); ++row)
        texts.append(list.RowTextAt(row));
    return texts;
}

// The result is in viewport coordinates, as visualItemRect gives them and as Drop needs them. The
// list must have a row, and `row` is ignored for BelowTheRows. The 3 pixels keep the point inside
// the cell, close to the edge that its half belongs to.
QPoint PointAt(const ListBox &list, int row, Spot spot)
{
    if (spot == Spot::BelowTheRows) {
        const QRect last = list.visualItemRect(list.item(list.RowCount() - 1));
        return QPoint(10, last.bottom() + 10);
    }
    const QRect cell = list.visualItemRect(list.item(row));
    return QPoint(10, spot == Spot::UpperHalf ? cell.top() + 3 : cell.bottom() - 3);
}

// Delivers a drag that enters the list's viewport and drops at `point`, as a
// drag by the user would; returns whether the list took the drop. Qt hands a
// drop only to the widget that accepted the drag's entry.
bool Drop(ListBox &list, const QMimeData &data, const QPoint &point, Qt::DropActions actions = Qt::MoveAction)
{
    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(point), actions, &data, Qt::LeftButton, Qt::NoModifier);
    // Starts as refused, so that a true result can only come from the drop being accepted during
    // delivery.
    drop.setAccepted(false);
    QApplication::sendEvent(list.viewport(), &drop);
    return drop.isAccepted();
}

std::unique_ptr<QMimeData> Text(const QString &text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}

} // namespace

// Lets QTest carry a Spot in a data column. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Spot)

// The list box's dragging of rows, its drops of text and its cell painting.
class ListBoxTest : public QObject
{
    Q_OBJECT

private:
    // A shown list of the rows A, B, C, D (tags 0 to 3) that reorders.
    std::unique_ptr<ListBox> MakeList()
    {
        auto list = std::make_unique<ListBox>();
        list->resize(200, 300);
        for (const char *text : {"A", "B", "C", "D"})
            list->AddRow(QString::fromLatin1(text), list->RowCount());
        list->SetRowReordering(true);
        list->show();
        // A null result means that the window did not appear in time; callers check for it before
        // they use the list.
        if (!QTest::qWaitForWindowExposed(list.get()))
            return nullptr;
        return list;
    }

private slots:
    void droppedRowMoves_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("onto");
        QTest::addColumn<Spot>("spot");
        QTest::addColumn<int>("handled"); // -1: no handler, 0: false, 1: true
        // The position the handler should be told, counted with the dragged row already taken out;
        // -1 where no call is expected.
        QTest::addColumn<int>("reported");
        QTest::addColumn<QString>("order");

        QTest::newRow("first below the rows") << 0 << 3 << Spot::BelowTheRows << -1 << -1 << "BCDA";
        // A goes into the gap after C, which is gap 3 of ABCD. Taking A out from above shifts it
        // to 2: BCAD. The upper half of C is gap 2, so 1: BACD. A row dragged upwards needs no
        // such shift, as the next two cases show.
        QTest::newRow("first onto the third's lower half") << 0 << 2 << Spot::LowerHalf << 0 << 2 << "BCAD";
        QTest::newRow("first onto the third's upper half") << 0 << 2 << Spot::UpperHalf << 0 << 1 << "BACD";
        QTest::newRow("last onto the first's upper half") << 3 << 0 << Spot::UpperHalf << 0 << 0 << "DABC";
        QTest::newRow("last onto the first's lower half") << 3 << 0 << Spot::LowerHalf << 0 << 1 << "ADBC";
        // Here and in the next case B aims at gap 2, which is position 1 once B is out: its own
        // place. The drop is taken, but the handler hears nothing.
        QTest::newRow("onto itself") << 1 << 1 << Spot::LowerHalf << 0 << -1 << "ABCD";
        QTest::newRow("just below itself") << 1 << 2 << Spot::UpperHalf << 0 << -1 << "ABCD";
        // A handler that returns true has dealt with the drop itself, so the list leaves its rows
        // alone.
        QTest::newRow("handler moves nothing") << 0 << 3 << Spot::BelowTheRows << 1 << 3 << "ABCD";
    }

    void droppedRowMoves()
    {
        QFETCH(int, from);
        QFETCH(int, onto);
        QFETCH(Spot, spot);
        QFETCH(int, handled);
        QFETCH(int, reported);
        QFETCH(QString, order);

        const std::unique_ptr<ListBox> list = MakeList();
        QVERIFY(list);
        QList<QList<int>> events;
        // Neither -2 nor -3 can be a row or the -1 of no selection: -2 stays if the handler never
        // ran, -3 marks a row moved too early.
        int selectedDuringEvent = -2;
        if (handled >= 0) {
            list->DragReorderRows = [&](int newPosition, int parentRow) {
                events.append({newPosition, parentRow});
                selectedDuringEvent = list->SelectedRowIndex();
                // The row is still at its old place while the event runs.
                if (list->RowTextAt(from) != QString(QChar(u'A' + from)))
                    selectedDuringEvent = -3;
                return handled == 1;
            };
        }
        // The dragged row has to be the selected one, or the drop is refused. The spy comes after
        // this line so that it does not count this choice.
        list->SetSelectedRowIndex(from);
        QSignalSpy changes(list.get(), &ListBox::SelectionChanged);

        QVERIFY(Drop(*list, *list->RowDragData(from), PointAt(*list, onto, spot)));

        QCOMPARE(Texts(*list).join(QString()), order);
        // With no handler installed, or with a row that stays in place, there must be no recorded
        // call.
        if (reported >= 0 && handled >= 0) {
            QCOMPARE(events, QList<QList<int>>({{reported, -1}}));
            QCOMPARE(selectedDuringEvent, from);
        } else {
            QVERIFY(events.isEmpty());
        }
        // The dragged row stays selected wherever it went, silently.
        QCOMPARE(list->SelectedRowText(), QString(QChar(u'A' + from)));
        QCOMPARE(changes.count(), 0);
    }

    void rowDropsThatAreRefused_data()
    {
        // Each case starts from a drag of the selected row 0 that would be taken, and then spoils
        // one condition.
        QTest::addColumn<QString>("kind");
        QTest::newRow("row of another list") << "other list";
        QTest::newRow("row that is not the selected one") << "not selected";
        QTest::newRow("reordering switched off") << "no reordering";
        QTest::newRow("row that is gone") << "gone";
    }

    void rowDropsThatAreRefused()
    {
        QFETCH(QString, kind);
        const std::unique_ptr<ListBox> list = MakeList();
        QVERIFY(list);
        ListBox other;
        other.AddRow(QStringLiteral("X"), 0);
        other.AddRow(QStringLiteral("Y"), 1);
        // The other list reorders too, so that only its being another list can be the reason for
        // the refusal.
        other.SetRowReordering(true);
        int events = 0;
        list->DragReorderRows = [&](int, int) {
            ++events;
            return false;
        };
        list->SetSelectedRowIndex(0);
        std::unique_ptr<QMimeData> data = list->RowDragData(0);
        if (kind == QLatin1String("other list"))
            data = other.RowDragData(0);
        else if (kind == QLatin1String("not selected"))
            data = list->RowDragData(1);
        else if (kind == QLatin1String("no reordering"))
            list->SetRowReordering(false);
        else if (kind == QLatin1String("gone"))
            data = list->RowDragData(7);

        QVERIFY(!Drop(*list, *data, PointAt(*list, 3, Spot::BelowTheRows)));
        QCOMPARE(events, 0);
        QCOMPARE(Texts(*list).join(QString()), QStringLiteral("ABCD"));
    }

    void aDraggedRowCarriesNoText()
    {
        // Another list that takes text must not take a row for dragged fonts.
        ListBox list;
        list.AddRow(QStringLiteral("Serif"), 0);
        const std::unique_ptr<QMimeData> data = list.RowDragData(0);
        QVERIFY(!data->hasText());
        // Some format must remain, or the list would have nothing to know its own row by at the
        // drop.
        QVERIFY(!data->formats().isEmpty());
    }

    void textDroppedOnARow_data()
    {
        QTest::addColumn<bool>("accepts");
        QTest::addColumn<int>("onto");
        QTest::addColumn<Spot>("spot");
        // -1 means that the drop is refused and the handler not called. That also holds for a list
        // that takes text when the point lies on no row.
        QTest::addColumn<int>("reportedRow");

        QTest::newRow("on the second row") << true << 1 << Spot::UpperHalf << 1;
        QTest::newRow("on the last row") << true << 3 << Spot::LowerHalf << 3;
        QTest::newRow("beside every row") << true << 3 << Spot::BelowTheRows << -1;
        QTest::newRow("on a list that takes no text") << false << 1 << Spot::UpperHalf << -1;
    }

    void textDroppedOnARow()
    {
        QFETCH(bool, accepts);
        QFETCH(int, onto);
        QFETCH(Spot, spot);
        QFETCH(int, reportedRow);

        const std::unique_ptr<ListBox> list = MakeList();
        QVERIFY(list);
        list->SetAcceptsDroppedText(accepts);
        QList<int> rows;
        QList<QPoint> points;
        int reorders = 0;
        list->DropObjectOnRow = [&](int x, int y, const QMimeData *item, Qt::DropAction, int row,
                                    int parentRow) {
            // A failed check leaves only this lambda. The row is then not recorded, so the
            // comparison of `rows` below fails as well.
            QVERIFY(item && item->hasText());
            QCOMPARE(parentRow, -1);
            rows.append(row);
            points.append(QPoint(x, y));
        };
        // MakeList switches reordering on, so this counter shows whether a text drop was mistaken
        // for a dragged row.
        list->DragReorderRows = [&](int, int) {
            ++reorders;
            return false;
        };
        const QPoint at = PointAt(*list, onto, spot);

        const bool taken = Drop(*list, *Text(QStringLiteral("fonts")), at, Qt::CopyAction);

        QCOMPARE(taken, reportedRow >= 0);
        QCOMPARE(rows, reportedRow >= 0 ? QList<int>{reportedRow} : QList<int>{});
        // rows and points grow together, so after the check above points has an entry whenever a
        // row was expected.
        if (reportedRow >= 0)
            QCOMPARE(points.constFirst(), at);
        QCOMPARE(reorders, 0);
        QCOMPARE(Texts(*list).join(QString()), QStringLiteral("ABCD"));
        QCOMPARE(list->SelectedRowIndex(), -1);
    }

    void moveRowKeepsTheSelectionSilently()
    {
        const std::unique_ptr<ListBox> list = MakeList();
        QVERIFY(list);
        list->SetSelectedRowIndex(1);
        QSignalSpy changes(list.get(), &ListBox::SelectionChanged);
        // The target counts with the row taken out: ACD without B, then B at position 3 gives
        // ACDB. The tag 1 travels with it.
        list->MoveRow(1, 3);
        QCOMPARE(Texts(*list).join(QString()), QStringLiteral("ACDB"));
        QCOMPARE(list->SelectedRowIndex(), 3);
        QCOMPARE(list->RowTagAt(3).toInt(), 1);
        // A later choice of the row the selection moved to is still a change.
        list->SetSelectedRowIndex(3);
        // One signal in all: the later choice sent it, and the move sent none.
        QCOMPARE(changes.count(), 1);
        // Out of range: nothing happens.
        list->MoveRow(0, 9);
        list->MoveRow(-1, 0);
        QCOMPARE(Texts(*list).join(QString()), QStringLiteral("ACDB"));
    }

    void cellBackgroundsArePaintedDownToTheBottom()
    {
        ListBox list;
        list.resize(120, 200);
        // Two rows of 30 fill 60 pixels of the list, which leaves empty rows below them to be
        // painted.
        list.SetRowHeight(30);
        // Without focus no row is marked as the current one.
        list.setFocusPolicy(Qt::NoFocus);
        list.AddRow(QStringLiteral("A"), 0);
        list.AddRow(QStringLiteral("B"), 1);
        QSet<int> rows;
        QSet<int> columns;
        QSize cellSize;
        // Even rows red, odd rows blue, over the whole cell.
        list.PaintCellBackground = [&](QPainter &g, int row, int column) {
            columns.insert(column);
            rows.insert(row);
            cellSize = g.window().size();
            g.fillRect(g.window(), row % 2 == 0 ? Qt::red : Qt::blue);
            return false;
        };
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));

        const QImage image = list.viewport()->grab().toImage();
        QCOMPARE(cellSize, QSize(list.viewport()->width(), 30));
        QCOMPARE(columns, QSet<int>{0});
        // The two rows and the empty rows below them, as far as the list goes.
        const int visibleRows = (list.viewport()->height() + 29) / 30;
        for (int row = 0; row < visibleRows; ++row) {
            QVERIFY2(rows.contains(row), qPrintable(QStringLiteral("row %1 not painted").arg(row)));
            const QPoint probe(list.viewport()->width() / 2, row * 30 + 15);
            // The middle of a cut-off last row can lie below the image. With a height of 190, row
            // 6 has its middle at 195, so only the handler's call is checked.
            if (probe.y() >= image.height() / image.devicePixelRatio())
                continue;
            const QColor expected = row % 2 == 0 ? QColor(Qt::red) : QColor(Qt::blue);
            // The probe is in logical pixels and the image in device pixels, hence the factor.
            QCOMPARE(image.pixelColor(probe * image.devicePixelRatio()), expected);
        }
    }
};

QTEST_MAIN(ListBoxTest)
#include "list_box_test.moc"
