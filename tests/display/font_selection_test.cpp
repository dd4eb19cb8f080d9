// Selecting fonts with the mouse, and the panels' double click and pop-up
// menu.

#include "display/font_area.h"
#include "display/font_canvas.h"
#include "display_test_support.h"
#include "framework/context_menu.h"
#include "framework/message_box.h"
#include "framework/modal_dialog.h"
#include "library/font_folder.h"
#include "locations/location_panel.h"
#include "platform/desktop.h"
#include "preview/preview_controller.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

using namespace display_test;

Q_DECLARE_METATYPE(library::ShownLocation::Kind)

namespace {

// A real font file that the double-click test copies. If it is not installed at this path, the
// copy fails and so does that test.
const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// A chooser that looks at the window when the menu opens, then answers.
class WatchingChooser : public framework::MenuChooser
{
public:
    // Runs the watcher first and only then lets the recorder answer, so the watcher sees the
    // window as it is when the menu is asked for, before any command has run.
    QAction *Choose(QMenu &menu, const QPoint &globalPosition) override
    {
        // The watcher is optional: calling an empty std::function would throw.
        if (watch)
            watch();
        return recorder.Choose(menu, globalPosition);
    }

    // Set by a test after init(). It may capture the test's locals by reference, because init()
    // puts a new chooser in place for the next test.
    std::function<void()> watch;
    // Keeps the item texts of each menu shown and gives the answers that a test has set.
    framework::RecordingMenuChooser recorder;
};

} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so each row
// starts with a new window and an empty selection.
class FontSelectionTest : public QObject
{
    Q_OBJECT

private slots:
    // The message box recorder is installed once for the whole run, so init() has to empty its
    // list between tests.
    void initTestCase()
    {
        QVERIFY(mData.isValid());
        mBoxes = test_support::RecordMessageBoxes();
    }

    void init()
    {
        mBoxes->shown.clear();
        mDesktop = test_support::RecordDesktop();
        mMenus = std::make_shared<WatchingChooser>();
        framework::SetMenuChooser(mMenus);
        // A collection command may ask in a dialog: it is cancelled at once.
        framework::SetModalDialogRunner([](QDialog &dialog) { dialog.reject(); });
        mWindow = OpenWindow();
        QVERIFY(mWindow);
        // 15 panels a page: fonts 0 to 14 are shown.
        QVERIFY(ResizeCanvas(*mWindow, QSize(1098, 603)));
        // Only an active window can hold the keyboard focus, and many tests here check hasFocus().
        mWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mWindow.get()));
    }

    void cleanup()
    {
        // The window goes first, so that nothing it does while closing reaches the real menus,
        // dialogs or desktop.
        mWindow.reset();
        framework::SetMenuChooser(nullptr);
        framework::SetModalDialogRunner({});
        platform::SetDesktop(nullptr);
    }

    // Each click: a font's Index, after "c" for Ctrl, "s" for Shift, "cs" for
    // both.
    void clicks_data()
    {
        // Indexes must stay within 0 to 14, the fonts on the first page, since a click needs a
        // shown panel.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QList<qint64>>("selected");
        QTest::newRow("a click selects one") << QStringList{"3"} << QList<qint64>{3};
        QTest::newRow("a click on one of several selects it alone")
            << QStringList{"c2", "c4", "4"} << QList<qint64>{4};
        QTest::newRow("Ctrl-clicks add in order") << QStringList{"c3", "c7", "c5"} << QList<qint64>{3, 7, 5};
        // The second Ctrl-click on 7 takes it out of 3, 7, 5 and leaves the others in their order.
        QTest::newRow("a Ctrl-click on a marked font removes it")
            << QStringList{"c3", "c7", "c5", "c7"} << QList<qint64>{3, 5};
        // With nothing selected, the range starts at the first font of the list.
        QTest::newRow("Shift-click from nothing") << QStringList{"s4"} << QList<qint64>{0, 1, 2, 3, 4};
        // The range starts at the highest font selected: from 5 and 9, a Shift-click on 12 gives 9
        // to 12, and 5 is dropped.
        QTest::newRow("Shift-click above the selection")
            << QStringList{"c5", "c9", "s12"} << QList<qint64>{9, 10, 11, 12};
        // Below the selection the range ends at the lowest font selected: from 5 and 9, a
        // Shift-click on 3 gives 3 to 5, and 9 is dropped.
        QTest::newRow("Shift-click below the selection")
            << QStringList{"c5", "c9", "s3"} << QList<qint64>{3, 4, 5};
        // 7 lies between the lowest and the highest font selected, so the selection stays as it
        // was.
        QTest::newRow("Shift-click inside the selection")
            << QStringList{"c5", "c9", "s7"} << QList<qint64>{5, 9};
        QTest::newRow("Shift-click on the one selected") << QStringList{"5", "s5"} << QList<qint64>{5};
        // Ctrl wins over Shift: after 2, Ctrl+Shift on 6 adds 6 alone rather than the range 2 to
        // 6, and on 2 it removes 2.
        QTest::newRow("Ctrl+Shift toggles") << QStringList{"c2", "cs6", "cs2"} << QList<qint64>{6};
    }

    void clicks()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QList<qint64>, selected);
        FillLibrary(*mWindow, NumberedFonts(20));
        mWindow->FontArea()->ShowLoadedFonts();
        // Six steps of the show, no preview open: it stands at the eighth font.
        for (int step = 0; step < 6; ++step)
            mWindow->Preview()->Next();
        // A position other than 0 is needed here, so that the check after the clicks can tell a
        // restart from a show left alone.
        QCOMPARE(mWindow->Preview()->PlayPosition(), 7);
        // Stays true once any click has left several fonts selected, even if a later one leaves a
        // single font, because the show has started over by then.
        bool severalSelected = false;
        for (const QString &click : clicks) {
            Qt::KeyboardModifiers modifiers;
            QString index = click;
            // Strips the letters one by one: "cs6" gives Ctrl, then Shift, and leaves "6". Each
            // entry must end in a number, or front() would be called on an empty string.
            while (index.front().isLetter()) {
                modifiers |= index.front() == 'c' ? Qt::ControlModifier : Qt::ShiftModifier;
                index.remove(0, 1);
            }
            FontPanelContainer *panel = PanelOf(index.toLongLong());
            QVERIFY(panel);
            Click(panel, Qt::LeftButton, modifiers);
            severalSelected = severalSelected || mWindow->FontArea()->SelectedFonts().size() > 1;
            // Every panel's mark follows the selection after each click.
            for (FontPanelContainer *each : mWindow->FontArea()->Panels())
                QCOMPARE(each->Selected(), mWindow->FontArea()->SelectedFonts().contains(each->FontIndex()));
        }
        // The comparison minds the order, so it also checks that Ctrl-clicked fonts are kept in
        // the order of the clicks.
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), selected);
        // A click that leaves several fonts selected starts the slide show over.
        QCOMPARE(mWindow->Preview()->PlayPosition(), severalSelected ? 0 : 7);
        // The canvas has the focus: the arrows scroll.
        QTRY_VERIFY(mWindow->FontArea()->Canvas()->hasFocus());
        QVERIFY(mWindow->FontArea()->FocusFrame()->isVisible());
        QTest::keyClick(mWindow->FontArea()->Canvas(), Qt::Key_Right);
        // One step from 0, which also shows that no click had scrolled the list.
        QCOMPARE(mWindow->FontArea()->ScrollBar()->Value(), 1);
    }

    // A range runs over the fonts shown: the type filter and the search
    // hide fonts that it never takes in.
    void aRangeTakesInOnlyTheFontsShown_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QList<qint64>>("selected");
        // 2 and 4 lie between the two clicks but are not OpenType, so the range skips them.
        QTest::newRow("OpenType only") << "OTF"
                                       << "" << QStringList{"1", "s5"} << QList<qint64>{1, 3, 5};
        // The range starts at the first font shown, which is 1 here and not 0.
        QTest::newRow("OpenType only, from nothing") << "OTF"
                                                     << "" << QStringList{"s5"} << QList<qint64>{1, 3, 5};
        // The search leaves 1 and 10 to 15, so 10 follows 1 directly in the range.
        QTest::newRow("a search") << "All"
                                  << "font 1" << QStringList{"1", "s12"} << QList<qint64>{1, 10, 11, 12};
        QTest::newRow("a search, upward")
            << "All"
            << "font 1" << QStringList{"12", "s1"} << QList<qint64>{1, 10, 11, 12};
        QTest::newRow("a search, from nothing") << "All"
                                                << "font 1" << QStringList{"s11"} << QList<qint64>{1, 10, 11};
        // Both filters apply: the search leaves 1 and 10 to 15, the type then takes out 1, 11 and
        // 13, and of 10, 12, 14 and 15 the range stops at 14.
        QTest::newRow("a search and a type")
            << "TTF"
            << "font 1" << QStringList{"10", "s14"} << QList<qint64>{10, 12, 14};
    }

    void aRangeTakesInOnlyTheFontsShown()
    {
        QFETCH(QString, type);
        QFETCH(QString, search);
        QFETCH(QStringList, clicks);
        QFETCH(QList<qint64>, selected);
        // Fonts 1, 3, 5, 11 and 13 are OpenType.
        FillLibrary(*mWindow, NumberedFonts(16, {1, 3, 5, 11, 13}));
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->FontArea()->TypePopup()->setCurrentText(type);
        // Makes sure the type was really chosen before the clicks rely on the filtered list.
        QCOMPARE(mWindow->FontArea()->TypePopup()->SelectedRowText(), type);
        if (!search.isEmpty()) {
            QTest::keyClicks(mWindow->FontArea()->SearchBox(), search);
            QTest::keyClick(mWindow->FontArea()->SearchBox(), Qt::Key_Return);
        }
        for (const QString &click : clicks) {
            const bool shift = click.startsWith('s');
            FontPanelContainer *panel = PanelOf(click.mid(shift ? 1 : 0).toLongLong());
            // A font hidden by the filters has no shown panel; the message then names the click
            // that failed.
            QVERIFY2(panel, qPrintable(click));
            Click(panel, Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::NoModifier);
        }
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), selected);
        for (FontPanelContainer *panel : ShownPanels(*mWindow))
            QCOMPARE(panel->Selected(), selected.contains(panel->FontIndex()));
    }

    // Shift-clicks across the pages of a searched list of real fonts: the
    // range holds every match between the two fonts, in the list's order,
    // and no font that the search hides.
    void aRangeAcrossPagesOfASearch()
    {
        QList<FontPointer> fonts;
        for (const QString &file : FontFiles({"DejaVu", "Liberation", "NotoSerif"}))
            fonts.append(FileFont(file));
        FillLibrary(*mWindow, fonts);
        mWindow->FontArea()->ShowLoadedFonts();
        QTest::keyClicks(mWindow->FontArea()->SearchBox(), QStringLiteral("-bold"));
        QTest::keyClick(mWindow->FontArea()->SearchBox(), Qt::Key_Return);
        QList<qint64> matches;
        // Works out the matches from the names, apart from the search itself. They follow the
        // list's order, so matches.at(n) is the font at scroll position n.
        for (const FontPointer &font : mWindow->FontLocations()->AllFonts) {
            if (font->Name.contains(QStringLiteral("-bold"), Qt::CaseInsensitive))
                matches.append(font->Index);
        }
        // More than two pages of 15.
        QVERIFY2(matches.size() > 30, qPrintable(QString::number(matches.size())));

        // From nothing, a Shift-click on the second page selects from the
        // first match.
        QTest::keyClick(mWindow->FontArea()->Canvas(), Qt::Key_PageDown);
        QCOMPARE(mWindow->FontArea()->ScrollBar()->Value(), 15);
        // The page shows positions 15 to 29, so position 17 has a panel. The range of 18 fonts, 0
        // to 17, reaches back to a page no longer shown.
        Click(PanelOf(matches.at(17)), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), matches.mid(0, 18));

        // A click on the second page, a Shift-click on the last.
        Click(PanelOf(matches.at(20)));
        // The check below holds for up to 45 matches: a page down from 15 reaches 30 at most,
        // which is also the last position for 45.
        QTest::keyClick(mWindow->FontArea()->Canvas(), Qt::Key_PageDown);
        // The last page, which holds the last 15 matches.
        QCOMPARE(mWindow->FontArea()->ScrollBar()->Value(), matches.size() - 15);
        Click(PanelOf(matches.at(31)), Qt::LeftButton, Qt::ShiftModifier);
        // Positions 20 to 31 are twelve fonts; the click on 20 had replaced the earlier range.
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), matches.mid(20, 12));

        // And back up to the first page.
        QTest::keyClick(mWindow->FontArea()->Canvas(), Qt::Key_Home);
        Click(PanelOf(matches.at(2)), Qt::LeftButton, Qt::ShiftModifier);
        // The lowest font selected is at position 20, so the range upward is 2 to 20, nineteen
        // fonts, and 21 to 31 are dropped.
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), matches.mid(2, 19));
        for (FontPanelContainer *panel : ShownPanels(*mWindow))
            QCOMPARE(panel->Selected(), mWindow->FontArea()->SelectedFonts().contains(panel->FontIndex()));
    }

    void aDoubleClickOpensTheFileWithTheDesktop()
    {
        QTemporaryDir folder;
        // The spaces in the folder and file names check that the path survives being turned into a
        // URL.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("My Fonts")));
        const QString path = folder.filePath(QStringLiteral("My Fonts/Some Font.ttf"));
        QVERIFY(QFile::copy(kDejaVuSans, path));
        FillLibrary(*mWindow, {NamedFont("First"), FileFont(path), NamedFont("Third")});
        mWindow->FontArea()->ShowLoadedFonts();
        // Puts the focus elsewhere, so that the last check proves the double click moved it to the
        // canvas.
        mWindow->FontArea()->SearchBox()->setFocus();
        DoubleClick(PanelOf(1));
        QCOMPARE(mDesktop->calls.size(), 1);
        QCOMPARE(mDesktop->calls.at(0).kind, platform::RecordingDesktop::Call::Kind::OpenUrl);
        // The recorded argument is a URL, so it is turned back into a local path before comparing.
        QCOMPARE(QUrl(mDesktop->calls.at(0).argument).toLocalFile(), path);
        // Its first press selected the font; the double click changes nothing.
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), QList<qint64>{1});
        QTRY_VERIFY(mWindow->FontArea()->Canvas()->hasFocus());
    }

    void aDoubleClickOnAMissingFileSaysNothing()
    {
        FillLibrary(*mWindow, NumberedFonts(3));
        mWindow->FontArea()->ShowLoadedFonts();
        // Makes the desktop report failure. The call is still recorded, but no message box may
        // follow.
        mDesktop->SetOpenResult(false);
        DoubleClick(PanelOf(2));
        QCOMPARE(mDesktop->calls.size(), 1);
        QVERIFY(mBoxes->shown.isEmpty());
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), QList<qint64>{2});
    }

    void theMenuOffersWhatTheLocationAllows_data()
    {
        QTest::addColumn<library::ShownLocation::Kind>("showing");
        QTest::addColumn<QStringList>("items");
        const QStringList two = {"Add to Font Collection", "Show in File Manager"};
        QTest::newRow("folder") << library::ShownLocation::Kind::Folder << two;
        QTest::newRow("installed fonts") << library::ShownLocation::Kind::Installed << two;
        QTest::newRow("collection") << library::ShownLocation::Kind::Collection
                                    << QStringList{"Add to Font Collection", "Remove from Font Collection",
                                                   "Show in File Manager"};
    }

    void theMenuOffersWhatTheLocationAllows()
    {
        QFETCH(library::ShownLocation::Kind, showing);
        QFETCH(QStringList, items);
        FillLibrary(*mWindow, NumberedFonts(5));
        // Only the kind of location differs between the rows; the folder is the same for each.
        mWindow->FontArea()->SetShownLocation(
            {showing, std::make_shared<library::FontFolder>(QStringLiteral("Work"), QStringLiteral("/work")),
             QString()});
        mWindow->FontArea()->ShowLoadedFonts();
        Click(PanelOf(2), Qt::RightButton);
        // Compares the whole record, so exactly one menu must have opened, with these items in
        // this order.
        QCOMPARE(mMenus->recorder.shown, QList<QStringList>{items});
    }

    void aRightClickWithNothingSelectedSelectsFirst_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QList<qint64>>("selected");
        QTest::newRow("plain") << Qt::KeyboardModifiers() << QList<qint64>{3};
        // Shift works with the right button too: from nothing, the range runs from the first font
        // to the clicked one.
        QTest::newRow("Shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << QList<qint64>{0, 1, 2, 3};
    }

    void aRightClickWithNothingSelectedSelectsFirst()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QList<qint64>, selected);
        FillLibrary(*mWindow, NumberedFonts(10));
        mWindow->FontArea()->ShowLoadedFonts();
        QList<qint64> selectedAtMenu;
        bool markedAtMenu = false;
        // Takes the state while the menu is being asked for; a check after the click could not
        // tell whether the selection came before the menu. If no menu opened, both values would
        // keep their initial state and the test would fail.
        mMenus->watch = [&] {
            selectedAtMenu = mWindow->FontArea()->SelectedFonts();
            markedAtMenu = PanelOf(3)->Selected();
        };
        Click(PanelOf(3), Qt::RightButton, modifiers);
        QCOMPARE(selectedAtMenu, selected);
        QVERIFY(markedAtMenu);
        QCOMPARE(mMenus->recorder.shown.size(), 1);
    }

    void aRightClickElsewhereKeepsTheSelection()
    {
        const QStringList files = FontFiles({"DejaVuSans"});
        // Two fonts are selected and two others right-clicked, so four are needed.
        QVERIFY(files.size() >= 4);
        QList<FontPointer> fonts;
        for (const QString &file : files.mid(0, 4))
            fonts.append(FileFont(file));
        FillLibrary(*mWindow, fonts);
        mWindow->FontArea()->ShowLoadedFonts();
        Click(PanelOf(0));
        Click(PanelOf(1), Qt::LeftButton, Qt::ControlModifier);

        // "Show in File Manager" shows the right-clicked font's own file.
        mMenus->recorder.answers = {QStringLiteral("Show in File Manager")};
        Click(PanelOf(3), Qt::RightButton);
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), (QList<qint64>{0, 1}));
        QVERIFY(!PanelOf(3)->Selected());
        QCOMPARE(mDesktop->calls.size(), 1);
        QCOMPARE(mDesktop->calls.at(0).kind, platform::RecordingDesktop::Call::Kind::RevealFile);
        // Revealing a file records its plain path, not a URL. It is the clicked font's file,
        // though fonts 0 and 1 are the ones selected.
        QCOMPARE(mDesktop->calls.at(0).argument, files.at(3));
        QTRY_VERIFY(mWindow->FontArea()->Canvas()->hasFocus());

        // The collection command acts on the selection, which stays.
        mWindow->FontArea()->SearchBox()->setFocus();
        // The focus must have left the canvas before the next command, or the final check would
        // pass without it.
        QTRY_VERIFY(mWindow->FontArea()->SearchBox()->hasFocus());
        mMenus->recorder.answers = {QStringLiteral("Add to Font Collection")};
        Click(PanelOf(2), Qt::RightButton);
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), (QList<qint64>{0, 1}));
        QTRY_VERIFY(mWindow->FontArea()->Canvas()->hasFocus());
    }

    void dismissingTheMenuChangesNothing()
    {
        FillLibrary(*mWindow, NumberedFonts(10));
        mWindow->FontArea()->ShowLoadedFonts();
        Click(PanelOf(4));
        // A chosen command gives the focus to the canvas; a dismissed menu must leave it in the
        // search box.
        mWindow->FontArea()->SearchBox()->setFocus();
        QTRY_VERIFY(mWindow->FontArea()->SearchBox()->hasFocus());
        Click(PanelOf(6), Qt::RightButton);
        QCOMPARE(mMenus->recorder.shown.size(), 1);
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), QList<qint64>{4});
        QVERIFY(mDesktop->calls.isEmpty());
        QVERIFY(mWindow->FontArea()->SearchBox()->hasFocus());
    }

    // While the menu is open the pool may be rebuilt (a resize's redraw
    // runs in the menu's event loop) and the clicked panel deleted.
    void thePoolMayBeRebuiltWhileTheMenuIsOpen()
    {
        FillLibrary(*mWindow, NumberedFonts(10));
        mWindow->FontArea()->ShowLoadedFonts();
        // A QPointer turns null when its panel is destroyed, so the test can check for the
        // deletion without touching freed memory.
        QPointer<FontPanelContainer> clicked = PanelOf(3);
        // Replaces the panels while the clicked one is still handling its press, and delivers
        // pending deletions at once, as an event loop in the menu might.
        mMenus->watch = [&] {
            mWindow->FontArea()->CreatePanels(40);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        mMenus->recorder.answers = {QStringLiteral("Add to Font Collection")};
        Click(clicked, Qt::RightButton);
        // Deleted once its press is over, not under it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!clicked);
        // Font 3 was selected by the right-click itself and stays selected although its panel is
        // gone: the selection holds Indexes, not panels.
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), QList<qint64>{3});
        // The list has one entry more than the number passed to CreatePanels.
        QCOMPARE(mWindow->FontArea()->Panels().size(), 41);
    }

private:
    // The shown panel of the font with that Index.
    FontPanelContainer *PanelOf(qint64 index)
    {
        // Looks only at shown panels, so a font on another page or hidden by a filter gives null.
        // The pointer is good only until the panels are rebuilt, so tests look it up anew for each
        // click.
        for (FontPanelContainer *panel : ShownPanels(*mWindow))
            if (panel->FontIndex() == index)
                return panel;
        return nullptr;
    }

    // Declared first and so destroyed last, after any window that may still be open.
    test_support::TemporaryDataFolder mData;
    std::shared_ptr<framework::RecordingMessageBoxSink> mBoxes;
    std::shared_ptr<platform::RecordingDesktop> mDesktop;
    // Shared with the framework, so a test can set the watcher and the answers after the window
    // has opened.
    std::shared_ptr<WatchingChooser> mMenus;
    std::unique_ptr<MainWindow> mWindow;
};

// Creates the application and runs the private slots. The .moc include after it is needed because
// the Q_OBJECT class is defined in a source file.
QTEST_MAIN(FontSelectionTest)
#include "font_selection_test.moc"
