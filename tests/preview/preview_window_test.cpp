// The preview window on its own, driven as a user drives it, with a stand-in
// for the main window that records what the window asks of it.

#include "display/sample_text.h"
#include "framework/color_chooser.h"
#include "framework/controls.h"
#include "framework/exceptions.h"
#include "framework/message_box.h"
#include "preview/preview_host.h"
#include "preview/preview_window.h"
#include "preview/preview_window_controls.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// Compared exactly, so its small differences from kQuick matter: here "over" is followed by a
// blank and "dog" by a full stop. A new window therefore shows a text that is not the one the
// quick button sets.
const QString kDesignText =
    QStringLiteral("The quick brown fox\r\njumps over \r\nthe lazy dog.\r\n0123456789");
// What AbcButton must put in the text area. Lines are joined by CR LF because that is the form in
// which PreviewText() returns them.
const QString kAlphabet =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nabcdefghijklmnopqrstuvwxyz\r\n0123456789");
// What QuickButton must put in the text area; also used as an ordinary four-line text by the round
// trip and the pictures.
const QString kQuick = QStringLiteral("The quick brown fox\r\njumps over\r\nthe lazy dog\r\n0123456789");

// The face of DejaVu Serif's own file, for the text area.
preview::TextArea::Face SerifFace()
{
    // Tests pass this function itself to SetFontName(), not a face it has already opened. The path
    // is absolute, so the tests that use it need the DejaVu fonts installed in that folder.
    return {display::OpenSampleFace(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf")), {}};
}

// Records every call; NextPreview may be given something to do.
class FakeHost : public PreviewHost
{
public:
    // The call is recorded before onNext runs, so a step that stops the show from inside onNext
    // still counts as one step.
    void NextPreview() override
    {
        // Must stay ahead of onNext: whatever the callback makes the window do next is then listed
        // after the step that caused it.
        calls.append(QStringLiteral("next"));
        if (onNext)
            onNext();
    }
    void PreviousPreview() override { calls.append(QStringLiteral("previous")); }
    // Goes to a list of its own and not to calls, because the index is what the test checks. An
    // empty calls list therefore says nothing about Add.
    void AddFontByIndexToCollection(qint64 index) override { added.append(index); }
    // Keeps only the latest text, while calls keeps the order. A hand-over shows up as "text"
    // followed by "update": the text has to reach the host before the host is told to refresh.
    void SetPreviewText(const QString &text) override
    {
        calls.append(QStringLiteral("text"));
        previewText = text;
    }
    void UpdateFontText() override { calls.append(QStringLiteral("update")); }
    void ClearPreviewWindow() override { calls.append(QStringLiteral("clear")); }

    // Counts entries equal to the whole word. The cast gives QCOMPARE an int to set against plain
    // int literals, as it needs the same type on both sides.
    int Count(const QString &call) const { return int(calls.count(call)); }

    QStringList calls;
    QList<qint64> added;
    QString previewText;
    // Empty unless a test sets it. It runs inside NextPreview(), while the window is still
    // handling the click or timeout that asked for the step, so it can call back into the window
    // at that moment.
    std::function<void()> onNext;
};

// Presses a button as the mouse would, at its centre. QVERIFY returns from this helper when the
// button is hidden, so the click is not sent and the running test is marked as failed. The pointer
// must not be null, which matters for callers that pass the result of findChild().
void Click(QAbstractButton *button)
{
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Chooses `row` of a popup with the keyboard.
void ChooseRow(framework::PopupMenu *popup, int row)
{
    // Keys go one row at a time and the index is read again after each, so the popup reports its
    // changes as it would to a user. From row 0 to row 8 that is eight presses of Down; from row 1
    // to row 0 it is one press of Up. The row must exist in the popup, since the loops end only
    // when the index reaches it.
    popup->setFocus();
    while (popup->SelectedRowIndex() < row)
        QTest::keyClick(popup, Qt::Key_Down);
    while (popup->SelectedRowIndex() > row)
        QTest::keyClick(popup, Qt::Key_Up);
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table, and the
// slot of the same name without the ending runs once per row of it. init() and cleanup() surround
// every such run, so each row starts with a new window and a new host. Only the message box record
// outlives a test, and init() empties it. Tests act through clicks and keys, then compare the
// window's controls with what FakeHost recorded.
class PreviewWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test. The sink is kept for the whole run, so that a test can
    // read which boxes the window asked for.
    void initTestCase() { mBoxes = test_support::RecordMessageBoxes(); }

    void init()
    {
        // Without this a box from an earlier test would be counted in customRefusesABlankText(),
        // which expects exactly one.
        mBoxes->shown.clear();
        // A new host per run means that calls, added and onNext start empty, and a callback that
        // captured the previous window is gone.
        mHost = std::make_shared<FakeHost>();
        mWindow = new FontPreviewWindow;
        mWindow->SetCallback(mHost);
        mWindow->show();
        mWindow->activateWindow();
        // Keyboard focus is given only to widgets of the active window, so the tests that press
        // keys or read focusWidget() depend on this wait. If it fails here, Qt Test does not run
        // the test body.
        QVERIFY(QTest::qWaitForWindowActive(mWindow));
    }

    void cleanup()
    {
        // The pointer is null if closing has already deleted the window, and deleting null does
        // nothing. The window goes before the host is released, so the host is still there for
        // whatever the window calls while it is being destroyed.
        delete mWindow.data();
        mHost.reset();
    }

    void aNewWindowIsStoppedAtItsDesignValues()
    {
        // A window of the test's own, since init() has already given mWindow a callback and shown
        // it, and the checks here are about a window nobody has touched.
        FontPreviewWindow window;
        QVERIFY(!window.Callback());
        // No font is shown yet. addHandsTheShownFontToTheMainWindow() relies on this value: Add
        // does nothing until an index is set.
        QCOMPARE(window.FontIndex(), -1);
        // isHidden() and not isVisible(): this window has not been shown, so isVisible() would be
        // false for both buttons and could not tell them apart.
        QVERIFY(window.PauseButton()->isHidden());
        QVERIFY(!window.PlayButton()->isHidden());
        QVERIFY(!window.PlayTimer()->isActive());
        QCOMPARE(window.PlayTimer()->interval(), 1000);
        QCOMPARE(window.PlayDelayPopup()->SelectedRowText(), QStringLiteral("1 s"));
        QCOMPARE(window.PreviewText(), kDesignText);
        QCOMPARE(window.windowTitle(), QStringLiteral("Font Preview"));
        QCOMPARE(window.size(), QSize(396, 394));
        QCOMPARE(window.minimumSize(), QSize(64, 64));
        QCOMPARE(window.maximumSize(), QSize(32000, 32000));
        QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
        // The popup's row is the text's size from the start.
        QCOMPARE(window.FontSizePopupMenu()->SelectedRowText(), QStringLiteral("28"));
        QCOMPARE(window.PreviewTextArea()->FontSize(), 28.0);
        QCOMPARE(window.FontSizePopupMenu()->RowCount(), 9);
        // The last of nine rows, numbered 0 to 8. sizeAndStylesApplyToTheWholeText() picks row 8
        // to get 144 and row 0 to get back to 28.
        QCOMPARE(window.FontSizePopupMenu()->RowTextAt(8), QStringLiteral("144"));
        QVERIFY(window.CenterButton()->isChecked());
        QVERIFY(!window.LeftButton()->isChecked());
        QVERIFY(!window.RightButton()->isChecked());
        // Alignment is a number: 1 is left, 2 is center and 3 is right, the same values as in
        // alignmentButtonsKeepOneDown_data().
        QCOMPARE(window.PreviewTextArea()->TextAlignment(), 2);
        for (QCheckBox *box : {window.BoldCheckBox(), window.ItalicCheckBox(), window.UnderlineCheckBox()})
            QVERIFY(!box->isChecked());
        QCOMPARE(window.PreviewTextArea()->TextColor(), QColor(Qt::black));
        QCOMPARE(window.PreviewTextArea()->BackgroundColor(), QColor(Qt::white));
        // The colour buttons show the colours in use, so they have to start out equal to the text
        // area's own text and background colours.
        QCOMPARE(window.TextColorButton()->BackgroundColor(), QColor(Qt::black));
        QCOMPARE(window.BackgroundColorButton()->BackgroundColor(), QColor(Qt::white));
        QCOMPARE(window.FontInformationLabel()->text(), QStringLiteral("Font Name"));
        QCOMPARE(window.FontFileLabel()->text(), QStringLiteral("Font Filename"));
        QCOMPARE(window.FontInformationLabel()->palette().color(QPalette::WindowText),
                 QColor(0x00, 0x00, 0xA0));
        QCOMPARE(window.FontFileLabel()->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0xFF));
        QVERIFY(window.FontInformationLabel()->font().bold());
    }

    void controlsHaveTheirTooltips_data()
    {
        // The control column holds the widget's object name. The test looks the widget up by that
        // name, so renaming an object in the window means changing its row here and in the
        // geometry table.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("prev") << "PrevButton"
                              << "Display previous font";
        QTest::newRow("play") << "PlayButton"
                              << "Automatically display fonts";
        QTest::newRow("pause") << "PauseButton"
                               << "Pause displaying fonts";
        QTest::newRow("next") << "NextButton"
                              << "Display next font";
        QTest::newRow("delay") << "PlayDelayPopup"
                               << "Delay when displaying fonts";
        QTest::newRow("abc") << "AbcButton"
                             << "Update preview text to alphabet";
        QTest::newRow("quick") << "QuickButton"
                               << "Update preview text to quick brown fox";
        QTest::newRow("custom") << "CustomButton"
                                << "Update preview panels to custom text";
        QTest::newRow("left") << "LeftButton"
                              << "Align preview text left";
        QTest::newRow("center") << "CenterButton"
                                << "Align preview text center";
        QTest::newRow("right") << "RightButton"
                               << "Align preview text right";
        QTest::newRow("size") << "FontSizePopupMenu"
                              << "Preview text size";
        QTest::newRow("bold") << "BoldCheckBox"
                              << "Bold";
        QTest::newRow("italic") << "ItalicCheckBox"
                                << "Italic";
        QTest::newRow("underline") << "UnderlineCheckBox"
                                   << "Underline";
        QTest::newRow("add") << "AddButton"
                             << "Add font to Collection";
        QTest::newRow("copy") << "CopyButton"
                              << "Copy a picture of the preview text to the clipboard";
        QTest::newRow("text color") << "TextColorButton"
                                    << "Preview text color";
        QTest::newRow("background color") << "BackgroundColorButton"
                                          << "Preview text background color";
    }

    void controlsHaveTheirTooltips()
    {
        QFETCH(QString, control);
        QFETCH(QString, tooltip);
        auto *widget = mWindow->findChild<QWidget *>(control);
        // findChild() gives null for an unknown name. Stopping here reports a failure where the
        // next line would otherwise dereference null.
        QVERIFY(widget);
        QCOMPARE(widget->toolTip(), tooltip);
    }

    void everyButtonShowsItsPicture()
    {
        for (preview::BevelButton *button :
             {mWindow->PrevButton(), mWindow->PlayButton(), mWindow->PauseButton(), mWindow->NextButton(),
              mWindow->AbcButton(), mWindow->QuickButton(), mWindow->CustomButton(), mWindow->LeftButton(),
              mWindow->CenterButton(), mWindow->RightButton(), mWindow->AddButton(), mWindow->CopyButton()}) {
            // One loop covers twelve buttons, so the object name is added to the message to tell
            // which of them lacks its picture.
            QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
            QVERIFY(!button->HasBackgroundColor());
        }
        // These two are left out of the loop because they show a colour where the others show a
        // picture.
        QVERIFY(mWindow->TextColorButton()->icon().isNull());
        QVERIFY(mWindow->BackgroundColorButton()->icon().isNull());
    }

    // Each control at its design rectangle, and where its anchors take it
    // when the window grows by 100 x 50.
    void geometry_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("design");
        QTest::addColumn<QRect>("grown");
        // The name serves twice, as the row's label in the test output and as the object name to
        // look up, so the two cannot drift apart.
        const auto row = [](const char *name, QRect design, QRect grown) {
            QTest::newRow(name) << QString::fromLatin1(name) << design << grown;
        };
        // Anchored on all four sides: the corner stays at 20, 45 while the width goes from 356 to
        // 456 and the height from 243 to 293.
        row("PreviewTextArea", {20, 45, 356, 243}, {20, 45, 456, 293});
        // Controls below the text area follow the bottom edge: 352 + 50 gives 402, with x and size
        // unchanged.
        row("CenterButton", {122, 352, 28, 28}, {122, 402, 28, 28});
        row("LeftButton", {89, 352, 28, 28}, {89, 402, 28, 28});
        row("RightButton", {155, 352, 28, 28}, {155, 402, 28, 28});
        // Controls above the text area hold to the top left corner, so both rectangles are the
        // same.
        row("PlayButton", {50, 10, 28, 28}, {50, 10, 28, 28});
        row("AbcButton", {271, 10, 28, 28}, {271, 10, 28, 28});
        row("QuickButton", {311, 10, 28, 28}, {311, 10, 28, 28});
        row("FontSizePopupMenu", {193, 355, 49, 28}, {193, 405, 49, 28});
        row("CustomButton", {348, 10, 28, 28}, {348, 10, 28, 28});
        row("PlayDelayPopup", {113, 14, 45, 22}, {113, 14, 45, 22});
        row("NextButton", {80, 10, 28, 28}, {80, 10, 28, 28});
        row("PrevButton", {20, 10, 28, 28}, {20, 10, 28, 28});
        // The two labels follow the bottom edge and also stretch with the width: y goes from 299
        // to 349 and the width from 353 to 453.
        row("FontInformationLabel", {20, 299, 353, 21}, {20, 349, 453, 21});
        row("FontFileLabel", {24, 324, 352, 26}, {24, 374, 452, 26});
        row("BoldCheckBox", {279, 354, 53, 20}, {279, 404, 53, 20});
        row("ItalicCheckBox", {311, 354, 48, 20}, {311, 404, 48, 20});
        row("UnderlineCheckBox", {340, 354, 36, 20}, {340, 404, 36, 20});
        row("AddButton", {220, 10, 28, 28}, {220, 10, 28, 28});
        row("CopyButton", {180, 10, 28, 28}, {180, 10, 28, 28});
        row("TextColorButton", {20, 352, 28, 28}, {20, 402, 28, 28});
        row("BackgroundColorButton", {47, 352, 28, 28}, {47, 402, 28, 28});
    }

    void geometry()
    {
        QFETCH(QString, control);
        QFETCH(QRect, design);
        QFETCH(QRect, grown);
        auto *widget = mWindow->findChild<QWidget *>(control);
        QVERIFY(widget);
        // geometry() is measured in the parent's coordinates. The rectangles in the table fit only
        // if the control is a direct child of the window.
        QCOMPARE(widget->parentWidget(), mWindow.data());
        QCOMPARE(mWindow->DesignRect(widget), design);
        QCOMPARE(widget->geometry(), design);
        // The design size of 396 x 394 plus the 100 x 50 that the grown column assumes.
        mWindow->resize(496, 444);
        // Retried because the window system may deliver the new size only after resize() has
        // returned.
        QTRY_COMPARE(widget->geometry(), grown);
        mWindow->resize(396, 394);
        // Back at the first size the control must be exactly where it began, so a change of size
        // may leave no drift behind.
        QTRY_COMPARE(widget->geometry(), design);
    }

    void pauseTakesThePlaceOfPlay()
    {
        Click(mWindow->PlayButton());
        QVERIFY(mWindow->PlayButton()->isHidden());
        QVERIFY(mWindow->PauseButton()->isVisible());
        // The same rectangle as PlayButton has in the geometry table, which has no row for
        // PauseButton. The two are shown in turn, so the user finds Pause under the pointer after
        // pressing Play.
        QCOMPARE(mWindow->PauseButton()->geometry(), QRect(50, 10, 28, 28));
    }

    void theWindowShrinksToItsMinimumWithoutNegativeSizes()
    {
        // The window loses 330 of its 394 pixels in height. The text area, 243 high and anchored
        // at top and bottom, would come to 243 - 330 = -87, so the layout has to stop at 0.
        mWindow->resize(64, 64);
        QTRY_COMPARE(mWindow->size(), QSize(64, 64));
        for (QWidget *widget : mWindow->findChildren<QWidget *>()) {
            QVERIFY2(widget->width() >= 0 && widget->height() >= 0, qPrintable(widget->objectName()));
        }
        // A smaller request is held at the minimum size by QWidget itself, which is why the result
        // can be compared at once, without a retry.
        mWindow->resize(10, 10);
        QCOMPARE(mWindow->size(), QSize(64, 64));
    }

    void tabVisitsTheControlsInTheirOrder()
    {
        // PauseButton is absent because it is hidden while the show is stopped, and Tab passes
        // over hidden widgets. The three alignment buttons are separate stops, although only one
        // of them is down.
        const QList<QWidget *> expected = {mWindow->PrevButton(),
                                           mWindow->PlayButton(),
                                           mWindow->NextButton(),
                                           mWindow->PlayDelayPopup(),
                                           mWindow->AbcButton(),
                                           mWindow->QuickButton(),
                                           mWindow->CustomButton(),
                                           mWindow->PreviewTextArea(),
                                           mWindow->LeftButton(),
                                           mWindow->CenterButton(),
                                           mWindow->RightButton(),
                                           mWindow->FontSizePopupMenu(),
                                           mWindow->BoldCheckBox(),
                                           mWindow->ItalicCheckBox(),
                                           mWindow->UnderlineCheckBox(),
                                           mWindow->AddButton(),
                                           mWindow->CopyButton(),
                                           mWindow->TextColorButton(),
                                           mWindow->BackgroundColorButton()};
        mWindow->PrevButton()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), mWindow->PrevButton());
        for (int i = 1; i < expected.size(); ++i) {
            // The key goes to whichever widget has the focus now, so the walk follows the window's
            // real chain. A wrong step fails at the first control that is out of place.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected.at(i));
        }
        // The text area takes no tab character.
        mWindow->PreviewTextArea()->setFocus(Qt::TabFocusReason);
        // Read before the key, so that a tab character inserted in the text would show as a
        // difference. The focus must also move on to LeftButton, the next stop after the text
        // area.
        const QString before = mWindow->PreviewText();
        QTest::keyClick(mWindow->PreviewTextArea(), Qt::Key_Tab);
        QCOMPARE(mWindow->PreviewText(), before);
        QCOMPARE(QApplication::focusWidget(), mWindow->LeftButton());
    }

    void copyAndColourButtonsLeaveTheFocusWhereItIs()
    {
        mWindow->PreviewTextArea()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), mWindow->PreviewTextArea());
        // Takes the dialog's place until the end of the test, since the loop also clicks
        // TextColorButton, which asks for a colour.
        framework::ScopedColorChooser chooser(std::make_shared<framework::RecordingColorChooser>());
        for (QAbstractButton *button : {static_cast<QAbstractButton *>(mWindow->CopyButton()),
                                        static_cast<QAbstractButton *>(mWindow->TextColorButton())}) {
            Click(button);
            QCOMPARE(QApplication::focusWidget(), mWindow->PreviewTextArea());
        }
        // Add is the contrast: a click does give it the focus. That Copy does not take the focus
        // is what lets neitherTheCaretNorASelectionIsCopied() copy while the text area is still
        // focused.
        Click(mWindow->AddButton());
        QCOMPARE(QApplication::focusWidget(), mWindow->AddButton());
    }

    // ---- The slide show ---------------------------------------------------------

    void playStepsAtOnceAndArmsTheTimer()
    {
        Click(mWindow->PlayButton());
        // The first step comes with the click itself and does not wait for the first delay to run
        // out.
        QCOMPARE(mHost->calls, QStringList{"next"});
        QVERIFY(mWindow->PauseButton()->isVisible());
        QVERIFY(mWindow->PlayTimer()->isActive());
        // A single-shot timer fires once, so the show goes on only if each timeout arms it again
        // after its step.
        QVERIFY(mWindow->PlayTimer()->isSingleShot());

        // Called directly, so the test does not wait a second for the real timeout;
        // theTimerStepsByItself() covers the real one.
        mWindow->OnPlayTimerTimeout();
        QCOMPARE(mHost->Count("next"), 2);
        QVERIFY(mWindow->PlayTimer()->isActive());

        Click(mWindow->PauseButton());
        QVERIFY(!mWindow->PlayTimer()->isActive());
        QVERIFY(mWindow->PlayButton()->isVisible());
        QVERIFY(mWindow->PauseButton()->isHidden());
        QCOMPARE(mHost->Count("next"), 2);
    }

    // A step that finds nothing to show stops the show for good.
    void aStepThatStopsTheShowLeavesTheTimerOff()
    {
        // The show is stopped from inside the step, before the click handler has finished. If the
        // handler armed the timer after the step without regard to this, the timer would be
        // running again at the check below.
        mHost->onNext = [this] {
            mWindow->StopPlaying();
        };
        Click(mWindow->PlayButton());
        QVERIFY(!mWindow->PlayTimer()->isActive());
        QVERIFY(mWindow->PlayButton()->isVisible());

        // The callback is taken away for one click, so that the show really starts. Then it is put
        // back, and the same stop is tried from a timeout where the first half tried it from the
        // Play click.
        mHost->onNext = {};
        Click(mWindow->PlayButton());
        mHost->onNext = [this] {
            mWindow->StopPlaying();
        };
        mWindow->OnPlayTimerTimeout();
        QVERIFY(!mWindow->PlayTimer()->isActive());
        QVERIFY(mWindow->PauseButton()->isHidden());
    }

    void nextAndPreviousStopTheShowAndStep_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("call");
        QTest::newRow("next while playing") << true << "NextButton"
                                            << "next";
        QTest::newRow("next while stopped") << false << "NextButton"
                                            << "next";
        QTest::newRow("previous while playing") << true << "PrevButton"
                                                << "previous";
        QTest::newRow("previous while stopped") << false << "PrevButton"
                                                << "previous";
    }

    void nextAndPreviousStopTheShowAndStep()
    {
        QFETCH(bool, playing);
        QFETCH(QString, button);
        QFETCH(QString, call);
        // Half of the rows start with the show running, the other half with it stopped. The
        // outcome must be the same for both: one step in the button's direction and a stopped
        // show.
        if (playing)
            Click(mWindow->PlayButton());
        // Drops the step that Play made itself. Otherwise the list would hold that "next" as well
        // as the call under test.
        mHost->calls.clear();
        Click(mWindow->findChild<QAbstractButton *>(button));
        QCOMPARE(mHost->calls, QStringList{call});
        QVERIFY(!mWindow->PlayTimer()->isActive());
        QVERIFY(mWindow->PlayButton()->isVisible());
        QVERIFY(mWindow->PauseButton()->isHidden());
    }

    void theDelayRowSetsThePeriod_data()
    {
        // Rows in the popup's own order, with periods in milliseconds. A new window starts at row
        // 1, so that row also shows that the starting choice and the timer's interval agree.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("period");
        QTest::newRow("0.5 s") << 0 << 500;
        QTest::newRow("1 s") << 1 << 1000;
        QTest::newRow("3 s") << 2 << 3000;
        QTest::newRow("5 s") << 3 << 5000;
        QTest::newRow("10 s") << 4 << 10000;
        QTest::newRow("20 s") << 5 << 20000;
    }

    void theDelayRowSetsThePeriod()
    {
        QFETCH(int, row);
        QFETCH(int, period);
        // The show is started first, so the delay is changed while the timer is armed, which is
        // the case where a change could disturb the show.
        Click(mWindow->PlayButton());
        ChooseRow(mWindow->PlayDelayPopup(), row);
        QCOMPARE(mWindow->PlayTimer()->interval(), period);
        // Choosing a delay neither stops nor steps the show.
        QVERIFY(mWindow->PauseButton()->isVisible());
        // The one step is the Play click's own.
        QCOMPARE(mHost->Count("next"), 1);
    }

    // Each row of the two popups reads whole in the popup's own width, as
    // the closed popup shows it.
    void everyPopupRowFitsItsPopup_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::newRow("delay") << QStringLiteral("PlayDelayPopup");
        QTest::newRow("size") << QStringLiteral("FontSizePopupMenu");
    }

    void everyPopupRowFitsItsPopup()
    {
        QFETCH(QString, popup);
        auto *menu = mWindow->findChild<framework::PopupMenu *>(popup);
        QVERIFY(menu);
        // An empty popup would pass the loop without a single check, so it is refused here.
        QVERIFY(menu->RowCount() > 0);
        for (int row = 0; row < menu->RowCount(); ++row) {
            menu->SetSelectedRowIndex(row);
            const QString text = menu->RowTextAt(row);
            // Compares the space the popup has for its text with the width of the row in the
            // popup's own font. The message gives both numbers, so a failure says how many pixels
            // are missing.
            QVERIFY2(menu->TextRect().width() >= menu->fontMetrics().horizontalAdvance(text),
                     qPrintable(QStringLiteral("\"%1\" is cut: %2 of %3 pixels")
                                    .arg(text)
                                    .arg(menu->TextRect().width())
                                    .arg(menu->fontMetrics().horizontalAdvance(text))));
        }
    }

    void theTimerStepsByItself()
    {
        // Row 0 is the shortest delay, 500 ms, which keeps the test short.
        ChooseRow(mWindow->PlayDelayPopup(), 0);
        Click(mWindow->PlayButton());
        QCOMPARE(mHost->Count("next"), 1);
        // The click makes step 1; steps 2 and 3 are due after about 500 and 1000 ms. The limit of
        // 3000 ms leaves room for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(mHost->Count("next"), 3, 3000);
        Click(mWindow->PauseButton());
        // Read after Pause and not assumed to be 3. The wait of 700 ms is longer than one delay of
        // 500 ms, so a timer left running would add a step.
        const int steps = mHost->Count("next");
        QTest::qWait(700);
        QCOMPARE(mHost->Count("next"), steps);
    }

    void aClosedWindowStepsNoMore()
    {
        ChooseRow(mWindow->PlayDelayPopup(), 0);
        Click(mWindow->PlayButton());
        mWindow->close();
        // Closing may delete the window, which turns the QPointer null, so the pointer is tested
        // before the timer is reached through it.
        QVERIFY(!mWindow || !mWindow->PlayTimer()->isActive());
        // Closing tells the host exactly once. The host can still be asked, because mHost holds it
        // apart from the window.
        QCOMPARE(mHost->Count("clear"), 1);
        QTest::qWait(700);
        QCOMPARE(mHost->Count("next"), 1);
    }
    // ---- Texts ----------------------------------------------------------------------

    void sampleButtonsReplaceTheTextAndHandItOver_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("abc") << "AbcButton" << kAlphabet;
        QTest::newRow("quick") << "QuickButton" << kQuick;
    }

    void sampleButtonsReplaceTheTextAndHandItOver()
    {
        QFETCH(QString, button);
        QFETCH(QString, text);
        // Typed text makes the area differ from the sample, so the first click has something to
        // replace and a sample that was merely added to it would fail.
        QTest::keyClicks(mWindow->PreviewTextArea(), QStringLiteral("typed"));
        // The second click finds the sample already in place. It must hand the text over again all
        // the same, which gives two pairs of "text" and "update".
        for (int i = 0; i < 2; ++i) {
            Click(mWindow->findChild<QAbstractButton *>(button));
            QCOMPARE(mWindow->PreviewText(), text);
        }
        QCOMPARE(mHost->previewText, text);
        QCOMPARE(mHost->calls, (QStringList{"text", "update", "text", "update"}));
        // Equal counts mean that no line feed stands without a carriage return before it.
        QCOMPARE(text.count(QStringLiteral("\r\n")), text.count(QLatin1Char('\n')));
    }

    void typedLinesAreJoinedByCrLf()
    {
        QTextEdit *area = mWindow->PreviewTextArea();
        area->setFocus();
        area->selectAll();
        QTest::keyClick(area, Qt::Key_Delete);
        // Leading blanks, the empty line made by two Returns and the trailing blank must all come
        // back. Together they show that lines are joined without trimming and that none is
        // dropped.
        QTest::keyClicks(area, QStringLiteral("  ab"));
        QTest::keyClick(area, Qt::Key_Return);
        QTest::keyClick(area, Qt::Key_Return);
        QTest::keyClicks(area, QStringLiteral("cd "));
        QCOMPARE(mWindow->PreviewText(), QStringLiteral("  ab\r\n\r\ncd "));
        // Typing hands nothing over.
        QVERIFY(mHost->calls.isEmpty());
        Click(mWindow->CustomButton());
        QCOMPARE(mHost->previewText, QStringLiteral("  ab\r\n\r\ncd "));
        // Custom sends the text first and the request to update after it, in the same order as the
        // sample buttons.
        QCOMPARE(mHost->calls, (QStringList{"text", "update"}));
        QVERIFY(mBoxes->shown.isEmpty());
    }

    // What the user types reaches the host as typed: a no-break space stays
    // one, and Shift+Return's line separator stays one.
    void typedSeparatorsAndNoBreakSpacesAreKept()
    {
        QTextEdit *area = mWindow->PreviewTextArea();
        area->setFocus();
        area->selectAll();
        QTest::keyClick(area, Qt::Key_Delete);
        QTest::keyClicks(area, QStringLiteral("10\u00a0km"));
        // Shift+Return puts U+2028 inside the same block, while Return starts a new block. Only
        // the second may become CR LF. QTextDocument's plain text turns U+2028 into a line feed
        // and a no-break space into a blank, so PreviewText() cannot simply pass that on.
        QTest::keyClick(area, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(area, QStringLiteral("a"));
        QTest::keyClick(area, Qt::Key_Return);
        QTest::keyClicks(area, QStringLiteral("b"));
        const QString typed = QStringLiteral("10\u00a0km\u2028a\r\nb");
        QCOMPARE(mWindow->PreviewText(), typed);
        Click(mWindow->CustomButton());
        QCOMPARE(mHost->previewText, typed);
    }

    void customRefusesABlankText_data()
    {
        QTest::addColumn<QString>("text");
        // A text counts as blank when it has nothing but white space. The last row adds tabs and
        // line breaks, so comparing with an empty string would not be enough.
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
        QTest::newRow("blank lines") << QStringLiteral(" \r\n\t\r\n ");
    }

    void customRefusesABlankText()
    {
        QFETCH(QString, text);
        mWindow->SetPreviewText(text);
        Click(mWindow->CustomButton());
        QCOMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(mBoxes->shown.constFirst().message, QStringLiteral("Please enter some text."));
        QCOMPARE(mBoxes->shown.constFirst().icon, framework::MessageBoxIcon::Caution);
        // Neither "text" nor "update" may be recorded: a refused text leaves the host as it was.
        // SetPreviewText() on the window hands nothing over either, or this list would not be
        // empty.
        QVERIFY(mHost->calls.isEmpty());
        // The refusal leaves the user's text as it is, blanks and line breaks included.
        QCOMPARE(mWindow->PreviewText(), text);
    }

    void previewTextRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("four lines") << kQuick;
        QTest::newRow("right to left") << QStringLiteral("שלום עולם\r\nمرحبا");
        // Eleven characters repeated 20000 times, 220000 in one line, which shows that a long text
        // is not cut on its way in, out or to the host.
        QTest::newRow("huge") << QString(QStringLiteral("0123456789 ")).repeated(20000);
        QTest::newRow("no-break spaces") << QStringLiteral("100\u00a0km\r\n\u00a0\u00a0");
        // A separator at the very end is the edge case: it must not be taken for a line ending and
        // dropped.
        QTest::newRow("line separators") << QStringLiteral("one\u2028two\r\nthree\u2028");
    }

    void previewTextRoundTrips()
    {
        QFETCH(QString, text);
        mWindow->SetPreviewText(text);
        QCOMPARE(mWindow->PreviewText(), text);
        Click(mWindow->CustomButton());
        QCOMPARE(mHost->previewText, text);
    }

    // ---- Alignment, size and styles ------------------------------------------------------

    void alignmentButtonsKeepOneDown_data()
    {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("down");
        QTest::addColumn<int>("alignment");
        QTest::newRow("left") << QStringList{"LeftButton"} << "LeftButton" << 1;
        QTest::newRow("left then right") << QStringList{"LeftButton", "RightButton"} << "RightButton" << 3;
        // RightButton goes up without being pressed again, as only the last button pressed may be
        // down.
        QTest::newRow("right then center")
            << QStringList{"RightButton", "CenterButton"} << "CenterButton" << 2;
        QTest::newRow("center again") << QStringList{"CenterButton"} << "CenterButton" << 2;
        // A second press on a button that is already down must not release it, or no button would
        // be down while the text kept its alignment.
        QTest::newRow("left twice") << QStringList{"LeftButton", "LeftButton"} << "LeftButton" << 1;
    }

    void alignmentButtonsKeepOneDown()
    {
        QFETCH(QStringList, presses);
        QFETCH(QString, down);
        QFETCH(int, alignment);
        for (const QString &name : presses)
            Click(mWindow->findChild<QAbstractButton *>(name));
        for (QAbstractButton *button : {static_cast<QAbstractButton *>(mWindow->LeftButton()),
                                        static_cast<QAbstractButton *>(mWindow->CenterButton()),
                                        static_cast<QAbstractButton *>(mWindow->RightButton())})
            QCOMPARE(button->isChecked(), button->objectName() == down);
        QCOMPARE(mWindow->PreviewTextArea()->TextAlignment(), alignment);
        // Qt swaps AlignLeft and AlignRight for right-to-left text unless AlignAbsolute is set
        // with them. Center is the same in both directions and needs no such flag.
        const Qt::Alignment expected = alignment == 1   ? Qt::AlignLeft | Qt::AlignAbsolute
                                       : alignment == 3 ? Qt::AlignRight | Qt::AlignAbsolute
                                                        : Qt::AlignHCenter;
        // Read from the document's default option, which governs the blocks that set no alignment
        // of their own, and not from the block under the caret.
        QCOMPARE(mWindow->PreviewTextArea()->document()->defaultTextOption().alignment(), expected);
    }

    // Left and right are the window's for a line of either direction, as on
    // the font panels: a Hebrew or Arabic line aligned right ends at the
    // right edge.
    void linesOfEitherDirectionAlignToTheButtonsSide_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("atRight");
        const QString hebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd");
        const QString arabic = QStringLiteral("\u0645\u0631\u062d\u0628\u0627");
        const QString latin = QStringLiteral("Hello");
        // The Hebrew and Arabic rows are the ones that fail without AlignAbsolute, as their sides
        // would be swapped. The Latin rows make sure that the usual direction still works.
        QTest::newRow("Hebrew, right") << hebrew << "RightButton" << true;
        QTest::newRow("Hebrew, left") << hebrew << "LeftButton" << false;
        QTest::newRow("Arabic, right") << arabic << "RightButton" << true;
        QTest::newRow("Arabic, left") << arabic << "LeftButton" << false;
        QTest::newRow("Latin, right") << latin << "RightButton" << true;
        QTest::newRow("Latin, left") << latin << "LeftButton" << false;
    }

    void linesOfEitherDirectionAlignToTheButtonsSide()
    {
        QFETCH(QString, text);
        QFETCH(QString, button);
        QFETCH(bool, atRight);
        mWindow->SetPreviewText(text);
        Click(mWindow->findChild<QAbstractButton *>(button));
        QTextDocument *document = mWindow->PreviewTextArea()->document();
        const QTextLayout *layout = document->firstBlock().layout();
        // The text must fit in one line, or lineAt(0) would measure only a part of it.
        QVERIFY(layout && layout->lineCount() == 1);
        // The rectangle the characters take up, not the full width of the line, which would be the
        // same for either alignment.
        const QRectF line = layout->lineAt(0).naturalTextRect();
        // textWidth() includes the document's margin on both sides, so it is taken off twice to
        // get the room a line has.
        const qreal width = document->textWidth() - 2 * document->documentMargin();
        // A line wider than half the room could reach across the middle at either side, and the
        // checks below would then tell nothing.
        QVERIFY(line.width() < width / 2);
        if (atRight)
            QVERIFY2(line.left() > width / 2, qPrintable(QString::number(line.left())));
        else
            QVERIFY2(line.right() < width / 2, qPrintable(QString::number(line.right())));
    }

    void sizeAndStylesApplyToTheWholeText()
    {
        preview::TextArea *area = mWindow->PreviewTextArea();
        ChooseRow(mWindow->FontSizePopupMenu(), 8);
        QCOMPARE(area->FontSize(), 144.0);
        // FontSize() is the area's own value and font() is what the text is drawn with; both have
        // to follow the popup.
        QCOMPARE(area->font().pointSizeF(), 144.0);
        ChooseRow(mWindow->FontSizePopupMenu(), 0);
        QCOMPARE(area->font().pointSizeF(), 28.0);

        // Bold and Underline are set together, then Bold alone is taken off. Underline must
        // survive, so each box changes its own style only.
        Click(mWindow->BoldCheckBox());
        Click(mWindow->UnderlineCheckBox());
        QVERIFY(area->font().bold());
        QVERIFY(area->font().underline());
        QVERIFY(!area->font().italic());
        Click(mWindow->BoldCheckBox());
        QVERIFY(!area->Bold());
        QVERIFY(area->font().underline());
        Click(mWindow->ItalicCheckBox());
        QVERIFY(area->font().italic());

        // Showing another font keeps size and styles.
        area->SetFontName(QStringLiteral("DejaVu Serif"), SerifFace);
        QCOMPARE(area->font().pointSizeF(), 28.0);
        QVERIFY(area->font().italic());
        QVERIFY(area->font().underline());
        // Size and styles belong to this window: changing them hands nothing to the host.
        QVERIFY(mHost->calls.isEmpty());
    }

    // ---- Colours ------------------------------------------------------------------------

    void coloursComeFromAnAcceptedDialogOnly()
    {
        auto chooser = std::make_shared<framework::RecordingColorChooser>();
        framework::ScopedColorChooser scope(chooser);
        // The answers are used up in the order of the clicks: red for the text, a cancelled
        // dialog, then yellow for the background.
        chooser->answers = {QColor(Qt::red), std::nullopt, QColor(Qt::yellow)};

        Click(mWindow->TextColorButton());
        QCOMPARE(mWindow->TextColorButton()->BackgroundColor(), QColor(Qt::red));
        QCOMPARE(mWindow->PreviewTextArea()->TextColor(), QColor(Qt::red));
        // The palette is checked as well as the getter, because QTextEdit draws its text from the
        // Text role and its background from the Base role.
        QCOMPARE(mWindow->PreviewTextArea()->palette().color(QPalette::Text), QColor(Qt::red));
        QCOMPARE(mWindow->BackgroundColorButton()->BackgroundColor(), QColor(Qt::white));

        Click(mWindow->TextColorButton()); // cancelled
        // A cancelled dialog leaves red, the last accepted colour, and does not go back to black.
        QCOMPARE(mWindow->PreviewTextArea()->TextColor(), QColor(Qt::red));
        QCOMPARE(mWindow->TextColorButton()->BackgroundColor(), QColor(Qt::red));

        Click(mWindow->BackgroundColorButton());
        QCOMPARE(mWindow->BackgroundColorButton()->BackgroundColor(), QColor(Qt::yellow));
        QCOMPARE(mWindow->PreviewTextArea()->BackgroundColor(), QColor(Qt::yellow));
        QCOMPARE(mWindow->PreviewTextArea()->palette().color(QPalette::Base), QColor(Qt::yellow));
        QCOMPARE(mWindow->PreviewTextArea()->TextColor(), QColor(Qt::red));

        // Every dialog starts at black and asks the same.
        QCOMPARE(chooser->requests.size(), size_t(3));
        for (const framework::ColorChooserRequest &request : chooser->requests) {
            // The second request was made while the text was red and still started at black, so
            // the dialog does not begin at the colour in use.
            QCOMPARE(request.initial, QColor(Qt::black));
            QCOMPARE(request.prompt, QStringLiteral("Choose a color"));
        }
        QVERIFY(mHost->calls.isEmpty());
    }

    // ---- Copy and Add ----------------------------------------------------------------------

    void copyPutsThePictureOfTheTextOnTheClipboard()
    {
        auto chooser = std::make_shared<framework::RecordingColorChooser>();
        framework::ScopedColorChooser scope(chooser);
        // The background button is clicked first, so green goes to the background and blue to the
        // text.
        chooser->answers = {QColor(0, 0xC0, 0), QColor(0, 0, 0xFF)};
        Click(mWindow->BackgroundColorButton());
        Click(mWindow->TextColorButton());
        mWindow->SetPreviewText(QStringLiteral("MMMM"));
        // Something known is put on the clipboard first. The checks below then show that Copy
        // replaced it with a picture and left no text beside it.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        Click(mWindow->CopyButton());
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QVERIFY(data->hasImage());
        QCOMPARE(data->text(), QString());
        const QImage picture = qvariant_cast<QImage>(data->imageData());
        const qreal ratio = mWindow->devicePixelRatioF();
        // Four pixels less each way than the text area's 356 x 243. The picture is in device
        // pixels: with a ratio of 2 it would be 704 x 478.
        QCOMPARE(picture.size(), (QSizeF(352, 239) * ratio).toSize());
        // The background fills the corner; the text's blue stands in it.
        QCOMPARE(picture.pixelColor(2, 2), QColor(0, 0xC0, 0));
        // Edges of letters are blended with the background, so the search is for one pixel of pure
        // blue. The broad strokes of "MMMM" at size 28 have such pixels inside them.
        bool blue = false;
        for (int y = 0; y < picture.height() && !blue; ++y)
            for (int x = 0; x < picture.width() && !blue; ++x)
                blue = picture.pixelColor(x, y) == QColor(0, 0, 0xFF);
        QVERIFY(blue);
    }

    // The text without the focus shows no selection; Copy's picture is the
    // text alone, never the caret or a selection, with or without the focus.
    void neitherTheCaretNorASelectionIsCopied()
    {
        preview::TextArea *area = mWindow->PreviewTextArea();
        mWindow->SetPreviewText(QStringLiteral("MMMM MMMM"));
        // Gives a null picture if the clipboard holds none. The click does not move the focus, so
        // each picture is taken with the focus where the test has put it.
        const auto copied = [this] {
            Click(mWindow->CopyButton());
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            return data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
        };
        // Without the focus, no selection: the reference.
        mWindow->LeftButton()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), mWindow->LeftButton());
        const QImage plain = copied();
        QVERIFY(!plain.isNull());
        // What the screen shows without focus or selection, kept apart from Copy's picture: later
        // steps compare each with its own reference.
        const QImage plainShown = area->viewport()->grab().toImage();

        // The caret at the start, the first word selected, the focus in the text.
        area->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), area);
        QTest::keyClick(area, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(area, Qt::Key_Right, Qt::ShiftModifier);
        QVERIFY(area->textCursor().hasSelection());
        // The selection must be visible on the screen at this point. Otherwise the equal pictures
        // in the next check would prove nothing.
        QVERIFY(area->viewport()->grab().toImage() != plainShown);
        QCOMPARE(copied(), plain);
        QCOMPARE(QApplication::focusWidget(), area);
        // The caret alone.
        QTest::keyClick(area, Qt::Key_End);
        QVERIFY(!area->textCursor().hasSelection());
        QCOMPARE(copied(), plain);

        // The selection is kept but not shown once the focus moves on.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(area, Qt::Key_Left, Qt::ShiftModifier);
        QVERIFY(area->textCursor().hasSelection());
        mWindow->LeftButton()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), mWindow->LeftButton());
        QVERIFY(area->textCursor().hasSelection());
        // The cursor still has its selection, yet the viewport looks as it did at the start, so
        // only the drawing depends on the focus.
        QCOMPARE(area->viewport()->grab().toImage(), plainShown);
        QCOMPARE(copied(), plain);
    }

    void copyOfAnEmptyAreaLeavesTheClipboardAlone()
    {
        // At this size no height is left for the text area, so there is nothing to take a picture
        // of.
        mWindow->resize(64, 64);
        QTRY_COMPARE(mWindow->PreviewTextArea()->height(), 0);
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        // The button lies at x 180, outside a window 64 wide. Qt still counts it as visible, and
        // the click is sent to the widget itself, so it works here.
        Click(mWindow->CopyButton());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    }

    void addHandsTheShownFontToTheMainWindow()
    {
        // No font is shown yet and the index is still -1, so the host must hear nothing.
        Click(mWindow->AddButton());
        QVERIFY(mHost->added.isEmpty());
        mWindow->SetFontIndex(5);
        Click(mWindow->AddButton());
        Click(mWindow->AddButton());
        // The same index twice: the window hands over each click and leaves it to the host what to
        // do with a font it already has.
        QCOMPARE(mHost->added, (QList<qint64>{5, 5}));
        QVERIFY(!mWindow->AddButton()->isChecked());
    }

    // ---- Closing -------------------------------------------------------------------------------

    void theWindowClosesWithItsParent()
    {
        QWidget parent;
        parent.show();
        // Held by a QPointer because the window may delete itself once its parent closes; the
        // pointer then turns null and the checks below can see it.
        QPointer<FontPreviewWindow> window = new FontPreviewWindow(&parent);
        // A local host, kept by the test, so its record can be read after the window has gone.
        auto host = std::make_shared<FakeHost>();
        window->SetCallback(host);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Having a parent does not make it a child drawn inside that parent: it stays a window of
        // its own.
        QVERIFY(window->isWindow());
        // A floating window of its parent's, kept above it.
        QCOMPARE(window->windowType(), Qt::Tool);
        QCOMPARE(window->windowHandle()->transientParent(), parent.windowHandle());
        parent.close();
        QVERIFY(!window || !window->isVisible());
        QCOMPARE(host->Count("clear"), 1);
        // Retried because the deletion may wait for the event loop, while the closing itself has
        // already been checked.
        QTRY_VERIFY(!window);
    }

    // Pictures of the window, to look at: written when TYPORAMA_PICTURES
    // names a folder.
    void pictures()
    {
        const QString folder = qEnvironmentVariable("TYPORAMA_PICTURES");
        // Ordinary runs skip here and write no files.
        if (folder.isEmpty())
            QSKIP("TYPORAMA_PICTURES names no folder");
        QDir().mkpath(folder);
        mWindow->PreviewTextArea()->SetFontName(QStringLiteral("DejaVu Serif"), SerifFace);
        // The labels are filled in by hand, as FakeHost does not do so when a preview is asked
        // for.
        mWindow->FontInformationLabel()->setText(QStringLiteral("12 - DejaVu Serif"));
        mWindow->FontFileLabel()->setText(QStringLiteral("DejaVuSerif.ttf"));
        mWindow->SetPreviewText(kQuick);
        QVERIFY(mWindow->grab().save(folder + QStringLiteral("/design.png")));
        Click(mWindow->LeftButton());
        QVERIFY(mWindow->grab().save(folder + QStringLiteral("/left.png")));
        Click(mWindow->RightButton());
        QVERIFY(mWindow->grab().save(folder + QStringLiteral("/right.png")));
        auto chooser = std::make_shared<framework::RecordingColorChooser>();
        framework::ScopedColorChooser scope(chooser);
        // Again in the order of the clicks: pale yellow for the background, dark red for the text.
        chooser->answers = {QColor(0xFF, 0xFF, 0xC0), QColor(0x80, 0, 0)};
        Click(mWindow->BackgroundColorButton());
        Click(mWindow->TextColorButton());
        Click(mWindow->BoldCheckBox());
        // Starts the show so that the picture has Pause in the place of Play.
        Click(mWindow->PlayButton());
        QVERIFY(mWindow->grab().save(folder + QStringLiteral("/colours.png")));
        // Longer than the label, so that the pictures of the grown and the small window show how
        // it deals with a text that does not fit.
        mWindow->FontInformationLabel()->setText(
            QStringLiteral("1234 - A Very Long Font Name That Does Not Fit In The Label At All Regular"));
        mWindow->resize(700, 500);
        QTRY_COMPARE(mWindow->size(), QSize(700, 500));
        QVERIFY(mWindow->grab().save(folder + QStringLiteral("/grown.png")));
        mWindow->resize(250, 200);
        QTRY_COMPARE(mWindow->size(), QSize(250, 200));
        QVERIFY(mWindow->grab().save(folder + QStringLiteral("/small.png")));
    }

private:
    // Set once in initTestCase() and shared by the whole run.
    std::shared_ptr<framework::RecordingMessageBoxSink> mBoxes;
    // Held here as well as given to the window, so the record outlives a window that has closed.
    std::shared_ptr<FakeHost> mHost;
    // A QPointer, because aClosedWindowStepsNoMore() closes the window and it may be deleted
    // before cleanup() gets to it.
    QPointer<FontPreviewWindow> mWindow;
};

// Supplies main() with a QApplication, which widgets need. The include after it is required
// because a class with Q_OBJECT is defined in a .cpp file, so its generated code has to be
// compiled in here.
QTEST_MAIN(PreviewWindowTest)
#include "preview_window_test.moc"
