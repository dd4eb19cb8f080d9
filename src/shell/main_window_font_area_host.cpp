#include "shell/main_window_font_area_host.h"

#include "framework/exceptions.h"
#include "framework/list_box.h"
#include "preview/preview_controller.h"
#include "shell/main_window.h"

std::shared_ptr<library::FontLocations> MainWindowFontAreaHost::FontLibrary() const
{
    return mWindow.FontLocations();
}

library::ShownLocation MainWindowFontAreaHost::ShownLocation() const
{
    return mWindow.Shown();
}

QString MainWindowFontAreaHost::ChosenCollectionName() const
{
    const framework::ListBox *list =
        framework::CheckNotNil(mWindow.CollectionListBox(), "the collection list");
    const int row = list->SelectedRowIndex();
    return row >= 0 ? list->RowTextAt(row) : QString();
}

void MainWindowFontAreaHost::AddSelectedFontsToCollection()
{
    mWindow.AddSelectedFontsToCollection();
}

void MainWindowFontAreaHost::RemoveSelectedFontsFromCollection()
{
    mWindow.RemoveSelectedFontsFromCollection();
}

void MainWindowFontAreaHost::ShowFontInPreview(qint64 index)
{
    mWindow.Preview()->ShowFont(index);
}

void MainWindowFontAreaHost::StopSlideShow()
{
    mWindow.Preview()->Stop();
}

void MainWindowFontAreaHost::RestartSlideShow()
{
    mWindow.Preview()->Restart();
}

void MainWindowFontAreaHost::ClosePreview()
{
    mWindow.Preview()->Close();
}
