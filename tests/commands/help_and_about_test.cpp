/*
 * Runs the Help command and the about window of a real main window, with recorders standing in for
 * the desktop and the message boxes, so that a case reads back what was to be opened or told. The
 * help page is looked for from the current folder, so most cases write a page into a temporary
 * folder, make that folder current and then act. Checks on the about window go into mOnShow, which
 * RunAbout calls while the modal dialog is up. The records and the current folder are shared
 * between cases: init empties the records and cleanup goes back to the starting folder.
 */
#include "commands/about_window.h"
#include "commands/commands.h"
#include "commands/help_file.h"
#include "commands/menu_bar.h"
#include "commands/toolbar.h"
#include "common/application.h"
#include "framework/modal_dialog.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "support/main_window_fixture.h"
#include "support/test_environment.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

// Writes "help/index.html" into `folder`; returns the page's path.
QString WriteHelpPage(const QString &folder)
{
    // An existing folder is no error for mkpath. Its result is not looked at, because a folder
    // that could not be made shows when the file is opened below.
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("help")));
    const QString page = QDir(folder).filePath(QStringLiteral("help/index.html"));
    QFile file(page);
    // The write is tried only on an open file. A failure of either gives an empty path, which
    // searchOrder checks for; the file is closed when it goes out of scope.
    if (!file.open(QIODevice::WriteOnly) || file.write("<html><body>help</body></html>\n") <= 0)
        return {};
    return page;
}

// What the recording desktop was asked to open, as local paths.
QStringList OpenedPaths(const platform::RecordingDesktop &desktop)
{
    // The calls keep their order and their number, so comparing with a list also checks how often
    // something was opened.
    QStringList paths;
    for (const auto &call : desktop.calls) {
        // The recorded argument is an encoded URL. Decoding it gives a path that compares directly
        // with what WriteHelpPage returned; a folder named "a#b" is recorded with "%23" and comes
        // back with "#". Any other kind of call gets a prefix, so that it cannot pass for an
        // opened page.
        if (call.kind == platform::RecordingDesktop::Call::Kind::OpenUrl)
            paths << QUrl::fromEncoded(call.argument.toUtf8()).toLocalFile();
        else
            paths << QStringLiteral("reveal ") + call.argument;
    }
    return paths;
}

// The mouse through the window system, so that the press's receiver keeps
// the release wherever it happens.
void Press(QWidget *widget, const QPoint &at)
{
    // The event is sent to the native window, so the point is converted from the widget's
    // coordinates to the window's: x 5 on a label that starts at x 199 becomes x 204. The window
    // handle exists only once the window has been created, so show it first.
    QTest::mousePress(widget->window()->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(widget->window(), at));
}
void Release(QWidget *window, const QPoint &at)
{
    // Here the point is already in the window's coordinates, unlike the one that Press takes.
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at);
}

} // namespace

// The Help command and its page, and the about window.
class HelpAndAboutTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<platform::RecordingDesktop> mDesktop;
    // One record serves the whole run; since init clears its list, each count in a case starts
    // from 0.
    std::shared_ptr<framework::RecordingMessageBoxSink> mBoxes;
    std::unique_ptr<MainWindow> mWindow;
    // The folder the program was started in, taken before a case changes it.
    QString mStartFolder;

    // The about windows seen by the modal runner, and what it did to each.
    std::function<void(AboutWindow &)> mOnShow;
    // The pointers turn null when a window is deleted. That is how the cases tell a deleted window
    // from a hidden one, and how cleanup knows which to skip.
    QList<QPointer<AboutWindow>> mShown;

    // Shows the about window through the command and runs mOnShow on it. The callback should close
    // the window; one left open, for instance after a failed check, is closed by cleanup.
    void RunAbout()
    {
        // The runner is in force only until this method returns, so it has to be made before the
        // command is called.
        framework::ScopedModalDialogRunner runner([this](QDialog &dialog) {
            auto *about = qobject_cast<AboutWindow *>(&dialog);
            // A failed check inside a lambda is recorded but leaves only that lambda. RunAbout and
            // the case that called it carry on.
            QVERIFY(about);
            mShown << about;
            about->show();
            // The mouse events and the picture need a window that is really on the screen.
            QVERIFY(QTest::qWaitForWindowExposed(about));
            // A case may leave mOnShow empty, and calling an empty std::function would throw.
            if (mOnShow)
                mOnShow(*about);
        });
        mWindow->Commands()->ShowAbout();
    }

private slots:
    void initTestCase()
    {
        mStartFolder = QDir::currentPath();
        // The recorders are set up before the window is opened, so that they are in place for
        // whatever it does from the start.
        mBoxes = test_support::RecordMessageBoxes();
        mDesktop = test_support::RecordDesktop();
        mWindow = test_support::OpenWindow();
        // When initTestCase fails, QtTest runs none of the cases, so they use mWindow without a
        // check of their own.
        QVERIFY(mWindow);
    }

    void init()
    {
        mDesktop->calls.clear();
        // noProgramForThePageIsToldByName sets this to false; without the reset the failure would
        // carry over into the next case.
        mDesktop->SetOpenResult(true);
        mBoxes->shown.clear();
        mShown.clear();
        // Callbacks capture variables of the case that set them, so none may outlive its case.
        mOnShow = nullptr;
    }

    void cleanup()
    {
        // The temporary folder that a case made current is removed when the case returns. Going
        // back here gives the next case a folder that exists.
        QVERIFY(QDir::setCurrent(mStartFolder));
        for (const QPointer<AboutWindow> &about : std::as_const(mShown)) {
            if (about)
                about->close();
        }
    }

    // The window has to go while the application object still exists; main takes that down after
    // the tests.
    void cleanupTestCase() { mWindow.reset(); }

    // ---- Finding the help page ----------------------------------------------------

    void searchOrder_data()
    {
        QTest::addColumn<QStringList>("pages"); // where pages lie: "work", "program", "share"
        QTest::addColumn<bool>("workingFolderReadable");
        QTest::addColumn<QString>("found"); // where the page found lies, or ""

        // Each of the first four rows takes away the place that won in the row before, so together
        // they fix the order: work, program, share, nothing.
        QTest::newRow("working folder first") << QStringList{"work", "program", "share"} << true << "work";
        QTest::newRow("beside the program") << QStringList{"program", "share"} << true << "program";
        QTest::newRow("installed") << QStringList{"share"} << true << "share";
        QTest::newRow("nowhere") << QStringList{} << true << "";
        QTest::newRow("working folder gone") << QStringList{"program"} << false << "program";
        QTest::newRow("working folder gone, nowhere") << QStringList{} << false << "";
    }

    // Only the working folder and the program's folder are handed to FindHelpFile. The installed
    // page must therefore be found relative to the program: from "prefix/bin" to
    // "prefix/share/typorama".
    void searchOrder()
    {
        QFETCH(QStringList, pages);
        QFETCH(bool, workingFolderReadable);
        QFETCH(QString, found);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QMap<QString, QString> folders = {
            {"work", root.filePath("work")},
            {"program", root.filePath("prefix/bin")},
            {"share", root.filePath("prefix/share/typorama")},
        };
        // All three folders are made, even those that get no page, so that a place is passed over
        // for its missing page and not for a missing folder.
        for (const QString &folder : folders)
            QVERIFY(QDir().mkpath(folder));
        for (const QString &where : pages)
            QVERIFY(!WriteHelpPage(folders.value(where)).isEmpty());

        // QString compares a null string equal to an empty one, so either counts as "nowhere".
        const QString expected = found.isEmpty()
                                     ? QString()
                                     : QDir(folders.value(found)).filePath(QStringLiteral("help/index.html"));
        // A working folder that cannot be read is passed as an empty path. With a page beside the
        // program the search must still go on to it.
        QCOMPARE(
            FindHelpFile(workingFolderReadable ? folders.value("work") : QString(), folders.value("program")),
            expected);
    }

    void aHelpFolderWithoutThePageIsPassedOver_data()
    {
        QTest::addColumn<QString>("content"); // what "help" holds
        QTest::newRow("empty help folder") << "";
        QTest::newRow("another page") << "other.html";
        // The slash at the end tells the test to make a folder instead of a file. A path that
        // merely exists is not enough: the page must be a file.
        QTest::newRow("a folder named index.html") << "index.html/";
    }

    void aHelpFolderWithoutThePageIsPassedOver()
    {
        QFETCH(QString, content);
        QTemporaryDir work;
        QTemporaryDir program;
        QVERIFY(QDir().mkpath(work.filePath("help")));
        if (content.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(work.filePath("help/" + content)));
        } else if (!content.isEmpty()) {
            QFile other(work.filePath("help/" + content));
            QVERIFY(other.open(QIODevice::WriteOnly));
        }
        QCOMPARE(FindHelpFile(work.path(), program.path()), QString());
        // The next place is still tried.
        const QString beside = WriteHelpPage(program.path());
        // The unusable "help" folder still lies in the working folder, so this result shows that
        // the search goes past it.
        QCOMPARE(FindHelpFile(work.path(), program.path()), beside);
    }

    void theBuildPutsThePageBesideTheProgram()
    {
        // The tests run from build/tests/commands; the program is build/src.
        const QString page =
            QDir(QCoreApplication::applicationDirPath()).filePath("../../src/help/index.html");
        QFile file(page);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page));
        // The topics below are looked for exactly as written, capitals included, so rewording the
        // page can fail this case.
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY(html.contains(QStringLiteral("<title>Typorama Help</title>")));
        for (const char *topic : {"Installed Fonts", "Show in File Manager", "FontFolders.cfg",
                                  "typorama-activated", "Activate", "slide show"})
            QVERIFY2(html.contains(QLatin1String(topic)), topic);
        // Self-contained: no address on the network.
        QVERIFY(!html.contains(QStringLiteral("http:")));
        // Needs its own check: "https:" does not contain "http:", as the "s" stands before the
        // colon.
        QVERIFY(!html.contains(QStringLiteral("https:")));
    }

    // ---- The Help command --------------------------------------------------------------

    void helpOpensThePageAsAFileUrl_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "fonts";
        QTest::newRow("blanks") << "my fonts  here";
        // In a URL "#" starts the fragment and "%" starts an escape. Left unencoded, the path
        // would end at "fonts " and the rest would be lost.
        QTest::newRow("hash and percent") << "fonts #1 100%";
        QTest::newRow("non-ASCII letters") << QStringLiteral("Schriften äöü ß 字体 Ωμέγα");
        // Here "?" would start a query and cut the path after "a".
        QTest::newRow("question mark and ampersand") << "a?b&c=d";
    }

    void helpOpensThePageAsAFileUrl()
    {
        QFETCH(QString, folder);
        QTemporaryDir root;
        const QString work = root.filePath(folder);
        QVERIFY(QDir().mkpath(work));
        const QString page = WriteHelpPage(work);
        QVERIFY(QDir::setCurrent(work));

        // The menu item and the toolbar button, each once.
        mWindow->Commands()->HelpHelp()->trigger();
        // The menu and the tool bar share one action, so trigger() above stands for the menu item
        // and the click below for the button.
        QAction *button = mWindow->Commands()->HelpHelp();
        QVERIFY(button->isEnabled());
        QTest::mouseClick(mWindow->MainToolbar()->widgetForAction(button), Qt::LeftButton);

        // QStringList(2, page) is a list that holds the page twice, once for each of the two ways.
        QCOMPARE(OpenedPaths(*mDesktop), QStringList(2, page));
        const QUrl url = QUrl::fromEncoded(mDesktop->calls.first().argument.toUtf8());
        // The URL's parts are checked besides the path: a character left unencoded in the folder's
        // name would turn up in the query or the fragment.
        QCOMPARE(url.scheme(), QStringLiteral("file"));
        QVERIFY(url.query().isEmpty());
        QVERIFY(url.fragment().isEmpty());
        QVERIFY(mBoxes->shown.isEmpty());
    }

    void missingHelpIsToldByName_data()
    {
        QTest::addColumn<bool>("helpFolder");
        QTest::newRow("no help folder") << false;
        QTest::newRow("help folder without the page") << true;
    }

    void missingHelpIsToldByName()
    {
        QFETCH(bool, helpFolder);
        // Nothing beside this test program, nor in its share folder.
        QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + "/help/index.html"));
        QTemporaryDir work;
        if (helpFolder)
            QVERIFY(QDir().mkpath(work.filePath("help")));
        QVERIFY(QDir::setCurrent(work.path()));

        // Help is asked for twice, directly and through the button, so two boxes are expected
        // below.
        mWindow->Commands()->ShowHelp();
        QTest::mouseClick(mWindow->MainToolbar()->widgetForAction(mWindow->Commands()->HelpHelp()),
                          Qt::LeftButton);
        QVERIFY(mDesktop->calls.isEmpty());
        // The count is checked before the loop, which would pass without checking anything if the
        // list were empty.
        QCOMPARE(mBoxes->shown.size(), 2);
        for (const auto &box : mBoxes->shown) {
            QCOMPARE(box.icon, framework::MessageBoxIcon::Caution);
            QVERIFY2(box.message.contains(QStringLiteral("\"help/index.html\" cannot be found")),
                     qPrintable(box.message));
        }
    }

    void aWorkingFolderThatWasRemovedOpensNothingAndSaysSo()
    {
        // Held by a pointer so that the folder can be removed in the middle of the case, while it
        // is still the current one.
        auto work = std::make_unique<QTemporaryDir>();
        WriteHelpPage(work->path());
        QVERIFY(QDir::setCurrent(work->path()));
        // Deletes the folder together with its page; the process is left with a current folder
        // that no longer exists.
        work.reset();
        mWindow->Commands()->ShowHelp();
        QVERIFY(mDesktop->calls.isEmpty());
        QCOMPARE(mBoxes->shown.size(), 1);
        QVERIFY(mBoxes->shown.first().message.contains(QStringLiteral("help/index.html")));
    }

    void thePageBesideTheProgramIsFoundFromAnyFolder()
    {
        const QString beside = QCoreApplication::applicationDirPath() + "/help";
        // Must come before the guard is set: the guard removes the whole folder, which is right
        // only if this case made it. A folder left behind would also fail missingHelpIsToldByName.
        QVERIFY(!QFile::exists(beside));
        const auto removeBeside = qScopeGuard([&] { QDir(beside).removeRecursively(); });
        const QString page = WriteHelpPage(QCoreApplication::applicationDirPath());
        QTemporaryDir work;
        // The current folder is empty, so the page can only come from beside the program.
        QVERIFY(QDir::setCurrent(work.path()));

        mWindow->Commands()->ShowHelp();
        QCOMPARE(OpenedPaths(*mDesktop), QStringList{QDir::cleanPath(page)});
    }

    void noProgramForThePageIsToldByName()
    {
        QTemporaryDir work;
        const QString page = WriteHelpPage(work.path());
        QVERIFY(QDir::setCurrent(work.path()));
        mDesktop->SetOpenResult(false);
        mWindow->Commands()->ShowHelp();
        // The recorder notes the call even when it reports failure, so the path that was tried can
        // still be checked.
        QCOMPARE(OpenedPaths(*mDesktop), QStringList{page});
        QCOMPARE(mBoxes->shown.size(), 1);
        QCOMPARE(mBoxes->shown.first().icon, framework::MessageBoxIcon::Caution);
        QCOMPARE(mBoxes->shown.first().message,
                 QStringLiteral("The help page \"%1\" could not be opened: no program to show it could be "
                                "started.")
                     .arg(page));

        // The about window's link says the same.
        mOnShow = [](AboutWindow &about) {
            Press(about.URLLabel(), QPoint(5, 5));
            Release(&about, about.URLLabel()->geometry().center());
            about.close();
        };
        RunAbout();
        // The first box came from the command and the second from the link, so equal messages show
        // that both fail in the same words.
        QCOMPARE(mBoxes->shown.size(), 2);
        QCOMPARE(mBoxes->shown.last().message, mBoxes->shown.first().message);
    }

    // ---- The about window --------------------------------------------------------------

    void aboutShowsNameVersionLinkAndOK()
    {
        // The page must be there for the checks of the link's look: without one the label is
        // neither underlined nor blue and has no pointing hand, as theAddressesAreOurOwn checks.
        QTemporaryDir work;
        WriteHelpPage(work.path());
        QVERIFY(QDir::setCurrent(work.path()));
        mOnShow = [this](AboutWindow &about) {
            QCOMPARE(about.windowTitle(), QStringLiteral("About Typorama"));
            QCOMPARE(about.AppLabel()->text(), QStringLiteral("Typorama - 1.2.0"));
            QCOMPARE(about.URLLabel()->text(), MakerAddresses::ProductPageText());
            QCOMPARE(about.OKButton()->text(), QStringLiteral("OK"));
            QVERIFY(about.OKButton()->isDefault());

            // Fixed at its size, modal to the whole application, a close
            // button and nothing else in its title bar.
            QCOMPARE(about.size(), QSize(599, 204));
            // Equal smallest and largest sizes are what keeps the user from resizing the window.
            QCOMPARE(about.minimumSize(), about.maximumSize());
            QVERIFY(!about.parentWidget());
            // Without a parent, window modality would not block the main window, so it has to be
            // application modality.
            QCOMPARE(about.windowModality(), Qt::ApplicationModal);
            const Qt::WindowFlags flags = about.windowFlags();
            QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
            QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
            QVERIFY(!flags.testFlag(Qt::WindowFullscreenButtonHint));

            QCOMPARE(about.OKButton()->geometry(), QRect(349, 142, 80, 22));
            // Each label about the middle of its design rectangle, and tall
            // enough for its line, descenders and underline included.
            const auto fits = [](QLabel *label, const QRect &design) {
                QCOMPARE(label->x(), design.x());
                QCOMPARE(label->width(), design.width());
                // The label may grow in height, but only evenly about its centre. The design
                // rectangle from y 20 with height 20 ends at 39 and has its centre at 29; a label
                // from 16 to 43 has the same centre and passes.
                QCOMPARE(label->geometry().center().y(), design.center().y());
                QVERIFY(label->height() >= design.height());
                // The text is measured with the label's own font and alignment inside its
                // contents, so a line cut at any side fails.
                const QRect inside = label->contentsRect();
                const QRect line =
                    label->fontMetrics().boundingRect(inside, int(label->alignment()), label->text());
                QVERIFY2(inside.contains(line), qPrintable(label->objectName()));
            };
            fits(about.AppLabel(), QRect(199, 20, 380, 20));
            fits(about.URLLabel(), QRect(199, 52, 380, 20));
            // Both labels may be taller than their design, and their centres are only 32 pixels
            // apart, at y 29 and 61.
            QVERIFY(!about.AppLabel()->geometry().intersects(about.URLLabel()->geometry()));
            QCOMPARE(about.AppLabel()->font().pointSize(), 16);
            QCOMPARE(about.URLLabel()->font().pointSize(), 14);
            QVERIFY(about.URLLabel()->font().underline());
            QCOMPARE(about.URLLabel()->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(!about.AppLabel()->font().underline());
            QCOMPARE(about.AppLabel()->palette().color(QPalette::WindowText), QColor(0x40, 0x00, 0x80));
            QCOMPARE(about.URLLabel()->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0xFF));
            QCOMPARE(about.AppLabel()->alignment(), Qt::AlignCenter);
            QCOMPARE(about.URLLabel()->alignment(), Qt::AlignCenter);

            // The logo is the backdrop: its pixels show where no control is.
            const QImage picture = about.grab().toImage();
            // The picture is in device pixels: at a ratio of 2 it measures 1198 by 408.
            QCOMPARE(picture.size(), QSize(599, 204) * picture.devicePixelRatio());
            // This point lies left of the labels, which start at x 199, and the next one near the
            // bottom right corner, beyond the labels and the button. So both show the backdrop
            // itself.
            QVERIFY(picture.pixelColor(5, 100) != QColor(Qt::white));
            QCOMPARE(picture.pixelColor(picture.width() - 5, picture.height() - 5), QColor(Qt::white));
            // Set to a folder, the variable makes the test save the picture there to be looked at;
            // unset, nothing is written.
            const QString pictures = qEnvironmentVariable("TYPORAMA_PICTURES");
            if (!pictures.isEmpty())
                picture.save(QDir(pictures).filePath(QStringLiteral("about_window.png")));

            QTest::mouseClick(about.OKButton(), Qt::LeftButton);
        };
        RunAbout();
        QCOMPARE(mShown.size(), 1);
        // Closed for good, not hidden.
        QTRY_VERIFY(mShown.first().isNull());
    }

    void everyAboutIsANewWindowWithTheTextSetOnce()
    {
        mOnShow = [](AboutWindow &about) {
            QCOMPARE(about.AppLabel()->text(), QStringLiteral("Typorama - 1.2.0"));
            about.close(); // the title bar's close button
        };
        RunAbout();
        // The window is deleted some time after it is closed, so the pointer is polled while the
        // event loop runs. It has to be null before the next round, which must make a new window.
        QTRY_VERIFY(mShown.last().isNull());
        RunAbout();
        QCOMPARE(mShown.size(), 2);
        QTRY_VERIFY(mShown.last().isNull());
    }

    void oneAboutWindowAtATime()
    {
        // The window is made by this look-up, before the command runs, and has not been shown yet.
        AboutWindow *first = AboutWindow::Instance();
        QCOMPARE(AboutWindow::Instance(), first);
        // The command shows the window that is open.
        mOnShow = [first](AboutWindow &about) {
            QCOMPARE(&about, first);
            QCOMPARE(AboutWindow::Instance(), first);
            // After this click the closed window is still in memory. The comparison below relies
            // on that: a new window cannot have the address of one that still exists. The look-up
            // there makes the window that the end of the case deletes.
            QTest::mouseClick(about.OKButton(), Qt::LeftButton);
            // Closed: not found again, even before it is deleted.
            QVERIFY(AboutWindow::Instance() != &about);
        };
        RunAbout();
        QCOMPARE(mShown.size(), 1);
        QTRY_VERIFY(mShown.first().isNull());
        // The one made by the last look-up, never shown.
        delete AboutWindow::Instance();
    }

    void theLinkOpensOnReleaseWhereverItIs()
    {
        QTemporaryDir work;
        const QString page = WriteHelpPage(work.path());
        QVERIFY(QDir::setCurrent(work.path()));

        mOnShow = [this, page](AboutWindow &about) {
            QLabel *link = about.URLLabel();
            // A press alone opens nothing.
            Press(link, link->rect().center());
            // The link acts on the release, so after the press the record must still be empty.
            QVERIFY(mDesktop->calls.isEmpty());
            // Released away from the label, in an empty part of the window.
            Release(&about, QPoint(560, 190));
            // The label got the press and therefore gets the release too, although the point (560,
            // 190) lies outside it.
            QCOMPARE(OpenedPaths(*mDesktop), QStringList{page});

            // Again, released on the label: once more, and the window stays
            // as it was.
            Press(link, QPoint(5, 5));
            Release(&about, link->geometry().center());
            QCOMPARE(OpenedPaths(*mDesktop), QStringList(2, page));
            QVERIFY(about.isVisible());
            QCOMPARE(link->text(), MakerAddresses::ProductPageText());
            QCOMPARE(about.AppLabel()->text(), QStringLiteral("Typorama - 1.2.0"));

            // A release that follows a press elsewhere is not the label's.
            Press(&about, QPoint(560, 190));
            Release(&about, link->geometry().center());
            // Still the two calls from before: the window took the press in its empty part, so the
            // release over the label goes to the window.
            QCOMPARE(mDesktop->calls.size(), 2);
            about.close();
        };
        RunAbout();
        // What opens is the page, not what the label shows.
        QVERIFY(QUrl::fromEncoded(mDesktop->calls.first().argument.toUtf8()).toString() !=
                MakerAddresses::ProductPageText());
    }

    void theAddressesAreOurOwn()
    {
        // Typorama has no web site: neither address may name one.
        const QString shown = MakerAddresses::ProductPageText();
        QVERIFY(!shown.contains(QStringLiteral("://")));
        QVERIFY(!shown.contains(QStringLiteral("www.")));

        QTemporaryDir work;
        const QString page = WriteHelpPage(work.path());
        QVERIFY(QDir::setCurrent(work.path()));
        // The address is looked up at each call and not kept: the same call gives the page here
        // and nothing once the current folder has changed.
        QCOMPARE(MakerAddresses::WebPage(), QUrl::fromLocalFile(page));

        // With no page anywhere, a click opens nothing.
        QTemporaryDir empty;
        QVERIFY(QDir::setCurrent(empty.path()));
        QVERIFY(MakerAddresses::WebPage().isEmpty());
        mOnShow = [this](AboutWindow &about) {
            // Nor does it look like a link.
            QVERIFY(!about.URLLabel()->font().underline());
            // These are the opposites of what aboutShowsNameVersionLinkAndOK expects when there is
            // a page.
            QVERIFY(about.URLLabel()->cursor().shape() != Qt::PointingHandCursor);
            QVERIFY(about.URLLabel()->palette().color(QPalette::WindowText) != QColor(0x00, 0x00, 0xFF));
            Press(about.URLLabel(), QPoint(5, 5));
            Release(&about, about.URLLabel()->geometry().center());
            QVERIFY(mDesktop->calls.isEmpty());
            // A label without a page ignores the click altogether, so there is no box either,
            // unlike the Help command, which tells of a missing page.
            QVERIFY(mBoxes->shown.isEmpty());
            about.close();
        };
        RunAbout();
    }
};

// The order of the declarations matters, as they are destroyed in reverse: first the test, then
// the application through Startup::Finish, and last the temporary home, which is thus there for as
// long as the application runs.
int main(int argc, char *argv[])
{
    test_support::TemporaryHome home;
    // The application object as start-up makes it, with its version.
    Startup::CreateApplication(argc, argv);
    const auto finish = qScopeGuard([] { Startup::Finish(); });
    HelpAndAboutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "help_and_about_test.moc"
