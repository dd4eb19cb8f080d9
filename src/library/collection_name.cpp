/*
 * Builds the file name of a collection and refuses names that could not be part of one.
 * CollectionFileName() asks CollectionNameProblem() first, so a caller that checks a name
 * beforehand gets the same verdict and the same sentence that the exception would carry.
 */
#include "library/collection_name.h"

#include <QFile>

namespace library {

namespace {

const QString kCollectionFileSuffix = QStringLiteral("-FontCollection.cfg");

// The longest file name, in bytes, that Linux file systems accept.
constexpr qsizetype kMaximumFileNameBytes = 255;

} // namespace

InvalidCollectionNameException::InvalidCollectionNameException(const QString &name, const QString &problem)
    : framework::Exception(problem), mName(name)
{}

QString CollectionNameProblem(const QString &name)
{
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral(
                   "The collection name \"%1\" cannot be used: it holds a path separator (\"/\" or "
                   "\"\\\"), which a file name cannot hold.")
            .arg(name);
    if (name.contains(QChar(u'\0')) || name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')))
        return QStringLiteral("A collection name cannot hold a line break or a NUL character.");
    // Only the whole name is compared, so "..a" passes.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("The collection name \"%1\" cannot be used: \".\" and \"..\" name folders.")
            .arg(name);
    // The limit counts encoded bytes, not characters, and includes the suffix. The suffix takes 19
    // bytes, which leaves 236 for the name: in UTF-8, 236 ASCII letters but only 118 two-byte
    // ones.
    if (QFile::encodeName(name + kCollectionFileSuffix).size() > kMaximumFileNameBytes)
        return QStringLiteral("The collection name is too long to be part of a file name.");
    return QString();
}

QString CollectionFileName(const QString &name)
{
    const QString problem = CollectionNameProblem(name);
    if (!problem.isEmpty())
        throw InvalidCollectionNameException(name, problem);
    return name + kCollectionFileSuffix;
}

} // namespace library
