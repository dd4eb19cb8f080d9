/*
 * Keeps one sink for the whole program and hands it each box request made on the main thread.
 */
#include "framework/message_box.h"

#include "framework/exceptions.h"

#include <QDebug>

namespace framework {

namespace {
std::shared_ptr<MessageBoxSink> &CurrentSink()
{
    static std::shared_ptr<MessageBoxSink> sink;
    return sink;
}
} // namespace

std::shared_ptr<MessageBoxSink> SetMessageBoxSink(std::shared_ptr<MessageBoxSink> sink)
{
    return std::exchange(CurrentSink(), std::move(sink));
}

int ShowMessageBox(MessageBoxIcon icon, const QString &message, const QStringList &buttons)
{
    CheckMainThread();
    // This copy of the pointer keeps the sink alive until Show() returns, even if another is
    // installed meanwhile.
    const std::shared_ptr<MessageBoxSink> sink = CurrentSink();
    if (!sink) {
        qWarning().noquote() << message;
        return -1;
    }
    return sink->Show({icon, message, buttons});
}

} // namespace framework
