/*
 * Marks text for bidirectional display, places windows, shows message boxes, and hands folder,
 * file and screen requests on to the framework and platform layers. The functions change no shared
 * state, so they can be called in any order. RevealFile and CaptureScreen check their arguments
 * before they forward them.
 */
#include "shell/utilities.h"

#include "framework/app_data_folder.h"
#include "framework/exceptions.h"
#include "framework/message_box.h"
#include "platform/desktop.h"
#include "platform/screen_capture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Utilities {

namespace {
const QString kOk = QStringLiteral("OK");
// The largest side of a picture the capture makes.
constexpr qint64 kLargestPictureSide = 32767;
} // namespace

QString Isolated(const QString &text)
{
    constexpr char16_t kLeftToRightIsolate = 0x2066;
    constexpr char16_t kFirstStrongIsolate = 0x2068;
    constexpr char16_t kPopDirectionalIsolate = 0x2069;
    // A pop the name has not opened would close the outer isolate early, and
    // an isolate the name leaves open would take the outer pop for its own:
    // the first is dropped (alone it does nothing), the second closed.
    QString isolated(1, QChar(kFirstStrongIsolate));
    isolated.reserve(text.size() + 2);
    qsizetype open = 0;
    for (const QChar c : text) {
        // The three isolate openers are consecutive code points, 0x2066 to 0x2068, so one range
        // test finds them all.
        if (c.unicode() >= kLeftToRightIsolate && c.unicode() <= kFirstStrongIsolate) {
            ++open;
        } else if (c.unicode() == kPopDirectionalIsolate) {
            if (open == 0)
                continue;
            --open;
        }
        isolated.append(c);
    }
    // One pop closes the outer isolate and one more closes each isolate still open: a name with a
    // single unclosed opener ends with two.
    isolated.append(QString(open + 1, QChar(kPopDirectionalIsolate)));
    return isolated;
}

void CenterOnMainScreen(QWidget &window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        // The frame includes the title bar, and move() places the frame's corner, so the whole
        // window is centred in the area left free by system bars.
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

void ShowStopMessage(const QString &message)
{
    framework::ShowMessageBox(framework::MessageBoxIcon::Stop, message, {kOk});
}

void ShowMessage(const QString &message)
{
    framework::ShowMessageBox(framework::MessageBoxIcon::Note, message, {kOk});
}

void ShowCautionMessage(const QString &message)
{
    framework::ShowMessageBox(framework::MessageBoxIcon::Caution, message, {kOk});
}

// Only the answer at position 0, Yes, gives true; every other result counts as No.
bool AskYesNo(const QString &message)
{
    return framework::ShowMessageBox(framework::MessageBoxIcon::Question, message,
                                     {QStringLiteral("Yes"), QStringLiteral("No")}) == 0;
}

framework::FolderItem AppDataFolder()
{
    return framework::AppDataFolder();
}

void RevealFile(const framework::FolderItem &file)
{
    if (file.IsNil() || !file.Exists())
        return;
    platform::CurrentDesktop().RevealFile(file.NativePath());
}

QImage CaptureScreen(qint64 x, qint64 y, qint64 width, qint64 height)
{
    // Tested before the range, so 0 by 40000 gives a null image, while -1 by 10 throws.
    if (width == 0 || height == 0)
        return {};
    if (width < 1 || width > kLargestPictureSide || height < 1 || height > kLargestPictureSide)
        throw framework::OutOfBoundsException(
            QStringLiteral("A picture of %1 by %2 pixels cannot be made.").arg(width).arg(height));
    return platform::CaptureScreen(int(x), int(y), int(width), int(height));
}

} // namespace Utilities
