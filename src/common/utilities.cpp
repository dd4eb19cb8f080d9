/*
 * Wraps framework and platform services for the rest of the program: message boxes with their
 * buttons chosen, window placement, and checks ahead of the desktop and screen calls. It also
 * prepares names for display, rewriting direction controls one character at a time. The functions
 * share no changing state and need no order of calls.
 */
#include "common/utilities.h"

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

// The controls that change the direction of the text after them: the
// embeddings and overrides, the isolates, and the two direction marks.
bool IsDirectionControl(char16_t c)
{
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}
} // namespace

QString Isolated(const QString &text)
{
    constexpr char16_t kFirstStrongIsolate = 0x2068;
    constexpr char16_t kPopDirectionalIsolate = 0x2069;
    QString isolated(1, QChar(kFirstStrongIsolate));
    // Room for the text and the two isolates; each control replaced below takes eight characters,
    // so the string may still grow past this.
    isolated.reserve(text.size() + 2);
    for (const QChar c : text) {
        // U+202E becomes "<U+202E>": four hexadecimal digits, padded with zeros, then raised to
        // capitals.
        if (IsDirectionControl(c.unicode()))
            isolated.append(QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper());
        else
            isolated.append(c);
    }
    isolated.append(QChar(kPopDirectionalIsolate));
    return isolated;
}

QString ShownFontName(const QString &name, const framework::FolderItem &file)
{
    // With no file to fall back on, an empty name is returned as it is.
    if (!name.isEmpty() || file.IsNull())
        return name;
    return file.Name();
}

void CenterOnMainScreen(QWidget &window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // QWidget::move places the frame's corner, not the content's, so the frame's rectangle is
        // the one to centre.
        QRect frame = window.frameGeometry();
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

bool AskYesNo(const QString &message)
{
    // The result is the pressed button's index in the list, so "Yes" must stay first.
    return framework::ShowMessageBox(framework::MessageBoxIcon::Question, message,
                                     {QStringLiteral("Yes"), QStringLiteral("No")}) == 0;
}

framework::FolderItem AppDataFolder()
{
    return framework::AppDataFolder();
}

void RevealFile(const framework::FolderItem &file)
{
    if (file.IsNull() || !file.Exists())
        return;
    platform::CurrentDesktop().RevealFile(file.NativePath());
}

QImage CaptureScreen(qint64 x, qint64 y, qint64 width, qint64 height)
{
    // Tested before the range, so 0 by 40000 gives a null image instead of throwing.
    if (width == 0 || height == 0)
        return {};
    if (width < 1 || width > kLargestPictureSide || height < 1 || height > kLargestPictureSide)
        throw framework::OutOfBoundsException(
            QStringLiteral("A picture of %1 by %2 pixels cannot be made.").arg(width).arg(height));
    return platform::CaptureScreen(int(x), int(y), int(width), int(height));
}

} // namespace Utilities
