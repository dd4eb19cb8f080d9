#include "framework/exceptions.h"

#include <QCoreApplication>
#include <QThread>

namespace framework {

Exception::Exception(const QString &message) : std::runtime_error(message.toStdString()) {}

QString Exception::Message() const
{
    return QString::fromStdString(what());
}

NilObjectException::NilObjectException()
    : Exception(QStringLiteral("An object was used that does not exist."))
{}

NilObjectException::NilObjectException(const QString &what)
    : Exception(QStringLiteral("An object was used that does not exist: %1.").arg(what))
{}

InstalledFontsException::InstalledFontsException(const QString &message) : Exception(message) {}

OutOfBoundsException::OutOfBoundsException(const QString &message) : Exception(message) {}

IOException::IOException(const QString &message, int errorCode) : Exception(message), mErrorCode(errorCode) {}

ThreadAccessingUIException::ThreadAccessingUIException()
    : Exception(QStringLiteral("The user interface was touched from outside the main thread."))
{}

void CheckMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        throw ThreadAccessingUIException();
}

} // namespace framework
