/*
 * Checks that FontFace's static install and remove calls reach the font registration in force with
 * the right kind, path and location, and that its answer comes back to the caller. Each test first
 * puts a ScopedRecordingRegistration in place, then calls FontFace, and last compares the recorded
 * calls or the returned result. The recorder has to exist before the call, since it is what the
 * call is noted in.
 */
#include "library/font_face.h"
#include "library_test_support.h"

#include <QTest>

using library::FontFace;
using platform::FontRegistration;
using Call = platform::RecordingFontRegistration::Call;
using Kind = Call::Kind;

// Test data columns pass through Qt's meta-type system, so the two column types that Qt does not
// know by itself are declared to it. The macro has to stand at global scope, outside any
// namespace.
Q_DECLARE_METATYPE(QList<platform::RecordingFontRegistration::Call>)
Q_DECLARE_METATYPE(platform::FontRegistration::Withdrawal)

namespace {
// The letter outside ASCII lets the path comparisons notice a lossy conversion on the way through
// FolderItem.
const QString kPath = QStringLiteral("/nonexistent/fonts/Schrift-Ä.otf");
const QString kLocation = QStringLiteral("folder:/nonexistent/fonts");
} // namespace

// The addition and removal of font files go through the font registration in
// use at each call: for this program only, or for every program on behalf of
// the location that activates them.
class FontActivationTest : public QObject
{
    Q_OBJECT

private slots:
    void install_data();
    void install();
    void installUsesTheCurrentRegistration();
    void installReportsTheResult();
    void remove_data();
    void remove();
};

void FontActivationTest::install_data()
{
    QTest::addColumn<bool>("isPrivate");
    QTest::addColumn<QList<Call>>("calls");

    // install() passes kLocation in this row too, yet the recorded call must carry an empty
    // location: a private addition is held by none.
    QTest::newRow("private") << true << QList<Call>{{Kind::AddForThisProgram, kPath, QString()}};
    QTest::newRow("public, held by its location")
        << false << QList<Call>{{Kind::AddForEveryProgram, kPath, kLocation}};
}

void FontActivationTest::install()
{
    QFETCH(bool, isPrivate);
    QFETCH(QList<Call>, calls);

    library_test::ScopedRecordingRegistration registration;
    QVERIFY(FontFace::TemporarilyInstallFont(framework::FolderItem(kPath), isPrivate, kLocation));
    QCOMPARE(registration->calls, calls);
}

void FontActivationTest::installUsesTheCurrentRegistration()
{
    library_test::ScopedRecordingRegistration first;
    FontFace::TemporarilyInstallFont(framework::FolderItem(kPath), true);
    {
        // Takes over only until the block ends. Of the three additions, the middle one must land
        // here and the other two in the first recorder, which therefore ends with kPath twice.
        library_test::ScopedRecordingRegistration second;
        FontFace::TemporarilyInstallFont(framework::FolderItem(kPath), false, kLocation);
        QCOMPARE(second->calls.size(), 1);
    }
    FontFace::TemporarilyInstallFont(framework::FolderItem(kPath), true);
    QCOMPARE(first.Paths(), (QStringList{kPath, kPath}));
}

void FontActivationTest::installReportsTheResult()
{
    // A failed addition (a missing file, no font in it) raises nothing; the
    // answer tells it.
    library_test::ScopedRecordingRegistration registration;
    registration->SetResult(0);
    QVERIFY(!FontFace::TemporarilyInstallFont(framework::FolderItem(kPath), true));
    QVERIFY(!FontFace::TemporarilyInstallFont(framework::FolderItem(kPath), false, kLocation));
    // Both additions were really asked for, so the false answers come from the registration and
    // not from a check made before it.
    QCOMPARE(registration->calls.size(), 2);
    // Any result above zero counts as success: 3 has to come back as true, just as 0 came back as
    // false.
    registration->SetResult(3);
    QVERIFY(FontFace::TemporarilyInstallFont(framework::FolderItem(kPath), false, kLocation));
}

void FontActivationTest::remove_data()
{
    QTest::addColumn<FontRegistration::Withdrawal>("withdrawal");
    QTest::addColumn<QList<Call>>("calls");

    // The outcome does not change the request, so the three rows expect this same single call and
    // differ only in the answer that RemoveFont must pass on unaltered.
    const QList<Call> withdrawn{{Kind::WithdrawFromEveryProgram, kPath, kLocation}};
    QTest::newRow("removed") << FontRegistration::Withdrawal{1, false} << withdrawn;
    QTest::newRow("held by another location") << FontRegistration::Withdrawal{0, true} << withdrawn;
    QTest::newRow("not ours: nothing happens") << FontRegistration::Withdrawal{} << withdrawn;
}

void FontActivationTest::remove()
{
    QFETCH(FontRegistration::Withdrawal, withdrawal);
    QFETCH(QList<Call>, calls);

    library_test::ScopedRecordingRegistration registration;
    registration->SetWithdrawal(withdrawal);
    const framework::FolderItem file(kPath);
    QCOMPARE(FontFace::RemoveFont(file, kLocation), withdrawal);
    QCOMPARE(registration->calls, calls);
}

QTEST_GUILESS_MAIN(FontActivationTest)
#include "font_activation_test.moc"
