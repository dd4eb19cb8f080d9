#pragma once

#include <QImage>

namespace platform {

// The rectangle of the screen whose top-left corner is (x, y), in device
// pixels, as a 24-bit RGB picture (QImage::Format_RGB888) of exactly width by
// height pixels and a device pixel ratio of 1. The screen that holds the
// rectangle's centre is grabbed (the primary screen when none does); parts
// that lie off that screen, or that the platform cannot grab, are black.
// A width or height below 1 gives a null image; callers check the sizes they
// accept. Needs a QGuiApplication; call it on the main thread.
QImage CaptureScreen(int x, int y, int width, int height);

} // namespace platform
