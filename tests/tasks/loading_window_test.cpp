#include "framework/progress_bar.h"
#include "tasks/loading_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <functional>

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

// Calls `shown` with every loading window as it is shown, before the window
// system has it.
class ShowGrabber : public QObject
{
public:
    explicit ShowGrabber(std::function<void(LoadingWindow &)> shown) : mShown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }
    ~ShowGrabber() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *window = qobject_cast<LoadingWindow *>(object))
                mShown(*window);
        }
        return false;
    }

private:
    std::function<void(LoadingWindow &)> mShown;
};

// How far from its left edge the bar in `shot`, at `bar`, is drawn in the
// highlight colour (its filled part), along its middle row.
int FilledWidth(const QImage &shot, const QRect &bar)
{
    const QColor highlight = QApplication::palette().color(QPalette::Highlight);
    const int y = bar.center().y();
    int filled = 0;
    for (int x = bar.left(); x <= bar.right(); ++x) {
        const QColor pixel = shot.pixelColor(x, y);
        if (qAbs(pixel.hue() - highlight.hue()) <= 12 && pixel.saturation() > 60)
            filled = x - bar.left() + 1;
    }
    return filled;
}

// Whether `rect` of `shot` holds dark text pixels.
bool HasText(const QImage &shot, const QRect &rect)
{
    int dark = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (qGray(shot.pixel(x, y)) < 100)
                ++dark;
        }
    }
    return dark > 20;
}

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
        QVERIFY(window.ProgressBar()->Indeterminate());
        QCOMPARE(window.ProgressBar()->MaximumValue(), 100);
        QCOMPARE(window.ProgressBar()->Value(), 0.0);
        QCOMPARE(window.CancelButton()->text(), QStringLiteral("Cancel"));
        QVERIFY(!window.CancelButton()->isDefault());
        QVERIFY(!window.Cancel());
        QVERIFY(!window.IsClosed());

        QCOMPARE(window.size(), QSize(318, 128));
        QCOMPARE(window.LoadingLabel()->geometry(), QRect(20, 20, 278, 20));
        QCOMPARE(window.ProgressBar()->geometry(), QRect(20, 52, 278, 20));
        QCOMPARE(window.CancelButton()->geometry(), QRect(119, 86, 80, 22));
    }

    // A task's window shows itself whole from the start: what a grab of it
    // at its Show event holds is what the user first sees, the task's title
    // in the label and the bar, laid out at their places.
    void aTasksWindowIsWholeWhenItShows()
    {
        Owner owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QImage atShow;
        QString titleAtShow;
        ShowGrabber grabber([&](LoadingWindow &shown) {
            atShow = shown.grab().toImage();
            titleAtShow = shown.windowTitle();
        });

        LoadingWindow window(&owner, QStringLiteral("Loading Fonts"));
        QVERIFY(!atShow.isNull());
        QCOMPARE(titleAtShow, QStringLiteral("Loading Fonts"));
        QCOMPARE(window.LoadingLabel()->text(), QStringLiteral("Loading Fonts"));
        const qreal scale = atShow.devicePixelRatio();
        const auto inShot = [scale](const QRect &rect) {
            return QRect((QPointF(rect.topLeft()) * scale).toPoint(), (QSizeF(rect.size()) * scale).toSize());
        };
        QCOMPARE(window.LoadingLabel()->geometry(), QRect(20, 20, 278, 20));
        QVERIFY(HasText(atShow, inShot(window.LoadingLabel()->geometry())));
        // The bar's frame stands out from the window's background.
        const QRect bar = inShot(window.ProgressBar()->geometry());
        const QColor background = atShow.pixelColor(inShot(QRect(5, 5, 1, 1)).topLeft());
        int differing = 0;
        for (int x = bar.left(); x <= bar.right(); ++x) {
            for (int y : {bar.top(), bar.center().y(), bar.bottom()})
                differing += atShow.pixelColor(x, y) != background ? 1 : 0;
        }
        QVERIFY2(differing > bar.width(), qPrintable(QString::number(differing)));
        QVERIFY(!window.Painted());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(window.Painted());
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

    // The bar and the count always hold the last values given; the count's
    // repaints for many steps in a row are gathered into one paint.
    void manyStepsCostFewPaints()
    {
        Owner owner;
        owner.show();
        LoadingWindow window(&owner);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.ProgressBar()->SetIndeterminate(false);
        window.ProgressBar()->SetMaximumValue(1000);
        QCoreApplication::processEvents();
        int paints = 0;
        PaintCounter counter(window.LoadingLabel(), paints);

        for (int step = 1; step <= 50; ++step) {
            window.ShowProgress(step, QStringLiteral("%1 of 1000").arg(step));
            QCOMPARE(window.ProgressBar()->Value(), double(step));
            QCOMPARE(window.LoadingLabel()->text(), QStringLiteral("%1 of 1000").arg(step));
        }
        QCOMPARE(window.ProgressBar()->value(), 50);
        QTRY_VERIFY(paints > 0);
        QTest::qWait(50);
        QVERIFY2(paints <= 2, qPrintable(QString::number(paints)));

        window.ShowProgress(501, QStringLiteral("501 of 1000"));
        window.Close();
        QCOMPARE(window.LoadingLabel()->text(), QStringLiteral("501 of 1000"));
        QCOMPARE(window.ProgressBar()->value(), 501);
    }

    // Whenever the window is painted, within a frame of the last count or
    // long after it, the picture holds the bar's filled part and the count.
    void everyPictureShowsTheBarAndTheCount()
    {
        Owner owner;
        owner.show();
        LoadingWindow window(&owner);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.ProgressBar()->SetIndeterminate(false);
        window.ProgressBar()->SetMaximumValue(100);

        const QRect bar = window.ProgressBar()->geometry();
        const QRect label = window.LoadingLabel()->geometry();
        for (int step = 10; step <= 100; step += 10) {
            // Two steps within one frame.
            window.ShowProgress(step - 5, QStringLiteral("Loading Fonts: (%1 of 100)").arg(step - 5));
            window.ShowProgress(step, QStringLiteral("Loading Fonts: (%1 of 100)").arg(step));
            // Painted now, and again a moment later.
            for (int picture = 0; picture < 2; ++picture) {
                const QImage shot = window.grab().toImage();
                QVERIFY2(FilledWidth(shot, bar) >= bar.width() * step / 100 - 6,
                         qPrintable(QStringLiteral("step %1: bar filled %2 of %3")
                                        .arg(step)
                                        .arg(FilledWidth(shot, bar))
                                        .arg(bar.width())));
                QVERIFY2(HasText(shot, label), qPrintable(QStringLiteral("step %1: no count").arg(step)));
                QTest::qWait(40);
            }
        }
    }
};

QTEST_MAIN(LoadingWindowTest)

#include "loading_window_test.moc"
