#include "tasks/loading_window.h"

LoadingWindow::LoadingWindow(QWidget *parent) : QDialog(parent) {}
