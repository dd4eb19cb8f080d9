/*
 * Checks which font files FontconfigInstalledFonts reports and how it names them, against the
 * fonts on the machine and fixture files copied into a temporary home. One list, mFonts, is read
 * before the tests and serves as the baseline: the tests that change the font set build a second
 * list and compare its count with it. Those tests also undo their changes, because the counts in
 * later tests rely on the user font folder being as it was. The last test swaps the function
 * behind ReadInstalledFonts and puts the default back.
 */
#include "framework/exceptions.h"
#include "platform/font_registration.h"
#include "platform/installed_fonts.h"
#include "platform/private_fonts.h"
#include "platform/system_folders.h"
#include "support/test_environment.h"

#include <QGuiApplication>
#include <QTest>

using namespace platform;
using test_support::Fixture;

namespace {

// The full names of the entries whose file is `file`.
QStringList NamesOf(const InstalledFonts &fonts, const QString &file)
{
    // A list instead of the first match lets a caller compare with a one-element list and so check
    // the name and the absence of duplicates together. A file that is not listed gives an empty
    // list.
    QStringList names;
    for (qint64 i = 0; i < fonts.Count(); ++i) {
        if (fonts.At(i).file == file)
            names.append(fonts.At(i).fullName);
    }
    return names;
}

bool ListsFileIn(const InstalledFonts &fonts, const QString &folder)
{
    // This is a plain text prefix test, so the folder has to be spelled just as the entries spell
    // it.
    for (qint64 i = 0; i < fonts.Count(); ++i) {
        if (fonts.At(i).file.startsWith(folder))
            return true;
    }
    return false;
}

// A free function, because readerIsReplaceable passes its address to SetInstalledFontsReader and
// later compares the returned pointer with it.
std::shared_ptr<InstalledFonts> ReadNoFonts()
{
    return std::make_shared<FixedInstalledFonts>(QList<InstalledFont>{});
}

} // namespace

class FontconfigFontsTest : public QObject
{
    Q_OBJECT

public:
    // Only a reference is kept, so the home has to outlive the test object.
    explicit FontconfigFontsTest(const test_support::TemporaryHome &home) : mHome(home) {}

private slots:
    void initTestCase()
    {
        mFonts = std::make_shared<FontconfigInstalledFonts>();
        // With an empty list the loops below would pass without checking anything. A failure here
        // makes Qt Test skip the test functions.
        QVERIFY(mFonts->Count() > 0);
    }

    void describesTheInstalledFonts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("style");
        // The rows hold paths relative to the system fonts folder. Full name and style are
        // separate expectations: the regular face has the style "Book" but the full name "DejaVu
        // Sans", while the bold face carries "Bold" in both.
        QTest::newRow("TrueType") << "truetype/dejavu/DejaVuSans.ttf"
                                  << "DejaVu Sans"
                                  << "DejaVu Sans"
                                  << "Book";
        QTest::newRow("TrueType, bold") << "truetype/dejavu/DejaVuSans-Bold.ttf"
                                        << "DejaVu Sans Bold"
                                        << "DejaVu Sans"
                                        << "Bold";
        QTest::newRow("TrueType, another package") << "truetype/liberation2/LiberationSerif-Italic.ttf"
                                                   << "Liberation Serif Italic"
                                                   << "Liberation Serif"
                                                   << "Italic";
        QTest::newRow("OpenType") << "opentype/cantarell/Cantarell-Bold.otf"
                                  << "Cantarell Bold"
                                  << "Cantarell"
                                  << "Bold";
    }

    void describesTheInstalledFonts()
    {
        QFETCH(QString, file);
        QFETCH(QString, fullName);
        QFETCH(QString, family);
        QFETCH(QString, style);
        // The two parts are joined without a separator, so the folder path has to end in a slash.
        const QString path = SystemFontsFolderPath() + file;
        if (!QFileInfo::exists(path))
            QSKIP("The font's package is not installed");
        QList<InstalledFont> entries;
        for (qint64 i = 0; i < mFonts->Count(); ++i) {
            if (mFonts->At(i).file == path)
                entries.append(mFonts->At(i));
        }
        // The size comes first because first() must not be called on an empty list, and because a
        // file listed twice has to fail.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().fullName, fullName);
        QCOMPARE(entries.first().family, family);
        QCOMPARE(entries.first().style, style);
        QCOMPARE(entries.first().faceIndex, 0);
    }

    void oneEntryPerFileSortedByName()
    {
        QSet<QString> files;
        for (qint64 i = 0; i < mFonts->Count(); ++i) {
            const QString file = mFonts->At(i).file;
            QVERIFY2(!files.contains(file), qPrintable(file));
            files.insert(file);
            QVERIFY2(QDir::isAbsolutePath(file), qPrintable(file));
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
            // Each entry is compared with the one before it, so the first has nothing to check.
            // Equal names are allowed, since two files may carry the same full name, and case is
            // ignored.
            if (i > 0) {
                const QString previous = mFonts->At(i - 1).fullName;
                const QString name = mFonts->At(i).fullName;
                QVERIFY2(previous.compare(name, Qt::CaseInsensitive) <= 0,
                         qPrintable(previous + QStringLiteral(" > ") + name));
            }
        }
    }

    void indexOutOfRangeThrows_data()
    {
        QTest::addColumn<qint64>("index");
        // The cast matters: the value's type must match the column's qint64. Count() is the first
        // index past the end; with 50 fonts the rows would be -1, 50 and 1050. Reading mFonts here
        // works because initTestCase runs before the data functions.
        QTest::newRow("negative") << qint64(-1);
        QTest::newRow("count") << mFonts->Count();
        QTest::newRow("far beyond") << mFonts->Count() + 1000;
    }

    void indexOutOfRangeThrows()
    {
        QFETCH(qint64, index);
        QVERIFY_THROWS_EXCEPTION(framework::OutOfBoundsException, mFonts->At(index));
    }

    // A user's own font is installed and listed by its absolute path; a font
    // that this program activated is not, though fontconfig finds it in the
    // same user font folder.
    void userFontsAreListedButActivatedFontsAreNot()
    {
        const QString userFolder = mHome.DataHome() + QStringLiteral("/fonts/");
        QVERIFY(QDir().mkpath(userFolder));
        const QString userFont = userFolder + QStringLiteral("Mine.ttf");
        // QFile::copy does not overwrite, so this fails if an earlier Mine.ttf is still there.
        QVERIFY(QFile::copy(Fixture("uninstalled-family-regular.ttf"), userFont));
        LinkFontRegistration registration;
        QVERIFY(registration.AddForEveryProgram(Fixture("uninstalled-family-bold.ttf"),
                                                QStringLiteral("folder:/f")) > 0);

        // A new list is read after both changes, while mFonts still stands for the state before
        // them.
        const FontconfigInstalledFonts fonts;
        QCOMPARE(NamesOf(fonts, userFont), QStringList{QStringLiteral("Typorama Fixture Serif")});
        // The activated font could show up under its place in the activation folder or under the
        // fixture it comes from, so both folders are checked.
        QVERIFY(!ListsFileIn(fonts, ActivationFolder()));
        QVERIFY(!ListsFileIn(fonts, QStringLiteral(TYPORAMA_FIXTURES)));
        // Two fonts were added but the count may grow by one only, for Mine.ttf.
        QCOMPARE(fonts.Count(), mFonts->Count() + 1);

        // Withdrawal takes the same file and the same second argument as the addition, and reports
        // one removal.
        QCOMPARE(
            registration
                .WithdrawFromEveryProgram(Fixture("uninstalled-family-bold.ttf"), QStringLiteral("folder:/f"))
                .removed,
            1);
        QVERIFY(QFile::remove(userFont));
    }

    // A collection is one file: one value, named after its first face.
    void fontCollectionIsListedOnce()
    {
        const QString userFolder = mHome.DataHome() + QStringLiteral("/fonts/");
        QVERIFY(QDir().mkpath(userFolder));
        const QString collection = userFolder + QStringLiteral("two-faces.ttc");
        QVERIFY(QFile::copy(Fixture("two-faces.ttc"), collection));
        const FontconfigInstalledFonts fonts;
        // An entry for a further face would make this list longer than one and fail the
        // comparison.
        QCOMPARE(NamesOf(fonts, collection), QStringList{QStringLiteral("Typorama Fixture Serif")});
        QVERIFY(QFile::remove(collection));
    }

    // Fonts that this program added for itself are no installed fonts.
    void privatelyAddedFontsAreNotListed()
    {
        PrivateFonts privateFonts;
        privateFonts.Add(Fixture("uninstalled-family-bold.ttf"));
        // Adding only records the file; resolving it is what loads the font. Without this step the
        // count below would prove nothing about loaded private fonts.
        QVERIFY(!privateFonts.Resolve(Fixture("uninstalled-family-bold.ttf")).families.isEmpty());
        const FontconfigInstalledFonts installed;
        QVERIFY(!ListsFileIn(installed, QStringLiteral(TYPORAMA_FIXTURES)));
        QCOMPARE(installed.Count(), mFonts->Count());
    }

    void readerIsReplaceable()
    {
        QVERIFY(std::dynamic_pointer_cast<FontconfigInstalledFonts>(ReadInstalledFonts()));
        // The setter returns the reader it replaces, and null brings back the default. So after
        // ReadNoFonts is set, the count is 0, the next call hands back &ReadNoFonts, and the last
        // read yields a fontconfig list again.
        SetInstalledFontsReader(&ReadNoFonts);
        QCOMPARE(ReadInstalledFonts()->Count(), 0);
        QVERIFY(SetInstalledFontsReader(nullptr) == &ReadNoFonts);
        QVERIFY(std::dynamic_pointer_cast<FontconfigInstalledFonts>(ReadInstalledFonts()));
    }

private:
    const test_support::TemporaryHome &mHome;
    // The baseline, filled once in initTestCase and only read afterwards.
    std::shared_ptr<InstalledFonts> mFonts;
};

TYPORAMA_TEST_MAIN_WITH_HOME(QGuiApplication, FontconfigFontsTest)

#include "fontconfig_fonts_test.moc"
