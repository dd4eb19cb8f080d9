/*
 * Plays scripts on the font collection dialog through its widgets and compares what
 * ShowFontCollectionDialog() returns with what the user did. A test puts its script into a
 * ScopedModalDialogRunner first and then calls the entry point, so the runner has to be in scope
 * during that call. The script checks the window while it is open; the returned string is checked
 * after it has closed. An empty string means that no name was accepted.
 */
#include "dialog_test_support.h"
#include "framework/modal_dialog.h"
#include "locations/font_collection_dialog.h"
#include "typing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

using Script = std::function<void(FontCollectionWindow &window)>;

// Naming the function type here lets the tests pass plain lambdas: the template cannot deduce its
// window type from a lambda. A failed check inside a script returns from the script alone, and
// ScriptRunner() then closes the window.
framework::ModalDialogRunner Runner(const Script &script)
{
    return dialog_test::ScriptRunner(script);
}

// Replaces the text by key strokes over a selection, as a user would. Empty text has no key to
// type, so Backspace deletes the selection instead.
void Retype(FontCollectionWindow &window, const QString &text)
{
    window.NameTextField()->setFocus();
    window.NameTextField()->selectAll();
    if (text.isEmpty())
        QTest::keyClick(window.NameTextField(), Qt::Key_Backspace);
    else
        typing::TypeText(window.NameTextField(), text);
}

// The second name starts with a letter outside ASCII, so that comparing names without regard to
// case is tried beyond A to Z.
const QStringList kExisting{QStringLiteral("Serif"), QStringLiteral("Écriture")};

} // namespace

// The font collection dialog, driven through its widgets: what enables OK,
// what the hint says, and what the entry points hand back.
class FontCollectionDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void newCollectionOpensEmpty()
    {
        framework::ScopedModalDialogRunner runner(Runner([](FontCollectionWindow &window) {
            QCOMPARE(window.windowTitle(), QStringLiteral("New Font Collection"));
            QCOMPARE(window.size(), QSize(430, 136));
            QVERIFY(window.NameTextField()->text().isEmpty());
            QVERIFY(!window.OKButton()->isEnabled());
            QVERIFY(window.OKButton()->isDefault());
            QVERIFY(window.HintLabel()->text().isEmpty());
            // Return presses the default button, and a disabled one must not react, so the window
            // stays open.
            QTest::keyClick(window.NameTextField(), Qt::Key_Return);
            QVERIFY(window.isVisible());
            // One character enables OK; deleting it disables OK again.
            Retype(window, QStringLiteral("x"));
            QVERIFY(window.OKButton()->isEnabled());
            QTest::keyClick(window.NameTextField(), Qt::Key_Backspace);
            QVERIFY(!window.OKButton()->isEnabled());
            QVERIFY(window.HintLabel()->text().isEmpty());
        }));
        // The script leaves the window open, so ScriptRunner() uses the close box and no name
        // comes back.
        QCOMPARE(FontCollectionWindow::ShowFontCollectionDialog(kExisting), QString());
    }

    void okFollowsTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("hinted");

        QTest::newRow("new name") << "Serif2" << true << false;
        QTest::newRow("taken, upper case") << "SERIF" << false << true;
        QTest::newRow("taken, lower case") << "serif" << false << true;
        // Folding only ASCII letters would match "CRITURE" with "criture" but leave "é" and "É"
        // different, and the name would pass as new.
        QTest::newRow("taken, accented letter in other case") << "éCRITURE" << false << true;
        // Blanks count in the comparison: " Serif" is not "Serif", and it is returned with its
        // blank.
        QTest::newRow("leading blank makes it new") << " Serif" << true << false;
        QTest::newRow("blanks only") << "   " << false << true;
        QTest::newRow("slash") << "Serif/Sans" << false << true;
        QTest::newRow("backslash") << "Serif\\Sans" << false << true;
        QTest::newRow("dot") << "." << false << true;
        QTest::newRow("dot dot") << ".." << false << true;
        QTest::newRow("three dots") << "..." << true << false;
        // 240 one-byte characters fit a 255-byte file name by themselves, but not with an ending
        // such as the 19 characters of "-FontCollection.cfg": 240 + 19 = 259.
        QTest::newRow("too long for a file name") << QString(240, QLatin1Char('x')) << false << true;
    }

    void okFollowsTheName()
    {
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        QFETCH(bool, hinted);

        framework::ScopedModalDialogRunner runner(Runner([&](FontCollectionWindow &window) {
            Retype(window, name);
            QCOMPARE(window.Name(), name);
            QCOMPARE(window.OKButton()->isEnabled(), enabled);
            QCOMPARE(window.CheckInputValid(), enabled);
            QCOMPARE(!window.HintLabel()->text().isEmpty(), hinted);
            // One key tests both outcomes: with OK enabled it accepts and closes, otherwise the
            // window stays and the close box ends it with an empty result.
            QTest::keyClick(window.NameTextField(), Qt::Key_Return);
            QCOMPARE(window.isVisible(), !enabled);
        }));
        QCOMPARE(FontCollectionWindow::ShowFontCollectionDialog(kExisting), enabled ? name : QString());
    }

    void aPastedLineBreakIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("LF") << QStringLiteral("Two\nlines");
        QTest::newRow("CR") << QStringLiteral("Two\rlines");
        // The length is given because a plain C string would end at the NUL: 3 + 1 + 5 = 9 bytes.
        QTest::newRow("NUL") << QString::fromUtf8("Two\0lines", 9);
    }

    void aPastedLineBreakIsRefused()
    {
        QFETCH(QString, name);
        framework::ScopedModalDialogRunner runner(Runner([&](FontCollectionWindow &window) {
            // Set directly, since a Return typed into the field would press the default button
            // instead of entering a line break.
            window.NameTextField()->setText(name);
            QVERIFY(!window.OKButton()->isEnabled());
            QVERIFY(!window.HintLabel()->text().isEmpty());
        }));
        // With no existing names, the refusal cannot come from a clash.
        QCOMPARE(FontCollectionWindow::ShowFontCollectionDialog({}), QString());
    }

    void anEmptyListTakesAnyName()
    {
        framework::ScopedModalDialogRunner runner(Runner([](FontCollectionWindow &window) {
            Retype(window, QStringLiteral("Serif"));
            QTest::mouseClick(window.OKButton(), Qt::LeftButton);
        }));
        QCOMPARE(FontCollectionWindow::ShowFontCollectionDialog({}), QStringLiteral("Serif"));
    }

    void renameStartsFromTheCurrentName_data()
    {
        QTest::addColumn<QString>("typed"); // replaces the name; empty keeps it
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("hinted");

        // An unchanged name disables OK without a hint, which is why the two columns are separate.
        QTest::newRow("unchanged") << "" << false << false;
        QTest::newRow("only the letter case") << "serif" << false << true;
        QTest::newRow("another collection's name") << "ÉCRITURE" << false << true;
        QTest::newRow("a new name") << "Book faces" << true << false;
    }

    void renameStartsFromTheCurrentName()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        QFETCH(bool, hinted);
        framework::ScopedModalDialogRunner runner(Runner([&](FontCollectionWindow &window) {
            QCOMPARE(window.windowTitle(), QStringLiteral("Edit Font Collection"));
            QCOMPARE(window.NameTextField()->text(), QStringLiteral("Serif"));
            QCOMPARE(window.Name(), QStringLiteral("Serif"));
            if (!typed.isEmpty())
                Retype(window, typed);
            QCOMPARE(window.OKButton()->isEnabled(), enabled);
            QCOMPARE(!window.HintLabel()->text().isEmpty(), hinted);
            // Clicking a disabled OK does nothing, so the refused rows end through the close box.
            QTest::mouseClick(window.OKButton(), Qt::LeftButton);
        }));
        QCOMPARE(FontCollectionWindow::ShowFontCollectionDialog(kExisting, QStringLiteral("Serif")),
                 enabled ? typed : QString());
    }

    void everyWayOutButOkReturnsNothing_data() { dialog_test::AddWaysOutWithoutOK(); }

    void everyWayOutButOkReturnsNothing()
    {
        QFETCH(QString, way);
        framework::ScopedModalDialogRunner runner(Runner([&](FontCollectionWindow &window) {
            Retype(window, QStringLiteral("A valid name"));
            // The name is valid before leaving, so an empty result can only come from the way out.
            QVERIFY(window.OKButton()->isEnabled());
            dialog_test::LeaveWithoutOK(window, way);
            QVERIFY(!window.isVisible());
            QVERIFY(!window.OKPressed());
        }));
        // The same runner serves both calls, so the script plays once on a new collection and once
        // on a rename.
        QCOMPARE(FontCollectionWindow::ShowFontCollectionDialog(kExisting), QString());
        QCOMPARE(FontCollectionWindow::ShowFontCollectionDialog(kExisting, QStringLiteral("Serif")),
                 QString());
    }
};

QTEST_MAIN(FontCollectionDialogTest)
#include "font_collection_dialog_test.moc"
