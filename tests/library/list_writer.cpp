// Another copy of the program, as far as the list files go: the tests start
// it beside themselves to change the lists of the same data folder
// (XDG_DATA_HOME) at the same moment.
//
//   list_writer steps PREFIX COUNT     makes COUNT steps of list_changes
//   list_writer hold                   holds the lists' lock, says "held"
//                                      and waits until it is killed
//   list_writer add-folder NAME PATH   adds a font folder
//   list_writer add-collection NAME    adds a collection
//   list_writer delete-folder NAME     deletes the font folders of that name
//   list_writer delete-collection NAME deletes the collections of that name
//
// Exits with 0 when every change was made; otherwise prints why and exits
// with 1.

#include "framework/app_data_folder.h"
#include "framework/exceptions.h"
#include "library/font_locations.h"
#include "library/list_file.h"
#include "list_changes.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace {

int Run(const QStringList &arguments)
{
    const QString command = arguments.value(1);
    library::FontLocations library;
    library.LoadFontFolders();
    library.LoadFontCollections();
    if (command == QLatin1String("steps") && arguments.size() == 4) {
        const int steps = arguments.at(3).toInt();
        for (int step = 0; step < steps; ++step)
            list_changes::MakeStep(library, arguments.at(2), step);
        return 0;
    }
    if (command == QLatin1String("hold")) {
        const library::ListsLock lock(framework::AppDataFolder());
        std::fputs("held\n", stdout);
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    if (command == QLatin1String("add-folder") && arguments.size() == 4) {
        library.AddFontFolderEntry(std::make_shared<library::FontFolder>(arguments.at(2), arguments.at(3)));
        return 0;
    }
    if (command == QLatin1String("add-collection") && arguments.size() == 3) {
        library.AddCollectionEntry(arguments.at(2));
        return 0;
    }
    if (command == QLatin1String("delete-folder") && arguments.size() == 3) {
        for (const auto &folder : QList(library.FontFolders)) {
            if (folder->Name == arguments.at(2))
                library.DeleteFontFolderEntry(folder);
        }
        return 0;
    }
    if (command == QLatin1String("delete-collection") && arguments.size() == 3) {
        while (library.FontCollections.contains(arguments.at(2)))
            library.DeleteCollectionEntry(library.FontCollections.indexOf(arguments.at(2)));
        return 0;
    }
    std::fputs("usage: list_writer steps PREFIX COUNT | hold | add-folder NAME PATH | add-collection NAME | "
               "delete-folder NAME | delete-collection NAME\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    try {
        return Run(QCoreApplication::arguments());
    } catch (const framework::Exception &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
}
