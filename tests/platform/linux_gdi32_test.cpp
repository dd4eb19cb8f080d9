#include "platform/gdi32.h"
#include "platform/linux_gdi32.h"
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

// These fonts have to be installed: Copy ends the whole program when it cannot copy its source.
const QString kDejaVuSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kLiberationMono =
    QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf");

// Every entry of the activation folder, links included (dangling ones too).
QFileInfoList ActivationEntries()
{
    // QDir::System is what includes links whose target is gone; without it a leftover dangling
    // link would go unnoticed. A missing folder gives an empty list, so callers need not check for
    // it.
    return QDir(ActivationFolder())
        .entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The bound functions by the way a caller reaches them, so each case runs
// through the name lookup and the std::function signature it binds.
enum class Entry
{
    // The two Ex entries call the same function and differ only in the flags, FR_PRIVATE here and
    // 0 for ExPublic.
    ExPrivate,
    ExPublic,
    Wide,
    Narrow,
};

// Returns what the bound function returns: in these tests 1 for an added font and 0 for a refusal.
int AddFontThrough(Entry entry, const QString &path)
{
    const NativeLibrary &library = Gdi32();
    switch (entry) {
    case Entry::ExPrivate:
        // utf16() yields unsigned short, which has the size of char16_t, hence the cast. The
        // pointer belongs to path and stays valid through the call.
        return library.Bind<gdi32::AddFontResourceExW>(QStringLiteral("AddFontResourceExW"))(
            reinterpret_cast<const char16_t *>(path.utf16()), gdi32::FR_PRIVATE, nullptr);
    case Entry::ExPublic:
        return library.Bind<gdi32::AddFontResourceExW>(QStringLiteral("AddFontResourceExW"))(
            reinterpret_cast<const char16_t *>(path.utf16()), 0, nullptr);
    case Entry::Wide:
        return library.Bind<gdi32::AddFontResourceW>(QStringLiteral("AddFontResourceW"))(
            reinterpret_cast<const char16_t *>(path.utf16()));
    case Entry::Narrow:
        // The encoded bytes are a temporary that lives until the end of this statement, so the
        // pointer is good for the call but not after it.
        return library.Bind<gdi32::AddFontResourceA>(QStringLiteral("AddFontResourceA"))(
            QFile::encodeName(path).constData());
    }
    // Not reached for the four entries above. The value differs from the 0 and 1 that the tests
    // expect, so it could not pass for a result.
    return -1;
}

// Removal has only the 8-bit form, so fonts added through the wide functions are removed through
// this one too and both must arrive at the same link. Gives 1 when a link was removed and 0 when
// there was none of ours.
int RemoveFont(const QString &path)
{
    return Gdi32().Bind<gdi32::RemoveFontResourceA>(QStringLiteral("RemoveFontResourceA"))(
        QFile::encodeName(path).constData());
}

} // namespace

// Lets Entry be stored in a test data column and fetched again. The macro specialises a Qt
// template and therefore has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Entry)

class LinuxGdi32Test : public QObject
{
    Q_OBJECT

public:
    explicit LinuxGdi32Test(const test_support::TemporaryHome &home) : mHome(home) {}

private slots:
    // Qt Test calls this before each test function and again before each data row, so the rows of
    // one table do not see each other's links. Deleting the folder removes links, not the fonts
    // they point to.
    void init()
    {
        QVERIFY(mFolder.isValid());
        QDir(ActivationFolder()).removeRecursively();
    }

    void offersTheFourFunctions()
    {
        const LinuxGdi32 library;
        QCOMPARE(library.Name(), QStringLiteral("Gdi32"));
        for (const char *name :
             {"AddFontResourceExW", "AddFontResourceW", "AddFontResourceA", "RemoveFontResourceA"})
            QVERIFY2(library.IsFunctionAvailable(QLatin1String(name)), name);
        QVERIFY(!library.IsFunctionAvailable(QStringLiteral("BitBlt")));
        // A try block is used because the exception's contents are checked too. The error has to
        // come from Bind itself, before anything is called.
        try {
            library.Bind<int()>(QStringLiteral("BitBlt"));
            QFAIL("BitBlt was bound");
        } catch (const framework::FunctionNotFoundException &error) {
            QCOMPARE(error.Function(), QStringLiteral("BitBlt"));
            QCOMPARE(error.Library(), QStringLiteral("Gdi32"));
        }
        // The cast is on a pointer, so another library type would give null and fail the check
        // instead of throwing.
        QVERIFY(dynamic_cast<const LinuxGdi32 *>(&Gdi32()));
    }

    void privateAdditionRecordsWithoutLinking()
    {
        const QString copy = Copy(kDejaVuSans, QStringLiteral("private"));
        QCOMPARE(AddFontThrough(Entry::ExPrivate, copy), 1);
        QVERIFY(PrivateFonts::Instance().Contains(copy));
        // init deleted the folder, so its absence shows that a private addition does not even
        // create it.
        QVERIFY(!QFileInfo::exists(ActivationFolder()));
    }

    void privateAdditionMakesTheFamilyAvailableOnceResolved()
    {
        const QString fixture = Copy(Fixture("uninstalled-family-bold.ttf"), QStringLiteral("private"));
        QCOMPARE(AddFontThrough(Entry::ExPrivate, fixture), 1);
        // The addition only recorded the path; this call loads the font and supplies the family
        // name that Qt then has to know.
        const ResolvedFont resolved = PrivateFonts::Instance().Resolve(fixture);
        QVERIFY(resolved.valid);
        QVERIFY(QFontDatabase::families().contains(resolved.family));
        // QFontInfo describes the font Qt really picked, not the one asked for, so a silent
        // fallback to another font would show here.
        QCOMPARE(QFontInfo(resolved.Font()).styleName(), QStringLiteral("Bold"));
    }

    void publicAdditionLinksOnce_data()
    {
        QTest::addColumn<Entry>("entry");
        QTest::newRow("AddFontResourceW") << Entry::Wide;
        QTest::newRow("AddFontResourceA") << Entry::Narrow;
        QTest::newRow("AddFontResourceExW without FR_PRIVATE") << Entry::ExPublic;
    }

    void publicAdditionLinksOnce()
    {
        QFETCH(Entry, entry);
        // Outside ASCII, so the 8-bit path of AddFontResourceA is put to use.
        const QString font = Copy(kDejaVuSans, QStringLiteral("Schrift Ordner/Ünïcode"));

        QCOMPARE(AddFontThrough(entry, font), 1);
        // The link's name ends in a dash and the font's own file name, and its target is the
        // absolute path of the copy. The font is also recorded in PrivateFonts, so a public
        // addition covers this program as well.
        QFileInfoList links = ActivationEntries();
        QCOMPARE(links.size(), 1);
        QVERIFY(links.first().isSymbolicLink());
        QCOMPARE(links.first().symLinkTarget(), font);
        QVERIFY(links.first().fileName().endsWith(QStringLiteral("-DejaVuSans.ttf")));
        QVERIFY(PrivateFonts::Instance().Contains(font));

        // Adding the same file again succeeds with 1 but must find the existing link and not make
        // a second.
        QCOMPARE(AddFontThrough(entry, font), 1);
        QCOMPARE(ActivationEntries().size(), 1);
    }

    void sameFileNameFromTwoFoldersGivesTwoLinks()
    {
        // Both copies are called Font.ttf, so a link name made from the file name alone would
        // collide. The folder has to make the difference.
        const QString first = Copy(kDejaVuSans, QStringLiteral("one"), QStringLiteral("Font.ttf"));
        const QString second = Copy(kLiberationMono, QStringLiteral("two"), QStringLiteral("Font.ttf"));
        QCOMPARE(AddFontThrough(Entry::Wide, first), 1);
        QCOMPARE(AddFontThrough(Entry::Wide, second), 1);

        QStringList targets;
        for (const QFileInfo &link : ActivationEntries()) {
            QVERIFY(link.isSymbolicLink());
            targets.append(link.symLinkTarget());
        }
        // The folder listing follows the link names, not the targets. Sorted, ".../one/Font.ttf"
        // comes before ".../two/Font.ttf", which is the order of the expected list.
        targets.sort();
        QCOMPARE(targets, (QStringList{first, second}));
        QVERIFY(LinuxGdi32::ActivationLinkName(first) != LinuxGdi32::ActivationLinkName(second));
    }

    void relativeAndUncleanPathsLinkToTheAbsoluteFile()
    {
        const QString font = Copy(kDejaVuSans, QStringLiteral("relative"));
        // Relative paths are resolved against the working directory, which this changes for the
        // whole process.
        QVERIFY(QDir::setCurrent(mFolder.path()));
        // The path cleans up to relative/DejaVuSans.ttf and so names the same file as font. The
        // second addition, by absolute path, must therefore reuse the link, and removal by a third
        // spelling must find it.
        QCOMPARE(AddFontThrough(Entry::Wide, QStringLiteral("relative/./../relative/DejaVuSans.ttf")), 1);
        QCOMPARE(AddFontThrough(Entry::Wide, font), 1);
        const QFileInfoList links = ActivationEntries();
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first().symLinkTarget(), font);
        QCOMPARE(RemoveFont(QStringLiteral("relative/DejaVuSans.ttf")), 1);
        QVERIFY(ActivationEntries().isEmpty());
    }

    void overlongFileNameStillGetsALink()
    {
        // The name has 244 characters. Linux file systems commonly allow 255 bytes, which leaves
        // 11 for anything a link name puts in front, so the link name has to be shortened and
        // still keep its .ttf ending.
        const QString name = QString(240, u'x') + QStringLiteral(".ttf");
        const QString font = Copy(kDejaVuSans, QStringLiteral("long"), name);
        QCOMPARE(AddFontThrough(Entry::Wide, font), 1);
        const QFileInfoList links = ActivationEntries();
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first().symLinkTarget(), font);
        QVERIFY(links.first().fileName().endsWith(QStringLiteral(".ttf")));
        QCOMPARE(RemoveFont(font), 1);
    }

    void removalDeletesOnlyOurLink()
    {
        const QString font = Copy(kDejaVuSans, QStringLiteral("remove"));
        QCOMPARE(AddFontThrough(Entry::Wide, font), 1);
        QCOMPARE(RemoveFont(font), 1);
        // Only the link goes: the font file and the activation folder stay. A second removal finds
        // nothing and returns 0, as does one for a font that was never added.
        QVERIFY(ActivationEntries().isEmpty());
        QVERIFY(QFileInfo(font).isFile());
        QVERIFY(QFileInfo(ActivationFolder()).isDir());
        QCOMPARE(RemoveFont(font), 0);
        QCOMPARE(RemoveFont(Copy(kLiberationMono, QStringLiteral("never added"))), 0);
    }

    void foreignItemsOfTheLinksNameSurvive_data()
    {
        QTest::addColumn<bool>("realFile");
        QTest::newRow("a real file") << true;
        QTest::newRow("a link to another file") << false;
    }

    // A link counts as ours only if it has the expected name and also points to the font. Anything
    // else under that name makes both addition and removal return 0 and is left as it was.
    void foreignItemsOfTheLinksNameSurvive()
    {
        QFETCH(bool, realFile);
        const QString font = Copy(kDejaVuSans, QStringLiteral("foreign"));
        const QString other = Copy(kLiberationMono, QStringLiteral("other"));
        QVERIFY(QDir().mkpath(ActivationFolder()));
        const QString inTheWay = ActivationFolder() + LinuxGdi32::ActivationLinkName(font);
        // Puts the item exactly where the link for font would go, either as a copy of the other
        // font or as a link to it.
        QVERIFY(realFile ? QFile::copy(other, inTheWay) : QFile::link(other, inTheWay));

        QCOMPARE(AddFontThrough(Entry::Wide, font), 0);
        QCOMPARE(RemoveFont(font), 0);
        const QFileInfo survivor(inTheWay);
        QCOMPARE(survivor.isSymbolicLink(), !realFile);
        // isFile follows links, so it holds in both rows and also shows that the link still has a
        // target.
        QVERIFY(survivor.isFile());
        if (!realFile)
            QCOMPARE(survivor.symLinkTarget(), other);
        // The refused addition must not have made a link under a different name either.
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
        // QTEST compares the result with the named data column, here 1 for files that exist and 0
        // for a missing file, a folder or an empty path.
        QTEST(AddFontThrough(Entry::ExPrivate, path), "privateResult");
        QVERIFY(!PrivateFonts::Instance().Resolve(path).valid);
        // The private call above may already have recorded the file, yet a public addition has to
        // refuse it, since a link would offer a broken font to other programs.
        QCOMPARE(AddFontThrough(Entry::ExPublic, path), 0);
        QCOMPARE(AddFontThrough(Entry::Wide, path), 0);
        QCOMPARE(AddFontThrough(Entry::Narrow, path), 0);
        QCOMPARE(RemoveFont(path), 0);
        QVERIFY(ActivationEntries().isEmpty());
    }

    void nullPathsFail()
    {
        // A null pointer is a case of its own, because the helpers above always pass a valid one,
        // even for an empty string. Each function has to return 0 without reading it.
        const NativeLibrary &library = Gdi32();
        QCOMPARE(library.Bind<gdi32::AddFontResourceExW>(QStringLiteral("AddFontResourceExW"))(
                     nullptr, gdi32::FR_PRIVATE, nullptr),
                 0);
        QCOMPARE(library.Bind<gdi32::AddFontResourceW>(QStringLiteral("AddFontResourceW"))(nullptr), 0);
        QCOMPARE(library.Bind<gdi32::AddFontResourceA>(QStringLiteral("AddFontResourceA"))(nullptr), 0);
        QCOMPARE(library.Bind<gdi32::RemoveFontResourceA>(QStringLiteral("RemoveFontResourceA"))(nullptr), 0);
    }

    // Other programs find fonts through fontconfig, which must notice the
    // link and its removal without anyone rebuilding its caches.
    void fontconfigSeesActivationAndDeactivation()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("fc-list")).isEmpty())
            QSKIP("fc-list is not installed");
        const QString font = Copy(Fixture("uninstalled-family-regular.ttf"), QStringLiteral("listed"));
        // The link's path can be worked out before the font is added, which allows the check that
        // it is not listed yet.
        const QString link = ActivationFolder() + LinuxGdi32::ActivationLinkName(font);
        QVERIFY(!ListedFiles().contains(link));

        QCOMPARE(AddFontThrough(Entry::Wide, font), 1);
        // fc-list runs as a separate process, so it can know of the font only through what is on
        // disk.
        QVERIFY2(ListedFiles().contains(link), qPrintable(link));
        QCOMPARE(RemoveFont(font), 1);
        QVERIFY(!ListedFiles().contains(link));
    }

private:
    // A copy of `source` in a sub-folder of the test's folder.
    QString Copy(const QString &source, const QString &folder, const QString &name = QString())
    {
        // The cleaned path matters because tests compare it as text with a link's target. An empty
        // name means the source's own file name.
        const QString target = QDir::cleanPath(mFolder.filePath(folder) + u'/' +
                                               (name.isEmpty() ? QFileInfo(source).fileName() : name));
        // QFile::copy does not create folders, and some callers pass nested ones.
        QDir().mkpath(QFileInfo(target).path());
        // An existing copy is reused, as data rows ask for the same path repeatedly. A different
        // source for the same target would thus keep the old contents, so tests choose distinct
        // folders or names.
        if (!QFileInfo::exists(target) && !QFile::copy(source, target))
            qFatal("cannot copy %s", qPrintable(source));
        return target;
    }

    // The font files that fc-list reports in this test's environment.
    QStringList ListedFiles()
    {
        QProcess list;
        list.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        // The doubled backslash passes the two characters \n on to fc-list, which turns them into
        // a line break. Without it the paths would run together and could not be split.
        list.start(QStringLiteral("fc-list"), {QStringLiteral("--format=%{file}\\n")});
        // Waits up to 60 seconds. A failed run gives an empty list, which the check for a newly
        // added link then reports.
        if (!list.waitForFinished(60000) || list.exitCode() != 0)
            return {};
        return QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    const test_support::TemporaryHome &mHome;
    // Shared by all tests of the run and deleted with its copies when the test object is
    // destroyed.
    QTemporaryDir mFolder;
};

TYPORAMA_TEST_MAIN_WITH_HOME(QGuiApplication, LinuxGdi32Test)

#include "linux_gdi32_test.moc"
