#include "shell/main_window.h"

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Typorama"));
    resize(1200, 600);
}

MainWindow::~MainWindow() = default;
