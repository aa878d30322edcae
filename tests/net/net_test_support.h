// Helpers of the server client tests: a task left running while the test drives events and the clock,
// a held-up worker pool, and token makers; with the event pump.
#pragma once

#include "base/async.h"
#include "base/workers.h"
#include "tests/support/pump_until.h"

#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kavo::test {

// Starts a task at once and records how it ended, so a test can look at it between clock steps.
template <typename T>
class Pending final {
public:
    explicit Pending(QCoro::Task<T> task)
        : outcome_(std::make_shared<detail::Outcome<T>>()), driver_(detail::capture(std::move(task), *outcome_, nullptr))
    {
    }
    [[nodiscard]] bool done() const { return outcome_->done; }
    [[nodiscard]] std::exception_ptr error() const { return outcome_->error; }
    // The result; rethrows the failure.
    T get()
    {
        EXPECT_TRUE(done());
        if (outcome_->error) std::rethrow_exception(outcome_->error);
        if constexpr (!std::is_void_v<T>) return std::move(*outcome_->value);
    }

private:
    std::shared_ptr<detail::Outcome<T>> outcome_;
    QCoro::Task<void> driver_;
};

// Occupies every thread of a pool, so a job sent there waits until unblock(): a test can tell whether
// work ran in place or went to that pool.
class PoolBlocker final {
public:
    explicit PoolBlocker(QThreadPool& pool) : threads_(pool.maxThreadCount())
    {
        // The jobs own the gate: a job still leaving it after the blocker is gone touches nothing freed.
        for (int i = 0; i < threads_; ++i)
            pool.start([gate = gate_] {
                gate->started.release();
                gate->release.acquire();
            });
        gate_->started.acquire(threads_);
    }
    ~PoolBlocker() { unblock(); }
    PoolBlocker(const PoolBlocker&) = delete;
    PoolBlocker& operator=(const PoolBlocker&) = delete;

    void unblock()
    {
        if (std::exchange(blocked_, false)) gate_->release.release(threads_);
    }

private:
    struct Gate {
        QSemaphore started;
        QSemaphore release;
    };
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
    const int threads_;
    bool blocked_ = true;
};

// A token with device claims for the session id (a lower-case version 4 UUID makes a linked computer).
QString linkedToken(const QString& sessionId = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));

} // namespace kavo::test
