// The current list (type popup and search), its handlers, and the status
// texts of the shown location.

#include "display/font_area.h"
#include "display/font_canvas.h"
#include "display_test_support.h"
#include "framework/list_box.h"
#include "framework/message_box.h"
#include "library/font_folder.h"
#include "locations/location_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTextLayout>
#include <QToolButton>

using namespace display_test;
using ShownKind = library::ShownLocation::Kind;

// Lets the table of statusTexts carry the kind in a column of its own type; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(library::ShownLocation::Kind)

namespace {

// Fonts named to be searched for; "otf" ones are OpenType.
QList<FontPointer> SearchFonts()
{
    // The order matters, as the expected lists keep it. Places 2 and 7 are OpenType and the other
    // six TrueType. "BOLDER" tries the case of letters, "Mono Sans" the order of words, and "Sans
    // Mono", with two blanks, the exact match of blanks.
    return {NamedFont("Arial Bold"), NamedFont("BOLDER"),         NamedFont("Bold Sans", "otf"),
            NamedFont("Sans Mono"),  NamedFont("Noto Sans Mono"), NamedFont("Mono Sans"),
            NamedFont("Sans  Mono"), NamedFont("Regular", "otf")};
}

// Keeps the order of the fonts, so comparing names also checks how a list is sorted.
QStringList NamesOf(const QList<FontPointer> &fonts)
{
    QStringList names;
    for (const FontPointer &font : fonts)
        names.append(font->Name);
    return names;
}

// `otf` OpenType fonts, then `ttf` TrueType ones.
QList<FontPointer> MixedFonts(int otf, int ttf)
{
    QList<FontPointer> fonts;
    // The numbers run on across both kinds: MixedFonts(2, 3) gives Font 0 and Font 1 as OpenType
    // and Font 2 to Font 4 as TrueType.
    for (int i = 0; i < otf + ttf; ++i)
        fonts.append(NamedFont(QStringLiteral("Font %1").arg(i), i < otf ? "otf" : "ttf"));
    return fonts;
}

} // namespace

// Each data row works on a main window of its own, fills its library without reading font files
// from a folder, calls ShowLoadedFonts as after a load, and then acts through the search field,
// the type popup or the canvas. Results are read from the shown panels, the font area's lists and
// the status label.
class CurrentFontListTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(mData.isValid());
        // The returned recorder is not kept, because no test here reads the boxes.
        test_support::RecordMessageBoxes();
    }

    void init()
    {
        // A new window for each test function and data row, so no search, type, selection or
        // location carries over. If the check below fails, Qt Test does not run that row.
        mWindow = OpenWindow();
        QVERIFY(mWindow);
    }

    // The window goes after each row, before init opens the next, so two never exist side by side.
    void cleanup() { mWindow.reset(); }

    void currentList_data()
    {
        QTest::addColumn<QString>("type"); // the type popup's row; empty: no row
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("list"); // the library's list returned

        const QStringList all = NamesOf(SearchFonts());
        // The field holds "bold", but no search was confirmed, so the text has no effect.
        QTest::newRow("all, unfiltered") << "All" << false << "bold" << all << "AllFonts";
        QTest::newRow("OTF, unfiltered")
            << "OTF" << false << "" << QStringList{"Bold Sans", "Regular"} << "OtfFonts";
        // Places 0, 1 and 3 to 6 of SearchFonts; places 2 and 7 are the OpenType ones.
        QTest::newRow("TTF, unfiltered")
            << "TTF" << false << "" << all.mid(0, 2) + all.mid(3, 4) << "TtfFonts";
        // Blanks around the search text are ignored. "Bold Sans" matches too, but it is OpenType
        // and the TTF row leaves it out.
        QTest::newRow("TTF, bold in blanks")
            << "TTF" << true << "  bold  " << QStringList{"Arial Bold", "BOLDER"} << "FilteredFonts";
        QTest::newRow("all, bold") << "All" << true << "BoLd"
                                   << QStringList{"Arial Bold", "BOLDER", "Bold Sans"} << "FilteredFonts";
        // Blanks inside the text count: "Sans  Mono" has two and does not match, nor does "Mono
        // Sans" with its words turned round.
        QTest::newRow("inner blank counts")
            << "All" << true << "sans mono" << QStringList{"Sans Mono", "Noto Sans Mono"} << "FilteredFonts";
        // With the search on, an empty text matches each name, yet the result is still the
        // search's list and not AllFonts.
        QTest::newRow("empty search holds every name") << "All" << true << "" << all << "FilteredFonts";
        // The match runs within the chosen type: the names holding "mono" are TrueType, and OTF
        // offers only "Bold Sans" and "Regular".
        QTest::newRow("nothing matches") << "OTF" << true << "mono" << QStringList{} << "FilteredFonts";
        // Without a chosen type there is no list to take fonts from, so the result is empty with
        // the search on or off.
        QTest::newRow("no type row") << "" << false << "" << QStringList{} << "FilteredFonts";
        QTest::newRow("no type row, filtered") << "" << true << "" << QStringList{} << "FilteredFonts";
    }

    void currentList()
    {
        QFETCH(QString, type);
        QFETCH(bool, filtered);
        QFETCH(QString, search);
        QFETCH(QStringList, names);
        QFETCH(QString, list);
        FillLibrary(*mWindow, SearchFonts());
        mWindow->FontArea()->ShowLoadedFonts();
        if (type.isEmpty())
            mWindow->FontArea()->TypePopup()->RemoveAllRows();
        else
            mWindow->FontArea()->TypePopup()->setCurrentText(type);
        // Confirms that the popup really took the type, or has no row left, before the lists are
        // judged by it.
        QCOMPARE(mWindow->FontArea()->TypePopup()->SelectedRowText(), type);
        // A search is on once one was confirmed, whatever the field holds
        // since.
        if (filtered) {
            QTest::keyClicks(mWindow->FontArea()->SearchBox(), QStringLiteral("x"));
            QTest::keyClick(mWindow->FontArea()->SearchBox(), Qt::Key_Return);
        }
        mWindow->FontArea()->SearchBox()->setText(search);
        QCOMPARE(mWindow->FontArea()->FilteredFontsDisplayed(), filtered);

        const library::FontLocations &library = *mWindow->FontLocations();
        // CurrentFonts reads the field as it is now, although the last redraw was made for other
        // contents.
        const QList<FontPointer> current = mWindow->FontArea()->CurrentFonts();
        QCOMPARE(NamesOf(current), names);
        // The library's own list, never a copy.
        const QMap<QString, const QList<FontPointer> *> lists = {{"AllFonts", &library.AllFonts},
                                                                 {"OtfFonts", &library.OtfFonts},
                                                                 {"TtfFonts", &library.TtfFonts}};
        // QList shares its data between copies until one is changed, so equal data pointers show
        // that nothing was rebuilt. An empty list has no data to compare, and "FilteredFonts" is
        // not in the map.
        if (!current.isEmpty() && lists.contains(list))
            QCOMPARE(current.constData(), lists.value(list)->constData());
        // The search's result is the area's own, as its display pass took it.
        mWindow->FontArea()->UpdateFontDisplay();
        // Rows that use a list of the library expect the search's list to be empty after the
        // redraw.
        QCOMPARE(NamesOf(mWindow->FontArea()->FilteredFonts()),
                 list == "FilteredFonts" ? names : QStringList());
        // A font keeps its Index, its place among all fonts.
        for (const FontPointer &font : current)
            QCOMPARE(library.AllFonts.at(font->Index), font);
    }

    void typeRows_data()
    {
        QTest::addColumn<int>("otf");
        QTest::addColumn<int>("ttf");
        QTest::addColumn<QStringList>("rows");
        // The popup offers a type only if it has fonts, in the order All, OTF, TTF.
        QTest::newRow("TrueType only") << 0 << 3 << QStringList{"All", "TTF"};
        QTest::newRow("OpenType only") << 2 << 0 << QStringList{"All", "OTF"};
        QTest::newRow("both") << 2 << 3 << QStringList{"All", "OTF", "TTF"};
        // With no fonts even the All row is gone.
        QTest::newRow("none") << 0 << 0 << QStringList{};
    }

    void typeRows()
    {
        QFETCH(int, otf);
        QFETCH(int, ttf);
        QFETCH(QStringList, rows);
        // A first load with both types, and TTF chosen, gives the second load something to undo:
        // its rows must be rebuilt and the choice must return to the first row.
        FillLibrary(*mWindow, MixedFonts(2, 2));
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->FontArea()->TypePopup()->setCurrentText("TTF");
        FillLibrary(*mWindow, MixedFonts(otf, ttf));
        mWindow->FontArea()->ShowLoadedFonts();
        QStringList shown;
        for (int row = 0; row < mWindow->FontArea()->TypePopup()->RowCount(); ++row)
            shown.append(mWindow->FontArea()->TypePopup()->RowTextAt(row));
        QCOMPARE(shown, rows);
        // Back to all fonts after every load.
        QCOMPARE(mWindow->FontArea()->TypePopup()->SelectedRowIndex(), rows.isEmpty() ? -1 : 0);
        if (rows.isEmpty()) {
            // The label's text starts with a blank, as in the other status texts expected here.
            QCOMPARE(mWindow->StatusLabel()->text(), QStringLiteral(" No fonts found"));
            QVERIFY(mWindow->FontArea()->CurrentFonts().isEmpty());
        }
    }

    void confirmingASearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QStringList>("names");
        // Without blanks around or inside it, "mono" also matches "Sans  Mono"; the names come in
        // the library's order.
        QTest::newRow("a text") << "mono" << true
                                << QStringList{"Sans Mono", "Noto Sans Mono", "Mono Sans", "Sans  Mono"};
        QTest::newRow("blanks switch the filter off") << "   " << false << NamesOf(SearchFonts());
        QTest::newRow("empty") << "" << false << NamesOf(SearchFonts());
    }

    void confirmingASearch()
    {
        QFETCH(QString, search);
        QFETCH(bool, filtered);
        QFETCH(QStringList, names);
        FillLibrary(*mWindow, SearchFonts());
        mWindow->FontArea()->ShowLoadedFonts();
        // From the other state: a search confirmed, or none.
        if (!filtered) {
            // The rows that switch the filter off need a search to be on first, or their check
            // would pass without any effect.
            QTest::keyClicks(mWindow->FontArea()->SearchBox(), QStringLiteral("x"));
            QTest::keyClick(mWindow->FontArea()->SearchBox(), Qt::Key_Return);
            // Emptying the field from code does not end the search, as the next check shows. Only
            // the Return further down may do that.
            mWindow->FontArea()->SearchBox()->clear();
        }
        // Each row starts in the state opposite to the one it expects, so the Return has to change
        // the flag.
        QCOMPARE(mWindow->FontArea()->FilteredFontsDisplayed(), !filtered);
        QTest::keyClicks(mWindow->FontArea()->SearchBox(), search);
        QTest::keyClick(mWindow->FontArea()->SearchBox(), Qt::Key_Return);
        QCOMPARE(mWindow->FontArea()->FilteredFontsDisplayed(), filtered);
        // SearchFonts has eight fonts and a page here shows eight panels, so the whole list is in
        // view when the filter is off.
        QCOMPARE(ShownNames(*mWindow), names);
    }

    // The field's clear button ends the search: every font shows and the
    // status line loses the search's suffix, at once and at every later
    // redraw alike.
    void theClearButtonEndsTheSearch()
    {
        FillLibrary(*mWindow, SearchFonts());
        // With a location set, the status line has a text of its own to which the search adds its
        // suffix.
        mWindow->FontArea()->SetShownLocation(
            {ShownKind::Folder,
             std::make_shared<library::FontFolder>(QStringLiteral("Fonts"), QStringLiteral("/fonts")),
             QString()});
        mWindow->FontArea()->ShowLoadedFonts();
        QLineEdit *field = mWindow->FontArea()->SearchBox();
        QTest::keyClicks(field, QStringLiteral("mono"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(ShownNames(*mWindow).size(), 4);
        QVERIFY(mWindow->StatusLabel()->text().endsWith(QStringLiteral(" - Found 4 filtered fonts")));

        // QLineEdit offers no access to its clear button, so it is looked for among the field's
        // tool buttons: one that is enabled and has an action behind it.
        QToolButton *clear = nullptr;
        for (QToolButton *button : field->findChildren<QToolButton *>())
            if (button->defaultAction() && button->isEnabled())
                clear = button;
        QVERIFY(clear);
        // A real click is needed, since clearing the field from code would leave the search on.
        QTest::mouseClick(clear, Qt::LeftButton, {}, clear->rect().center());
        QVERIFY(field->text().isEmpty());
        QVERIFY(!mWindow->FontArea()->FilteredFontsDisplayed());
        QCOMPARE(ShownNames(*mWindow), NamesOf(SearchFonts()));
        const QString status = mWindow->StatusLabel()->text();
        QVERIFY(!status.contains(QStringLiteral("filtered")));
        // This redraw works the list out anew, so it would filter again if the click had refreshed
        // only the panels and left the flag set.
        mWindow->FontArea()->UpdateFontDisplay();
        QCOMPARE(ShownNames(*mWindow), NamesOf(SearchFonts()));
    }

    void typingDoesNotFilterUntilTheNextRedraw()
    {
        FillLibrary(*mWindow, NumberedFonts(30));
        mWindow->FontArea()->ShowLoadedFonts();
        QTest::keyClicks(mWindow->FontArea()->SearchBox(), QStringLiteral("Font 1"));
        QTest::keyClick(mWindow->FontArea()->SearchBox(), Qt::Key_Return);
        // "Font 1" matches eleven of the thirty fonts, Font 1 and Font 10 to Font 19. The page
        // holds the first eight.
        QCOMPARE(ShownNames(*mWindow), (QStringList{"Font 1", "Font 10", "Font 11", "Font 12", "Font 13",
                                                    "Font 14", "Font 15", "Font 16"}));
        // The digit is added to the confirmed text, making "Font 19", but without a Return the
        // eight panels stay.
        QTest::keyClicks(mWindow->FontArea()->SearchBox(), QStringLiteral("9"));
        QVERIFY(mWindow->FontArea()->FilteredFontsDisplayed());
        QCOMPARE(ShownNames(*mWindow).size(), 8);
        // The next redraw reads the field as it is now.
        mWindow->FontArea()->UpdateFontDisplay();
        QCOMPARE(ShownNames(*mWindow), QStringList{"Font 19"});
    }

    // A search or another type shows its list from the first font, wherever
    // the last list was scrolled to: a match above the view would look
    // missing. The selected fonts that the new list hides leave the
    // selection, and a later list does not bring them back.
    void aNewListStartsAtItsFirstFont_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QList<qint64>>("selected");
        // The selected numbers are places among all fonts. Of 2, 12 and 20, only Font 12 contains
        // "Font 1".
        QTest::newRow("search") << "search" << (QStringList{"Font 1"} + Names(10, 16)) << QList<qint64>{12};
        // The first ten fonts are OpenType, so the TTF list starts at Font 10. It hides font 2 and
        // keeps 12 and 20.
        QTest::newRow("type") << "type" << Names(10, 17) << QList<qint64>{12, 20};
        // The search drops font 20 from the selection. The TTF list shows that font again, but it
        // must stay unselected.
        QTest::newRow("search, then type") << "search, then type" << Names(10, 17) << QList<qint64>{12};
    }

    void aNewListStartsAtItsFirstFont()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, shown);
        QFETCH(QList<qint64>, selected);
        FillLibrary(*mWindow, MixedFonts(10, 50));
        mWindow->FontArea()->ShowLoadedFonts();
        QCOMPARE(ShownPanels(*mWindow).size(), 8);
        // Page 5, reached as a user reaches it.
        mWindow->FontArea()->Canvas()->setFocus();
        for (int page = 1; page < 5; ++page)
            QTest::keyClick(mWindow->FontArea()->Canvas(), Qt::Key_PageDown);
        // Four pages of eight fonts each: the scroll bar counts fonts, and 32 is the first one in
        // view.
        QCOMPARE(mWindow->FontArea()->ScrollBar()->Value(), 32);
        QVERIFY(SelectFonts(*mWindow->FontArea(), {2, 12, 20}));
        // Selecting fonts that lie above the view must not scroll to them, or the check for 0 at
        // the end would lose its meaning.
        QCOMPARE(mWindow->FontArea()->ScrollBar()->Value(), 32);

        // The row "search, then type" passes through this block and the next one; the other two
        // rows take one block each.
        if (change.startsWith(QLatin1String("search"))) {
            QTest::keyClicks(mWindow->FontArea()->SearchBox(), QStringLiteral("Font 1"));
            QTest::keyClick(mWindow->FontArea()->SearchBox(), Qt::Key_Return);
        }
        if (change.endsWith(QLatin1String("type"))) {
            // An empty text confirmed with Return ends the search, so that the type change alone
            // decides the last list.
            mWindow->FontArea()->SearchBox()->clear();
            QTest::keyClick(mWindow->FontArea()->SearchBox(), Qt::Key_Return);
            mWindow->FontArea()->Canvas()->setFocus();
            // Scrolls away from the top again, because a view already at 0 would prove nothing
            // about the type change.
            QTest::keyClick(mWindow->FontArea()->Canvas(), Qt::Key_End);
            QVERIFY(mWindow->FontArea()->ScrollBar()->Value() > 0);
            mWindow->FontArea()->TypePopup()->setCurrentText("TTF");
        }
        QCOMPARE(mWindow->FontArea()->ScrollBar()->Value(), 0);
        QCOMPARE(ShownNames(*mWindow), shown);
        QCOMPARE(mWindow->FontArea()->SelectedFonts(), selected);
    }

    // The location text and the suffix of the type or search.
    void statusTexts_data()
    {
        QTest::addColumn<ShownKind>("showing");
        QTest::addColumn<QString>("place"); // a folder's path, or the selected collection row
        QTest::addColumn<int>("otf");
        QTest::addColumn<int>("ttf");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("search"); // confirmed; null: none
        QTest::addColumn<QString>("status");

        const QString sans = QStringLiteral("D:\\Type\\Sans");
        QTest::newRow("folder")
            << ShownKind::Folder << sans << 5 << 7 << "All" << QString()
            << " Found 12 fonts in \u2068D:\\Type\\Sans\u2069 (5 OTF fonts, and 7 TTF fonts)";
        // A type other than All adds a suffix with the size of its list, even without a search.
        QTest::newRow("folder, OTF") << ShownKind::Folder << sans << 5 << 7 << "OTF" << QString()
                                     << " Found 12 fonts in \u2068D:\\Type\\Sans\u2069 (5 OTF fonts, and 7 "
                                        "TTF fonts) - Found 5 filtered fonts";
        // Of Font 0 to Font 11, the text "font 1" matches Font 1, Font 10 and Font 11, hence 3.
        QTest::newRow("folder, search") << ShownKind::Folder << sans << 5 << 7 << "All"
                                        << "font 1"
                                        << " Found 12 fonts in \u2068D:\\Type\\Sans\u2069 (5 OTF fonts, and "
                                           "7 TTF fonts) - Found 3 filtered fonts";
        QTest::newRow("folder, search finds nothing")
            << ShownKind::Folder << sans << 5 << 7 << "All"
            << "zzz"
            << " Found 12 fonts in \u2068D:\\Type\\Sans\u2069 (5 OTF fonts, "
               "and 7 TTF fonts) - No filtered fonts to display";
        // "font" matches all twelve names, but the search looks only among the five OpenType
        // fonts. There is one suffix, not one for the type and one for the search.
        QTest::newRow("search while OTF is chosen") << ShownKind::Folder << sans << 5 << 7 << "OTF"
                                                    << "font"
                                                    << " Found 12 fonts in \u2068D:\\Type\\Sans\u2069 (5 OTF "
                                                       "fonts, and 7 TTF fonts) - Found 5 filtered fonts";
        QTest::newRow("one font, no singular")
            << ShownKind::Folder << "D:\\Type\\One" << 1 << 0 << "OTF" << QString()
            << " Found 1 fonts in \u2068D:\\Type\\One\u2069 (1 OTF fonts, and 0 TTF fonts) - Found 1 "
               "filtered fonts";
        // The place holders in the path must come out as they are; filling the text in one value
        // after another could put a count into them.
        QTest::newRow("a folder path with a place holder")
            << ShownKind::Folder << "/fonts/%1 and %2" << 1 << 1 << "All" << QString()
            << " Found 2 fonts in \u2068/fonts/%1 and %2\u2069 (1 OTF fonts, and 1 TTF fonts)";
        QTest::newRow("collection")
            << ShownKind::Collection << "Headlines" << 3 << 5 << "All" << QString()
            << " Found 8 fonts in \u2068Headlines\u2069 Font Collection (3 OTF fonts, and 5 TTF fonts)";
        // An empty name keeps its pair of isolates, so nothing stands between them.
        QTest::newRow("collection, no row selected")
            << ShownKind::Collection << QString() << 3 << 5 << "All" << QString()
            << " Found 8 fonts in \u2068\u2069 Font Collection (3 OTF fonts, and 5 TTF fonts)";
        // The total is the sum of both kinds, 96 + 316 = 412, while the suffix counts the chosen
        // TTF list alone.
        QTest::newRow("installed, TTF")
            << ShownKind::Installed << QString() << 96 << 316 << "TTF" << QString()
            << " Found 412 installed fonts in /usr/share/fonts/ (96 OTF fonts, and 316 TTF fonts) - Found "
               "316 "
               "filtered fonts";
        // Without a location the text before the suffix is empty. The first blank is the label's
        // own and the second belongs to the suffix.
        QTest::newRow("no location, search") << ShownKind::None << QString() << 0 << 0 << ""
                                             << "x"
                                             << "  - No filtered fonts to display";
    }

    void statusTexts()
    {
        QFETCH(ShownKind, showing);
        QFETCH(QString, place);
        QFETCH(int, otf);
        QFETCH(int, ttf);
        QFETCH(QString, type);
        QFETCH(QString, search);
        QFETCH(QString, status);
        library::ShownLocation shown{showing, nullptr, QString()};
        // The folder's name differs from its path, so a status that showed the name would fail the
        // comparison.
        if (showing == ShownKind::Folder)
            shown.folder = std::make_shared<library::FontFolder>(QStringLiteral("Name"), place);
        // The name of the collection row chosen; none for an empty place.
        if (showing == ShownKind::Collection)
            mWindow->FontArea()->SetChosenCollectionName(place);
        // The location is set before the fonts are shown, since showing them writes the status
        // text from it.
        mWindow->FontArea()->SetShownLocation(shown);
        FillLibrary(*mWindow, MixedFonts(otf, ttf));
        mWindow->FontArea()->ShowLoadedFonts();
        // Chosen after the load, which fills the popup and goes back to All.
        if (!type.isEmpty())
            mWindow->FontArea()->TypePopup()->setCurrentText(type);
        // Only a null text means no search; an empty but non-null one would be confirmed.
        if (!search.isNull()) {
            QTest::keyClicks(mWindow->FontArea()->SearchBox(), search);
            QTest::keyClick(mWindow->FontArea()->SearchBox(), Qt::Key_Return);
        }
        QCOMPARE(mWindow->StatusLabel()->text(), status);
    }

    // A name's direction controls reach no further than the name, shown as
    // marks: the words around it keep their order on screen, and the name is
    // shown whole.
    void aNameCannotReorderTheStatus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        // The right-to-left override, the first strong isolate, the right-to-left isolate and the
        // pop that closes an isolate, in this order. Only fsi and pdi may remain as real
        // characters in the shown text, as the pair around the name.
        const QString rlo = QStringLiteral("\u202e");
        const QString fsi = QStringLiteral("\u2068");
        const QString rli = QStringLiteral("\u2067");
        const QString pdi = QStringLiteral("\u2069");
        // The name's own controls show as marks.
        QTest::newRow("right-to-left override") << rlo + "fdp.sgnidaeH" << fsi + "<U+202E>fdp.sgnidaeH" + pdi;
        // As a real character, the leading pop would end the isolate around the name and let the
        // override reach the words after it.
        QTest::newRow("a pop that closes nothing")
            << pdi + rlo + "sgnidaeH" << fsi + "<U+2069><U+202E>sgnidaeH" + pdi;
        QTest::newRow("an isolate left open")
            << rli + rlo + "sgnidaeH" << fsi + "<U+2067><U+202E>sgnidaeH" + pdi;
        // Controls that are properly paired are shown as marks too, while the Hebrew letters stay
        // and still run right to left.
        QTest::newRow("an isolate of its own") << "A " + rli + "\u05e9\u05dc\u05d5\u05dd" + pdi + " B"
                                               << fsi + "A <U+2067>\u05e9\u05dc\u05d5\u05dd<U+2069> B" + pdi;
    }

    void aNameCannotReorderTheStatus()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        mWindow->FontArea()->SetChosenCollectionName(name);
        mWindow->FontArea()->SetShownLocation({ShownKind::Collection, nullptr, QString()});
        FillLibrary(*mWindow, MixedFonts(3, 5));
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->FontArea()->UpdateStatusText();
        const QString before = QStringLiteral(" Found 8 fonts in ");
        const QString after = QStringLiteral(" Font Collection (3 OTF fonts, and 5 TTF fonts)");
        const QString text = mWindow->StatusLabel()->text();
        // With the whole text known to match, the positions below can be counted from the lengths
        // of its parts.
        QCOMPARE(text, before + shown + after);

        // On screen, the words before the name run left to right up to it,
        // and the words after it run left to right from beyond it.
        QTextLayout layout(text, mWindow->StatusLabel()->font());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // Wide enough to keep the text on one line, so that horizontal positions can be compared
        // from its start to its end.
        line.setLineWidth(100000);
        layout.endLayout();
        // The horizontal place of the cursor in front of the character at a position. In
        // left-to-right text it grows with the position.
        const auto x = [&](qsizetype position) {
            return line.cursorToX(int(position));
        };
        for (qsizetype i = 1; i < before.size(); ++i)
            QVERIFY2(x(i) > x(i - 1), qPrintable(QStringLiteral("before the name, at %1").arg(i)));
        // The position just after the closing isolate, where the words after the name begin.
        const qsizetype end = before.size() + shown.size();
        // Compares from the first step inside the following words; the place where they meet the
        // name is covered by the next loop.
        for (qsizetype i = end + 1; i < text.size(); ++i)
            QVERIFY2(x(i) > x(i - 1), qPrintable(QStringLiteral("after the name, at %1").arg(i)));
        // Inside the name the order may turn, as with Hebrew letters, so only its bounds are
        // checked: no position lies left of the last one before the name or right of the first one
        // beyond it.
        for (qsizetype i = before.size(); i <= end; ++i) {
            QVERIFY(x(i) >= x(before.size() - 1));
            QVERIFY(x(i) <= x(end + 1));
        }
    }

    void anEmptyLocationIsCountedWhenTheStatusIsWritten()
    {
        mWindow->FontArea()->SetShownLocation(
            {ShownKind::Folder, std::make_shared<library::FontFolder>("Empty", "D:\\Empty"), QString()});
        FillLibrary(*mWindow, {});
        mWindow->FontArea()->ShowLoadedFonts();
        // Loading nothing writes a fixed text that does not mention the location.
        QCOMPARE(mWindow->StatusLabel()->text(), QStringLiteral(" No fonts found"));
        // Writing the status anew gives the full text for the folder, with its counts of 0.
        mWindow->FontArea()->UpdateStatusText();
        QCOMPARE(mWindow->StatusLabel()->text(),
                 QStringLiteral(" Found 0 fonts in \u2068D:\\Empty\u2069 (0 OTF fonts, and 0 TTF fonts)"));
    }

    // While a load refills the lists, a type may be chosen whose list is
    // still empty: no suffix at all.
    void aTypeWithoutFontsAddsNoSuffix()
    {
        mWindow->FontArea()->SetShownLocation(
            {ShownKind::Folder, std::make_shared<library::FontFolder>("Work", "/work"), QString()});
        FillLibrary(*mWindow, MixedFonts(2, 2));
        mWindow->FontArea()->ShowLoadedFonts();
        mWindow->FontArea()->TypePopup()->setCurrentText("OTF");
        // Empties the library's list directly, without a new load, so the popup still has OTF
        // chosen while AllFonts keeps its four fonts.
        mWindow->FontLocations()->OtfFonts.clear();
        mWindow->FontArea()->UpdateStatusText();
        // The total comes from AllFonts and each kind's count from its own list, which is why 4
        // stands beside 0 and 2. An empty list by type adds nothing, unlike a search that finds
        // nothing.
        QCOMPARE(mWindow->StatusLabel()->text(),
                 QStringLiteral(" Found 4 fonts in \u2068/work\u2069 (0 OTF fonts, and 2 TTF fonts)"));
    }

    // The flag, not the field, chooses the suffix: an edited but unconfirmed
    // text is counted with the search suffix at the next type change.
    void theFlagChoosesTheSuffix()
    {
        mWindow->FontArea()->SetShownLocation(
            {ShownKind::Folder, std::make_shared<library::FontFolder>("Work", "/work"), QString()});
        FillLibrary(*mWindow, MixedFonts(5, 25));
        mWindow->FontArea()->ShowLoadedFonts();
        // Matches Font 2 and Font 20 to Font 29 when confirmed.
        QTest::keyClicks(mWindow->FontArea()->SearchBox(), QStringLiteral("font 2"));
        QTest::keyClick(mWindow->FontArea()->SearchBox(), Qt::Key_Return);
        QTest::keyClicks(mWindow->FontArea()->SearchBox(), QStringLiteral("9"));
        // The type change redraws and reads the field as "font 29". Among the TrueType fonts, 5 to
        // 29, one name matches, and the suffix counts that one.
        mWindow->FontArea()->TypePopup()->setCurrentText("TTF");
        QCOMPARE(mWindow->StatusLabel()->text(),
                 QStringLiteral(" Found 30 fonts in \u2068/work\u2069 (5 OTF fonts, and 25 TTF fonts) - "
                                "Found 1 filtered fonts"));
    }

    void typingStopsNothingElse()
    {
        FillLibrary(*mWindow, NumberedFonts(10));
        mWindow->FontArea()->ShowLoadedFonts();
        // A text that a redraw would overwrite, so it shows whether typing causes one. The label
        // puts a blank in front of it.
        mWindow->UpdateStatus(QStringLiteral("kept"));
        QTest::keyClicks(mWindow->FontArea()->SearchBox(), QStringLiteral("Font 3"));
        QCOMPARE(mWindow->StatusLabel()->text(), QStringLiteral(" kept"));
        QVERIFY(!mWindow->FontArea()->FilteredFontsDisplayed());
        // The first eight of the ten fonts, as before the typing, although the field names just
        // one.
        QCOMPARE(ShownNames(*mWindow), Names(0, 7));
    }

private:
    // Declared before mWindow and so destroyed after it: a window still open at the end does not
    // outlive its data folder.
    test_support::TemporaryDataFolder mData;
    std::unique_ptr<MainWindow> mWindow;
};

// Makes the application object itself, so these tests run without the program's start-up code.
QTEST_MAIN(CurrentFontListTest)
#include "current_font_list_test.moc"
