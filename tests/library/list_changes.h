#pragma once

// The changes that the tests of several copies of the program make at the
// same moment, made alike by the test itself and by list_writer, the small
// program that stands for another copy: each writer adds entries under its
// own prefix to both lists and to one shared collection, and deletes some of
// its entries again, so that an entry lost or one come back shows.

#include "library/font_face.h"
#include "library/font_folder.h"
#include "library/font_locations.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace list_changes {

// The collection whose fonts every writer adds to.
inline const QString kSharedCollection = QStringLiteral("Shared");

inline QString EntryName(const QString &prefix, int step)
{
    return prefix + QLatin1Char('-') + QString::number(step);
}

inline QString EntryPath(const QString &prefix, int step)
{
    return QStringLiteral("/fonts/") + EntryName(prefix, step);
}

// Whether step `step` deletes again what the step before it added.
inline bool DeletesThePreviousStep(int step)
{
    return step % 3 == 2;
}

// Step `step` of a writer: adds its folder, its collection and a font of the
// shared collection, and every third step deletes the folder and the
// collection that the step before added. Throws what the library throws.
inline void MakeStep(library::FontLocations &library, const QString &prefix, int step)
{
    const QString name = EntryName(prefix, step);
    library.AddFontFolderEntry(std::make_shared<library::FontFolder>(name, EntryPath(prefix, step)));
    library.AddCollectionEntry(name);
    library.ChangeCollectionFonts(
        kSharedCollection, [&](const std::optional<library::FontLocations::FontList> &stored) {
            library::FontLocations::FontList fonts = stored.value_or(library::FontLocations::FontList());
            fonts.append(
                std::make_shared<library::FontFace>(name, EntryPath(prefix, step) + QStringLiteral(".ttf")));
            return fonts;
        });
    if (!DeletesThePreviousStep(step))
        return;
    const QString previous = EntryName(prefix, step - 1);
    for (const std::shared_ptr<library::FontFolder> &folder : library.FontFolders) {
        if (folder->Name == previous) {
            library.DeleteFontFolderEntry(folder);
            break;
        }
    }
    if (const qsizetype index = library.FontCollections.indexOf(previous); index >= 0)
        library.DeleteCollectionEntry(index);
}

// The folder and collection names that `steps` steps of a writer leave.
inline QStringList NamesLeft(const QString &prefix, int steps)
{
    QStringList names;
    for (int step = 0; step < steps; ++step) {
        const bool deleted = step + 1 < steps && DeletesThePreviousStep(step + 1);
        if (!deleted)
            names.append(EntryName(prefix, step));
    }
    return names;
}

// The font names that `steps` steps of a writer add to the shared collection.
inline QStringList SharedFonts(const QString &prefix, int steps)
{
    QStringList names;
    for (int step = 0; step < steps; ++step)
        names.append(EntryName(prefix, step));
    return names;
}

} // namespace list_changes
