/*
 * Pins how a FontFace gets its name and its font type, and that a FontFolder keeps its texts as
 * given. Built from a path alone, a face is named by the last path part less its final four
 * characters, whatever these are; built from a name and a path, it takes the name unchanged.
 * GetFontType looks at the final three characters of the path, ignoring letter case and needing no
 * dot. Name and type are thus cut separately, and the data rows choose endings where the two cuts
 * visibly differ.
 */
#include "library/font_face.h"
#include "library/font_folder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using library::FontFace;
using library::FontFolder;
using FontType = FontFace::FontType;

// Needed for FontType to serve as a test data column, which addColumn and QFETCH handle through
// Qt's meta-type system.
Q_DECLARE_METATYPE(FontFace::FontType)

class FontFaceTest : public QObject
{
    Q_OBJECT

private slots:
    void fromFile_data();
    void fromFile();
    void fromFolder_data();
    void fromFolder();
    void fromNameAndPath_data();
    void fromNameAndPath();
    void typeIsReadFromThePathEachTime();
    void defaultsBeforeClassification();
    void fontFolder();
};

void FontFaceTest::fromFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<FontType>("type");

    QTest::newRow("TrueType") << "Arial.ttf"
                              << "Arial" << FontType::TrueType;
    QTest::newRow("upper-case TrueType") << "ARIAL.TTF"
                                         << "ARIAL" << FontType::TrueType;
    QTest::newRow("OpenType") << "Garamond.otf"
                              << "Garamond" << FontType::OpenType;
    QTest::newRow("mixed-case OpenType") << "Garamond.Otf"
                                         << "Garamond" << FontType::OpenType;
    QTest::newRow("characters, not bytes") << "Schrift-Ä.otf"
                                           << "Schrift-Ä" << FontType::OpenType;
    // The name must lose only ".ttf", with both emoji left whole, although each takes two UTF-16
    // units in a QString.
    QTest::newRow("surrogate pairs count once") << "Emoji😀😀.ttf"
                                                << "Emoji😀😀" << FontType::TrueType;
    // Twelve characters less the last four, "off2", leave "Caslon.w"; the cut does not look for
    // the dot. The ending "ff2" matches neither font type.
    QTest::newRow("four-character cut, long extension") << "Caslon.woff2"
                                                        << "Caslon.w" << FontType::Other;
    QTest::newRow("collection") << "Collection.ttc"
                                << "Collection" << FontType::Other;
    QTest::newRow("bitmap font") << "Fixed.fon"
                                 << "Fixed" << FontType::Other;
    // Nine characters less "eotf" leave "Sampl", so a letter of the name is lost where no dot
    // stands, while the last three still make it OpenType.
    QTest::newRow("no dot before otf") << "Sampleotf"
                                       << "Sampl" << FontType::OpenType;
    QTest::newRow("only the extension") << ".otf"
                                        << "" << FontType::OpenType;
    // Too short for the cut of four, so the name is empty and not an error, yet long enough for
    // the three-character type test.
    QTest::newRow("three characters") << "ttf"
                                      << "" << FontType::TrueType;
    QTest::newRow("one character") << "x"
                                   << "" << FontType::Other;
    // Four characters but eight UTF-16 units: a cut counted in units would leave two emoji, while
    // the expected name is empty.
    QTest::newRow("four emoji") << "😀😀😀😀"
                                << "" << FontType::Other;
    QTest::newRow("plain text") << "readme.txt"
                                << "readme" << FontType::Other;
}

void FontFaceTest::fromFile()
{
    QFETCH(QString, fileName);
    QFETCH(QString, name);
    QFETCH(FontType, type);

    // The file need not exist: name and kind come from the path text alone.
    const framework::FolderItem file(QStringLiteral("/nonexistent/fonts/") + fileName);
    const FontFace font(file);
    QCOMPARE(font.Name, name);
    QCOMPARE(font.Path.NativePath(), file.NativePath());
    QCOMPARE(font.GetFontType(), type);
    QCOMPARE(font.Type, FontType::Other); // not stored by GetFontType
}

void FontFaceTest::fromFolder_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<FontType>("type");

    // The cut applies to folders as well: "Extra" loses "xtra" and keeps "E".
    QTest::newRow("plain folder") << "Extra"
                                  << "E" << FontType::Other;
    QTest::newRow("folder named like a font") << "Oldttf"
                                              << "Ol" << FontType::TrueType;
}

void FontFaceTest::fromFolder()
{
    QFETCH(QString, folderName);
    QFETCH(QString, name);
    QFETCH(FontType, type);

    // Unlike the paths in fromFile, this one leads to a folder that exists, which shows that a
    // real directory gets no special treatment in either name or type. The temporary parent
    // removes it at the end of the test.
    QTemporaryDir parent;
    QVERIFY(QDir(parent.path()).mkdir(folderName));
    const FontFace font(framework::FolderItem(QDir(parent.path()).filePath(folderName)));
    QCOMPARE(font.Name, name);
    QCOMPARE(font.GetFontType(), type);
}

void FontFaceTest::fromNameAndPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<FontType>("type");

    // The blank in the name is absent from the file name, so a name taken from the path would fail
    // here.
    QTest::newRow("missing file") << "Book Serif"
                                  << "/nonexistent/BookSerif.ttf" << FontType::TrueType;
    QTest::newRow("blanks kept") << "  Padded  "
                                 << "/nonexistent/Padded.OTF" << FontType::OpenType;
    QTest::newRow("empty name") << ""
                                << "/nonexistent/Empty.otf" << FontType::OpenType;
    QTest::newRow("no dot") << "Odd"
                            << "/nonexistent/Oddotf" << FontType::OpenType;
    QTest::newRow("woff") << "Web"
                          << "/nonexistent/Web.woff" << FontType::Other;
}

void FontFaceTest::fromNameAndPath()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(FontType, type);

    const FontFace font(name, path);
    QCOMPARE(font.Name, name);
    // A path that leads to no file is still a set path: it is not null, gives back its text and
    // merely does not exist.
    QVERIFY(!font.Path.IsNull());
    QCOMPARE(font.Path.NativePath(), path);
    QVERIFY(!font.Path.Exists());
    QCOMPARE(font.GetFontType(), type);
}

void FontFaceTest::typeIsReadFromThePathEachTime()
{
    FontFace font(QStringLiteral("Font"), QStringLiteral("/nonexistent/Font.ttf"));
    QCOMPARE(font.GetFontType(), FontType::TrueType);
    // Path can be replaced after construction, and the type must follow it; an answer remembered
    // from the first call would still say TrueType.
    font.Path = framework::FolderItem(QStringLiteral("/nonexistent/Font.otf"));
    QCOMPARE(font.GetFontType(), FontType::OpenType);
}

void FontFaceTest::defaultsBeforeClassification()
{
    const FontFace font(framework::FolderItem(QStringLiteral("/nonexistent/Arial.ttf")));
    // Even for a path ending in ".ttf" the stored fields keep their defaults, so code that reads
    // Type without setting it first sees Other, whatever GetFontType would answer.
    QCOMPARE(font.Index, 0);
    QCOMPARE(font.Type, FontType::Other);
}

void FontFaceTest::fontFolder()
{
    const FontFolder empty;
    QVERIFY(empty.Name.isEmpty());
    QVERIFY(empty.Folder.isEmpty());

    // Blanks at either end must survive. A folder name may really end in a blank on Linux, and
    // trimming the path would make it lead to a different folder.
    const FontFolder folder(QStringLiteral(" Serif "), QStringLiteral("/home/user/Fonts/Serif "));
    QCOMPARE(folder.Name, QStringLiteral(" Serif "));
    QCOMPARE(folder.Folder, QStringLiteral("/home/user/Fonts/Serif "));

    // Null strings are accepted and read as empty, the same as in a default-made record.
    const FontFolder blank{QString(), QString()};
    QVERIFY(blank.Name.isEmpty());
    QVERIFY(blank.Folder.isEmpty());
}

QTEST_GUILESS_MAIN(FontFaceTest)
#include "font_face_test.moc"
