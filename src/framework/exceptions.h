#pragma once

#include <QString>

#include <stdexcept>

namespace framework {

// Every routine reports failure by throwing one of these. They all derive from
// one base so that the one unhandled-exception handler can show any of them.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString &message);
    QString Message() const;
};

// The list of the fonts installed on this computer could not be read.
class InstalledFontsException : public Exception
{
public:
    explicit InstalledFontsException(const QString &message);
};

// An index or size outside the range that an operation accepts.
class OutOfBoundsException : public Exception
{
public:
    explicit OutOfBoundsException(const QString &message);
};

// A failed file-system operation; carries the system's error code when known.
class IOException : public Exception
{
public:
    explicit IOException(const QString &message, int errorCode = 0);
    int ErrorCode() const { return mErrorCode; }

private:
    int mErrorCode;
};

// A user-interface routine called from outside the main thread.
class ThreadAccessingUIException : public Exception
{
public:
    ThreadAccessingUIException();
};

// Throws ThreadAccessingUIException when called outside the application's
// main thread; before there is an application object, any thread passes.
void CheckMainThread();

} // namespace framework
