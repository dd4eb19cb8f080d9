// The font area of the main window: the panel pool, the views, scrolling,
// selection, the current list, styles and the status texts.

#include "display/font_panel.h"
#include "shell/main_window.h"

#include <QTimer>

namespace {
// After a resize, the font area is laid out again once the size has settled.
constexpr int kResizeRedrawDelayMs = 200;
} // namespace

void MainWindow::Event_Resized()
{
    // One redraw once the size has settled: a drag of the window's edge sends
    // many resize events, and only the last size needs laying out.
    static const char *const kTimerName = "ResizeRedrawTimer";
    auto *timer = findChild<QTimer *>(QString::fromLatin1(kTimerName), Qt::FindDirectChildrenOnly);
    if (!timer) {
        timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(kTimerName));
        timer->setSingleShot(true);
        timer->setInterval(kResizeRedrawDelayMs);
        connect(timer, &QTimer::timeout, this, &MainWindow::UpdateFontDisplay);
    }
    timer->start();
}

void MainWindow::FontSearchBox_Pressed() {}
void MainWindow::FontSearchBox_TextChanged() {}
void MainWindow::FontScrollbar_ValueChanged() {}
void MainWindow::PreviewBoxSizePopupMenu_SelectionChanged(int) {}
void MainWindow::FontTypePopupMenu_SelectionChanged(int) {}
void MainWindow::FontCanvas_FocusReceived() {}
void MainWindow::FontCanvas_FocusLost() {}
bool MainWindow::FontCanvas_KeyDown(const QString &)
{
    return false;
}
void MainWindow::FontCanvas_MouseUp(int, int) {}
bool MainWindow::FontCanvas_MouseWheel(int, int, int, int)
{
    return true;
}
void MainWindow::FontSizePopupMenu_SelectionChanged(int) {}
void MainWindow::RightButton_Pressed() {}
void MainWindow::CenterButton_Pressed() {}
void MainWindow::LeftButton_Pressed() {}
void MainWindow::BoldCheckBox_ValueChanged() {}
void MainWindow::ItalicCheckBox_ValueChanged() {}
void MainWindow::UnderlineCheckBox_ValueChanged() {}
void MainWindow::LocationSplitter_MouseUp(int, int) {}
void MainWindow::ClearFontDisplay() {}
void MainWindow::CreateFontPanels(qint64) {}
void MainWindow::FontPanelClicked(FontPanelContainer *) {}
void MainWindow::FontPanelDoubleClicked(FontPanelContainer *) {}
void MainWindow::FontPanelRightClicked(FontPanelContainer *) {}
QList<std::shared_ptr<library::FontFace>> MainWindow::GetCurrentFonts()
{
    return {};
}
QString MainWindow::GetFontStatusMessage()
{
    return {};
}
void MainWindow::InitialFontDisplay() {}
void MainWindow::ResetFontDisplay() {}
void MainWindow::UpdateFontAlignment() {}
void MainWindow::UpdateFontBoxDisplay() {}
void MainWindow::UpdateFontColumnDisplay() {}
void MainWindow::UpdateFontDisplay() {}
void MainWindow::UpdateFontLineDisplay() {}
void MainWindow::UpdateFontPreviewSize() {}
void MainWindow::UpdateFontSelected() {}
void MainWindow::UpdateFontStatus() {}
void MainWindow::UpdateFontText() {}
void MainWindow::UpdateFontTypeComboList() {}
