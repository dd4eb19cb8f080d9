/*
 * Drives the font folder dialog from inside its own modal call. A case first puts a
 * ScopedModalDialogRunner in place with a script, then calls ShowFontFolderDialog; the script
 * works the open window's widgets, and once the call returns, its result is compared with what the
 * script did. The runner has to exist before the call, which does not return until the dialog is
 * done. Folders come in through a recording chooser that takes queued answers and keeps the
 * requests made of it. The real folders under one temporary directory serve the whole run, while
 * the chooser is new for each case.
 */
#include "dialog_test_support.h"
#include "framework/folder_chooser.h"
#include "framework/modal_dialog.h"
#include "library/font_folder.h"
#include "locations/font_folder_dialog.h"
#include "typing.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using library::FontFolder;

namespace {

using Script = std::function<void(FontFolderWindow &window)>;

// The folder text is passed on as given. Cases that compare it with what the dialog shows convert
// it with toNativeSeparators first.
std::shared_ptr<FontFolder> Entry(const QString &name, const QString &folder)
{
    return std::make_shared<FontFolder>(name, folder);
}

} // namespace

// The font folder dialog, driven through its widgets: what enables OK, what
// the hint says, Browse, and what the entry points hand back.
class FontFolderDialogTest : public QObject
{
    Q_OBJECT

private:
    framework::ModalDialogRunner Runner(const Script &script) { return dialog_test::ScriptRunner(script); }

    // Chooses `folder` with the browse button, as the user would.
    void Browse(FontFolderWindow &window, const QString &folder)
    {
        // The answer has to be queued before the click, because the chooser is asked while the
        // click is being handled. A click with no answer queued counts as a cancelled chooser.
        mChooser->answers.append(QDir::toNativeSeparators(folder));
        QTest::mouseClick(window.BrowseButton(), Qt::LeftButton);
    }

    // Typing goes in at the cursor or replaces the selection, so a case that wants to replace a
    // name selects it first.
    void Type(FontFolderWindow &window, const QString &text)
    {
        window.NameTextField()->setFocus();
        typing::TypeText(window.NameTextField(), text);
    }

    // Shared with the scope below, so that a case can queue answers and read the requests while
    // the dialog uses the same object.
    std::shared_ptr<framework::RecordingFolderChooser> mChooser;
    std::unique_ptr<framework::ScopedFolderChooser> mChooserScope;
    // Lives as long as the test object and removes its folders at the end. Paths below it that
    // were never made stand for folders that are gone.
    QTemporaryDir mFolders;
    QString mSerif;
    QString mSans;

private slots:
    void initTestCase()
    {
        QVERIFY(mFolders.isValid());
        mSerif = mFolders.filePath(QStringLiteral("Serif fonts"));
        mSans = mFolders.filePath(QStringLiteral("Sans"));
        // Both folders must really exist, since the dialog keeps OK disabled for a folder it
        // cannot find.
        QVERIFY(QDir().mkpath(mSerif));
        QVERIFY(QDir().mkpath(mSans));
    }

    void init()
    {
        // A new chooser for each case and each data row, so that the requests are counted from
        // zero and no unused answer is carried over.
        mChooser = std::make_shared<framework::RecordingFolderChooser>();
        mChooserScope = std::make_unique<framework::ScopedFolderChooser>(mChooser);
    }

    // Dropped here and not left to the next init(), which would build the new scope before the
    // assignment destroyed the old one, so that the two would overlap.
    void cleanup() { mChooserScope.reset(); }

    void newEntryOpensEmptyAndReturnDoesNothing()
    {
        // QCOMPARE and QVERIFY return from the function they stand in. In a script that is the
        // lambda, so a failed check ends the script alone and the rest of the case still runs.
        framework::ScopedModalDialogRunner runner(Runner([&](FontFolderWindow &window) {
            QCOMPARE(window.windowTitle(), QStringLiteral("New Font Folder"));
            QCOMPARE(window.size(), QSize(430, 200));
            QVERIFY(window.NameTextField()->text().isEmpty());
            QVERIFY(window.FolderTextField()->text().isEmpty());
            QVERIFY(window.FolderTextField()->isReadOnly());
            QVERIFY(!window.OKButton()->isEnabled());
            QVERIFY(window.OKButton()->isDefault());
            QVERIFY(window.HintLabel()->text().isEmpty());
            QCOMPARE(window.BrowseButton()->toolTip(), QStringLiteral("Browse for font folder"));
            QTest::keyClick(window.NameTextField(), Qt::Key_Return);
            QVERIFY(window.isVisible());
            QVERIFY(!window.OKPressed());
        }));
        // Without a second argument the dialog makes a new entry, so the listed "Serif" must not
        // fill the fields.
        QVERIFY(!FontFolderWindow::ShowFontFolderDialog({Entry("Serif", mSerif)}));
    }

    // The rows are read against the entries "Serif" and "Écriture". An entry that is merely
    // incomplete disables OK without a hint; one that is wrong disables it and says why.
    void okFollowsTheEntry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder"); // "serif", "missing" or nothing
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("hinted");

        QTest::newRow("a name alone") << "Display"
                                      << "" << false << false;
        QTest::newRow("a folder alone") << ""
                                        << "serif" << false << false;
        QTest::newRow("name and folder") << "Display"
                                         << "serif" << true << false;
        QTest::newRow("taken name in other letter case") << "SERIF"
                                                         << "serif" << false << true;
        QTest::newRow("taken name with another folder") << "serif"
                                                        << "serif" << false << true;
        // A blank at the end makes a different name: "Serif " does not clash with "Serif", and the
        // result keeps the blank.
        QTest::newRow("taken name, then a blank more") << "Serif "
                                                       << "serif" << true << false;
        // The É is a capital in both names; the letters that differ in case from the listed
        // "Écriture" are those after it.
        QTest::newRow("accented name taken in other case") << "ÉCRITURE"
                                                           << "serif" << false << true;
        // Three blanks bring up the hint, while an empty name, as in the row with a folder alone,
        // does not.
        QTest::newRow("blanks only") << "   "
                                     << "serif" << false << true;
        // A taken name is reported at once, before a folder has been chosen.
        QTest::newRow("taken name without a folder") << "serif"
                                                     << "" << false << true;
        QTest::newRow("a folder that is gone") << "Display"
                                               << "missing" << false << true;
    }

    void okFollowsTheEntry()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(bool, enabled);
        QFETCH(bool, hinted);
        const FontFolderWindow::FolderList entries{Entry("Serif", mSerif), Entry("Écriture", mSans)};
        // Never created, so the chooser hands back a path that does not exist.
        const QString missing = mFolders.filePath(QStringLiteral("gone"));

        std::shared_ptr<FontFolder> result;
        framework::ScopedModalDialogRunner runner(Runner([&](FontFolderWindow &window) {
            Type(window, name);
            if (folder == QLatin1String("serif"))
                Browse(window, mSerif);
            else if (folder == QLatin1String("missing"))
                Browse(window, missing);
            QCOMPARE(window.OKButton()->isEnabled(), enabled);
            // The check and the button have to agree, whichever field was changed last.
            QCOMPARE(window.CheckInputValid(), enabled);
            QCOMPARE(!window.HintLabel()->text().isEmpty(), hinted);
            // Return presses OK only while it is enabled.
            QTest::keyClick(window.NameTextField(), Qt::Key_Return);
            // In a row with OK enabled, Return has closed the window by now. In the others it is
            // still open when the script ends, and the call must return nothing.
            QCOMPARE(window.isVisible(), !enabled);
        }));
        result = FontFolderWindow::ShowFontFolderDialog(entries);
        QCOMPARE(bool(result), enabled);
        if (result) {
            // The name comes back exactly as typed, with its letter case and blanks.
            QCOMPARE(result->Name, name);
            QCOMPARE(result->Folder, QDir::toNativeSeparators(mSerif));
        }
        // The list handed in is only read.
        QCOMPARE(entries.at(0)->Name, QStringLiteral("Serif"));
    }

    void aPastedLineBreakIsRefused()
    {
        framework::ScopedModalDialogRunner runner(Runner([&](FontFolderWindow &window) {
            Browse(window, mSerif);
            // Set directly, because a typed Return would press the default button instead of
            // entering a line break. The list file gives the name and the folder a line each, so a
            // name with a break would be read back as two lines.
            window.NameTextField()->setText(QStringLiteral("Two\nlines"));
            QVERIFY(!window.OKButton()->isEnabled());
            QVERIFY(!window.HintLabel()->text().isEmpty());
            // A valid name must clear the hint again, not only enable OK.
            window.NameTextField()->setText(QStringLiteral("One line"));
            QVERIFY(window.OKButton()->isEnabled());
            QVERIFY(window.HintLabel()->text().isEmpty());
        }));
        QVERIFY(!FontFolderWindow::ShowFontFolderDialog({}));
    }

    // An entry may keep its own name in any letter case, but not take another's: "SERIF" matches
    // only the edited "Serif" and passes, while "display" matches the other entry and is refused.
    void editShowsTheEntryAndTakesItsOwnName_data()
    {
        QTest::addColumn<QString>("typed"); // replaces the name; empty keeps it
        QTest::addColumn<bool>("browse");   // chooses the Sans folder
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("name");

        QTest::newRow("unchanged") << "" << false << true << "Serif";
        QTest::newRow("own name in other case, new folder") << "SERIF" << true << true << "SERIF";
        QTest::newRow("another entry's name") << "display" << false << false << "";
        QTest::newRow("a new name") << "Book" << false << true << "Book";
    }

    void editShowsTheEntryAndTakesItsOwnName()
    {
        QFETCH(QString, typed);
        QFETCH(bool, browse);
        QFETCH(bool, enabled);
        QFETCH(QString, name);
        const auto edited = Entry("Serif", QDir::toNativeSeparators(mSerif));
        // The edited entry is in the list as the same object that is passed as the second
        // argument.
        const FontFolderWindow::FolderList entries{Entry("Display", mSans), edited};

        framework::ScopedModalDialogRunner runner(Runner([&](FontFolderWindow &window) {
            QCOMPARE(window.windowTitle(), QStringLiteral("Edit Font Folder"));
            QCOMPARE(window.NameTextField()->text(), QStringLiteral("Serif"));
            QCOMPARE(window.FolderTextField()->text(), QDir::toNativeSeparators(mSerif));
            QCOMPARE(window.Name(), QStringLiteral("Serif"));
            QCOMPARE(window.Folder(), QDir::toNativeSeparators(mSerif));
            if (!typed.isEmpty()) {
                // Without the selection, "SERIF" would be added to the name already there instead
                // of replacing it.
                window.NameTextField()->selectAll();
                Type(window, typed);
            }
            if (browse)
                Browse(window, mSans);
            QCOMPARE(window.OKButton()->isEnabled(), enabled);
            // A click on a disabled button does nothing, so in the refused row the window stays
            // open and the result is empty.
            QTest::mouseClick(window.OKButton(), Qt::LeftButton);
        }));
        const std::shared_ptr<FontFolder> result = FontFolderWindow::ShowFontFolderDialog(entries, edited);

        QCOMPARE(bool(result), enabled);
        if (result) {
            // The dialog answers with a new object. The caller decides whether to copy its values
            // into the entry.
            QVERIFY(result != edited);
            QCOMPARE(result->Name, name);
            QCOMPARE(result->Folder, QDir::toNativeSeparators(browse ? mSans : mSerif));
        }
        // The edited entry is the caller's to change.
        QCOMPARE(edited->Name, QStringLiteral("Serif"));
        QCOMPARE(edited->Folder, QDir::toNativeSeparators(mSerif));
    }

    void editOfAFolderThatIsGoneAsksForANewOne()
    {
        // Neither "unplugged" nor "Fonts" below it exists, so two levels of the path are missing.
        const QString gone = mFolders.filePath(QStringLiteral("unplugged/Fonts"));
        const auto edited = Entry("Old", QDir::toNativeSeparators(gone));
        framework::ScopedModalDialogRunner runner(Runner([&](FontFolderWindow &window) {
            QVERIFY(!window.OKButton()->isEnabled());
            QVERIFY(window.HintLabel()->text().contains(QStringLiteral("cannot be found")));
            // Browse starts at what is left of the path.
            Browse(window, mSans);
            // Going up from unplugged/Fonts, the first folder that exists is the temporary one.
            // The canonical path is compared because the temporary path may lead through a
            // symbolic link.
            QCOMPARE(mChooser->requests.back().initialFolder, QFileInfo(mFolders.path()).canonicalFilePath());
            QVERIFY(window.OKButton()->isEnabled());
            QVERIFY(window.HintLabel()->text().isEmpty());
            // Sent to the window and not to the name field: the default button answers Return
            // there too.
            QTest::keyClick(&window, Qt::Key_Return);
        }));
        const std::shared_ptr<FontFolder> result = FontFolderWindow::ShowFontFolderDialog({edited}, edited);
        QVERIFY(result);
        QCOMPARE(result->Folder, QDir::toNativeSeparators(mSans));
    }

    void browseAsksForAFolder()
    {
        framework::ScopedModalDialogRunner runner(Runner([&](FontFolderWindow &window) {
            Type(window, QStringLiteral("Display"));
            // Empty field: the chooser opens at the Documents folder.
            Browse(window, mSerif);
            // QCOMPARE wants the same type on both sides, hence the size_t.
            QCOMPARE(mChooser->requests.size(), size_t(1));
            const framework::FolderChooserRequest first = mChooser->requests.front();
            QCOMPARE(first.title, QStringLiteral("Select Font Folder"));
            QCOMPARE(first.actionCaption, QStringLiteral("Select"));
            QVERIFY(first.prompt.isEmpty());
            QCOMPARE(first.parent, &window);
            QCOMPARE(first.initialFolder,
                     QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
            QCOMPARE(window.FolderTextField()->text(), QDir::toNativeSeparators(mSerif));
            QVERIFY(window.OKButton()->isEnabled());
            // Filled field: at that folder. Cancelling changes nothing.
            QTest::mouseClick(window.BrowseButton(), Qt::LeftButton);
            // No answer is queued for this click, so the chooser is cancelled, but the request is
            // still recorded and shows where it would have opened.
            QCOMPARE(mChooser->requests.back().initialFolder, QFileInfo(mSerif).canonicalFilePath());
            QCOMPARE(window.FolderTextField()->text(), QDir::toNativeSeparators(mSerif));
            QCOMPARE(window.Folder(), QDir::toNativeSeparators(mSerif));
            QVERIFY(window.OKButton()->isEnabled());
            QTest::mouseClick(window.CancelButton(), Qt::LeftButton);
        }));
        QVERIFY(!FontFolderWindow::ShowFontFolderDialog({}));
    }

    void everyWayOutButOkReturnsNothing_data() { dialog_test::AddWaysOutWithoutOK(); }

    void everyWayOutButOkReturnsNothing()
    {
        QFETCH(QString, way);
        framework::ScopedModalDialogRunner runner(Runner([&](FontFolderWindow &window) {
            // The entry is made valid first, so that an empty result can only come from the way
            // out and not from a disabled OK.
            Type(window, QStringLiteral("Display"));
            Browse(window, mSerif);
            QVERIFY(window.OKButton()->isEnabled());
            dialog_test::LeaveWithoutOK(window, way);
            QVERIFY(!window.isVisible());
            QVERIFY(!window.OKPressed());
        }));
        QVERIFY(!FontFolderWindow::ShowFontFolderDialog({}));
    }
};

// The class is declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(FontFolderDialogTest)
#include "font_folder_dialog_test.moc"
