#pragma once

#include <QString>

// Where the program's help page is found: "help/index.html" in the working
// directory, then beside the program, then in the shared data folder of an
// installed program (<prefix>/share/typorama/help). Returns the page's
// absolute path, or an empty string when none of them holds a readable file;
// a working directory that can no longer be read is passed over.
QString FindHelpFile();

// The page's address relative to each folder searched: "help/index.html".
QString HelpPageAddress();

// The same search over given folders: `workingDirectory` (may be empty, when
// it cannot be read) and `programDirectory`, the folder of the program file.
QString FindHelpFile(const QString &workingDirectory, const QString &programDirectory);

// Opens the help page with the program that the desktop keeps for it.
// Returns an empty string once it is opened, else why not, naming the page:
// there is no page where it is looked for, or no program could open it.
QString OpenHelpPage();
