// Named worker pools. A job gets copies of its inputs, runs on a pool thread and hands back one result;
// its failure is rethrown on the awaiting (interface) thread.
#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QThreadPool;

namespace kavo {

// The named worker pools of one program, owned by its composition root and handed to what runs jobs on
// them: two programs in one process have their own threads and drain their own work. A pool is made at
// its name's first use: "media" runs at most two jobs at a time, the others as many as the machine has
// cores. The destructor waits for every job.
class WorkerPools final {
public:
    WorkerPools();
    ~WorkerPools();
    WorkerPools(const WorkerPools&) = delete;
    WorkerPools& operator=(const WorkerPools&) = delete;

    // Thread-safe.
    [[nodiscard]] QThreadPool& pool(const char* name);
    // Waits until every pool is idle (for orderly shut-down and tests).
    void drain();
    // Whether no pool runs a job now (tests tell a quiet program from one still at work).
    [[nodiscard]] bool idle() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The process's own pools, for the callers not yet handed theirs by a composition root.
[[nodiscard]] QThreadPool& workerPool(const char* name);
void drainWorkerPools();
[[nodiscard]] bool workerPoolsIdle();

namespace detail {
template <typename R>
struct WorkerResult {
    std::optional<R> value;
    std::exception_ptr error;
};
template <>
struct WorkerResult<void> {
    std::exception_ptr error;
};
} // namespace detail

template <typename F>
auto runOnWorker(QThreadPool& pool, F fn) -> QCoro::Task<std::invoke_result_t<F>>
{
    using R = std::invoke_result_t<F>;
    // The result travels behind a pointer: a future hands out copies, and a large result is moved instead.
    using Shared = std::shared_ptr<detail::WorkerResult<R>>;
    QFuture<Shared> future = QtConcurrent::run(&pool, [fn = std::move(fn)]() mutable {
        auto result = std::make_shared<detail::WorkerResult<R>>();
        try {
            if constexpr (std::is_void_v<R>)
                fn();
            else
                result->value.emplace(fn());
        } catch (...) {
            result->error = std::current_exception();
        }
        return result;
    });
    const Shared result = co_await future;
    if (result->error) std::rethrow_exception(result->error);
    if constexpr (!std::is_void_v<R>) co_return std::move(*result->value);
}

} // namespace kavo
