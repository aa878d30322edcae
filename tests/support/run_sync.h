// Driving a task to its end from a test: runSync and the failure text of a task.
#pragma once

#include "base/async.h"
#include "base/errors.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

namespace kavo {

// Runs the task to its end in a nested event loop and gives its result or rethrows its failure.
// Tests and benchmarks only: interface code never nests an event loop.
template <typename T>
T runSync(QCoro::Task<T> task)
{
    QEventLoop loop;
    detail::Outcome<T> out;
    auto driver = detail::capture(std::move(task), out, &loop);
    if (!out.done) loop.exec();
    if (out.error) std::rethrow_exception(out.error);
    if constexpr (!std::is_void_v<T>) return std::move(*out.value);
}

namespace test {

// "TypeName: message" of the task's failure, or "no failure".
template <typename T>
[[nodiscard]] std::string failureOf(QCoro::Task<T> task)
{
    try {
        runSync(std::move(task));
    } catch (const KavoError& error) {
        return error.describe();
    }
    return "no failure";
}

} // namespace test
} // namespace kavo
