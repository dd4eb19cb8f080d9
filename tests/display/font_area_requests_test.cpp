// The font area on its own, with no window around it: what it asks of the
// rest of the window reaches nothing but its signals, and what it says of the
// location shown comes from its slots alone.

#include "display/font_area.h"
#include "display/font_canvas.h"
#include "display_test_support.h"
#include "framework/context_menu.h"
#include "library/font_folder.h"

#include <QLineEdit>
#include <QSignalSpy>

using namespace display_test;

class FontAreaRequestsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(mData.isValid()); }

    void init()
    {
        mMenus = std::make_shared<framework::RecordingMenuChooser>();
        framework::SetMenuChooser(mMenus);
        mLibrary = std::make_shared<library::FontLocations>();
        for (const FontPointer &font : NumberedFonts(12, {3}))
            AddFont(*mLibrary, font);
        mArea = std::make_unique<FontArea>(mLibrary);
        mArea->resize(FontArea::kDesignSize);
        mArea->show();
        QVERIFY(QTest::qWaitForWindowExposed(mArea.get()));
        mArea->Open();
    }

    void cleanup()
    {
        mArea.reset();
        framework::SetMenuChooser(nullptr);
    }

    // A new list restarts the preview's show, a search or a type stops it,
    // typing in the search field stops it too, and an area that shows
    // nothing closes the preview.
    void theListAsksTheSlideShowToFollow()
    {
        QSignalSpy restart(mArea.get(), &FontArea::SlideShowRestartRequested);
        QSignalSpy stop(mArea.get(), &FontArea::SlideShowStopRequested);
        QSignalSpy close(mArea.get(), &FontArea::PreviewCloseRequested);
        mArea->ShowLoadedFonts();
        QCOMPARE(restart.count(), 1);
        // The new list's first type, chosen by the load.
        QCOMPARE(stop.count(), 1);
        stop.clear();

        QTest::keyClicks(mArea->SearchBox(), QStringLiteral("Font 1"));
        QCOMPARE(stop.count(), 6);
        QTest::keyClick(mArea->SearchBox(), Qt::Key_Return);
        QCOMPARE(stop.count(), 7);
        mArea->TypePopup()->setCurrentText(QStringLiteral("TTF"));
        QCOMPARE(stop.count(), 8);
        QCOMPARE(close.count(), 0);

        mArea->ResetFontDisplay();
        QCOMPARE(close.count(), 1);
        QCOMPARE(restart.count(), 1);
    }

    // A click asks for the font in the preview before it announces the new
    // selection.
    void aClickAsksForThePreviewThenAnnouncesTheSelection()
    {
        mArea->ShowLoadedFonts();
        QStringList heard;
        connect(mArea.get(), &FontArea::PreviewFontRequested, this,
                [&heard](qint64 index) { heard.append(QStringLiteral("preview %1").arg(index)); });
        connect(mArea.get(), &FontArea::SelectionChanged, this,
                [&heard] { heard.append(QStringLiteral("selection")); });
        QVERIFY(SelectFonts(*mArea, {4}));
        QCOMPARE(heard, (QStringList{"preview 4", "selection"}));
        QCOMPARE(mArea->SelectedFonts(), QList<qint64>{4});
    }

    // The panels' menu offers Remove only while a collection is shown, as
    // the area was told, and asks for the command chosen.
    void theMenuAsksForTheCollectionCommands_data()
    {
        QTest::addColumn<bool>("collection");
        QTest::addColumn<QString>("item");
        QTest::newRow("add, folder") << false << "Add to Font Collection";
        QTest::newRow("add, collection") << true << "Add to Font Collection";
        QTest::newRow("remove, collection") << true << "Remove from Font Collection";
    }

    void theMenuAsksForTheCollectionCommands()
    {
        QFETCH(bool, collection);
        QFETCH(QString, item);
        mArea->SetShownLocation(
            {collection ? library::ShownLocation::Kind::Collection : library::ShownLocation::Kind::Folder,
             std::make_shared<library::FontFolder>(QStringLiteral("Work"), QStringLiteral("/work")),
             collection ? QStringLiteral("Headlines") : QString()});
        mArea->ShowLoadedFonts();
        QSignalSpy add(mArea.get(), &FontArea::AddToCollectionRequested);
        QSignalSpy remove(mArea.get(), &FontArea::RemoveFromCollectionRequested);
        mMenus->answers = {item};
        QVERIFY(SelectFonts(*mArea, {2}));
        Click(ShownPanelOf(*mArea, 2), Qt::RightButton);
        QCOMPARE(mMenus->shown.size(), 1);
        QCOMPARE(mMenus->shown.constFirst().contains(QStringLiteral("Remove from Font Collection")),
                 collection);
        QCOMPARE(add.count(), item.startsWith(QLatin1String("Add")) ? 1 : 0);
        QCOMPARE(remove.count(), item.startsWith(QLatin1String("Remove")) ? 1 : 0);
    }

    // The status text names what the slots said: the folder shown, or the
    // chosen collection's name.
    void theStatusNamesWhatTheSlotsSaid()
    {
        mArea->ShowLoadedFonts();
        QSignalSpy status(mArea.get(), &FontArea::StatusChanged);
        mArea->SetShownLocation(
            {library::ShownLocation::Kind::Folder,
             std::make_shared<library::FontFolder>(QStringLiteral("Work"), QStringLiteral("/work")),
             QString()});
        mArea->UpdateStatusText();
        QCOMPARE(status.takeLast().constFirst().toString(),
                 QStringLiteral("Found 12 fonts in \u2068/work\u2069 (1 OTF fonts, and 11 TTF fonts)"));
        mArea->SetShownLocation(
            {library::ShownLocation::Kind::Collection, nullptr, QStringLiteral("Headlines")});
        mArea->SetChosenCollectionName(QStringLiteral("Headlines"));
        mArea->UpdateStatusText();
        QCOMPARE(
            status.takeLast().constFirst().toString(),
            QStringLiteral("Found 12 fonts in \u2068Headlines\u2069 Font Collection (1 OTF fonts, and 11 TTF "
                           "fonts)"));
    }

private:
    test_support::TemporaryDataFolder mData;
    std::shared_ptr<framework::RecordingMenuChooser> mMenus;
    std::shared_ptr<library::FontLocations> mLibrary;
    std::unique_ptr<FontArea> mArea;
};

QTEST_MAIN(FontAreaRequestsTest)
#include "font_area_requests_test.moc"
