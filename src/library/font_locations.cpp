#include "library/font_locations.h"

#include "framework/app_data_folder.h"
#include "framework/exceptions.h"
#include "library/collection_name.h"
#include "library/list_file.h"
#include "platform/font_registration.h"
#include "platform/installed_fonts.h"
#include "platform/system_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstalledFonts, "typorama.library.installedfonts", QtWarningMsg)

namespace library {

namespace {

using framework::progress::kEnd;
using framework::progress::kIncrement;
using framework::progress::kStart;
using framework::progress::kTotal;

const QString kFontFoldersFile = QStringLiteral("FontFolders.cfg");
const QString kFontCollectionsFile = QStringLiteral("FontCollections.cfg");

// Sends one progress message.
void Send(framework::TaskRunner *runner, const QString &key, const QVariant &value = QString())
{
    Q_ASSERT(runner);
    runner->AddUserInterfaceUpdate(key, value);
}

bool CancelRequested(const framework::CancelFlag *window)
{
    Q_ASSERT(window);
    return window->Cancel();
}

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

// An installed font's file as the list of installed fonts names it: by its
// path relative to the system fonts folder for a file inside it, else by its
// absolute path.
QString InstalledFileData(const QString &file)
{
    const QString systemFolder = platform::SystemFontsFolderPath();
    const QString clean = QDir::cleanPath(file);
    return clean.startsWith(systemFolder) ? clean.mid(systemFolder.size()) : clean;
}

// Installed-font data names a file inside the system fonts folder by its
// relative path; an absolute path, or one that climbs out of that folder,
// names a file elsewhere.
bool LiesElsewhere(const QString &data)
{
    if (QDir::isAbsolutePath(data))
        return true;
    const QString clean = QDir::cleanPath(data);
    return clean == QLatin1String("..") || clean.startsWith(QLatin1String("../"));
}

// An open file descriptor, closed when it goes.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : mFd(fd) {}
    ~FileDescriptor()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int Get() const { return mFd; }

private:
    int mFd;
};

// Whether a name's bytes end like a font's, as FontFace::GetFontType judges
// the end of a path.
bool NameLooksLikeFont(const char *name, std::size_t length)
{
    if (length < 3)
        return false;
    const char *end = name + length - 3;
    return ::strncasecmp(end, "otf", 3) == 0 || ::strncasecmp(end, "ttf", 3) == 0;
}

// The items of a font folder that can be fonts, read in one pass over the
// folder: regular files and links to regular files, by name. The type comes
// from the directory entry; only a link, or an entry of unknown type, costs
// a stat. A sub-folder, a link to a folder or to nothing, a pipe or a device
// is no font, whatever its name says.
//
// Paths are QStrings, so a name whose bytes do not survive decoding and
// encoding again (bytes that are not UTF-8, such as a Latin-1 "Caf\xE9.ttf")
// could not be opened from its text: such a file is counted, not listed.
struct FolderListing
{
    // The folder's absolute path, ending with a separator; empty when the
    // folder could not be read.
    QString folder;
    QStringList names;
    // Regular files named like fonts whose names could not be listed, as
    // they are shown (ShownUndecodableName), in name order.
    QStringList unreadableNames;
    // Open on the folder while the load runs, to see it vanish.
    std::unique_ptr<FileDescriptor> handle;
};

// A file name that is not valid UTF-8 as the user can read it: its valid
// characters as they are, every other byte, and every control character, as
// "\xNN" in hexadecimal.
QString ShownUndecodableName(QByteArrayView name)
{
    QString shown;
    qsizetype at = 0;
    while (at < name.size()) {
        const auto lead = uchar(name.at(at));
        const qsizetype length = lead < 0x80             ? 1
                                 : (lead & 0xE0) == 0xC0 ? 2
                                 : (lead & 0xF0) == 0xE0 ? 3
                                 : (lead & 0xF8) == 0xF0 ? 4
                                                         : 0;
        if (length > 0 && at + length <= name.size() && (length > 1 || lead >= 0x20) && lead != 0x7F) {
            // A sequence is whole when it decodes to what encodes it again:
            // overlong forms and surrogates come back as something else.
            const QByteArrayView sequence = name.sliced(at, length);
            const QString decoded = QString::fromUtf8(sequence);
            if (decoded.toUtf8() == sequence &&
                !(decoded.size() == 1 && decoded.at(0).category() == QChar::Other_Control)) {
                shown += decoded;
                at += length;
                continue;
            }
        }
        shown +=
            QStringLiteral("\\x") + QStringLiteral("%1").arg(uint(lead), 2, 16, QLatin1Char('0')).toUpper();
        ++at;
    }
    return shown;
}

FolderListing ListFolder(const QString &path)
{
    FolderListing listing;
    if (path.isEmpty())
        return listing;
    QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QByteArray encodedFolder = QFile::encodeName(folder);
    auto handle = std::make_unique<FileDescriptor>(
        ::open(encodedFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle->Get() < 0)
        return listing;
    // The listing reads through its own descriptor, which closedir() closes.
    const int listingFd = ::fcntl(handle->Get(), F_DUPFD_CLOEXEC, 0);
    if (listingFd < 0)
        return listing;
    DIR *const dir = ::fdopendir(listingFd);
    if (!dir) {
        ::close(listingFd);
        return listing;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            // A link counts by what it leads to.
            struct stat status;
            regular = ::fstatat(handle->Get(), name, &status, 0) == 0 && S_ISREG(status.st_mode);
        }
        if (!regular)
            continue;
        const std::size_t length = std::strlen(name);
        const QString decoded = QFile::decodeName(QByteArray::fromRawData(name, qsizetype(length)));
        if (QFile::encodeName(decoded) != QByteArray::fromRawData(name, qsizetype(length))) {
            if (NameLooksLikeFont(name, length))
                listing.unreadableNames.append(ShownUndecodableName(QByteArrayView(name, qsizetype(length))));
            continue;
        }
        listing.names.append(decoded);
    }
    ::closedir(dir);
    std::sort(listing.names.begin(), listing.names.end());
    std::sort(listing.unreadableNames.begin(), listing.unreadableNames.end());
    listing.folder = folder;
    listing.handle = std::move(handle);
    return listing;
}

// Whether the folder open on `handle` has been removed.
bool FolderRemoved(const FileDescriptor &handle)
{
    struct stat status;
    return ::fstat(handle.Get(), &status) != 0 || status.st_nlink == 0;
}

QString FolderPathWithSeparator(const framework::FolderItem &folder)
{
    Q_ASSERT(folder);
    QString path = folder.NativePath();
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    return path;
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

QStringList FontLocations::GetInstalledFonts()
{
    QStringList files;
    const std::shared_ptr<platform::InstalledFonts> installed = platform::ReadInstalledFonts();
    Q_ASSERT(installed);
    const qint64 count = installed->Count();
    for (qint64 index = 0; index < count; ++index) {
        const QString file = InstalledFileData(installed->At(index).file).toLower();
        files.append(file);
        qCDebug(lcInstalledFonts).noquote() << file;
    }
    return files;
}

framework::Task FontLocations::LoadCollectionFiles(QString collectionName, framework::TaskRunner *runner,
                                                   const framework::CancelFlag *window)
{
    Send(runner, kStart);
    ResetFonts();
    const FontList storedFonts = LoadCollectionFonts(collectionName);
    if (storedFonts.isEmpty()) {
        Send(runner, kEnd);
        co_return;
    }
    Send(runner, kTotal, qint64(storedFonts.size()));
    qint64 listedCount = 0;
    for (const std::shared_ptr<FontFace> &font : storedFonts) {
        if (CancelRequested(window)) {
            Send(runner, kEnd);
            co_return;
        }
        ClassifyFont(font, listedCount);
        const framework::FolderItem file = font->Path;
        FontFace::TemporarilyInstallFont(file, true);
        Send(runner, kIncrement);
        co_await runner->Yield();
    }
    Send(runner, kEnd);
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

framework::Task FontLocations::LoadFontFolderFiles(std::shared_ptr<FontFolder> folder,
                                                   framework::TaskRunner *runner,
                                                   const framework::CancelFlag *window)
{
    ResetFonts();
    Q_ASSERT(folder);
    const FolderListing listing = ListFolder(QDir::fromNativeSeparators(folder->Folder));
    mUnreadableNames = listing.unreadableNames;
    if (listing.names.isEmpty()) {
        Send(runner, kStart);
        Send(runner, kEnd);
        co_return;
    }
    qint64 listedCount = 0;
    Send(runner, kStart);
    Send(runner, kTotal, qint64(listing.names.size()));
    for (const QString &name : listing.names) {
        // A folder removed during the load has no items left to give.
        if (FolderRemoved(*listing.handle)) {
            Send(runner, kEnd);
            co_return;
        }
        if (CancelRequested(window)) {
            Send(runner, kEnd);
            co_return;
        }
        // The listing's path is absolute and clean already, and the listing
        // found the file regular: the private addition need not look again.
        const QString path = listing.folder + name;
        const auto font = std::make_shared<FontFace>(framework::FolderItem(path));
        ClassifyFont(font, listedCount);
        platform::CurrentFontRegistration().AddListedFileForThisProgram(path);
        Send(runner, kIncrement);
        co_await runner->Yield();
    }
    Send(runner, kEnd);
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

framework::Task FontLocations::LoadInstalledFonts(framework::TaskRunner *runner,
                                                  const framework::CancelFlag *window)
{
    Q_ASSERT(runner);
    Send(runner, kStart);
    qint64 listedCount = 0;
    QStringList names;
    QStringList files;
    ResetFonts();

    const std::shared_ptr<platform::InstalledFonts> installed = platform::ReadInstalledFonts();
    Q_ASSERT(installed);
    const qint64 count = installed->Count();
    for (qint64 index = 0; index < count; ++index) {
        const platform::InstalledFont font = installed->At(index);
        names.append(font.fullName);
        files.append(InstalledFileData(font.file));
        co_await runner->Yield();
    }

    Send(runner, kTotal, qint64(names.size()));
    QString fontsFolder;
    for (qsizetype index = 0; index < names.size(); ++index) {
        if (CancelRequested(window)) {
            Send(runner, kEnd);
            co_return;
        }
        if (!LiesElsewhere(files.at(index))) {
            if (fontsFolder.isEmpty())
                fontsFolder = FolderPathWithSeparator(platform::SystemFontsFolder());
            const auto font = std::make_shared<FontFace>(names.at(index), fontsFolder + files.at(index));
            ClassifyFont(font, listedCount);
            Send(runner, kIncrement);
        }
        co_await runner->Yield();
    }
    Send(runner, kEnd);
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

void FontLocations::ResetFonts()
{
    mUnreadableNames.clear();
    AllFonts.clear();
    OtfFonts.clear();
    TtfFonts.clear();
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

void FontLocations::ClassifyFont(const std::shared_ptr<FontFace> &font, qint64 &listedCount)
{
    const FontFace::FontType type = font->GetFontType();
    font->Type = type;
    font->Index = listedCount;
    if (type == FontFace::FontType::Other)
        return;
    AllFonts.append(font);
    if (type == FontFace::FontType::TrueType)
        TtfFonts.append(font);
    else
        OtfFonts.append(font);
    ++listedCount;
}

} // namespace library
