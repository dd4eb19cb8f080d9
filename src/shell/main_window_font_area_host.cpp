/*
 * Answers the font area's questions about the library and the chosen location, and passes its
 * requests on to the location panel and the preview. Nothing is stored between calls, so each
 * answer reflects the window's parts at that moment.
 */
#include "shell/main_window_font_area_host.h"

#include "framework/exceptions.h"
#include "framework/list_box.h"
#include "locations/location_panel.h"
#include "preview/preview_controller.h"
#include "shell/main_window.h"

std::shared_ptr<library::FontLocations> MainWindowFontAreaHost::FontLibrary() const
{
    // Returned by value, so the caller shares ownership and can keep the library alive beyond the
    // window.
    return mWindow.FontLocations();
}

library::ShownLocation MainWindowFontAreaHost::ShownLocation() const
{
    return mWindow.Locations()->Shown();
}

QString MainWindowFontAreaHost::ChosenCollectionName() const
{
    const framework::ListBox *list = mWindow.Locations()->CollectionList();
    const int row = list->SelectedRowIndex();
    // A negative index means no row is chosen and gives an empty name; row 0 is a valid choice.
    return row >= 0 ? list->RowTextAt(row) : QString();
}

void MainWindowFontAreaHost::AddSelectedFontsToCollection()
{
    mWindow.Locations()->AddSelectedFontsToCollection();
}

void MainWindowFontAreaHost::RemoveSelectedFontsFromCollection()
{
    mWindow.Locations()->RemoveSelectedFontsFromCollection();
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
