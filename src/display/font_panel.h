#pragma once

#include <QWidget>

// One font's panel on the font canvas.
class FontPanelContainer : public QWidget
{
    Q_OBJECT

public:
    explicit FontPanelContainer(QWidget *parent = nullptr);
};
