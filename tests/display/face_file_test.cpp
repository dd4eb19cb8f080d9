// Reading a font file whole through the thread's small staging buffer: every
// byte where it belongs, whatever the file's size against the buffer's, and
// a file shorter than asked read to its end.

#include "display/face_file.h"

#include <QTemporaryFile>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

class FaceFileTest : public QObject
{
    Q_OBJECT

private slots:
    void aFileReadThroughTheStagingBufferArrivesWhole_data()
    {
        QTest::addColumn<int>("fileSize");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("stagingSize");
        QTest::addColumn<int>("expected");
        QTest::newRow("smaller than the buffer") << 5 << 5 << 16 << 5;
        QTest::newRow("the buffer's size") << 16 << 16 << 16 << 16;
        QTest::newRow("one byte over the buffer") << 17 << 17 << 16 << 17;
        QTest::newRow("many pieces and a part") << 16 * 9 + 3 << 16 * 9 + 3 << 16 << 16 * 9 + 3;
        QTest::newRow("file shorter than asked, within a piece") << 40 << 44 << 16 << 40;
        QTest::newRow("file shorter than asked, at a piece's end") << 32 << 60 << 16 << 32;
        QTest::newRow("nothing asked") << 10 << 0 << 16 << 0;
        QTest::newRow("no buffer: read straight") << 50 << 50 << 0 << 50;
    }
    void aFileReadThroughTheStagingBufferArrivesWhole()
    {
        QFETCH(int, fileSize);
        QFETCH(int, asked);
        QFETCH(int, stagingSize);
        QFETCH(int, expected);
        QByteArray contents;
        for (int i = 0; i < fileSize; ++i)
            contents.append(char((i * 7 + i / 13) & 0xFF));
        QTemporaryFile file;
        QVERIFY(file.open());
        QCOMPARE(file.write(contents), qint64(fileSize));
        QVERIFY(file.flush());

        const int descriptor = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(descriptor >= 0);
        QByteArray staging(qMax(stagingSize, 1), '\0');
        // One byte past what is asked shows a copy that runs over.
        QByteArray into(asked + 1, '\x5a');
        const qint64 read = display::ReadThrough(descriptor, into.data(), asked,
                                                 stagingSize > 0 ? staging.data() : nullptr, stagingSize);
        ::close(descriptor);
        QCOMPARE(read, qint64(expected));
        QCOMPARE(into.left(expected), contents.left(expected));
        QCOMPARE(into.at(asked), '\x5a');
    }
};

QTEST_GUILESS_MAIN(FaceFileTest)
#include "face_file_test.moc"
