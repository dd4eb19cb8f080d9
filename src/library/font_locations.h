#pragma once

#include "framework/task.h"
#include "framework/task_runner.h"
#include "library/font_face.h"
#include "library/font_folder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace library {

// The font library: the fonts of the location loaded last (all of them and
// split by kind), the display's search result, the user's collection names
// and font folders; the list files that keep the folders and collections; and
// the three loaders that fill the font lists.
//
// The loaders are coroutines run by a cooperative task on the main thread:
// they change the font lists between two yields only, so every font in
// OtfFonts or TtfFonts is also in AllFonts and each listed font's Index is its
// position in AllFonts whenever other code runs. They report their progress
// (Start, Total with a count, one Step per entry, End),
// read the cancel flag before each entry, and catch nothing: an exception ends
// a load without End and leaves the lists as far as they were filled. A
// loader's task refers to the library object, which must outlive it.
//
// The list files live in framework::AppDataFolder(): "FontFolders.cfg" (a
// folder's name and path, two lines each), "FontCollections.cfg" (one name a
// line), and per collection its name followed by "-FontCollection.cfg" (a
// font's name and the full path of its file, two lines each). A reader fills
// its list only once the whole file has been read; a writer replaces the
// whole file at once or not at all.
// What a change to a list found in the list's file besides the change.
struct ListChange
{
    // Where a damaged file was kept aside, whole, before the list was saved
    // anew; empty when the file was not damaged.
    QString keptAside;
};

class FontLocations
{
public:
    // Why a list file's last load fell short.
    enum class ListProblem
    {
        None,
        // The file could not be read (ReadListFile); the list is as before.
        Unreadable,
        // The data folder could not be reached or made: there is no file.
        NoDataFolder,
        // The file's lines do not all pair into entries; the whole entries
        // were taken.
        Damaged,
    };

    using FontList = QList<std::shared_ptr<FontFace>>;

    virtual ~FontLocations() = default;

    // Appends the name, even an empty one or one already listed; saves nothing.
    virtual void AddCollection(const QString &name);
    // Appends the folder record itself, untested; saves nothing.
    virtual void AddFontFolder(std::shared_ptr<FontFolder> folder);
    // Appends a new folder record with that name and path; saves nothing.
    virtual void AddFontFolder(const QString &name, const QString &folder);
    // Whether `fonts` holds a font of the same name as `font`, letter case
    // ignored; paths play no part. Neither `font` nor an entry is null.
    virtual bool CollectionContainsFont(const std::shared_ptr<FontFace> &font, const FontList &fonts);
    // Removes the collection's file (under the lists' lock), so that a new collection of the same
    // name starts empty; does nothing when the collection has no file. Throws
    // InvalidCollectionNameException for a name that cannot be a file name,
    // and framework::IOException, removing nothing, when the file cannot be
    // removed or anything but a file or a link (a folder, a pipe) stands in
    // its place. FontCollections is left alone.
    virtual void DeleteCollectionFile(const QString &collectionName);
    // The file of every installed font, lowercased, in order: relative to the
    // system fonts folder for a file inside it, else absolute; also written
    // to the "typorama.library.installedfonts" debug log.
    virtual QStringList GetInstalledFonts();
    // Fills the font lists with the fonts stored in a collection and adds
    // each stored file to this program's fonts.
    virtual framework::Task LoadCollectionFiles(QString collectionName, framework::TaskRunner *runner,
                                                const framework::CancelFlag *window);
    // The fonts stored in a collection's file, in file order, with their
    // default Index and Type; empty when the collection has no file. Throws
    // InvalidCollectionNameException for a name that cannot be a file name.
    virtual FontList LoadCollectionFonts(const QString &collectionName);
    // Why the collection's file would lose lines if it were saved as it is
    // read (a name without its path, an empty line inside), as the user is
    // told it: the first line that breaks the pairing, and that its first
    // change keeps it aside; empty when the file is whole or missing. Throws
    // framework::IOException when the file cannot be read, and
    // InvalidCollectionNameException for a name that cannot be a file name.
    virtual QString CollectionFontsDamage(const QString &collectionName);
    // What a change of a collection's fonts makes of them: it is given the
    // fonts the file holds now (nothing when the collection has no file) and
    // gives the fonts to store. It may throw, and nothing is written.
    using FontsChange = std::function<FontList(const std::optional<FontList> &stored)>;
    // Changes the fonts of the collection as its file holds them now, under
    // the lists' lock: the file is read again, `change` makes the new list
    // from its fonts, and the file is written whole. A damaged file (lines
    // that do not pair) is first kept aside whole beside it
    // (ListChange::keptAside) and its whole entries go on. A file that cannot
    // be read is never written over: framework::IOException passes on before
    // `change` is called. Throws InvalidCollectionNameException for a name
    // that cannot be a file name.
    ListChange ChangeCollectionFonts(const QString &collectionName, const FontsChange &change);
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
                                                framework::TaskRunner *runner,
                                                const framework::CancelFlag *window);
    // Replaces FontFolders with the folders in "FontFolders.cfg", dropping
    // records with an empty line; leaves it alone when there is no such file.
    // Records that stay keep their objects. When the file cannot be read,
    // FontFolders is left alone, the reason is kept (FontFoldersReadError)
    // and the error passes on. When its lines do not all pair into records
    // (ListProblem::Damaged), the whole records are taken, and the reason,
    // naming the first line that breaks the pairing, is kept and passes on.
    virtual void LoadFontFolders();
    // Fills the font lists with the installed fonts that lie in the system
    // fonts folder, each by its full name; adds nothing to this program's
    // fonts.
    virtual framework::Task LoadInstalledFonts(framework::TaskRunner *runner,
                                               const framework::CancelFlag *window);
    // Gives the collection's file the new name. Does nothing when the old
    // name has no file (its fonts were never saved); throws
    // framework::IOException, changing nothing, when the new name has a file
    // already. FontCollections is left alone.
    virtual void RenameCollectionFile(const QString &oldName, const QString &newName);
    // Empties AllFonts, OtfFonts and TtfFonts, and clears UnreadableNames().
    virtual void ResetFonts();
    // Rewrites the collection's file from `fonts`, under the lists' lock. Throws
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

    // Changes of the lists, each applied to the list as its file holds it
    // now: the file is read again first, the one change is made on top of
    // what it holds, and the file is written whole; FontFolders or
    // FontCollections then hold what the file holds (folder records that
    // stay keep their objects). A file that cannot be read is never written
    // over: framework::IOException passes on and the list stays as it was.
    // Each holds the lists' lock (ListsLock) from the read to the rename of
    // the new file, so that changes made at the same moment by several copies
    // of the program are all kept; one that cannot have it writes nothing and
    // throws framework::IOException saying why. A damaged folder file (lines
    // that do not pair) is first kept aside whole
    // beside it (ListChange::keptAside); its whole entries go on. When the
    // change cannot be made (the entry is gone, the entries moved meanwhile)
    // framework::IOException says why, after the list took the file's entries.
    //
    // Appends the folder unless the file lists its name and path already.
    ListChange AddFontFolderEntry(const std::shared_ptr<FontFolder> &folder);
    // Gives `entry`, found in the file by its name and path, the new ones;
    // the object itself takes them once the file is saved.
    ListChange EditFontFolderEntry(const std::shared_ptr<FontFolder> &entry, const QString &name,
                                   const QString &folder);
    // Removes `entry`, found in the file by its name and path; nothing to do
    // when the file no longer lists it.
    ListChange DeleteFontFolderEntry(const std::shared_ptr<FontFolder> &entry);
    // Moves `entry` to `newPosition`; refused when the file's entries are
    // not those last read or written.
    ListChange MoveFontFolderEntry(const std::shared_ptr<FontFolder> &entry, qsizetype newPosition);
    // Appends the name unless the file lists it already.
    ListChange AddCollectionEntry(const QString &name);
    // Renames the collection at `index` of FontCollections (found in the file
    // by its name and how many rows of that name stand before it) and gives
    // its list of fonts the new name; a list of fonts that another row of the
    // old name still uses is copied instead, so both keep their fonts. The
    // fonts it activated are held under the new name from then on, unless
    // another row of the old name stays, which keeps holding them.
    ListChange RenameCollectionEntry(qsizetype index, const QString &newName);
    // Removes the collection at `index` of FontCollections from the list;
    // its list of fonts is left alone.
    ListChange DeleteCollectionEntry(qsizetype index);
    // Moves the collection at `index` to `newPosition`; refused like
    // MoveFontFolderEntry.
    ListChange MoveCollectionEntry(qsizetype index, qsizetype newPosition);

    // Removes what saves of the list files killed half-way left in the data
    // folder (library::RemoveInterruptedSaves); gives the paths removed.
    // Nothing when the data folder cannot be reached.
    QStringList RemoveInterruptedSaves();
    // The names that FontCollections holds more than once, each once.
    QStringList DuplicateCollections() const;

    // Why the last load of "FontFolders.cfg" or "FontCollections.cfg"
    // failed, as a sentence naming the file; empty once a load succeeds (or
    // before any load). A list whose load failed is never saved over its
    // file until a load succeeds.
    QString FontFoldersReadError() const { return mFontFoldersReadError; }
    QString CollectionsReadError() const { return mCollectionsReadError; }
    // What kind of fault the read errors above tell of.
    ListProblem FontFoldersProblem() const { return mFontFoldersProblem; }
    ListProblem CollectionsProblem() const { return mCollectionsProblem; }

    // The files named like fonts ("otf" or "ttf" at the end) that the last
    // folder load left out because their names are not valid UTF-8, and
    // their names, in name order, as the user can read them: the name's
    // valid characters, and each other byte (and each control character) as
    // "\xNN".
    qint64 UnreadableNameCount() const { return mUnreadableNames.size(); }
    const QStringList &UnreadableNames() const { return mUnreadableNames; }

    // Every OpenType and TrueType font of the location loaded last, in load
    // order; each one's Index is its position here.
    FontList AllFonts;
    QStringList FontCollections;
    QList<std::shared_ptr<FontFolder>> FontFolders;
    // The fonts of AllFonts by kind, in the order of AllFonts (the same
    // records, not copies).
    FontList OtfFonts;
    FontList TtfFonts;

private:
    // Sets the font's Type and Index and lists a font of a known kind.
    void ClassifyFont(const std::shared_ptr<FontFace> &font, qint64 &listedCount);

    using Pairs = QList<std::pair<QString, QString>>;
    // The folder file's entries now, kept aside first when damaged; throws
    // when it cannot be read.
    Pairs ReadFontFoldersForChange(ListChange &change);
    QStringList ReadCollectionsForChange();
    // Writes the entries, then takes them as the list.
    void CommitFontFolders(const Pairs &entries);
    void CommitCollections(const QStringList &names);
    // Takes the entries as the list, keeping the records that stay.
    void AdoptFontFolders(const Pairs &entries);
    void AdoptCollections(const QStringList &names);
    // Where `entry` stands in `entries`: the same name and path, as many
    // such records before it as in FontFolders; -1 when none.
    qsizetype FindFolder(const Pairs &entries, const std::shared_ptr<FontFolder> &entry) const;
    qsizetype FindCollection(const QStringList &names, qsizetype index) const;

    QString mFontFoldersReadError;
    QString mCollectionsReadError;
    ListProblem mFontFoldersProblem = ListProblem::None;
    ListProblem mCollectionsProblem = ListProblem::None;
    // The entries as last read from or written to the files.
    Pairs mFontFoldersSeen;
    QStringList mCollectionsSeen;
    QStringList mUnreadableNames;
};

} // namespace library
