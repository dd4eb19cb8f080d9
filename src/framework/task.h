#pragma once

// moc cannot parse the C++20 standard headers that <coroutine> pulls in, and
// needs nothing from them.
#ifndef Q_MOC_RUN
#include <coroutine>
#endif
#include <exception>
#include <utility>

namespace framework {

// The coroutine type of every background task body and of the loaders it
// calls. A Task starts suspended; it runs when it is co_awaited by another
// Task, or when a CooperativeTask (or a test) resumes it. An exception
// that leaves the body is kept and rethrown to whoever awaits the Task.
class [[nodiscard]] Task
{
public:
    struct promise_type
    {
        std::exception_ptr exception;
        std::coroutine_handle<> continuation;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }

        struct FinalAwaiter
        {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept
            {
                // Hand control straight back to the awaiting task, if any.
                if (auto next = self.promise().continuation)
                    return next;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };

    Task() = default;
    Task(Task &&other) noexcept : mHandle(std::exchange(other.mHandle, {})) {}
    Task &operator=(Task &&other) noexcept
    {
        if (this != &other) {
            Destroy();
            mHandle = std::exchange(other.mHandle, {});
        }
        return *this;
    }
    Task(const Task &) = delete;
    Task &operator=(const Task &) = delete;
    ~Task() { Destroy(); }

    bool IsDone() const { return !mHandle || mHandle.done(); }
    // Runs the task until its next suspension (or its end).
    void Resume()
    {
        if (mHandle && !mHandle.done())
            mHandle.resume();
    }
    // The exception that ended the task, if one did.
    std::exception_ptr Exception() const { return mHandle ? mHandle.promise().exception : nullptr; }

    // Awaiting a task runs it and resumes the awaiter when it ends.
    bool await_ready() const noexcept { return IsDone(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept
    {
        mHandle.promise().continuation = awaiting;
        return mHandle;
    }
    void await_resume() const
    {
        if (auto error = Exception())
            std::rethrow_exception(error);
    }

private:
    explicit Task(std::coroutine_handle<promise_type> handle) : mHandle(handle) {}
    void Destroy()
    {
        if (mHandle)
            mHandle.destroy();
        mHandle = {};
    }

    std::coroutine_handle<promise_type> mHandle;
};

// Runs `task` to its end on the calling thread and rethrows its exception.
// Meant for bodies whose yield points do not suspend (a SynchronousRunner), as
// tests drive them; throws std::logic_error if the task suspends and would
// need a CooperativeTask to go on.
void RunSynchronously(Task task);

} // namespace framework
