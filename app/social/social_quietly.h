// Starting a task nobody waits for, whose failure is of no interest to anyone.
#pragma once

#include <QCoro/QCoroTask>

#include <utility>

namespace kavo {

template <typename T>
void runQuietly(QCoro::Task<T> task)
{
    [](QCoro::Task<T> running) -> QCoro::Task<void> {
        try {
            co_await std::move(running);
        } catch (...) {
            // The next refresh or restart tries again.
        }
    }(std::move(task));
}

} // namespace kavo
