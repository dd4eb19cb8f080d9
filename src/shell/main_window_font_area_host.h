#pragma once

#include "display/font_area.h"

class MainWindow;

// The main window as its font area sees it: the library and the location
// shown, the collection operations of the panels' menu, and the preview.
class MainWindowFontAreaHost final : public FontAreaHost
{
public:
    explicit MainWindowFontAreaHost(MainWindow &window) : mWindow(window) {}

    std::shared_ptr<library::FontLocations> FontLibrary() const override;
    library::ShownLocation ShownLocation() const override;
    QString ChosenCollectionName() const override;
    void AddSelectedFontsToCollection() override;
    void RemoveSelectedFontsFromCollection() override;
    void ShowFontInPreview(qint64 index) override;
    void StopSlideShow() override;
    void RestartSlideShow() override;
    void ClosePreview() override;

private:
    MainWindow &mWindow;
};
