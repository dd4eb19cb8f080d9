#include "platform/linux_gdi32.h"

#include "platform/gdi32.h"
#include "platform/private_fonts.h"
#include "platform/system_folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fontconfig/fontconfig.h>
#include <functional>

namespace platform {

namespace {

const QString kAddFontResourceExW = QStringLiteral("AddFontResourceExW");
const QString kAddFontResourceW = QStringLiteral("AddFontResourceW");
const QString kAddFontResourceA = QStringLiteral("AddFontResourceA");
const QString kRemoveFontResourceA = QStringLiteral("RemoveFontResourceA");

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

bool IsOurLinkTo(const QFileInfo &link, const QString &target)
{
    return link.isSymbolicLink() && link.symLinkTarget() == target;
}

} // namespace

LinuxGdi32::LinuxGdi32(PrivateFonts &privateFonts) : mPrivateFonts(privateFonts) {}

LinuxGdi32::LinuxGdi32() : LinuxGdi32(PrivateFonts::Instance()) {}

bool LinuxGdi32::IsFunctionAvailable(const QString &function) const
{
    return function == kAddFontResourceExW || function == kAddFontResourceW ||
           function == kAddFontResourceA || function == kRemoveFontResourceA;
}

std::any LinuxGdi32::Lookup(const QString &function) const
{
    if (function == kAddFontResourceExW) {
        return std::function<gdi32::AddFontResourceExW>(
            [this](const char16_t *fileName, quint32 flags, void *) {
                if (!fileName)
                    return 0;
                const QString path = QString::fromUtf16(fileName);
                return (flags & gdi32::FR_PRIVATE) ? AddPrivateFont(path) : AddPublicFont(path);
            });
    }
    if (function == kAddFontResourceW) {
        return std::function<gdi32::AddFontResourceW>([this](const char16_t *fileName) {
            return fileName ? AddPublicFont(QString::fromUtf16(fileName)) : 0;
        });
    }
    if (function == kAddFontResourceA) {
        return std::function<gdi32::AddFontResourceA>([this](const char *fileName) {
            return fileName ? AddPublicFont(QFile::decodeName(fileName)) : 0;
        });
    }
    if (function == kRemoveFontResourceA) {
        return std::function<gdi32::RemoveFontResourceA>([this](const char *fileName) {
            return fileName ? RemovePublicFont(QFile::decodeName(fileName)) : 0;
        });
    }
    return {};
}

int LinuxGdi32::AddPrivateFont(const QString &path) const
{
    if (path.isEmpty())
        return 0;
    return mPrivateFonts.Add(path);
}

int LinuxGdi32::AddPublicFont(const QString &path) const
{
    if (path.isEmpty())
        return 0;
    const QString target = AbsoluteCleanPath(path);
    if (!QFileInfo(target).isFile())
        return 0;
    const int fonts = FontCount(target);
    if (fonts == 0)
        return 0;

    const QString folder = ActivationFolder();
    if (!QDir().mkpath(folder))
        return 0;
    const QString linkPath = folder + ActivationLinkName(target);
    const QFileInfo link(linkPath);
    if (link.isSymbolicLink()) {
        if (!IsOurLinkTo(link, target))
            return 0;
    } else if (link.exists() || !QFile::link(target, linkPath)) {
        return 0;
    }
    mPrivateFonts.Add(target);
    return fonts;
}

int LinuxGdi32::RemovePublicFont(const QString &path) const
{
    if (path.isEmpty())
        return 0;
    const QString target = AbsoluteCleanPath(path);
    const QString linkPath = ActivationFolder() + ActivationLinkName(target);
    if (!IsOurLinkTo(QFileInfo(linkPath), target))
        return 0;
    return QFile::remove(linkPath) ? 1 : 0;
}

QString LinuxGdi32::ActivationLinkName(const QString &path)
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
