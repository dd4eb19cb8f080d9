// The main window's side of the preview window: opening it, showing the
// selected font and stepping through the fonts.

#include "preview/preview_window.h"
#include "shell/main_window.h"

void MainWindow::NextPreview() {}
void MainWindow::PreviousPreview() {}
void MainWindow::SelectFont(qint64) {}
void MainWindow::ShowPreviewWindow() {}
void MainWindow::StopPreview() {}
