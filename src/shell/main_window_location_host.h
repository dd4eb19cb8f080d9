#pragma once

#include "locations/location_panel.h"

class MainWindow;

// The main window as its location panel sees it: the library, the font
// tasks, and the font area's selection, caption and box.
class MainWindowLocationHost final : public LocationPanelHost
{
public:
    explicit MainWindowLocationHost(MainWindow &window) : mWindow(window) {}

    std::shared_ptr<library::FontLocations> FontLibrary() const override;
    bool TaskRunning() const override;
    void LoadShownLocation() override;
    QList<qint64> SelectedFonts() const override;
    void SetFontAreaCaption(const QString &caption) override;
    void ClearFontArea() override;
    void ResetFontArea() override;
    QWidget *FontAreaWidget() const override;

private:
    MainWindow &mWindow;
};
