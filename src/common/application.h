#pragma once

#include <QApplication>

// The program's application object. It names the program, gives its version
// to QCoreApplication::applicationVersion, and sends every exception that
// escapes an event handler to the one unhandled-exception handler instead of
// letting it cross Qt's event loop.
class Typorama : public QApplication
{
    Q_OBJECT

public:
    Typorama(int &argc, char **argv);
    ~Typorama() override;

    bool notify(QObject *receiver, QEvent *event) override;
};

// Shows the wait cursor for as long as it lives, then the previous cursor.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
