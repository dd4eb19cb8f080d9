// The sample's size, style, alignment and text, and the view commands.

#include "commands/commands.h"
#include "commands/toolbar.h"
#include "display_test_support.h"
#include "framework/message_box.h"

#include <QAction>
#include <QCheckBox>
#include <QToolButton>

using namespace display_test;
using PREVIEW = MainWindow::PREVIEW;

Q_DECLARE_METATYPE(MainWindow::PREVIEW)

namespace {

const QString kFourLines = QStringLiteral("The quick brown fox\r\njumps over\r\nthe lazy dog\r\n0123456789");

} // namespace

class PreviewStyleTest : public QObject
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
        mWindow = OpenWindow();
        QVERIFY(mWindow);
        mWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mWindow.get()));
    }

    void cleanup() { mWindow.reset(); }

    void theViewCommandsAreAvailable()
    {
        for (QAction *item :
             {mWindow->Commands()->ViewBoxView(), mWindow->Commands()->ViewLineView(),
              mWindow->Commands()->ViewColumnView(), mWindow->MainToolbar()->BoxViewToolItem(),
              mWindow->MainToolbar()->LineViewToolItem(), mWindow->MainToolbar()->ColumnViewToolItem()})
            QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
    }

    void panelSizeByViewAndRow_data()
    {
        QTest::addColumn<PREVIEW>("view");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("size");
        QTest::newRow("box S") << PREVIEW::BOX << 0 << 200;
        QTest::newRow("box M") << PREVIEW::BOX << 1 << 250;
        QTest::newRow("box L") << PREVIEW::BOX << 2 << 300;
        QTest::newRow("line S") << PREVIEW::LINE << 0 << 100;
        QTest::newRow("line M") << PREVIEW::LINE << 1 << 150;
        QTest::newRow("line L") << PREVIEW::LINE << 2 << 200;
        QTest::newRow("column S") << PREVIEW::COLUMN << 0 << 100;
        QTest::newRow("column M") << PREVIEW::COLUMN << 1 << 150;
        QTest::newRow("column L") << PREVIEW::COLUMN << 2 << 200;
    }

    void panelSizeByViewAndRow()
    {
        QFETCH(PREVIEW, view);
        QFETCH(int, row);
        QFETCH(int, size);
        FillLibrary(*mWindow, NumberedFonts(30));
        mWindow->InitialFontDisplay();
        ChooseView(view);
        mWindow->PreviewBoxSizePopupMenu()->setFocus();
        for (int i = 0; i < row; ++i)
            QTest::keyClick(mWindow->PreviewBoxSizePopupMenu(), Qt::Key_Down);
        QCOMPARE(mWindow->PreviewBoxSizePopupMenu()->SelectedRowIndex(), row);
        QCOMPARE(mWindow->PreviewType(), view);
        QCOMPARE(mWindow->FontPreviewBoxSize(), size);
        for (FontPanelContainer *panel : ShownPanels(*mWindow))
            QCOMPARE(panel->height(), size);
    }

    void aChangeOfViewKeepsTheRow()
    {
        FillLibrary(*mWindow, NumberedFonts(30));
        mWindow->InitialFontDisplay();
        mWindow->PreviewBoxSizePopupMenu()->SetSelectedRowIndex(2);
        QCOMPARE(mWindow->FontPreviewBoxSize(), 300);
        mWindow->Commands()->ViewColumnView()->trigger();
        QCOMPARE(mWindow->PreviewType(), PREVIEW::COLUMN);
        QCOMPARE(mWindow->FontPreviewBoxSize(), 200);
        QCOMPARE(ShownPanels(*mWindow).size(), 4);
        mWindow->Commands()->ViewLineView()->trigger();
        QCOMPARE(mWindow->PreviewType(), PREVIEW::LINE);
        QCOMPARE(ShownPanels(*mWindow).size(), 2);
        mWindow->Commands()->ViewBoxView()->trigger();
        QCOMPARE(mWindow->PreviewType(), PREVIEW::BOX);
        QCOMPARE(mWindow->FontPreviewBoxSize(), 300);
        QCOMPARE(mWindow->PreviewBoxSizePopupMenu()->SelectedRowText(), QStringLiteral("L"));
        QCOMPARE(ShownPanels(*mWindow).size(), 2);
    }

    void theTextSizeRedrawsAtOnce()
    {
        FillLibrary(*mWindow, NumberedFonts(30));
        mWindow->InitialFontDisplay();
        mWindow->FontSizePopupMenu()->setCurrentText(QStringLiteral("64"));
        QCOMPARE(mWindow->FontPreviewTextSize(), 64);
        QCOMPARE(mWindow->FontPreviewBoxSize(), 200);
        for (FontPanelContainer *panel : mWindow->FontPanels())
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
        const auto styleOf = [&](FontPanelContainer *panel) {
            return box == "BoldCheckBox"     ? panel->Bold()
                   : box == "ItalicCheckBox" ? panel->Italic()
                                             : panel->Underline();
        };
        const auto otherStylesOf = [&](FontPanelContainer *panel) {
            return int(panel->Bold()) + int(panel->Italic()) + int(panel->Underline()) - int(styleOf(panel));
        };
        FillLibrary(*mWindow, NumberedFonts(40));
        mWindow->InitialFontDisplay();
        auto *checkBox = mWindow->findChild<QCheckBox *>(box);
        Click(checkBox);
        QVERIFY(checkBox->isChecked());
        // Shown and hidden panels alike, and nothing else.
        for (FontPanelContainer *panel : mWindow->FontPanels()) {
            QVERIFY(styleOf(panel));
            QCOMPARE(otherStylesOf(panel), 0);
        }
        // A panel shown later by scrolling, and the panels of a larger pool.
        QTest::keyClick(mWindow->FontCanvas(), Qt::Key_PageDown);
        QVERIFY(ResizeCanvas(*mWindow, QSize(1498, 703)));
        mWindow->UpdateFontDisplay();
        QCOMPARE(mWindow->FontPanels().size(), 27);
        for (FontPanelContainer *panel : mWindow->FontPanels())
            QVERIFY(styleOf(panel));
        Click(checkBox);
        for (FontPanelContainer *panel : mWindow->FontPanels())
            QVERIFY(!styleOf(panel));
    }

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
        mWindow->InitialFontDisplay();
        // The opening's pool keeps the label's default until a button is pressed.
        for (FontPanelContainer *panel : mWindow->FontPanels())
            QCOMPARE(panel->TextAlignment(), 0);
        for (const QString &name : presses)
            Click(mWindow->findChild<QToolButton *>(name));
        QCOMPARE(mWindow->PreviewTextAlignment(), alignment);
        QStringList down;
        for (QToolButton *button : {mWindow->LeftButton(), mWindow->CenterButton(), mWindow->RightButton()})
            if (button->isChecked())
                down.append(button->objectName());
        QCOMPARE(down, pressed);
        for (FontPanelContainer *panel : mWindow->FontPanels())
            QCOMPARE(panel->TextAlignment(), alignment);
    }

    void theTextByView_data()
    {
        QTest::addColumn<PREVIEW>("view");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("box keeps the line ends") << PREVIEW::BOX << kFourLines << kFourLines;
        QTest::newRow("line: one blank per line end")
            << PREVIEW::LINE << kFourLines << "The quick brown fox jumps over the lazy dog 0123456789";
        QTest::newRow("column: CR, LF and CR LF alike") << PREVIEW::COLUMN << "a\rb\nc\r\nd"
                                                        << "a b c d";
        QTest::newRow("a final line end is a final blank") << PREVIEW::LINE << "end\r\n"
                                                           << "end ";
        QTest::newRow("two line ends, two blanks") << PREVIEW::LINE << "a\n\nb"
                                                   << "a  b";
    }

    void theTextByView()
    {
        QFETCH(PREVIEW, view);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        FillLibrary(*mWindow, NumberedFonts(10));
        mWindow->InitialFontDisplay();
        ChooseView(view);
        mWindow->SetPreviewText(text);
        mWindow->UpdateFontText();
        // Hidden panels too, at once.
        for (FontPanelContainer *panel : mWindow->FontPanels())
            QCOMPARE(panel->Text(), shown);
        // And the next pass gives the shown ones the same.
        mWindow->UpdateFontDisplay();
        for (FontPanelContainer *panel : ShownPanels(*mWindow))
            QCOMPARE(panel->Text(), shown);
    }

private:
    void ChooseView(PREVIEW view)
    {
        QAction *button = view == PREVIEW::BOX    ? mWindow->MainToolbar()->BoxViewToolItem()
                          : view == PREVIEW::LINE ? mWindow->MainToolbar()->LineViewToolItem()
                                                  : mWindow->MainToolbar()->ColumnViewToolItem();
        Click(mWindow->MainToolbar()->widgetForAction(button));
    }

    test_support::TemporaryDataFolder mData;
    std::unique_ptr<MainWindow> mWindow;
};

QTEST_MAIN(PreviewStyleTest)
#include "preview_style_test.moc"
