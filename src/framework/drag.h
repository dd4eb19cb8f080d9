#pragma once

#include "framework/scoped_hook.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

class QDrag;

namespace framework {

// Carries drags to their drop. The program's one runner hands the drag to the
// window system, which returns once it was dropped or cancelled; tests install
// a RecordingDragRunner, which only records what the drag would carry.
class DragRunner
{
public:
    virtual ~DragRunner() = default;
    virtual Qt::DropAction Run(QDrag &drag) = 0;
};

// Replaces the current runner and returns the one it replaced; a null argument
// restores the one that hands drags to the window system.
std::shared_ptr<DragRunner> SetDragRunner(std::shared_ptr<DragRunner> runner);

// Runs `drag` through the current runner, offering to copy its data.
Qt::DropAction RunDrag(QDrag &drag);

class RecordingDragRunner : public DragRunner
{
public:
    struct Record
    {
        QString text;      // the text the drag carries
        QSize pictureSize; // in device-independent pixels
        QPoint hotSpot;
        // Every format the drag carries, with its bytes, and its picture.
        QMap<QString, QByteArray> data;
        QImage picture;
    };

    Qt::DropAction Run(QDrag &drag) override;

    QList<Record> drags;
};

// Installs a runner for the lifetime of a scope and restores the previous one.
using ScopedDragRunner = ScopedHook<std::shared_ptr<DragRunner>, &SetDragRunner>;

} // namespace framework
