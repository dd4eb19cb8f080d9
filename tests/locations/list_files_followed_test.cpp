// Two copies of the program on one data folder: the lists follow their files
// when another copy (list_writer, started beside the test) changes them,
// without a change of their own, keeping the chosen rows and what the font
// area shows; a location shown here and deleted there is cleared, and the
// user is told.

#include "commands/commands.h"
#include "display/font_area.h"
#include "framework/list_box.h"
#include "framework/message_box.h"
#include "library/font_folder.h"
#include "library/font_locations.h"
#include "location_test_support.h"
#include "locations/location_panel.h"
#include "shell/main_window.h"
#include "support/test_environment.h"
#include "tasks/font_tasks.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace location_test;
using ShownKind = library::ShownLocation::Kind;

namespace {

const QString kFolders = QStringLiteral("FontFolders.cfg");
const QString kCollections = QStringLiteral("FontCollections.cfg");

// Two font files of the Debian font packages, copied into the folder "Work".
const QList<std::pair<QString, QString>> kWorkFiles = {
    {"DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"DejaVuSerif.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"},
};

} // namespace

class ListFilesFollowedTest : public QObject, protected MainWindowFixture
{
    Q_OBJECT

public:
    explicit ListFilesFollowedTest(test_support::TemporaryHome &) {}

private:
    // Runs list_writer, another copy of the program as far as the list files
    // go, to its end.
    static void Elsewhere(const QStringList &arguments)
    {
        QProcess writer;
        writer.start(QStringLiteral(TYPORAMA_LIST_WRITER), arguments);
        QVERIFY(writer.waitForFinished(30000));
        QVERIFY2(writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0,
                 writer.readAllStandardError().constData());
    }

    // Chooses a location and waits until its fonts are shown.
    void Load(framework::ListBox *list, int row)
    {
        ClickRow(list, row);
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
    }

    QString Collection(const QString &name) const { return name + QStringLiteral("-FontCollection.cfg"); }

    QByteArray WorkFonts() const
    {
        QByteArray bytes;
        for (const auto &[file, source] : kWorkFiles)
            bytes +=
                QFileInfo(file).completeBaseName().toUtf8() + '\n' + Folder("Work/" + file).toUtf8() + '\n';
        return bytes;
    }

    library::FontLocations &Library() const { return *mWindow->FontLocations(); }

private slots:
    void initTestCase()
    {
        QVERIFY(mData.isValid());
        MakeFolders({"Work", "Sans", "Serif"});
        for (const auto &[name, source] : kWorkFiles)
            QVERIFY2(QFile::copy(source, Folder("Work/" + name)), qPrintable(source));
    }

    void init()
    {
        mData.RemoveLists();
        RecordMessageBoxes();
    }

    void cleanup() { CloseWindow(); }

    // Rows added, deleted and renamed by the other copy show here; the rows
    // chosen stay chosen and the font area keeps its fonts.
    void listsChangedElsewhereAreShownWithoutAChangeHere()
    {
        QVERIFY(Write(kFolders, FolderLines({"Serif", "Work"})));
        QVERIFY(Write(kCollections, "Book\nNovel\n"));
        OpenWindow();
        ClickRow(Collections(), 1);
        QTRY_VERIFY(!mWindow->Tasks()->IsRunning());
        Load(Folders(), 1);
        QCOMPARE(Library().AllFonts.size(), 2);
        const QString caption = mWindow->FontArea()->title();

        Elsewhere({QStringLiteral("delete-folder"), QStringLiteral("Serif")});
        Elsewhere({QStringLiteral("add-folder"), QStringLiteral("Sans"), Folder("Sans")});
        Elsewhere({QStringLiteral("delete-collection"), QStringLiteral("Book")});
        Elsewhere({QStringLiteral("add-collection"), QStringLiteral("Poetry")});
        QTRY_COMPARE(Texts(Folders()), QStringList({"Work", "Sans"}));
        QTRY_COMPARE(Texts(Collections()), QStringList({"Novel", "Poetry"}));
        QCOMPARE(Folders()->SelectedRowIndex(), 0);
        QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::Folder);
        QCOMPARE(mWindow->FontArea()->title(), caption);
        QCOMPARE(Library().AllFonts.size(), 2);
        QVERIFY(mBoxes->shown.isEmpty());

        // A hand edit that writes the file in place, which only a watch on
        // the file sees: set again on the file that the renames put there.
        QVERIFY(Write(kFolders, FolderLines({"Work", "Sans", "Serif"})));
        QTRY_COMPARE(Texts(Folders()), QStringList({"Work", "Sans", "Serif"}));
        QCOMPARE(Folders()->SelectedRowIndex(), 0);

        // A change made here goes to the list as the file holds it now.
        QVERIFY(mWindow->Locations()->SaveNewFontCollection(QStringLiteral("Essays")));
        QCOMPARE(Read(kCollections), QByteArray("Novel\nPoetry\nEssays\n"));
        QCOMPARE(Texts(Collections()), QStringList({"Novel", "Poetry", "Essays"}));
        // Its own save, seen by the watch, changes nothing more.
        QTest::qWait(200);
        QCOMPARE(Texts(Collections()), QStringList({"Novel", "Poetry", "Essays"}));
        QCOMPARE(Library().AllFonts.size(), 2);
        QVERIFY(mBoxes->shown.isEmpty());
    }

    // The location shown, deleted by the other copy, is cleared here with a
    // message that says so; Edit then asks for a row, under a caption that no
    // longer names it.
    void aShownLocationDeletedElsewhereIsCleared_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("a folder") << true;
        QTest::newRow("a collection") << false;
    }

    void aShownLocationDeletedElsewhereIsCleared()
    {
        QFETCH(bool, folder);
        QVERIFY(Write(kFolders, FolderLines({"Work", "Sans"})));
        QVERIFY(Write(kCollections, "Book\nNovel\n"));
        QVERIFY(Write(Collection("Book"), WorkFonts()));
        OpenWindow();
        Load(folder ? Folders() : Collections(), 0);
        QCOMPARE(Library().AllFonts.size(), 2);
        QSignalSpy shown(mWindow->Locations(), &LocationPanel::ShownLocationChanged);

        Elsewhere({folder ? QStringLiteral("delete-folder") : QStringLiteral("delete-collection"),
                   folder ? QStringLiteral("Work") : QStringLiteral("Book")});
        QTRY_COMPARE(mBoxes->shown.size(), 1);
        const framework::MessageBoxRequest &box = mBoxes->shown.first();
        QCOMPARE(box.icon, framework::MessageBoxIcon::Caution);
        const QString expected =
            folder ? QStringLiteral("The Font Folder \"\u2068Work\u2069\" is no longer listed")
                   : QStringLiteral("The Font Collection \"\u2068Book\u2069\" is no longer listed");
        QVERIFY2(box.message.startsWith(expected), qPrintable(box.message));
        QVERIFY2(box.message.contains(DataPath(folder ? kFolders : kCollections)), qPrintable(box.message));
        QCOMPARE(Texts(folder ? Folders() : Collections()), QStringList({folder ? "Sans" : "Novel"}));
        QCOMPARE((folder ? Folders() : Collections())->SelectedRowIndex(), -1);
        QCOMPARE(mWindow->Locations()->Shown().kind, ShownKind::None);
        // Whatever follows the location shown learns that none is.
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).value<library::ShownLocation>().kind, ShownKind::None);
        QCOMPARE(mWindow->FontArea()->title(), QStringLiteral("Fonts"));
        QVERIFY(Library().AllFonts.isEmpty());

        mBoxes->shown.clear();
        ShowPage(folder ? 0 : 1);
        folder ? mWindow->Locations()->EditFontFolder() : mWindow->Locations()->EditFontCollection();
        QCOMPARE(Messages(), QStringList{folder ? QStringLiteral("Please select a Font Folder.")
                                                : QStringLiteral("Please select a Font Collection.")});
    }

    // The program's own deletion of the location shown is no news.
    void aShownLocationDeletedHereIsNotToldAgain()
    {
        QVERIFY(Write(kCollections, "Book\nNovel\n"));
        QVERIFY(Write(Collection("Book"), WorkFonts()));
        OpenWindow();
        Load(Collections(), 0);
        mBoxes->answers = {0};
        mWindow->Locations()->DeleteFontCollection();
        QCOMPARE(Texts(Collections()), QStringList{"Novel"});
        QCOMPARE(mBoxes->shown.size(), 1); // the question
        QTest::qWait(200);
        QCOMPARE(mBoxes->shown.size(), 1);
    }
};

TYPORAMA_TEST_MAIN_WITH_HOME(QApplication, ListFilesFollowedTest)
#include "list_files_followed_test.moc"
