/*
 * Runs the installed-font loader and the plain file listing of the library against lists made up
 * here. The reader swapped in by initTestCase() hands out what gInstalled holds, so a test sets
 * gInstalled first and calls the library after that. Around each test a recording registration
 * stands in for the real one, and cleanup() checks that it saw no call. Value() turns the short
 * file names of the rows into full paths before the library sees them, and Describe() turns the
 * resulting fonts back into text to compare.
 */
#include "framework/exceptions.h"
#include "library/font_locations.h"
#include "library_test_support.h"
#include "platform/installed_fonts.h"
#include "platform/system_folders.h"
#include "support/test_environment.h"

#include <QDir>
#include <QLoggingCategory>
#include <QTest>

using framework::SimpleCancelFlag;
using framework::SynchronousRunner;
using library::FontFace;
using library::FontLocations;
using library_test::Messages;
using platform::InstalledFont;
using FontType = FontFace::FontType;

namespace {

// The list the next read will get; cleanup() sets it back to null.
std::shared_ptr<platform::InstalledFonts> gInstalled;

// Looks at the global at each call, so a test can change the list between two calls of the library
// without setting the reader again.
std::shared_ptr<platform::InstalledFonts> ReadTestList()
{
    return gInstalled;
}

// An installed font of the given full name whose file is `data`: a path
// relative to the system fonts folder, or an absolute one.
InstalledFont Value(const QString &name, const QString &data)
{
    // The two parts are joined as plain text, so the folder path has to end in a separator.
    // Nothing is normalised: "a/../../odd.ttf" reaches the loader with its dots, which the row
    // about climbing out depends on.
    const QString file = QDir::isAbsolutePath(data) ? data : platform::SystemFontsFolderPath() + data;
    return InstalledFont{name, name, QString(), file, 0};
}

// Installed fonts by full name and file, as Value() makes them.
struct Values : QList<InstalledFont>
{
    // Values{} picks this constructor, not the one taking an initializer list, and gives an empty
    // list.
    Values() = default;
    Values(std::initializer_list<std::pair<QString, QString>> values)
    {
        for (const auto &[name, data] : values)
            append(Value(name, data));
    }
};

// A list whose entries cannot be read past the first, as a list that changes
// or breaks while it is read.
class BrokenList : public platform::InstalledFonts
{
public:
    // Three entries are promised and one is delivered, so a reader fails at index 1 with a good
    // entry already in hand.
    qint64 Count() const override { return 3; }
    InstalledFont At(qint64 index) const override
    {
        if (index > 0)
            throw framework::InstalledFontsException(QStringLiteral("The entry could not be read."));
        return Value(QStringLiteral("Book"), QStringLiteral("book.ttf"));
    }
};

// Builds the expected path by another route than Value(): filePath() adds a separator where one is
// needed and leaves sub-folders and letter case alone.
QString InSystemFolder(const QString &data)
{
    return QDir(platform::SystemFontsFolder().NativePath()).filePath(data);
}

// Gives a text such as "Twice|<path>|1" per font, in list order; with the index in it, a wrong
// numbering shows as well as a wrong font.
QStringList Describe(const FontLocations::FontList &fonts)
{
    QStringList texts;
    for (const auto &font : fonts)
        texts.append(QStringLiteral("%1|%2|%3").arg(font->Name, font->Path.NativePath()).arg(font->Index));
    return texts;
}

// Installed-font log lines caught while a test runs.
QStringList gLogged;
QtMessageHandler gPreviousHandler = nullptr;

void CatchLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The category of a message context may be null, so that is tested before the comparison.
    // Lines of other categories go on to the handler that was there before.
    if (context.category &&
        QLatin1String(context.category) == QLatin1String("typorama.library.installedfonts"))
        gLogged.append(message);
    else if (gPreviousHandler)
        gPreviousHandler(type, context, message);
}

} // namespace

// Test-data columns need a type known to Qt's metatype system. The macro has to stand outside a
// namespace, and Values can still be named from here.
Q_DECLARE_METATYPE(Values)

// The installed fonts: the loader's messages and lists, which values it
// skips, and the plain listing of their files.
class InstalledFontsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void load_data();
    void load();
    void emptyList();
    void cancel_data();
    void cancel();
    void unreadableListEndsTheLoad();
    void getInstalledFonts();
    void getInstalledFontsLogsOnlyWhenAsked();

private:
    test_support::TemporaryDataFolder mData;
    // The reader found in place by initTestCase(), kept so that cleanupTestCase() can put it back.
    platform::InstalledFontsReader mPreviousReader = nullptr;
    // Made anew for each row, so that the calls recorded in one row cannot count against the next.
    std::unique_ptr<library_test::ScopedRecordingRegistration> mRegistration;
};

void InstalledFontsTest::initTestCase()
{
    QVERIFY(mData.isValid());
    mPreviousReader = platform::SetInstalledFontsReader(&ReadTestList);
}

void InstalledFontsTest::init()
{
    mRegistration = std::make_unique<library_test::ScopedRecordingRegistration>();
}

void InstalledFontsTest::cleanup()
{
    // No installed font is ever added to the program's fonts again.
    QVERIFY((*mRegistration)->calls.isEmpty());
    mRegistration.reset();
    // A test that sets no list then gets null, not the list of the test before it.
    gInstalled.reset();
}

void InstalledFontsTest::cleanupTestCase()
{
    platform::SetInstalledFontsReader(mPreviousReader);
}

void InstalledFontsTest::load_data()
{
    QTest::addColumn<Values>("values");
    // The number of "step" reports expected. It can be larger than the number of fonts listed, as
    // in the row about other kinds.
    QTest::addColumn<int>("increments");
    QTest::addColumn<QStringList>("allFonts");
    QTest::addColumn<QStringList>("otfFonts");
    QTest::addColumn<QStringList>("ttfFonts");

    const QString book = InSystemFolder(QStringLiteral("bookserif.ttf"));
    QTest::newRow("one TrueType font")
        << Values{{"Book Serif", "bookserif.ttf"}} << 1 << QStringList{"Book Serif|" + book + "|0"}
        << QStringList() << QStringList{"Book Serif"};
    QTest::newRow("relative path in a sub-folder")
        << Values{{"DejaVu Sans", "truetype/dejavu/DejaVuSans.ttf"}} << 1
        << QStringList{"DejaVu Sans|" + InSystemFolder("truetype/dejavu/DejaVuSans.ttf") + "|0"}
        << QStringList() << QStringList{"DejaVu Sans"};
    QTest::newRow("full names as fontconfig gives them, parentheses and all")
        << Values{{"Plain Name", "a.otf"}, {"Two (Bold)", "b.otf"}, {"Sans (Condensed) Italic", "c.otf"}} << 3
        << QStringList{"Plain Name|" + InSystemFolder("a.otf") + "|0",
                       "Two (Bold)|" + InSystemFolder("b.otf") + "|1",
                       "Sans (Condensed) Italic|" + InSystemFolder("c.otf") + "|2"}
        << QStringList{"Plain Name", "Two (Bold)", "Sans (Condensed) Italic"} << QStringList();
    // The skipped font uses up no index: Book Serif comes second in the list and still gets index
    // 0.
    QTest::newRow("a file elsewhere is skipped, the next value is its own")
        << Values{{"Extra", "/opt/fonts/Extra.otf"}, {"Book Serif", "bookserif.ttf"}} << 1
        << QStringList{"Book Serif|" + book + "|0"} << QStringList() << QStringList{"Book Serif"};
    // Both paths begin with the folder's own text, and only following the dots shows that they
    // leave it: "a/../../odd.ttf" goes one level down and two up.
    QTest::newRow("a path climbing out of the folder is elsewhere")
        << Values{{"Out", "../../home/user/out.ttf"}, {"Odd", "a/../../odd.ttf"}} << 0 << QStringList()
        << QStringList() << QStringList();
    QTest::newRow("fonts this program activated are not installed fonts")
        << Values{{"Mine", platform::ActivationFolder() + "Mine.ttf"}} << 0 << QStringList() << QStringList()
        << QStringList();
    // Three steps but one font: the .ttc and .fon files lie in the folder and so count. The
    // upper-case .TTF is still taken as TrueType, and its path keeps its case.
    QTest::newRow("other kinds are counted but not listed")
        << Values{{"Collection", "collection.ttc"}, {"Fixed", "fixed.fon"}, {"Book Serif", "BOOKSERIF.TTF"}}
        << 3 << QStringList{"Book Serif|" + InSystemFolder("BOOKSERIF.TTF") + "|0"} << QStringList()
        << QStringList{"Book Serif"};
    QTest::newRow("the same data twice gives two fonts")
        << Values{{"Twice", "twice.otf"}, {"Twice", "twice.otf"}} << 2
        << QStringList{"Twice|" + InSystemFolder("twice.otf") + "|0",
                       "Twice|" + InSystemFolder("twice.otf") + "|1"}
        << QStringList{"Twice", "Twice"} << QStringList();
}

void InstalledFontsTest::load()
{
    QFETCH(Values, values);
    QFETCH(int, increments);
    QFETCH(QStringList, allFonts);
    QFETCH(QStringList, otfFonts);
    QFETCH(QStringList, ttfFonts);

    gInstalled = std::make_shared<platform::FixedInstalledFonts>(values);
    FontLocations library;
    SynchronousRunner runner;
    bool consistent = true;
    library_test::CheckListsAtEveryYield(runner, library, consistent);
    SimpleCancelFlag window;

    framework::RunSynchronously(library.LoadInstalledFonts(&runner, &window));

    // The total takes in the skipped values, so it may exceed the steps: the row with a file
    // elsewhere reports a total of 2 and one step.
    QCOMPARE(runner.messages, Messages(values.size(), increments));
    // One yield per value while the list is read, one per value after.
    QCOMPARE(runner.yields, 2 * values.size());
    QVERIFY(consistent);
    QCOMPARE(Describe(library.AllFonts), allFonts);
    QCOMPARE(library_test::Names(library.OtfFonts), otfFonts);
    QCOMPARE(library_test::Names(library.TtfFonts), ttfFonts);
    // The cancel flag is read once per value, skipped values included.
    QCOMPARE(window.reads, values.size());
}

void InstalledFontsTest::emptyList()
{
    gInstalled = std::make_shared<platform::FixedInstalledFonts>(Values{});
    FontLocations library;
    // Put into the lists by hand, to show that a load clears them even when there is nothing to
    // read.
    const auto stale = std::make_shared<FontFace>(QStringLiteral("Stale"), QStringLiteral("/s.otf"));
    library.AllFonts = {stale};
    library.OtfFonts = {stale};
    SynchronousRunner runner;
    SimpleCancelFlag window;

    framework::RunSynchronously(library.LoadInstalledFonts(&runner, &window));

    // The 0 is a total that is reported, unlike an absent one, for which Messages() leaves the
    // report out.
    QCOMPARE(runner.messages, Messages(0, 0));
    QVERIFY(library.AllFonts.isEmpty());
    QVERIFY(library.OtfFonts.isEmpty());
    QCOMPARE(window.reads, 0);
}

void InstalledFontsTest::cancel_data()
{
    QTest::addColumn<int>("cancelAfterEntry");
    QTest::addColumn<int>("increments");

    QTest::newRow("before the first entry") << 0 << 0;
    QTest::newRow("after the third entry") << 3 << 3;
    // The fourth value lies elsewhere and sends no "step".
    QTest::newRow("after the fifth entry") << 5 << 4;
    // The flag is set at the yield after the sixth value, when no poll is left, so the load lists
    // its five fonts.
    QTest::newRow("after the last entry: too late") << 6 << 5;
}

void InstalledFontsTest::cancel()
{
    QFETCH(int, cancelAfterEntry);
    QFETCH(int, increments);

    const Values values{{"1", "1.ttf"},      {"2", "2.otf"}, {"3", "3.ttf"},
                        {"4", "/opt/4.ttf"}, {"5", "5.otf"}, {"6", "6.ttf"}};
    gInstalled = std::make_shared<platform::FixedInstalledFonts>(values);
    FontLocations library;
    SynchronousRunner runner;
    SimpleCancelFlag window;
    // A cancel while the list is read shows at the first entry's poll.
    const int cancelAfterYield = cancelAfterEntry == 0 ? 1 : values.size() + cancelAfterEntry;
    // The six values take the first six yields for reading, so a cancel after entry 3 falls on
    // yield 6 + 3 = 9.
    library_test::CancelAfterYield(runner, window, cancelAfterYield);

    framework::RunSynchronously(library.LoadInstalledFonts(&runner, &window));

    // A cancelled load still sends its total and its end, and keeps the fonts it has listed so
    // far.
    QCOMPARE(runner.messages, Messages(values.size(), increments));
    QCOMPARE(library.AllFonts.size(), increments);
}

void InstalledFontsTest::unreadableListEndsTheLoad()
{
    gInstalled = std::make_shared<BrokenList>();
    FontLocations library;
    library.AllFonts = {std::make_shared<FontFace>(QStringLiteral("Stale"), QStringLiteral("/s.ttf"))};
    SynchronousRunner runner;
    SimpleCancelFlag window;
    QVERIFY_THROWS_EXCEPTION(framework::InstalledFontsException,
                             framework::RunSynchronously(library.LoadInstalledFonts(&runner, &window)));
    // No total was sent although Count() answers 3, and no end follows a load that throws.
    QCOMPARE(runner.Keys(), QStringList{"start"});
    QVERIFY(library.AllFonts.isEmpty());
    QVERIFY_THROWS_EXCEPTION(framework::InstalledFontsException, library.GetInstalledFonts());
}

void InstalledFontsTest::getInstalledFonts()
{
    gInstalled = std::make_shared<platform::FixedInstalledFonts>(
        Values{{"Book", "Book.TTF"}, {"Extra", "/opt/Fonts/Extra.otf"}, {"Fixed", "FIXED.fon"}});
    FontLocations library;
    // The listing lower-cases the paths and shortens those in the system folder to the part below
    // it. It also names the .fon file, which a load would leave out.
    QCOMPARE(library.GetInstalledFonts(), (QStringList{"book.ttf", "/opt/fonts/extra.otf", "fixed.fon"}));
    QVERIFY(library.AllFonts.isEmpty());

    // The same library object sees the new list, so each call reads afresh.
    gInstalled = std::make_shared<platform::FixedInstalledFonts>(Values{});
    QCOMPARE(library.GetInstalledFonts(), QStringList());
}

void InstalledFontsTest::getInstalledFontsLogsOnlyWhenAsked()
{
    gInstalled = std::make_shared<platform::FixedInstalledFonts>(
        Values{{"Book", "Book.TTF"}, {"Extra", "/opt/Fonts/Extra.otf"}});
    FontLocations library;
    gLogged.clear();
    gPreviousHandler = qInstallMessageHandler(&CatchLog);
    library.GetInstalledFonts();
    QVERIFY(gLogged.isEmpty()); // off by default

    QLoggingCategory::setFilterRules(QStringLiteral("typorama.library.installedfonts.debug=true"));
    library.GetInstalledFonts();
    // The rules and the handler go back before the comparison, because a failing QCOMPARE returns
    // at once and would leave them in force for what runs next.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(gPreviousHandler);
    QCOMPARE(gLogged, (QStringList{"book.ttf", "/opt/fonts/extra.otf"}));
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here at the end.
QTEST_GUILESS_MAIN(InstalledFontsTest)
#include "installed_fonts_test.moc"
