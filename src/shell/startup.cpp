#include "shell/startup.h"

#include "common/application.h"
#include "framework/unhandled_exception.h"
#include "shell/main_window.h"

#include <memory>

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
        QMetaObject::invokeMethod(ApplicationObject().get(), &OpenDefaultWindow, Qt::QueuedConnection);
        exitCode = ApplicationObject()->exec();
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
    ApplicationObject() = std::make_unique<Typorama>(argc, argv);
}

void OpenDefaultWindow()
{
    MainWindow::Instance()->activateWindow();
}

void Finish()
{
    ApplicationObject().reset();
}

} // namespace Startup
