#include "library/font_locations.h"

#include "framework/app_data_folder.h"
#include "framework/exceptions.h"
#include "library/collection_name.h"
#include "library/list_file.h"
#include "platform/font_registration.h"
#include "platform/system_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace library {

namespace {

const QString kFontFoldersFile = QStringLiteral("FontFolders.cfg");
const QString kFontCollectionsFile = QStringLiteral("FontCollections.cfg");

framework::FolderItem DataFolder()
{
    return framework::AppDataFolder();
}

framework::FolderItem ListFile(const QString &fileName)
{
    return DataFolder().Child(fileName);
}

// Reads the list file `fileName`, keeping in `readError` and `problem` why it
// failed, or nothing once it succeeds, and passing the error on.
std::optional<QStringList> ReadKeepingProblem(const QString &fileName, QString &readError,
                                              FontLocations::ListProblem &problem)
{
    framework::FolderItem file;
    try {
        file = ListFile(fileName);
    } catch (const framework::Exception &error) {
        readError = error.Message();
        problem = FontLocations::ListProblem::NoDataFolder;
        throw;
    }
    std::optional<QStringList> lines;
    try {
        lines = ReadListFile(file);
    } catch (const framework::Exception &error) {
        readError = error.Message();
        problem = FontLocations::ListProblem::Unreadable;
        throw;
    }
    readError.clear();
    problem = FontLocations::ListProblem::None;
    return lines;
}

// A list whose file could not be read holds less than the file: saving it
// would lose the rest.
void RefuseUnreadList(const QString &fileName, const QString &readError)
{
    if (readError.isEmpty())
        return;
    throw framework::IOException(
        QStringLiteral("The list file \"%1\" was not saved, so that nothing it holds is lost: it could not "
                       "be read when it was last loaded.\n\n%2")
            .arg(fileName, readError),
        EIO);
}

// Lines taken two by two, strictly by position; a pair with an empty line is
// dropped, and so is a last line without a partner.
QList<std::pair<QString, QString>> CompletePairs(const QStringList &lines)
{
    QList<std::pair<QString, QString>> pairs;
    for (qsizetype i = 0; i < lines.size(); i += 2) {
        const QString &first = lines.at(i);
        const QString second = i + 1 < lines.size() ? lines.at(i + 1) : QString();
        if (!first.isEmpty() && !second.isEmpty())
            pairs.append({first, second});
    }
    return pairs;
}

// The first line (counted from 1) that breaks the pairing, or 0 when none
// does: the empty line of a pair whose other line holds text, or a last line
// without a partner. Saving the list read from such a file would lose a
// line. Empty lines at the end hold nothing.
qsizetype FirstLineOfNoEntry(QStringList lines)
{
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); i += 2) {
        if (i + 1 >= lines.size())
            return i + 1;
        const QString &first = lines.at(i);
        const QString &second = lines.at(i + 1);
        if (first.isEmpty() != second.isEmpty())
            return first.isEmpty() ? i + 1 : i + 2;
    }
    return 0;
}

// Why a list of two-line entries (a name, then a path) cannot be saved as it
// was read: `list` names the file, `line` breaks the pairing, `entries` is
// what one entry is; `count` whole entries were taken.
QString DamagedListText(const QString &list, qsizetype line, const QString &entry, const QString &taken,
                        qsizetype count)
{
    return QStringLiteral(
               "%1 is damaged: line %2 breaks the pairing of its lines (every %3 takes two lines, its "
               "name and then its path, neither of them empty). Only the %3s whose two lines pair "
               "up are %4 (%5). At your first change of the list the file is kept aside whole, and "
               "the list is saved anew.")
        .arg(list, QString::number(line), entry, taken, QString::number(count));
}

QString DamagedFolderListText(const QString &path, qsizetype line, qsizetype folders)
{
    return DamagedListText(QStringLiteral("\"%1\"").arg(path), line, QStringLiteral("font folder"),
                           QStringLiteral("listed"), folders);
}

QString DamagedCollectionListText(const QString &path, const QString &collectionName, qsizetype line,
                                  qsizetype fonts)
{
    return DamagedListText(
        QStringLiteral("\"%1\", the list of fonts of the collection \"%2\",").arg(path, collectionName), line,
        QStringLiteral("font"), QStringLiteral("shown"), fonts);
}

// Keeps the damaged list file aside, whole, under a name that says so and
// when, beside it; gives that name's path. Throws framework::IOException,
// keeping nothing aside, when that cannot be done.
QString KeepAside(const framework::FolderItem &file)
{
    const QString path = file.NativePath();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmm"));
    int code = 0;
    for (int attempt = 1; attempt <= 100; ++attempt) {
        QString aside = path + QStringLiteral(".damaged-") + stamp;
        if (attempt > 1)
            aside += QLatin1Char('-') + QString::number(attempt);
        // A second name for the same bytes: nothing is copied, and the file
        // kept aside is the file as it stands.
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0)
            return aside;
        code = errno;
        if (code == EEXIST)
            continue;
        // A file system without hard links takes a copy.
        if (code == EPERM || code == EOPNOTSUPP || code == EMLINK) {
            if (QFile::copy(path, aside))
                return aside;
            if (QFileInfo::exists(aside))
                continue;
        }
        break;
    }
    throw framework::IOException(
        QStringLiteral("\"%1\" is damaged, and it could not be kept aside beside it: %2. The list was not "
                       "changed, and the file was left as it was.")
            .arg(path, code ? QString::fromLocal8Bit(std::strerror(code)) : QStringLiteral("no free name")),
        code);
}

// The whole entries of a list of two-line entries, `lines` as its file held
// them at the read made for a change. A damaged file (FirstLineOfNoEntry) is
// first kept aside whole (ListChange::keptAside), so that the save that
// follows loses none of its lines.
QList<std::pair<QString, QString>> EntriesForChange(const framework::FolderItem &file,
                                                    const QStringList &lines, ListChange &change)
{
    if (FirstLineOfNoEntry(lines) == 0)
        return CompletePairs(lines);
    change.keptAside = KeepAside(file);
    // The entries of what was kept aside, which a hand edit may have made
    // newer than the read.
    const std::optional<QStringList> kept = ReadListFile(framework::FolderItem(change.keptAside));
    return CompletePairs(kept.value_or(lines));
}

QString ListChangedText(const QString &path)
{
    return QStringLiteral("\"%1\" was changed by another program since the list was read, so the row was "
                          "not moved. The list now shows what the file holds; move the row again.")
        .arg(path);
}

// A collection's file: each font's name, then the path of its file.
QStringList CollectionLines(const FontLocations::FontList &fonts)
{
    QStringList lines;
    lines.reserve(fonts.size() * 2);
    for (const std::shared_ptr<FontFace> &font : fonts) {
        Q_ASSERT(font && font->Path);
        lines << font->Name << font->Path.NativePath();
    }
    return lines;
}

} // namespace

void FontLocations::AddCollection(const QString &name)
{
    FontCollections.append(name);
}

void FontLocations::AddFontFolder(std::shared_ptr<FontFolder> folder)
{
    FontFolders.append(std::move(folder));
}

void FontLocations::AddFontFolder(const QString &name, const QString &folder)
{
    FontFolders.append(std::make_shared<FontFolder>(name, folder));
}

bool FontLocations::CollectionContainsFont(const std::shared_ptr<FontFace> &font, const FontList &fonts)
{
    for (const std::shared_ptr<FontFace> &entry : fonts) {
        Q_ASSERT(entry && font);
        if (QString::compare(entry->Name, font->Name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

FontLocations::FontList FontLocations::LoadCollectionFonts(const QString &collectionName)
{
    const QString fileName = CollectionFileName(collectionName);
    FontList fonts;
    const std::optional<QStringList> lines = ReadListFile(ListFile(fileName));
    if (!lines)
        return fonts;
    for (const auto &[name, path] : CompletePairs(*lines))
        fonts.append(std::make_shared<FontFace>(name, path));
    return fonts;
}

QString FontLocations::CollectionFontsDamage(const QString &collectionName)
{
    const framework::FolderItem file = ListFile(CollectionFileName(collectionName));
    const std::optional<QStringList> lines = ReadListFile(file);
    const qsizetype line = lines ? FirstLineOfNoEntry(*lines) : 0;
    if (line == 0)
        return QString();
    return DamagedCollectionListText(file.NativePath(), collectionName, line, CompletePairs(*lines).size());
}

ListChange FontLocations::ChangeCollectionFonts(const QString &collectionName, const FontsChange &change)
{
    const framework::FolderItem file = ListFile(CollectionFileName(collectionName));
    const ListsLock lock(DataFolder());
    ListChange result;
    std::optional<FontList> stored;
    if (const std::optional<QStringList> lines = ReadListFile(file)) {
        stored.emplace();
        for (const auto &[name, path] : EntriesForChange(file, *lines, result))
            stored->append(std::make_shared<FontFace>(name, path));
    }
    WriteListFile(file, CollectionLines(change(stored)));
    return result;
}

void FontLocations::LoadFontCollections()
{
    const std::optional<QStringList> lines =
        ReadKeepingProblem(kFontCollectionsFile, mCollectionsReadError, mCollectionsProblem);
    if (!lines)
        return;
    FontCollections.clear();
    for (const QString &name : *lines) {
        if (!name.isEmpty())
            AddCollection(name);
    }
    mCollectionsSeen = FontCollections;
}

void FontLocations::DeleteCollectionFile(const QString &collectionName)
{
    const ListsLock lock(DataFolder());
    const framework::FolderItem file = ListFile(CollectionFileName(collectionName));
    const QFileInfo &info = file.Info();
    if (!info.exists() && !info.isSymLink())
        return;
    if (info.isDir() && !info.isSymLink()) {
        throw framework::IOException(
            QStringLiteral(
                "The list of fonts of the collection \"%1\" cannot be removed: \"%2\" is a folder.")
                .arg(collectionName, file.NativePath()),
            EISDIR);
    }
    // Only what this program could have written goes: a link, or a file.
    if (!info.isSymLink() && !info.isFile()) {
        throw framework::IOException(
            QStringLiteral("The list of fonts of the collection \"%1\" cannot be removed: \"%2\" is not a "
                           "regular file.")
                .arg(collectionName, file.NativePath()),
            EINVAL);
    }
    QFile listFile(file.NativePath());
    errno = 0;
    if (!listFile.remove()) {
        const int code = errno;
        throw framework::IOException(
            QStringLiteral("The file \"%1\" could not be removed: %2")
                .arg(file.NativePath(),
                     code ? QString::fromLocal8Bit(std::strerror(code)) : listFile.errorString()),
            code);
    }
}

void FontLocations::LoadFontFolders()
{
    const std::optional<QStringList> lines =
        ReadKeepingProblem(kFontFoldersFile, mFontFoldersReadError, mFontFoldersProblem);
    if (!lines)
        return;
    const Pairs entries = CompletePairs(*lines);
    AdoptFontFolders(entries);
    // The whole entries are shown, but a list that lacks a line of the file
    // is not saved over it as it is: the file is kept aside first.
    if (const qsizetype line = FirstLineOfNoEntry(*lines); line > 0) {
        mFontFoldersReadError =
            DamagedFolderListText(ListFile(kFontFoldersFile).NativePath(), line, entries.size());
        mFontFoldersProblem = ListProblem::Damaged;
        throw framework::IOException(mFontFoldersReadError, EINVAL);
    }
}

void FontLocations::RenameCollectionFile(const QString &oldName, const QString &newName)
{
    const ListsLock lock(DataFolder());
    const QString oldFileName = CollectionFileName(oldName);
    const QString newFileName = CollectionFileName(newName);
    const framework::FolderItem oldFile = ListFile(oldFileName);
    if (oldFileName == newFileName)
        return;
    const framework::FolderItem newFile = ListFile(newFileName);
    if (newFile.Exists() || newFile.Info().isSymLink()) {
        throw framework::IOException(
            QStringLiteral("The collection \"%1\" cannot be renamed \"%2\": the file \"%3\" exists already.")
                .arg(oldName, newName, newFile.NativePath()),
            EEXIST);
    }
    if (!oldFile.Exists() && !oldFile.Info().isSymLink())
        return;
    // Only the name changes, whatever the file is: nothing is opened or
    // copied, so a pipe or a huge file in its place moves along untouched.
    if (::rename(QFile::encodeName(oldFile.NativePath()).constData(),
                 QFile::encodeName(newFile.NativePath()).constData()) != 0) {
        const int code = errno;
        throw framework::IOException(
            QStringLiteral("The file \"%1\" could not be renamed \"%2\": %3")
                .arg(oldFile.NativePath(), newFileName, QString::fromLocal8Bit(std::strerror(code))),
            code);
    }
}

void FontLocations::SaveCollectionfonts(const QString &collectionName, const FontList &fonts)
{
    const framework::FolderItem file = ListFile(CollectionFileName(collectionName));
    const QStringList lines = CollectionLines(fonts);
    const ListsLock lock(DataFolder());
    // A list that cannot be read is never written over: the fonts it holds
    // would be lost. The reason passes on.
    ReadListFile(file);
    WriteListFile(file, lines);
}

void FontLocations::SaveCollections()
{
    RefuseUnreadList(kFontCollectionsFile, mCollectionsReadError);
    const ListsLock lock(DataFolder());
    WriteListFile(ListFile(kFontCollectionsFile), FontCollections);
    mCollectionsSeen = FontCollections;
}

void FontLocations::SaveFontFolders()
{
    RefuseUnreadList(kFontFoldersFile, mFontFoldersReadError);
    const framework::FolderItem file = ListFile(kFontFoldersFile);
    QStringList lines;
    lines.reserve(FontFolders.size() * 2);
    for (const std::shared_ptr<FontFolder> &folder : FontFolders) {
        Q_ASSERT(folder);
        lines << folder->Name << folder->Folder;
    }
    const ListsLock lock(DataFolder());
    WriteListFile(file, lines);
    mFontFoldersSeen = CompletePairs(lines);
}

// ---- Changes applied to the lists as their files hold them -----------------------
// Each holds the lists' lock from its read of the file to the rename of the
// new one, so that another copy's change cannot fall in between and be lost.

FontLocations::Pairs FontLocations::ReadFontFoldersForChange(ListChange &change)
{
    const std::optional<QStringList> lines =
        ReadKeepingProblem(kFontFoldersFile, mFontFoldersReadError, mFontFoldersProblem);
    if (!lines)
        return Pairs();
    return EntriesForChange(ListFile(kFontFoldersFile), *lines, change);
}

QStringList FontLocations::ReadCollectionsForChange()
{
    const std::optional<QStringList> lines =
        ReadKeepingProblem(kFontCollectionsFile, mCollectionsReadError, mCollectionsProblem);
    QStringList names;
    for (const QString &name : lines.value_or(QStringList())) {
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

void FontLocations::AdoptFontFolders(const Pairs &entries)
{
    QList<std::shared_ptr<FontFolder>> old = FontFolders;
    QList<std::shared_ptr<FontFolder>> adopted;
    adopted.reserve(entries.size());
    for (const auto &[name, folder] : entries) {
        std::shared_ptr<FontFolder> record;
        for (qsizetype i = 0; i < old.size(); ++i) {
            if (old.at(i) && old.at(i)->Name == name && old.at(i)->Folder == folder) {
                record = old.takeAt(i);
                break;
            }
        }
        adopted.append(record ? record : std::make_shared<FontFolder>(name, folder));
    }
    FontFolders = adopted;
    mFontFoldersSeen = entries;
}

void FontLocations::AdoptCollections(const QStringList &names)
{
    FontCollections = names;
    mCollectionsSeen = names;
}

void FontLocations::CommitFontFolders(const Pairs &entries)
{
    QStringList lines;
    lines.reserve(entries.size() * 2);
    for (const auto &[name, folder] : entries)
        lines << name << folder;
    WriteListFile(ListFile(kFontFoldersFile), lines);
    AdoptFontFolders(entries);
}

void FontLocations::CommitCollections(const QStringList &names)
{
    WriteListFile(ListFile(kFontCollectionsFile), names);
    AdoptCollections(names);
}

qsizetype FontLocations::FindFolder(const Pairs &entries, const std::shared_ptr<FontFolder> &entry) const
{
    Q_ASSERT(entry);
    qsizetype before = 0;
    for (const std::shared_ptr<FontFolder> &record : FontFolders) {
        if (record == entry)
            break;
        if (record && record->Name == entry->Name && record->Folder == entry->Folder)
            ++before;
    }
    qsizetype last = -1;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).first == entry->Name && entries.at(i).second == entry->Folder) {
            last = i;
            if (before-- == 0)
                return i;
        }
    }
    return last;
}

qsizetype FontLocations::FindCollection(const QStringList &names, qsizetype index) const
{
    if (index < 0 || index >= FontCollections.size())
        return -1;
    const QString &name = FontCollections.at(index);
    qsizetype before = 0;
    for (qsizetype i = 0; i < index; ++i) {
        if (FontCollections.at(i) == name)
            ++before;
    }
    qsizetype last = -1;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i) == name) {
            last = i;
            if (before-- == 0)
                return i;
        }
    }
    return last;
}

ListChange FontLocations::AddFontFolderEntry(const std::shared_ptr<FontFolder> &folder)
{
    const ListsLock lock(DataFolder());
    Q_ASSERT(folder);
    ListChange change;
    Pairs entries = ReadFontFoldersForChange(change);
    const std::pair<QString, QString> added{folder->Name, folder->Folder};
    const bool listed = entries.contains(added);
    if (listed && change.keptAside.isEmpty()) {
        AdoptFontFolders(entries);
        return change;
    }
    if (!listed) {
        entries.append(added);
        // The new record is this very object.
        FontFolders.append(folder);
    }
    try {
        CommitFontFolders(entries);
    } catch (...) {
        if (!listed)
            FontFolders.removeOne(folder);
        throw;
    }
    return change;
}

ListChange FontLocations::EditFontFolderEntry(const std::shared_ptr<FontFolder> &entry, const QString &name,
                                              const QString &folder)
{
    const ListsLock lock(DataFolder());
    ListChange change;
    Pairs entries = ReadFontFoldersForChange(change);
    const qsizetype index = FindFolder(entries, entry);
    if (index < 0) {
        const QString oldName = entry->Name;
        if (!change.keptAside.isEmpty())
            CommitFontFolders(entries);
        else
            AdoptFontFolders(entries);
        throw framework::IOException(
            QStringLiteral("The Font Folder \"%1\" was not changed: \"%2\" no longer lists it. The list now "
                           "shows what the file holds.")
                .arg(oldName, ListFile(kFontFoldersFile).NativePath()),
            ENOENT);
    }
    entries[index] = {name, folder};
    const FontFolder before = *entry;
    // The record stays the same object: the folder shown may be this very one.
    entry->Name = name;
    entry->Folder = folder;
    try {
        CommitFontFolders(entries);
    } catch (...) {
        *entry = before;
        throw;
    }
    return change;
}

ListChange FontLocations::DeleteFontFolderEntry(const std::shared_ptr<FontFolder> &entry)
{
    const ListsLock lock(DataFolder());
    ListChange change;
    Pairs entries = ReadFontFoldersForChange(change);
    const qsizetype index = FindFolder(entries, entry);
    if (index < 0 && change.keptAside.isEmpty()) {
        // Gone already, as the user wants it.
        AdoptFontFolders(entries);
        return change;
    }
    if (index >= 0)
        entries.removeAt(index);
    CommitFontFolders(entries);
    return change;
}

ListChange FontLocations::MoveFontFolderEntry(const std::shared_ptr<FontFolder> &entry, qsizetype newPosition)
{
    const ListsLock lock(DataFolder());
    ListChange change;
    Pairs entries = ReadFontFoldersForChange(change);
    const qsizetype index = FindFolder(entries, entry);
    if (entries != mFontFoldersSeen || index < 0) {
        if (!change.keptAside.isEmpty())
            CommitFontFolders(entries);
        else
            AdoptFontFolders(entries);
        throw framework::IOException(ListChangedText(ListFile(kFontFoldersFile).NativePath()), EAGAIN);
    }
    if (newPosition < 0 || newPosition >= entries.size())
        return change;
    entries.move(index, newPosition);
    CommitFontFolders(entries);
    return change;
}

ListChange FontLocations::AddCollectionEntry(const QString &name)
{
    const ListsLock lock(DataFolder());
    QStringList names = ReadCollectionsForChange();
    if (names.contains(name)) {
        AdoptCollections(names);
        return ListChange();
    }
    names.append(name);
    CommitCollections(names);
    return ListChange();
}

ListChange FontLocations::RenameCollectionEntry(qsizetype index, const QString &newName)
{
    const ListsLock lock(DataFolder());
    QStringList names = ReadCollectionsForChange();
    const qsizetype at = FindCollection(names, index);
    if (at < 0) {
        const QString oldName =
            index >= 0 && index < FontCollections.size() ? FontCollections.at(index) : QString();
        AdoptCollections(names);
        throw framework::IOException(
            QStringLiteral("The Font Collection \"%1\" was not renamed: \"%2\" no longer lists it. The list "
                           "now shows what the file holds.")
                .arg(oldName, ListFile(kFontCollectionsFile).NativePath()),
            ENOENT);
    }
    const QString oldName = names.at(at);
    // A name that cannot be a file name (from an edited list file) never had
    // a list of fonts of this program's: there is nothing to move, and nothing
    // is looked for outside the data folder.
    const bool oldNameHasFile = CollectionNameProblem(oldName).isEmpty();
    // Another row of the old name keeps using its list of fonts: this one
    // goes on with a copy.
    const bool shared = names.count(oldName) > 1;
    bool copied = false;
    if (oldNameHasFile && shared) {
        const framework::FolderItem newFile = ListFile(CollectionFileName(newName));
        if (newFile.Exists() || newFile.Info().isSymLink()) {
            throw framework::IOException(
                QStringLiteral(
                    "The collection \"%1\" cannot be renamed \"%2\": the file \"%3\" exists already.")
                    .arg(oldName, newName, newFile.NativePath()),
                EEXIST);
        }
        if (const std::optional<QStringList> fonts = ReadListFile(ListFile(CollectionFileName(oldName)))) {
            WriteListFile(newFile, *fonts);
            copied = true;
        }
    } else if (oldNameHasFile) {
        RenameCollectionFile(oldName, newName);
    }
    names[at] = newName;
    try {
        CommitCollections(names);
    } catch (...) {
        try {
            if (copied)
                DeleteCollectionFile(newName);
            else if (oldNameHasFile && !shared)
                RenameCollectionFile(newName, oldName);
        } catch (const framework::Exception &) {
            // The save's error is the one to report.
        }
        throw;
    }
    // The fonts the collection activated go on under its new name, so that
    // deactivating it withdraws them. While another row keeps the old name,
    // they stay that row's.
    if (!shared)
        platform::CurrentFontRegistration().RenameLocation(platform::CollectionLocation(oldName),
                                                           platform::CollectionLocation(newName));
    return ListChange();
}

ListChange FontLocations::DeleteCollectionEntry(qsizetype index)
{
    const ListsLock lock(DataFolder());
    QStringList names = ReadCollectionsForChange();
    const qsizetype at = FindCollection(names, index);
    if (at < 0) {
        AdoptCollections(names);
        return ListChange();
    }
    names.removeAt(at);
    CommitCollections(names);
    return ListChange();
}

ListChange FontLocations::MoveCollectionEntry(qsizetype index, qsizetype newPosition)
{
    const ListsLock lock(DataFolder());
    QStringList names = ReadCollectionsForChange();
    const qsizetype at = FindCollection(names, index);
    if (names != mCollectionsSeen || at < 0) {
        AdoptCollections(names);
        throw framework::IOException(ListChangedText(ListFile(kFontCollectionsFile).NativePath()), EAGAIN);
    }
    if (newPosition < 0 || newPosition >= names.size())
        return ListChange();
    names.move(at, newPosition);
    CommitCollections(names);
    return ListChange();
}

QStringList FontLocations::RemoveInterruptedSaves()
{
    try {
        return library::RemoveInterruptedSaves(framework::AppDataFolder());
    } catch (const framework::Exception &) {
        // The lists' own loads tell why the folder cannot be used.
        return QStringList();
    }
}

QStringList FontLocations::DuplicateCollections() const
{
    QStringList twice;
    for (qsizetype i = 0; i < FontCollections.size(); ++i) {
        const QString &name = FontCollections.at(i);
        if (!twice.contains(name) && FontCollections.indexOf(name, i + 1) >= 0)
            twice.append(name);
    }
    return twice;
}

} // namespace library
