#include "shell/application.h"

#include "commands/menu_bar.h"
#include "framework/message_box.h"
#include "framework/unhandled_exception.h"
#include "framework/widget_message_box.h"
#include "shell/main_window.h"

#include <QCursor>

Typorama::Typorama(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Typorama"));
    // No display name of its own: Qt appends one, when set, to the title of
    // every window it hands the window system (" — Typorama" after "Loading",
    // after each dialog's title), and the window manager then cuts the
    // dialogs' titles. Each window's title is its own text as it stands; the
    // name the desktop shows comes from the desktop file.
    setDesktopFileName(QStringLiteral("typorama"));
    framework::SetMessageBoxSink(std::make_shared<framework::WidgetMessageBoxSink>());
}

Typorama::~Typorama() = default;

void Typorama::SetVersion(int major, int minor, int bug, int nonRelease, Stage stage,
                          const QString &longVersion, const QString &shortVersion, const QString &packageInfo)
{
    mMajorVersion = major;
    mMinorVersion = minor;
    mBugVersion = bug;
    mNonReleaseVersion = nonRelease;
    mStage = stage;
    mLongVersion = longVersion;
    mShortVersion = shortVersion;
    mPackageInfo = packageInfo;
    setApplicationVersion(shortVersion);
}

bool Typorama::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        framework::ReportUnhandledException(std::current_exception());
        return false;
    }
}

Typorama *App()
{
    return qobject_cast<Typorama *>(QCoreApplication::instance());
}

WaitCursor::WaitCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

namespace Startup {

namespace {
// The application object lives from start-up to the end of Main.
std::unique_ptr<Typorama> &ApplicationObject()
{
    static std::unique_ptr<Typorama> application;
    return application;
}
} // namespace

int Main(int &argc, char **argv)
{
    int exitCode = 1;
    try {
        Setup(argc, argv);
        QMetaObject::invokeMethod(App(), &OpenDefaultWindow, Qt::QueuedConnection);
        exitCode = App()->exec();
    } catch (...) {
        framework::ReportUnhandledException(std::current_exception());
    }
    Finish();
    return exitCode;
}

void Setup(int &argc, char **argv)
{
    // Qt 6 always scales for high-density screens; pass fractional factors
    // through unrounded so a 150 % desktop looks as drawn.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    CreateApplication(argc, argv);
}

void CreateApplication(int &argc, char **argv)
{
    auto &application = ApplicationObject();
    application = std::make_unique<Typorama>(argc, argv);
    application->Constructor();
    application->SetVersion(1, 2, 0, 0, Typorama::Stage::Final, QStringLiteral("Velmaron"),
                            QStringLiteral("1.2.0"), QStringLiteral("Velmaron Typorama"));
}

void Finish()
{
    ApplicationObject().reset();
}

} // namespace Startup

void Startup::OpenDefaultWindow()
{
    MainWindow::Instance()->activateWindow();
}
