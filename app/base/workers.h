// Jobs on a worker pool. A job gets copies of its inputs, runs on a pool thread and hands back one result;
// its failure is rethrown on the awaiting (interface) thread.
#pragma once

#include "base/worker_pools.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace kavo {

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
