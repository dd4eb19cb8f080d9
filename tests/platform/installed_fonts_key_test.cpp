/*
 * Checks the installed fonts in the form of a key, where each value pairs a font's name and format
 * with its file. The key read in initTestCase is the baseline for value counts; tests that add
 * fonts open a fresh key, compare the two and then remove what they added. File data is relative
 * for fonts in the system folder and absolute for others, which decides how the tests look a font
 * up. The last test replaces the function behind OpenInstalledFontsKey and restores it.
 */
#include "framework/exceptions.h"
#include "platform/installed_fonts_key.h"
#include "platform/linux_gdi32.h"
#include "platform/private_fonts.h"
#include "platform/system_folders.h"
#include "support/test_environment.h"

#include <QGuiApplication>
#include <QTest>

using namespace platform;
using test_support::Fixture;

namespace {

// The values of a key whose data is `data`, as "name" texts.
QStringList NamesOf(const InstalledFontsKey &key, const QString &data)
{
    // The data must match exactly: a path relative to the system folder for a system font, the
    // full path for a user's font. Collecting all matches lets the callers notice a file that is
    // listed twice.
    QStringList names;
    for (qint64 i = 0; i < key.ValueCount(); ++i) {
        if (key.ValueData(i) == data)
            names.append(key.ValueName(i));
    }
    return names;
}

bool ListsFileIn(const InstalledFontsKey &key, const QString &folder)
{
    // Only values with absolute data can match an absolute folder here, since data inside the
    // system folder has no leading folder path.
    for (qint64 i = 0; i < key.ValueCount(); ++i) {
        if (key.ValueData(i).startsWith(folder))
            return true;
    }
    return false;
}

// Has the signature SetInstalledFontsKeyOpener takes, and its address identifies it when the
// setter returns the previous opener.
std::shared_ptr<InstalledFontsKey> OpenEmptyKey()
{
    return std::make_shared<FixedInstalledFontsKey>(QList<FixedInstalledFontsKey::Value>{});
}

} // namespace

class InstalledFontsKeyTest : public QObject
{
    Q_OBJECT

public:
    explicit InstalledFontsKeyTest(const test_support::TemporaryHome &home) : mHome(home) {}

private slots:
    void initTestCase()
    {
        mKey = std::make_shared<FontconfigInstalledFontsKey>();
        // Guards the loops over the key, which would pass on an empty one without checking
        // anything.
        QVERIFY(mKey->ValueCount() > 0);
    }

    void namesTheInstalledFonts_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("name");
        // The expected name is the font's full name followed by its format in brackets, so
        // DejaVuSans-Bold.ttf becomes "DejaVu Sans Bold (TrueType)" and an .otf file ends in
        // "(OpenType)".
        QTest::newRow("TrueType") << "truetype/dejavu/DejaVuSans.ttf"
                                  << "DejaVu Sans (TrueType)";
        QTest::newRow("TrueType, bold") << "truetype/dejavu/DejaVuSans-Bold.ttf"
                                        << "DejaVu Sans Bold (TrueType)";
        QTest::newRow("TrueType, another package") << "truetype/liberation2/LiberationSerif-Italic.ttf"
                                                   << "Liberation Serif Italic (TrueType)";
        QTest::newRow("OpenType") << "opentype/cantarell/Cantarell-Bold.otf"
                                  << "Cantarell Bold (OpenType)";
    }

    void namesTheInstalledFonts()
    {
        QFETCH(QString, data);
        QFETCH(QString, name);
        // The existence check needs the full path, whereas the lookup below uses the relative data
        // as the key stores it.
        if (!QFileInfo::exists(SystemFontsFolderPath() + data))
            QSKIP("The font's package is not installed");
        QCOMPARE(NamesOf(*mKey, data), QStringList{name});
    }

    void dejaVuSansIsListedAsTheLoaderExpects()
    {
        // There is no skip here, unlike in the table above: this font has to be installed. Only
        // the start and the end of the name are fixed, not the text between them.
        const QStringList names = NamesOf(*mKey, QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
        QCOMPARE(names.size(), 1);
        QVERIFY(names.first().startsWith(QStringLiteral("DejaVu Sans")));
        QVERIFY(names.first().endsWith(QStringLiteral("(TrueType)")));
    }

    void oneValuePerFileSortedByName()
    {
        QSet<QString> files;
        for (qint64 i = 0; i < mKey->ValueCount(); ++i) {
            const QString data = mKey->ValueData(i);
            QVERIFY2(!files.contains(data), qPrintable(data));
            files.insert(data);
            // Relative inside the system folder, absolute elsewhere.
            QVERIFY2(!data.startsWith(SystemFontsFolderPath()), qPrintable(data));
            // Rebuilds a full path from either form. "truetype/dejavu/DejaVuSans.ttf" gets the
            // system folder put in front, while data that starts with a slash is used as it is.
            const QString path = data.startsWith(u'/') ? data : SystemFontsFolderPath() + data;
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
            if (i > 0) {
                const QString previous = mKey->ValueName(i - 1);
                const QString name = mKey->ValueName(i);
                // The order is that of the whole value name, format suffix included, without
                // regard to case. Neighbours with equal names are accepted.
                QVERIFY2(previous.compare(name, Qt::CaseInsensitive) <= 0,
                         qPrintable(previous + QStringLiteral(" > ") + name));
            }
        }
    }

    void indexOutOfRangeThrows_data()
    {
        QTest::addColumn<qint64>("index");
        // Covers both sides of the valid range 0 to ValueCount() - 1, with the count itself as the
        // nearest index past the end. The key is already open, as initTestCase runs before the
        // data functions.
        QTest::newRow("negative") << qint64(-1);
        QTest::newRow("count") << mKey->ValueCount();
        QTest::newRow("far beyond") << mKey->ValueCount() + 1000;
    }

    void indexOutOfRangeThrows()
    {
        QFETCH(qint64, index);
        // Name and data are read through separate methods, so each has to check the index itself.
        QVERIFY_THROWS_EXCEPTION(framework::OutOfBoundsException, mKey->ValueName(index));
        QVERIFY_THROWS_EXCEPTION(framework::OutOfBoundsException, mKey->ValueData(index));
    }

    // A user's own font is installed and listed by its absolute path; a font
    // that this program activated is not, though fontconfig finds it in the
    // same user font folder.
    void userFontsAreListedButActivatedFontsAreNot()
    {
        const QString userFolder = mHome.DataHome() + QStringLiteral("/fonts/");
        QVERIFY(QDir().mkpath(userFolder));
        const QString userFont = userFolder + QStringLiteral("Mine.ttf");
        QVERIFY(QFile::copy(Fixture("uninstalled-family-regular.ttf"), userFont));
        // The addition and the removal below use separate temporary LinuxGdi32 objects, so the
        // activation must not depend on the object that made it.
        QVERIFY(LinuxGdi32().AddPublicFont(Fixture("uninstalled-family-bold.ttf")) > 0);

        // Opened after both changes so that it can see them; mKey keeps the count from before.
        const FontconfigInstalledFontsKey key;
        QCOMPARE(NamesOf(key, userFont), QStringList{QStringLiteral("Typorama Fixture Serif (TrueType)")});
        // Neither the activation folder nor the fixture folder may appear, whichever of the two
        // paths fontconfig would report for the activated font.
        QVERIFY(!ListsFileIn(key, ActivationFolder()));
        QVERIFY(!ListsFileIn(key, QStringLiteral(TYPORAMA_FIXTURES)));
        // The one extra value is Mine.ttf; the activated font must not add a second.
        QCOMPARE(key.ValueCount(), mKey->ValueCount() + 1);

        // Both changes are undone so that later counts can be compared with mKey again.
        QVERIFY(LinuxGdi32().RemovePublicFont(Fixture("uninstalled-family-bold.ttf")) == 1);
        QVERIFY(QFile::remove(userFont));
    }

    // A collection is one file: one value, named after its first face.
    void fontCollectionIsListedOnce()
    {
        const QString userFolder = mHome.DataHome() + QStringLiteral("/fonts/");
        QVERIFY(QDir().mkpath(userFolder));
        const QString collection = userFolder + QStringLiteral("two-faces.ttc");
        QVERIFY(QFile::copy(Fixture("two-faces.ttc"), collection));
        const FontconfigInstalledFontsKey key;
        // The one-element list checks the name of the first face and that no other face got a
        // value of its own.
        QCOMPARE(NamesOf(key, collection), QStringList{QStringLiteral("Typorama Fixture Serif (TrueType)")});
        QVERIFY(QFile::remove(collection));
    }

    // Fonts that this program added for itself are no installed fonts.
    void privatelyAddedFontsAreNotListed()
    {
        PrivateFonts fonts;
        fonts.Add(Fixture("uninstalled-family-bold.ttf"));
        // Resolving loads the font that Add merely recorded, and the families show that it worked.
        // Only then does an unchanged count mean that private fonts are left out.
        QVERIFY(!fonts.Resolve(Fixture("uninstalled-family-bold.ttf")).families.isEmpty());
        const FontconfigInstalledFontsKey key;
        QVERIFY(!ListsFileIn(key, QStringLiteral(TYPORAMA_FIXTURES)));
        QCOMPARE(key.ValueCount(), mKey->ValueCount());
    }

    void openerIsReplaceable()
    {
        QVERIFY(std::dynamic_pointer_cast<FontconfigInstalledFontsKey>(OpenInstalledFontsKey()));
        // Trace of the setter: it installs OpenEmptyKey, whose key has 0 values; called with null
        // it returns &OpenEmptyKey and restores the default, which the last cast confirms.
        SetInstalledFontsKeyOpener(&OpenEmptyKey);
        QCOMPARE(OpenInstalledFontsKey()->ValueCount(), 0);
        QVERIFY(SetInstalledFontsKeyOpener(nullptr) == &OpenEmptyKey);
        QVERIFY(std::dynamic_pointer_cast<FontconfigInstalledFontsKey>(OpenInstalledFontsKey()));
    }

private:
    const test_support::TemporaryHome &mHome;
    // Opened once for the whole run; tests that change fonts leave it alone and open their own
    // key.
    std::shared_ptr<InstalledFontsKey> mKey;
};

TYPORAMA_TEST_MAIN_WITH_HOME(QGuiApplication, InstalledFontsKeyTest)

#include "installed_fonts_key_test.moc"
