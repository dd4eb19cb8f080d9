#include "platform/installed_fonts_key.h"

#include "framework/exceptions.h"

namespace platform {

namespace {
std::shared_ptr<InstalledFontsKey> OpenFontconfigKey()
{
    return std::make_shared<FixedInstalledFontsKey>(QList<FixedInstalledFontsKey::Value>{});
}

InstalledFontsKeyOpener &CurrentOpener()
{
    static InstalledFontsKeyOpener opener = &OpenFontconfigKey;
    return opener;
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

const FixedInstalledFontsKey::Value &FixedInstalledFontsKey::At(qint64 index) const
{
    ++reads;
    if (index < 0 || index >= mValues.size())
        throw framework::OutOfBoundsException(
            QStringLiteral("No installed-font value at index %1.").arg(index));
    return mValues.at(index);
}

QString FixedInstalledFontsKey::ValueName(qint64 index) const
{
    return At(index).name;
}

QString FixedInstalledFontsKey::ValueData(qint64 index) const
{
    return At(index).data;
}

} // namespace platform
