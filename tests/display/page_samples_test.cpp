// A page's samples prepared together after the fill, and those that do not
// fit in a frame's time filled in over the next frames: what the screen shows
// meanwhile, a scroll in the middle, and a grab that cannot wait. Each case
// runs with the samples drawn on the main thread alone and with workers
// drawing beside it.

#include "commands/toolbar.h"
#include "display/font_area.h"
#include "display/font_canvas.h"
#include "display/page_samples.h"
#include "display/renderer_test_access.h"
#include "display/sample_workers.h"
#include "display_test_support.h"
#include "framework/message_box.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>

using namespace display_test;
using View = FontArea::View;

Q_DECLARE_METATYPE(FontArea::View)

namespace {

// What the window shows on the screen: its backing store, as painted so far.
QImage OnScreen(MainWindow &window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A panel's sample area in `image`, a picture of `pictured` (the panel or one
// of its ancestors), its tags blotted out, since they are drawn over the
// area's corner whatever the sample.
QImage SampleArea(const QImage &image, FontPanelContainer *panel, const QWidget *pictured)
{
    const QPoint offset = pictured == panel ? QPoint(0, 0) : panel->mapTo(pictured, QPoint(0, 0));
    const QRect area = panel->FontPreviewLabelRect().translated(offset);
    const QRect tags = panel->FontNumberLabelRect().united(panel->FontTypeLabelRect()).translated(offset);
    QImage part = image.copy(area).convertToFormat(QImage::Format_RGB32);
    QPainter painter(&part);
    painter.fillRect(tags.translated(-area.topLeft()), Qt::magenta);
    return part;
}

// Whether a sample area shows nothing: one colour but for the tags.
bool IsBlank(const QImage &part)
{
    const QRgb blot = QColor(Qt::magenta).rgb();
    std::optional<QRgb> ground;
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) {
            const QRgb pixel = part.pixel(x, y);
            if (pixel == blot)
                continue;
            if (!ground)
                ground = pixel;
            else if (pixel != *ground)
                return false;
        }
    }
    return true;
}

int PendingPanels(MainWindow &window)
{
    int pending = 0;
    for (FontPanelContainer *panel : ShownPanels(window))
        pending += !panel->SampleIsPrepared();
    return pending;
}

// `count` fonts of distinct files of the font packages, from the `first`th
// on: fonts whose samples this program has not drawn yet.
QList<FontPointer> DistinctFonts(int first, int count)
{
    QList<FontPointer> fonts;
    for (const QString &file : FontFiles().mid(first, count))
        fonts.append(FileFont(file));
    return fonts;
}

// Keeps the sample workers from starting samples, so that what the display
// cycle leaves pending stays pending until FramesUntilSettled() lets them go.
void HoldWorkers()
{
    display::SampleWorkersTestAccess::SetHeld(display::SampleWorkers::Instance(), true);
}

// Runs the event loop until every shown panel's sample is prepared and
// painted, keeping what the screen shows after each pass. Workers held stay
// held afterwards.
QList<QImage> FramesUntilSettled(MainWindow &window)
{
    display::SampleWorkers &workers = display::SampleWorkers::Instance();
    const bool held = display::SampleWorkersTestAccess::IsHeld(workers);
    display::SampleWorkersTestAccess::SetHeld(workers, false);
    const auto holdAgain = qScopeGuard([&] { display::SampleWorkersTestAccess::SetHeld(workers, held); });
    QList<QImage> frames;
    const QDeadlineTimer deadline(20000);
    while (PendingPanels(window) > 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        frames.append(OnScreen(window));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    frames.append(OnScreen(window));
    return frames;
}

// Each shown panel's sample area as the panel draws it once settled.
QList<QImage> SettledSamples(MainWindow &window)
{
    QList<QImage> samples;
    for (FontPanelContainer *panel : ShownPanels(window))
        samples.append(SampleArea(panel->grab().toImage(), panel, panel));
    return samples;
}

} // namespace

class PageSamplesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<int>("workers");
        QTest::newRow("main thread") << 0;
        QTest::newRow("workers") << 3;
    }

    void initTestCase()
    {
        QVERIFY(mData.isValid());
        test_support::RecordMessageBoxes();
        QVERIFY(FontFiles().size() >= 120);
    }

    void init()
    {
        QFETCH_GLOBAL(int, workers);
        display::SampleWorkers::Instance().Restart(workers);
        // Samples drawn under the other row are kept as pictures: each row
        // draws texts of its own.
        mTextPrefix = workers > 0 ? QStringLiteral("Drawn aside: ") : QString();
        // No time at all: every slice, the fill's included, draws one sample.
        display::PageSamplesTestAccess::SetFrameBudget(std::chrono::nanoseconds(0));
        display::PageSamplesTestAccess::SetPanelsDrawnWhole(0);
    }

    void cleanupTestCase()
    {
        display::SampleWorkers::Instance().Restart(display::SampleWorkers::DefaultCount());
    }

    void cleanup()
    {
        display::SampleWorkersTestAccess::SetHeld(display::SampleWorkers::Instance(), false);
        display::PageSamplesTestAccess::SetFrameBudget(display::PageSamples::kFrameBudget);
        display::PageSamplesTestAccess::SetPanelsDrawnWhole(display::PageSamples::kPanelsDrawnWhole);
    }

    void theBudgetIsLessThanAFrame()
    {
        QVERIFY(display::PageSamples::kFrameBudget < std::chrono::microseconds(16667));
        QVERIFY(display::PageSamples::kFrameBudget > std::chrono::milliseconds(0));
    }

    // However long drawing takes (no time at all is given here), a page of
    // the design size is whole in the display cycle that fills it: the
    // first frame after it shows every sample. A larger page draws as many
    // in that cycle and fills in the rest later.
    void aPageOfTheDesignSizeIsWholeInItsFirstFrame_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<bool>("pageDown");
        QTest::addColumn<int>("first");
        QTest::newRow("first page") << QSize(1200, 600) << false << 0;
        QTest::newRow("paged down") << QSize(1200, 600) << true << 16;
        QTest::newRow("maximised, paged down") << QSize(1920, 1040) << true << 40;
    }

    void aPageOfTheDesignSizeIsWholeInItsFirstFrame()
    {
        QFETCH(QSize, windowSize);
        QFETCH(bool, pageDown);
        QFETCH(int, first);
        display::PageSamplesTestAccess::SetPanelsDrawnWhole(display::PageSamples::kPanelsDrawnWhole);
        auto window = OpenWindow();
        QVERIFY(window);
        window->resize(windowSize);
        window->FontArea()->SetSampleText(mTextPrefix + QStringLiteral("Whole at once"));
        FillLibrary(*window, DistinctFonts(first, 80));
        window->FontArea()->ShowLoadedFonts();
        if (pageDown) {
            FramesUntilSettled(*window);
            QTest::keyClick(window->FontArea()->Canvas(), Qt::Key_PageDown);
        }
        const QList<FontPanelContainer *> shown = ShownPanels(*window);
        const int drawnWhole = int(display::PageSamples::kPanelsDrawnWhole);
        // Workers may have drawn more than the first ones by then.
        QFETCH_GLOBAL(int, workers);
        if (workers == 0)
            QCOMPARE(PendingPanels(*window), qMax(0, int(shown.size()) - drawnWhole));
        else
            QVERIFY(PendingPanels(*window) <= qMax(0, int(shown.size()) - drawnWhole));
        if (shown.size() > drawnWhole) {
            FramesUntilSettled(*window);
            return;
        }
        QCOMPARE(shown.size(), drawnWhole);
        QCoreApplication::processEvents();
        const QImage frame = OnScreen(*window);
        const QList<QImage> settled = SettledSamples(*window);
        for (int i = 0; i < shown.size(); ++i) {
            QVERIFY(!shown.at(i)->SampleIsDeferred());
            QVERIFY2(!IsBlank(settled.at(i)), qPrintable(shown.at(i)->FontNameLabelText()));
            QCOMPARE(SampleArea(frame, shown.at(i), window.get()), settled.at(i));
        }
    }

    void aPageLeftPendingIsFilledInWithEachPanelsOwnSample()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        window->FontArea()->SetSampleText(mTextPrefix + QStringLiteral("Filled in\r\nframe by frame"));
        HoldWorkers();
        FillLibrary(*window, DistinctFonts(0, 12));
        window->FontArea()->ShowLoadedFonts();

        const QList<FontPanelContainer *> shown = ShownPanels(*window);
        QCOMPARE(shown.size(), 8);
        // The fill drew a sample (the opening's two cycles one each) and left
        // the others to the next frames.
        QVERIFY(PendingPanels(*window) >= 6);
        for (FontPanelContainer *panel : shown)
            QCOMPARE(panel->SampleIsDeferred(), !panel->SampleIsPrepared());

        // The frame painted before the workers start shows the page partly
        // drawn (on the main thread alone, a slice may have drawn more).
        QCoreApplication::processEvents();
        QList<QImage> frames{OnScreen(*window)};
        frames += FramesUntilSettled(*window);
        QCOMPARE(PendingPanels(*window), 0);
        const QList<QImage> settled = SettledSamples(*window);
        for (int i = 0; i < shown.size(); ++i) {
            QVERIFY2(!IsBlank(settled.at(i)), qPrintable(shown.at(i)->FontNameLabelText()));
            QVERIFY(!shown.at(i)->SampleIsDeferred());
        }

        // Every frame shows each sample area empty or with its own font's
        // sample; some frames show the page partly drawn, the last shows it all.
        bool sawPartPage = false;
        for (const QImage &frame : frames) {
            int blank = 0;
            for (int i = 0; i < shown.size(); ++i) {
                const QImage onScreen = SampleArea(frame, shown.at(i), window.get());
                if (IsBlank(onScreen))
                    ++blank;
                else
                    QCOMPARE(onScreen, settled.at(i));
            }
            sawPartPage = sawPartPage || (blank > 0 && blank < shown.size());
        }
        QVERIFY(sawPartPage);
        for (int i = 0; i < shown.size(); ++i)
            QCOMPARE(SampleArea(frames.last(), shown.at(i), window.get()), settled.at(i));
    }

    void aScrollDropsTheLastPagesPendingSamples_data()
    {
        QTest::addColumn<bool>("settleFirst");
        QTest::newRow("scrolled while the page is pending") << false;
        QTest::newRow("scrolled from a page drawn in full") << true;
    }

    void aScrollDropsTheLastPagesPendingSamples()
    {
        QFETCH(bool, settleFirst);
        auto window = OpenWindow();
        QVERIFY(window);
        window->FontArea()->SetSampleText(mTextPrefix + (settleFirst ? QStringLiteral("Scrolled after")
                                                                     : QStringLiteral("Scrolled during")));
        HoldWorkers();
        FillLibrary(*window, DistinctFonts(settleFirst ? 20 : 40, 16));
        window->FontArea()->ShowLoadedFonts();
        const QList<FontPanelContainer *> shown = ShownPanels(*window);
        QCOMPARE(shown.size(), 8);
        QVERIFY(PendingPanels(*window) > 0);
        QCoreApplication::processEvents();
        if (settleFirst)
            FramesUntilSettled(*window);
        QCOMPARE(PendingPanels(*window) > 0, !settleFirst);

        QTest::keyClick(window->FontArea()->Canvas(), Qt::Key_PageDown);
        QCOMPARE(ShownNames(*window).first(), window->FontLocations()->AllFonts.at(8)->Name);
        QCOMPARE(ShownPanels(*window), shown);
        QCOMPARE(PendingPanels(*window), 7);
        auto *samples = window->findChild<display::PageSamples *>();
        QVERIFY(samples);
        QCOMPARE(samples->PendingCount(), 7);

        const QList<QImage> frames = FramesUntilSettled(*window);
        const QList<QImage> secondPage = SettledSamples(*window);
        QCOMPARE(samples->PendingCount(), 0);
        // No frame after the scroll shows a sample of the page scrolled away.
        for (const QImage &frame : frames) {
            for (int i = 0; i < shown.size(); ++i) {
                const QImage onScreen = SampleArea(frame, shown.at(i), window.get());
                QVERIFY(IsBlank(onScreen) || onScreen == secondPage.at(i));
            }
        }

        // The first page again, drawn in full, differs from the second.
        QTest::keyClick(window->FontArea()->Canvas(), Qt::Key_PageUp);
        FramesUntilSettled(*window);
        const QList<QImage> firstPage = SettledSamples(*window);
        for (int i = 0; i < shown.size(); ++i) {
            QVERIFY(!IsBlank(secondPage.at(i)));
            QVERIFY(secondPage.at(i) != firstPage.at(i));
        }
    }

    void aStyleChangeIsFilledInTheSameWay()
    {
        auto window = OpenWindow();
        QVERIFY(window);
        window->FontArea()->SetSampleText(mTextPrefix + QStringLiteral("Turned bold"));
        HoldWorkers();
        QList<FontPointer> fonts;
        for (const QString &file :
             FontFiles({"Cantarell-Regular", "Cantarell-Light", "DejaVuSans.ttf", "DejaVuSerif.ttf",
                        "DejaVuSansMono.ttf", "LiberationSans-Regular", "LiberationSerif-Regular",
                        "LiberationMono-Regular"}))
            fonts.append(FileFont(file));
        QCOMPARE(fonts.size(), 8);
        FillLibrary(*window, fonts);
        window->FontArea()->ShowLoadedFonts();
        FramesUntilSettled(*window);
        const QList<FontPanelContainer *> shown = ShownPanels(*window);
        const QList<QImage> regular = SettledSamples(*window);

        QTest::mouseClick(window->FontArea()->BoldCheckBox(), Qt::LeftButton);
        QVERIFY(window->FontArea()->BoldCheckBox()->isChecked());
        QCOMPARE(PendingPanels(*window), 7);
        const QList<QImage> frames = FramesUntilSettled(*window);
        const QList<QImage> bold = SettledSamples(*window);
        // Every sample changes, and no frame shows one in the style it had
        // before.
        int changed = 0;
        for (int i = 0; i < shown.size(); ++i)
            changed += bold.at(i) != regular.at(i);
        QCOMPARE(changed, 8);
        for (const QImage &frame : frames) {
            for (int i = 0; i < shown.size(); ++i) {
                const QImage onScreen = SampleArea(frame, shown.at(i), window.get());
                QVERIFY(IsBlank(onScreen) || onScreen == bold.at(i));
            }
        }
        for (int i = 0; i < shown.size(); ++i)
            QCOMPARE(SampleArea(frames.last(), shown.at(i), window.get()), bold.at(i));
    }

    void aGrabRightAfterTheFillShowsEverySample_data()
    {
        QTest::addColumn<View>("view");
        QTest::addColumn<int>("firstFont");
        QTest::newRow("box") << View::Box << 60;
        QTest::newRow("line") << View::Line << 80;
        QTest::newRow("column") << View::Column << 100;
    }

    void aGrabRightAfterTheFillShowsEverySample()
    {
        QFETCH(View, view);
        QFETCH(int, firstFont);
        auto window = OpenWindow();
        QVERIFY(window);
        window->FontArea()->SetSampleText(mTextPrefix + QStringLiteral("Grabbed at once"));
        HoldWorkers();
        QAction *button = view == View::Box    ? window->Commands()->BoxViewButton()
                          : view == View::Line ? window->Commands()->LineViewButton()
                                               : window->Commands()->ColumnViewButton();
        QTest::mouseClick(window->MainToolbar()->widgetForAction(button), Qt::LeftButton);
        FillLibrary(*window, DistinctFonts(firstFont, 12));
        window->FontArea()->ShowLoadedFonts();
        QVERIFY(PendingPanels(*window) > 0);

        // No event loop between the fill and the grab.
        const QImage atOnce = window->FontArea()->Canvas()->grab().toImage();
        QCOMPARE(PendingPanels(*window), 0);
        for (FontPanelContainer *panel : ShownPanels(*window))
            QVERIFY(!IsBlank(SampleArea(atOnce, panel, window->FontArea()->Canvas())));

        FramesUntilSettled(*window);
        QTest::qWait(20);
        QCOMPARE(window->FontArea()->Canvas()->grab().toImage(), atOnce);
        QCOMPARE(OnScreen(*window).copy(QRect(window->FontArea()->Canvas()->mapTo(window.get(), QPoint(0, 0)),
                                              window->FontArea()->Canvas()->size())),
                 atOnce.convertToFormat(QImage::Format_RGB32));
    }

    // A font file written over on disk (as `cp` does, in place) or replaced
    // (a save through another file) while its panel shows it: the next
    // redraw a user causes draws the panel from the file as it is now, not
    // from the picture drawn before.
    void aFontFileWrittenOverIsDrawnAnewAtTheNextRedraw_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("redraw");
        for (const bool replaced : {false, true}) {
            const char *how = replaced ? "replaced" : "written over";
            QTest::addRow("%s, paged away and back", how) << replaced << QStringLiteral("page");
            QTest::addRow("%s, made bold and back", how) << replaced << QStringLiteral("bold");
        }
    }

    void aFontFileWrittenOverIsDrawnAnewAtTheNextRedraw()
    {
        QFETCH(bool, replaced);
        QFETCH(QString, redraw);
        const QString sans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        const QString mono = QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString changing = folder.filePath(QStringLiteral("Changing.ttf"));
        const QString reference = folder.filePath(QStringLiteral("Reference.ttf"));
        QVERIFY(QFile::copy(sans, changing));
        QVERIFY(QFile::copy(mono, reference));

        auto window = OpenWindow();
        QVERIFY(window);
        window->FontArea()->SetSampleText(mTextPrefix + QStringLiteral("Written over"));
        QList<FontPointer> fonts{FileFont(changing), FileFont(reference)};
        fonts += DistinctFonts(100, 14);
        FillLibrary(*window, fonts);
        window->FontArea()->ShowLoadedFonts();
        FramesUntilSettled(*window);
        const QList<FontPanelContainer *> shown = ShownPanels(*window);
        QCOMPARE(shown.size(), 8);
        const QImage before = SettledSamples(*window).at(0);
        QVERIFY(!IsBlank(before));
        QVERIFY(before != SettledSamples(*window).at(1));

        if (replaced) {
            QVERIFY(QFile::remove(changing));
            QVERIFY(QFile::copy(mono, changing));
        } else {
            QFile source(mono);
            QFile target(changing);
            QVERIFY(source.open(QIODevice::ReadOnly));
            QVERIFY(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(target.write(source.readAll()) == source.size());
        }

        if (redraw == QLatin1String("page")) {
            QTest::keyClick(window->FontArea()->Canvas(), Qt::Key_PageDown);
            FramesUntilSettled(*window);
            QTest::keyClick(window->FontArea()->Canvas(), Qt::Key_PageUp);
        } else {
            QTest::mouseClick(window->FontArea()->BoldCheckBox(), Qt::LeftButton);
            FramesUntilSettled(*window);
            QTest::mouseClick(window->FontArea()->BoldCheckBox(), Qt::LeftButton);
        }
        QCOMPARE(ShownNames(*window).mid(0, 2), (QStringList{"Changing", "Reference"}));
        const QImage frame = FramesUntilSettled(*window).last();
        const QImage now = SampleArea(frame, shown.at(0), window.get());
        QVERIFY(now != before);
        QCOMPARE(now, SampleArea(frame, shown.at(1), window.get()));
        QCOMPARE(SettledSamples(*window).at(0), SettledSamples(*window).at(1));
    }

private:
    test_support::TemporaryDataFolder mData;
    QString mTextPrefix;
};

QTEST_MAIN(PageSamplesTest)
#include "page_samples_test.moc"
