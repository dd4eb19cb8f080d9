/*
 * Checks the folders the program finds fonts in and the path rules they depend on. Folder paths
 * are compared with their trailing separator, since that is what lets a file name be appended
 * directly and a prefix be matched safely against whole folder names. The user's folders are
 * expected under the temporary home, and the activation folder inside the user's font folder has
 * to be treated as not installed.
 */
#include "platform/system_folders.h"
#include "support/test_environment.h"

#include <QGuiApplication>
#include <QTest>

using framework::FolderItem;
using namespace platform;

class SystemFoldersTest : public QObject
{
    Q_OBJECT

public:
    explicit SystemFoldersTest(const test_support::TemporaryHome &home) : mHome(home) {}

private slots:
    void systemFontsFolderEndsWithSeparator()
    {
        QCOMPARE(SystemFontsFolderPath(), QStringLiteral("/usr/share/fonts/"));
        const FolderItem folder = SystemFontsFolder();
        QCOMPARE(folder.NativePath(), SystemFontsFolderPath());
        QCOMPARE(folder.Name(), QStringLiteral("fonts"));
        // The folder's own path keeps its final separator, but the parent taken from it is given
        // without one.
        QCOMPARE(folder.Parent().NativePath(), QStringLiteral("/usr/share"));
        QVERIFY(folder.IsFolder());
        // What the installed-fonts loader does with a value's data.
        QVERIFY(FolderItem(folder.NativePath() + QStringLiteral("truetype/dejavu/DejaVuSans.ttf")).Exists());
        QVERIFY(folder.Child(QStringLiteral("truetype")).IsFolder());
    }

    void folderItemKeepsTrailingSeparator_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("nativePath");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::newRow("with separator") << "/usr/share/"
                                        << "/usr/share/"
                                        << "share"
                                        << "/usr";
        QTest::newRow("doubled separator") << "/usr/share//"
                                           << "/usr/share/"
                                           << "share"
                                           << "/usr";
        QTest::newRow("without separator") << "/usr/share"
                                           << "/usr/share"
                                           << "share"
                                           << "/usr";
        // The root has no name and is its own parent, so a loop that climbs through parents needs
        // its own end condition.
        QTest::newRow("root") << "/"
                              << "/"
                              << ""
                              << "/";
    }

    void folderItemKeepsTrailingSeparator()
    {
        QFETCH(QString, path);
        const FolderItem item(path);
        QTEST(item.NativePath(), "nativePath");
        QTEST(item.Name(), "name");
        QTEST(item.Parent().NativePath(), "parent");
    }

    void activationFolderLiesInUserFontFolder()
    {
        QCOMPARE(ActivationFolder(), mHome.DataHome() + QStringLiteral("/fonts/typorama-activated/"));
    }

    void installedFontDirectoriesComeFromFontconfig()
    {
        const QStringList folders = InstalledFontDirectories();
        QVERIFY2(folders.contains(QStringLiteral("/usr/share/fonts/")), qPrintable(folders.join(u' ')));
        QVERIFY2(folders.contains(mHome.DataHome() + QStringLiteral("/fonts/")),
                 qPrintable(folders.join(u' ')));
        for (const QString &folder : folders) {
            QVERIFY2(folder.endsWith(u'/'), qPrintable(folder));
            // The activation folder lies below the user's font folder, which is listed. Neither it
            // nor a folder inside it may be listed as well.
            QVERIFY(!folder.startsWith(ActivationFolder()));
        }
    }

    void isInInstalledFontDirectory_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("installed");
        const QString data = mHome.DataHome();
        QTest::newRow("system font") << "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" << true;
        // The answer comes from the path: a file that does not exist still counts as installed
        // when its folder does.
        QTest::newRow("missing file in system folder") << "/usr/share/fonts/none.ttf" << true;
        QTest::newRow("user font") << data + "/fonts/Mine.ttf" << true;
        QTest::newRow("activated font") << data + "/fonts/typorama-activated/1234abcd-Mine.ttf" << false;
        QTest::newRow("elsewhere") << "/tmp/fonts/Mine.ttf" << false;
        // "/usr/share/fontsextra" begins with "/usr/share/fonts", so a comparison without the
        // separator would wrongly match.
        QTest::newRow("same prefix, other folder") << "/usr/share/fontsextra/Mine.ttf" << false;
        // Paths are cleaned before they are compared. This one becomes "/usr/share/Mine.ttf",
        // outside the folder, and the next becomes "/usr/share/fonts/Mine.ttf", inside it.
        QTest::newRow("dot-dot out of the folder") << "/usr/share/fonts/../Mine.ttf" << false;
        QTest::newRow("dot-dot into the folder") << "/usr/share/other/../fonts/Mine.ttf" << true;
    }

    void isInInstalledFontDirectory()
    {
        QFETCH(QString, path);
        QTEST(IsInInstalledFontDirectory(path), "installed");
    }

private:
    // Held by reference, so the home has to outlive the test object.
    const test_support::TemporaryHome &mHome;
};

TYPORAMA_TEST_MAIN_WITH_HOME(QGuiApplication, SystemFoldersTest)

#include "system_folders_test.moc"
