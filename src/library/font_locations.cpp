#include "library/font_locations.h"

#include "framework/app_data_folder.h"
#include "framework/exceptions.h"
#include "library/collection_name.h"
#include "library/list_file.h"
#include "platform/installed_fonts_key.h"
#include "platform/system_folders.h"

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

// Sends one progress message; a missing thread fails here, at its first use.
void Send(framework::TaskThread *thread, const QString &key, const QVariant &value = QString())
{
    framework::CheckNotNil(thread, "the loading thread")->AddUserInterfaceUpdate(key, value);
}

bool CancelRequested(const framework::CancelFlag *window)
{
    return framework::CheckNotNil(window, "the window that asked for the load")->Cancel();
}

framework::FolderItem ListFile(const QString &fileName)
{
    return framework::CheckNotNil(framework::AppDataFolder(), "the application data folder").Child(fileName);
}

// Runs `load`, keeping in `readError` why it failed, or nothing once it
// succeeds, and passing the error on.
template<typename Load> void KeepReadError(QString &readError, Load load)
{
    try {
        load();
    } catch (const framework::Exception &error) {
        readError = error.Message();
        throw;
    }
    readError.clear();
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

// The first line (counted from 1) that a pairing by CompletePairs would drop
// though it holds text, or 0 when none would: saving the list read from such
// a file would lose that line. Empty lines at the end hold nothing.
qsizetype FirstLineOfNoEntry(QStringList lines)
{
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); i += 2) {
        const QString &first = lines.at(i);
        const QString second = i + 1 < lines.size() ? lines.at(i + 1) : QString();
        if (first.isEmpty() != second.isEmpty())
            return first.isEmpty() ? i + 2 : i + 1;
    }
    return 0;
}

// The name an installed-font value shows, such as "Book Serif" for
// "Book Serif (TrueType)".
QString InstalledFontName(const QString &valueName)
{
    const qsizetype parenthesis = valueName.indexOf(QLatin1Char('('));
    return (parenthesis < 0 ? valueName : valueName.left(parenthesis)).trimmed();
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
    // Regular files named like fonts whose names could not be listed.
    qint64 unreadableNames = 0;
    // Open on the folder while the load runs, to see it vanish.
    std::unique_ptr<FileDescriptor> handle;
};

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
                ++listing.unreadableNames;
            continue;
        }
        listing.names.append(decoded);
    }
    ::closedir(dir);
    std::sort(listing.names.begin(), listing.names.end());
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
    QString path = framework::CheckNotNil(folder, "the system fonts folder").NativePath();
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    return path;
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
        const QString &entryName = framework::CheckNotNil(entry, "a font of the collection")->Name;
        if (QString::compare(entryName, framework::CheckNotNil(font, "the font")->Name,
                             Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList FontLocations::GetInstalledFonts()
{
    QStringList files;
    const std::shared_ptr<platform::InstalledFontsKey> key = platform::OpenInstalledFontsKey();
    framework::CheckNotNil(key, "the installed-fonts list");
    const qint64 count = key->ValueCount();
    for (qint64 index = 0; index < count; ++index) {
        const QString file = key->ValueData(index).toLower();
        files.append(file);
        qCDebug(lcInstalledFonts).noquote() << file;
    }
    return files;
}

framework::Task FontLocations::LoadCollectionFiles(QString collectionName, framework::TaskThread *thread,
                                                   const framework::CancelFlag *window)
{
    Send(thread, kStart);
    ResetFonts();
    const FontList storedFonts = LoadCollectionFonts(collectionName);
    if (storedFonts.isEmpty()) {
        Send(thread, kEnd);
        co_return;
    }
    Send(thread, kTotal, qint64(storedFonts.size()));
    qint64 listedCount = 0;
    for (const std::shared_ptr<FontFace> &font : storedFonts) {
        if (CancelRequested(window)) {
            Send(thread, kEnd);
            co_return;
        }
        ClassifyFont(font, listedCount);
        const framework::FolderItem file = font->Path;
        FontFace::TemporarilyInstallFont(file, true);
        Send(thread, kIncrement);
        co_await thread->Yield();
    }
    Send(thread, kEnd);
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

std::optional<FontLocations::FontList>
FontLocations::LoadCollectionFontsForRewrite(const QString &collectionName)
{
    const framework::FolderItem file = ListFile(CollectionFileName(collectionName));
    std::optional<QStringList> lines = ReadListFile(file);
    if (!lines)
        return std::nullopt;
    while (!lines->isEmpty() && lines->constLast().isEmpty())
        lines->removeLast();
    FontList fonts;
    for (qsizetype i = 0; i < lines->size(); i += 2) {
        const QString &name = lines->at(i);
        const bool hasPath = i + 1 < lines->size();
        const QString path = hasPath ? lines->at(i + 1) : QString();
        if (name.isEmpty() || path.isEmpty()) {
            const qsizetype line = name.isEmpty() || !hasPath ? i + 1 : i + 2;
            throw framework::IOException(
                QStringLiteral("The list of fonts of the collection \"%1\" is damaged: line %2 of \"%3\" "
                               "belongs to no font (every font takes two lines, its name and then its "
                               "path, neither of them empty). The file was left as it was; mend it or "
                               "remove it to change the collection.")
                    .arg(collectionName, QString::number(line), file.NativePath()),
                EINVAL);
        }
        fonts.append(std::make_shared<FontFace>(name, path));
    }
    return fonts;
}

void FontLocations::LoadFontCollections()
{
    std::optional<QStringList> lines;
    KeepReadError(mCollectionsReadError, [&] { lines = ReadListFile(ListFile(kFontCollectionsFile)); });
    if (!lines)
        return;
    FontCollections.clear();
    for (const QString &name : *lines) {
        if (!name.isEmpty())
            AddCollection(name);
    }
}

void FontLocations::DeleteCollectionFile(const QString &collectionName)
{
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
                                                   framework::TaskThread *thread,
                                                   const framework::CancelFlag *window)
{
    ResetFonts();
    const FolderListing listing =
        ListFolder(QDir::fromNativeSeparators(framework::CheckNotNil(folder, "the font folder")->Folder));
    mUnreadableNameCount = listing.unreadableNames;
    if (listing.names.isEmpty()) {
        Send(thread, kStart);
        Send(thread, kEnd);
        co_return;
    }
    qint64 listedCount = 0;
    Send(thread, kStart);
    Send(thread, kTotal, qint64(listing.names.size()));
    for (const QString &name : listing.names) {
        // A folder removed during the load has no items left to give.
        if (FolderRemoved(*listing.handle)) {
            Send(thread, kEnd);
            co_return;
        }
        if (CancelRequested(window)) {
            Send(thread, kEnd);
            co_return;
        }
        // The listing's path is absolute and clean already.
        const framework::FolderItem item(listing.folder + name);
        const auto font = std::make_shared<FontFace>(item);
        ClassifyFont(font, listedCount);
        FontFace::TemporarilyInstallFont(item, true);
        Send(thread, kIncrement);
        co_await thread->Yield();
    }
    Send(thread, kEnd);
}

void FontLocations::LoadFontFolders()
{
    std::optional<QStringList> lines;
    KeepReadError(mFontFoldersReadError, [&] { lines = ReadListFile(ListFile(kFontFoldersFile)); });
    if (!lines)
        return;
    FontFolders.clear();
    for (const auto &[name, folder] : CompletePairs(*lines))
        AddFontFolder(name, folder);
    // The whole entries are shown, but a list that lacks a line of the file
    // is not saved over it: the line would be lost.
    if (const qsizetype line = FirstLineOfNoEntry(*lines); line > 0) {
        mFontFoldersReadError =
            QStringLiteral(
                "\"%1\" is damaged: line %2 belongs to no font folder (every folder takes two "
                "lines, its name and then its path, neither of them empty). The whole entries were "
                "loaded; mend the file to change the list.")
                .arg(ListFile(kFontFoldersFile).NativePath(), QString::number(line));
        throw framework::IOException(mFontFoldersReadError, EINVAL);
    }
}

framework::Task FontLocations::LoadInstalledFonts(framework::TaskThread *thread,
                                                  const framework::CancelFlag *window)
{
    framework::CheckNotNil(thread, "the loading thread");
    Send(thread, kStart);
    qint64 listedCount = 0;
    QStringList names;
    QStringList files;
    ResetFonts();

    const std::shared_ptr<platform::InstalledFontsKey> key = platform::OpenInstalledFontsKey();
    framework::CheckNotNil(key, "the installed-fonts list");
    const qint64 count = key->ValueCount();
    for (qint64 index = 0; index < count; ++index) {
        names.append(InstalledFontName(key->ValueName(index)));
        files.append(key->ValueData(index));
        co_await thread->Yield();
    }

    Send(thread, kTotal, qint64(names.size()));
    QString fontsFolder;
    for (qsizetype index = 0; index < names.size(); ++index) {
        if (CancelRequested(window)) {
            Send(thread, kEnd);
            co_return;
        }
        if (!LiesElsewhere(files.at(index))) {
            if (fontsFolder.isEmpty())
                fontsFolder = FolderPathWithSeparator(platform::SystemFontsFolder());
            const auto font = std::make_shared<FontFace>(names.at(index), fontsFolder + files.at(index));
            ClassifyFont(font, listedCount);
            Send(thread, kIncrement);
        }
        co_await thread->Yield();
    }
    Send(thread, kEnd);
}

void FontLocations::RenameCollectionFile(const QString &oldName, const QString &newName)
{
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
    mUnreadableNameCount = 0;
    AllFonts.clear();
    OtfFonts.clear();
    TtfFonts.clear();
}

void FontLocations::SaveCollectionfonts(const QString &collectionName, const FontList &fonts)
{
    const QString fileName = CollectionFileName(collectionName);
    const framework::FolderItem file = ListFile(fileName);
    QStringList lines;
    lines.reserve(fonts.size() * 2);
    for (const std::shared_ptr<FontFace> &font : fonts) {
        framework::CheckNotNil(font, "a font of the collection");
        lines << font->Name << framework::CheckNotNil(font->Path, "the file of a font").NativePath();
    }
    // A list that cannot be read is never written over: the fonts it holds
    // would be lost. The reason passes on.
    ReadListFile(file);
    WriteListFile(file, lines);
}

void FontLocations::SaveCollections()
{
    RefuseUnreadList(kFontCollectionsFile, mCollectionsReadError);
    WriteListFile(ListFile(kFontCollectionsFile), FontCollections);
}

void FontLocations::SaveFontFolders()
{
    RefuseUnreadList(kFontFoldersFile, mFontFoldersReadError);
    const framework::FolderItem file = ListFile(kFontFoldersFile);
    QStringList lines;
    lines.reserve(FontFolders.size() * 2);
    for (const std::shared_ptr<FontFolder> &folder : FontFolders) {
        framework::CheckNotNil(folder, "a font folder");
        lines << folder->Name << folder->Folder;
    }
    WriteListFile(file, lines);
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
