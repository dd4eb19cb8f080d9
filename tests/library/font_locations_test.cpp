/*
 * Exercises the operations of FontLocations that work on its lists in memory, without loading a
 * folder. Collections and folders are appended as they come, with no test for duplicates; the
 * membership test compares whole font names without regard to letter case; and a reset empties the
 * three font lists while collections and folders stay. Each test makes its own library object, so
 * no state passes from one to the next.
 */
#include "library/font_locations.h"
#include "library_test_support.h"

#include <QTest>

using library::FontFace;
using library::FontFolder;
using library::FontLocations;

namespace {
// The shared default path keeps tests that care only about names short; the file is never opened
// here.
std::shared_ptr<FontFace> Font(const QString &name, const QString &path = QStringLiteral("/fonts/x.ttf"))
{
    return std::make_shared<FontFace>(name, path);
}
} // namespace

// The library object's small operations: adding names and folders, the
// name test of a collection and the emptying of the font lists.
class FontLocationsTest : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty();
    void addCollectionTestsNothing();
    void addFontFolder();
    void collectionContainsFont_data();
    void collectionContainsFont();
    void collectionContainsFontNullArguments();
    void resetFontsEmptiesOnlyTheFontLists();
};

void FontLocationsTest::startsEmpty()
{
    // The later tests rely on this: they compare whole lists or counts without clearing anything
    // first.
    const FontLocations library;
    QVERIFY(library.AllFonts.isEmpty());
    QVERIFY(library.OtfFonts.isEmpty());
    QVERIFY(library.TtfFonts.isEmpty());
    QVERIFY(library.FontCollections.isEmpty());
    QVERIFY(library.FontFolders.isEmpty());
}

void FontLocationsTest::addCollectionTestsNothing()
{
    FontLocations library;
    library.AddCollection(QStringLiteral("Serif"));
    library.AddCollection(QStringLiteral("Serif"));
    library.AddCollection(QString());
    // Order and repeats are kept, and so is the null string, which equals "" here because
    // QString's comparison treats null and empty alike.
    QCOMPARE(library.FontCollections, (QStringList{"Serif", "Serif", ""}));
}

void FontLocationsTest::addFontFolder()
{
    FontLocations library;
    const auto chosen = std::make_shared<FontFolder>(QStringLiteral("Chosen"), QStringLiteral("/chosen"));
    library.AddFontFolder(chosen);
    library.AddFontFolder(QStringLiteral("Read"), QStringLiteral("/read"));
    library.AddFontFolder(QStringLiteral("Read"), QStringLiteral("/read"));

    QCOMPARE(library.FontFolders.size(), 3);
    QCOMPARE(library.FontFolders.at(0), chosen); // the record itself, not a copy
    QCOMPARE(library.FontFolders.at(1)->Name, QStringLiteral("Read"));
    QCOMPARE(library.FontFolders.at(1)->Folder, QStringLiteral("/read"));
    // Compares the pointers, not the contents: two calls with equal texts must make two separate
    // records.
    QVERIFY(library.FontFolders.at(1) != library.FontFolders.at(2));
}

void FontLocationsTest::collectionContainsFont_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("collection");
    QTest::addColumn<bool>("contains");

    QTest::newRow("same name") << "Arial" << QStringList{"Serif", "Arial"} << true;
    QTest::newRow("letter case ignored") << "Arial" << QStringList{"arial"} << true;
    QTest::newRow("non-ASCII letter case ignored") << "Schrift-Ä" << QStringList{"SCHRIFT-ä"} << true;
    // The name is not trimmed before it is compared, so one trailing blank is enough to make
    // "Arial " a different font.
    QTest::newRow("blanks count") << "Arial" << QStringList{"Arial "} << false;
    QTest::newRow("part of a name") << "Arial" << QStringList{"Arial Black"} << false;
    QTest::newRow("empty collection") << "Arial" << QStringList() << false;
    // An empty name gets no special case: it matches an entry whose name is empty too.
    QTest::newRow("empty name") << "" << QStringList{""} << true;
}

void FontLocationsTest::collectionContainsFont()
{
    QFETCH(QString, name);
    QFETCH(QStringList, collection);
    QFETCH(bool, contains);

    FontLocations::FontList fonts;
    for (const QString &entry : collection)
        fonts.append(Font(entry, QStringLiteral("/elsewhere/") + entry + QStringLiteral(".otf")));
    FontLocations library;
    // Only names count: the font's own file plays no part.
    QCOMPARE(library.CollectionContainsFont(Font(name), fonts), contains);
}

void FontLocationsTest::collectionContainsFontNullArguments()
{
    FontLocations library;
    // With no entries to compare, a null font gives false and its name is not needed.
    QCOMPARE(library.CollectionContainsFont(nullptr, {}), false);
    // The first match ends the search before a null entry after it.
    QCOMPARE(library.CollectionContainsFont(Font(QStringLiteral("A")), {Font(QStringLiteral("a")), nullptr}),
             true);
}

void FontLocationsTest::resetFontsEmptiesOnlyTheFontLists()
{
    FontLocations library;
    const auto font = Font(QStringLiteral("A"));
    // The lists are filled first so that finding them empty later proves something. B is missing
    // from AllFonts on purpose of the check: each list has to be emptied by itself, not by way of
    // the entries of AllFonts.
    library.AllFonts = {font};
    library.TtfFonts = {font};
    library.OtfFonts = {Font(QStringLiteral("B"), QStringLiteral("/b.otf"))};
    library.AddCollection(QStringLiteral("Kept"));
    library.AddFontFolder(QStringLiteral("Kept"), QStringLiteral("/kept"));

    library.ResetFonts();
    QVERIFY(library.AllFonts.isEmpty());
    QVERIFY(library.OtfFonts.isEmpty());
    QVERIFY(library.TtfFonts.isEmpty());
    // What the user's collections and folders hold must outlast a reset, since only the fonts are
    // listed afresh by the next load.
    QCOMPARE(library.FontCollections, QStringList{"Kept"});
    QCOMPARE(library.FontFolders.size(), 1);
}

QTEST_GUILESS_MAIN(FontLocationsTest)
#include "font_locations_test.moc"
