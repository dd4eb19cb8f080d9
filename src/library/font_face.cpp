#include "library/font_face.h"

#include "framework/exceptions.h"
#include "platform/gdi32.h"

#include <QFile>

namespace library {

namespace {

// The length of a file extension such as ".otf", which a name loses whatever
// its real extension.
constexpr int kExtensionLength = 4;

// `text` less its last `count` characters, counting a surrogate pair as one
// character; empty when it holds fewer.
QString WithoutLastCharacters(const QString &text, int count)
{
    qsizetype end = text.size();
    for (int removed = 0; removed < count; ++removed) {
        if (end == 0)
            return QString();
        --end;
        if (end > 0 && text.at(end).isLowSurrogate() && text.at(end - 1).isHighSurrogate())
            --end;
    }
    return text.left(end);
}

bool EndsWith(const QString &text, QLatin1String suffix)
{
    return text.endsWith(suffix, Qt::CaseInsensitive);
}

const QString kAddFontResourceExW = QStringLiteral("AddFontResourceExW");
const QString kAddFontResourceW = QStringLiteral("AddFontResourceW");
const QString kAddFontResourceA = QStringLiteral("AddFontResourceA");
const QString kRemoveFontResourceA = QStringLiteral("RemoveFontResourceA");

const char16_t *Utf16(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

} // namespace

FontFace::FontFace(const framework::FolderItem &file)
{
    framework::CheckNotNil(file, "the font file");
    Name = WithoutLastCharacters(file.Name(), kExtensionLength);
    Path = file;
}

FontFace::FontFace(const QString &name, const QString &path) : Name(name), Path(path) {}

FontFace::FontType FontFace::GetFontType() const
{
    const QString path = framework::CheckNotNil(Path, "the font's file").NativePath();
    if (EndsWith(path, QLatin1String("otf")))
        return FontType::OpenType;
    if (EndsWith(path, QLatin1String("ttf")))
        return FontType::TrueType;
    return FontType::Other;
}

bool FontFace::TemporarilyInstallFont(const framework::FolderItem &file, bool isPrivate)
{
    // Every call looks the functions up anew, and the handle is checked only
    // once a function is bound, so a missing function is reported first.
    const platform::NativeLibrary &gdi32 = platform::Gdi32();
    if (isPrivate && gdi32.IsFunctionAvailable(kAddFontResourceExW)) {
        const auto addFontResourceEx = gdi32.Bind<platform::gdi32::AddFontResourceExW>(kAddFontResourceExW);
        const QString path = framework::CheckNotNil(file, "the font file").ShellPath();
        return addFontResourceEx(Utf16(path), platform::gdi32::FR_PRIVATE, nullptr) > 0;
    }
    if (gdi32.IsFunctionAvailable(kAddFontResourceW)) {
        const auto addFontResource = gdi32.Bind<platform::gdi32::AddFontResourceW>(kAddFontResourceW);
        const QString path = framework::CheckNotNil(file, "the font file").ShellPath();
        return addFontResource(Utf16(path)) > 0;
    }
    const auto addFontResource = gdi32.Bind<platform::gdi32::AddFontResourceA>(kAddFontResourceA);
    const QByteArray path = QFile::encodeName(framework::CheckNotNil(file, "the font file").ShellPath());
    return addFontResource(path.constData()) > 0;
}

void FontFace::RemoveFont(const framework::FolderItem &file)
{
    const platform::NativeLibrary &gdi32 = platform::Gdi32();
    if (!gdi32.IsFunctionAvailable(kRemoveFontResourceA))
        return;
    const auto removeFontResource = gdi32.Bind<platform::gdi32::RemoveFontResourceA>(kRemoveFontResourceA);
    const QByteArray path = QFile::encodeName(framework::CheckNotNil(file, "the font file").ShellPath());
    removeFontResource(path.constData());
}

} // namespace library
