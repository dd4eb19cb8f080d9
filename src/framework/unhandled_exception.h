#pragma once

#include <QString>

#include <exception>

namespace framework {

// The one handler of exceptions that no caller handled: it shows a stop
// message box with the exception's text, and the program goes on. The
// application's event dispatch and the cooperative threads send every escaped
// exception here, so none ever crosses Qt's event loop.
void ReportUnhandledException(std::exception_ptr error);

// The text shown for an exception.
QString DescribeException(std::exception_ptr error);

} // namespace framework
