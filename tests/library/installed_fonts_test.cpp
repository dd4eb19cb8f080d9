#include "framework/exceptions.h"
#include "library/font_locations.h"
#include "library_test_support.h"
#include "platform/installed_fonts_key.h"
#include "platform/system_folders.h"
#include "support/test_environment.h"

#include <QDir>
#include <QLoggingCategory>
#include <QTest>

using framework::SimpleCancelFlag;
using framework::SynchronousThread;
using library::FontFace;
using library::FontLocations;
using library_test::Messages;
using Value = platform::FixedInstalledFontsKey::Value;
using FontType = FontFace::FontType;

Q_DECLARE_METATYPE(QList<platform::FixedInstalledFontsKey::Value>)

namespace {

std::shared_ptr<platform::InstalledFontsKey> gKey;

std::shared_ptr<platform::InstalledFontsKey> OpenTestKey()
{
    return gKey;
}

// A key whose values cannot be read past the first, as a key that changes
// or breaks while it is read.
class BrokenKey : public platform::InstalledFontsKey
{
public:
    qint64 ValueCount() const override { return 3; }
    QString ValueName(qint64 index) const override { return Check(index, QStringLiteral("Book (TrueType)")); }
    QString ValueData(qint64 index) const override { return Check(index, QStringLiteral("book.ttf")); }

private:
    static QString Check(qint64 index, const QString &text)
    {
        if (index > 0)
            throw framework::RegistryAccessException(QStringLiteral("The value could not be read."));
        return text;
    }
};

QString InSystemFolder(const QString &data)
{
    return QDir(platform::SystemFontsFolder().NativePath()).filePath(data);
}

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
    if (context.category &&
        QLatin1String(context.category) == QLatin1String("typorama.library.installedfonts"))
        gLogged.append(message);
    else if (gPreviousHandler)
        gPreviousHandler(type, context, message);
}

} // namespace

// The installed fonts: the loader's messages and lists, which values it
// skips, and the plain listing of the key's data.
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
    void emptyKey();
    void cancel_data();
    void cancel();
    void nilThreadRaisesBeforeStart();
    void nilWindowRaisesAtTheFirstPoll();
    void unreadableKeyEndsTheLoad();
    void getInstalledFonts();
    void getInstalledFontsLogsOnlyWhenAsked();

private:
    test_support::TemporaryDataFolder mData;
    platform::InstalledFontsKeyOpener mPreviousOpener = nullptr;
    std::unique_ptr<library_test::ScopedRecordingGdi32> mGdi32;
};

void InstalledFontsTest::initTestCase()
{
    QVERIFY(mData.isValid());
    mPreviousOpener = platform::SetInstalledFontsKeyOpener(&OpenTestKey);
}

void InstalledFontsTest::init()
{
    mGdi32 = std::make_unique<library_test::ScopedRecordingGdi32>();
}

void InstalledFontsTest::cleanup()
{
    // No installed font is ever added to the program's fonts again.
    QVERIFY((*mGdi32)->calls.isEmpty());
    mGdi32.reset();
    gKey.reset();
}

void InstalledFontsTest::cleanupTestCase()
{
    platform::SetInstalledFontsKeyOpener(mPreviousOpener);
}

void InstalledFontsTest::load_data()
{
    QTest::addColumn<QList<Value>>("values");
    QTest::addColumn<int>("increments");
    QTest::addColumn<QStringList>("allFonts");
    QTest::addColumn<QStringList>("otfFonts");
    QTest::addColumn<QStringList>("ttfFonts");

    const QString book = InSystemFolder(QStringLiteral("bookserif.ttf"));
    QTest::newRow("one TrueType font")
        << QList<Value>{{"Book Serif (TrueType)", "bookserif.ttf"}} << 1
        << QStringList{"Book Serif|" + book + "|0"} << QStringList() << QStringList{"Book Serif"};
    QTest::newRow("relative path in a sub-folder")
        << QList<Value>{{"DejaVu Sans (TrueType)", "truetype/dejavu/DejaVuSans.ttf"}} << 1
        << QStringList{"DejaVu Sans|" + InSystemFolder("truetype/dejavu/DejaVuSans.ttf") + "|0"}
        << QStringList() << QStringList{"DejaVu Sans"};
    QTest::newRow("names: no parenthesis, several, leading, blanks")
        << QList<Value>{{"  Plain Name  ", "a.otf"},
                        {"Two (Bold) (OpenType)", "b.otf"},
                        {"(OpenType)", "c.otf"},
                        {"\tTabbed (OpenType)", "d.otf"}}
        << 4
        << QStringList{"Plain Name|" + InSystemFolder("a.otf") + "|0",
                       "Two|" + InSystemFolder("b.otf") + "|1", "|" + InSystemFolder("c.otf") + "|2",
                       "Tabbed|" + InSystemFolder("d.otf") + "|3"}
        << QStringList{"Plain Name", "Two", "", "Tabbed"} << QStringList();
    QTest::newRow("a file elsewhere is skipped, the next value is its own")
        << QList<Value>{{"Extra (OpenType)", "/opt/fonts/Extra.otf"},
                        {"Book Serif (TrueType)", "bookserif.ttf"}}
        << 1 << QStringList{"Book Serif|" + book + "|0"} << QStringList() << QStringList{"Book Serif"};
    QTest::newRow("a path climbing out of the folder is elsewhere")
        << QList<Value>{{"Out (TrueType)", "../../home/user/out.ttf"}, {"Odd (TrueType)", "a/../../odd.ttf"}}
        << 0 << QStringList() << QStringList() << QStringList();
    QTest::newRow("fonts this program activated are not installed fonts")
        << QList<Value>{{"Mine (TrueType)", platform::ActivationFolder() + "Mine.ttf"}} << 0 << QStringList()
        << QStringList() << QStringList();
    QTest::newRow("other kinds are counted but not listed")
        << QList<Value>{{"Collection (TrueType)", "collection.ttc"},
                        {"Fixed", "fixed.fon"},
                        {"Book Serif (TrueType)", "BOOKSERIF.TTF"}}
        << 3 << QStringList{"Book Serif|" + InSystemFolder("BOOKSERIF.TTF") + "|0"} << QStringList()
        << QStringList{"Book Serif"};
    QTest::newRow("the same data twice gives two fonts")
        << QList<Value>{{"Twice (OpenType)", "twice.otf"}, {"Twice (OpenType)", "twice.otf"}} << 2
        << QStringList{"Twice|" + InSystemFolder("twice.otf") + "|0",
                       "Twice|" + InSystemFolder("twice.otf") + "|1"}
        << QStringList{"Twice", "Twice"} << QStringList();
}

void InstalledFontsTest::load()
{
    QFETCH(QList<Value>, values);
    QFETCH(int, increments);
    QFETCH(QStringList, allFonts);
    QFETCH(QStringList, otfFonts);
    QFETCH(QStringList, ttfFonts);

    gKey = std::make_shared<platform::FixedInstalledFontsKey>(values);
    FontLocations library;
    SynchronousThread thread;
    bool consistent = true;
    library_test::CheckListsAtEveryYield(thread, library, consistent);
    SimpleCancelFlag window;

    framework::RunSynchronously(library.LoadInstalledFonts(&thread, &window));

    QCOMPARE(thread.messages, Messages(values.size(), increments));
    // One yield per value while the key is read, one per value after.
    QCOMPARE(thread.yields, 2 * values.size());
    QVERIFY(consistent);
    QCOMPARE(Describe(library.AllFonts), allFonts);
    QCOMPARE(library_test::Names(library.OtfFonts), otfFonts);
    QCOMPARE(library_test::Names(library.TtfFonts), ttfFonts);
    QCOMPARE(window.reads, values.size());
}

void InstalledFontsTest::emptyKey()
{
    gKey = std::make_shared<platform::FixedInstalledFontsKey>(QList<Value>{});
    FontLocations library;
    const auto stale = std::make_shared<FontFace>(QStringLiteral("Stale"), QStringLiteral("/s.otf"));
    library.AllFonts = {stale};
    library.OtfFonts = {stale};
    SynchronousThread thread;
    SimpleCancelFlag window;

    framework::RunSynchronously(library.LoadInstalledFonts(&thread, &window));

    QCOMPARE(thread.messages, Messages(0, 0));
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
    // The fourth value lies elsewhere and sends no "increment".
    QTest::newRow("after the fifth entry") << 5 << 4;
    QTest::newRow("after the last entry: too late") << 6 << 5;
}

void InstalledFontsTest::cancel()
{
    QFETCH(int, cancelAfterEntry);
    QFETCH(int, increments);

    const QList<Value> values{{"1", "1.ttf"},      {"2", "2.otf"}, {"3", "3.ttf"},
                              {"4", "/opt/4.ttf"}, {"5", "5.otf"}, {"6", "6.ttf"}};
    gKey = std::make_shared<platform::FixedInstalledFontsKey>(values);
    FontLocations library;
    SynchronousThread thread;
    SimpleCancelFlag window;
    // A cancel while the key is read shows at the first entry's poll.
    const int cancelAfterYield = cancelAfterEntry == 0 ? 1 : values.size() + cancelAfterEntry;
    library_test::CancelAfterYield(thread, window, cancelAfterYield);

    framework::RunSynchronously(library.LoadInstalledFonts(&thread, &window));

    QCOMPARE(thread.messages, Messages(values.size(), increments));
    QCOMPARE(library.AllFonts.size(), increments);
}

void InstalledFontsTest::nilThreadRaisesBeforeStart()
{
    gKey = std::make_shared<platform::FixedInstalledFontsKey>(QList<Value>{{"Book (TrueType)", "book.ttf"}});
    FontLocations library;
    const auto kept = std::make_shared<FontFace>(QStringLiteral("Kept"), QStringLiteral("/k.ttf"));
    library.AllFonts = {kept};
    SimpleCancelFlag window;
    QVERIFY_THROWS_EXCEPTION(framework::NilObjectException,
                             framework::RunSynchronously(library.LoadInstalledFonts(nullptr, &window)));
    QCOMPARE(library.AllFonts, FontLocations::FontList{kept});
    QCOMPARE(static_cast<platform::FixedInstalledFontsKey &>(*gKey).reads, 0);
}

void InstalledFontsTest::nilWindowRaisesAtTheFirstPoll()
{
    gKey = std::make_shared<platform::FixedInstalledFontsKey>(QList<Value>{});
    FontLocations library;
    SynchronousThread thread;
    framework::RunSynchronously(library.LoadInstalledFonts(&thread, nullptr));
    QCOMPARE(thread.messages, Messages(0, 0));

    gKey = std::make_shared<platform::FixedInstalledFontsKey>(QList<Value>{{"Book (TrueType)", "book.ttf"}});
    thread.messages.clear();
    QVERIFY_THROWS_EXCEPTION(framework::NilObjectException,
                             framework::RunSynchronously(library.LoadInstalledFonts(&thread, nullptr)));
    QCOMPARE(thread.Keys(), (QStringList{"start", "total"}));
    QVERIFY(library.AllFonts.isEmpty());
}

void InstalledFontsTest::unreadableKeyEndsTheLoad()
{
    gKey = std::make_shared<BrokenKey>();
    FontLocations library;
    library.AllFonts = {std::make_shared<FontFace>(QStringLiteral("Stale"), QStringLiteral("/s.ttf"))};
    SynchronousThread thread;
    SimpleCancelFlag window;
    QVERIFY_THROWS_EXCEPTION(framework::RegistryAccessException,
                             framework::RunSynchronously(library.LoadInstalledFonts(&thread, &window)));
    QCOMPARE(thread.Keys(), QStringList{"start"});
    QVERIFY(library.AllFonts.isEmpty());
    QVERIFY_THROWS_EXCEPTION(framework::RegistryAccessException, library.GetInstalledFonts());
}

void InstalledFontsTest::getInstalledFonts()
{
    gKey = std::make_shared<platform::FixedInstalledFontsKey>(
        QList<Value>{{"Book (TrueType)", "Book.TTF"},
                     {"Extra (OpenType)", "/opt/Fonts/Extra.otf"},
                     {"Fixed", "FIXED.fon"}});
    FontLocations library;
    QCOMPARE(library.GetInstalledFonts(), (QStringList{"book.ttf", "/opt/fonts/extra.otf", "fixed.fon"}));
    QVERIFY(library.AllFonts.isEmpty());

    gKey = std::make_shared<platform::FixedInstalledFontsKey>(QList<Value>{});
    QCOMPARE(library.GetInstalledFonts(), QStringList());
}

void InstalledFontsTest::getInstalledFontsLogsOnlyWhenAsked()
{
    gKey = std::make_shared<platform::FixedInstalledFontsKey>(
        QList<Value>{{"Book (TrueType)", "Book.TTF"}, {"Extra (OpenType)", "/opt/Fonts/Extra.otf"}});
    FontLocations library;
    gLogged.clear();
    gPreviousHandler = qInstallMessageHandler(&CatchLog);
    library.GetInstalledFonts();
    QVERIFY(gLogged.isEmpty()); // off by default

    QLoggingCategory::setFilterRules(QStringLiteral("typorama.library.installedfonts.debug=true"));
    library.GetInstalledFonts();
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(gPreviousHandler);
    QCOMPARE(gLogged, (QStringList{"book.ttf", "/opt/fonts/extra.otf"}));
}

QTEST_GUILESS_MAIN(InstalledFontsTest)
#include "installed_fonts_test.moc"
