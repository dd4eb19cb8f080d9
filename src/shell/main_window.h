#pragma once

#include <QMainWindow>

#include <memory>

class Commands;
class FontArea;
class FontTasks;
class LocationPanel;
class MainMenuBar;
class MainToolBar;
class PreviewController;
class QGroupBox;
class QLabel;

namespace library {
class FontLocations;
} // namespace library

// The program's one main window. It is made of parts that own their state
// and controls:
//   LocationPanel (locations/)   the folder and collection lists, the shown
//                                location, the list and membership commands
//   FontArea (display/)          the fonts of the shown location, their
//                                views, the selection, search, the styles
//   FontTasks (tasks/)           loading, activating and deactivating fonts
//   PreviewController (preview/) the preview window
//   Commands (commands/)         one QAction per command, shown by the
//                                MainMenuBar and the MainToolBar
// A part takes what it reads in its constructor (the library object, another
// part by const reference) and asks for everything else by a signal. The
// window makes the parts, places them at their design rectangles, connects
// every signal to the slot that does the work in ConnectParts(), gathers the
// facts that enable the commands, and keeps the library object and the
// status line.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The open main window; makes and opens one when none is open.
    static MainWindow *Instance();

    // The library object, made with the window.
    const std::shared_ptr<library::FontLocations> &FontLocations() const { return mFontLocations; }

    // The parts.
    LocationPanel *Locations() const { return mLocations; }
    ::FontArea *FontArea() const { return mFontArea; }
    FontTasks *Tasks() const { return mTasks; }
    PreviewController *Preview() const { return mPreview; }
    ::Commands *Commands() const { return mCommands; }

    MainMenuBar *MainMenu() const { return mMainMenu; }
    MainToolBar *MainToolbar() const { return mMainToolbar; }
    QGroupBox *StatusBox() const { return mStatusBox; }
    QLabel *StatusLabel() const { return mStatusLabel; }

    // Shows the text on the status line.
    void UpdateStatus(const QString &text);
    // Sets the tooltip of the status line's text; each new text clears it.
    void SetStatusToolTip(const QString &toolTip);
    // Switches the commands on and off from the parts' state of the moment.
    void UpdateCommands();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The window's frame: its menu bar, title, flags and the content area
    // whose anchored layout places the parts.
    void SetUpFrame();
    // Makes the parts and the status line and places them.
    void CreateParts();
    // Makes the commands, the menu bar and the tool bar that show them.
    void CreateCommands();
    // Connects the parts' signals to the slots of the parts that act on them.
    void ConnectParts();
    // The first showing: the library made, the lists read, the font area
    // readied.
    void OnFirstShown();
    // The window became the active one.
    void OnActivated();

    std::shared_ptr<library::FontLocations> mFontLocations;

    // The parts and controls, owned by their Qt parents.
    LocationPanel *mLocations = nullptr;
    ::FontArea *mFontArea = nullptr;
    FontTasks *mTasks = nullptr;
    PreviewController *mPreview = nullptr;
    ::Commands *mCommands = nullptr;
    MainMenuBar *mMainMenu = nullptr;
    MainToolBar *mMainToolbar = nullptr;
    QGroupBox *mStatusBox = nullptr;
    QLabel *mStatusLabel = nullptr;

    QWidget *mContentArea = nullptr;
    bool mOpened = false;
    bool mActivatedBefore = false;
    // A status text written while another window was active (a question's
    // answer, told as the question closes): the next activation leaves it
    // for the user to read rather than writing the start prompt over it.
    bool mStatusWrittenWhileInactive = false;
};
