/*
 * Presents the installed fonts as sorted pairs of a value name and a path. OpenInstalledFontsKey()
 * goes through a replaceable opener; the default one makes a FontconfigInstalledFontsKey, whose
 * constructor loads a fontconfig configuration, picks one face per file, and turns it into a name
 * with a format suffix and a path, shortened inside the system folder. The values are plain
 * strings by the time the configuration is released, so the accessors need only check an index and
 * copy.
 */
#include "platform/installed_fonts_key.h"

#include "framework/exceptions.h"
#include "platform/system_folders.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <memory>

namespace platform {

namespace {

std::shared_ptr<InstalledFontsKey> OpenFontconfigKey()
{
    return std::make_shared<FontconfigInstalledFontsKey>();
}

InstalledFontsKeyOpener &CurrentOpener()
{
    static InstalledFontsKeyOpener opener = &OpenFontconfigKey;
    return opener;
}

QString OutOfRange(qint64 index)
{
    return QStringLiteral("No installed-font value at index %1.").arg(index);
}

QString PatternString(FcPattern *pattern, const char *object, int index)
{
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || !value)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

// The English one of a name that a font gives in several languages (each
// value of `object` pairs with the value of `languageObject` at the same
// index), else the first.
QString EnglishName(FcPattern *pattern, const char *object, const char *languageObject)
{
    QString first;
    for (int i = 0;; ++i) {
        const QString name = PatternString(pattern, object, i);
        if (name.isNull())
            break;
        if (first.isNull())
            first = name;
        const QString language = PatternString(pattern, languageObject, i);
        if (language == QLatin1String("en") || language.startsWith(QLatin1String("en-")))
            return name;
    }
    return first;
}

QString FullName(FcPattern *pattern)
{
    const QString fullName = EnglishName(pattern, FC_FULLNAME, FC_FULLNAMELANG);
    // A font without a full name gets one from family and style: DejaVu Sans and Bold become
    // DejaVu Sans Bold, and the family stands alone when there is no style.
    if (!fullName.isEmpty())
        return fullName;
    const QString family = EnglishName(pattern, FC_FAMILY, FC_FAMILYLANG);
    const QString style = EnglishName(pattern, FC_STYLE, FC_STYLELANG);
    return style.isEmpty() ? family : family + QLatin1Char(' ') + style;
}

QString FormatSuffix(FcPattern *pattern)
{
    const QString format = PatternString(pattern, FC_FONTFORMAT, 0);
    // The comparison is exact, and a missing format reads as null, so unknown and absent formats
    // alike end up without a suffix.
    if (format == QLatin1String("TrueType"))
        return QStringLiteral(" (TrueType)");
    if (format == QLatin1String("CFF"))
        return QStringLiteral(" (OpenType)");
    return {};
}

int FaceIndex(FcPattern *pattern)
{
    int index = 0;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    return index;
}

} // namespace

std::shared_ptr<InstalledFontsKey> OpenInstalledFontsKey()
{
    return CurrentOpener()();
}

InstalledFontsKeyOpener SetInstalledFontsKeyOpener(InstalledFontsKeyOpener opener)
{
    return std::exchange(CurrentOpener(), opener ? opener : &OpenFontconfigKey);
}

FontconfigInstalledFontsKey::FontconfigInstalledFontsKey()
{
    // Leaving the constructor releases the configuration, and with it the font set and the
    // patterns that firstFaces points to, so mValues must hold copies.
    const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(),
                                                                       &FcConfigDestroy);
    if (!config)
        throw framework::RegistryAccessException(QStringLiteral(
            "The list of installed fonts could not be read: fontconfig's configuration did not "
            "load."));
    const FcFontSet *fonts = FcConfigGetFonts(config.get(), FcSetSystem);
    if (!fonts)
        return;

    const QString systemFolder = SystemFontsFolderPath();
    const QString activationFolder = ActivationFolder();
    // Per file, the face with the lowest index: the first face of a
    // collection, the default instance of a variable font.
    QHash<QString, FcPattern *> firstFaces;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern *face = fonts->fonts[i];
        FcChar8 *file = nullptr;
        if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch || !file)
            continue;
        const QString path = QDir::cleanPath(QFile::decodeName(reinterpret_cast<const char *>(file)));
        if (path.startsWith(activationFolder))
            continue;
        auto known = firstFaces.find(path);
        // A file seen before keeps its face unless this one has a strictly lower index; of two
        // equal indexes the first stays.
        if (known == firstFaces.end())
            firstFaces.insert(path, face);
        else if (FaceIndex(face) < FaceIndex(*known))
            *known = face;
    }

    mValues.reserve(firstFaces.size());
    for (auto it = firstFaces.cbegin(); it != firstFaces.cend(); ++it) {
        const QString &path = it.key();
        // The test is purely textual: if the system folder were /usr/share/fonts/, the file
        // /usr/share/fonts/a/b.ttf would give a/b.ttf, while /opt/b.ttf would be kept whole.
        const QString data = path.startsWith(systemFolder) ? path.mid(systemFolder.size()) : path;
        mValues.append({FullName(it.value()) + FormatSuffix(it.value()), data});
    }
    std::sort(mValues.begin(), mValues.end(), [](const Value &a, const Value &b) {
        // Names that differ only in case compare as 0 here and fall to the next test, where Arial
        // comes before arial. The suffix takes part, so of two fonts with the same full name the
        // OpenType one precedes the TrueType one.
        if (const int byName = a.name.compare(b.name, Qt::CaseInsensitive))
            return byName < 0;
        if (const int byCase = a.name.compare(b.name))
            return byCase < 0;
        return a.data < b.data;
    });
}

const ListedInstalledFontsKey::Value &ListedInstalledFontsKey::At(qint64 index) const
{
    // Both accessors come through here, so a negative index or one equal to the count throws
    // before the list is touched.
    if (index < 0 || index >= mValues.size())
        throw framework::OutOfBoundsException(OutOfRange(index));
    return mValues.at(index);
}

QString ListedInstalledFontsKey::ValueName(qint64 index) const
{
    return At(index).name;
}

QString ListedInstalledFontsKey::ValueData(qint64 index) const
{
    return At(index).data;
}

QString FixedInstalledFontsKey::ValueName(qint64 index) const
{
    // Both accessors add to the same counter, even when the index then throws: reading one value's
    // name and data makes 2.
    ++reads;
    return ListedInstalledFontsKey::ValueName(index);
}

QString FixedInstalledFontsKey::ValueData(qint64 index) const
{
    ++reads;
    return ListedInstalledFontsKey::ValueData(index);
}

} // namespace platform
