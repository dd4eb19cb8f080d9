#include "framework/unhandled_exception.h"

#include "framework/exceptions.h"
#include "framework/message_box.h"

#include <QDebug>

namespace framework {

QString DescribeException(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const Exception &exception) {
        return exception.Message();
    } catch (const std::exception &exception) {
        return QString::fromLocal8Bit(exception.what());
    } catch (...) {
    }
    return QStringLiteral("An unexpected error occurred.");
}

void ReportUnhandledException(std::exception_ptr error)
{
    if (!error)
        return;
    const QString text = DescribeException(error);
    qWarning().noquote() << "Unhandled exception:" << text;
    // A failure while reporting (a box asked for outside the main thread, say)
    // must not start another report.
    static bool reporting = false;
    if (reporting)
        return;
    reporting = true;
    try {
        ShowMessageBox(MessageBoxIcon::Stop, text, {QStringLiteral("OK")});
    } catch (...) {
    }
    reporting = false;
}

} // namespace framework
