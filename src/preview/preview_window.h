#pragma once

#include <QWidget>

// The window that previews one font at a time.
class FontPreviewWindow : public QWidget
{
    Q_OBJECT

public:
    explicit FontPreviewWindow(QWidget *parent = nullptr);
};
