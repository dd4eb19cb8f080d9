// The preview window with the real main window: opening it on the right
// font, stepping through the fonts, the texts reaching the panels, and the
// two windows closing together.

#include "commands/commands.h"
#include "commands/toolbar.h"
#include "display/display_test_support.h"
#include "display/font_area.h"
#include "framework/controls.h"
#include "framework/modal_dialog.h"
#include "locations/add_to_collection_dialog.h"
#include "preview/preview_controller.h"
#include "preview/preview_window.h"
#include "preview/preview_window_controls.h"
#include "preview/text_area.h"

#include <QAction>
#include <QFile>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRawFont>
#include <QScreen>
#include <QSignalSpy>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <hb.h>

using namespace display_test;

namespace {

// What the file label adds for a file with no face of its own.
const QString kUnreadable = QStringLiteral(": Not a readable font file");
// Expected for the numbered and named fonts, whose paths lead to no file. The label of a readable
// file is its isolated name alone, with neither suffix.
const QString kNotFound = QStringLiteral(": Font file not found");

// The text AbcButton hands over, with CR LF between its three rows. In line view the panels show
// the same rows joined by single spaces.
const QString kAlphabet =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nabcdefghijklmnopqrstuvwxyz\r\n0123456789");

// A name as the window shows it: between FIRST STRONG ISOLATE and POP
// DIRECTIONAL ISOLATE.
QString Isolate(const QString &name)
{
    // Expected label texts are put together with this, so a label that drops either isolate fails
    // its comparison even though it looks the same on screen.
    return QChar(0x2068) + name + QChar(0x2069);
}

// Works beside the Click of display_test, which the tests use for panels. The visibility check
// means that clicking a button also proves it is on show. When the check fails, it returns from
// this helper alone: no click is sent, the test is marked as failed, and the caller carries on
// with its next statement.
void Click(QAbstractButton *button)
{
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Counts visible preview windows, so one that is closed but still waiting for its deletion no
// longer counts.
int OpenPreviewWindows()
{
    int open = 0;
    // Qt lists hidden top-level widgets here too, hence the visibility test beside the type test.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<FontPreviewWindow *>(widget) && widget->isVisible())
            ++open;
    return open;
}

} // namespace

// Each test function, and each data row, runs against its own main window, made in init() and
// destroyed in cleanup(). The data folder is shared by the whole run. Most tests fill the library,
// let the font area show it, and only then open the preview, because the preview takes its fonts
// and its text from what is there at that moment.
class PreviewControllerTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. If a check fails here, Qt Test runs none of the test functions.
    void initTestCase()
    {
        QVERIFY(mData.isValid());
        test_support::RecordMessageBoxes();
    }

    // Runs before each test function and before each row of a data-driven one, so no selection,
    // search or sample text carries over in the window.
    void init()
    {
        mWindow = OpenWindow();
        QVERIFY(mWindow);
    }

    void cleanup()
    {
        // The preview is a child widget of the main window, so destroying the main window takes
        // the preview along. The wait then confirms that none is left to be counted by the next
        // test.
        mWindow.reset();
        QTRY_COMPARE(OpenPreviewWindows(), 0);
    }

    // Covers two ways of having no fonts: a library never filled, and one emptied while a preview
    // is open. In the second case Show() must also do away with the window that is already there.
    void withoutFontsNothingOpens()
    {
        mWindow->Preview()->Show();
        QVERIFY(!mWindow->Preview()->Window());
        QCOMPARE(OpenPreviewWindows(), 0);

        FillLibrary(*mWindow, NumberedFonts(3));
        mWindow->Preview()->Show();
        // A guarded pointer, since the window may be deleted during the test. It turns null on
        // deletion, where a plain pointer would dangle.
        QPointer<FontPreviewWindow> open = mWindow->Preview()->Window();
        QVERIFY(open);
        FillLibrary(*mWindow, {});
        mWindow->Preview()->Show();
        QVERIFY(!mWindow->Preview()->Window());
        // Accepts both outcomes of closing: the window already deleted, which makes the pointer
        // null, or still alive but hidden until its deletion is carried out.
        QVERIFY(!open || !open->isVisible());
    }

    void theWindowOpensOnTheFirstOrSelectedFont_data()
    {
        // All numbers count from zero. "shown" is a place in the font list, while "playing" is the
        // place in the play list that comes next.
        QTest::addColumn<QList<qint64>>("selected");
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<qint64>("playing");
        QTest::newRow("none selected") << QList<qint64>{} << qint64(0) << qint64(1);
        // With a single font selected the play list is still the whole list, so font 7 is shown
        // and place 8 comes next.
        QTest::newRow("one selected") << QList<qint64>{7} << qint64(7) << qint64(8);
        // With several selected the play list is the selection in the order it was made: font 12
        // stands at place 0, so the next place is 1, which holds font 3.
        QTest::newRow("three selected") << QList<qint64>{12, 3, 5} << qint64(12) << qint64(1);
    }

    void theWindowOpensOnTheFirstOrSelectedFont()
    {
        QFETCH(QList<qint64>, selected);
        QFETCH(qint64, shown);
        QFETCH(qint64, playing);
        FillLibrary(*mWindow, NumberedFonts(20));
        mWindow->FontArea()->ShowLoadedFonts();
        QVERIFY(SelectFonts(*mWindow->FontArea(), selected));
        // Set before Show(), because a new window takes over the font area's text when it opens.
        mWindow->FontArea()->SetSampleText(QStringLiteral("Sample\r\ntext"));
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->FontIndex(), shown);
        // The label counts from one while the index counts from zero: for font 7 the text is "8 -
        // " followed by the isolated "Font 7".
        QCOMPARE(preview->FontInformationLabel()->text(),
                 QStringLiteral("%1 - ").arg(shown + 1) + Isolate(QStringLiteral("Font %1").arg(shown)));
        // The numbered fonts name files that do not exist.
        QCOMPARE(preview->FontFileLabel()->text(),
                 Isolate(QStringLiteral("Font %1.ttf").arg(shown)) + kNotFound);
        QCOMPARE(preview->PreviewTextArea()->FontName(), QStringLiteral("Font %1").arg(shown));
        QCOMPARE(preview->PreviewText(), QStringLiteral("Sample\r\ntext"));
        // Opening the window already moves the play position past the shown font, though the timer
        // stays off until Play is pressed.
        QCOMPARE(mWindow->Preview()->PlayPosition(), playing);
        QVERIFY(preview->PlayButton()->isVisible());
        QVERIFY(!preview->PlayTimer()->isActive());
    }

    void theMenuItemAndTheToolbarButtonOpenIt_data()
    {
        QTest::addColumn<bool>("toolbar");
        QTest::newRow("menu item") << false;
        QTest::newRow("toolbar button") << true;
    }

    void theMenuItemAndTheToolbarButtonOpenIt()
    {
        QFETCH(bool, toolbar);
        FillLibrary(*mWindow, NumberedFonts(3));
        mWindow->FontArea()->ShowLoadedFonts();
        // As a load's end does: the Preview button follows the fonts shown.
        mWindow->UpdateCommands();
        // Both rows go through a QAction, so the same steps serve the menu item and the toolbar
        // button.
        QAction *command =
            toolbar ? mWindow->Commands()->PreviewButton() : mWindow->Commands()->ViewFontPreview();
        QVERIFY(command->isEnabled());
        command->trigger();
        QPointer<FontPreviewWindow> first = mWindow->Preview()->Window();
        QVERIFY(first);
        // Changes the first window's alignment, so that the Center button found checked in the
        // second window shows that it starts afresh and does not inherit this choice.
        first->RightButton()->click();
        // A second choice replaces the window by a fresh one.
        command->trigger();
        FontPreviewWindow *second = mWindow->Preview()->Window();
        QVERIFY(second);
        QVERIFY(second != first.data());
        // The replaced window may be gone or merely hidden at this point, as its deletion can come
        // later than its closing.
        QVERIFY(!first || !first->isVisible());
        QVERIFY(second->CenterButton()->isChecked());
        QCOMPARE(OpenPreviewWindows(), 1);
    }

    // Each row opens the window with `selected`, then runs `steps` ("n"
    // next, "p" previous, "s" the main window stopping the stepping) and
    // reads the font shown after each n or p.
    void stepping_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<qint64>>("selected");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QList<qint64>>("shown");
        QTest::newRow("many, wrapping at the end")
            << 4 << QList<qint64>{} << "nnnn" << QList<qint64>{1, 2, 3, 0};
        // Going back from font 0 wraps to the last of the four, font 3, and then goes on to 2.
        QTest::newRow("previous at the start") << 4 << QList<qint64>{} << "pp" << QList<qint64>{3, 2};
        QTest::newRow("next then previous") << 4 << QList<qint64>{} << "nnp" << QList<qint64>{1, 2, 1};
        // A list of one wraps onto itself in both directions, so the shown font stays 0.
        QTest::newRow("one font") << 1 << QList<qint64>{} << "npn" << QList<qint64>{0, 0, 0};
        // One selected font sets the starting point but does not narrow the play list: from 7 the
        // steps lead to 8 and 9 and wrap to 0.
        QTest::newRow("one selected walks the list")
            << 10 << QList<qint64>{7} << "nnn" << QList<qint64>{8, 9, 0};
        // The steps follow the order of selection, not the order of the list: from 6 to 2, to 9,
        // round to 6 again, and back to 9.
        QTest::newRow("a selection") << 10 << QList<qint64>{6, 2, 9} << "nnnp" << QList<qint64>{2, 9, 6, 9};
        // A stop keeps the shown font's place: the steps go on from it.
        QTest::newRow("after a stop") << 5 << QList<qint64>{} << "nsnsp" << QList<qint64>{1, 2, 1};
    }

    void stepping()
    {
        QFETCH(int, count);
        QFETCH(QList<qint64>, selected);
        QFETCH(QString, steps);
        QFETCH(QList<qint64>, shown);
        FillLibrary(*mWindow, NumberedFonts(count));
        mWindow->FontArea()->ShowLoadedFonts();
        QVERIFY(SelectFonts(*mWindow->FontArea(), selected));
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        QVERIFY(preview);
        QList<qint64> seen;
        for (QChar step : steps) {
            if (step == QLatin1Char('s')) {
                mWindow->Preview()->Stop();
                // Stop() sets the play position to 0, yet the "after a stop" row expects the next
                // step to go on from the shown font. The position by itself therefore cannot
                // decide where a step leads.
                QCOMPARE(mWindow->Preview()->PlayPosition(), 0);
                continue;
            }
            // Click() checks visibility, so Next and Previous have to stay on show throughout,
            // including after a stop.
            Click(step == QLatin1Char('n') ? preview->NextButton() : preview->PrevButton());
            seen.append(preview->FontIndex());
            QCOMPARE(preview->FontInformationLabel()->text(),
                     QStringLiteral("%1 - ").arg(preview->FontIndex() + 1) +
                         Isolate(QStringLiteral("Font %1").arg(preview->FontIndex())));
        }
        QCOMPARE(seen, shown);
        // Stepping by hand must not start the show.
        QVERIFY(!preview->PlayTimer()->isActive());
    }

    // The show has run on to font 13; a click on a panel then shows another
    // font, and Play, Next and Previous go on from that one.
    void steppingGoesOnFromTheShownFont_data()
    {
        // An empty search leaves the list unfiltered. "shown" holds two fonts: the one after the
        // first press and the one after the step that follows.
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<qint64>>("clicked"); // Ctrl-clicks after the first
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<qint64>>("shown");
        // From the clicked font 1, pressing Play moves to 2 at once and the timer's step moves on
        // to 3.
        QTest::newRow("play") << QString() << QList<qint64>{1} << "play" << QList<qint64>{2, 3};
        QTest::newRow("next") << QString() << QList<qint64>{1} << "next" << QList<qint64>{2, 3};
        // From font 1 back to 0, then round to 19, the last of the twenty.
        QTest::newRow("previous") << QString() << QList<qint64>{1} << "previous" << QList<qint64>{0, 19};
        QTest::newRow("previous from the first")
            << QString() << QList<qint64>{0} << "previous" << QList<qint64>{19, 18};
        // The play list is the selection: the steps go on from the font
        // clicked last, in the selection's order.
        QTest::newRow("a selection") << QString() << QList<qint64>{2, 5, 1} << "next" << QList<qint64>{2, 5};
        // "Font 1" matches Font 1 and Font 10 to 19.
        QTest::newRow("under a search")
            << QStringLiteral("Font 1") << QList<qint64>{10} << "next" << QList<qint64>{11, 12};
        // The search leaves 1 and 10 to 19, so going back from 1 wraps to 19 and then reaches 18.
        // The steps run through the found fonts, not the whole library.
        QTest::newRow("under a search, previous")
            << QStringLiteral("Font 1") << QList<qint64>{1} << "previous" << QList<qint64>{19, 18};
    }

    void steppingGoesOnFromTheShownFont()
    {
        QFETCH(QString, search);
        QFETCH(QList<qint64>, clicked);
        QFETCH(QString, button);
        QFETCH(QList<qint64>, shown);
        FillLibrary(*mWindow, NumberedFonts(20));
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        QVERIFY(preview);
        // Thirteen steps from font 0 lead to font 13, well away from the fonts clicked below. A
        // step that went on from the old place would then give a different result.
        for (int step = 0; step < 13; ++step)
            Click(preview->NextButton());
        QCOMPARE(preview->FontIndex(), 13);
        if (!search.isEmpty()) {
            mWindow->FontArea()->SearchBox()->setText(search);
            // Setting the text alone is not taken as enough: Return is sent as a user would press
            // it to run the search.
            QTest::keyClick(mWindow->FontArea()->SearchBox(), Qt::Key_Return);
        }
        // The panels are fetched again for each click and matched by font index, since after a
        // search a panel's place no longer equals its font's index. For example, Font 10 comes
        // second under "Font 1".
        for (qsizetype i = 0; i < clicked.size(); ++i) {
            FontPanelContainer *panel = nullptr;
            for (FontPanelContainer *each : ShownPanels(*mWindow))
                if (each->FontIndex() == clicked.at(i))
                    panel = each;
            QVERIFY(panel);
            // The first, plain click starts a new selection. The Ctrl-clicks that follow add to
            // it, in the order of the row.
            Click(panel, Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        }
        // The preview follows each click, so it ends on the font clicked last, which is where the
        // steps below must start.
        QCOMPARE(preview->FontIndex(), clicked.constLast());

        QAbstractButton *pressed = button == QLatin1String("play")   ? preview->PlayButton()
                                   : button == QLatin1String("next") ? preview->NextButton()
                                                                     : preview->PrevButton();
        Click(pressed);
        QCOMPARE(preview->FontIndex(), shown.at(0));
        QCOMPARE(preview->FontInformationLabel()->text(),
                 QStringLiteral("%1 - ").arg(shown.at(0) + 1) +
                     Isolate(QStringLiteral("Font %1").arg(shown.at(0))));
        if (button == QLatin1String("play")) {
            // The timer's step follows on from there.
            preview->OnPlayTimerTimeout();
            // Stops the timer before the second font is compared, so that no further step can slip
            // in. Since Click() needs a visible button, this also shows that Pause is on show
            // during play.
            Click(preview->PauseButton());
        } else {
            Click(pressed);
        }
        QCOMPARE(preview->FontIndex(), shown.at(1));
    }

    // Starts the show, takes its fonts away with a search, and then tries to start it again. The
    // preview must stay open on its last font, with the buttons and the timer in the stopped
    // state.
    void anEmptyPlayListStopsTheShow()
    {
        FillLibrary(*mWindow, NumberedFonts(3));
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        Click(preview->PlayButton());
        QCOMPARE(preview->FontIndex(), 1);
        QVERIFY(preview->PlayTimer()->isActive());
        // A search that finds nothing: the next step has nothing to show.
        mWindow->FontArea()->SearchBox()->setText(QStringLiteral("zzz"));
        // Return applies the search, and the timer must be off straight after it, without waiting
        // for its next step.
        QTest::keyClick(mWindow->FontArea()->SearchBox(), Qt::Key_Return);
        QVERIFY(!preview->PlayTimer()->isActive());
        Click(preview->PlayButton());
        // Pressing Play on an empty list reports in the main window's status label. The leading
        // space is part of the expected text.
        QCOMPARE(mWindow->StatusLabel()->text(), QStringLiteral(" No fonts to preview"));
        QVERIFY(!preview->PlayTimer()->isActive());
        QVERIFY(preview->PlayButton()->isVisible());
        QVERIFY(preview->PauseButton()->isHidden());
        // With nothing to move to, the font shown last stays, while the play position is back at
        // 0.
        QCOMPARE(preview->FontIndex(), 1);
        QCOMPARE(mWindow->Preview()->PlayPosition(), 0);
    }

    // Plays a large selection made in reverse order, so each step has to go down by one. A show
    // that followed the list's order would go up instead and fail at the first step.
    void theShowPlaysThroughTheSelection()
    {
        FillLibrary(*mWindow, NumberedFonts(3000));
        mWindow->FontArea()->ShowLoadedFonts();
        QList<qint64> selected;
        // Runs from 2999 down to 0, which makes font 2999 the first of the selection and so the
        // one the window opens on.
        for (qint64 i = 2999; i >= 0; --i)
            selected.append(i);
        QVERIFY(SelectFonts(*mWindow->FontArea(), selected));
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        QCOMPARE(preview->FontIndex(), 2999);
        preview->PlayDelayPopup()->SetSelectedRowIndex(0);
        Click(preview->PlayButton());
        QCOMPARE(preview->FontIndex(), 2998);
        // Waits up to 3000 milliseconds for a step made by the timer itself, which proves that it
        // really runs. The later step is called directly to save the wait.
        QTRY_COMPARE_WITH_TIMEOUT(preview->FontIndex(), 2997, 3000);
        preview->OnPlayTimerTimeout();
        QCOMPARE(preview->FontIndex(), 2996);
        // After a pause, Play goes on from the shown font: it stands at 2996, and the press moves
        // it to 2995 at once rather than back to the start of the selection.
        Click(preview->PauseButton());
        Click(preview->PlayButton());
        QCOMPARE(preview->FontIndex(), 2995);
    }

    // Walks one window through four kinds of font: a name that is too long, a name of non-ASCII
    // letters, a readable file and a broken one. Positions outside the list come last.
    void showingAFont()
    {
        // Forty characters, two more than the text area's font name holds. The text area gets the
        // first 38, while both labels show the name whole.
        const QString longName = QStringLiteral("A Font Whose Name Runs To Forty Letters!");
        QCOMPARE(longName.size(), 40);
        // Exactly 38 characters but 76 bytes in UTF-8. It must come through uncut, which shows
        // that the limit counts characters and not bytes.
        const QString wide = QString(QChar(0x00E9)).repeated(38);
        FillLibrary(*mWindow, {NamedFont(longName), NamedFont(wide),
                               FileFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf")),
                               FileFont(test_support::Fixture("truncated.ttf"))});
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        QCOMPARE(preview->PreviewTextArea()->FontName(), longName.left(38));
        QCOMPARE(preview->FontInformationLabel()->text(), QStringLiteral("1 - ") + Isolate(longName));
        QCOMPARE(preview->FontFileLabel()->text(), Isolate(longName + QStringLiteral(".ttf")) + kNotFound);

        mWindow->Preview()->ShowFont(1);
        QCOMPARE(preview->PreviewTextArea()->FontName(), wide);
        QCOMPARE(preview->FontIndex(), 1);

        mWindow->Preview()->ShowFont(2);
        QCOMPARE(preview->FontFileLabel()->text(), Isolate(QStringLiteral("DejaVuSerif.ttf")));
        // The text area must draw with the same face that the font's own file gives, not with one
        // looked up by name.
        QCOMPARE(preview->PreviewTextArea()->SampleFace(),
                 display::OpenSampleFace(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf")));

        // A broken file falls back, shows its names all the same, and says
        // it cannot be read, as its panel does.
        mWindow->Preview()->ShowFont(3);
        QCOMPARE(preview->FontFileLabel()->text(), Isolate(QStringLiteral("truncated.ttf")) + kUnreadable);
        QCOMPARE(preview->FontIndex(), 3);

        // A position outside the list changes nothing.
        mWindow->Preview()->ShowFont(4);
        // The list has four fonts, at places 0 to 3, so 4 and -1 are the nearest places outside it
        // on either side.
        mWindow->Preview()->ShowFont(-1);
        QCOMPARE(preview->FontIndex(), 3);
        QCOMPARE(preview->FontFileLabel()->text(), Isolate(QStringLiteral("truncated.ttf")) + kUnreadable);
    }

    void theTextIsDrawnInTheFontsOwnGlyphsOnly()
    {
        // An Arabic-only face has no Latin letters: the preview shows its
        // missing glyph for them rather than letters of another font under
        // its name.
        const QString kufi = QStringLiteral("/usr/share/fonts/truetype/noto/NotoKufiArabic-Regular.ttf");
        if (!QFile::exists(kufi))
            QSKIP("fonts-noto-core is not installed");
        FillLibrary(*mWindow, {FileFont(kufi)});
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        QVERIFY(preview);
        preview::TextArea *area = preview->PreviewTextArea();
        // Ten characters of Latin letters and spaces, at 0 to 9, followed by four Arabic letters
        // from 10 on. Both kinds stand in one line, so a single run of glyphs shows how each is
        // treated.
        const QString text = QStringLiteral("The quick \u0633\u0644\u0627\u0645");
        area->SetText(text);
        QCOMPARE(area->SampleFace(), display::OpenSampleFace(kufi));
        QCOMPARE(area->LineTexts(), QStringList{text});
        const QList<display::SampleText::PlacedGlyph> glyphs = area->LineGlyphs(0);
        QVERIFY(!glyphs.isEmpty());
        for (const auto &glyph : glyphs) {
            // A glyph's cluster is the index of the character it stands for. Below 10 it must be
            // glyph 0, the font's missing glyph, unless the character is a space, which the font
            // may well have. From 10 on, glyph 0 would mean that Arabic letters are missing.
            if (glyph.cluster < text.indexOf(QChar(0x0633)))
                QVERIFY(glyph.id == 0 || text.at(glyph.cluster) == QLatin1Char(' '));
            else
                QVERIFY(glyph.id != 0);
        }
    }

    // The program's own sample shows a font without Latin letters in its own
    // script, in the preview as on its panel; typed text stays as typed.
    void theDefaultTextFollowsTheFontsScript()
    {
        const QString noto = QStringLiteral("/usr/share/fonts/truetype/noto/");
        const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        // The same Latin font stands at both ends, so the test can go from it to the two other
        // scripts and back to a Latin font at a different place.
        FillLibrary(*mWindow, {FileFont(dejaVu), FileFont(noto + "NotoSansHebrew-Regular.ttf"),
                               FileFont(noto + "NotoSansAdlam-Regular.ttf"), FileFont(dejaVu)});
        mWindow->FontArea()->ShowLoadedFonts();
        // Read before the preview opens, to compare against later: showing other scripts must
        // leave the main window's own text unchanged.
        const QString defaultText = mWindow->FontArea()->SampleText();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        QCOMPARE(preview->PreviewText(), defaultText);

        const QList<std::pair<int, hb_script_t>> scripts = {{1, HB_SCRIPT_HEBREW}, {2, HB_SCRIPT_ADLAM}};
        for (const auto &[index, script] : scripts) {
            mWindow->Preview()->ShowFont(index);
            const QString shown = preview->PreviewText();
            int letters = 0;
            // Goes by whole code points, because Adlam lies outside the Basic Multilingual Plane.
            // Each of its letters takes two QChars, and neither half counts as a letter, so a loop
            // over QChars would check nothing.
            for (const uint code : shown.toUcs4()) {
                if (QChar::isLetter(code)) {
                    QCOMPARE(hb_unicode_script(hb_unicode_funcs_get_default(), code), script);
                    ++letters;
                }
            }
            // Guards the loop above, which would also pass on an empty text or one made of digits
            // alone.
            QVERIFY(letters > 3);
            // Its panel shows the same words, as many as its box holds.
            FontPanelContainer *panel = ShownPanels(*mWindow).at(index);
            QCOMPARE(panel->FontIndex(), index);
            // Panel and preview break their lines at different places, so the texts are compared
            // word by word with the breaks turned into spaces.
            const QStringList panelWords =
                panel->SampleLineTexts().join(u' ').split(u' ', Qt::SkipEmptyParts);
            const QStringList previewWords = QString(shown)
                                                 .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                                                 .split(u' ', Qt::SkipEmptyParts);
            QVERIFY(!panelWords.isEmpty());
            // The panel may hold fewer words than the preview, so its words are compared with the
            // same number from the start of the preview's text.
            QCOMPARE(panelWords, previewWords.first(panelWords.size()));
        }
        // The main window's text is still the default.
        QCOMPARE(mWindow->FontArea()->SampleText(), defaultText);
        mWindow->Preview()->ShowFont(3);
        QCOMPARE(preview->PreviewText(), defaultText);

        // Text set this way counts as typed, and from here on changing the font must leave it
        // alone.
        preview->PreviewTextArea()->SetText(QStringLiteral("Hello"));
        mWindow->Preview()->ShowFont(1);
        QCOMPARE(preview->PreviewText(), QStringLiteral("Hello"));
        // Typed text that says what one of the program's samples says is
        // typed text too: a Russian pangram, the default in capitals.
        for (const QString &typed :
             {QStringLiteral("Съешь же ещё\r\nэтих мягких\r\nфранцузских булок"),
              QStringLiteral("THE QUICK BROWN FOX\r\nJUMPS OVER\r\nTHE LAZY DOG"), defaultText}) {
            // The last of the three is the default text itself. What matters is that it was typed,
            // not what it says, so even this must not be exchanged for a Hebrew sample.
            preview->PreviewTextArea()->SetText(typed);
            mWindow->Preview()->ShowFont(1);
            QCOMPARE(preview->PreviewText(), typed);
        }
    }

    // A sample button hands the Latin sample over to the panels, and the
    // preview shows it as the shown font's panel does: in the font's own
    // script when the font has no Latin letters, not as missing glyphs.
    void sampleButtonsFollowTheFontsScript_data()
    {
        // Holds the button's object name, by which the test finds it with findChild(), so renaming
        // the widget breaks the row.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("sample");
        QTest::newRow("abc") << "AbcButton" << kAlphabet;
        QTest::newRow("quick") << "QuickButton"
                               << QStringLiteral(
                                      "The quick brown fox\r\njumps over\r\nthe lazy dog\r\n0123456789");
    }

    void sampleButtonsFollowTheFontsScript()
    {
        QFETCH(QString, button);
        QFETCH(QString, sample);
        const QString adlam = QStringLiteral("/usr/share/fonts/truetype/noto/NotoSansAdlam-Regular.ttf");
        const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        if (!QFile::exists(adlam))
            QSKIP("fonts-noto-core is not installed");
        FillLibrary(*mWindow, {FileFont(dejaVu), FileFont(adlam)});
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        QVERIFY(preview);

        // The Latin font shows the sample itself.
        Click(preview->findChild<QAbstractButton *>(button));
        // For a Latin font the main window and the preview end up with the same text, which is the
        // base case for the Adlam font below.
        QCOMPARE(mWindow->FontArea()->SampleText(), sample);
        QCOMPARE(preview->PreviewText(), sample);

        mWindow->Preview()->ShowFont(1);
        // Typed text is put in first, so the press has to replace it. If the window went on
        // treating its text as typed, "typed" would stay and the Adlam letters would not appear.
        preview->PreviewTextArea()->SetText(QStringLiteral("typed"));
        Click(preview->findChild<QAbstractButton *>(button));
        // The main window receives the Latin sample even though the preview shows Adlam letters.
        // Each panel can then pick the text that suits its own font.
        QCOMPARE(mWindow->FontArea()->SampleText(), sample);
        const QString shown = preview->PreviewText();
        int letters = 0;
        // As in the test above, whole code points are needed here, since an Adlam letter is a pair
        // of QChars.
        for (const uint code : shown.toUcs4()) {
            if (QChar::isLetter(code)) {
                QCOMPARE(hb_unicode_script(hb_unicode_funcs_get_default(), code), HB_SCRIPT_ADLAM);
                ++letters;
            }
        }
        QVERIFY(letters > 3);
        // Its panel shows the same words.
        FontPanelContainer *panel = ShownPanels(*mWindow).at(1);
        QCOMPARE(panel->FontIndex(), 1);
        const QStringList panelWords = panel->SampleLineTexts().join(u' ').split(u' ', Qt::SkipEmptyParts);
        // The const text is copied first, because replace() changes the string it is called on.
        const QStringList previewWords = QString(shown)
                                             .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                                             .split(u' ', Qt::SkipEmptyParts);
        QVERIFY(!panelWords.isEmpty());
        QCOMPARE(panelWords, previewWords.first(panelWords.size()));

        // The custom button hands typed text over and leaves it as typed.
        preview->PreviewTextArea()->SetText(QStringLiteral("Hello"));
        // The Adlam font is still shown, so this also proves that typed Latin text is not
        // exchanged for it, unlike the sample from the button before.
        Click(preview->CustomButton());
        QCOMPARE(mWindow->FontArea()->SampleText(), QStringLiteral("Hello"));
        QCOMPARE(preview->PreviewText(), QStringLiteral("Hello"));
    }

    void aClickOnAPanelShowsItsFont()
    {
        FillLibrary(*mWindow, NumberedFonts(10));
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        FontPanelContainer *panel = ShownPanels(*mWindow).at(3);
        const qint64 index = panel->FontIndex();
        // Emits the panel's signal directly, without a mouse event, so this covers the path from
        // the signal to the preview and not the panel's own handling of clicks.
        emit panel->FontClicked(panel);
        QCOMPARE(preview->FontIndex(), index);
    }

    // The preview opens beside the main window, and wholly on the screen
    // however near its edges the main window stands.
    void thePreviewOpensBesideTheMainWindowOnTheScreen_data()
    {
        // An offset from the top left of the screen's available area, so the rows hold wherever a
        // task bar or panel leaves that area.
        QTest::addColumn<QPoint>("mainAt");
        QTest::addColumn<bool>("roomOnTheRight");
        QTest::newRow("room on the right") << QPoint(0, 0) << true;
        QTest::newRow("at the bottom right") << QPoint(450, 380) << false;
        // Puts the main window partly above the available area, so copying its top edge would push
        // the preview off the screen.
        QTest::newRow("far right, above") << QPoint(700, -50) << false;
    }

    void thePreviewOpensBesideTheMainWindowOnTheScreen()
    {
        QFETCH(QPoint, mainAt);
        QFETCH(bool, roomOnTheRight);
        const QRect available = mWindow->screen()->availableGeometry();
        // Lifts the minimum size first, since a resize below it would be held back and the window
        // would take more room than the rows count on.
        mWindow->setMinimumSize(0, 0);
        mWindow->resize(300, 200);
        mWindow->move(available.topLeft() + mainAt);
        FillLibrary(*mWindow, NumberedFonts(3));
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        // The frame is added by the window system, so its geometry can be relied on only after the
        // window has really appeared.
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        // Checks the frame and not just the contents, so a title bar outside the screen fails too.
        // The message gives the position and size found.
        QVERIFY2(available.contains(preview->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(preview->frameGeometry().x())
                                .arg(preview->frameGeometry().y())
                                .arg(preview->frameGeometry().width())
                                .arg(preview->frameGeometry().height())));
        if (roomOnTheRight) {
            // QRect::right() is the last column inside the rectangle. For a frame 300 wide at x 0
            // it is 299, so the preview starts at 300, touching the main window without covering
            // it.
            QCOMPARE(preview->frameGeometry().left(), mWindow->frameGeometry().right() + 1);
            QCOMPARE(preview->frameGeometry().top(), mWindow->frameGeometry().top());
        }
    }

    // The preview is a floating window of the main window's: transient for
    // it, so that the window manager keeps it above the main window when a
    // click on a panel or the Add dialog activates the main window.
    void thePreviewStaysAboveTheMainWindow()
    {
        FillLibrary(*mWindow, NumberedFonts(10));
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        QPointer<FontPreviewWindow> preview = mWindow->Preview()->Window();
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        // Run after opening, after a click on a panel and after the dialog, because each of these
        // could hide the preview or break its tie to the main window.
        const auto keptAbove = [&] {
            QVERIFY(preview && preview->isVisible());
            QCOMPARE(preview->windowType(), Qt::Tool);
            QCOMPARE(preview->parentWidget(), mWindow.get());
            // A widget has no window handle until its native window exists, and the next check
            // goes through it.
            QVERIFY(preview->windowHandle());
            QCOMPARE(preview->windowHandle()->transientParent(), mWindow->windowHandle());
        };
        keptAbove();

        // Makes the main window the active one, which is the state in which it could come to cover
        // the preview.
        mWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mWindow.get()));
        FontPanelContainer *panel = ShownPanels(*mWindow).at(4);
        display_test::Click(panel);
        QCOMPARE(preview->FontIndex(), panel->FontIndex());
        keptAbove();

        // The Add dialog, cancelled, hands the focus back to the preview.
        preview->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(preview));
        // The handler deals with the dialog that the Add button opens, and stays in place until
        // the end of the test. It activates the main window before cancelling, so the focus does
        // not return to the preview merely because it never left.
        const framework::ScopedModalDialogRunner runner([&](QDialog &dialog) {
            mWindow->activateWindow();
            dialog.reject();
        });
        Click(preview->AddButton());
        keptAbove();
        // Activation is settled with the window system through events, so the result is waited for
        // instead of being read at once.
        QTRY_COMPARE(QApplication::activeWindow(), preview.data());
    }

    // Names are shown isolated, their direction controls as visible marks,
    // so that none poses as another; a font whose name is only an extension
    // shows its file's name.
    void namesShowWhatTheyAre_data()
    {
        // The last three columns are the texts expected for one path: the preview's information
        // label, its file label, and the name the panel keeps.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("information");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("panel");
        // The information drops the extension and the file label keeps it. Both spell out U+202E
        // as a visible mark, while the panel's stored name still holds the character itself.
        QTest::newRow("right-to-left override")
            << QStringLiteral("/nonexistent/\u202egnp.exe.ttf") << QStringLiteral("<U+202E>gnp.exe")
            << QStringLiteral("<U+202E>gnp.exe.ttf") << QStringLiteral("\u202egnp.exe");
        // Isolates inside a name become marks as well, so the real isolates in a label are just
        // the two that Isolate() puts around the whole name.
        QTest::newRow("isolates and marks")
            << QStringLiteral("/nonexistent/a\u2067b\u200fc\u2069.ttf")
            << QStringLiteral("a<U+2067>b<U+200F>c<U+2069>")
            << QStringLiteral("a<U+2067>b<U+200F>c<U+2069>.ttf") << QStringLiteral("a\u2067b\u200fc\u2069");
        QTest::newRow("only an extension") << QStringLiteral("/nonexistent/otf") << QStringLiteral("otf")
                                           << QStringLiteral("otf") << QStringLiteral("otf");
    }

    void namesShowWhatTheyAre()
    {
        QFETCH(QString, path);
        QFETCH(QString, information);
        QFETCH(QString, file);
        QFETCH(QString, panel);
        FillLibrary(*mWindow, {std::make_shared<library::FontFace>(framework::FolderItem(path))});
        mWindow->FontArea()->ShowLoadedFonts();
        const QList<FontPanelContainer *> panels = ShownPanels(*mWindow);
        QCOMPARE(panels.size(), 1);
        QCOMPARE(panels.constFirst()->FontNameLabelText(), panel);
        // Painting the panel once comes before the next check, which reads the text as the panel
        // shows it.
        QVERIFY(!panels.constFirst()->grab().isNull());
        // The panel keeps the raw name but shows the marked and isolated one, the same form the
        // preview's label uses.
        QCOMPARE(panels.constFirst()->FontNameShownText(), Isolate(information));
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        QVERIFY(preview);
        QCOMPARE(preview->FontInformationLabel()->text(), QStringLiteral("1 - ") + Isolate(information));
        QCOMPARE(preview->FontFileLabel()->text(), Isolate(file) + kNotFound);
    }

    void sampleTextsReachThePanels_data()
    {
        // Line view has one line for each font, so the sample's line breaks become spaces there.
        // Box view keeps them.
        QTest::addColumn<bool>("lineView");
        QTest::addColumn<QString>("panelText");
        QTest::newRow("box view") << false << kAlphabet;
        QTest::newRow("line view") << true
                                   << QStringLiteral(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789");
    }

    void sampleTextsReachThePanels()
    {
        QFETCH(bool, lineView);
        QFETCH(QString, panelText);
        FillLibrary(*mWindow, NumberedFonts(10));
        mWindow->FontArea()->ShowLoadedFonts();
        if (lineView)
            mWindow->Commands()->ViewLineView()->trigger();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        Click(preview->AbcButton());
        // The font area keeps the sample with its line breaks in both views. The joining is done
        // for the panels alone.
        QCOMPARE(mWindow->FontArea()->SampleText(), kAlphabet);
        for (FontPanelContainer *panel : mWindow->FontArea()->Panels())
            QCOMPARE(panel->Text(), panelText);
        // The next window opens with the text handed over.
        preview->close();
        mWindow->Preview()->Show();
        // The closed window leaves nothing behind itself: the new one gets this text from the font
        // area, where the button had put it.
        QCOMPARE(mWindow->Preview()->Window()->PreviewText(), kAlphabet);
    }

    // The custom text reaches the panels as typed: no-break spaces and line
    // separators included.
    void typedTextReachesThePanelsAsTyped()
    {
        FillLibrary(*mWindow, NumberedFonts(3));
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        // Typed through key events and not set with SetText(), so the characters pass through the
        // editor as they do for a user.
        QTextEdit *area = preview->PreviewTextArea();
        area->setFocus();
        area->selectAll();
        QTest::keyClick(area, Qt::Key_Delete);
        QTest::keyClicks(area, QStringLiteral("10\u00a0km"));
        // In a QTextEdit, Shift+Return puts in the line separator U+2028 instead of starting a new
        // paragraph.
        QTest::keyClick(area, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(area, QStringLiteral("5\u00a0%"));
        Click(preview->CustomButton());
        const QString typed = QStringLiteral("10\u00a0km\u2028"
                                             "5\u00a0%");
        // QTextEdit::toPlainText() would turn the no-break spaces into plain ones and U+2028 into
        // a newline. Text taken from the area that way would fail here.
        QCOMPARE(mWindow->FontArea()->SampleText(), typed);
        for (FontPanelContainer *panel : ShownPanels(*mWindow))
            QCOMPARE(panel->Text(), typed);
    }

    void closingThePreviewWhilePlaying()
    {
        FillLibrary(*mWindow, NumberedFonts(5));
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        QPointer<FontPreviewWindow> preview = mWindow->Preview()->Window();
        Click(preview->PlayButton());
        const qint64 playing = mWindow->Preview()->PlayPosition();
        preview->close();
        // The controller lets go of the window as soon as it closes, while the object itself is
        // deleted a little later, once events are handled. That is why the pointer is checked with
        // a wait.
        QVERIFY(!mWindow->Preview()->Window());
        // Closing leaves the play position where it was, unlike Stop(), which sets it to 0.
        QCOMPARE(mWindow->Preview()->PlayPosition(), playing);
        QTRY_VERIFY(!preview);
        // Later clicks and stops reach no window.
        emit ShownPanels(*mWindow).at(1)->FontClicked(ShownPanels(*mWindow).at(1));
        // Must cope with there being no window, just like the click before it.
        mWindow->Preview()->Stop();
    }

    void emptyingTheLocationClosesThePreview()
    {
        FillLibrary(*mWindow, NumberedFonts(5));
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        QPointer<FontPreviewWindow> preview = mWindow->Preview()->Window();
        Click(preview->PlayButton());
        FillLibrary(*mWindow, {});
        // Showing the now empty list is what closes the preview here, with no call to Show() on
        // the preview, and it does so even during play.
        mWindow->FontArea()->ShowLoadedFonts();
        QVERIFY(!mWindow->Preview()->Window());
        QVERIFY(!preview || !preview->isVisible());
    }

    void thePreviewClosesWithTheMainWindow()
    {
        FillLibrary(*mWindow, NumberedFonts(5));
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        QPointer<FontPreviewWindow> preview = mWindow->Preview()->Window();
        Click(preview->PlayButton());
        // Closing does not destroy the main window, which the test still owns. The preview must
        // therefore go because of the closing itself and not through the deletion of its parent.
        QVERIFY(mWindow->close());
        QVERIFY(!preview || !preview->isVisible());
        // If the window is still alive, its timer has to be off, or the show would go on stepping
        // in a hidden window.
        QVERIFY(!preview || !preview->PlayTimer()->isActive());
        QVERIFY(!mWindow->Preview()->Window());
        QTRY_VERIFY(!preview);
    }

    // The program ends when the main window closes, while a preview is open.
    void theProgramQuitsWithTheMainWindow()
    {
        FillLibrary(*mWindow, NumberedFonts(5));
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        QSignalSpy lastWindow(qApp, &QGuiApplication::lastWindowClosed);
        // Queued so that the window closes once exec() is running. Closed any earlier, it would
        // leave the event loop nothing to end on.
        QTimer::singleShot(0, mWindow.get(), [this] { mWindow->close(); });
        // Ends the loop with code 1 after five seconds, so a preview that keeps the program alive
        // makes the comparison below fail instead of hanging the run.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
        QCOMPARE(QApplication::exec(), 0);
        // Sent once, when the main window closes: an open preview must neither hold the signal
        // back nor cause a second one.
        QCOMPARE(lastWindow.count(), 1);
    }

    // The preview window reaches its controller only by its signals: once
    // the controller is gone, a step or a new text reaches nothing, and the
    // window still closes.
    void aPreviewOutlivingItsControllerReachesNothing()
    {
        FillLibrary(*mWindow, NumberedFonts(3));
        QWidget owner;
        FontArea area(mWindow->FontLocations());
        area.SetSampleText(QStringLiteral("Sample"));
        // A controller of the test's own, with its own font area and owner widget, so it can be
        // deleted while the main window stays whole.
        QPointer<PreviewController> controller =
            new PreviewController(mWindow->FontLocations(), area, &owner);
        controller->Show();
        QPointer<FontPreviewWindow> preview = controller->Window();
        QVERIFY(preview);
        // The window belongs to the owner widget and not to the controller, which is why it
        // survives the deletion below.
        QCOMPARE(preview->parentWidget(), &owner);
        QCOMPARE(preview->PreviewText(), QStringLiteral("Sample"));
        QCOMPARE(preview->FontIndex(), 0);
        delete controller.data();
        preview->OnNextClicked();
        // The window does not step by itself. Without a controller to answer its signal the index
        // stays 0.
        QCOMPARE(preview->FontIndex(), 0);
        preview->PreviewTextArea()->SetText(QStringLiteral("Typed"));
        Click(preview->CustomButton());
        // The text area holds "Typed" but the font area still has its old text, as nothing is left
        // to carry it over.
        QCOMPARE(area.SampleText(), QStringLiteral("Sample"));
        preview->close();
        QTRY_VERIFY(!preview);
    }

    // The controller passes on what its window asks for other parts: the
    // window's text for the panels, and the shown font for a collection.
    void theWindowsRequestsLeaveByTheControllersSignals()
    {
        FillLibrary(*mWindow, NumberedFonts(3));
        QWidget owner;
        FontArea area(mWindow->FontLocations());
        area.ShowLoadedFonts();
        // Locals are destroyed in reverse order, so the controller goes before the font area and
        // the owner widget it was given.
        PreviewController controller(mWindow->FontLocations(), area, &owner);
        QSignalSpy text(&controller, &PreviewController::SampleTextChosen);
        QSignalSpy add(&controller, &PreviewController::AddToCollectionRequested);
        controller.Show();
        FontPreviewWindow *preview = controller.Window();
        QVERIFY(preview);
        Click(preview->NextButton());
        // Moves off font 0, so that the index passed on below is seen to be the shown font's and
        // not just a zero.
        QCOMPARE(preview->FontIndex(), 1);
        Click(preview->AbcButton());
        QCOMPARE(text.count(), 1);
        // Compares the whole argument list, the text together with the flag that goes with it.
        QCOMPARE(text.constFirst(), (QVariantList{kAlphabet, true}));
        Click(preview->AddButton());
        QCOMPARE(add.count(), 1);
        // The font is passed as its zero-based index, so the second font arrives as 1.
        QCOMPARE(add.constFirst(), QVariantList{qint64(1)});
        preview->close();
    }

    void addReachesTheMainWindowWithTheShownFont()
    {
        // The collection operation itself belongs to the main window; the
        // press hands it the shown font and survives a reloaded list.
        FillLibrary(*mWindow, NumberedFonts(5));
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->Preview()->Show();
        FontPreviewWindow *preview = mWindow->Preview()->Window();
        // The main window asks for the collection; the user cancels.
        int dialogs = 0;
        // Answers the dialog in the user's place, and the count tells how often one was opened.
        const framework::ScopedModalDialogRunner runner([&](QDialog &dialog) {
            QVERIFY(qobject_cast<AddToCollectionWindow *>(&dialog));
            ++dialogs;
            dialog.reject();
        });
        Click(preview->AddButton());
        QCOMPARE(dialogs, 1);
        // Place 40 lies beyond the five fonts, as when the list has shrunk under an open preview.
        // The press must then open no dialog, and the count stays at 1.
        preview->SetFontIndex(40);
        Click(preview->AddButton());
        QCOMPARE(dialogs, 1);
        // The same window is still the controller's, so neither the cancelled dialog nor the index
        // outside the list closed it.
        QCOMPARE(mWindow->Preview()->Window(), preview);
    }

private:
    // Declared before mWindow and so destroyed after it, which keeps the folder in place for as
    // long as a main window exists.
    test_support::TemporaryDataFolder mData;
    // Owned here and null between tests, as cleanup() resets it.
    std::unique_ptr<MainWindow> mWindow;
};

// Supplies main() with the application object the widgets need. The moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(PreviewControllerTest)
#include "preview_controller_test.moc"
