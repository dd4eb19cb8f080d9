/*
 * Builds a sorted in-memory list with one entry per installed font file. ReadInstalledFonts()
 * calls through a replaceable function pointer, which by default makes a FontconfigInstalledFonts.
 * Its constructor loads a fontconfig configuration, groups the faces by file path, keeps the
 * lowest-indexed face of each, and copies the names out before the configuration is released. From
 * then on the list no longer depends on fontconfig, and At() just checks the index.
 */
#include "platform/installed_fonts.h"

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

std::shared_ptr<InstalledFonts> ReadFontconfigFonts()
{
    return std::make_shared<FontconfigInstalledFonts>();
}

InstalledFontsReader &CurrentReader()
{
    static InstalledFontsReader reader = &ReadFontconfigFonts;
    return reader;
}

QString OutOfRange(qint64 index)
{
    return QStringLiteral("No installed font at index %1.").arg(index);
}

QString PatternString(FcPattern *pattern, const char *object, int index)
{
    FcChar8 *value = nullptr;
    // The string belongs to the pattern, so it is copied on return. A missing value gives a null
    // QString, unlike an empty one, and EnglishName() ends its loop on that difference.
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
        // Matches en and en-us, but not a longer code such as enm. A name without a language reads
        // as null here and can still serve as the fallback.
        if (language == QLatin1String("en") || language.startsWith(QLatin1String("en-")))
            return name;
    }
    return first;
}

QString FullName(FcPattern *pattern)
{
    const QString fullName = EnglishName(pattern, FC_FULLNAME, FC_FULLNAMELANG);
    if (!fullName.isEmpty())
        return fullName;
    const QString family = EnglishName(pattern, FC_FAMILY, FC_FAMILYLANG);
    const QString style = EnglishName(pattern, FC_STYLE, FC_STYLELANG);
    return style.isEmpty() ? family : family + QLatin1Char(' ') + style;
}

int FaceIndex(FcPattern *pattern)
{
    int index = 0;
    // A pattern without an index leaves the 0 set above.
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    return index;
}

} // namespace

std::shared_ptr<InstalledFonts> ReadInstalledFonts()
{
    return CurrentReader()();
}

InstalledFontsReader SetInstalledFontsReader(InstalledFontsReader reader)
{
    return std::exchange(CurrentReader(), reader ? reader : &ReadFontconfigFonts);
}

FontconfigInstalledFonts::FontconfigInstalledFonts()
{
    const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(),
                                                                       &FcConfigDestroy);
    if (!config)
        throw framework::InstalledFontsException(QStringLiteral(
            "The list of installed fonts could not be read: fontconfig's configuration did not "
            "load."));
    const FcFontSet *fonts = FcConfigGetFonts(config.get(), FcSetSystem);
    if (!fonts)
        return;

    const QString activationFolder = ActivationFolder();
    // Per file, the face with the lowest index: the first face of a
    // collection, the default instance of a variable font.
    QHash<QString, FcPattern *> firstFaces;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern *face = fonts->fonts[i];
        FcChar8 *file = nullptr;
        if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch || !file)
            continue;
        // Cleaning lets differing spellings of a path share one key and match the activation
        // folder's prefix. Links are not resolved, so a file reached through two folders gives two
        // entries.
        const QString path = QDir::cleanPath(QFile::decodeName(reinterpret_cast<const char *>(file)));
        if (path.startsWith(activationFolder))
            continue;
        auto known = firstFaces.find(path);
        // The result does not depend on the order of the faces: with indexes 2, 0, 1 the first is
        // stored, 0 replaces it and 1 is dropped. The stored pointers belong to the configuration,
        // so they are valid only until this constructor ends.
        if (known == firstFaces.end())
            firstFaces.insert(path, face);
        else if (FaceIndex(face) < FaceIndex(*known))
            *known = face;
    }

    mFonts.reserve(firstFaces.size());
    for (auto it = firstFaces.cbegin(); it != firstFaces.cend(); ++it) {
        FcPattern *face = it.value();
        mFonts.append({FullName(face), EnglishName(face, FC_FAMILY, FC_FAMILYLANG),
                       EnglishName(face, FC_STYLE, FC_STYLELANG), it.key(), FaceIndex(face)});
    }
    // The hash yields its entries in no fixed order, so the order comes from this sort alone;
    // paths are unique, which leaves no two entries equal.
    std::sort(mFonts.begin(), mFonts.end(), [](const InstalledFont &a, const InstalledFont &b) {
        if (const int byName = a.fullName.compare(b.fullName, Qt::CaseInsensitive))
            return byName < 0;
        if (const int byCase = a.fullName.compare(b.fullName))
            return byCase < 0;
        return a.file < b.file;
    });
}

InstalledFont ListedInstalledFonts::At(qint64 index) const
{
    if (index < 0 || index >= mFonts.size())
        throw framework::OutOfBoundsException(OutOfRange(index));
    return mFonts.at(index);
}

InstalledFont FixedInstalledFonts::At(qint64 index) const
{
    // Counted before the bounds check, so a read that throws counts too.
    ++reads;
    return ListedInstalledFonts::At(index);
}

} // namespace platform
