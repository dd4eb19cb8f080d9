#pragma once

#include "locations/location_panel.h"
#include "preview/preview_controller.h"
#include "shell/main_window.h"

// The main window as its preview controller sees it.
class MainWindowPreviewHost final : public PreviewControllerHost
{
public:
    explicit MainWindowPreviewHost(MainWindow &window) : mWindow(window) {}

    const library::FontLocations *Library() const override { return mWindow.FontLocations().get(); }
    QList<std::shared_ptr<library::FontFace>> CurrentFonts() override { return mWindow.GetCurrentFonts(); }
    QList<qint64> SelectedFonts() const override { return mWindow.SelectedFonts(); }
    QString SampleText() const override { return mWindow.PreviewText(); }
    void SetSampleText(const QString &text) override { mWindow.SetPreviewText(text); }
    void ShowSampleText() override { mWindow.UpdateFontText(); }
    void AddFontToCollection(qint64 index) override { mWindow.Locations()->AddFontToCollection(index); }

private:
    MainWindow &mWindow;
};
