/*
 * Sends every drag through one shared, replaceable runner. The runner lives in a function-local
 * static that is filled on first use, and SetDragRunner swaps it and returns the old one, so
 * replacements can be nested and undone in reverse order.
 */
#include "framework/drag.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>

namespace framework {

namespace {

class SystemDragRunner : public DragRunner
{
public:
    Qt::DropAction Run(QDrag &drag) override { return drag.exec(Qt::CopyAction); }
};

std::shared_ptr<DragRunner> &CurrentRunner()
{
    static std::shared_ptr<DragRunner> runner = std::make_shared<SystemDragRunner>();
    return runner;
}

} // namespace

std::shared_ptr<DragRunner> SetDragRunner(std::shared_ptr<DragRunner> runner)
{
    if (!runner)
        runner = std::make_shared<SystemDragRunner>();
    return std::exchange(CurrentRunner(), std::move(runner));
}

Qt::DropAction RunDrag(QDrag &drag)
{
    // The local copy shares ownership, so the runner outlives its own Run even if SetDragRunner
    // replaces it while the drag's event loop is spinning.
    const std::shared_ptr<DragRunner> runner = CurrentRunner();
    return runner->Run(drag);
}

Qt::DropAction RecordingDragRunner::Run(QDrag &drag)
{
    const QPixmap picture = drag.pixmap();
    Record record{drag.mimeData() ? drag.mimeData()->text() : QString(),
                  picture.isNull() ? QSize() : picture.deviceIndependentSize().toSize(),
                  drag.hotSpot(),
                  {},
                  picture.toImage()};
    if (const QMimeData *data = drag.mimeData()) {
        for (const QString &format : data->formats())
            record.data.insert(format, data->data(format));
    }
    drags.append(record);
    // Nothing was dropped, so the caller gets the same answer as for a cancelled drag.
    return Qt::IgnoreAction;
}

} // namespace framework
