#pragma once

#include "framework/task.h"
#include "framework/task_thread.h"
#include "library/font_face.h"
#include "library/font_folder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace library {

// The font library: the fonts of the location loaded last (all of them and
// split by kind), the display's search result, the user's collection names
// and font folders; the list files that keep the folders and collections; and
// the three loaders that fill the font lists.
//
// The loaders are coroutines run by a cooperative thread on the main thread:
// they change the font lists between two yields only, so every font in
// OtfFonts or TtfFonts is also in AllFonts and each listed font's Index is its
// position in AllFonts whenever other code runs. They report through progress
// messages ("start", "total" with a count, one "increment" per entry, "end"),
// read the cancel flag before each entry, and catch nothing: an exception ends
// a load without "end" and leaves the lists as far as they were filled. A
// loader's task refers to the library object, which must outlive it.
//
// The list files live in framework::AppDataFolder(): "FontFolders.cfg" (a
// folder's name and path, two lines each), "FontCollections.cfg" (one name a
// line), and per collection its name followed by "-FontCollection.cfg" (a
// font's name and the full path of its file, two lines each). A reader fills
// its list only once the whole file has been read; a writer replaces the
// whole file at once or not at all.
class FontLocations
{
public:
    using FontList = QList<std::shared_ptr<FontFace>>;

    virtual ~FontLocations() = default;

    // Appends the name, even an empty one or one already listed; saves nothing.
    virtual void AddCollection(const QString &name);
    // Appends the folder record itself, untested; saves nothing.
    virtual void AddFontFolder(std::shared_ptr<FontFolder> folder);
    // Appends a new folder record with that name and path; saves nothing.
    virtual void AddFontFolder(const QString &name, const QString &folder);
    // Whether `fonts` holds a font of the same name as `font`, letter case
    // ignored; paths play no part. Throws framework::NilObjectException for a
    // null entry, or for a null `font` when `fonts` is not empty.
    virtual bool CollectionContainsFont(const std::shared_ptr<FontFace> &font, const FontList &fonts);
    // Removes the collection's file, so that a new collection of the same
    // name starts empty; does nothing when the collection has no file. Throws
    // InvalidCollectionNameException for a name that cannot be a file name,
    // and framework::IOException, removing nothing, when the file cannot be
    // removed or anything but a file or a link (a folder, a pipe) stands in
    // its place. FontCollections is left alone.
    virtual void DeleteCollectionFile(const QString &collectionName);
    // The data of every installed-font value, lowercased, in order; also
    // written to the "typorama.library.installedfonts" debug log.
    virtual QStringList GetInstalledFonts();
    // Fills the font lists with the fonts stored in a collection and adds
    // each stored file to this program's fonts.
    virtual framework::Task LoadCollectionFiles(QString collectionName, framework::TaskThread *thread,
                                                const framework::CancelFlag *window);
    // The fonts stored in a collection's file, in file order, with their
    // default Index and Type; empty when the collection has no file. Throws
    // InvalidCollectionNameException for a name that cannot be a file name.
    virtual FontList LoadCollectionFonts(const QString &collectionName);
    // The fonts stored in a collection's file, read whole before the file is
    // rewritten; nothing when the collection has no file. Unlike
    // LoadCollectionFonts it drops no line: a line that belongs to no complete
    // record (a pair with an empty line, a name without its path) would be
    // lost by the rewrite, so it throws framework::IOException instead, and
    // the file stays as it was. Empty lines at the end lose nothing. Throws
    // InvalidCollectionNameException for a name that cannot be a file name.
    virtual std::optional<FontList> LoadCollectionFontsForRewrite(const QString &collectionName);
    // Replaces FontCollections with the names in "FontCollections.cfg",
    // skipping empty lines; leaves it alone when there is no such file. When
    // the file cannot be read, FontCollections is left alone, the reason is
    // kept (CollectionsReadError) and the error passes on.
    virtual void LoadFontCollections();
    // Fills the font lists with the fonts that lie directly in the folder and
    // adds every item of it to this program's fonts. The items are the
    // regular files and the links to regular files, in name order. A file
    // whose name is not valid UTF-8 cannot be named by a path of this
    // program, so it is left out; the ones named like fonts are counted in
    // UnreadableNameCount().
    virtual framework::Task LoadFontFolderFiles(std::shared_ptr<FontFolder> folder,
                                                framework::TaskThread *thread,
                                                const framework::CancelFlag *window);
    // Replaces FontFolders with the folders in "FontFolders.cfg", dropping
    // records with an empty line; leaves it alone when there is no such file.
    // When the file cannot be read, FontFolders is left alone, the reason is
    // kept (FontFoldersReadError) and the error passes on.
    virtual void LoadFontFolders();
    // Fills the font lists with the installed fonts that lie in the system
    // fonts folder; adds nothing to this program's fonts.
    virtual framework::Task LoadInstalledFonts(framework::TaskThread *thread,
                                               const framework::CancelFlag *window);
    // Gives the collection's file the new name. Does nothing when the old
    // name has no file (its fonts were never saved); throws
    // framework::IOException, changing nothing, when the new name has a file
    // already. FontCollections is left alone.
    virtual void RenameCollectionFile(const QString &oldName, const QString &newName);
    // Empties AllFonts, OtfFonts and TtfFonts, and clears UnreadableNameCount().
    virtual void ResetFonts();
    // Rewrites the collection's file from `fonts`. Throws
    // framework::IOException, writing nothing, when a file there cannot be
    // read (ReadListFile): what it holds would be lost.
    virtual void SaveCollectionfonts(const QString &collectionName, const FontList &fonts);
    // Rewrites "FontCollections.cfg" from FontCollections. Throws
    // framework::IOException, writing nothing, while the last load of the
    // file failed: the list in memory lacks what the file holds.
    virtual void SaveCollections();
    // Rewrites "FontFolders.cfg" from FontFolders; refuses like
    // SaveCollections while the last load of the file failed.
    virtual void SaveFontFolders();

    // Why the last load of "FontFolders.cfg" or "FontCollections.cfg"
    // failed, as a sentence naming the file; empty once a load succeeds (or
    // before any load). A list whose load failed is never saved over its
    // file until a load succeeds.
    QString FontFoldersReadError() const { return mFontFoldersReadError; }
    QString CollectionsReadError() const { return mCollectionsReadError; }

    // The files named like fonts ("otf" or "ttf" at the end) that the last
    // folder load left out because their names are not valid UTF-8.
    qint64 UnreadableNameCount() const { return mUnreadableNameCount; }

    // Every OpenType and TrueType font of the location loaded last, in load
    // order; each one's Index is its position here.
    FontList AllFonts;
    // The display's search result; the library never writes it.
    FontList FilteredFonts;
    QStringList FontCollections;
    QList<std::shared_ptr<FontFolder>> FontFolders;
    // The fonts of AllFonts by kind, in the order of AllFonts (the same
    // records, not copies).
    FontList OtfFonts;
    FontList TtfFonts;

private:
    // Sets the font's Type and Index and lists a font of a known kind.
    void ClassifyFont(const std::shared_ptr<FontFace> &font, qint64 &listedCount);

    QString mFontFoldersReadError;
    QString mCollectionsReadError;
    qint64 mUnreadableNameCount = 0;
};

} // namespace library
