// Catches what a task gives without blocking, so a test can look at it after each step.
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

template <typename T>
std::shared_ptr<Caught<T>> caught(QCoro::Task<T> task)
{
    auto out = std::make_shared<Caught<T>>();
    catchInto(std::move(task), out);
    return out;
}

} // namespace kavo::test
