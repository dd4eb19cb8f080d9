// The main window's background tasks: loading, activating and deactivating
// fonts, with their progress messages.

#include "framework/cooperative_thread.h"
#include "shell/main_window.h"

framework::Task MainWindow::FontLoadingThread_Run(framework::CooperativeThread &)
{
    co_return;
}

void MainWindow::FontLoadingThread_UserInterfaceUpdate(const framework::UserInterfaceMessages &) {}

framework::Task MainWindow::FontActivatingThread_Run(framework::CooperativeThread &)
{
    co_return;
}

void MainWindow::FontActivatingThread_UserInterfaceUpdate(const framework::UserInterfaceMessages &) {}

framework::Task MainWindow::FontDeactivatingThread_Run(framework::CooperativeThread &)
{
    co_return;
}

void MainWindow::FontDeactivatingThread_UserInterfaceUpdate(const framework::UserInterfaceMessages &) {}
