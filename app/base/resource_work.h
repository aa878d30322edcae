// ResourceWorkQueue: at most N heavy jobs at a time, started in the order they were queued; and the media
// workers, which take their turns on their program's media queue (WorkerPools::mediaWork).
#pragma once

#include "base/workers.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <coroutine>
#include <deque>
#include <functional>
#include <type_traits>
#include <utility>

namespace kavo {

class ResourceWorkQueue final {
public:
    explicit ResourceWorkQueue(int concurrency = 2);
    ResourceWorkQueue(const ResourceWorkQueue&) = delete;
    ResourceWorkQueue& operator=(const ResourceWorkQueue&) = delete;

    // Runs job (a function returning a task) when its turn comes; its result or failure is the caller's.
    template <typename Job>
    auto run(Job job) -> decltype(job())
    {
        co_await Turn{this};
        const Slot slot(this);
        co_return co_await job();
    }

    [[nodiscard]] int concurrency() const { return concurrency_; }
    [[nodiscard]] int running() const { return running_; }
    [[nodiscard]] int waiting() const { return static_cast<int>(waiting_.size()); }

private:
    struct Turn {
        ResourceWorkQueue* queue;
        bool await_ready() const noexcept { return queue->tryStart(); }
        void await_suspend(std::coroutine_handle<> handle) { queue->waiting_.push_back(handle); }
        void await_resume() const noexcept {}
    };
    // Frees the running slot when the job has ended either way.
    struct Slot {
        ResourceWorkQueue* queue;
        explicit Slot(ResourceWorkQueue* q) : queue(q) {}
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot() { queue->finish(); }
    };

    bool tryStart();
    void finish();
    void drain();

    const int concurrency_;
    int running_ = 0;
    bool draining_ = false;
    std::deque<std::coroutine_handle<>> waiting_;
};

namespace detail {
void nameMediaThread(const QString& debugName);

template <typename F>
QCoro::Task<std::invoke_result_t<F>> startMediaJob(QThreadPool& pool, F job, std::function<void()> beforeStart,
                                                   QString debugName)
{
    // A failing check frees the turn at once, without a worker.
    if (beforeStart) beforeStart();
    auto work = [job = std::move(job), debugName]() mutable {
        nameMediaThread(debugName);
        return job();
    };
    auto task = runOnWorker(pool, std::move(work));
    co_return co_await std::move(task);
}
} // namespace detail

// Queues job on the program's media queue; when its turn comes, beforeStart (when given) runs on the calling
// thread, then job runs on a thread of the program's "media" pool named debugName. job gets copies of its
// inputs only.
template <typename F>
QCoro::Task<std::invoke_result_t<F>> runMediaWorker(WorkerPools& workers, F job, std::function<void()> beforeStart = {},
                                                    QString debugName = {})
{
    auto start = [&workers, job = std::move(job), before = std::move(beforeStart), name = std::move(debugName)]() mutable {
        return detail::startMediaJob(workers.pool("media"), std::move(job), std::move(before), std::move(name));
    };
    auto task = workers.mediaWork().run(std::move(start));
    co_return co_await std::move(task);
}

} // namespace kavo
