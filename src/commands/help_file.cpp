#include "commands/help_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString HelpPageAddress()
{
    return QStringLiteral("help/index.html");
}

QString FindHelpFile(const QString &workingDirectory, const QString &programDirectory)
{
    const QString address = HelpPageAddress();
    QStringList candidates;
    // An empty folder would stand for ".", which is the working directory
    // again, or a folder that has gone.
    if (!workingDirectory.isEmpty())
        candidates << QDir(workingDirectory).filePath(address);
    if (!programDirectory.isEmpty()) {
        const QDir program(programDirectory);
        candidates << program.filePath(address)
                   << program.filePath(QStringLiteral("../share/typorama/") + address);
    }
    for (const QString &candidate : std::as_const(candidates)) {
        const QFileInfo page(candidate);
        if (page.isFile() && page.isReadable())
            return QDir::cleanPath(page.absoluteFilePath());
    }
    return {};
}

QString FindHelpFile()
{
    // QDir::currentPath() is empty when the working directory has been
    // removed; the program's folder is only known once the application exists.
    return FindHelpFile(QDir::currentPath(),
                        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
}
