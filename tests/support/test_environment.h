#pragma once

// What the test programs set up alike: temporary folders in place of the
// user's, so that no test reads or writes the real user's files, the list
// files in the program's data folder, and stand-ins for the message boxes and
// the desktop, so that no test waits on a window or opens one elsewhere.
// Nothing here needs Qt Widgets: the core's tests use it too.

#include "framework/message_box.h"
#include "platform/desktop.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

namespace test_support {

// A temporary folder as the user's data folder: XDG_DATA_HOME points at it
// from its making on, so make it before anything reads QStandardPaths (a
// member of the test object is made after the application object and before
// the first test). An invalid folder is never pointed at, so that an empty
// variable cannot lead Qt back to the real data folder; tests check
// isValid() in initTestCase.
class TemporaryDataFolder : public QTemporaryDir
{
public:
    TemporaryDataFolder() { UseAsDataFolder(); }
    // A folder made from `templatePath`, as QTemporaryDir makes it.
    explicit TemporaryDataFolder(const QString &templatePath) : QTemporaryDir(templatePath)
    {
        UseAsDataFolder();
    }

    // The program's folder of list files, "Typorama", or the file `name` in it.
    QString ListPath(const QString &name = QString()) const
    {
        return QDir(filePath(QStringLiteral("Typorama"))).filePath(name);
    }

    // Writes the list file `name` in place of what it held, making the
    // program's folder first when it is missing.
    bool WriteList(const QString &name, const QByteArray &bytes) const
    {
        QFile file(ListPath(name));
        return QDir().mkpath(ListPath()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(bytes) == bytes.size();
    }

    // The bytes of the list file `name`; "<missing>" when it cannot be read.
    QByteArray ReadList(const QString &name) const
    {
        QFile file(ListPath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Removes the program's folder with every list file in it.
    bool RemoveLists() const { return QDir(ListPath()).removeRecursively(); }

private:
    void UseAsDataFolder() const
    {
        if (isValid())
            qputenv("XDG_DATA_HOME", QFile::encodeName(path()));
    }
};

// A temporary home for one test program: HOME and the XDG folders point into
// it, so that nothing the tests do (list files, activation links, fontconfig
// caches) reaches the real user's files. Made before the application object,
// since Qt and fontconfig read these variables when they start (see
// TYPORAMA_TEST_MAIN_WITH_HOME).
class TemporaryHome
{
public:
    TemporaryHome()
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

// The path of the fixture file `name` in tests/fixtures/.
inline QString Fixture(const char *name)
{
    return QStringLiteral(TYPORAMA_FIXTURES "/") + QLatin1String(name);
}

// Installs a message box stand-in for the rest of the program's run and
// returns it, so that a test can read the boxes and give their answers.
template<typename Sink = framework::RecordingMessageBoxSink> std::shared_ptr<Sink> RecordMessageBoxes()
{
    auto boxes = std::make_shared<Sink>();
    framework::SetMessageBoxSink(boxes);
    return boxes;
}

// Installs a desktop stand-in that records what it is asked to reveal or
// open, and returns it; SetDesktop(nullptr) restores the real one.
inline std::shared_ptr<platform::RecordingDesktop> RecordDesktop()
{
    auto desktop = std::make_shared<platform::RecordingDesktop>();
    platform::SetDesktop(desktop);
    return desktop;
}

} // namespace test_support

// Like QTEST_MAIN, with a temporary home made before the application object
// (of class `Application`); the test object is given the home.
#define TYPORAMA_TEST_MAIN_WITH_HOME(Application, TestObject)                                                \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        test_support::TemporaryHome home;                                                                    \
        Application application(argc, argv);                                                                 \
        TestObject test(home);                                                                               \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
