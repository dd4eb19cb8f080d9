#pragma once

#include <QApplication>
#include <QString>

// The program's application object. It adds the version data that start-up
// hands it, and sends every exception that escapes an event handler to the one
// unhandled-exception handler instead of letting it cross Qt's event loop.
class Typorama : public QApplication
{
    Q_OBJECT

public:
    enum class Stage
    {
        Development = 0,
        Alpha = 1,
        Beta = 2,
        Final = 3,
    };

    Typorama(int &argc, char **argv);
    ~Typorama() override;

    // Does nothing; start-up calls it once the object exists.
    void Constructor() {}

    // Hands the version data to the object and to Qt's application fields.
    void SetVersion(int major, int minor, int bug, int nonRelease, Stage stage, const QString &longVersion,
                    const QString &shortVersion, const QString &packageInfo);

    int MajorVersion() const { return mMajorVersion; }
    int MinorVersion() const { return mMinorVersion; }
    int BugVersion() const { return mBugVersion; }
    int NonReleaseVersion() const { return mNonReleaseVersion; }
    int StageCode() const { return int(mStage); }
    QString LongVersion() const { return mLongVersion; }
    QString ShortVersion() const { return mShortVersion; }
    QString PackageInfo() const { return mPackageInfo; }

    // True: the program ends when its last window closes.
    void SetAllowAutoQuit(bool allow) { setQuitOnLastWindowClosed(allow); }
    bool AllowAutoQuit() const { return quitOnLastWindowClosed(); }

    bool notify(QObject *receiver, QEvent *event) override;

private:
    int mMajorVersion = 0;
    int mMinorVersion = 0;
    int mBugVersion = 0;
    int mNonReleaseVersion = 0;
    Stage mStage = Stage::Development;
    QString mLongVersion;
    QString mShortVersion;
    QString mPackageInfo;
};

// The application object, or null before it exists (in tests that make a plain
// QApplication, say).
Typorama *App();

// Shows the wait cursor for as long as it lives, then the previous cursor.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Takes the program from its entry to the event loop and back out.
namespace Startup {

// Creates the application object from the command line, runs Setup, opens the
// first window and runs the event loop; returns the exit code. An exception
// that escapes any step goes to the unhandled-exception handler.
int Main(int &argc, char **argv);
// Turns on high-density support and creates the application object.
void Setup(int &argc, char **argv);
// Creates the one Typorama object, hands it the version data and the menu bar.
void CreateApplication(int &argc, char **argv);
// Opens the main window as the program's first window.
void OpenDefaultWindow();
// Destroys the application object made by CreateApplication.
void Finish();

} // namespace Startup
