#pragma once

// Opening the main window as the user first meets it, for the tests that
// drive the whole window: shown, on screen, its opening run (the lists read,
// the font area opened). The tests that need a window of their own make it
// here rather than each in its own way.

#include "shell/main_window.h"

#include <QTest>

#include <memory>

namespace test_support {

// Shows `window` and waits until the window system has put it on screen;
// false when it never came.
inline bool OpenWindow(MainWindow &window)
{
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// A new main window, opened as above; null when it never came on screen.
inline std::unique_ptr<MainWindow> OpenWindow()
{
    auto window = std::make_unique<MainWindow>();
    if (!OpenWindow(*window))
        return nullptr;
    return window;
}

} // namespace test_support
