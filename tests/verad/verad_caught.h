// Catches what a task gives without blocking, so a test can look at it after each step. The catch owns
// what it writes to when the task ends. A coroutine lambda invoked where it is written cannot stand in
// for it: its captures live in the lambda, not in the coroutine's frame, and the lambda is gone at the
// first suspension, long before the task resumes (an optimised build then writes through freed stack).
#pragma once

#include <QCoro/QCoroTask>

#include <memory>

namespace kavo::test {

template <typename T>
struct Caught {
    bool done = false;
    T value{};
};

template <typename T>
QCoro::Task<void> catchInto(QCoro::Task<T> task, std::shared_ptr<Caught<T>> out)
{
    T value = co_await std::move(task);
    out->value = std::move(value);
    out->done = true;
}

// A task without a value: only whether it has ended.
template <>
struct Caught<void> {
    bool done = false;
};

inline QCoro::Task<void> catchInto(QCoro::Task<void> task, std::shared_ptr<Caught<void>> out)
{
    co_await std::move(task);
    out->done = true;
}

template <typename T>
std::shared_ptr<Caught<T>> caught(QCoro::Task<T> task)
{
    auto out = std::make_shared<Caught<T>>();
    catchInto(std::move(task), out);
    return out;
}

} // namespace kavo::test
