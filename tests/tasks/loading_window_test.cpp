#include "framework/progress_bar.h"
#include "tasks/loading_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace {

// A stand-in for the main window that the loading window opens over.
class Owner : public QMainWindow
{
public:
    // Small enough that the offscreen screen (800 x 600) holds it whole, so
    // Qt need not push the dialog back onto the screen.
    Owner()
    {
        resize(600, 400);
        move(60, 40);
    }
};

// Counts the paint events that reach a widget.
class PaintCounter : public QObject
{
public:
    PaintCounter(QWidget *widget, int &paints) : mPaints(paints) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++mPaints;
        return false;
    }

private:
    int &mPaints;
};

} // namespace

class LoadingWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void opensAtOnceAsLaidOut()
    {
        Owner owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        LoadingWindow window(&owner);
        // Visible without anyone showing it, and the caller was not held up.
        QVERIFY(window.isVisible());
        QCOMPARE(window.Title(), QStringLiteral("Loading"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Loading"));
        QVERIFY(window.LoadingLabel()->text().isEmpty());
        QCOMPARE(window.LoadingLabel()->textFormat(), Qt::PlainText);
        QVERIFY(window.ProgressBar1()->Indeterminate());
        QCOMPARE(window.ProgressBar1()->MaximumValue(), 100);
        QCOMPARE(window.ProgressBar1()->Value(), 0.0);
        QCOMPARE(window.CancelButton()->text(), QStringLiteral("Cancel"));
        QVERIFY(!window.CancelButton()->isDefault());
        QVERIFY(!window.Cancel());
        QVERIFY(!window.IsClosed());

        QCOMPARE(window.size(), QSize(318, 128));
        QCOMPARE(window.LoadingLabel()->geometry(), QRect(20, 20, 278, 20));
        QCOMPARE(window.ProgressBar1()->geometry(), QRect(20, 52, 278, 20));
        QCOMPARE(window.CancelButton()->geometry(), QRect(119, 86, 80, 22));
    }

    void isAMovableModalDialogWithoutCloseOrSizeButtons()
    {
        Owner owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        LoadingWindow window(&owner);
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QVERIFY(window.isModal());
        QCOMPARE(window.windowModality(), Qt::ApplicationModal);
        QCOMPARE(QApplication::activeModalWidget(), &window);
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(window.minimumSize(), window.maximumSize());

        // Centred over its owner.
        const QPoint offset = window.frameGeometry().center() - owner.frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("off by %1, %2").arg(offset.x()).arg(offset.y())));

        // The user may move it.
        window.move(window.pos() + QPoint(40, 30));
        QVERIFY(window.isVisible());
    }

    // Every way the user has of dismissing the window only asks the task to
    // stop: the window stays until the task's end closes it.
    void everyDismissalPressesCancel_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << QStringLiteral("button");
        QTest::newRow("Space on the focused button") << QStringLiteral("space");
        QTest::newRow("Esc on the focused button") << QStringLiteral("escape focused");
        QTest::newRow("Esc on the window") << QStringLiteral("escape window");
        QTest::newRow("window manager's close") << QStringLiteral("close request");
        QTest::newRow("close()") << QStringLiteral("close");
    }

    void everyDismissalPressesCancel()
    {
        QFETCH(QString, how);
        Owner owner;
        owner.show();
        LoadingWindow window(&owner);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), window.CancelButton());

        for (int press = 0; press < 2; ++press) {
            if (how == QLatin1String("button")) {
                QTest::mouseClick(window.CancelButton(), Qt::LeftButton);
            } else if (how == QLatin1String("space")) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            } else if (how == QLatin1String("escape focused")) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            } else if (how == QLatin1String("escape window")) {
                QTest::keyClick(&window, Qt::Key_Escape);
            } else if (how == QLatin1String("close request")) {
                QCloseEvent request;
                QCoreApplication::sendEvent(window.windowHandle(), &request);
                QVERIFY(!request.isAccepted());
            } else {
                QVERIFY(!window.close());
            }
            QVERIFY(window.Cancel());
            QVERIFY(window.isVisible());
            QVERIFY(!window.IsClosed());
            QVERIFY(window.CancelButton()->isEnabled());
        }
        QCOMPARE(window.Title(), QStringLiteral("Loading"));
        QVERIFY(window.LoadingLabel()->text().isEmpty());
    }

    void enterDoesNotCancel()
    {
        Owner owner;
        owner.show();
        LoadingWindow window(&owner);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_Return);
        QTest::keyClick(&window, Qt::Key_Enter);
        QVERIFY(!window.Cancel());
        QVERIFY(window.isVisible());
    }

    void closeEndsTheWindowForGood()
    {
        Owner owner;
        owner.show();
        QPointer<LoadingWindow> window = new LoadingWindow(&owner);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::mouseClick(window->CancelButton(), Qt::LeftButton);

        window->Close();
        QVERIFY(window->IsClosed());
        QVERIFY(!window->isVisible());
        QVERIFY(!window->isModal() || QApplication::activeModalWidget() != window);
        QCoreApplication::processEvents();
        // The object lives on, its flag readable and writable.
        QVERIFY(window);
        QVERIFY(window->Cancel());
        window->SetCancel(false);
        QVERIFY(!window->Cancel());

        // A closed window is never shown again.
        window->Show(&owner);
        QVERIFY(!window->isVisible());
        delete window;
    }

    void showBringsItInFrontOfItsOwner()
    {
        Owner owner;
        owner.show();
        LoadingWindow window(&owner);
        window.hide();
        window.Show(&owner);
        QVERIFY(window.isVisible());
        QCOMPARE(window.parentWidget(), &owner);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.SetTitle(QStringLiteral("Loading Fonts"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Loading Fonts"));
        window.Refresh(true);
        window.Refresh(false);
    }

    // The count and the bar always hold the last values given, but are
    // painted at most once a frame: a value given within a frame of the last
    // one painted waits for the next frame.
    void progressIsPaintedAtMostOnceAFrame()
    {
        Owner owner;
        owner.show();
        LoadingWindow window(&owner);
        window.ProgressBar1()->SetIndeterminate(false);
        window.ProgressBar1()->SetMaximumValue(1000);
        int paints = 0;
        PaintCounter counter(window.ProgressBar1(), paints);

        window.ShowProgress(1, QStringLiteral("1 of 1000"));
        QVERIFY(window.ProgressBar1()->updatesEnabled());
        for (int step = 2; step <= 4; ++step)
            window.ShowProgress(step, QStringLiteral("%1 of 1000").arg(step));
        QCOMPARE(window.ProgressBar1()->Value(), 4.0);
        QCOMPARE(window.LoadingLabel()->text(), QStringLiteral("4 of 1000"));
        // Nothing of the steps after the first is painted within the frame.
        QVERIFY(!window.ProgressBar1()->updatesEnabled());
        QVERIFY(!window.LoadingLabel()->updatesEnabled());
        // The next frame paints the last values.
        QTRY_VERIFY(window.ProgressBar1()->updatesEnabled() && window.LoadingLabel()->updatesEnabled());
        QTRY_VERIFY(paints > 0);
        QCOMPARE(window.ProgressBar1()->value(), 4);

        // The end paints what waits at once.
        window.ShowProgress(500, QStringLiteral("500 of 1000"));
        window.ShowProgress(501, QStringLiteral("501 of 1000"));
        window.Close();
        QVERIFY(window.ProgressBar1()->updatesEnabled());
        QVERIFY(window.LoadingLabel()->updatesEnabled());
    }
};

QTEST_MAIN(LoadingWindowTest)

#include "loading_window_test.moc"
