/*
 * Drives the dialog through a script that Show runs on it while ShowDialog is in progress, then
 * checks what ShowDialog returned and what changed around it. The names offered in the dialog come
 * from the case itself, apart from the two collections that init writes to the list file and the
 * main window loads, so a lookup among the offered names can be told from a change to the stored
 * lists. Message boxes are recorded in mBoxes and answered from its answers, which a case sets
 * before it calls Show. Afterwards the cases compare the boxes shown, the bytes of the list file
 * and, where a collection may have been made, the rows of the main window's list.
 */
#include "dialog_test_support.h"
#include "framework/exceptions.h"
#include "framework/list_box.h"
#include "framework/message_box.h"
#include "framework/modal_dialog.h"
#include "library/font_locations.h"
#include "location_test_support.h"
#include "locations/add_to_collection_dialog.h"
#include "locations/location_panel.h"
#include "shell/main_window.h"
#include "support/test_environment.h"
#include "typing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <functional>

namespace {

using Script = std::function<void(AddToCollectionWindow &window)>;

// The list of collections holds one name to a line, so the lists here read as "Serif\nSans\n".
const QString kCollections = QStringLiteral("FontCollections.cfg");
// The name asked about follows the final blank, between the marks U+2068 and U+2069. For an empty
// name nothing follows, not even the marks, so the whole message then equals this text.
const QString kQuestion =
    QStringLiteral("Would you like to add the selected fonts to a new Font Collection: ");
// Answers are positions among the box's buttons, which aNewNameAskedYesIsMade checks to be Yes and
// then No.
constexpr int kYes = 0;
constexpr int kNo = 1;

// Replaces the name by key presses instead of setting the text, so the dialog sees the same edits
// as from a user.
void Retype(AddToCollectionWindow &window, const QString &text)
{
    QLineEdit *field = window.CollectionComboBox()->lineEdit();
    field->setFocus();
    field->selectAll();
    // With everything selected, the first key typed replaces the old text. Empty text has no key
    // to do that, so Backspace removes the selection.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        typing::TypeText(field, text);
}

// Opens the combo box's list with a click on its arrow and clicks the row,
// as the user picks a collection.
void PickRow(AddToCollectionWindow &window, int row)
{
    QComboBox *combo = window.CollectionComboBox();
    // The style works out where the arrow is from this option. initFrom copies only what all
    // widgets share, so editable is set by hand to get the layout of a combo box with a text
    // field. The click has to land on the arrow, as one in the field would only place the cursor.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    const QRect arrow =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
    QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, arrow.center());
    QAbstractItemView *view = combo->view();
    // A failed check in this helper returns from the helper alone, and the calling script goes on
    // with its next line.
    QVERIFY(QTest::qWaitFor([&] { return view->isVisible(); }));
    // The list ignores a release that comes as quickly as a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    // The rectangle is in the coordinates of the view's viewport, which is why the mouse events
    // below go to the viewport and not to the view.
    const QRect rowRect = view->visualRect(view->model()->index(row, 0));
    // The row under the pointer becomes the current one, as the pointer
    // passes over it; the click then takes it.
    // (From elsewhere first: a move to where the pointer is already is no move.)
    QTest::mouseMove(view->viewport(), rowRect.topLeft() + QPoint(2, 2));
    QTest::mouseMove(view->viewport(), rowRect.center());
    QTRY_COMPARE(view->currentIndex().row(), row);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rowRect.center());
    // The list closes once the click has been taken, so the caller can read the picked name
    // straight after this.
    QVERIFY(QTest::qWaitFor([&] { return !view->isVisible(); }));
}

} // namespace

// The add-to-collection dialog, driven through its widgets over a main window
// that makes the collections it is asked for.
class AddToCollectionDialogTest : public QObject, protected location_test::MainWindowFixture
{
    Q_OBJECT

private:
    // The script is captured by value, so the runner stays usable after the reference passed in
    // here has gone.
    framework::ModalDialogRunner Runner(const Script &script)
    {
        return [script, this](QDialog &dialog) {
            ++mDialogs;
            dialog_test::ScriptRunner<AddToCollectionWindow>(script)(dialog);
        };
    }

    // Returns the name ShowDialog gives back, which is empty when no collection was chosen or
    // made. The runner is a local object and has to exist before ShowDialog is called; it goes
    // when the call is over. The names need not match the stored collections; a new collection is
    // made through the main window's location panel, passed last.
    QString Show(const QStringList &names, const QString &current, const Script &script)
    {
        framework::ScopedModalDialogRunner runner(Runner(script));
        return AddToCollectionWindow::ShowDialog(names, current, mWindow->Locations());
    }

    // Every box the dialog shows asks a question.
    QStringList Questions() const { return Messages(); }

    int mDialogs = 0;

private slots:
    // When this check fails, Qt Test runs none of the cases, so they can rely on a usable data
    // folder.
    void initTestCase() { QVERIFY(mData.isValid()); }

    // Runs before every case and every data row, so a collection made by one row is not there for
    // the next. The list has to be written before OpenWindow, since the window takes its
    // collections from it.
    void init()
    {
        mData.RemoveLists();
        QVERIFY(Write(kCollections, "Serif\nSans\n"));
        RecordMessageBoxes();
        mDialogs = 0;
        OpenWindow();
    }

    // Qt Test calls this after a failed case too, so no window is left over for the next one.
    void cleanup() { CloseWindow(); }

    void frameAndControls()
    {
        Show({"Serif", "Sans"}, QString(), [](AddToCollectionWindow &window) {
            QCOMPARE(window.windowTitle(), QStringLiteral("Add Selected Fonts To Collection"));
            QCOMPARE(window.size(), QSize(283, 128));
            // On the middle of the main screen (give or take the frame), not
            // over the main window.
            const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
            // The distance is the horizontal and vertical offsets added together: 3 across and 5
            // down make 8 and pass, 4 and 5 make 9 and fail.
            QVERIFY2((window.geometry().center() - middle).manhattanLength() <= 8,
                     qPrintable(QStringLiteral("%1,%2 / %3,%4")
                                    .arg(window.geometry().center().x())
                                    .arg(window.geometry().center().y())
                                    .arg(middle.x())
                                    .arg(middle.y())));
            QVERIFY(window.isModal());
            // The combo box and Cancel share their right edge: 20 + 243 and 183 + 80 are both 263,
            // which leaves a margin of 20 in the width of 283.
            QCOMPARE(window.CollectionComboBox()->geometry(), QRect(20, 52, 243, 22));
            QCOMPARE(window.OKButton()->geometry(), QRect(91, 86, 80, 22));
            QCOMPARE(window.CancelButton()->geometry(), QRect(183, 86, 80, 22));
            QCOMPARE(window.NameLabel()->geometry(), QRect(20, 20, 164, 20));
            QCOMPARE(window.NameLabel()->text(), QStringLiteral("Font Collection Name:"));
            QCOMPARE(window.OKButton()->text(), QStringLiteral("OK"));
            QCOMPARE(window.CancelButton()->text(), QStringLiteral("Cancel"));
            QVERIFY(window.OKButton()->isDefault());
            QVERIFY(window.OKButton()->isEnabled());
            QVERIFY(window.CollectionComboBox()->isEditable());
            // Qt gives an editable combo box a completer of its own, which would finish a name
            // while it is typed: a new collection "Ser" could turn into "Serif".
            QVERIFY(!window.CollectionComboBox()->completer());
            QCOMPARE(window.CollectionComboBox()->count(), 2);
            QVERIFY(window.CollectionComboBox()->lineEdit()->hasFocus());
            // Tab goes from the name to OK and on to Cancel.
            QTest::keyClick(window.CollectionComboBox()->lineEdit(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), window.OKButton());
            QTest::keyClick(window.OKButton(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), window.CancelButton());
            const QImage picture = window.grab().toImage();
            QVERIFY(!picture.isNull());
            const QString where = qEnvironmentVariable("TYPORAMA_PICTURES");
            // The picture is saved only when the variable names a folder; drawing the dialog is
            // checked either way.
            if (!where.isEmpty())
                picture.save(QDir(where).filePath(QStringLiteral("add_to_collection_dialog.png")));
            QTest::mouseClick(window.CancelButton(), Qt::LeftButton);
        });
    }

    // The row column is the index expected to be preselected. A name that is not found falls back
    // to row 0.
    void okAtOnceReturnsThePreselectedName_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");

        const QStringList five{"Serif", "Sans", "Mono", "Display", "Script"};
        QTest::newRow("nothing used yet") << five << QString() << 0 << "Serif";
        QTest::newRow("last used not among the names") << five << "Gone" << 0 << "Serif";
        QTest::newRow("the third of five") << five << "Mono" << 2 << "Mono";
        // "Mono" stands at 1 and 3; the search stops at the first.
        QTest::newRow("the first of two equal names")
            << QStringList{"Serif", "Mono", "Sans", "Mono"} << "Mono" << 1 << "Mono";
        // Preselecting compares exactly, so "mono" does not find "Mono" at row 2 and row 0 is
        // taken. A typed name is looked up more loosely, see aTypedNameIsLookedUpAsStored_data.
        QTest::newRow("letter case counts for the preselection") << five << "mono" << 0 << "Serif";
        // Only typed text loses its outer blanks. A stored name has to come back unchanged, or it
        // would no longer match its entry in the list.
        QTest::newRow("blanks of a stored name are kept")
            << QStringList{"Serif", " Wide "} << " Wide " << 1 << " Wide ";
    }

    void okAtOnceReturnsThePreselectedName()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, current);
        QFETCH(int, row);
        QFETCH(QString, expected);
        // Some offered names, such as "Mono", are not in the file, so equal bytes afterwards show
        // that accepting an offered name stores nothing.
        const QByteArray before = mData.ReadList(kCollections);
        const QString result = Show(names, current, [&](AddToCollectionWindow &window) {
            QCOMPARE(window.CollectionComboBox()->currentIndex(), row);
            QCOMPARE(window.CollectionComboBox()->currentText(), expected);
            QCOMPARE(window.Name(), expected);
            QTest::mouseClick(window.OKButton(), Qt::LeftButton);
        });
        QCOMPARE(result, expected);
        QVERIFY(mBoxes->shown.isEmpty());
        QCOMPARE(mData.ReadList(kCollections), before);
    }

    void aPickedRowIsReturned()
    {
        const QString result = Show({"Serif", "Sans", "Mono"}, QString(), [](AddToCollectionWindow &window) {
            PickRow(window, 2);
            QCOMPARE(window.CollectionComboBox()->currentText(), QStringLiteral("Mono"));
            QTest::mouseClick(window.OKButton(), Qt::LeftButton);
        });
        QCOMPARE(result, QStringLiteral("Mono"));
        QVERIFY(mBoxes->shown.isEmpty());
    }

    // Typing and picking both set the name, and the later one has to count. With typeLast false,
    // "Mono" is typed and row 1 picked, giving "Sans"; with it true, row 1 is picked and "Mono"
    // typed, giving "Mono".
    void theLastChangeWins_data()
    {
        QTest::addColumn<bool>("typeLast");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a pick after typing") << false << 1 << "Mono"
                                             << "Sans";
        QTest::newRow("typing after a pick") << true << 1 << "Mono"
                                             << "Mono";
        // The row preselected is picked again: it was current all along.
        QTest::newRow("the current row picked again after typing") << false << 0 << "Mono"
                                                                   << "Serif";
        // "Novel" is not among the names, so if the typed text still counted, OK would ask about a
        // new collection. The case therefore also requires that no box was shown.
        QTest::newRow("the current row picked again after typing a new name") << false << 0 << "Novel"
                                                                              << "Serif";
    }

    void theLastChangeWins()
    {
        QFETCH(bool, typeLast);
        QFETCH(int, row);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        const QString result = Show({"Serif", "Sans", "Mono"}, QString(), [&](AddToCollectionWindow &window) {
            QCOMPARE(window.CollectionComboBox()->currentIndex(), 0);
            if (typeLast) {
                PickRow(window, row);
                Retype(window, typed);
            } else {
                Retype(window, typed);
                PickRow(window, row);
            }
            // Checked before OK as well, so a wrong name shows up while the dialog is still open.
            QCOMPARE(window.Name(), expected);
            QTest::mouseClick(window.OKButton(), Qt::LeftButton);
        });
        QCOMPARE(result, expected);
        QVERIFY(mBoxes->shown.isEmpty());
    }

    // Typed text is trimmed and matched without regard to letter case, and the stored spelling is
    // returned, not the typed one.
    void aTypedNameIsLookedUpAsStored_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks around it") << "  Sans  "
                                          << "Sans";
        QTest::newRow("other letter case") << "sERIF"
                                           << "Serif";
        QTest::newRow("other case and blanks") << " mono "
                                               << "Mono";
        // Ignoring case has to work beyond ASCII: "é" must match "É".
        QTest::newRow("accented letter in other case") << "éCRITURE"
                                                       << "Écriture";
        // Here the names hold "Serif" at row 0 and "serif" at row 4. The exact match wins although
        // the near one comes first.
        QTest::newRow("the exact name before a near one") << "serif"
                                                          << "serif";
    }

    void aTypedNameIsLookedUpAsStored()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        const QStringList names{"Serif", "Sans", "Mono", "Écriture"};
        // The second spelling is added for its own row only; in the others, "Serif" is the one
        // name that "sERIF" can match.
        const QStringList withExact =
            expected == QLatin1String("serif") ? names + QStringList{"serif"} : names;
        const QByteArray before = mData.ReadList(kCollections);
        const QString result = Show(withExact, QString(), [&](AddToCollectionWindow &window) {
            Retype(window, typed);
            QTest::mouseClick(window.OKButton(), Qt::LeftButton);
        });
        QCOMPARE(result, expected);
        // No question and no near-duplicate collection.
        QVERIFY(mBoxes->shown.isEmpty());
        QCOMPARE(mData.ReadList(kCollections), before);
        // The window's own list still has its two collections, though "Mono" and "Écriture" were
        // offered: finding a name in the dialog does not add it.
        QCOMPARE(mWindow->FontLocations()->FontCollections, QStringList({"Serif", "Sans"}));
    }

    // The outer blanks are dropped before the question is asked, and the same trimmed name is
    // shown, stored and returned; the blank inside it stays.
    void aNewNameAskedYesIsMade()
    {
        mBoxes->answers = {kYes};
        const QString result = Show({"Serif", "Sans"}, QString(), [](AddToCollectionWindow &window) {
            Retype(window, QStringLiteral(" Book faces "));
            // Return presses OK.
            QTest::keyClick(window.CollectionComboBox()->lineEdit(), Qt::Key_Return);
            QVERIFY(!window.isVisible());
        });
        QCOMPARE(result, QStringLiteral("Book faces"));
        // The two marks isolate the name's writing direction, so that a right-to-left name does
        // not reorder the question around it.
        QCOMPARE(Questions(), QStringList{kQuestion + "\u2068Book faces\u2069"});
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Question);
        QCOMPARE(mBoxes->shown.first().buttons, QStringList({"Yes", "No"}));
        // The new collection goes to the end, in the file and in the window's list alike, which is
        // why it is looked for in row 2 below.
        QCOMPARE(mData.ReadList(kCollections), QByteArray("Serif\nSans\nBook faces\n"));
        QCOMPARE(mWindow->Locations()->CollectionList()->RowCount(), 3);
        QCOMPARE(mWindow->Locations()->CollectionList()->RowTextAt(2), QStringLiteral("Book faces"));
        // No list of fonts yet: the fonts added make it.
        QVERIFY(!QFile::exists(mData.ListPath("Book faces-FontCollection.cfg")));
    }

    void aNewNameAskedNoIsNotMade()
    {
        mBoxes->answers = {kNo};
        // With no names offered the dialog starts without a row or a text, and a name can still be
        // typed.
        const QString result = Show({}, QString(), [](AddToCollectionWindow &window) {
            QCOMPARE(window.CollectionComboBox()->count(), 0);
            QVERIFY(window.CollectionComboBox()->currentText().isEmpty());
            Retype(window, QStringLiteral("Book"));
            QTest::mouseClick(window.OKButton(), Qt::LeftButton);
        });
        // A null and an empty QString compare equal, so either one passes as no collection.
        QCOMPARE(result, QString());
        QCOMPARE(Questions(), QStringList{kQuestion + "\u2068Book\u2069"});
        QCOMPARE(mData.ReadList(kCollections), QByteArray("Serif\nSans\n"));
        QCOMPARE(mWindow->Locations()->CollectionList()->RowCount(), 2);
    }

    void anEmptyNameMakesNothing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << kYes;
        QTest::newRow("No") << kNo;
    }

    // Three blanks are trimmed to an empty name. The question is still asked, but even Yes makes
    // no collection, and the offered "Serif" is not returned in its place.
    void anEmptyNameMakesNothing()
    {
        QFETCH(int, answer);
        mBoxes->answers = {answer};
        const QString result = Show({"Serif"}, QString(), [](AddToCollectionWindow &window) {
            Retype(window, QStringLiteral("   "));
            QTest::mouseClick(window.OKButton(), Qt::LeftButton);
        });
        QCOMPARE(result, QString());
        QCOMPARE(Questions(), QStringList{kQuestion});
        QCOMPARE(mData.ReadList(kCollections), QByteArray("Serif\nSans\n"));
    }

    void aNameThatCannotNameAFileIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("slash") << "Serif/Sans";
        QTest::newRow("backslash") << "Serif\\Sans";
        QTest::newRow("dot dot") << "..";
        // Linux file systems commonly allow 255 bytes for a file name, and the suffix
        // "-FontCollection.cfg" adds 19 more to these 300.
        QTest::newRow("too long") << QString(300, QLatin1Char('x'));
    }

    void aNameThatCannotNameAFileIsRefused()
    {
        QFETCH(QString, typed);
        // Yes stands ready so that a question asked by mistake would go on to make the collection,
        // and the checks on the lists would notice.
        mBoxes->answers = {kYes};
        const QString result = Show({"Serif"}, QString(), [&](AddToCollectionWindow &window) {
            Retype(window, typed);
            QTest::mouseClick(window.OKButton(), Qt::LeftButton);
        });
        QCOMPARE(result, QString());
        // One stop box that says why, and no question.
        QCOMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Stop);
        QVERIFY(!mBoxes->shown.first().message.isEmpty());
        QVERIFY(!mBoxes->shown.first().message.startsWith(kQuestion));
        QCOMPARE(mData.ReadList(kCollections), QByteArray("Serif\nSans\n"));
        QCOMPARE(mWindow->Locations()->CollectionList()->RowCount(), 2);
        // The refused name left no list of fonts behind: the list of collections is still the only
        // file listed in the data folder.
        QCOMPARE(QDir(mData.ListPath()).entryList(QDir::Files), QStringList{kCollections});
    }

    // The rows come from a helper shared by dialog tests and fill the column "way".
    void leavingWithoutOKAddsNothing_data() { dialog_test::AddWaysOutWithoutOK(); }

    void leavingWithoutOKAddsNothing()
    {
        QFETCH(QString, way);
        mBoxes->answers = {kYes};
        // "Serif" is preselected and then overtyped, so a result of either the old or the new name
        // would show that leaving was taken for OK.
        const QString result = Show({"Serif"}, "Serif", [&](AddToCollectionWindow &window) {
            Retype(window, QStringLiteral("Book"));
            if (way == QLatin1String("escape"))
                QTest::keyClick(window.CollectionComboBox()->lineEdit(), Qt::Key_Escape);
            else if (way == QLatin1String("cancel"))
                QTest::mouseClick(window.CancelButton(), Qt::LeftButton);
            else
                window.close();
            QVERIFY(!window.isVisible());
            // The dialog has closed in every one of these ways, so this flag is what tells them
            // from a press of OK.
            QVERIFY(!window.OKPressed());
        });
        QCOMPARE(result, QString());
        QVERIFY(mBoxes->shown.isEmpty());
        QCOMPARE(mData.ReadList(kCollections), QByteArray("Serif\nSans\n"));
    }
};

// Makes the QApplication that widgets need and runs the private slots as cases. The class is
// declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(AddToCollectionDialogTest)
#include "add_to_collection_dialog_test.moc"
