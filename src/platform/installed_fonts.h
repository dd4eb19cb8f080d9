#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace platform {

// One font file installed on this computer, described by its first face.
struct InstalledFont
{
    // The face's full name (its English one where the font has several),
    // such as "DejaVu Sans Bold".
    QString fullName;
    QString family;
    QString style;
    // The file's absolute path.
    QString file;
    // The face's index in the file: 0 but for a collection or a variable
    // font whose first face has another.
    int faceIndex = 0;
    bool operator==(const InstalledFont &other) const = default;
};

// The read-only list of the fonts installed on this computer, one entry per
// font file.
class InstalledFonts
{
public:
    virtual ~InstalledFonts() = default;

    virtual qint64 Count() const = 0;
    // Throws framework::OutOfBoundsException for an index outside
    // 0 .. Count() - 1.
    virtual InstalledFont At(qint64 index) const = 0;
};

// Reads the list. Throws framework::InstalledFontsException when it cannot be read.
std::shared_ptr<InstalledFonts> ReadInstalledFonts();

// Tests replace how the list is read; a null function restores fontconfig.
using InstalledFontsReader = std::shared_ptr<InstalledFonts> (*)();
InstalledFontsReader SetInstalledFontsReader(InstalledFontsReader reader);

// A list whose entries are held in memory, read in full when it is made.
class ListedInstalledFonts : public InstalledFonts
{
public:
    qint64 Count() const override { return mFonts.size(); }
    InstalledFont At(qint64 index) const override;

protected:
    explicit ListedInstalledFonts(QList<InstalledFont> fonts = {}) : mFonts(std::move(fonts)) {}

    QList<InstalledFont> mFonts;
};

// The list on Linux: the font files of fontconfig's system configuration (the
// system and user font folders, read afresh, so not the fonts this program
// added for itself), read once when the list is made. One entry per file, the
// face with the lowest index standing for the file; files in the activation
// folder are left out, since they are the program's own activated fonts.
// Entries are sorted by full name, ignoring letter case; ties by name, then
// file.
class FontconfigInstalledFonts : public ListedInstalledFonts
{
public:
    // Throws framework::InstalledFontsException when fontconfig's
    // configuration cannot be loaded.
    FontconfigInstalledFonts();
};

// A list with fixed entries, for tests.
class FixedInstalledFonts : public ListedInstalledFonts
{
public:
    explicit FixedInstalledFonts(QList<InstalledFont> fonts) : ListedInstalledFonts(std::move(fonts)) {}

    InstalledFont At(qint64 index) const override;

    // How often an entry was read, so a test can tell whether the list was
    // read at all.
    mutable int reads = 0;
};

} // namespace platform
