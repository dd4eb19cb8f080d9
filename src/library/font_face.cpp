/*
 * Makes font records from files and passes font files on to the current font registration. A
 * record's name and kind come from the text of the file name and path alone, not from the font
 * data. The static methods keep no state here: each hands over the file's shell path, and the
 * registration's answer decides the result.
 */
#include "library/font_face.h"

#include "platform/font_registration.h"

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
        // When the unit just dropped is the low half of a pair, its high half goes too, so the cut
        // never leaves half a character. For "A", one surrogate pair and "otf", the fourth removal
        // takes both halves and leaves "A".
        if (end > 0 && text.at(end).isLowSurrogate() && text.at(end - 1).isHighSurrogate())
            --end;
    }
    return text.left(end);
}

bool EndsWith(const QString &text, QLatin1String suffix)
{
    return text.endsWith(suffix, Qt::CaseInsensitive);
}

} // namespace

FontFace::FontFace(const framework::FolderItem &file)
{
    Q_ASSERT(file);
    // The cut goes by length, not by the dot: "A.woff2" becomes "A.w".
    Name = WithoutLastCharacters(file.Name(), kExtensionLength);
    Path = file;
}

FontFace::FontFace(const QString &name, const QString &path) : Name(name), Path(path) {}

FontFace::FontType FontFace::GetFontType() const
{
    Q_ASSERT(Path);
    const QString path = Path.NativePath();
    if (EndsWith(path, QLatin1String("otf")))
        return FontType::OpenType;
    if (EndsWith(path, QLatin1String("ttf")))
        return FontType::TrueType;
    return FontType::Other;
}

bool FontFace::TemporarilyInstallFont(const framework::FolderItem &file, bool isPrivate,
                                      const QString &location)
{
    Q_ASSERT(file);
    const QString path = file.ShellPath();
    platform::FontRegistration &registration = platform::CurrentFontRegistration();
    const int added =
        isPrivate ? registration.AddForThisProgram(path) : registration.AddForEveryProgram(path, location);
    // One file can hold several fonts, so the count may exceed one; any positive count is success.
    return added > 0;
}

platform::FontRegistration::Activation FontFace::ActivateFont(const framework::FolderItem &file,
                                                              const QString &location)
{
    Q_ASSERT(file);
    const QString path = file.ShellPath();
    return platform::CurrentFontRegistration().ActivateForEveryProgram(path, location);
}

platform::FontRegistration::Withdrawal FontFace::RemoveFont(const framework::FolderItem &file,
                                                            const QString &location)
{
    Q_ASSERT(file);
    const QString path = file.ShellPath();
    return platform::CurrentFontRegistration().WithdrawFromEveryProgram(path, location);
}

} // namespace library
