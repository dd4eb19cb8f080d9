/*
 * Checks how fonts are activated for other programs through symbolic links in one activation
 * folder, and how locations (font folders and collections) share such a link. A link is made by
 * the first location that activates a file and goes when its last holder withdraws; the holders
 * are kept in lists on disk, so a new registration object finds them again. The tests build that
 * state through the registration or plant links and lists by hand, then compare the folder's
 * entries, the holders and the returned counts. The folder is wiped before each test, while the
 * copied fonts stay for the whole run.
 */
#include "platform/font_registration.h"
#include "platform/private_fonts.h"
#include "platform/system_folders.h"
#include "support/test_environment.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace platform;
using test_support::Fixture;

namespace {

const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kLiberationMono =
    QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf");

// A location's key is its kind, a colon, and the path or name. The locationKeys test ties these
// literals to what FolderLocation and CollectionLocation produce.
const QString kFolder = QStringLiteral("folder:/fonts/one");
const QString kOtherFolder = QStringLiteral("folder:/fonts/two");
const QString kCollection = QStringLiteral("collection:Book faces");

// Every entry of the activation folder, links included (dangling ones too),
// but for the folder that keeps the links' holders.
QFileInfoList ActivationEntries()
{
    // QDir::System is what makes dangling links show up; without it a link whose target went would
    // look like a removed one. A folder that does not exist gives an empty list, so this also
    // works before the first activation.
    QFileInfoList entries =
        QDir(ActivationFolder())
            .entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    entries.removeIf([](const QFileInfo &entry) {
        // HoldersFolder() ends in a slash and absoluteFilePath() does not, so one is added before
        // comparing.
        return entry.absoluteFilePath() + u'/' == LinkFontRegistration::HoldersFolder();
    });
    return entries;
}

// Gives 1 when the location holds the file's link afterwards, also on a repeated call, and 0 when
// no link is made: for broken input, an installed font or a foreign item in the way.
int AddFont(const QString &path, const QString &location = kFolder)
{
    return CurrentFontRegistration().AddForEveryProgram(path, location);
}

int AddPrivateFont(const QString &path)
{
    return CurrentFontRegistration().AddForThisProgram(path);
}

// Passes on the number of links removed and drops the rest of the answer. A 0 can therefore mean
// that another location still holds the link or that there was none; tests that must tell these
// apart compare the whole Withdrawal.
int RemoveFont(const QString &path, const QString &location = kFolder)
{
    return CurrentFontRegistration().WithdrawFromEveryProgram(path, location).removed;
}

} // namespace

Q_DECLARE_METATYPE(FontRegistration::Withdrawal)

class FontRegistrationTest : public QObject
{
    Q_OBJECT

public:
    explicit FontRegistrationTest(const test_support::TemporaryHome &home) : mHome(home) {}

private slots:
    // Links and holders' lists both live below the activation folder, so this resets them
    // together. The folder is missing when a test begins, and tests that plant a link by hand have
    // to create it first. The copied fonts and the record of private fonts are not reset, hence
    // the sub-folders of their own that tests use.
    void init()
    {
        QVERIFY(mFolder.isValid());
        QDir(ActivationFolder()).removeRecursively();
    }

    void linksUnlessReplaced()
    {
        QVERIFY(dynamic_cast<LinkFontRegistration *>(&CurrentFontRegistration()));
        const auto replacement = std::make_shared<LinkFontRegistration>();
        const std::shared_ptr<FontRegistration> previous = SetFontRegistration(replacement);
        QCOMPARE(&CurrentFontRegistration(), replacement.get());
        QCOMPARE(SetFontRegistration(nullptr), replacement);
        QVERIFY(dynamic_cast<LinkFontRegistration *>(&CurrentFontRegistration()));
        // The old registration is still owned by `previous`, so its address cannot have been
        // reused: differing addresses show that null made a new default instead of bringing back
        // the old one.
        QVERIFY(&CurrentFontRegistration() != previous.get());
    }

    void privateAdditionRecordsWithoutLinking()
    {
        const QString copy = Copy(kDejaVuSans, QStringLiteral("private"));
        QCOMPARE(AddPrivateFont(copy), 1);
        QVERIFY(PrivateFonts::Instance().Contains(copy));
        // The folder was removed before the test, so its absence shows that a private addition
        // does not even create it.
        QVERIFY(!QFileInfo::exists(ActivationFolder()));
    }

    void privateAdditionMakesTheFamilyAvailableOnceResolved()
    {
        const QString fixture = Copy(Fixture("uninstalled-family-bold.ttf"), QStringLiteral("private"));
        QCOMPARE(AddPrivateFont(fixture), 1);
        // Adding only recorded the path; resolving is the step that reads the file and makes its
        // family known to the font database. The style is checked too, because a font asked for by
        // family alone could come out as another weight.
        const ResolvedFont resolved = PrivateFonts::Instance().Resolve(fixture);
        QVERIFY(resolved.valid);
        QVERIFY(QFontDatabase::families().contains(resolved.family));
        QCOMPARE(QFontInfo(resolved.Font()).styleName(), QStringLiteral("Bold"));
    }

    void publicAdditionLinksOnce_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("font folder") << kFolder;
        QTest::newRow("collection") << kCollection;
    }

    void publicAdditionLinksOnce()
    {
        QFETCH(QString, location);
        // Outside ASCII, so the path's encoding is put to use.
        const QString font = Copy(kDejaVuSans, QStringLiteral("Schrift Ordner/Ünïcode"));

        QCOMPARE(AddFont(font, location), 1);
        QFileInfoList links = ActivationEntries();
        QCOMPARE(links.size(), 1);
        QVERIFY(links.first().isSymbolicLink());
        QCOMPARE(links.first().symLinkTarget(), font);
        // The link is named by a prefix, a dash and the file's own name. The prefix is what tells
        // files of the same name apart.
        QVERIFY(links.first().fileName().endsWith(QStringLiteral("-DejaVuSans.ttf")));
        // A public addition records the font for this program as well, so no separate private
        // addition is needed.
        QVERIFY(PrivateFonts::Instance().Contains(font));

        // Repeating the activation still reports 1, because the location does hold the file, but
        // neither a second link nor a second holder appears.
        QCOMPARE(AddFont(font, location), 1);
        QCOMPARE(ActivationEntries().size(), 1);
        QCOMPARE(LinkFontRegistration::Holders(font), QStringList{location});
    }

    void sameFileNameFromTwoFoldersGivesTwoLinks()
    {
        const QString first = Copy(kDejaVuSans, QStringLiteral("one"), QStringLiteral("Font.ttf"));
        const QString second = Copy(kLiberationMono, QStringLiteral("two"), QStringLiteral("Font.ttf"));
        QCOMPARE(AddFont(first), 1);
        QCOMPARE(AddFont(second), 1);

        QStringList targets;
        for (const QFileInfo &link : ActivationEntries()) {
            QVERIFY(link.isSymbolicLink());
            targets.append(link.symLinkTarget());
        }
        // The entries come in the order of the links' names, which says nothing about their
        // targets. Sorted, the copy in "one" precedes the copy in "two".
        targets.sort();
        QCOMPARE(targets, (QStringList{first, second}));
        QVERIFY(LinkFontRegistration::ActivationLinkName(first) !=
                LinkFontRegistration::ActivationLinkName(second));
    }

    void relativeAndUncleanPathsLinkToTheAbsoluteFile()
    {
        const QString font = Copy(kDejaVuSans, QStringLiteral("relative"));
        // The working directory belongs to the whole process and stays changed after this test, so
        // a test that depends on it sets it itself.
        QVERIFY(QDir::setCurrent(mFolder.path()));
        // Cleaned, this is "relative/DejaVuSans.ttf", and made absolute it is the path in `font`.
        // Both spellings must lead to the same link name, or the next addition would make a second
        // link.
        QCOMPARE(AddFont(QStringLiteral("relative/./../relative/DejaVuSans.ttf")), 1);
        QCOMPARE(AddFont(font), 1);
        const QFileInfoList links = ActivationEntries();
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first().symLinkTarget(), font);
        // Withdrawal has to normalize the path the same way, or it would not find the link.
        QCOMPARE(RemoveFont(QStringLiteral("relative/DejaVuSans.ttf")), 1);
        QVERIFY(ActivationEntries().isEmpty());
    }

    void overlongFileNameStillGetsALink()
    {
        // 240 characters and the suffix make 244, which fits the usual limit of 255 bytes for a
        // file name. The link's name needs a prefix and a dash on top, with just 11 bytes left for
        // them.
        const QString name = QString(240, u'x') + QStringLiteral(".ttf");
        const QString font = Copy(kDejaVuSans, QStringLiteral("long"), name);
        QCOMPARE(AddFont(font), 1);
        const QFileInfoList links = ActivationEntries();
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first().symLinkTarget(), font);
        // However the name is made to fit, the suffix has to survive.
        QVERIFY(links.first().fileName().endsWith(QStringLiteral(".ttf")));
        QCOMPARE(RemoveFont(font), 1);
    }

    void removalDeletesOnlyOurLink()
    {
        const QString font = Copy(kDejaVuSans, QStringLiteral("remove"));
        QCOMPARE(AddFont(font), 1);
        QCOMPARE(RemoveFont(font), 1);
        QVERIFY(ActivationEntries().isEmpty());
        // Removal takes the link and leaves its target; the activation folder stays too, even when
        // it is empty.
        QVERIFY(QFileInfo(font).isFile());
        QVERIFY(QFileInfo(ActivationFolder()).isDir());
        // A second withdrawal and one for a file that was never added both report 0 instead of
        // failing.
        QCOMPARE(RemoveFont(font), 0);
        QCOMPARE(RemoveFont(Copy(kLiberationMono, QStringLiteral("never added"))), 0);
    }

    void foreignItemsOfTheLinksNameSurvive_data()
    {
        QTest::addColumn<bool>("realFile");
        QTest::newRow("a real file") << true;
        QTest::newRow("a link to another file") << false;
    }

    void foreignItemsOfTheLinksNameSurvive()
    {
        QFETCH(bool, realFile);
        const QString font = Copy(kDejaVuSans, QStringLiteral("foreign"));
        const QString other = Copy(kLiberationMono, QStringLiteral("other"));
        QVERIFY(QDir().mkpath(ActivationFolder()));
        const QString inTheWay = ActivationFolder() + LinkFontRegistration::ActivationLinkName(font);
        // The item takes the very name our link would get, before the font is activated. One row
        // puts a regular file there, the other a link that leads to a different font.
        QVERIFY(realFile ? QFile::copy(other, inTheWay) : QFile::link(other, inTheWay));

        // Neither call may touch the item: activation does not overwrite it, and withdrawal does
        // not take it for our link just because the name fits. The checks below compare its kind
        // and, for a link, its target.
        QCOMPARE(AddFont(font), 0);
        QCOMPARE(RemoveFont(font), 0);
        const QFileInfo survivor(inTheWay);
        QCOMPARE(survivor.isSymbolicLink(), !realFile);
        QVERIFY(survivor.isFile());
        if (!realFile)
            QCOMPARE(survivor.symLinkTarget(), other);
        QCOMPARE(ActivationEntries().size(), 1);
        QVERIFY(QFileInfo(font).isFile());
        QVERIFY(QFileInfo(other).isFile());
    }

    void brokenInputsFailWithoutLinks_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("privateResult");
        // A private addition records any existing file without reading it;
        // the font is found broken when it is first resolved.
        QTest::newRow("empty") << Fixture("empty.ttf") << 1;
        QTest::newRow("random bytes") << Fixture("random-bytes.otf") << 1;
        QTest::newRow("truncated") << Fixture("truncated.ttf") << 1;
        QTest::newRow("plain text") << Fixture("not-a-font.ttf") << 1;
        QTest::newRow("missing") << Fixture("missing.ttf") << 0;
        QTest::newRow("folder") << QStringLiteral(TYPORAMA_FIXTURES) << 0;
        QTest::newRow("empty path") << QString() << 0;
    }

    void brokenInputsFailWithoutLinks()
    {
        QFETCH(QString, path);
        // QTEST compares with the named column of the current row, so recorded files expect 1 and
        // refused paths 0.
        QTEST(AddPrivateFont(path), "privateResult");
        // Resolving is invalid in both cases: for files that were recorded but hold no usable
        // font, and for paths that were never recorded.
        QVERIFY(!PrivateFonts::Instance().Resolve(path).valid);
        // Unlike a private addition, a public one must notice the broken file at once, since a
        // link would hand it to other programs.
        QCOMPARE(AddFont(path), 0);
        QCOMPARE(AddFont(path, kCollection), 0);
        QCOMPARE(RemoveFont(path), 0);
        QVERIFY(ActivationEntries().isEmpty());
    }

    // ---- Locations that hold a link -------------------------------------------

    void aLinkStaysUntilEveryHolderWithdrew_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::addColumn<bool>("folderFirst");
        QTest::newRow("folder, then collection") << false << true;
        QTest::newRow("collection, then folder") << false << false;
        // The holders are read from the folder by a new registration, as
        // after the program was started again.
        QTest::newRow("across a restart") << true << true;
    }

    void aLinkStaysUntilEveryHolderWithdrew()
    {
        QFETCH(bool, restart);
        QFETCH(bool, folderFirst);
        const QString font = Copy(kDejaVuSans, QStringLiteral("held"));
        auto registration = std::make_unique<LinkFontRegistration>();
        QCOMPARE(registration->AddForEveryProgram(font, kFolder), 1);
        QCOMPARE(registration->AddForEveryProgram(font, kCollection), 1);
        // The folder was added first, yet the collection comes first: holders are listed in the
        // order of their keys, not of activation.
        QCOMPARE(LinkFontRegistration::Holders(font), (QStringList{kCollection, kFolder}));
        QCOMPARE(ActivationEntries().size(), 1);
        if (restart)
            registration = std::make_unique<LinkFontRegistration>();

        const QString first = folderFirst ? kFolder : kCollection;
        const QString second = folderFirst ? kCollection : kFolder;
        // The pair reads as no link removed and the link still held by another location. Only the
        // last withdrawal turns it into one removed and none left holding.
        QCOMPARE(registration->WithdrawFromEveryProgram(font, first),
                 (FontRegistration::Withdrawal{0, true}));
        QCOMPARE(ActivationEntries().size(), 1);
        QCOMPARE(LinkFontRegistration::Holders(font), QStringList{second});
        if (restart)
            registration = std::make_unique<LinkFontRegistration>();
        // Withdrawing again through the same location changes nothing.
        QCOMPARE(registration->WithdrawFromEveryProgram(font, first),
                 (FontRegistration::Withdrawal{0, true}));
        QCOMPARE(registration->WithdrawFromEveryProgram(font, second),
                 (FontRegistration::Withdrawal{1, false}));
        QVERIFY(ActivationEntries().isEmpty());
        QVERIFY(LinkFontRegistration::Holders(font).isEmpty());
        // The holders leave nothing behind.
        QVERIFY(!QFileInfo::exists(LinkFontRegistration::HoldersFolder()));
    }

    void activatingTwiceThroughOneLocationCountsOnce()
    {
        const QString font = Copy(kDejaVuSans, QStringLiteral("twice"));
        QCOMPARE(AddFont(font, kFolder), 1);
        // Holders form a set and not a counter. Were the two activations counted, the single
        // withdrawal below would leave the link behind.
        QCOMPARE(AddFont(font, kFolder), 1);
        QCOMPARE(LinkFontRegistration::Holders(font), QStringList{kFolder});
        QCOMPARE(RemoveFont(font, kFolder), 1);
        QVERIFY(ActivationEntries().isEmpty());
    }

    void aLocationThatHoldsNothingRemovesNothing()
    {
        const QString font = Copy(kDejaVuSans, QStringLiteral("not held"));
        QCOMPARE(AddFont(font, kFolder), 1);
        // A location missing from an existing list gets the same answer as a withdrawal that
        // leaves other holders: nothing removed, still held. The list itself must not change, as
        // the next checks show.
        QCOMPARE(CurrentFontRegistration().WithdrawFromEveryProgram(font, kCollection),
                 (FontRegistration::Withdrawal{0, true}));
        QCOMPARE(CurrentFontRegistration().WithdrawFromEveryProgram(font, kOtherFolder),
                 (FontRegistration::Withdrawal{0, true}));
        QCOMPARE(LinkFontRegistration::Holders(font), QStringList{kFolder});
        QCOMPARE(RemoveFont(font, kFolder), 1);
    }

    // A crash between making a link and recording its holder leaves a link
    // without a list: it counts as held once.
    void aLinkWithoutHoldersCountsAsHeldOnce_data()
    {
        QTest::addColumn<QString>("withdrawnBy");
        QTest::newRow("any location") << kCollection;
        QTest::newRow("the one that made it") << kFolder;
    }

    void aLinkWithoutHoldersCountsAsHeldOnce()
    {
        QFETCH(QString, withdrawnBy);
        const QString font = Copy(kDejaVuSans, QStringLiteral("unrecorded"));
        QVERIFY(QDir().mkpath(ActivationFolder()));
        const QString link = ActivationFolder() + LinkFontRegistration::ActivationLinkName(font);
        QVERIFY(QFile::link(font, link));
        // A link without a list is reported as one holder with an empty key, which differs from
        // the empty list given when there is no link at all. This nameless hold is what lets any
        // location withdraw the link.
        QCOMPARE(LinkFontRegistration::Holders(font), QStringList{QString()});
        QCOMPARE(CurrentFontRegistration().WithdrawFromEveryProgram(font, withdrawnBy),
                 (FontRegistration::Withdrawal{1, false}));
        QVERIFY(ActivationEntries().isEmpty());

        // Activated again, the link takes its location as its one holder.
        QVERIFY(QFile::link(font, link));
        // The location replaces the nameless holder instead of joining it. With both in the list,
        // the withdrawal below would report 0 and keep the link.
        QCOMPARE(AddFont(font, kFolder), 1);
        QCOMPARE(LinkFontRegistration::Holders(font), QStringList{kFolder});
        QCOMPARE(RemoveFont(font, kFolder), 1);
    }

    // A crash between removing a link and its list leaves a list without a
    // link: the next activation starts afresh.
    void holdersWithoutALinkAreIgnored()
    {
        const QString font = Copy(kDejaVuSans, QStringLiteral("stale"));
        QCOMPARE(AddFont(font, kCollection), 1);
        const QString link = ActivationFolder() + LinkFontRegistration::ActivationLinkName(font);
        QVERIFY(QFile::remove(link));
        // The link decides: with it gone, the list left on disk counts for nothing, even for the
        // location it names.
        QVERIFY(LinkFontRegistration::Holders(font).isEmpty());
        QCOMPARE(RemoveFont(font, kCollection), 0);

        QCOMPARE(AddFont(font, kFolder), 1);
        // The collection from the stale list must not come back as a holder, or the folder's
        // withdrawal would no longer remove the link.
        QCOMPARE(LinkFontRegistration::Holders(font), QStringList{kFolder});
        QCOMPARE(RemoveFont(font, kFolder), 1);
        QVERIFY(ActivationEntries().isEmpty());
    }

    void holdersOfOddNamesAreKeptExactly()
    {
        const QString font = Copy(kDejaVuSans, QStringLiteral("odd"));
        // Line breaks would split a key in a list kept by lines, and a percent sign followed by
        // "0A" would turn into a line break if it were decoded without having been escaped. The
        // key must come back character for character, or its location could not withdraw.
        const QString odd = QStringLiteral("folder:/fonts/100%\nline\r%0A/Ünïcode");
        QCOMPARE(AddFont(font, odd), 1);
        QCOMPARE(AddFont(font, kFolder), 1);
        // Both keys begin with "folder:/fonts/", and the "1" of the odd one sorts before the "o"
        // of "one".
        QCOMPARE(LinkFontRegistration::Holders(font), (QStringList{odd, kFolder}));
        // No link is removed because the other folder still holds the font; just the odd key
        // leaves the list.
        QCOMPARE(RemoveFont(font, odd), 0);
        QCOMPARE(LinkFontRegistration::Holders(font), QStringList{kFolder});
        QCOMPARE(RemoveFont(font, kFolder), 1);
    }

    // Every activation says what it changed, and a failure says why in the
    // system's words.
    void activationSaysWhatItChanged()
    {
        using Outcome = FontRegistration::Activation::Outcome;
        FontRegistration &registration = CurrentFontRegistration();
        const QString font = Copy(kDejaVuSans, QStringLiteral("outcomes"), QStringLiteral("font.ttf"));
        // The count is 1 in all three successful outcomes, so only the outcome tells a new link
        // from a repeated activation or from a link that another location made.
        QCOMPARE(registration.ActivateForEveryProgram(font, kFolder),
                 (FontRegistration::Activation{Outcome::Linked, 1}));
        QCOMPARE(registration.ActivateForEveryProgram(font, kFolder),
                 (FontRegistration::Activation{Outcome::AlreadyHeld, 1}));
        QCOMPARE(registration.ActivateForEveryProgram(font, kCollection),
                 (FontRegistration::Activation{Outcome::HeldElsewhere, 1}));
        QCOMPARE(LinkFontRegistration::Holders(font), (QStringList{kCollection, kFolder}));
        // The installed case needs the font at its system path, so it is left out where the file
        // is missing. Its count stays at the default, as no link is made.
        if (QFileInfo(kDejaVuSans).isFile())
            QCOMPARE(registration.ActivateForEveryProgram(kDejaVuSans, kFolder),
                     (FontRegistration::Activation{Outcome::Installed}));

        const QString missing = mFolder.filePath(QStringLiteral("outcomes/missing.ttf"));
        const QString folder = mFolder.filePath(QStringLiteral("outcomes"));
        const QString text = mFolder.filePath(QStringLiteral("outcomes/text.ttf"));
        QFile file(text);
        // The text has 7 bytes; comparing the count makes sure that the file is not merely empty,
        // which would be another kind of broken input.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("no font") == 7);
        file.close();
        QCOMPARE(
            registration.ActivateForEveryProgram(missing, kFolder),
            (FontRegistration::Activation{Outcome::Failed, 0, QStringLiteral("No such file or directory")}));
        QCOMPARE(registration.ActivateForEveryProgram(folder, kFolder),
                 (FontRegistration::Activation{Outcome::Failed, 0, QStringLiteral("Is a directory")}));
        // The system has no complaint about a readable text file, so this reason comes from the
        // check of the contents.
        QCOMPARE(registration.ActivateForEveryProgram(text, kFolder),
                 (FontRegistration::Activation{Outcome::Failed, 0, QStringLiteral("not a font file")}));
        // The one link left is that of the first font; the failed and installed cases added
        // nothing.
        QCOMPARE(ActivationEntries().size(), 1);
    }

    // The files a location holds, for taking them back when it goes: not
    // those of other locations, nor a list whose link went.
    void heldFilesAreThoseOfTheLocation()
    {
        const QString shared = Copy(kDejaVuSans, QStringLiteral("held"), QStringLiteral("shared.ttf"));
        const QString own = Copy(kDejaVuSans, QStringLiteral("held"), QStringLiteral("own.ttf"));
        const QString other = Copy(kDejaVuSans, QStringLiteral("held"), QStringLiteral("other.ttf"));
        const QString gone = Copy(kDejaVuSans, QStringLiteral("held"), QStringLiteral("gone.ttf"));
        for (const QString &file : {shared, own, gone})
            QCOMPARE(AddFont(file, kCollection), 1);
        QCOMPARE(AddFont(shared, kFolder), 1);
        QCOMPARE(AddFont(other, kFolder), 1);
        // The link went behind the program's back; its list stays, stale.
        QVERIFY(QFile::remove(ActivationFolder() + LinkFontRegistration::ActivationLinkName(gone)));

        // The files come in the order of their paths, though the shared one was added first. The
        // shared file is listed for both locations, and the file whose link went for neither.
        QCOMPARE(CurrentFontRegistration().HeldFiles(kCollection), (QStringList{own, shared}));
        QCOMPARE(CurrentFontRegistration().HeldFiles(kFolder), (QStringList{other, shared}));
        QVERIFY(CurrentFontRegistration().HeldFiles(kOtherFolder).isEmpty());
        QCOMPARE(RemoveFont(own, kCollection), 1);
        QCOMPARE(CurrentFontRegistration().HeldFiles(kCollection), QStringList{shared});
    }

    // A location that goes by a new key (a renamed collection) takes its
    // holds along; the other holders keep theirs, and a list that names the
    // new key already names it once.
    void renamingALocationHandsOverItsHolds()
    {
        const QString renamed = QStringLiteral("collection:Display faces");
        const QString shared = Copy(kDejaVuSans, QStringLiteral("renamed"), QStringLiteral("shared.ttf"));
        const QString own = Copy(kDejaVuSans, QStringLiteral("renamed"), QStringLiteral("own.ttf"));
        const QString other = Copy(kDejaVuSans, QStringLiteral("renamed"), QStringLiteral("other.ttf"));
        QCOMPARE(AddFont(shared, kFolder), 1);
        QCOMPARE(AddFont(shared, kCollection), 1);
        QCOMPARE(AddFont(own, kCollection), 1);
        QCOMPARE(AddFont(other, kFolder), 1);

        // The result counts the files whose holders changed: the shared one and the collection's
        // own, but not the one that only the folder holds.
        QCOMPARE(CurrentFontRegistration().RenameLocation(kCollection, renamed), 2);
        QCOMPARE(LinkFontRegistration::Holders(shared), (QStringList{renamed, kFolder}));
        QCOMPARE(LinkFontRegistration::Holders(own), QStringList{renamed});
        QCOMPARE(LinkFontRegistration::Holders(other), QStringList{kFolder});
        // Nothing is left to the old key, nor to a key that held nothing.
        QCOMPARE(CurrentFontRegistration().RenameLocation(kCollection, kOtherFolder), 0);
        // Renaming a key to itself is no change and counts as 0, even though the key holds two
        // files.
        QCOMPARE(CurrentFontRegistration().RenameLocation(renamed, renamed), 0);
        // The old key is now a stranger to the file, so it can no longer release the link.
        QCOMPARE(CurrentFontRegistration().WithdrawFromEveryProgram(own, kCollection),
                 (FontRegistration::Withdrawal{0, true}));
        QCOMPARE(RemoveFont(own, renamed), 1);

        // Onto a key that holds the file already: it holds it once.
        QCOMPARE(CurrentFontRegistration().RenameLocation(kFolder, renamed), 2);
        // The shared file was held by both keys, and the rename merges them into one entry. A
        // duplicate would make the single withdrawal below fall short of removing the link.
        QCOMPARE(LinkFontRegistration::Holders(shared), QStringList{renamed});
        QCOMPARE(LinkFontRegistration::Holders(other), QStringList{renamed});
        QCOMPARE(RemoveFont(shared, renamed), 1);
        QCOMPARE(RemoveFont(other, renamed), 1);
        QVERIFY(ActivationEntries().isEmpty());
    }

    // A link without a list is held once by whoever withdraws it: the rename
    // leaves it so, and writes no list for it.
    void renamingLeavesALinkWithoutHoldersAlone()
    {
        const QString font = Copy(kDejaVuSans, QStringLiteral("unrecorded rename"));
        QCOMPARE(AddFont(font, kCollection), 1);
        // A list bears the same name as its link, in the holders' folder.
        const QString list =
            LinkFontRegistration::HoldersFolder() + LinkFontRegistration::ActivationLinkName(font);
        // Leaves the link without its list, the state that a crash before recording the holder
        // would cause.
        QVERIFY(QFile::remove(list));
        QCOMPARE(CurrentFontRegistration().RenameLocation(kCollection, kOtherFolder), 0);
        // Writing a list here would tie the link to one location, while the nameless hold still
        // lets whichever location comes next withdraw it.
        QVERIFY(!QFileInfo::exists(list));
        QCOMPARE(RemoveFont(font, kOtherFolder), 1);
    }

    void locationKeys()
    {
        // The relative path below is resolved against the working directory, so it has to be a
        // known one.
        QVERIFY(QDir::setCurrent(mFolder.path()));
        QCOMPARE(FolderLocation(QStringLiteral("/fonts/one/")), kFolder);
        // The path cleans to "/fonts/one". Different spellings of one folder must give one key, or
        // a folder could activate a font under one key and fail to withdraw it under another.
        QCOMPARE(FolderLocation(QStringLiteral("/fonts/./two/../one")), kFolder);
        QCOMPARE(FolderLocation(QStringLiteral("sub")), QStringLiteral("folder:") + mFolder.path() + "/sub");
        QCOMPARE(CollectionLocation(QStringLiteral("Book faces")), kCollection);
        // The same text as a folder and as a collection gives two keys because the kind is part of
        // the key.
        QVERIFY(FolderLocation(QStringLiteral("/x")) != CollectionLocation(QStringLiteral("/x")));
    }

    // ---- Installed fonts --------------------------------------------------------

    void installedFontsGetNoLink_data()
    {
        QTest::addColumn<bool>("throughALink");
        QTest::newRow("the installed file") << false;
        QTest::newRow("a link to it in another folder") << true;
    }

    void installedFontsGetNoLink()
    {
        QFETCH(bool, throughALink);
        if (!QFileInfo::exists(kDejaVuSans))
            QSKIP("DejaVu Sans is not installed");
        QString font = kDejaVuSans;
        if (throughALink) {
            QVERIFY(QDir().mkpath(mFolder.filePath(QStringLiteral("linked"))));
            font = mFolder.filePath(QStringLiteral("linked/Sans.ttf"));
            // The test's folder lasts for the whole run, and QFile::link fails when the name is
            // taken, so a leftover is removed first.
            QFile::remove(font);
            QVERIFY(QFile::link(kDejaVuSans, font));
        }
        // Where the link leads is what counts: the path lies in the test's folder, but its target
        // is an installed font, which other programs find without our help.
        QVERIFY(IsInInstalledFontDirectory(font));
        QCOMPARE(AddFont(font), 0);
        QVERIFY(ActivationEntries().isEmpty());
        QCOMPARE(RemoveFont(font), 0);
        // This program can still draw with it.
        QCOMPARE(AddPrivateFont(font), 1);
    }

    void aLinkToAFontElsewhereIsLinked()
    {
        const QString font = Copy(kDejaVuSans, QStringLiteral("target"));
        QVERIFY(QDir().mkpath(mFolder.filePath(QStringLiteral("pointer"))));
        const QString pointer = mFolder.filePath(QStringLiteral("pointer/Sans.ttf"));
        QFile::remove(pointer);
        QVERIFY(QFile::link(font, pointer));
        // The counterpart of the installed case: this link leads to a file in the test's folder,
        // so other programs do not know the font yet and it needs an activation link.
        QVERIFY(!IsInInstalledFontDirectory(pointer));
        QCOMPARE(AddFont(pointer), 1);
        QCOMPARE(RemoveFont(pointer), 1);
    }

    // Other programs find fonts through fontconfig, which must notice the
    // link and its removal without anyone rebuilding its caches.
    void fontconfigSeesActivationAndDeactivation()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("fc-list")).isEmpty())
            QSKIP("fc-list is not installed");
        const QString font = Copy(Fixture("uninstalled-family-regular.ttf"), QStringLiteral("listed"));
        const QString link = ActivationFolder() + LinkFontRegistration::ActivationLinkName(font);
        // Fontconfig lists the file under the path of our link, not of the copy, so that path is
        // looked for. The check beforehand makes sure that the later hit comes from the
        // activation.
        QVERIFY(!ListedFiles().contains(link));

        QCOMPARE(AddFont(font), 1);
        QVERIFY2(ListedFiles().contains(link), qPrintable(link));
        QCOMPARE(RemoveFont(font), 1);
        QVERIFY(!ListedFiles().contains(link));
    }

    // Two locations that share a font, deactivated one after the other: the
    // font stays listed, once, until the second is deactivated.
    void fontconfigListsASharedFontUntilBothLocationsWithdrew()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("fc-list")).isEmpty())
            QSKIP("fc-list is not installed");
        const QString shared = Copy(Fixture("uninstalled-family-regular.ttf"), QStringLiteral("shared"));
        const QString own = Copy(Fixture("uninstalled-family-bold.ttf"), QStringLiteral("shared"));
        const QString sharedLink = ActivationFolder() + LinkFontRegistration::ActivationLinkName(shared);
        const QString ownLink = ActivationFolder() + LinkFontRegistration::ActivationLinkName(own);
        QCOMPARE(AddFont(shared, kFolder), 1);
        QCOMPARE(AddFont(own, kFolder), 1);
        QCOMPARE(AddFont(shared, kCollection), 1);
        QCOMPARE(ListedFiles().count(sharedLink), 1);

        // The collection still holds the shared font, so this removes no link, while the font that
        // only the folder holds goes with the next call.
        QCOMPARE(RemoveFont(shared, kFolder), 0);
        QCOMPARE(RemoveFont(own, kFolder), 1);
        QStringList listed = ListedFiles();
        // Exactly one entry: sharing must neither drop the font too early nor list it twice.
        QCOMPARE(listed.count(sharedLink), 1);
        QVERIFY(!listed.contains(ownLink));
        // The holders' folder never holds a font for fontconfig.
        QVERIFY(QFileInfo(LinkFontRegistration::HoldersFolder()).isDir());
        QVERIFY(std::none_of(listed.cbegin(), listed.cend(), [](const QString &file) {
            return file.startsWith(LinkFontRegistration::HoldersFolder());
        }));

        QCOMPARE(RemoveFont(shared, kCollection), 1);
        listed = ListedFiles();
        QVERIFY(!listed.contains(sharedLink));
    }

private:
    // A copy of `source` in a sub-folder of the test's folder.
    QString Copy(const QString &source, const QString &folder, const QString &name = QString())
    {
        // Without a name the copy keeps the file name of its source. The path is cleaned because
        // tests compare it literally with the links' targets.
        const QString target = QDir::cleanPath(mFolder.filePath(folder) + u'/' +
                                               (name.isEmpty() ? QFileInfo(source).fileName() : name));
        QDir().mkpath(QFileInfo(target).path());
        // An existing copy is reused, as when a test runs once per data row. Two different sources
        // therefore need different folders or names, or the second would get the first one's
        // contents. A copy that fails ends the whole run, since the tests mean nothing without
        // their fonts.
        if (!QFileInfo::exists(target) && !QFile::copy(source, target))
            qFatal("cannot copy %s", qPrintable(source));
        return target;
    }

    // The font files that fc-list reports in this test's environment.
    QStringList ListedFiles()
    {
        QProcess list;
        list.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        // The doubled backslash passes a backslash and an "n" on to fc-list, whose format turns
        // them into a line break after every path.
        list.start(QStringLiteral("fc-list"), {QStringLiteral("--format=%{file}\\n")});
        // A run that fails or takes longer than 60 seconds gives an empty list.
        if (!list.waitForFinished(60000) || list.exitCode() != 0)
            return {};
        return QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Held by reference and not owned, so the home has to outlive the test object.
    const test_support::TemporaryHome &mHome;
    // One folder for all the tests, deleted with its contents when the test object goes.
    QTemporaryDir mFolder;
};

TYPORAMA_TEST_MAIN_WITH_HOME(QGuiApplication, FontRegistrationTest)

#include "font_registration_test.moc"
