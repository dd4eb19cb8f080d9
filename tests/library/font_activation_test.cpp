#include "framework/exceptions.h"
#include "library/font_face.h"
#include "library_test_support.h"

#include <QTest>

using library::FontFace;
using Call = platform::RecordingGdi32::Call;

Q_DECLARE_METATYPE(QList<platform::RecordingGdi32::Call>)

namespace {
const QString kPath = QStringLiteral("/nonexistent/fonts/Schrift-Ä.otf");
const QString kExW = QStringLiteral("AddFontResourceExW");
const QString kW = QStringLiteral("AddFontResourceW");
const QString kA = QStringLiteral("AddFontResourceA");
const QString kRemove = QStringLiteral("RemoveFontResourceA");
} // namespace

// The addition and removal of font files go through the font-resource library
// bound by name on every call, falling back from the private function to the
// public ones.
class FontActivationTest : public QObject
{
    Q_OBJECT

private slots:
    void install_data();
    void install();
    void installWithoutAnyFunctionRaises();
    void installNilFile_data();
    void installNilFile();
    void installBindsOnEveryCall();
    void installIgnoresTheResult();
    void remove_data();
    void remove();
};

void FontActivationTest::install_data()
{
    QTest::addColumn<bool>("isPrivate");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("tested");
    QTest::addColumn<QList<Call>>("calls");

    const Call privateCall{kExW, kPath, 0x10, true};
    const Call wideCall{kW, kPath, 0, false};
    const Call narrowCall{kA, kPath, 0, false};

    QTest::newRow("private") << true << QStringList() << QStringList{kExW} << QList<Call>{privateCall};
    QTest::newRow("public") << false << QStringList() << QStringList{kW} << QList<Call>{wideCall};
    QTest::newRow("public never uses the private function")
        << false << QStringList{kW} << QStringList{kW} << QList<Call>{narrowCall};
    QTest::newRow("private without the private function adds publicly")
        << true << QStringList{kExW} << QStringList{kExW, kW} << QList<Call>{wideCall};
    QTest::newRow("private with only the 8-bit function")
        << true << QStringList{kExW, kW} << QStringList{kExW, kW} << QList<Call>{narrowCall};
}

void FontActivationTest::install()
{
    QFETCH(bool, isPrivate);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, tested);
    QFETCH(QList<Call>, calls);

    library_test::ScopedRecordingGdi32 gdi32;
    for (const QString &function : hidden)
        gdi32->Hide(function);
    FontFace::TemporarilyInstallFont(framework::FolderItem(kPath), isPrivate);
    QCOMPARE(gdi32->availabilityTests, tested);
    QCOMPARE(gdi32->calls, calls);
}

void FontActivationTest::installWithoutAnyFunctionRaises()
{
    library_test::ScopedRecordingGdi32 gdi32;
    gdi32->Hide(kExW);
    gdi32->Hide(kW);
    gdi32->Hide(kA);
    try {
        FontFace::TemporarilyInstallFont(framework::FolderItem(kPath), true);
        QFAIL("no exception");
    } catch (const framework::FunctionNotFoundException &error) {
        QCOMPARE(error.Function(), kA);
        QCOMPARE(error.Library(), QStringLiteral("Gdi32"));
    }
    QVERIFY(gdi32->calls.isEmpty());
}

void FontActivationTest::installNilFile_data()
{
    QTest::addColumn<bool>("isPrivate");
    QTest::addColumn<QStringList>("hidden");

    QTest::newRow("private") << true << QStringList();
    QTest::newRow("public") << false << QStringList();
    QTest::newRow("8-bit") << false << QStringList{kW};
}

void FontActivationTest::installNilFile()
{
    QFETCH(bool, isPrivate);
    QFETCH(QStringList, hidden);

    library_test::ScopedRecordingGdi32 gdi32;
    for (const QString &function : hidden)
        gdi32->Hide(function);
    QVERIFY_THROWS_EXCEPTION(framework::NilObjectException,
                             FontFace::TemporarilyInstallFont(framework::FolderItem(), isPrivate));
    QVERIFY(gdi32->calls.isEmpty());

    // A function that cannot be bound is reported before the missing file.
    gdi32->Hide(kExW);
    gdi32->Hide(kW);
    gdi32->Hide(kA);
    QVERIFY_THROWS_EXCEPTION(framework::FunctionNotFoundException,
                             FontFace::TemporarilyInstallFont(framework::FolderItem(), isPrivate));
}

void FontActivationTest::installBindsOnEveryCall()
{
    library_test::ScopedRecordingGdi32 gdi32;
    FontFace::TemporarilyInstallFont(framework::FolderItem(kPath), true);
    gdi32->Hide(kExW);
    FontFace::TemporarilyInstallFont(framework::FolderItem(kPath), true);
    QCOMPARE(gdi32->availabilityTests, (QStringList{kExW, kExW, kW}));
    QCOMPARE(gdi32->calls.size(), 2);
    QCOMPARE(gdi32->calls.at(1).function, kW);
}

void FontActivationTest::installIgnoresTheResult()
{
    // A failed addition (a missing file, no font in it) passes silently.
    library_test::ScopedRecordingGdi32 gdi32;
    gdi32->SetResult(0);
    FontFace::TemporarilyInstallFont(framework::FolderItem(kPath), true);
    FontFace::TemporarilyInstallFont(framework::FolderItem(kPath), false);
    QCOMPARE(gdi32->calls.size(), 2);
}

void FontActivationTest::remove_data()
{
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("nilFile");
    QTest::addColumn<QList<Call>>("calls");
    QTest::addColumn<bool>("raises");

    QTest::newRow("removes through the 8-bit function")
        << true << false << QList<Call>{Call{kRemove, kPath, 0, false}} << false;
    QTest::newRow("missing function: nothing happens") << false << false << QList<Call>() << false;
    QTest::newRow("nil file raises") << true << true << QList<Call>() << true;
    QTest::newRow("nil file, missing function: nothing happens") << false << true << QList<Call>() << false;
}

void FontActivationTest::remove()
{
    QFETCH(bool, available);
    QFETCH(bool, nilFile);
    QFETCH(QList<Call>, calls);
    QFETCH(bool, raises);

    library_test::ScopedRecordingGdi32 gdi32;
    gdi32->SetResult(0);
    if (!available)
        gdi32->Hide(kRemove);
    const framework::FolderItem file = nilFile ? framework::FolderItem() : framework::FolderItem(kPath);
    if (raises)
        QVERIFY_THROWS_EXCEPTION(framework::NilObjectException, FontFace::RemoveFont(file));
    else
        FontFace::RemoveFont(file);
    QCOMPARE(gdi32->availabilityTests, QStringList{kRemove});
    QCOMPARE(gdi32->calls, calls);
}

QTEST_GUILESS_MAIN(FontActivationTest)
#include "font_activation_test.moc"
