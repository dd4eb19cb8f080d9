#include "display/font_panel.h"

FontPanelContainer::FontPanelContainer(QWidget *parent) : QWidget(parent) {}
