#pragma once

#include <QDialog>

// The progress window of a background task.
class LoadingWindow : public QDialog
{
    Q_OBJECT

public:
    explicit LoadingWindow(QWidget *parent = nullptr);
};
