#pragma once

#include "framework/scoped_hook.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace framework {

enum class MessageBoxIcon
{
    Stop,
    Note,
    Caution,
    Question,
};

struct MessageBoxRequest
{
    MessageBoxIcon icon = MessageBoxIcon::Note;
    QString message;
    QStringList buttons; // the main (default) button first
};

// Shows modal message boxes. The program's one sink shows real boxes; tests
// install a RecordingMessageBoxSink so that no test ever waits on a window.
class MessageBoxSink
{
public:
    virtual ~MessageBoxSink() = default;
    // Shows the box and waits; returns the index in request.buttons of the
    // button that dismissed it, or -1 when it was dismissed another way.
    virtual int Show(const MessageBoxRequest &request) = 0;
};

// Replaces the current sink and returns the one it replaced. With no sink set,
// boxes are written to the warning log and answered with -1.
std::shared_ptr<MessageBoxSink> SetMessageBoxSink(std::shared_ptr<MessageBoxSink> sink);

// Shows a box through the current sink. Throws ThreadAccessingUIException,
// before anything is shown, when called outside the main thread.
int ShowMessageBox(MessageBoxIcon icon, const QString &message, const QStringList &buttons);

class RecordingMessageBoxSink : public MessageBoxSink
{
public:
    int Show(const MessageBoxRequest &request) override
    {
        shown.append(request);
        return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
    }

    QList<MessageBoxRequest> shown;
    QList<int> answers;    // taken one per box, in order
    int defaultAnswer = 0; // when `answers` is used up
};

// Installs a sink for the lifetime of a scope and restores the previous one.
using ScopedMessageBoxSink = ScopedHook<std::shared_ptr<MessageBoxSink>, &SetMessageBoxSink>;

} // namespace framework
