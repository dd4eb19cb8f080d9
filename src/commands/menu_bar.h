#pragma once

#include <QMenuBar>

class Commands;
class QMenu;

// The main window's menu bar: File, Font, View and Help, holding the
// commands' actions, built once and never changed afterwards except for the
// enabled state of the commands that depend on the window's state. Each
// window makes its own bar and owns it.
class MainMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    explicit MainMenuBar(const Commands &commands, QWidget *parent = nullptr);
    ~MainMenuBar() override;

    QMenu *FileMenu() const { return mFileMenu; }
    QMenu *FontMenu() const { return mFontMenu; }
    QMenu *ViewMenu() const { return mViewMenu; }
    QMenu *HelpMenu() const { return mHelpMenu; }

signals:
    // The user opened one of the menus (with the mouse or the keyboard),
    // raised just before it shows, so that the commands that depend on the
    // window's state can be brought up to date.
    void MenuAboutToShow();

private:
    QMenu *AddMenu(const char *name, const char *title);

    // Owned by the bar (their Qt parent).
    QMenu *mFileMenu = nullptr;
    QMenu *mFontMenu = nullptr;
    QMenu *mViewMenu = nullptr;
    QMenu *mHelpMenu = nullptr;
};
