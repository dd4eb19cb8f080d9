#include "preview/preview_window.h"

FontPreviewWindow::FontPreviewWindow(QWidget *parent) : QWidget(parent) {}
