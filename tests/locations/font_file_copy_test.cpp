#include "framework/folder_chooser.h"
#include "framework/folder_item.h"
#include "framework/list_box.h"
#include "framework/message_box.h"
#include "library/font_locations.h"
#include "location_test_support.h"
#include "locations/font_file_copy.h"
#include "shell/main_window.h"
#include "support/test_environment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

namespace {

const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kDejaVuSerif = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
const QString kDejaVuMono = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
const QString kCantarell = QStringLiteral("/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf");
const QString kCollections = QStringLiteral("FontCollections.cfg");
const QString kBookList = QStringLiteral("Book-FontCollection.cfg");
const QByteArray kMine = "a file of the user's own, not to be replaced\n";

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A widget that counts how often it is painted.
class PaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

// Copying a collection's font files into a folder: the copy itself on real
// font files, and the Font menu's command over a loaded collection.
class FontFileCopyTest : public QObject, protected location_test::MainWindowFixture
{
    Q_OBJECT

public:
    explicit FontFileCopyTest(test_support::TemporaryHome &) {}

private:
    QList<framework::FolderItem> Items(const QStringList &paths)
    {
        QList<framework::FolderItem> items;
        for (const QString &path : paths)
            items.append(framework::FolderItem(path));
        return items;
    }

    // Opens the main window and shows the collection "Book".
    void OpenBook(const QByteArray &list)
    {
        QVERIFY(Write(kCollections, "Book\n"));
        QVERIFY(Write(kBookList, list));
        OpenWindow();
        ClickRow(Collections(), 0);
        QTRY_VERIFY(!mWindow->FontTaskRunning());
    }

    // Chooses "Copy collection to folder" in the Font menu with the mouse.
    void ChooseCopy()
    {
        auto *bar = qobject_cast<QMenuBar *>(mWindow->menuWidget());
        QVERIFY(bar);
        QMenu *menu = mWindow->FontMenu();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY(menu->isVisible());
        QAction *entry = mWindow->CopyFromCollection();
        QCOMPARE(entry->text(), QStringLiteral("&Copy collection to folder"));
        QVERIFY(entry->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        QTRY_VERIFY(!menu->isVisible());
    }

    QStringList Entries(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    std::unique_ptr<QTemporaryDir> mDestination;

private slots:
    void initTestCase()
    {
        QVERIFY(mData.isValid());
        for (const QString &font : {kDejaVuSans, kDejaVuSerif, kDejaVuMono, kCantarell})
            QVERIFY2(QFile::exists(font), qPrintable(font));
    }

    void init()
    {
        mData.RemoveLists();
        mDestination = std::make_unique<QTemporaryDir>();
        QVERIFY(mDestination->isValid());
        RecordMessageBoxes();
        RecordFolderChoices();
    }

    void cleanup()
    {
        CloseWindow();
        mDestination.reset();
    }

    // ---- The copy -------------------------------------------------------------------

    void filesAreCopiedByteForByteAndFailuresDoNotStopTheCopy()
    {
        const QString folder = mDestination->path();
        QVERIFY(WriteFile(QDir(folder).filePath("DejaVuSerif.ttf"), kMine));
        QTemporaryDir sources;
        const QString pipe = sources.filePath("Pipe.ttf");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QStringList reasons;
        const qsizetype copied = font_file_copy::CopyFontFiles(
            Items({kDejaVuSans, "/nonexistent/Missing.ttf", kDejaVuSerif, pipe, kCantarell}), folder,
            [&](const QString &why) { reasons.append(why); });
        QCOMPARE(copied, 2);
        QCOMPARE(Entries(folder),
                 QStringList({"Cantarell-Regular.otf", "DejaVuSans.ttf", "DejaVuSerif.ttf"}));
        QCOMPARE(Bytes(QDir(folder).filePath("DejaVuSans.ttf")), Bytes(kDejaVuSans));
        QCOMPARE(Bytes(QDir(folder).filePath("Cantarell-Regular.otf")), Bytes(kCantarell));
        // The clash leaves the file that was there.
        QCOMPARE(Bytes(QDir(folder).filePath("DejaVuSerif.ttf")), kMine);
        QCOMPARE(reasons.size(), 3);
        QVERIFY2(reasons.at(0).contains("/nonexistent/Missing.ttf") &&
                     reasons.at(0).contains("does not exist"),
                 qPrintable(reasons.at(0)));
        QVERIFY2(reasons.at(1).contains(QDir(folder).filePath("DejaVuSerif.ttf")) &&
                     reasons.at(1).contains("already"),
                 qPrintable(reasons.at(1)));
        QVERIFY2(reasons.at(2).contains(pipe), qPrintable(reasons.at(2)));
        // Nothing was moved.
        QVERIFY(QFile::exists(kDejaVuSans) && QFile::exists(kCantarell) && QFile::exists(pipe));
    }

    void aFolderThatVanishesFailsEveryCopyAfterIt()
    {
        const QString folder = mDestination->path();
        QStringList reasons;
        bool removed = false;
        const qsizetype copied = font_file_copy::CopyFontFiles(
            Items({"/nonexistent/First.ttf", kDejaVuSans, kCantarell}), folder, [&](const QString &why) {
                reasons.append(why);
                if (!removed)
                    removed = QDir(folder).removeRecursively();
            });
        QVERIFY(removed);
        QCOMPARE(copied, 0);
        QCOMPARE(reasons.size(), 3);
        QVERIFY2(reasons.at(1).contains(kDejaVuSans), qPrintable(reasons.at(1)));
        QVERIFY2(reasons.at(2).contains(kCantarell), qPrintable(reasons.at(2)));
        QVERIFY(!QFileInfo::exists(folder));
    }

    void theWindowRepaintsDuringALongCopy()
    {
        PaintCounter widget;
        widget.resize(50, 50);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTest::qWait(20);
        widget.paints = 0;
        // Missing files fail at once; each failure takes a millisecond here,
        // so the copy takes about a second in all.
        QStringList missing;
        for (int i = 0; i < 1000; ++i)
            missing.append(QStringLiteral("/nonexistent/Font%1.ttf").arg(i));
        int paintsDuringCopy = 0;
        font_file_copy::CopyFontFiles(Items(missing), mDestination->path(), [&](const QString &) {
            widget.update();
            paintsDuringCopy = widget.paints;
            QThread::msleep(1);
        });
        QVERIFY2(paintsDuringCopy >= 5, qPrintable(QString::number(paintsDuringCopy)));
    }

    // ---- The Font menu's command ---------------------------------------------------

    void theCollectionShownIsCopiedToTheChosenFolder()
    {
        const QString folder = mDestination->path();
        QVERIFY(WriteFile(QDir(folder).filePath("DejaVuSerif.ttf"), kMine));
        const QByteArray list = "DejaVu Sans\n" + kDejaVuSans.toUtf8() +
                                "\nGone\n/nonexistent/Gone.ttf\n"
                                "DejaVu Serif\n" +
                                kDejaVuSerif.toUtf8() + "\nNotes\n" +
                                QFile::encodeName(test_support::Fixture("bom-collections.cfg")) +
                                "\nCantarell\n" + kCantarell.toUtf8() + '\n';
        OpenBook(list);
        QCOMPARE(mWindow->FontLocations()->AllFonts.size(), 4);
        mChooser->answers = {QDir::toNativeSeparators(folder)};
        ChooseCopy();

        QCOMPARE(mChooser->requests.size(), 1);
        const framework::FolderChooserRequest &request = mChooser->requests.front();
        QCOMPARE(request.title, QStringLiteral("Destination Folder"));
        QCOMPARE(request.actionCaption, QStringLiteral("Select"));
        QCOMPARE(request.prompt, QStringLiteral("Select a folder to copy the Font Collection to."));
        QCOMPARE(request.initialFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QCOMPARE(request.parent, mWindow.get());

        // Only the fonts shown are copied, and the clash is left alone.
        QCOMPARE(Entries(folder),
                 QStringList({"Cantarell-Regular.otf", "DejaVuSans.ttf", "DejaVuSerif.ttf"}));
        QCOMPARE(Bytes(QDir(folder).filePath("DejaVuSans.ttf")), Bytes(kDejaVuSans));
        QCOMPARE(Bytes(QDir(folder).filePath("Cantarell-Regular.otf")), Bytes(kCantarell));
        QCOMPARE(Bytes(QDir(folder).filePath("DejaVuSerif.ttf")), kMine);
        // The status line tells the last failure; no box is shown.
        const QString status = mWindow->StatusLabel()->text();
        QVERIFY2(status.startsWith(QStringLiteral(" Copy font file error: ")), qPrintable(status));
        QVERIFY2(status.contains(QDir(folder).filePath("DejaVuSerif.ttf")), qPrintable(status));
        QVERIFY(mBoxes->shown.isEmpty());
        // The collection and its list stay as they were, and so does the cursor.
        QCOMPARE(mData.ReadList(kBookList), list);
        QCOMPARE(mWindow->FontLocations()->AllFonts.size(), 4);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void aMissingFontIsTheLastFailureShown()
    {
        const QString folder = mDestination->path();
        OpenBook("DejaVu Sans Mono\n" + kDejaVuMono.toUtf8() + "\nGone\n/nonexistent/Gone.ttf\n");
        mChooser->answers = {folder};
        ChooseCopy();
        QCOMPARE(Entries(folder), QStringList{"DejaVuSansMono.ttf"});
        QCOMPARE(Bytes(QDir(folder).filePath("DejaVuSansMono.ttf")), Bytes(kDejaVuMono));
        const QString status = mWindow->StatusLabel()->text();
        QVERIFY2(status.startsWith(QStringLiteral(" Copy font file error: ")) &&
                     status.contains(QStringLiteral("/nonexistent/Gone.ttf")),
                 qPrintable(status));
    }

    void aCancelledChoiceCopiesNothing()
    {
        OpenBook("DejaVu Sans\n" + kDejaVuSans.toUtf8() + '\n');
        const QString status = mWindow->StatusLabel()->text();
        ChooseCopy();
        QCOMPARE(mChooser->requests.size(), 1);
        QVERIFY(Entries(mDestination->path()).isEmpty());
        QCOMPARE(mWindow->StatusLabel()->text(), status);
        QVERIFY(mBoxes->shown.isEmpty());
    }

    void anUnusableFolderIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing folder") << "missing";
        QTest::newRow("a file") << "file";
    }

    void anUnusableFolderIsRefused()
    {
        QFETCH(QString, kind);
        OpenBook("DejaVu Sans\n" + kDejaVuSans.toUtf8() + '\n');
        QString chosen = QDir(mDestination->path()).filePath("gone");
        if (kind == QLatin1String("file")) {
            chosen = QDir(mDestination->path()).filePath("a file");
            QVERIFY(WriteFile(chosen, kMine));
        }
        const QString status = mWindow->StatusLabel()->text();
        mChooser->answers = {chosen};
        ChooseCopy();
        QCOMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Stop);
        QCOMPARE(mBoxes->shown.first().message, QStringLiteral("The destination folder is not writable."));
        QCOMPARE(mWindow->StatusLabel()->text(), status);
        QCOMPARE(Entries(mDestination->path()),
                 kind == QLatin1String("file") ? QStringList{"a file"} : QStringList());
        if (kind == QLatin1String("file"))
            QCOMPARE(Bytes(chosen), kMine);
    }
};

TYPORAMA_TEST_MAIN_WITH_HOME(QApplication, FontFileCopyTest)
#include "font_file_copy_test.moc"
