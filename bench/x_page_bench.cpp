// What a user sees of a Page Down: the time from the key press sent to the
// X server to the last of the page's drawing reaching it, for the program's
// real window on an X server with a window manager.
//
//   x_page_bench [SOURCE [COUNT]] [--made DIR] [--pages N] [--settle MS]
//
// Run under X (DISPLAY set, a window manager running), for instance:
//
//   Xvfb :68 -screen 0 1920x1080x24 & DISPLAY=:68 openbox &
//   DISPLAY=:68 build/bench/x_page_bench
//
// The fonts are COUNT (default 2000) distinct files made as display_bench
// makes them (in DIR when --made names it, taken again by the next run
// that names it). The window runs in a process of its own on the xcb
// platform, as the program does, its font area showing the files, the first
// page drawn and the keyboard focus on it: in a 1200 x 600 window, then
// maximised by the window manager. This process, a separate X client, sends
// Page Down to it through the XTEST extension and listens to the DAMAGE
// extension on the window (raw rectangles: an event for every drawing that
// reaches the server). A page's time runs from the key press sent to the
// last damage event before none has come for MS (default 100) ms; its
// first frame to the first damage event. A page drawn in more than one
// frame is one whose damage events are more than a frame (16 ms) apart.
// Every page (at most N, default all of the design window's and 40
// maximised) shows fonts never shown before; at the end the window says
// where its font area stands, which must be the page the keys led to. The
// samples are drawn on as many workers as the program takes unless
// SAMPLE_WORKERS=N names a number (0: on the main thread alone). The screen
// should be 1920 x 1080 or more. Prints medians and p90 in ms,
// and last a line for each window:
//
//   x-summary: WINDOW median M p90 P first-frame F more-than-one-frame K/N

#include "bench_fonts.h"
#include "bench_workers.h"
#include "display/font_area.h"
#include "display/font_canvas.h"
#include "framework/controls.h"
#include "library/font_face.h"
#include "library/font_locations.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <chrono>
#include <cstdio>
#include <poll.h>

namespace {

using bench::Figures;

// Damage events further apart than this belong to different frames.
constexpr double kFrameMs = 16;
// The maximised window's pages.
constexpr int kMaximisedPages = 40;

double NowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The window's process: shows the fonts in the program's main window, the
// first page drawn and the canvas focused, prints "window: ID PAGES WIDTH
// HEIGHT PANELS" and runs the event loop until a line comes on its
// standard input.
int RunWindow(const QStringList &files, const QString &size)
{
    if (bench::StartSampleWorkers() > 0)
        std::fprintf(stderr, "The workers were started before their count was set\n");
    MainWindow window;
    if (size == QLatin1String("max")) {
        window.showMaximized();
    } else {
        const QStringList sides = size.split('x');
        window.resize(sides.value(0).toInt(), sides.value(1).toInt());
        window.show();
    }
    // Until the window manager has mapped and sized it.
    for (int i = 0; i < 50 && !window.isActiveWindow(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    window.activateWindow();
    bench::AddToLibrary(*window.FontLocations(), files);
    window.FontArea()->ShowLoadedFonts();
    window.FontArea()->Canvas()->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    const int step = qMax(1, window.FontArea()->ScrollBar()->PageStep());
    const int pages = (int(files.size()) + step - 1) / step - 1;
    std::printf("window: %llu %d %d %d %d\n", static_cast<unsigned long long>(window.winId()), pages,
                window.width(), window.height(), step);
    std::fflush(stdout);
    // A line on standard input ends it, telling where the font area stands.
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::printf("first-shown: %d\n", window.FontArea()->ScrollBar()->Value());
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return QApplication::exec();
}

// The damage of one page: the times its drawing reached the server, from
// the key press, in ms.
QList<double> WaitForDamage(Display *display, int damageEvent, double sent, double settleMs)
{
    QList<double> times;
    const double giveUp = sent + 2000;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damageEvent + XDamageNotify)
                times.append(NowMs() - sent);
        }
        const double now = NowMs();
        const double until = times.isEmpty() ? giveUp : sent + times.last() + settleMs;
        if (now >= until)
            return times;
        poll(&connection, 1, qMax(1, int(until - now)));
    }
}

struct WindowFigures
{
    Figures last;
    Figures first;
    int moreThanOneFrame = 0;
    int noDamage = 0;
};

// Pages through a window of `size` ("WxH" or "max") showing the first
// `count` fonts made in `folder`.
bool RunDriver(const QString &folder, int count, const QString &size, int pageLimit, double settleMs,
               WindowFigures &figures)
{
    QProcess window;
    window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    window.start(QCoreApplication::applicationFilePath(), {"--window", size, folder, QString::number(count)});
    QByteArray line;
    while (!line.startsWith("window: ") && window.waitForReadyRead(30000))
        line = window.readLine();
    const QList<QByteArray> values = line.trimmed().split(' ');
    const Window id = Window(values.value(1).toULongLong());
    const int pages = qMin(values.value(2).toInt(), pageLimit);
    Display *display = XOpenDisplay(nullptr);
    int damageEvent = 0;
    int damageError = 0;
    int xtest[4] = {};
    bool ran = false;
    if (id == 0 || !display) {
        std::fprintf(stderr, "The window did not start, or no X display\n");
    } else if (!XDamageQueryExtension(display, &damageEvent, &damageError) ||
               !XTestQueryExtension(display, &xtest[0], &xtest[1], &xtest[2], &xtest[3])) {
        std::fprintf(stderr, "The X server lacks the DAMAGE or the XTEST extension\n");
    } else {
        const KeyCode pageDown = XKeysymToKeycode(display, XK_Page_Down);
        const Damage damage = XDamageCreate(display, id, XDamageReportRawRectangles);
        XSetInputFocus(display, id, RevertToParent, CurrentTime);
        XSync(display, False);
        // Whatever is still being drawn of the first page.
        WaitForDamage(display, damageEvent, NowMs(), 300);
        for (int page = 0; page < pages; ++page) {
            const double sent = NowMs();
            XTestFakeKeyEvent(display, pageDown, True, CurrentTime);
            XTestFakeKeyEvent(display, pageDown, False, CurrentTime);
            XFlush(display);
            const QList<double> times = WaitForDamage(display, damageEvent, sent, settleMs);
            if (times.isEmpty()) {
                ++figures.noDamage;
                continue;
            }
            figures.first.samples.append(times.first());
            figures.last.samples.append(times.last());
            for (qsizetype i = 1; i < times.size(); ++i) {
                if (times.at(i) - times.at(i - 1) > kFrameMs) {
                    ++figures.moreThanOneFrame;
                    break;
                }
            }
        }
        XDamageDestroy(display, damage);
        ran = true;
        std::printf("%s window, %s x %s, %d Page Downs to never-seen fonts, %s panels a page\n",
                    size == QLatin1String("max") ? "Maximised" : "Design", values.value(3).constData(),
                    values.value(4).constData(), pages, values.value(5).constData());
    }
    if (display)
        XCloseDisplay(display);
    // Every key reached the font area when it stands on the last page
    // paged to.
    window.write("end\n");
    window.waitForFinished(5000);
    const QByteArray rest = window.readAllStandardOutput();
    const int step = values.value(5).toInt();
    const int expected = qMin((figures.last.samples.size() + figures.noDamage) * step, count - step);
    const qsizetype at = rest.indexOf("first-shown: ");
    if (ran && (at < 0 || rest.mid(at + 13).trimmed().toInt() != expected)) {
        std::fprintf(stderr, "The font area is not where the keys sent should have left it\n");
        ran = false;
    }
    if (window.state() != QProcess::NotRunning) {
        window.kill();
        window.waitForFinished();
    }
    return ran;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--window") == 0) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        QApplication application(argc, argv);
        const QStringList arguments = application.arguments();
        return RunWindow(bench::MadeFonts(arguments.value(3), arguments.value(4).toInt()),
                         arguments.value(2));
    }
    QCoreApplication application(argc, argv);
    QString madeFolder;
    int pageLimit = 1 << 30;
    double settleMs = 100;
    QStringList positional;
    const QStringList arguments = application.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--made") && i + 1 < arguments.size())
            madeFolder = arguments.at(++i);
        else if (arguments.at(i) == QLatin1String("--pages") && i + 1 < arguments.size())
            pageLimit = arguments.at(++i).toInt();
        else if (arguments.at(i) == QLatin1String("--settle") && i + 1 < arguments.size())
            settleMs = arguments.at(++i).toDouble();
        else
            positional.append(arguments.at(i));
    }
    const QString source = positional.value(0, QStringLiteral("/usr/share/fonts"));
    const int count = positional.size() > 1 ? positional.at(1).toInt() : 2000;
    if (count < 1 || pageLimit < 1 || settleMs <= kFrameMs || qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "usage: x_page_bench [SOURCE [COUNT]] [--made DIR] [--pages N] [--settle MS]\n"
                             "(under X: DISPLAY set, a window manager running)\n");
        return 2;
    }
    QTemporaryDir temporary;
    QTemporaryDir data;
    if (madeFolder.isEmpty())
        madeFolder = temporary.path();
    if (!bench::MakeDistinctFonts(source, madeFolder, count)) {
        std::fprintf(stderr, "Cannot make the font files in %s\n", qPrintable(madeFolder));
        return 1;
    }
    // The window's process reads and may create its data folder: keep it
    // away from the user's.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QList<std::pair<QString, WindowFigures>> windows;
    for (const auto &[size, limit] : {std::pair{QStringLiteral("1200x600"), pageLimit},
                                      std::pair{QStringLiteral("max"), qMin(pageLimit, kMaximisedPages)}}) {
        WindowFigures figures;
        if (!RunDriver(madeFolder, count, size, limit, settleMs, figures))
            return 1;
        bench::Print("key to last damage", figures.last);
        bench::Print("key to first damage", figures.first);
        std::printf("  %-34s %d of %lld\n", "pages in more than one frame", figures.moreThanOneFrame,
                    static_cast<long long>(figures.last.samples.size()));
        if (figures.noDamage > 0)
            std::printf("  %d pages drew nothing within 2 s\n", figures.noDamage);
        std::fflush(stdout);
        windows.append(
            {size == QLatin1String("max") ? QStringLiteral("maximised") : QStringLiteral("design"), figures});
    }
    for (const auto &[name, figures] : std::as_const(windows)) {
        std::printf("x-summary: %s median %.2f p90 %.2f first-frame %.2f more-than-one-frame %d/%lld\n",
                    qPrintable(name), figures.last.Median(), figures.last.Percentile(0.9),
                    figures.first.Median(), figures.moreThanOneFrame,
                    static_cast<long long>(figures.last.samples.size()));
    }
    return 0;
}
