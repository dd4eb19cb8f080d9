// Dragging fonts from the font area: what a press on a selected panel does
// to the selection, what the drag carries and shows, and its drop on a
// collection.

#include "display/font_area.h"
#include "display_test_support.h"
#include "framework/drag.h"
#include "framework/list_box.h"
#include "framework/message_box.h"
#include "locations/location_panel.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTabWidget>

using namespace display_test;

namespace {

const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
const QStringList kFiles = {"DejaVuSans.ttf", "DejaVuSansMono.ttf", "DejaVuSerif.ttf", "DejaVuSans-Bold.ttf",
                            "DejaVuSerif-Bold.ttf"};

// The mouse through the window system, as the user's hand moves it.
void Press(QWidget *widget, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mousePress(widget->window()->windowHandle(), Qt::LeftButton, modifiers,
                      InWindow(widget, widget->rect().center()));
}

void Release(QWidget *widget, Qt::KeyboardModifiers modifiers = {}, QPoint offset = {})
{
    QTest::mouseRelease(widget->window()->windowHandle(), Qt::LeftButton, modifiers,
                        InWindow(widget, widget->rect().center() + offset));
}

// A move of the held mouse over the panel, past the drag distance.
void DragOver(QWidget *widget, QPoint offset)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(widget->rect().center() + offset),
                     QPointF(widget->mapToGlobal(widget->rect().center() + offset)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// Delivers `data` dropped at `point` of the list, as the window system does.
bool Drop(framework::ListBox *list, const QMimeData &data, const QPoint &point)
{
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(list->viewport(), &drop);
    return drop.isAccepted();
}

// The data a recorded drag carried.
std::unique_ptr<QMimeData> DataOf(const framework::RecordingDragRunner::Record &drag)
{
    auto data = std::make_unique<QMimeData>();
    for (auto it = drag.data.cbegin(); it != drag.data.cend(); ++it)
        data->setData(it.key(), it.value());
    return data;
}

QByteArray Entries(const QStringList &files)
{
    QByteArray lines;
    for (const QString &file : files)
        lines += (file.chopped(4) + QLatin1Char('\n') + kDejaVu + file + QLatin1Char('\n')).toUtf8();
    return lines;
}

} // namespace

class FontDragTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(mData.isValid());
        test_support::RecordMessageBoxes();
    }

    void init()
    {
        mData.RemoveLists();
        QVERIFY(mData.WriteList(QStringLiteral("FontCollections.cfg"), "Book\nDisplay\n"));
        mWindow = OpenWindow();
        QVERIFY(mWindow);
        QList<FontPointer> fonts;
        for (const QString &file : kFiles)
            fonts.append(FileFont(kDejaVu + file));
        FillLibrary(*mWindow, fonts);
        mWindow->FontArea()->ShowLoadedFonts();
        mDrags = std::make_shared<framework::RecordingDragRunner>();
        mDragRunner.emplace(mDrags);
    }

    void cleanup()
    {
        mDragRunner.reset();
        mWindow.reset();
    }

    // A press on a selected panel keeps the selection: released without a
    // drag it is the click it always was, dragged it leaves the selection
    // alone.
    void aPressOnASelectedPanelKeepsTheSelection_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("drag");
        QTest::addColumn<QList<qint64>>("selected");
        QTest::newRow("click") << Qt::KeyboardModifiers() << false << QList<qint64>{2};
        QTest::newRow("Ctrl-click") << Qt::KeyboardModifiers(Qt::ControlModifier) << false
                                    << QList<qint64>{0, 4};
        QTest::newRow("drag") << Qt::KeyboardModifiers() << true << QList<qint64>{0, 2, 4};
        QTest::newRow("Ctrl-drag") << Qt::KeyboardModifiers(Qt::ControlModifier) << true
                                   << QList<qint64>{0, 2, 4};
    }

    void aPressOnASelectedPanelKeepsTheSelection()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, drag);
        QFETCH(QList<qint64>, selected);
        SelectThree();
        FontPanelContainer *panel = PanelOf(2);
        QSignalSpy clicked(panel, &FontPanelContainer::FontClicked);

        Press(panel, modifiers);
        // Held down, nothing has changed yet.
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), (QList<qint64>{0, 2, 4}));
        QCOMPARE(clicked.size(), 0);
        if (drag)
            DragOver(panel, QPoint(40, 30));
        Release(panel, modifiers, drag ? QPoint(40, 30) : QPoint());
        QCOMPARE(mDrags->drags.size(), drag ? 1 : 0);
        QCOMPARE(clicked.size(), drag ? 0 : 1);
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), selected);
        for (FontPanelContainer *each : ShownPanels(*mWindow))
            QCOMPARE(each->Selected(), selected.contains(each->FontIndex()));
    }

    // A press on a panel that is not selected selects at once, as before,
    // and a drag from it carries that font alone.
    void aDragFromAnUnselectedPanelCarriesItsFont()
    {
        SelectThree();
        FontPanelContainer *panel = PanelOf(1);
        Press(panel);
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), QList<qint64>{1});
        DragOver(panel, QPoint(40, 30));
        Release(panel, {}, QPoint(40, 30));
        QCOMPARE(mDrags->drags.size(), 1);
        const auto data = DataOf(mDrags->drags.first());
        const FontPanelContainer::FontList fonts = FontPanelContainer::DraggedFonts(data.get());
        QCOMPARE(fonts.size(), 1);
        QCOMPARE(fonts.at(0)->Path.NativePath(), kDejaVu + kFiles.at(1));

        QVERIFY(DropOnRow(*data, 0));
        QCOMPARE(mData.ReadList(QStringLiteral("Book-FontCollection.cfg")), Entries({kFiles.at(1)}));
    }

    // The drag of a selected panel carries the three selected fonts onto
    // the collection, shows their names, and leaves the row under the
    // pointer in view.
    void aSelectionOfThreeIsDroppedOnACollection()
    {
        SelectThree();
        FontPanelContainer *panel = PanelOf(4);
        Press(panel);
        DragOver(panel, QPoint(-50, 20));
        Release(panel, {}, QPoint(-50, 20));
        QCOMPARE(mDrags->drags.size(), 1);
        const framework::RecordingDragRunner::Record &drag = mDrags->drags.first();
        // Text for any program, the fonts for the collection list.
        QCOMPARE(drag.text, mWindow->FontArea()->SampleText());
        const auto data = DataOf(drag);
        QStringList names;
        for (const FontPointer &font : FontPanelContainer::DraggedFonts(data.get()))
            names.append(font->Name);
        QCOMPARE(names, (QStringList{"DejaVuSans", "DejaVuSerif", "DejaVuSerif-Bold"}));
        // Three lines of names, on a card smaller than a panel, held away
        // from its top-left corner.
        const QFontMetrics metrics(panel->font());
        QVERIFY(drag.pictureSize.height() >= 3 * metrics.height());
        QVERIFY(drag.pictureSize.height() < 4 * metrics.height() + 20);
        QVERIFY(drag.pictureSize.width() <= 240);
        QVERIFY(drag.hotSpot.x() < 0 && drag.hotSpot.y() < 0);
        // Half transparent, so the row under it shows through.
        QVERIFY(drag.picture.hasAlphaChannel());
        const QRgb middle = drag.picture.pixel(drag.picture.width() - 3, drag.picture.height() / 2);
        QVERIFY2(qAlpha(middle) > 0 && qAlpha(middle) < 255, qPrintable(QString::number(qAlpha(middle))));

        // The selection changes before the drop: what was dragged is added.
        QTest::mouseClick(mWindow->windowHandle(), Qt::LeftButton, {},
                          InWindow(PanelOf(3), PanelOf(3)->rect().center()));
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), QList<qint64>{3});
        QVERIFY(DropOnRow(*data, 1));
        QCOMPARE(mData.ReadList(QStringLiteral("Display-FontCollection.cfg")),
                 Entries({kFiles.at(0), kFiles.at(2), kFiles.at(4)}));
        // Dropped again, nothing is added twice.
        QVERIFY(DropOnRow(*data, 1));
        QCOMPARE(mData.ReadList(QStringLiteral("Display-FontCollection.cfg")),
                 Entries({kFiles.at(0), kFiles.at(2), kFiles.at(4)}));
    }

private:
    FontPanelContainer *PanelOf(qint64 index) const
    {
        for (FontPanelContainer *panel : ShownPanels(*mWindow))
            if (panel->FontIndex() == index)
                return panel;
        return nullptr;
    }

    // Fonts 0, 2 and 4, with Ctrl-clicks.
    void SelectThree()
    {
        for (const qint64 index : {0, 2, 4})
            Click(PanelOf(index), Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), (QList<qint64>{0, 2, 4}));
        mDrags->drags.clear();
    }

    bool DropOnRow(const QMimeData &data, int row)
    {
        mWindow->Locations()->TabPanel()->setCurrentIndex(1);
        QCoreApplication::processEvents();
        framework::ListBox *list = mWindow->Locations()->CollectionList();
        return Drop(list, data, list->visualItemRect(list->item(row)).center());
    }

    test_support::TemporaryDataFolder mData;
    std::unique_ptr<MainWindow> mWindow;
    std::shared_ptr<framework::RecordingDragRunner> mDrags;
    std::optional<framework::ScopedDragRunner> mDragRunner;
};

QTEST_MAIN(FontDragTest)
#include "font_drag_test.moc"
