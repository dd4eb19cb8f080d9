/*
 * Gives the location panel its view of the font tasks and the font area, reaching both through the
 * window on each call. Loading is the one request here that takes two ordered steps.
 */
#include "shell/main_window_location_host.h"

#include "display/font_area.h"
#include "shell/main_window.h"
#include "tasks/font_tasks.h"

#include <QGroupBox>

std::shared_ptr<library::FontLocations> MainWindowLocationHost::FontLibrary() const
{
    return mWindow.FontLocations();
}

bool MainWindowLocationHost::TaskRunning() const
{
    return mWindow.Tasks()->IsRunning();
}

void MainWindowLocationHost::LoadShownLocation()
{
    // The tasks get the panel's current location before the start, so the load does not run on one
    // set earlier.
    mWindow.Tasks()->SetShownLocation(mWindow.Locations()->Shown());
    mWindow.Tasks()->Start(FontTasks::Kind::Load);
}

QList<qint64> MainWindowLocationHost::SelectedFonts() const
{
    return mWindow.FontArea()->SelectedFonts();
}

void MainWindowLocationHost::SetFontAreaCaption(const QString &caption)
{
    mWindow.FontArea()->setTitle(caption);
}

void MainWindowLocationHost::ClearFontArea()
{
    mWindow.FontArea()->ClearFontDisplay();
}

void MainWindowLocationHost::ResetFontArea()
{
    mWindow.FontArea()->ResetFontDisplay();
}

QWidget *MainWindowLocationHost::FontAreaWidget() const
{
    return mWindow.FontArea();
}
