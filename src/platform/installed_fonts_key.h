#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// The read-only list of the fonts installed on the machine, one value per font
// file: a value name such as "DejaVu Sans Bold (TrueType)" and, as data, the
// file's path relative to the system fonts folder, or an absolute path for a
// file that lies elsewhere.
class InstalledFontsKey
{
public:
    virtual ~InstalledFontsKey() = default;

    virtual qint64 ValueCount() const = 0;
    // Both throw framework::OutOfBoundsException for an index outside
    // 0 .. ValueCount() - 1.
    virtual QString ValueName(qint64 index) const = 0;
    virtual QString ValueData(qint64 index) const = 0;
};

// Opens the key. Throws framework::RegistryAccessException when it cannot be read.
std::shared_ptr<InstalledFontsKey> OpenInstalledFontsKey();

// Tests replace how the key is opened; a null function restores fontconfig.
using InstalledFontsKeyOpener = std::shared_ptr<InstalledFontsKey> (*)();
InstalledFontsKeyOpener SetInstalledFontsKeyOpener(InstalledFontsKeyOpener opener);

// A key whose values are held in a list, read in full when the key is made.
class ListedInstalledFontsKey : public InstalledFontsKey
{
public:
    struct Value
    {
        QString name;
        QString data;
    };

    qint64 ValueCount() const override { return mValues.size(); }
    QString ValueName(qint64 index) const override;
    QString ValueData(qint64 index) const override;

protected:
    explicit ListedInstalledFontsKey(QList<Value> values = {}) : mValues(std::move(values)) {}

    QList<Value> mValues;

private:
    const Value &At(qint64 index) const;
};

// The key on Linux: the font files of fontconfig's system configuration (the
// system and user font folders, read afresh, so not the fonts this program
// added for itself), read once when the key is made. One value per file, the
// first face of a collection standing for the file; files in the activation
// folder are left out, since they are the program's own activated fonts.
//
// Value name: the face's full name (its English one where the font has
// several) and, by the outline format, " (TrueType)" for TrueType outlines
// (.ttf, .ttc) or " (OpenType)" for PostScript (CFF) outlines (.otf); other
// formats (Type 1, bitmap fonts) carry no suffix. Data: the path relative to
// SystemFontsFolderPath() for a file inside it, else the absolute path.
// Values are sorted by name, ignoring letter case; ties by name, then data.
class FontconfigInstalledFontsKey : public ListedInstalledFontsKey
{
public:
    // Throws framework::RegistryAccessException when fontconfig's
    // configuration cannot be loaded.
    FontconfigInstalledFontsKey();
};

// A key with fixed values, for tests.
class FixedInstalledFontsKey : public ListedInstalledFontsKey
{
public:
    explicit FixedInstalledFontsKey(QList<Value> values) : ListedInstalledFontsKey(std::move(values)) {}

    QString ValueName(qint64 index) const override;
    QString ValueData(qint64 index) const override;

    // How often each accessor was called, so a test can tell whether the key
    // was read at all.
    mutable int reads = 0;
};

} // namespace platform
