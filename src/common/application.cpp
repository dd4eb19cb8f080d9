#include "common/application.h"

#include "framework/message_box.h"
#include "framework/unhandled_exception.h"
#include "framework/widget_message_box.h"

#include <QCursor>

Typorama::Typorama(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Typorama"));
    setApplicationVersion(QStringLiteral("1.2.0"));
    // No display name of its own: Qt appends one, when set, to the title of
    // every window it hands the window system (" — Typorama" after "Loading",
    // after each dialog's title), and the window manager then cuts the
    // dialogs' titles. Each window's title is its own text as it stands; the
    // name the desktop shows comes from the desktop file.
    setDesktopFileName(QStringLiteral("typorama"));
    framework::SetMessageBoxSink(std::make_shared<framework::WidgetMessageBoxSink>());
}

Typorama::~Typorama() = default;

bool Typorama::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        framework::ReportUnhandledException(std::current_exception());
        return false;
    }
}

WaitCursor::WaitCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor()
{
    QGuiApplication::restoreOverrideCursor();
}
