/*
 * Links the preview to the library, the font area's fonts and sample text, and the location
 * panel's add operation. Every method is a direct call through the window, which must outlive this
 * object and have its parts in place.
 */
#pragma once

#include "display/font_area.h"
#include "locations/location_panel.h"
#include "preview/preview_controller.h"
#include "shell/main_window.h"

// The main window as its preview controller sees it.
class MainWindowPreviewHost final : public PreviewControllerHost
{
public:
    explicit MainWindowPreviewHost(MainWindow &window) : mWindow(window) {}

    // A bare pointer without ownership: it stays valid only while the window or another holder
    // keeps the library.
    const library::FontLocations *Library() const override { return mWindow.FontLocations().get(); }
    QList<std::shared_ptr<library::FontFace>> CurrentFonts() override
    {
        return mWindow.FontArea()->CurrentFonts();
    }
    QList<qint64> SelectedFonts() const override { return mWindow.FontArea()->SelectedFonts(); }
    QString SampleText() const override { return mWindow.FontArea()->SampleText(); }
    bool SampleTextIsProgramSample() const override
    {
        return mWindow.FontArea()->SampleTextIsProgramSample();
    }
    void SetSampleText(const QString &text) override { mWindow.FontArea()->SetSampleText(text); }
    // The true argument is the sole difference from SetSampleText; it marks the text as the
    // program's own sample.
    void SetProgramSampleText(const QString &text) override { mWindow.FontArea()->SetSampleText(text, true); }
    void ShowSampleText() override { mWindow.FontArea()->ShowSampleText(); }
    void AddFontToCollection(qint64 index) override { mWindow.Locations()->AddFontToCollection(index); }

private:
    MainWindow &mWindow;
};
