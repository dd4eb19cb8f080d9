#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace platform {

// The desktop's file manager and opener. Neither operation waits for the
// program it starts, and neither ever builds a shell command from a path.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // Shows the file at `path` selected in the user's file manager. An empty
    // path does nothing.
    virtual void RevealFile(const QString &path) = 0;
    // Opens `url` with the program the desktop associates with it; false when
    // no program could be started.
    virtual bool OpenUrl(const QUrl &url) = 0;
};

// The freedesktop desktop. RevealFile asks the file manager over D-Bus
// (org.freedesktop.FileManager1.ShowItems with the file's URL) without waiting
// for its answer; when no file manager answers (no session bus, no such
// service, an error or no reply in time) it opens the file's folder instead.
// OpenUrl is QDesktopServices::openUrl.
class SystemDesktop : public Desktop
{
public:
    // How long a file manager may take to answer, service start included,
    // before the folder is opened instead.
    static constexpr int kFileManagerTimeoutMs = 10000;

    // The file manager is reached on the session bus, which is connected to
    // only when a file is first revealed.
    SystemDesktop() = default;
    // The file manager is reached on `bus`.
    explicit SystemDesktop(const QDBusConnection &bus);

    void RevealFile(const QString &path) override;
    bool OpenUrl(const QUrl &url) override;

private:
    std::optional<QDBusConnection> mBus;
};

// The desktop in use: a SystemDesktop unless a test installed another.
Desktop &CurrentDesktop();
// Replaces the desktop and returns the one it replaced; a null argument
// restores a SystemDesktop.
std::shared_ptr<Desktop> SetDesktop(std::shared_ptr<Desktop> desktop);

// A desktop that only records what it was asked, in order, for tests.
class RecordingDesktop : public Desktop
{
public:
    struct Call
    {
        enum class Kind
        {
            RevealFile,
            OpenUrl,
        };
        Kind kind;
        QString argument; // the path, or the URL in its encoded form
        bool operator==(const Call &other) const = default;
    };

    void RevealFile(const QString &path) override;
    bool OpenUrl(const QUrl &url) override;

    // What OpenUrl answers (true by default), to try a failing opener.
    void SetOpenResult(bool result) { mOpenResult = result; }

    QList<Call> calls;

private:
    bool mOpenResult = true;
};

} // namespace platform
