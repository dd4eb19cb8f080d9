// Renaming the location the window shows, through the Edit dialogs: every
// place that names it follows, and the fonts shown stay.

#include "display/font_area.h"
#include "framework/list_box.h"
#include "framework/modal_dialog.h"
#include "library/font_folder.h"
#include "library/font_locations.h"
#include "location_test_support.h"
#include "locations/font_collection_dialog.h"
#include "locations/font_folder_dialog.h"
#include "locations/location_panel.h"
#include "preview/preview_controller.h"
#include "preview/preview_window.h"
#include "preview/preview_window_controls.h"
#include "preview/text_area.h"
#include "shell/main_window.h"
#include "support/test_environment.h"
#include "tasks/font_tasks.h"
#include "typing.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using framework::ListBox;

namespace {

const QString kFolders = QStringLiteral("FontFolders.cfg");
const QString kCollections = QStringLiteral("FontCollections.cfg");

// Both files must exist at these paths, or the copies in initTestCase() fail. The folder test
// shows copies of them, while the collection's font list points at the files themselves.
const QString kSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kSerif = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");

// A name as the window shows it: between FIRST STRONG ISOLATE and POP
// DIRECTIONAL ISOLATE.
QString Isolate(const QString &name)
{
    return QChar(0x2068) + name + QChar(0x2069);
}

} // namespace

// Renames a location while its fonts are on show, with the window's own loads running, as init()
// gives OpenWindow() no handler. The temporary folders outlive a single test; the list files and
// the window are made anew for each.
class LocationRenameTest : public QObject, protected location_test::MainWindowFixture
{
    Q_OBJECT

public:
    explicit LocationRenameTest(test_support::TemporaryHome &) {}

private:
    // Chooses a location and waits until its fonts are shown.
    void Load(ListBox *list, int row)
    {
        ClickRow(list, row);
        // Checked right after the click: had no load started, the wait below would pass at once
        // and the count would be that of an earlier load.
        QVERIFY(mWindow->Tasks()->IsRunning());
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
        // Holds for the two locations loaded here: "Sys" has two font files and "Book" lists two
        // fonts. "Other" gets no font list from init(), so it does not fit this helper.
        QCOMPARE(mWindow->FontLocations()->AllFonts.size(), 2);
    }

    // Opens the preview on the first font; returns its labels' texts.
    QStringList OpenPreview()
    {
        mWindow->Preview()->Show();
        return PreviewLabels();
    }

    // Gives an empty list when there is no preview window. Two empty lists compare equal, so the
    // tests check for two labels before the rename; otherwise the comparison after it would prove
    // nothing.
    QStringList PreviewLabels() const
    {
        const FontPreviewWindow *preview = mWindow->Preview()->Window();
        if (!preview)
            return {};
        return {preview->FontInformationLabel()->text(), preview->FontFileLabel()->text()};
    }

    // Types `name` into the Edit dialog as the user does, and presses OK.
    static framework::ModalDialogRunner RenameIn(const QString &name)
    {
        // The runner is called later, when the dialog opens, so it keeps its own copy of `name`.
        return [=](QDialog &dialog) {
            QLineEdit *field = nullptr;
            QPushButton *ok = nullptr;
            if (auto *folder = qobject_cast<FontFolderWindow *>(&dialog)) {
                field = folder->NameTextField();
                ok = folder->OKButton();
            } else if (auto *collection = qobject_cast<FontCollectionWindow *>(&dialog)) {
                field = collection->NameTextField();
                ok = collection->OKButton();
            }
            // Both pointers stay null when the dialog is neither of the two Edit dialogs, which
            // fails here before anything is typed.
            QVERIFY(field && ok);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            // With the old name selected, typing replaces it: "Sys" becomes "Sys2", with nothing
            // of the old text left beside the new.
            field->selectAll();
            typing::TypeText(field, name);
            QTest::mouseClick(ok, Qt::LeftButton);
        };
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mData.isValid());
        MakeFolders({"Sys"});
        QVERIFY(QFile::copy(kSans, Folder(QStringLiteral("Sys/DejaVuSans.ttf"))));
        QVERIFY(QFile::copy(kSerif, Folder(QStringLiteral("Sys/DejaVuSerif.ttf"))));
    }

    void init()
    {
        // A rename rewrites the lists, so what the test before left must go first. The new files
        // have to be in place before the window opens over them.
        mData.RemoveLists();
        RecordMessageBoxes();
        QVERIFY(Write(kFolders, FolderLines({"Sys"})));
        QVERIFY(Write(kCollections, "Book\nOther\n"));
        // The font list holds two lines a font, its name and then its file's path.
        QVERIFY(Write(QStringLiteral("Book-FontCollection.cfg"),
                      "DejaVu Sans\n" + kSans.toUtf8() + "\nDejaVu Serif\n" + kSerif.toUtf8() + "\n"));
        OpenWindow();
    }

    void cleanup() { CloseWindow(); }

    void renamingTheShownFolder()
    {
        Load(Folders(), 0);
        QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Folder: Sys"));
        const QString status = mWindow->StatusLabel()->text();
        QVERIFY2(status.contains(Folder(QStringLiteral("Sys"))), qPrintable(status));
        // Read before the rename, as the texts that must still stand after it.
        const QStringList labels = OpenPreview();
        QCOMPARE(labels.size(), 2);

        // The spies come after the load, which announces the shown location as well; the counts
        // below are thus the rename's alone.
        QSignalSpy shown(mWindow->Locations(), &LocationPanel::ShownLocationChanged);
        QSignalSpy renamed(mWindow->Locations(), &LocationPanel::ShownLocationRenamed);
        // Must be in place before the click, which opens the modal dialog, and must stay in scope
        // until that dialog has closed.
        framework::ScopedModalDialogRunner runner(RenameIn(QStringLiteral("Sys2")));
        Toolbar("EditToolItem");

        QCOMPARE(location_test::Texts(Folders()), QStringList{"Sys2"});
        // Whatever follows the location shown learns of its new name.
        QCOMPARE(shown.count(), 1);
        const auto told = shown.at(0).at(0).value<library::ShownLocation>();
        QCOMPARE(told.kind, library::ShownLocation::Kind::Folder);
        QCOMPARE(told.folder->Name, QStringLiteral("Sys2"));
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Folder: Sys2"));
        // The status line names the folder by its path, which stays.
        QCOMPARE(mWindow->StatusLabel()->text(), status);
        QCOMPARE(mWindow->FontLocations()->AllFonts.size(), 2);
        QCOMPARE(PreviewLabels(), labels);
        QVERIFY(mBoxes->shown.isEmpty());

        // A later choice of the row names it as renamed, too.
        ShowPage(1);
        // Showing the collection takes the choice away from the folder's row, so the next click on
        // that row is a new choice and starts a load.
        Load(Collections(), 0);
        Load(Folders(), 0);
        QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Folder: Sys2"));
    }

    void renamingTheShownCollection()
    {
        Load(Collections(), 0);
        QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Collection: Book"));
        QVERIFY(mWindow->StatusLabel()->text().contains(Isolate(QStringLiteral("Book"))));
        const QStringList labels = OpenPreview();
        QCOMPARE(labels.size(), 2);

        QSignalSpy shown(mWindow->Locations(), &LocationPanel::ShownLocationChanged);
        // A collection's name is also told as the chosen collection, which the folder test has no
        // need to watch.
        QSignalSpy chosen(mWindow->Locations(), &LocationPanel::ChosenCollectionChanged);
        QSignalSpy renamed(mWindow->Locations(), &LocationPanel::ShownLocationRenamed);
        framework::ScopedModalDialogRunner runner(RenameIn(QStringLiteral("Books")));
        Toolbar("EditToolItem");

        // The renamed entry keeps its place, and its neighbour keeps its name.
        QCOMPARE(location_test::Texts(Collections()), QStringList({"Books", "Other"}));
        QCOMPARE(shown.count(), 1);
        const auto told = shown.at(0).at(0).value<library::ShownLocation>();
        QCOMPARE(told.kind, library::ShownLocation::Kind::Collection);
        QCOMPARE(told.collectionName, QStringLiteral("Books"));
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("Books"));
        QCOMPARE(mWindow->Locations()->ChosenCollectionName(), QStringLiteral("Books"));
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Font Collection: Books"));
        const QString status = mWindow->StatusLabel()->text();
        QVERIFY2(status.contains(Isolate(QStringLiteral("Books")) + QStringLiteral(" Font Collection")),
                 qPrintable(status));
        // The closing mark makes this check work: "Book" is part of "Books", but "Book" followed
        // directly by the mark is not, so a match could come from the old name alone.
        QVERIFY2(!status.contains(Isolate(QStringLiteral("Book"))), qPrintable(status));
        QCOMPARE(mWindow->FontLocations()->AllFonts.size(), 2);
        QCOMPARE(PreviewLabels(), labels);
        QVERIFY(mBoxes->shown.isEmpty());
    }
};

TYPORAMA_TEST_MAIN_WITH_HOME(QApplication, LocationRenameTest)
#include "location_rename_test.moc"
