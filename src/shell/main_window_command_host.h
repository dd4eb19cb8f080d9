#pragma once

#include "commands/commands.h"

class MainWindow;

// The main window's side of its commands: the operations they start and the
// facts that decide which of them are on, read from the window's state.
class MainWindowCommandHost final : public CommandHost
{
public:
    explicit MainWindowCommandHost(MainWindow &window) : mWindow(window) {}

    Commands::Facts CurrentFacts() const override;
    Commands::LocationKind ShownLocationKind() const override;
    void NewLocation(Commands::LocationKind kind) override;
    void EditLocation(Commands::LocationKind kind) override;
    void DeleteLocation(Commands::LocationKind kind) override;
    void AddSelectedFontsToCollection() override;
    void RemoveSelectedFontsFromCollection() override;
    void CopyCollectionToFolder() override;
    void ActivateFonts() override;
    void DeactivateFonts() override;
    void ToggleFontLocations() override;
    void ShowView(FontArea::View view) override;
    void ShowPreviewWindow() override;

private:
    MainWindow &mWindow;
};
