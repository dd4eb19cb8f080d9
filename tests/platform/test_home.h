#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A temporary home for one test program: HOME and the XDG folders point into
// it, so that nothing the tests do (activation links, fontconfig caches)
// reaches the real user's files. Made before the QGuiApplication, since Qt
// and fontconfig read these variables when they start.
class TestHome
{
public:
    TestHome()
    {
        Q_ASSERT(mRoot.isValid());
        for (const auto &[variable, folder] :
             {std::pair{"HOME", "home"}, std::pair{"XDG_DATA_HOME", "data"},
              std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_CACHE_HOME", "cache"}}) {
            const QString path = mRoot.filePath(QString::fromLatin1(folder));
            QDir().mkpath(path);
            qputenv(variable, QFile::encodeName(path));
        }
    }

    QString DataHome() const { return mRoot.filePath(QStringLiteral("data")); }

private:
    QTemporaryDir mRoot;
};

// Like QTEST_MAIN, with the temporary home set up first.
#define TYPORAMA_PLATFORM_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        TestHome home;                                                                                       \
        QGuiApplication application(argc, argv);                                                             \
        TestObject test(home);                                                                               \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
