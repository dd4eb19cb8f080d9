#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace platform {

class PrivateFonts;

// Makes font files available, to this program only or to every program of
// the user, and withdraws them again. Every call answers how many fonts it
// added or removed (0 when it did nothing) and none of them throws.
//
// A font made available to every program is held by the locations (font
// folders, collections) that activated it: it stays available until each of
// them has withdrawn it. A location is named by a key from FolderLocation()
// or CollectionLocation().
class FontRegistration
{
public:
    // What activating a file did.
    struct Activation
    {
        enum class Outcome
        {
            // A link was made: other programs see the file from now on.
            Linked,
            // The location held the file's link already: nothing changed.
            AlreadyHeld,
            // Another location's link: the location now holds it too.
            HeldElsewhere,
            // The file is installed already; it gets no link.
            Installed,
            // Nothing was made; `failure` says why.
            Failed,
        };
        Outcome outcome = Outcome::Failed;
        // The fonts (faces) the file holds when it is available to every
        // program now, else 0.
        int fonts = 0;
        // Why the file could not be activated, as the system put it where it
        // gave a reason ("Read-only file system"); empty unless Failed.
        QString failure = {};
        bool operator==(const Activation &other) const = default;
    };

    // What withdrawing a font did.
    struct Withdrawal
    {
        // How many fonts became unavailable to other programs: 1 when the
        // file's link went, else 0.
        int removed = 0;
        // True when the file stays available because another location holds
        // it still.
        bool heldElsewhere = false;
        // Why the location's hold could not be withdrawn, as the system put
        // it; empty when it was, or when there was none to withdraw.
        QString failure = {};
        bool operator==(const Withdrawal &other) const = default;
    };

    virtual ~FontRegistration() = default;

    // Makes the file's fonts available to this program only.
    virtual int AddForThisProgram(const QString &path) = 0;
    // The same for a file that a listing of its folder has just found to be
    // a regular file (or a link to one), `path` being the listing's absolute,
    // clean folder path and the entry's name: a registration may then spare
    // itself looking at the file again. By default, AddForThisProgram().
    virtual int AddListedFileForThisProgram(const QString &path) { return AddForThisProgram(path); }
    // Makes the file's fonts available to every program of the user (and to
    // this one), held by `location`, and says what that changed.
    virtual Activation ActivateForEveryProgram(const QString &path, const QString &location) = 0;
    // The same, answering only the number of fonts that are available to
    // every program through `location` now (0 when none).
    int AddForEveryProgram(const QString &path, const QString &location)
    {
        return ActivateForEveryProgram(path, location).fonts;
    }
    // Lets go of `location`'s hold on the file; the fonts leave the other
    // programs once no location holds them.
    virtual Withdrawal WithdrawFromEveryProgram(const QString &path, const QString &location) = 0;
    // Hands every hold of `oldLocation` over to `newLocation`, for a location
    // that goes by a new key from now on (a renamed collection): the fonts
    // it activated are then withdrawn under the new key. Answers how many
    // files' holders changed.
    virtual int RenameLocation(const QString &oldLocation, const QString &newLocation) = 0;
    // The files whose fonts `location` holds available to every program, by
    // their absolute paths, sorted: what withdrawing each of them for
    // `location` would take back, for a location that goes for good.
    virtual QStringList HeldFiles(const QString &location) = 0;
};

// The key of a font folder as a holder of activated fonts.
QString FolderLocation(const QString &folderPath);
// The key of a collection as a holder of activated fonts.
QString CollectionLocation(const QString &collectionName);

// The registration in use: a LinkFontRegistration unless a test installed
// another.
FontRegistration &CurrentFontRegistration();
// Replaces the registration and returns the one it replaced; a null argument
// restores a LinkFontRegistration.
std::shared_ptr<FontRegistration> SetFontRegistration(std::shared_ptr<FontRegistration> registration);

// The registration on Linux:
//  - for this program only, the file is recorded in PrivateFonts, which hands
//    it to Qt's font database when something first draws with it;
//  - for every program, a symbolic link to the file is made in
//    ActivationFolder(), where fontconfig finds it (never a copy), and the
//    file is recorded for this program too;
//  - withdrawing removes that link, and only a link of ours that points at
//    that very file, once no location holds it any more.
//
// Which locations hold a link is kept beside the links, in the hidden folder
// HoldersFolder() (fontconfig skips hidden entries): one small file per link,
// of the same name, listing the holders' keys one per line. Each is replaced
// as a whole (written beside and renamed over), so a crash leaves either the
// old list or the new. The link is made before its list and removed before
// it, so a crash leaves at worst a link without a list, which counts as held
// once, or a list without a link, which is ignored and replaced the next time
// the file is linked. A list that exists but cannot be read is never written
// over: the link then stays as it is.
//
// Files that are installed already (IsInInstalledFontDirectory: inside
// fontconfig's font folders, also when reached through a link) get no link.
class LinkFontRegistration : public FontRegistration
{
public:
    explicit LinkFontRegistration(PrivateFonts &privateFonts);
    // Uses PrivateFonts::Instance().
    LinkFontRegistration();

    // Records the file for this program: 1 for an existing regular file, else 0.
    int AddForThisProgram(const QString &path) override;
    // Records the listed file for this program without a second look at it: 1.
    int AddListedFileForThisProgram(const QString &path) override;
    // Links the file into ActivationFolder() (creating the folder), adds
    // `location` to its holders, and records it for this program, with the
    // number of fonts the file holds. Fails, with the system's reason where
    // there is one, for a missing file, a folder, a file that holds no font,
    // when a file or a foreign link of the link's name is in the way, or when
    // the folder or the link cannot be made; an installed file is passed by.
    // Activating a file through a location that holds it already changes
    // nothing.
    Activation ActivateForEveryProgram(const QString &path, const QString &location) override;
    // Takes `location` off the holders of the link of ours that points at
    // exactly this file and removes the link when no holder is left. A
    // location that does not hold the link leaves it to the locations that
    // do (heldElsewhere). A link without a list of holders counts as held
    // once, by whichever location withdraws it.
    Withdrawal WithdrawFromEveryProgram(const QString &path, const QString &location) override;
    // Replaces `oldLocation` by `newLocation` in every list of holders that
    // names it, each list replaced as a whole; a list that cannot be read is
    // left as it is, and so is one that cannot be written.
    int RenameLocation(const QString &oldLocation, const QString &newLocation) override;
    // The targets of our links whose lists of holders name `location`. A
    // link without a list is left out: it counts as held by whichever
    // location withdraws it, which a location's own deactivation does.
    QStringList HeldFiles(const QString &location) override;

    // The keys of the locations that hold the file's link, sorted; empty
    // when the file is not linked, and one empty key for a link whose list
    // is missing.
    static QStringList Holders(const QString &path);

    // The link's name for the file at `path`: a short hash of the file's
    // absolute folder, "-", and the file's name, so that files of one name
    // from two folders get two links, and the same file always the same one.
    static QString ActivationLinkName(const QString &path);
    // The hidden folder inside ActivationFolder() that keeps each link's
    // holders, with the trailing separator.
    static QString HoldersFolder();

private:
    PrivateFonts &mPrivateFonts;
};

} // namespace platform
