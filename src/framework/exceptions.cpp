/*
 * Carries messages through std::runtime_error as UTF-8 bytes, which Message() decodes again, and
 * supplies the thread check that user-interface routines make before they do anything else.
 */
#include "framework/exceptions.h"

#include <QCoreApplication>
#include <QThread>

namespace framework {

Exception::Exception(const QString &message) : std::runtime_error(message.toStdString()) {}

QString Exception::Message() const
{
    return QString::fromStdString(what());
}

InstalledFontsException::InstalledFontsException(const QString &message) : Exception(message) {}

OutOfBoundsException::OutOfBoundsException(const QString &message) : Exception(message) {}

IOException::IOException(const QString &message, int errorCode) : Exception(message), mErrorCode(errorCode) {}

ThreadAccessingUIException::ThreadAccessingUIException()
    : Exception(QStringLiteral("The user interface was touched from outside the main thread."))
{}

void CheckMainThread()
{
    // The thread the application object lives in counts as the main thread, wherever the process
    // itself started.
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        throw ThreadAccessingUIException();
}

} // namespace framework
