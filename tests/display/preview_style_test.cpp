// The sample's size, style, alignment and text, and the view commands.

#include "commands/commands.h"
#include "commands/toolbar.h"
#include "display/font_area.h"
#include "display/font_canvas.h"
#include "display_test_support.h"
#include "framework/message_box.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>

using namespace display_test;
using View = FontArea::View;

// Opens a new main window for each test row, works the controls that shape the sample, then reads
// size, style, alignment and text back from the panels rather than comparing pictures. Apart from
// the check that the view commands are enabled, each test first fills the library with numbered
// fonts and shows them, so that there are panels to read. Many checks run over the whole pool from
// Panels(), not just ShownPanels(), because a hidden panel may be shown later with whatever it was
// last given.
Q_DECLARE_METATYPE(FontArea::View)

namespace {

// Three line ends, each CR LF, so the box view must return the text unchanged and the line view
// must put exactly three blanks in it.
const QString kFourLines = QStringLiteral("The quick brown fox\r\njumps over\r\nthe lazy dog\r\n0123456789");

} // namespace

class PreviewStyleTest : public QObject
{
    Q_OBJECT

private slots:
    // A failure here makes Qt Test skip the whole class, so no window is opened unless the data
    // folder is usable.
    void initTestCase()
    {
        QVERIFY(mData.isValid());
        test_support::RecordMessageBoxes();
    }

    // Qt Test calls this before every data row, not just every test function, so no row inherits a
    // view, size or style chosen by another.
    void init()
    {
        mWindow = OpenWindow();
        QVERIFY(mWindow);
        mWindow->activateWindow();
        // Keyboard focus only takes effect in an active window, and the size test sets focus and
        // sends keys; a timeout here fails the row before its body runs.
        QVERIFY(QTest::qWaitForWindowActive(mWindow.get()));
    }

    // Runs even when a check has returned early from the test, so the old window is gone before
    // init() opens the next.
    void cleanup() { mWindow.reset(); }

    void theViewCommandsAreAvailable()
    {
        for (QAction *item : {mWindow->Commands()->ViewBoxView(), mWindow->Commands()->ViewLineView(),
                              mWindow->Commands()->ViewColumnView(), mWindow->Commands()->BoxViewButton(),
                              mWindow->Commands()->LineViewButton(), mWindow->Commands()->ColumnViewButton()})
            QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
    }

    // Box sizes start at 200 and the other two views at 100, both in steps of 50. A size of 200 is
    // therefore S in the box view but L in the line and column views, which is why the test
    // compares the row and the view as well as the size.
    void panelSizeByViewAndRow_data()
    {
        QTest::addColumn<View>("view");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("size");
        QTest::newRow("box S") << View::Box << 0 << 200;
        QTest::newRow("box M") << View::Box << 1 << 250;
        QTest::newRow("box L") << View::Box << 2 << 300;
        QTest::newRow("line S") << View::Line << 0 << 100;
        QTest::newRow("line M") << View::Line << 1 << 150;
        QTest::newRow("line L") << View::Line << 2 << 200;
        QTest::newRow("column S") << View::Column << 0 << 100;
        QTest::newRow("column M") << View::Column << 1 << 150;
        QTest::newRow("column L") << View::Column << 2 << 200;
    }

    void panelSizeByViewAndRow()
    {
        QFETCH(View, view);
        QFETCH(int, row);
        QFETCH(int, size);
        FillLibrary(*mWindow, NumberedFonts(30));
        mWindow->FontArea()->ShowLoadedFonts();
        ChooseView(view);
        mWindow->FontArea()->BoxSizePopup()->setFocus();
        // Starts from row 0 of a newly opened window: "line M" presses Down once, giving row 1 and
        // size 150, while the S rows press nothing and so check the initial selection.
        for (int i = 0; i < row; ++i)
            QTest::keyClick(mWindow->FontArea()->BoxSizePopup(), Qt::Key_Down);
        QCOMPARE(mWindow->FontArea()->BoxSizePopup()->SelectedRowIndex(), row);
        QCOMPARE(mWindow->FontArea()->CurrentView(), view);
        QCOMPARE(mWindow->FontArea()->BoxSize(), size);
        for (FontPanelContainer *panel : ShownPanels(*mWindow))
            QCOMPARE(panel->height(), size);
    }

    // The row index stays at 2 throughout while the size it stands for follows the view: 300 in
    // box, 200 in column, 300 again on return. The panel counts show that the page was laid out
    // anew each time, since nothing but the command is called in between.
    void aChangeOfViewKeepsTheRow()
    {
        FillLibrary(*mWindow, NumberedFonts(30));
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->FontArea()->BoxSizePopup()->SetSelectedRowIndex(2);
        QCOMPARE(mWindow->FontArea()->BoxSize(), 300);
        mWindow->Commands()->ViewColumnView()->trigger();
        QCOMPARE(mWindow->FontArea()->CurrentView(), View::Column);
        QCOMPARE(mWindow->FontArea()->BoxSize(), 200);
        QCOMPARE(ShownPanels(*mWindow).size(), 4);
        mWindow->Commands()->ViewLineView()->trigger();
        QCOMPARE(mWindow->FontArea()->CurrentView(), View::Line);
        QCOMPARE(ShownPanels(*mWindow).size(), 2);
        mWindow->Commands()->ViewBoxView()->trigger();
        QCOMPARE(mWindow->FontArea()->CurrentView(), View::Box);
        QCOMPARE(mWindow->FontArea()->BoxSize(), 300);
        QCOMPARE(mWindow->FontArea()->BoxSizePopup()->SelectedRowText(), QStringLiteral("L"));
        QCOMPARE(ShownPanels(*mWindow).size(), 2);
    }

    void theTextSizeRedrawsAtOnce()
    {
        FillLibrary(*mWindow, NumberedFonts(30));
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->FontArea()->TextSizePopup()->setCurrentText(QStringLiteral("64"));
        QCOMPARE(mWindow->FontArea()->TextSize(), 64);
        // The text size must leave the panel size alone: 200 is still the box view's S.
        QCOMPARE(mWindow->FontArea()->BoxSize(), 200);
        for (FontPanelContainer *panel : mWindow->FontArea()->Panels())
            QCOMPARE(panel->TextSize(), 64);
    }

    void styleBoxesReachEveryPanel_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("bold") << "BoldCheckBox";
        QTest::newRow("italic") << "ItalicCheckBox";
        QTest::newRow("underline") << "UnderlineCheckBox";
    }

    void styleBoxesReachEveryPanel()
    {
        QFETCH(QString, box);
        // Any name other than the first two falls through to underline, so a new data row needs
        // its own branch here.
        const auto styleOf = [&](FontPanelContainer *panel) {
            return box == "BoldCheckBox"     ? panel->Bold()
                   : box == "ItalicCheckBox" ? panel->Italic()
                                             : panel->Underline();
        };
        // Counts the styles that are on besides the one under test. With bold alone it is 1 + 0 +
        // 0 - 1 = 0; a stray italic would make it 1.
        const auto otherStylesOf = [&](FontPanelContainer *panel) {
            return int(panel->Bold()) + int(panel->Italic()) + int(panel->Underline()) - int(styleOf(panel));
        };
        FillLibrary(*mWindow, NumberedFonts(40));
        mWindow->FontArea()->ShowLoadedFonts();
        // Looked up by object name, so the names in the data rows must match those set on the
        // widgets.
        auto *checkBox = mWindow->findChild<QCheckBox *>(box);
        Click(checkBox);
        QVERIFY(checkBox->isChecked());
        // Shown and hidden panels alike, and nothing else.
        for (FontPanelContainer *panel : mWindow->FontArea()->Panels()) {
            QVERIFY(styleOf(panel));
            QCOMPARE(otherStylesOf(panel), 0);
        }
        // A panel shown later by scrolling, and the panels of a larger pool.
        QTest::keyClick(mWindow->FontArea()->Canvas(), Qt::Key_PageDown);
        QVERIFY(ResizeCanvas(*mWindow, QSize(1498, 703)));
        mWindow->FontArea()->UpdateFontDisplay();
        // Makes sure the pool has the size expected for this canvas before the styles are read;
        // panels added after the click never saw it and must take the style from the current
        // setting.
        QCOMPARE(mWindow->FontArea()->Panels().size(), 27);
        for (FontPanelContainer *panel : mWindow->FontArea()->Panels())
            QVERIFY(styleOf(panel));
        // The second click unticks the box, and the enlarged pool must lose the style as a whole.
        Click(checkBox);
        for (FontPanelContainer *panel : mWindow->FontArea()->Panels())
            QVERIFY(!styleOf(panel));
    }

    // Alignment is 1 for left, 2 for centre and 3 for right; 0 is what a panel holds before any
    // press.
    void alignmentButtons_data()
    {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QStringList>("pressed");
        QTest::newRow("centre") << QStringList{"CenterButton"} << 2 << QStringList{"CenterButton"};
        QTest::newRow("right") << QStringList{"RightButton"} << 3 << QStringList{"RightButton"};
        QTest::newRow("right, then left")
            << QStringList{"RightButton", "LeftButton"} << 1 << QStringList{"LeftButton"};
        // A press on the button already down keeps it down: one button
        // always shows the alignment in force.
        QTest::newRow("centre twice keeps it down")
            << QStringList{"CenterButton", "CenterButton"} << 2 << QStringList{"CenterButton"};
        QTest::newRow("right twice keeps it down")
            << QStringList{"RightButton", "RightButton"} << 3 << QStringList{"RightButton"};
        QTest::newRow("left, pressed already") << QStringList{"LeftButton"} << 1 << QStringList{"LeftButton"};
    }

    void alignmentButtons()
    {
        QFETCH(QStringList, presses);
        QFETCH(int, alignment);
        QFETCH(QStringList, pressed);
        FillLibrary(*mWindow, NumberedFonts(10));
        mWindow->FontArea()->ShowLoadedFonts();
        // The opening's pool keeps the label's default until a button is pressed.
        for (FontPanelContainer *panel : mWindow->FontArea()->Panels())
            QCOMPARE(panel->TextAlignment(), 0);
        // Presses are made in the listed order, so "right, then left" must end at 1 with the right
        // button released.
        for (const QString &name : presses)
            Click(mWindow->findChild<QToolButton *>(name));
        QCOMPARE(mWindow->FontArea()->SampleTextAlignment(), alignment);
        // Gathers every button that is down, so a second one left checked lengthens the list and
        // fails the comparison, as does having none down.
        QStringList down;
        for (QToolButton *button : {mWindow->FontArea()->LeftButton(), mWindow->FontArea()->CenterButton(),
                                    mWindow->FontArea()->RightButton()})
            if (button->isChecked())
                down.append(button->objectName());
        QCOMPARE(down, pressed);
        for (FontPanelContainer *panel : mWindow->FontArea()->Panels())
            QCOMPARE(panel->TextAlignment(), alignment);
    }

    // Outside the box view each line end becomes one blank, with CR LF counted as a single end:
    // "a\rb\nc\r\nd" gives "a b c d". Blanks are neither merged nor trimmed, hence "a  b" and "end
    // ".
    void theTextByView_data()
    {
        QTest::addColumn<View>("view");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("box keeps the line ends") << View::Box << kFourLines << kFourLines;
        QTest::newRow("line: one blank per line end")
            << View::Line << kFourLines << "The quick brown fox jumps over the lazy dog 0123456789";
        QTest::newRow("column: CR, LF and CR LF alike") << View::Column << "a\rb\nc\r\nd"
                                                        << "a b c d";
        QTest::newRow("a final line end is a final blank") << View::Line << "end\r\n"
                                                           << "end ";
        QTest::newRow("two line ends, two blanks") << View::Line << "a\n\nb"
                                                   << "a  b";
    }

    void theTextByView()
    {
        QFETCH(View, view);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        FillLibrary(*mWindow, NumberedFonts(10));
        mWindow->FontArea()->ShowLoadedFonts();
        ChooseView(view);
        // Set after the view is chosen, so the text must be converted for the current view as it
        // is handed out, without waiting for a change of view.
        mWindow->FontArea()->SetSampleText(text);
        // Hidden panels too, at once.
        for (FontPanelContainer *panel : mWindow->FontArea()->Panels())
            QCOMPARE(panel->Text(), shown);
        // And the next pass gives the shown ones the same.
        mWindow->FontArea()->UpdateFontDisplay();
        for (FontPanelContainer *panel : ShownPanels(*mWindow))
            QCOMPARE(panel->Text(), shown);
    }

private:
    // Goes through the toolbar buttons, whereas aChangeOfViewKeepsTheRow() triggers the View
    // commands, so both routes to a view are exercised.
    void ChooseView(View view)
    {
        QAction *button = view == View::Box    ? mWindow->Commands()->BoxViewButton()
                          : view == View::Line ? mWindow->Commands()->LineViewButton()
                                               : mWindow->Commands()->ColumnViewButton();
        Click(mWindow->MainToolbar()->widgetForAction(button));
    }

    // Declared before the window so that it is destroyed after it, should a window still be open
    // when the test object goes.
    test_support::TemporaryDataFolder mData;
    std::unique_ptr<MainWindow> mWindow;
};

QTEST_MAIN(PreviewStyleTest)
#include "preview_style_test.moc"
