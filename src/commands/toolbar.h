#pragma once

#include "commands/commands.h"

#include <QToolBar>

// The main window's tool bar: thirteen of the commands' actions as buttons
// with their icons and captions, in six groups parted by separators. The bar
// decides nothing itself: each button is the command's own action, which the
// window connects and the commands switch on and off.
class MainToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit MainToolBar(const Commands &commands, QWidget *parent = nullptr);
    ~MainToolBar() override;
};
