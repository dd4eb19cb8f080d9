// The three loaders that fill the font lists (a folder's files, a
// collection's stored fonts, the installed fonts) and what they share: the
// folder listing, the installed-font paths and the sorting of each font into
// the lists. The list files themselves are font_locations.cpp's.

#include "library/font_locations.h"
#include "platform/font_registration.h"
#include "platform/installed_fonts.h"
#include "platform/system_folders.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstalledFonts, "typorama.library.installedfonts", QtWarningMsg)

namespace library {

namespace {

bool CancelRequested(const framework::CancelFlag *window)
{
    Q_ASSERT(window);
    return window->Cancel();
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

} // namespace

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
    runner->ReportStart();
    ResetFonts();
    const FontList storedFonts = LoadCollectionFonts(collectionName);
    if (storedFonts.isEmpty()) {
        runner->ReportEnd();
        co_return;
    }
    runner->ReportTotal(qint64(storedFonts.size()));
    qint64 listedCount = 0;
    for (const std::shared_ptr<FontFace> &font : storedFonts) {
        if (CancelRequested(window)) {
            runner->ReportEnd();
            co_return;
        }
        ClassifyFont(font, listedCount);
        const framework::FolderItem file = font->Path;
        FontFace::TemporarilyInstallFont(file, true);
        runner->ReportStep();
        co_await runner->Yield();
    }
    runner->ReportEnd();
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
        runner->ReportStart();
        runner->ReportEnd();
        co_return;
    }
    qint64 listedCount = 0;
    runner->ReportStart();
    runner->ReportTotal(qint64(listing.names.size()));
    for (const QString &name : listing.names) {
        // A folder removed during the load has no items left to give.
        if (FolderRemoved(*listing.handle)) {
            runner->ReportEnd();
            co_return;
        }
        if (CancelRequested(window)) {
            runner->ReportEnd();
            co_return;
        }
        // The listing's path is absolute and clean already, and the listing
        // found the file regular: the private addition need not look again.
        const QString path = listing.folder + name;
        const auto font = std::make_shared<FontFace>(framework::FolderItem(path));
        ClassifyFont(font, listedCount);
        platform::CurrentFontRegistration().AddListedFileForThisProgram(path);
        runner->ReportStep();
        co_await runner->Yield();
    }
    runner->ReportEnd();
}

framework::Task FontLocations::LoadInstalledFonts(framework::TaskRunner *runner,
                                                  const framework::CancelFlag *window)
{
    Q_ASSERT(runner);
    runner->ReportStart();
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

    runner->ReportTotal(qint64(names.size()));
    QString fontsFolder;
    for (qsizetype index = 0; index < names.size(); ++index) {
        if (CancelRequested(window)) {
            runner->ReportEnd();
            co_return;
        }
        if (!LiesElsewhere(files.at(index))) {
            if (fontsFolder.isEmpty())
                fontsFolder = FolderPathWithSeparator(platform::SystemFontsFolder());
            const auto font = std::make_shared<FontFace>(names.at(index), fontsFolder + files.at(index));
            ClassifyFont(font, listedCount);
            runner->ReportStep();
        }
        co_await runner->Yield();
    }
    runner->ReportEnd();
}

void FontLocations::ResetFonts()
{
    mUnreadableNames.clear();
    AllFonts.clear();
    OtfFonts.clear();
    TtfFonts.clear();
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
