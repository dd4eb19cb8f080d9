/*
 * Drives a task with a single Resume(), so a body that really suspends is an error.
 */
#include "framework/task.h"

#include <stdexcept>

namespace framework {

void RunSynchronously(Task task)
{
    task.Resume();
    if (!task.IsDone())
        throw std::logic_error("A task suspended outside a cooperative task.");
    if (auto error = task.Exception())
        std::rethrow_exception(error);
}

} // namespace framework
