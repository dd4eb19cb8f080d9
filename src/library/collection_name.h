#pragma once

#include "framework/exceptions.h"

#include <QString>

namespace library {

// A collection name that cannot be part of a file name in the program's
// folder. Nothing is read or written for such a name.
class InvalidCollectionNameException : public framework::Exception
{
public:
    InvalidCollectionNameException(const QString &name, const QString &problem);
    QString Name() const { return mName; }

private:
    QString mName;
};

// Why `name` cannot name a collection, as a sentence for the user, or an
// empty text when it can. A collection's file is its name followed by
// "-FontCollection.cfg" in the program's folder, so a name must not hold a
// path separator ("/" or "\"), NUL, CR or LF, must not be "." or "..", and
// must leave a file name the file system accepts (255 bytes).
QString CollectionNameProblem(const QString &name);

// The file name of the collection `name`. Throws
// InvalidCollectionNameException when the name cannot be used.
QString CollectionFileName(const QString &name);

} // namespace library
