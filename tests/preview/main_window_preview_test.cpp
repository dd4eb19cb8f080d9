// The preview window with the real main window: opening it on the right
// font, stepping through the fonts, the texts reaching the panels, and the
// two windows closing together.

#include "commands/commands.h"
#include "commands/toolbar.h"
#include "display/display_test_support.h"
#include "framework/controls.h"
#include "framework/modal_dialog.h"
#include "locations/add_to_collection_dialog.h"
#include "preview/preview_window.h"
#include "preview/preview_window_controls.h"

#include <QAction>
#include <QFile>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRawFont>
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
// The numbered fonts used in many of these tests name files that do not exist, so this is the
// ending their file label normally shows.
const QString kNotFound = QStringLiteral(": Font file not found");

// The lines are parted by CR LF, as the main window keeps them. Panels in line view show spaces
// instead.
const QString kAlphabet =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nabcdefghijklmnopqrstuvwxyz\r\n0123456789");

// A name as the window shows it: between FIRST STRONG ISOLATE and POP
// DIRECTIONAL ISOLATE.
QString Isolate(const QString &name)
{
    // The isolates keep a right-to-left name from reordering what stands around it, such as the "1
    // - " in front or the message behind.
    return QChar(0x2068) + name + QChar(0x2069);
}

// For the buttons of the preview window, pressed with a real mouse event. A failed check in here
// is recorded as a failure but returns from this helper alone, not from the test that called it.
void Click(QAbstractButton *button)
{
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// A closed preview can still be among the top-level widgets while it waits to be deleted, so
// hidden ones are not counted.
int OpenPreviewWindows()
{
    int open = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<FontPreviewWindow *>(widget) && widget->isVisible())
            ++open;
    return open;
}

} // namespace

// Each test gets its own main window, made in init() and destroyed in cleanup(). The usual order
// inside a test is to fill the library, call InitialFontDisplay(), set a selection if one is
// needed and then show the preview.
class MainWindowPreviewTest : public QObject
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
        // A new window starts without fonts, selection or stepping position, so no test depends on
        // what an earlier one left behind.
        mWindow = OpenWindow();
        QVERIFY(mWindow);
    }

    void cleanup()
    {
        mWindow.reset();
        // Retried while events are processed, since a preview may go away a little later than its
        // main window. One left open would spoil the counts of the next test.
        QTRY_COMPARE(OpenPreviewWindows(), 0);
    }

    void withoutFontsNothingOpens()
    {
        mWindow->ShowPreviewWindow();
        QVERIFY(!mWindow->PreviewWindow());
        QCOMPARE(OpenPreviewWindows(), 0);

        FillLibrary(*mWindow, NumberedFonts(3));
        mWindow->ShowPreviewWindow();
        QPointer<FontPreviewWindow> open = mWindow->PreviewWindow();
        QVERIFY(open);
        // Now the list is emptied while a preview is open. Asking for the preview again has to
        // take the old window away, not just decline to open a new one.
        FillLibrary(*mWindow, {});
        mWindow->ShowPreviewWindow();
        QVERIFY(!mWindow->PreviewWindow());
        // The old window may be deleted already or merely hidden. The QPointer turns null in the
        // first case, so both pass without touching a dead object.
        QVERIFY(!open || !open->isVisible());
    }

    void theWindowOpensOnTheFirstOrSelectedFont_data()
    {
        // The last column is the position the next step will take, one past the font shown. With
        // font 7 alone selected it is 8, a place in the full list. With 12, 3 and 5 selected it is
        // 1, a place in the selection, where font 3 stands.
        QTest::addColumn<QList<qint64>>("selected");
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<qint64>("playing");
        QTest::newRow("none selected") << QList<qint64>{} << qint64(0) << qint64(1);
        QTest::newRow("one selected") << QList<qint64>{7} << qint64(7) << qint64(8);
        QTest::newRow("three selected") << QList<qint64>{12, 3, 5} << qint64(12) << qint64(1);
    }

    void theWindowOpensOnTheFirstOrSelectedFont()
    {
        QFETCH(QList<qint64>, selected);
        QFETCH(qint64, shown);
        QFETCH(qint64, playing);
        FillLibrary(*mWindow, NumberedFonts(20));
        mWindow->InitialFontDisplay();
        // SelectedFonts() hands out the list itself, so the assignment sets the selection without
        // clicks. Its order is kept: 12 is shown first although 3 and 5 are smaller.
        mWindow->SelectedFonts() = selected;
        mWindow->SetPreviewText(QStringLiteral("Sample\r\ntext"));
        mWindow->ShowPreviewWindow();
        FontPreviewWindow *preview = mWindow->PreviewWindow();
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QVERIFY(preview->Callback());
        QCOMPARE(preview->FontIndex(), shown);
        // The label counts from one and the names from zero, so index 7 reads "8 - Font 7".
        QCOMPARE(preview->FontInformationLabel()->text(),
                 QStringLiteral("%1 - ").arg(shown + 1) + Isolate(QStringLiteral("Font %1").arg(shown)));
        // The numbered fonts name files that do not exist.
        QCOMPARE(preview->FontFileLabel()->text(),
                 Isolate(QStringLiteral("Font %1.ttf").arg(shown)) + kNotFound);
        QCOMPARE(preview->PreviewTextArea()->FontName(), QStringLiteral("Font %1").arg(shown));
        QCOMPARE(preview->PreviewText(), QStringLiteral("Sample\r\ntext"));
        QCOMPARE(mWindow->CurrentPlayingFont(), playing);
        QVERIFY(preview->PlayButton()->isVisible());
        // Opening the window does not start the show; that takes the Play button.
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
        mWindow->InitialFontDisplay();
        // As a load's end does: the Preview button follows the fonts shown.
        mWindow->EnableToolbarButtons();
        QAction *command =
            toolbar ? mWindow->MainToolbar()->PreviewToolItem() : mWindow->Commands()->ViewFontPreview();
        QVERIFY(command->isEnabled());
        command->trigger();
        // The second trigger may delete this window, so it is watched through a QPointer instead
        // of a plain one.
        QPointer<FontPreviewWindow> first = mWindow->PreviewWindow();
        QVERIFY(first);
        // Moves the alignment away from the centre. The centre button found checked below then
        // proves that the second window is a new one with its starting state.
        first->RightButton()->click();
        // A second choice replaces the window by a fresh one.
        command->trigger();
        FontPreviewWindow *second = mWindow->PreviewWindow();
        QVERIFY(second);
        QVERIFY(second != first.data());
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
        // The window opens on font 0, so four steps in a list of four show 1, 2 and 3 and then
        // wrap to 0.
        QTest::newRow("many, wrapping at the end")
            << 4 << QList<qint64>{} << "nnnn" << QList<qint64>{1, 2, 3, 0};
        QTest::newRow("previous at the start") << 4 << QList<qint64>{} << "pp" << QList<qint64>{3, 2};
        QTest::newRow("next then previous") << 4 << QList<qint64>{} << "nnp" << QList<qint64>{1, 2, 1};
        QTest::newRow("one font") << 1 << QList<qint64>{} << "npn" << QList<qint64>{0, 0, 0};
        // A single selected font is a starting point in the full list and not a list of its own:
        // after 7 come 8 and 9, then 0.
        QTest::newRow("one selected walks the list")
            << 10 << QList<qint64>{7} << "nnn" << QList<qint64>{8, 9, 0};
        // With several selected the steps stay among them in the order chosen. The window opens on
        // 6, shows 2 and 9, wraps to 6, and the step back returns to 9.
        QTest::newRow("a selection") << 10 << QList<qint64>{6, 2, 9} << "nnnp" << QList<qint64>{2, 9, 6, 9};
        // A stop sets the position to 0, so the next step shows font 0 and not font 2. After the
        // second stop, going back from font 0 wraps to 4, the last of five.
        QTest::newRow("after a stop") << 5 << QList<qint64>{} << "nsnsp" << QList<qint64>{1, 0, 4};
    }

    void stepping()
    {
        QFETCH(int, count);
        QFETCH(QList<qint64>, selected);
        QFETCH(QString, steps);
        QFETCH(QList<qint64>, shown);
        FillLibrary(*mWindow, NumberedFonts(count));
        mWindow->InitialFontDisplay();
        mWindow->SelectedFonts() = selected;
        mWindow->ShowPreviewWindow();
        FontPreviewWindow *preview = mWindow->PreviewWindow();
        QVERIFY(preview);
        QList<qint64> seen;
        for (QChar step : steps) {
            if (step == QLatin1Char('s')) {
                mWindow->StopPreview();
                QCOMPARE(mWindow->CurrentPlayingFont(), 0);
                // A stop shows no font, so nothing is added to the list that is compared at the
                // end.
                continue;
            }
            Click(step == QLatin1Char('n') ? preview->NextButton() : preview->PrevButton());
            seen.append(preview->FontIndex());
            QCOMPARE(preview->FontInformationLabel()->text(),
                     QStringLiteral("%1 - ").arg(preview->FontIndex() + 1) +
                         Isolate(QStringLiteral("Font %1").arg(preview->FontIndex())));
        }
        QCOMPARE(seen, shown);
        // Stepping by hand must not set the automatic show going.
        QVERIFY(!preview->PlayTimer()->isActive());
    }

    void anEmptyPlayListStopsTheShow()
    {
        FillLibrary(*mWindow, NumberedFonts(3));
        mWindow->InitialFontDisplay();
        mWindow->ShowPreviewWindow();
        FontPreviewWindow *preview = mWindow->PreviewWindow();
        // Play moves on at once instead of waiting for the first delay, hence font 1 right after
        // the click.
        Click(preview->PlayButton());
        QCOMPARE(preview->FontIndex(), 1);
        QVERIFY(preview->PlayTimer()->isActive());
        // A search that finds nothing: the next step has nothing to show.
        mWindow->FontSearchBox()->setText(QStringLiteral("zzz"));
        QTest::keyClick(mWindow->FontSearchBox(), Qt::Key_Return);
        QVERIFY(!preview->PlayTimer()->isActive());
        // Pressing Play with nothing to show has to leave the window as it was: still on font 1,
        // with Play offered instead of Pause, the timer idle and a message in the main window's
        // status label.
        Click(preview->PlayButton());
        QCOMPARE(mWindow->StatusLabel()->text(), QStringLiteral(" No fonts to preview"));
        QVERIFY(!preview->PlayTimer()->isActive());
        QVERIFY(preview->PlayButton()->isVisible());
        // isHidden() asks whether the button itself was hidden, whereas isVisible() would also be
        // false if one of its parents were not shown.
        QVERIFY(preview->PauseButton()->isHidden());
        QCOMPARE(preview->FontIndex(), 1);
        QCOMPARE(mWindow->CurrentPlayingFont(), 0);
    }

    void theShowPlaysThroughTheSelection()
    {
        FillLibrary(*mWindow, NumberedFonts(3000));
        mWindow->InitialFontDisplay();
        // The selection runs backwards from 2999 to 0 so that positions and font indexes differ.
        // Position 1 holds font 2998, and a show that ignored the selection would be noticed at
        // the first step.
        for (qint64 i = 2999; i >= 0; --i)
            mWindow->SelectedFonts().append(i);
        mWindow->ShowPreviewWindow();
        FontPreviewWindow *preview = mWindow->PreviewWindow();
        QCOMPARE(preview->FontIndex(), 2999);
        // The delay is chosen before Play is pressed. It has to be short enough for the timer to
        // bring up the next font within the three seconds allowed below.
        preview->PlayDelayPopup()->SetSelectedRowIndex(0);
        Click(preview->PlayButton());
        QCOMPARE(preview->FontIndex(), 2998);
        QTRY_COMPARE_WITH_TIMEOUT(preview->FontIndex(), 2997, 3000);
        // One step has now come from the running timer. This one calls its handler directly, which
        // saves waiting for another delay.
        preview->PlayTimer_Action();
        QCOMPARE(preview->FontIndex(), 2996);
        Click(preview->PauseButton());
        // Resuming steps at once, just as the first press did, and goes on from the place reached:
        // 2996 is followed by 2995.
        Click(preview->PlayButton());
        QCOMPARE(preview->FontIndex(), 2995);
    }

    void showingAFont()
    {
        const QString longName = QStringLiteral("A Font Whose Name Runs To Forty Letters!");
        QCOMPARE(longName.size(), 40);
        // These 38 characters take 76 bytes in UTF-8. The name has to stay whole, which shows that
        // the limit of 38 counts characters and not bytes.
        const QString wide = QString(QChar(0x00E9)).repeated(38);
        FillLibrary(*mWindow, {NamedFont(longName), NamedFont(wide),
                               FileFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf")),
                               FileFont(test_support::Fixture("truncated.ttf"))});
        mWindow->InitialFontDisplay();
        mWindow->ShowPreviewWindow();
        FontPreviewWindow *preview = mWindow->PreviewWindow();
        // The text area's font name is cut from 40 to 38 characters, while the information label
        // and the file label keep the full name.
        QCOMPARE(preview->PreviewTextArea()->FontName(), longName.left(38));
        QCOMPARE(preview->FontInformationLabel()->text(), QStringLiteral("1 - ") + Isolate(longName));
        QCOMPARE(preview->FontFileLabel()->text(), Isolate(longName + QStringLiteral(".ttf")) + kNotFound);

        // Selecting a font in the main window also moves the preview that is open, without a call
        // to the preview itself.
        mWindow->SelectFont(1);
        QCOMPARE(preview->PreviewTextArea()->FontName(), wide);
        QCOMPARE(preview->FontIndex(), 1);

        mWindow->SelectFont(2);
        QCOMPARE(preview->FontFileLabel()->text(), Isolate(QStringLiteral("DejaVuSerif.ttf")));
        QCOMPARE(preview->PreviewTextArea()->font().family(), QStringLiteral("DejaVu Serif"));

        // A broken file falls back, shows its names all the same, and says
        // it cannot be read, as its panel does.
        mWindow->SelectFont(3);
        QCOMPARE(preview->FontFileLabel()->text(), Isolate(QStringLiteral("truncated.ttf")) + kUnreadable);
        QCOMPARE(preview->FontIndex(), 3);

        // A position outside the list changes nothing.
        mWindow->SelectFont(4);
        mWindow->SelectFont(-1);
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
        mWindow->InitialFontDisplay();
        mWindow->ShowPreviewWindow();
        FontPreviewWindow *preview = mWindow->PreviewWindow();
        QVERIFY(preview);
        const QFont font = preview->PreviewTextArea()->font();
        // The text mixes Latin and Arabic letters. With font substitution at work, the layout
        // would split into runs of different families; here each run has to name the Kufi face.
        QTextLayout layout(QStringLiteral("The quick \u0633\u0644\u0627\u0645"), font);
        layout.beginLayout();
        layout.createLine();
        // The glyph runs can be read once the layout has been ended and holds a line; without
        // these steps there would be nothing to compare.
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QVERIFY(!runs.isEmpty());
        for (const QGlyphRun &run : runs)
            QCOMPARE(run.rawFont().familyName(), QStringLiteral("Noto Kufi Arabic"));
    }

    // The program's own sample shows a font without Latin letters in its own
    // script, in the preview as on its panel; typed text stays as typed.
    void theDefaultTextFollowsTheFontsScript()
    {
        const QString noto = QStringLiteral("/usr/share/fonts/truetype/noto/");
        const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        // The first and last entries are the same Latin font. Coming back to it after the other
        // two shows that the default text returns and is not lost to the sample of another script.
        FillLibrary(*mWindow, {FileFont(dejaVu), FileFont(noto + "NotoSansHebrew-Regular.ttf"),
                               FileFont(noto + "NotoSansAdlam-Regular.ttf"), FileFont(dejaVu)});
        mWindow->InitialFontDisplay();
        const QString defaultText = mWindow->PreviewText();
        mWindow->ShowPreviewWindow();
        FontPreviewWindow *preview = mWindow->PreviewWindow();
        QCOMPARE(preview->PreviewText(), defaultText);

        const QList<std::pair<int, hb_script_t>> scripts = {{1, HB_SCRIPT_HEBREW}, {2, HB_SCRIPT_ADLAM}};
        for (const auto &[index, script] : scripts) {
            mWindow->SelectFont(index);
            const QString shown = preview->PreviewText();
            int letters = 0;
            // Adlam lies outside the Basic Multilingual Plane, so in a QString its letters are
            // surrogate pairs. They have to be joined into code points before their script can be
            // looked up.
            for (const uint code : shown.toUcs4()) {
                if (QChar::isLetter(code)) {
                    QCOMPARE(hb_unicode_script(hb_unicode_funcs_get_default(), code), script);
                    ++letters;
                }
            }
            // Without a minimum, a sample of nothing but digits and spaces would pass the loop
            // unchecked.
            QVERIFY(letters > 3);
            // Its panel shows the same words, as many as its box holds.
            FontPanelContainer *panel = ShownPanels(*mWindow).at(index);
            QCOMPARE(panel->FontIndex(), index);
            // A panel wraps and cuts its text to fit, so the two are compared word by word, and
            // just as far as the panel's words go.
            const QStringList panelWords =
                panel->SampleLineTexts().join(u' ').split(u' ', Qt::SkipEmptyParts);
            const QStringList previewWords = QString(shown)
                                                 .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                                                 .split(u' ', Qt::SkipEmptyParts);
            QVERIFY(!panelWords.isEmpty());
            QCOMPARE(panelWords, previewWords.first(panelWords.size()));
        }
        // The main window's text is still the default.
        QCOMPARE(mWindow->PreviewText(), defaultText);
        mWindow->SelectFont(3);
        QCOMPARE(preview->PreviewText(), defaultText);

        // From here on the text is no longer the program's default, so going to the Hebrew font
        // must leave "Hello" alone.
        preview->PreviewTextArea()->SetText(QStringLiteral("Hello"));
        mWindow->SelectFont(1);
        QCOMPARE(preview->PreviewText(), QStringLiteral("Hello"));
    }

    void aClickOnAPanelShowsItsFont()
    {
        FillLibrary(*mWindow, NumberedFonts(10));
        mWindow->InitialFontDisplay();
        mWindow->ShowPreviewWindow();
        FontPreviewWindow *preview = mWindow->PreviewWindow();
        FontPanelContainer *panel = ShownPanels(*mWindow).at(3);
        // The expected index is read from the panel before the click, so the test does not assume
        // which font the fourth panel holds.
        const qint64 index = panel->FontIndex();
        mWindow->FontPanelClicked(panel);
        QCOMPARE(preview->FontIndex(), index);
    }

    // The preview is a floating window of the main window's: transient for
    // it, so that the window manager keeps it above the main window when a
    // click on a panel or the Add dialog activates the main window.
    void thePreviewStaysAboveTheMainWindow()
    {
        FillLibrary(*mWindow, NumberedFonts(10));
        mWindow->InitialFontDisplay();
        mWindow->ShowPreviewWindow();
        QPointer<FontPreviewWindow> preview = mWindow->PreviewWindow();
        // The check below needs the native window, whose handle exists once the window has been
        // created on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        // Run again after each change of activation. The widget's parent and the native window's
        // transient parent are checked separately, since the window manager acts on the second.
        const auto keptAbove = [&] {
            QVERIFY(preview && preview->isVisible());
            QCOMPARE(preview->windowType(), Qt::Tool);
            QCOMPARE(preview->parentWidget(), mWindow.get());
            QVERIFY(preview->windowHandle());
            QCOMPARE(preview->windowHandle()->transientParent(), mWindow->windowHandle());
        };
        keptAbove();

        mWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mWindow.get()));
        FontPanelContainer *panel = ShownPanels(*mWindow).at(4);
        // Qualified to get the helper from display_test, not the one for buttons defined above.
        display_test::Click(panel);
        QCOMPARE(preview->FontIndex(), panel->FontIndex());
        keptAbove();

        // The Add dialog, cancelled, hands the focus back to the preview.
        preview->activateWindow();
        // The preview must really be active before the dialog opens, or finding it active at the
        // end would not show that the focus came back.
        QVERIFY(QTest::qWaitForWindowActive(preview));
        // Set up before the click, because a modal dialog holds up the click until it is closed.
        // The handler activates the main window first, so that the focus has to find its way back
        // to the preview.
        const framework::ScopedModalDialogRunner runner([&](QDialog &dialog) {
            mWindow->activateWindow();
            dialog.reject();
        });
        Click(preview->AddButton());
        keptAbove();
        // Activation arrives through window system events, so the state is polled instead of read
        // once.
        QTRY_COMPARE(QApplication::activeWindow(), preview.data());
    }

    // Names are shown isolated, their direction controls as visible marks,
    // so that none poses as another; a font whose name is only an extension
    // shows its file's name.
    void namesShowWhatTheyAre_data()
    {
        // The information and file columns hold what is displayed, with controls spelled out. The
        // panel column holds the name as stored, with the real control characters.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("information");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("panel");
        // Drawn as it is, the override would turn "gnp.exe" around so that it reads "exe.png".
        // Written as <U+202E> it does nothing to the letters after it.
        QTest::newRow("right-to-left override")
            << QStringLiteral("/nonexistent/\u202egnp.exe.ttf") << QStringLiteral("<U+202E>gnp.exe")
            << QStringLiteral("<U+202E>gnp.exe.ttf") << QStringLiteral("\u202egnp.exe");
        // The last character here is the one that ends an isolate. Left in the name, it could
        // close the isolate the window puts around it too early.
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
        mWindow->InitialFontDisplay();
        const QList<FontPanelContainer *> panels = ShownPanels(*mWindow);
        QCOMPARE(panels.size(), 1);
        QCOMPARE(panels.constFirst()->FontNameLabelText(), panel);
        // Grabbing renders the panel, so painting a name with such characters is exercised as
        // well.
        QVERIFY(!panels.constFirst()->grab().isNull());
        QCOMPARE(panels.constFirst()->FontNameShownText(), Isolate(information));
        mWindow->ShowPreviewWindow();
        FontPreviewWindow *preview = mWindow->PreviewWindow();
        QVERIFY(preview);
        QCOMPARE(preview->FontInformationLabel()->text(), QStringLiteral("1 - ") + Isolate(information));
        QCOMPARE(preview->FontFileLabel()->text(), Isolate(file) + kNotFound);
    }

    void sampleTextsReachThePanels_data()
    {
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
        mWindow->InitialFontDisplay();
        // The view is switched before the preview opens, so the sample text reaches panels that
        // are already in line view.
        if (lineView)
            mWindow->Commands()->ViewLineView()->trigger();
        mWindow->ShowPreviewWindow();
        FontPreviewWindow *preview = mWindow->PreviewWindow();
        Click(preview->AbcButton());
        // The main window keeps the line breaks in either view. What differs between the rows is
        // the text its panels hold, where line view has spaces in their place.
        QCOMPARE(mWindow->PreviewText(), kAlphabet);
        for (FontPanelContainer *panel : mWindow->FontPanels())
            QCOMPARE(panel->Text(), panelText);
        // The next window opens with the text handed over.
        preview->close();
        mWindow->ShowPreviewWindow();
        // The text comes from the main window, as the preview that set it has been closed by now.
        QCOMPARE(mWindow->PreviewWindow()->PreviewText(), kAlphabet);
    }

    // The custom text reaches the panels as typed: no-break spaces and line
    // separators included.
    void typedTextReachesThePanelsAsTyped()
    {
        FillLibrary(*mWindow, NumberedFonts(3));
        mWindow->InitialFontDisplay();
        mWindow->ShowPreviewWindow();
        FontPreviewWindow *preview = mWindow->PreviewWindow();
        QTextEdit *area = preview->PreviewTextArea();
        area->setFocus();
        area->selectAll();
        QTest::keyClick(area, Qt::Key_Delete);
        QTest::keyClicks(area, QStringLiteral("10\u00a0km"));
        // Shift with Return puts a line separator, U+2028, into a QTextEdit instead of starting a
        // new paragraph.
        QTest::keyClick(area, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(area, QStringLiteral("5\u00a0%"));
        // QTextEdit's toPlainText() turns no-break spaces into plain ones and line separators into
        // newlines. The text handed over here has to keep both, so it cannot come straight from
        // that call.
        Click(preview->CustomButton());
        const QString typed = QStringLiteral("10\u00a0km\u2028"
                                             "5\u00a0%");
        QCOMPARE(mWindow->PreviewText(), typed);
        for (FontPanelContainer *panel : ShownPanels(*mWindow))
            QCOMPARE(panel->Text(), typed);
    }

    void closingThePreviewWhilePlaying()
    {
        FillLibrary(*mWindow, NumberedFonts(5));
        mWindow->InitialFontDisplay();
        mWindow->ShowPreviewWindow();
        QPointer<FontPreviewWindow> preview = mWindow->PreviewWindow();
        Click(preview->PlayButton());
        const qint64 playing = mWindow->CurrentPlayingFont();
        preview->close();
        // The main window forgets the preview at once, while the object itself is deleted later,
        // which is why the QPointer below is polled.
        QVERIFY(!mWindow->PreviewWindow());
        // Closing the preview leaves the stepping position alone, unlike StopPreview(), which sets
        // it to 0.
        QCOMPARE(mWindow->CurrentPlayingFont(), playing);
        QTRY_VERIFY(!preview);
        // Later clicks and stops reach no window.
        mWindow->FontPanelClicked(ShownPanels(*mWindow).at(1));
        mWindow->StopPreview();
    }

    void emptyingTheLocationClosesThePreview()
    {
        FillLibrary(*mWindow, NumberedFonts(5));
        mWindow->InitialFontDisplay();
        mWindow->ShowPreviewWindow();
        QPointer<FontPreviewWindow> preview = mWindow->PreviewWindow();
        // The show is running when the fonts disappear, so the preview has to close in the middle
        // of playing and not just when idle.
        Click(preview->PlayButton());
        FillLibrary(*mWindow, {});
        mWindow->InitialFontDisplay();
        QVERIFY(!mWindow->PreviewWindow());
        QVERIFY(!preview || !preview->isVisible());
    }

    void thePreviewClosesWithTheMainWindow()
    {
        FillLibrary(*mWindow, NumberedFonts(5));
        mWindow->InitialFontDisplay();
        mWindow->ShowPreviewWindow();
        QPointer<FontPreviewWindow> preview = mWindow->PreviewWindow();
        Click(preview->PlayButton());
        // close() is true when the window accepted the request, so a refusal would fail here and
        // not further down.
        QVERIFY(mWindow->close());
        QVERIFY(!preview || !preview->isVisible());
        // The timer is checked on its own, since a hidden window waiting for deletion could still
        // go on stepping.
        QVERIFY(!preview || !preview->PlayTimer()->isActive());
        QVERIFY(!mWindow->PreviewWindow());
        QTRY_VERIFY(!preview);
    }

    // The program ends when the main window closes, while a preview is open.
    void theProgramQuitsWithTheMainWindow()
    {
        FillLibrary(*mWindow, NumberedFonts(5));
        mWindow->InitialFontDisplay();
        mWindow->ShowPreviewWindow();
        QSignalSpy lastWindow(qApp, &QGuiApplication::lastWindowClosed);
        // Queued so that the window closes inside the event loop started below; closed before it,
        // the window could not end that loop.
        QTimer::singleShot(0, mWindow.get(), [this] { mWindow->close(); });
        // A guard against hanging: if closing the main window does not end the loop, this ends it
        // after five seconds with code 1, and the comparison with 0 fails.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(lastWindow.count(), 1);
    }

    void addReachesTheMainWindowWithTheShownFont()
    {
        // The collection operation itself belongs to the main window; the
        // press hands it the shown font and survives a reloaded list.
        FillLibrary(*mWindow, NumberedFonts(5));
        mWindow->InitialFontDisplay();
        mWindow->ShowPreviewWindow();
        FontPreviewWindow *preview = mWindow->PreviewWindow();
        // The main window asks for the collection; the user cancels.
        int dialogs = 0;
        const framework::ScopedModalDialogRunner runner([&](QDialog &dialog) {
            QVERIFY(qobject_cast<AddToCollectionWindow *>(&dialog));
            ++dialogs;
            dialog.reject();
        });
        Click(preview->AddButton());
        QCOMPARE(dialogs, 1);
        // Index 40 lies outside the five fonts, as after a reload with a shorter list. Pressing
        // Add must then open no dialog, so the count stays at 1, and must leave the preview in
        // place.
        preview->SetFontIndex(40);
        Click(preview->AddButton());
        QCOMPARE(dialogs, 1);
        QCOMPARE(mWindow->PreviewWindow(), preview);
    }

private:
    // Declared before the window so that it is destroyed after it: members go in reverse order,
    // and a window still open would otherwise outlive its data folder.
    test_support::TemporaryDataFolder mData;
    std::unique_ptr<MainWindow> mWindow;
};

QTEST_MAIN(MainWindowPreviewTest)
#include "main_window_preview_test.moc"
