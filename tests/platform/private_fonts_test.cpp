/*
 * These tests check a registry of font files that belong to the program alone, in which recording
 * a path and making its face known to Qt are separate steps. Add() or AddListedFile() notes the
 * path. Resolve() then reads the file, registers a recorded one with Qt's font database and
 * answers with names, weight and a QFont to draw with. A spy on fontDatabaseChanged tells whether
 * a call touched that database, which the whole process shares. Where a name could match another
 * face, the font Qt really picked is compared with the file through its head table.
 */
#include "platform/private_fonts.h"
#include "support/test_environment.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>

using namespace platform;
using test_support::Fixture;

namespace {

const QString kDejaVuSerifBold = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf");
// Two faces of a family that no installed font has ("Typorama Fixture
// Serif", Book and Bold), made from DejaVu Serif with the names changed and
// the glyphs cut down to ASCII.
const QString kFixtureFamily = QStringLiteral("Typorama Fixture Serif");

// The font table that identifies one build of a face (its dates and checksum).
QByteArray HeadTable(const QRawFont &font)
{
    // An invalid font gives an empty array, so two failed loads would compare equal. The tests
    // therefore verify that the resolution is valid before they compare tables.
    return font.fontTable("head");
}

QByteArray HeadTable(const QString &file)
{
    // The size of 12 pixels has no bearing on the result, as the table describes the face and not
    // a rendering of it.
    return HeadTable(QRawFont(file, 12));
}

} // namespace

class PrivateFontsTest : public QObject
{
    Q_OBJECT

public:
    explicit PrivateFontsTest(const test_support::TemporaryHome &) {}

private slots:
    // The folder is a member and so shared by the tests, not renewed for each. Files made in it
    // need names of their own, because QFile::copy() refuses to overwrite an existing file.
    void init() { QVERIFY(mFolder.isValid()); }

    // The expected result serves twice: it is what Add() returns and, the registry being new, also
    // the count afterwards. Content plays no part, so a truncated or empty file still gives 1,
    // while a folder gives 0 although it exists.
    void addRecordsOnlyExistingFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("result");
        QTest::newRow("font") << kDejaVuSerifBold << 1;
        QTest::newRow("broken file, not read") << Fixture("truncated.ttf") << 1;
        QTest::newRow("empty file") << Fixture("empty.ttf") << 1;
        QTest::newRow("missing file") << Fixture("missing.ttf") << 0;
        QTest::newRow("folder") << QStringLiteral(TYPORAMA_FIXTURES) << 0;
        QTest::newRow("empty path") << QString() << 0;
    }

    void addRecordsOnlyExistingFiles()
    {
        QFETCH(QString, path);
        QFETCH(int, result);
        PrivateFonts fonts;
        QSignalSpy databaseChanges(qGuiApp, &QGuiApplication::fontDatabaseChanged);
        QCOMPARE(fonts.Add(path), result);
        QCOMPARE(fonts.Contains(path), result == 1);
        QCOMPARE(fonts.Count(), result);
        // Recording reads nothing and leaves Qt's database alone.
        QCOMPARE(databaseChanges.count(), 0);
    }

    // A listing's absolute path is recorded as given, without a look at
    // the file; any other path takes Add()'s checks.
    void addListedFileTrustsOnlyAbsolutePaths_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("recorded");
        const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu");
        QTest::newRow("listed font") << dejaVu << kDejaVuSerifBold << 1 << kDejaVuSerifBold;
        QTest::newRow("relative font")
            << dejaVu << QStringLiteral("DejaVuSerif-Bold.ttf") << 1 << kDejaVuSerifBold;
        QTest::newRow("relative missing file") << dejaVu << QStringLiteral("Missing.ttf") << 0 << QString();
        QTest::newRow("relative folder")
            << QStringLiteral("/usr/share/fonts") << QStringLiteral("truetype") << 0 << QString();
        QTest::newRow("empty path") << dejaVu << QString() << 0 << QString();
    }

    void addListedFileTrustsOnlyAbsolutePaths()
    {
        QFETCH(QString, current);
        QFETCH(QString, path);
        QFETCH(int, result);
        QFETCH(QString, recorded);
        // The working directory belongs to the process. It is put back before the comparisons,
        // because a failing QCOMPARE leaves the function at once and the tests after it would
        // start in the wrong folder.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(current));
        PrivateFonts fonts;
        const int added = fonts.AddListedFile(path);
        QVERIFY(QDir::setCurrent(previous));
        QCOMPARE(added, result);
        QCOMPARE(fonts.Count(), result);
        // An empty value marks the rows that expect nothing to be recorded. In the relative row
        // the path given and the path looked up differ: the name alone goes in and the full path
        // under the dejavu folder must be found.
        if (!recorded.isEmpty())
            QVERIFY(fonts.Contains(recorded));
    }

    void pathsAreComparedAbsoluteAndClean()
    {
        PrivateFonts fonts;
        QVERIFY(QDir::setCurrent(QStringLiteral("/usr/share/fonts/truetype")));
        // Joined to the working directory and cleaned, "dejavu/../dejavu/DejaVuSerif-Bold.ttf"
        // becomes the path in kDejaVuSerifBold, which the next line looks up.
        QCOMPARE(fonts.Add(QStringLiteral("dejavu/../dejavu/DejaVuSerif-Bold.ttf")), 1);
        QVERIFY(fonts.Contains(kDejaVuSerifBold));
        // A path already held gives 1 again while the count stays at 1, so the result says that
        // the file is recorded, not that it is new.
        QCOMPARE(fonts.Add(kDejaVuSerifBold), 1);
        QCOMPARE(fonts.Count(), 1);
    }

    void resolveRegistersOnFirstUseOnly()
    {
        PrivateFonts fonts;
        const QString bold = Fixture("uninstalled-family-bold.ttf");
        // The test rests on Qt not knowing the family yet. The check is repeated after Add(), so
        // that its later appearance can be put down to Resolve().
        QVERIFY(!QFontDatabase::families().contains(kFixtureFamily));
        QCOMPARE(fonts.Add(bold), 1);
        QVERIFY(!QFontDatabase::families().contains(kFixtureFamily));

        QSignalSpy databaseChanges(qGuiApp, &QGuiApplication::fontDatabaseChanged);
        const ResolvedFont resolved = fonts.Resolve(bold);
        QVERIFY(resolved.valid);
        QCOMPARE(resolved.families, QStringList{kFixtureFamily});
        QCOMPARE(resolved.family, kFixtureFamily);
        QCOMPARE(resolved.styleName, QStringLiteral("Bold"));
        QVERIFY(QFontDatabase::families().contains(kFixtureFamily));
        // The spy was made after Add(), so this one signal comes from the resolution. The same spy
        // goes on counting below, where the total has to stay at 1.
        QCOMPARE(databaseChanges.count(), 1);

        // Resolved again, and again from another spelling of the path: the
        // kept answer, and Qt's database is not touched.
        QCOMPARE(fonts.Resolve(bold).families, resolved.families);
        QCOMPARE(fonts.Resolve(QStringLiteral(TYPORAMA_FIXTURES "/./uninstalled-family-bold.ttf")).styleName,
                 QStringLiteral("Bold"));
        QCOMPARE(databaseChanges.count(), 1);
    }

    // Both faces of one family are private: each file's font must draw with
    // its own face, not with its sibling, the first time it is shown.
    void resolvedFontSelectsTheFilesOwnFace_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("styleName");
        QTest::addColumn<bool>("bold");
        QTest::newRow("regular of a private family")
            << Fixture("uninstalled-family-regular.ttf") << QStringLiteral("Book") << false;
        QTest::newRow("bold of a private family")
            << Fixture("uninstalled-family-bold.ttf") << QStringLiteral("Bold") << true;
    }

    void resolvedFontSelectsTheFilesOwnFace()
    {
        QFETCH(QString, file);
        QFETCH(QString, styleName);
        QFETCH(bool, bold);
        PrivateFonts fonts;
        // Both siblings are recorded but just the row's file is resolved, so the right face has to
        // come out whichever of the two was recorded first.
        fonts.Add(Fixture("uninstalled-family-regular.ttf"));
        fonts.Add(Fixture("uninstalled-family-bold.ttf"));

        const ResolvedFont resolved = fonts.Resolve(file);
        QVERIFY(resolved.valid);
        QCOMPARE(resolved.styleName, styleName);
        // QFont::Bold is 700, so the Book face has to report a weight below that and the Bold face
        // one at or above it.
        QCOMPARE(resolved.weight >= QFont::Bold, bold);
        const QFont font = resolved.Font();
        // QFontInfo describes the font that Qt matched, not the one requested, so a substitute
        // would show up here. The head tables then tell the two siblings apart by their data.
        const QFontInfo info(font);
        QCOMPARE(info.family(), kFixtureFamily);
        QCOMPARE(info.styleName(), styleName);
        QCOMPARE(HeadTable(QRawFont::fromFont(font)), HeadTable(file));
    }

    void copyUnderAnotherNameResolvesToItsFace()
    {
        const QString copy = mFolder.filePath(QStringLiteral("renamed copy.ttf"));
        QVERIFY(QFile::copy(kDejaVuSerifBold, copy));
        PrivateFonts fonts;
        QCOMPARE(fonts.Add(copy), 1);

        const ResolvedFont resolved = fonts.Resolve(copy);
        QVERIFY(resolved.valid);
        QCOMPARE(resolved.family, QStringLiteral("DejaVu Serif"));
        // The list is searched rather than compared whole, so further family names registered for
        // the file do no harm.
        QVERIFY(resolved.families.contains(QStringLiteral("DejaVu Serif")));
        QCOMPARE(resolved.styleName, QStringLiteral("Bold"));
        QVERIFY(resolved.weight >= QFont::Bold);
        QVERIFY(!resolved.italic);
        const QFontInfo info(resolved.Font());
        QCOMPARE(info.family(), QStringLiteral("DejaVu Serif"));
        QVERIFY(info.bold());
        QVERIFY(!info.italic());
        // The copy has the same bytes as the installed file, so the tables agree whichever of the
        // two Qt draws with. A different face of the family would not match.
        QCOMPARE(HeadTable(QRawFont::fromFont(resolved.Font())), HeadTable(kDejaVuSerifBold));
    }

    // Qt is handed the file's bytes, not the file: cut short and emptied
    // after it was resolved, the face still draws, every glyph of it.
    void aResolvedFileCutShortStillDraws()
    {
        const QString copy = mFolder.filePath(QStringLiteral("cut later.ttf"));
        QVERIFY(QFile::copy(Fixture("uninstalled-family-bold.ttf"), copy));
        // QFile::copy() carries the source's permissions over. A read-only fixture would give a
        // read-only copy, and the resize below would fail.
        QVERIFY(QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        PrivateFonts fonts;
        QCOMPARE(fonts.Add(copy), 1);
        const ResolvedFont resolved = fonts.Resolve(copy);
        QVERIFY(resolved.valid);
        QFont font = resolved.Font();
        font.setPixelSize(30);
        QImage picture(QSize(600, 60), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setFont(font);
        painter.drawText(QPointF(0, 40), QStringLiteral("Ab"));
        QVERIFY(QFile::resize(copy, 0));
        // The first drawing needed the glyphs of "A" and "b" alone. This one asks for many that
        // have not been drawn yet, so their outlines must be fetched after the file has shrunk to
        // nothing.
        painter.drawText(QPointF(0, 40), QStringLiteral("Ab cdefghijklmnopqrstuvwxyz 0123456789"));
        QCOMPARE(HeadTable(QRawFont::fromFont(resolved.Font())),
                 HeadTable(Fixture("uninstalled-family-bold.ttf")));
    }

    void italicFaceResolvesItalic()
    {
        PrivateFonts fonts;
        // The path was not recorded, which does not stop Resolve() from reading the face. The
        // slanted face, named Oblique, has to be reported as italic with the normal weight of 400.
        const ResolvedFont resolved =
            fonts.Resolve(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"));
        QVERIFY(resolved.valid);
        QVERIFY(resolved.italic);
        QCOMPARE(resolved.weight, int(QFont::Normal));
    }

    void unrecordedFileIsReadButNotRegistered()
    {
        PrivateFonts fonts;
        QSignalSpy databaseChanges(qGuiApp, &QGuiApplication::fontDatabaseChanged);
        const ResolvedFont resolved = fonts.Resolve(kDejaVuSerifBold);
        QVERIFY(resolved.valid);
        QCOMPARE(resolved.family, QStringLiteral("DejaVu Serif"));
        // An empty list is the sign that nothing was registered, although the family name was read
        // from the file. The font below still finds its family because DejaVu Serif is installed.
        QVERIFY(resolved.families.isEmpty());
        QCOMPARE(databaseChanges.count(), 0);
        QCOMPARE(QFontInfo(resolved.Font()).family(), QStringLiteral("DejaVu Serif"));

        // Recorded later, it is registered at the next resolution.
        fonts.Add(kDejaVuSerifBold);
        // The same path was answered above without families. That earlier answer must not be
        // reused once the file is recorded, or the face would never reach Qt.
        QVERIFY(fonts.Resolve(kDejaVuSerifBold).families.contains(QStringLiteral("DejaVu Serif")));
        QCOMPARE(databaseChanges.count(), 1);
    }

    void brokenFilesResolveInvalidAndStayOutOfQt_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << Fixture("empty.ttf");
        QTest::newRow("random bytes") << Fixture("random-bytes.otf");
        QTest::newRow("truncated") << Fixture("truncated.ttf");
        QTest::newRow("plain text") << Fixture("not-a-font.ttf");
        QTest::newRow("missing") << Fixture("missing.ttf");
        QTest::newRow("folder") << QStringLiteral(TYPORAMA_FIXTURES);
        QTest::newRow("empty path") << QString();
        // A real font's bytes at the start of a file larger than any font:
        // Qt would read it whole to find the font.
        const QString huge = mFolder.filePath(QStringLiteral("Huge.ttf"));
        // A data function runs once, before the first row, so the file is made a single time.
        // Enlarging it to 1,073,741,824 bytes leaves the valid font data at its start, so its size
        // is the reason to refuse it.
        QVERIFY(QFile::copy(kDejaVuSerifBold, huge));
        QFile file(huge);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(qint64(1024) * 1024 * 1024)); // sparse: no disk used
        QTest::newRow("larger than any font") << huge;
    }

    void brokenFilesResolveInvalidAndStayOutOfQt()
    {
        QFETCH(QString, path);
        PrivateFonts fonts;
        // The result is ignored because it differs between rows: the truncated file is recorded
        // and the missing one is not. The resolution has to fail the same way for both.
        fonts.Add(path);
        QSignalSpy databaseChanges(qGuiApp, &QGuiApplication::fontDatabaseChanged);
        const ResolvedFont resolved = fonts.Resolve(path);
        QVERIFY(!resolved.valid);
        QVERIFY(resolved.families.isEmpty());
        QVERIFY(resolved.family.isEmpty());
        QCOMPARE(databaseChanges.count(), 0);
    }

private:
    QTemporaryDir mFolder;
};

TYPORAMA_TEST_MAIN_WITH_HOME(QGuiApplication, PrivateFontsTest)

#include "private_fonts_test.moc"
