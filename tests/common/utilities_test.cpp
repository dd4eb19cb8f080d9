/*
 * Checks small helpers against recorders instead of the real desktop, and then the start-up code
 * that makes the application and its main window. Message boxes and desktop calls land in two
 * recorders that the test object holds; they are emptied before each test function and data row,
 * so a count of 1 means a call made by that row alone. The screen capture tests read real pixels,
 * one of them from a window painted for the purpose. The program's entry point creates the
 * application through start-up before the test object exists, because the last tests inspect that
 * application, and finishes it after the run.
 */
#include "commands/menu_bar.h"
#include "common/application.h"
#include "common/utilities.h"
#include "framework/exceptions.h"
#include "framework/message_box.h"
#include "platform/desktop.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QRasterWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A window filled with one colour, to find in a capture.
class SolidWindow : public QRasterWindow
{
public:
    explicit SolidWindow(QColor colour) : mColour(colour) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Both size() and the painter count in logical pixels, so the rectangle covers the whole
        // window at any device pixel ratio.
        painter.fillRect(QRect(QPoint(), size()), mColour);
    }

private:
    QColor mColour;
};
} // namespace

class UtilitiesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so none of them runs without its
        // temporary folder.
        QVERIFY(mData.isValid());
        mBoxes = test_support::RecordMessageBoxes();
        mDesktop = test_support::RecordDesktop();
    }

    void init()
    {
        mBoxes->shown.clear();
        // An answer left over from one row must not be given to a question asked in a later one.
        mBoxes->answers.clear();
        mDesktop->calls.clear();
    }

    void messageBoxes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("icon");
        // The icon travels as an int, and messageBoxes casts the recorded icon the same way before
        // comparing.
        QTest::newRow("stop") << 0 << int(framework::MessageBoxIcon::Stop);
        QTest::newRow("note") << 1 << int(framework::MessageBoxIcon::Note);
        QTest::newRow("caution") << 2 << int(framework::MessageBoxIcon::Caution);
    }

    void messageBoxes()
    {
        QFETCH(int, kind);
        QFETCH(int, icon);
        // The note is shown with a null text: a box must still appear, with an empty message.
        // QCOMPARE takes a null and an empty string as equal.
        const QString text = kind == 1 ? QString() : QStringLiteral("The folder is not writable.");
        if (kind == 0)
            Utilities::ShowStopMessage(text);
        else if (kind == 1)
            Utilities::ShowMessage(text);
        else
            Utilities::ShowCautionMessage(text);
        // The size comes first because first() must not be called on an empty list; a failed
        // QCOMPARE returns from the function.
        QCOMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(int(mBoxes->shown.first().icon), icon);
        QCOMPARE(mBoxes->shown.first().message, text);
        QCOMPARE(mBoxes->shown.first().buttons, QStringList{"OK"});
    }

    void askYesNo_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("result");
        // The answer is the place of the button in {"Yes", "No"}, the order checked in askYesNo: 0
        // is Yes, 1 is No, and -1 is neither. Only 0 may give true.
        QTest::newRow("Yes") << 0 << true;
        QTest::newRow("No") << 1 << false;
        QTest::newRow("closed another way") << -1 << false;
    }

    void askYesNo()
    {
        QFETCH(int, answer);
        QFETCH(bool, result);
        // Set before the call, since the answer is needed while AskYesNo runs.
        mBoxes->answers = {answer};
        QCOMPARE(Utilities::AskYesNo(QStringLiteral("Delete the folder?")), result);
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Question);
        QCOMPARE(mBoxes->shown.first().buttons, QStringList({"Yes", "No"}));
    }

    void appDataFolder()
    {
        const framework::FolderItem folder = Utilities::AppDataFolder();
        QVERIFY(folder.IsFolder());
        // The folder has to lie directly under the temporary folder of mData, so that folder takes
        // the place of the user's data location during the run.
        QCOMPARE(folder.NativePath(), QDir(mData.path()).filePath("Typorama"));
    }

    // Where the help page is found: "w" the working folder, "p" beside the
    // program, "i" in an installed tree (bin/ and share/typorama/help/); a
    // folder named like the page is no page.
    void revealFile()
    {
        // An item without a path and an item whose file does not exist are both ignored: neither
        // may reach the desktop.
        Utilities::RevealFile(framework::FolderItem());
        Utilities::RevealFile(framework::FolderItem(QDir(mData.path()).filePath("missing.ttf")));
        QVERIFY(mDesktop->calls.isEmpty());
        const QString path = QDir(mData.path()).filePath("Font with blanks.ttf");
        QFile file(path);
        // Opening for writing creates the file. It stays empty, as RevealFile needs only that it
        // exists.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Utilities::RevealFile(framework::FolderItem(path));
        QCOMPARE(mDesktop->calls.size(), 1);
        QCOMPARE(mDesktop->calls.first().kind, platform::RecordingDesktop::Call::Kind::RevealFile);
        // The path arrives as it was given, its blanks neither quoted nor escaped.
        QCOMPARE(mDesktop->calls.first().argument, path);
    }

    void captureSizeRules_data()
    {
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<bool>("null");
        // A zero side is a legal request that yields a null picture, while a negative or too large
        // side throws.
        QTest::newRow("zero width") << qint64(0) << qint64(50) << false << true;
        QTest::newRow("zero height") << qint64(100) << qint64(0) << false << true;
        // In the rows that throw, the null column has no effect, as captureSizeRules returns
        // before using it.
        QTest::newRow("negative width") << qint64(-1) << qint64(50) << true << false;
        QTest::newRow("too tall") << qint64(10) << qint64(32768) << true << false;
        QTest::newRow("ordinary") << qint64(100) << qint64(50) << false << false;
    }

    void captureSizeRules()
    {
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(bool, throws);
        QFETCH(bool, null);
        if (throws) {
            QVERIFY_THROWS_EXCEPTION(framework::OutOfBoundsException,
                                     Utilities::CaptureScreen(0, 0, width, height));
            return;
        }
        const QImage picture = Utilities::CaptureScreen(0, 0, width, height);
        QCOMPARE(picture.isNull(), null);
        if (!null) {
            // The picture has exactly the size asked for, 100 by 50 in the ordinary row, whatever
            // the screen's device pixel ratio.
            QCOMPARE(picture.size(), QSize(int(width), int(height)));
            QCOMPARE(picture.format(), QImage::Format_RGB888);
        }
    }

    void captureHoldsTheScreenContents()
    {
        SolidWindow window(QColor(0x20, 0xA0, 0x60));
        window.setGeometry(40, 40, 120, 80);
        window.show();
        // Until the window is exposed there is nothing of it on the screen to capture.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const qreal ratio = window.devicePixelRatio();
        // mapToGlobal gives logical coordinates, while CaptureScreen takes physical pixels. At a
        // ratio of 2, a window at (40, 40) starts at (80, 80) in the capture's terms.
        const QPoint topLeft = window.mapToGlobal(QPoint(0, 0)) * ratio;
        // Retried, because an exposed window may not have its colour on the screen yet. The pixel
        // looked at lies 15 pixels right of and below the window's corner, well inside its 120 by
        // 80.
        QTRY_COMPARE(Utilities::CaptureScreen(topLeft.x() + 10, topLeft.y() + 10, 20, 10).pixelColor(5, 5),
                     QColor(0x20, 0xA0, 0x60));
    }

    // A name shown on screen: isolated from the text around it, and its
    // direction controls shown as marks rather than obeyed, so that
    // "\u202Egnp.exe.ttf" cannot read "ttf.exe.png".
    void isolatedNamesShowTheirDirectionControls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QStringLiteral("Garamond") << QStringLiteral("Garamond");
        // An empty name still gets its pair of isolates, with nothing between them.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("Hebrew") << QStringLiteral("\u05e9\u05dc\u05d5\u05dd")
                                << QStringLiteral("\u05e9\u05dc\u05d5\u05dd");
        QTest::newRow("right-to-left override")
            << QStringLiteral("\u202egnp.exe.ttf") << QStringLiteral("<U+202E>gnp.exe.ttf");
        QTest::newRow("embeddings and overrides") << QStringLiteral("\u202aa\u202bb\u202cc\u202dd")
                                                  << QStringLiteral("<U+202A>a<U+202B>b<U+202C>c<U+202D>d");
        QTest::newRow("isolates") << QStringLiteral("\u2066a\u2067b\u2068c\u2069")
                                  << QStringLiteral("<U+2066>a<U+2067>b<U+2068>c<U+2069>");
        // Left as it is, this pop would close the isolate that Isolated itself opens, and the b
        // would fall outside it.
        QTest::newRow("a pop without its isolate")
            << QStringLiteral("a\u2069b") << QStringLiteral("a<U+2069>b");
        QTest::newRow("marks") << QStringLiteral("\u200ea\u200f") << QStringLiteral("<U+200E>a<U+200F>");
        // The zero width space and the no-break space do not control direction, so they pass
        // unchanged.
        QTest::newRow("other invisible characters kept")
            << QStringLiteral("a\u200bb\u00a0c") << QStringLiteral("a\u200bb\u00a0c");
    }

    void isolatedNamesShowTheirDirectionControls()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        // U+2068 opens an isolate that takes its direction from its first strong character, and
        // U+2069 closes it.
        QCOMPARE(Utilities::Isolated(name), QChar(0x2068) + shown + QChar(0x2069));
    }

    void aFontWithoutANameShowsItsFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        // A font that has a name shows it, and the file's extension does not appear.
        QTest::newRow("named") << QStringLiteral("Garamond") << QStringLiteral("/fonts/Garamond.otf")
                               << QStringLiteral("Garamond");
        QTest::newRow("only an extension")
            << QString() << QStringLiteral("/fonts/otf") << QStringLiteral("otf");
        // The whole file name is shown, dot included; cutting off the extension would leave
        // nothing to show.
        QTest::newRow("a dot and an extension")
            << QString() << QStringLiteral("/fonts/.ttf") << QStringLiteral(".ttf");
        QTest::newRow("no file") << QString() << QString() << QString();
    }

    void aFontWithoutANameShowsItsFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QString, shown);
        // An empty path stands for no file at all, so it becomes a default item, not one built
        // from an empty string.
        const framework::FolderItem file =
            path.isEmpty() ? framework::FolderItem() : framework::FolderItem(path);
        QCOMPARE(Utilities::ShownFontName(name, file), shown);
    }

    void counters()
    {
        qint64 value = 41;
        // Increment changes its argument in place.
        Utilities::Increment(value);
        QCOMPARE(value, 42);
    }

    void versionData()
    {
        // The application object of this test is a Typorama made by start-up.
        QVERIFY(qobject_cast<Typorama *>(QCoreApplication::instance()));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.2.0"));
    }

    // Qt hands the window system each window's title with the application's
    // display name appended (" — Typorama") whenever one is set; start-up
    // sets none, so that every title reads as the program's own text. The
    // display name, unset, follows the application's name.
    void windowTitlesCarryNoSuffix()
    {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Typorama"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("typorama"));
        // applicationDisplayName falls back on the application's name only while no display name
        // is set. Had start-up set one, the change of name would not show in it.
        QCoreApplication::setApplicationName(QStringLiteral("Another Name"));
        const QString followed = QGuiApplication::applicationDisplayName();
        // The name is put back before the comparison, since a failed QCOMPARE returns at once and
        // would leave the wrong name to later tests.
        QCoreApplication::setApplicationName(QStringLiteral("Typorama"));
        QCOMPARE(followed, QStringLiteral("Another Name"));
    }

    void theMainWindowIsOpenedOnceAndOwnsItsMenuBar()
    {
        Startup::OpenDefaultWindow();
        MainWindow *window = MainWindow::Instance();
        QVERIFY(window->isVisible());
        // A QPointer turns null when its object is destroyed, which lets the last check see the
        // bar go without touching a dead object.
        QPointer<MainMenuBar> bar = window->MainMenu();
        QVERIFY(bar);
        QCOMPARE(window->menuBar(), static_cast<QMenuBar *>(bar.data()));
        QCOMPARE(bar->parentWidget(), window);
        // Opening again gives the same window, not a second one.
        Startup::OpenDefaultWindow();
        QCOMPARE(MainWindow::Instance(), window);
        int windows = 0;
        // The list of top-level widgets holds hidden windows too, so a second window would be
        // counted even if it was never shown.
        for (QWidget *widget : QApplication::topLevelWidgets())
            windows += qobject_cast<MainWindow *>(widget) ? 1 : 0;
        QCOMPARE(windows, 1);
        int bars = 0;
        for (QWidget *widget : QApplication::allWidgets())
            bars += qobject_cast<MainMenuBar *>(widget) ? 1 : 0;
        QCOMPARE(bars, 1);
        // Closing destroys the window and its bar with it. The destruction may wait for the event
        // loop, hence the retrying check, and `window` must not be used after this.
        window->close();
        QTRY_VERIFY(!bar);
    }

private:
    test_support::TemporaryDataFolder mData;
    // Both recorders are set once in initTestCase and then emptied, not replaced, so these
    // pointers keep naming the ones that receive the calls.
    std::shared_ptr<framework::RecordingMessageBoxSink> mBoxes;
    std::shared_ptr<platform::RecordingDesktop> mDesktop;
};

// Written out instead of QTEST_MAIN, which would create an application object of its own.
int main(int argc, char *argv[])
{
    // The test runs on the application object that start-up makes.
    Startup::CreateApplication(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    UtilitiesTest test;
    // The result is kept until Finish has run and then becomes the exit code, so failed tests
    // still show in it.
    const int result = QTest::qExec(&test, argc, argv);
    Startup::Finish();
    return result;
}
#include "utilities_test.moc"
