#include "shell/main_window_location_host.h"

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
    mWindow.Tasks()->Start(FontTasks::Kind::Load);
}

QList<qint64> MainWindowLocationHost::SelectedFonts() const
{
    return mWindow.SelectedFonts();
}

void MainWindowLocationHost::SetFontAreaCaption(const QString &caption)
{
    mWindow.FontBox()->setTitle(caption);
}

void MainWindowLocationHost::ClearFontArea()
{
    mWindow.ClearFontDisplay();
}

void MainWindowLocationHost::ResetFontArea()
{
    mWindow.ResetFontDisplay();
}

QWidget *MainWindowLocationHost::FontAreaWidget() const
{
    return mWindow.FontBox();
}
