#pragma once

#include "framework/folder_item.h"

#include <QImage>
#include <QString>

class QWidget;

// Free-standing helpers that the rest of the program calls: message boxes,
// the program's data folder, revealing a file, placing a window, screen
// capture and counters.
namespace Utilities {

// Modal boxes without an owner window; each returns when the user dismissed it.
void ShowStopMessage(const QString &message);
void ShowMessage(const QString &message);
void ShowCautionMessage(const QString &message);
// True only when the user pressed "Yes".
bool AskYesNo(const QString &message);

// The "Typorama" folder in the user's data folder, made when missing.
framework::FolderItem AppDataFolder();

// Shows the file selected in the desktop's file manager; a null or missing
// file does nothing.
void RevealFile(const framework::FolderItem &file);

// The screen rectangle at (x, y), width by height device pixels, as a 24-bit
// picture. A width or height of 0 gives a null image; any other size outside
// 1..32767 throws framework::OutOfBoundsException.
QImage CaptureScreen(qint64 x, qint64 y, qint64 width, qint64 height);

// `text` between FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE, for a
// name shown on screen (panels, the preview, the status line, message
// boxes): the name cannot reorder the text around it. The direction controls
// the name itself holds (embeddings, overrides, isolates and the marks
// U+200E, U+200F) are shown as visible marks such as "<U+202E>" rather than
// obeyed, so that a name holding a right-to-left override cannot pose as
// another name either.
QString Isolated(const QString &text);

// The name to show for a font: its Name, or, when that is empty (a file
// named just "otf"), the name of its file.
QString ShownFontName(const QString &name, const framework::FolderItem &file);

// Moves `window`, frame included, to the middle of the main screen, wherever
// the window it belongs to stands.
void CenterOnMainScreen(QWidget &window);

inline void Increment(qint64 &value)
{
    ++value;
}

} // namespace Utilities
