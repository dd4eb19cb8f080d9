#include "commands/help_file.h"

#include "platform/desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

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

QString OpenHelpPage()
{
    const QString page = FindHelpFile();
    if (page.isEmpty()) {
        return QStringLiteral("The help page \"%1\" cannot be found. It is looked for in the current folder, "
                              "in the program's folder and in the program's shared data folder "
                              "(share/typorama).")
            .arg(HelpPageAddress());
    }
    if (!platform::CurrentDesktop().OpenUrl(QUrl::fromLocalFile(page))) {
        return QStringLiteral("The help page \"%1\" could not be opened: no program to show it could be "
                              "started.")
            .arg(QDir::toNativeSeparators(page));
    }
    return QString();
}
