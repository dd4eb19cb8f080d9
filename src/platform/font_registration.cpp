#include "platform/font_registration.h"

#include "platform/private_fonts.h"
#include "platform/system_folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Enough hexadecimal digits of the folder's hash that two folders of one user
// practically never share them, few enough to keep the link's name readable.
constexpr int kFolderHashDigits = 8;
// The longest file name that Linux file systems accept, in bytes.
constexpr int kMaximumFileNameBytes = 255;

// The number of fonts (faces) in the file at `path`, 0 when it holds none.
//
// Other programs see an activated font through fontconfig, so a file is a
// font exactly when fontconfig can read it: its query of the first face opens
// the file with FreeType and reads only the tables it describes the face by,
// about a millisecond for a large file, and refuses empty, truncated, random
// and text files without crashing. Loading the file with QRawFont would ask
// FreeType too, but could accept what fontconfig then ignores.
int FontCount(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    int count = 0;
    FcPattern *face =
        FcFreeTypeQuery(reinterpret_cast<const FcChar8 *>(file.constData()), 0, nullptr, &count);
    if (!face)
        return 0;
    FcPatternDestroy(face);
    return qMax(count, 1);
}

// The system's text for an error number ("Read-only file system").
QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why the file at `path` cannot be a font of every program when it is not a
// regular file or holds no font: what the system says of it, else that it
// holds no font fontconfig can read.
QString NotAFontReason(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    struct stat status;
    if (::stat(file.constData(), &status) != 0)
        return SystemReason(errno);
    if (S_ISDIR(status.st_mode))
        return SystemReason(EISDIR);
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("not a regular file");
    const int descriptor = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return SystemReason(errno);
    ::close(descriptor);
    return QStringLiteral("not a font file");
}

bool IsOurLinkTo(const QFileInfo &link, const QString &target)
{
    return link.isSymbolicLink() && link.symLinkTarget() == target;
}

std::shared_ptr<FontRegistration> &Current()
{
    static std::shared_ptr<FontRegistration> registration = std::make_shared<LinkFontRegistration>();
    return registration;
}

// A holder's key on one line of a list: the characters that would break the
// line, and the escape character itself, are percent-encoded.
QByteArray EncodeHolder(const QString &key)
{
    QByteArray line;
    for (const char c : key.toUtf8()) {
        if (c == '%' || c == '\n' || c == '\r')
            line += '%' + QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper();
        else
            line += c;
    }
    return line;
}

QString DecodeHolder(const QByteArray &line)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(line));
}

// The list of a link's holders as it stands on disk.
struct HolderList
{
    enum class State
    {
        Missing,
        Read,
        Unreadable,
    };
    State state = State::Missing;
    QStringList holders;
    // Why an unreadable list could not be read.
    QString error = {};
};

QString HolderListPath(const QString &linkName)
{
    return LinkFontRegistration::HoldersFolder() + linkName;
}

HolderList ReadHolders(const QString &linkName)
{
    QFile file(HolderListPath(linkName));
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {HolderList::State::Unreadable, {}, file.errorString()};
    HolderList list{HolderList::State::Read, {}};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {HolderList::State::Unreadable, {}, file.errorString()};
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QString holder = DecodeHolder(line);
        if (!list.holders.contains(holder))
            list.holders.append(holder);
    }
    list.holders.sort();
    return list;
}

// Makes the folder and those above it; the system's reason when it could not.
QString MakeFolder(const QString &folder)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()),
                                        error);
    if (!error)
        return {};
    return QString::fromLocal8Bit(error.message());
}

// Replaces the list as a whole; the reason when it could not be written, in
// which case the old list stays; empty when it was.
QString WriteHolders(const QString &linkName, QStringList holders)
{
    if (const QString reason = MakeFolder(LinkFontRegistration::HoldersFolder()); !reason.isEmpty())
        return reason;
    holders.sort();
    QByteArray bytes;
    for (const QString &holder : std::as_const(holders))
        bytes += EncodeHolder(holder) + '\n';
    QSaveFile file(HolderListPath(linkName));
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return {};
    const QString reason = file.errorString();
    return reason.isEmpty() ? QStringLiteral("the list of its holders could not be written") : reason;
}

void RemoveHolders(const QString &linkName)
{
    QFile::remove(HolderListPath(linkName));
    // The folder goes with its last list; a folder that still holds lists
    // is not removed.
    QDir().rmdir(LinkFontRegistration::HoldersFolder());
}

} // namespace

QString FolderLocation(const QString &folderPath)
{
    return QStringLiteral("folder:") + AbsoluteCleanPath(folderPath);
}

QString CollectionLocation(const QString &collectionName)
{
    return QStringLiteral("collection:") + collectionName;
}

FontRegistration &CurrentFontRegistration()
{
    return *Current();
}

std::shared_ptr<FontRegistration> SetFontRegistration(std::shared_ptr<FontRegistration> registration)
{
    if (!registration)
        registration = std::make_shared<LinkFontRegistration>();
    return std::exchange(Current(), std::move(registration));
}

LinkFontRegistration::LinkFontRegistration(PrivateFonts &privateFonts) : mPrivateFonts(privateFonts) {}

LinkFontRegistration::LinkFontRegistration() : LinkFontRegistration(PrivateFonts::Instance()) {}

int LinkFontRegistration::AddForThisProgram(const QString &path)
{
    if (path.isEmpty())
        return 0;
    return mPrivateFonts.Add(path);
}

int LinkFontRegistration::AddListedFileForThisProgram(const QString &path)
{
    if (path.isEmpty())
        return 0;
    return mPrivateFonts.AddListedFile(path);
}

FontRegistration::Activation LinkFontRegistration::ActivateForEveryProgram(const QString &path,
                                                                           const QString &location)
{
    using Outcome = Activation::Outcome;
    if (path.isEmpty())
        return {Outcome::Failed, 0, SystemReason(ENOENT)};
    const QString target = AbsoluteCleanPath(path);
    // Other programs see it already; a link would list it twice.
    if (QFileInfo(target).isFile() && IsInInstalledFontDirectory(target))
        return {Outcome::Installed};
    const int fonts = QFileInfo(target).isFile() ? FontCount(target) : 0;
    if (fonts == 0)
        return {Outcome::Failed, 0, NotAFontReason(target)};

    const QString folder = ActivationFolder();
    if (const QString reason = MakeFolder(folder); !reason.isEmpty())
        return {Outcome::Failed, 0, reason};
    const QString linkName = ActivationLinkName(target);
    const QString linkPath = folder + linkName;
    const QFileInfo link(linkPath);
    Outcome outcome = Outcome::Linked;
    if (link.isSymbolicLink()) {
        if (!IsOurLinkTo(link, target))
            return {Outcome::Failed, 0, QStringLiteral("another link is in its place in ") + folder};
        const HolderList list = ReadHolders(linkName);
        // A link without a list was made by a location that could not be
        // recorded; it is taken to be this one, so that withdrawing it once
        // removes it. An unreadable list is left as it is: the location does
        // not hold the link then.
        if (list.state == HolderList::State::Unreadable)
            return {Outcome::Failed, 0, list.error};
        if (list.state == HolderList::State::Missing || list.holders.contains(location)) {
            outcome = Outcome::AlreadyHeld;
            if (list.state == HolderList::State::Missing)
                WriteHolders(linkName, {location});
        } else if (const QString reason = WriteHolders(linkName, list.holders + QStringList{location});
                   !reason.isEmpty()) {
            return {Outcome::Failed, 0, reason};
        } else {
            outcome = Outcome::HeldElsewhere;
        }
    } else if (link.exists()) {
        return {Outcome::Failed, 0, QStringLiteral("another file is in its place in ") + folder};
    } else if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(linkPath).constData()) !=
               0) {
        return {Outcome::Failed, 0, SystemReason(errno)};
    } else {
        // A list left by a link that went meanwhile is stale: replaced. A
        // link whose list cannot be written counts as held once, by this
        // location as by any other.
        WriteHolders(linkName, {location});
    }
    mPrivateFonts.Add(target);
    return {outcome, fonts};
}

FontRegistration::Withdrawal LinkFontRegistration::WithdrawFromEveryProgram(const QString &path,
                                                                            const QString &location)
{
    if (path.isEmpty())
        return {};
    const QString target = AbsoluteCleanPath(path);
    const QString linkName = ActivationLinkName(target);
    const QString linkPath = ActivationFolder() + linkName;
    if (!IsOurLinkTo(QFileInfo(linkPath), target))
        return {};

    const HolderList list = ReadHolders(linkName);
    if (list.state == HolderList::State::Unreadable)
        return {0, false, list.error};
    QStringList others = list.holders;
    if (list.state == HolderList::State::Read && !others.isEmpty()) {
        if (!others.contains(location))
            return {0, true};
        others.removeAll(location);
        if (!others.isEmpty()) {
            const QString reason = WriteHolders(linkName, others);
            return reason.isEmpty() ? Withdrawal{0, true} : Withdrawal{0, false, reason};
        }
    }
    if (::unlink(QFile::encodeName(linkPath).constData()) != 0)
        return {0, false, SystemReason(errno)};
    RemoveHolders(linkName);
    return {1, false};
}

int LinkFontRegistration::RenameLocation(const QString &oldLocation, const QString &newLocation)
{
    if (oldLocation.isEmpty() || newLocation.isEmpty() || oldLocation == newLocation)
        return 0;
    int renamed = 0;
    const QStringList linkNames =
        QDir(HoldersFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &linkName : linkNames) {
        const HolderList list = ReadHolders(linkName);
        if (list.state != HolderList::State::Read || !list.holders.contains(oldLocation))
            continue;
        QStringList holders = list.holders;
        holders.removeAll(oldLocation);
        if (!holders.contains(newLocation))
            holders.append(newLocation);
        if (WriteHolders(linkName, holders).isEmpty())
            ++renamed;
    }
    return renamed;
}

QStringList LinkFontRegistration::HeldFiles(const QString &location)
{
    QStringList files;
    if (location.isEmpty())
        return files;
    const QString folder = ActivationFolder();
    const QStringList linkNames =
        QDir(HoldersFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &linkName : linkNames) {
        const HolderList list = ReadHolders(linkName);
        if (list.state != HolderList::State::Read || !list.holders.contains(location))
            continue;
        // A list whose link went, or was replaced by something not ours, is
        // stale.
        const QFileInfo link(folder + linkName);
        if (!link.isSymbolicLink())
            continue;
        const QString target = link.symLinkTarget();
        if (!target.isEmpty() && ActivationLinkName(target) == linkName)
            files.append(target);
    }
    files.sort();
    return files;
}

QStringList LinkFontRegistration::Holders(const QString &path)
{
    const QString target = AbsoluteCleanPath(path);
    const QString linkName = ActivationLinkName(target);
    if (!IsOurLinkTo(QFileInfo(ActivationFolder() + linkName), target))
        return {};
    const HolderList list = ReadHolders(linkName);
    if (list.state != HolderList::State::Read || list.holders.isEmpty())
        return {QString()};
    return list.holders;
}

QString LinkFontRegistration::HoldersFolder()
{
    return ActivationFolder() + QStringLiteral(".holders/");
}

QString LinkFontRegistration::ActivationLinkName(const QString &path)
{
    const QFileInfo file(AbsoluteCleanPath(path));
    const QString folderHash = QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(file.absolutePath()), QCryptographicHash::Sha1)
            .toHex()
            .left(kFolderHashDigits));
    const QString name = folderHash + QLatin1Char('-') + file.fileName();
    if (QFile::encodeName(name).size() <= kMaximumFileNameBytes)
        return name;
    // A name too long to carry the prefix: the file's name is hashed as well,
    // keeping its extension (which is at most a few characters for a font).
    const QString nameHash = QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(file.fileName()), QCryptographicHash::Sha1).toHex());
    const QString suffix = file.suffix().left(16);
    return folderHash + QLatin1Char('-') + nameHash +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

} // namespace platform
