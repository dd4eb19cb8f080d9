#pragma once

#include "framework/message_box.h"

namespace framework {

// The program's message boxes: a QMessageBox without an owner window, with
// the requested icon and buttons, shown modally.
class WidgetMessageBoxSink : public MessageBoxSink
{
public:
    int Show(const MessageBoxRequest &request) override;
};

} // namespace framework
