// Shared, serial and joined awaits.
#include "base/async.h"
#include "tests/support/run_sync.h"
#include "base/errors.h"
#include "base/workers.h"
#include "tests/support/virtual_clock.h"

#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using kavo::test::VirtualClock;

// Checks how coroutines are shared, queued and joined, and how work moves to a thread pool. Most
// cases start their tasks first and then advance a virtual clock, so the interleaving is fixed and
// no real time passes. runSync() takes the result out of a task at the end, or throws the failure
// it holds.
TEST(SharedTask, TwoCallersJoinOneRun)
{
    VirtualClock clock;
    int runs = 0;
    // The clock and the counter are parameters, so the coroutine keeps its references in its own
    // frame and needs nothing from the lambda object.
    auto operation = [](VirtualClock& c, int& r) -> QCoro::Task<int> {
        ++r;
        co_await c.delay(1s);
        co_return 42;
    };
    kavo::SharedTask<int> shared(operation(clock, runs));
    int first = 0, second = 0;
    // The lambda dies at the end of this statement while its coroutine still waits. The shared
    // task therefore comes in by value and lives in the coroutine's frame; a capture would dangle.
    auto a = [](kavo::SharedTask<int> s, int& out) -> QCoro::Task<void> { out = co_await s.join(); }(shared, first);
    auto b = [](kavo::SharedTask<int> s, int& out) -> QCoro::Task<void> { out = co_await s.join(); }(shared, second);
    clock.advance(1s);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(first, 42);
    EXPECT_EQ(second, 42);
    // A late caller gets the same result at once.
    EXPECT_EQ(kavo::runSync(shared.join()), 42);
}

TEST(SharedTask, EveryCallerGetsItsOwnCopyOfTheValue)
{
    auto text = []() -> QCoro::Task<QString> { co_return QStringLiteral("shared"); };
    kavo::SharedTask<QString> shared(text());
    EXPECT_EQ(kavo::runSync(shared.join()), QStringLiteral("shared"));
    // The first join must not move the value out, or this one would find an emptied text.
    EXPECT_EQ(kavo::runSync(shared.join()), QStringLiteral("shared"));
}

TEST(SharedTask, EveryCallerSeesTheFailure)
{
    // The co_return after the throw makes the lambda a coroutine, so the error is kept in the task
    // instead of leaving the call.
    auto failing = []() -> QCoro::Task<int> { throw kavo::StateError("gone"); co_return 0; };
    kavo::SharedTask<int> shared(failing());
    EXPECT_THROW(kavo::runSync(shared.join()), kavo::StateError);
    EXPECT_THROW(kavo::runSync(shared.join()), kavo::StateError);
}

TEST(SerialChain, RunsInOrderAndAFailureEndsOnlyItsOwnOperation)
{
    VirtualClock clock;
    kavo::SerialChain chain;
    std::vector<int> order;
    auto step = [&](int id, std::chrono::milliseconds wait, bool fail) {
        // The coroutine reads its captures from the closure, so run() has to keep the closure
        // alive until the operation ends.
        return chain.run([&clock, &order, id, wait, fail]() -> QCoro::Task<void> {
            order.push_back(id);
            co_await clock.delay(wait);
            // An id marks the start and its negative the end; overlapping steps would show up as
            // 1, 2 instead of 1, -1.
            order.push_back(-id);
            if (fail) throw kavo::StateError("step failed");
        });
    };
    auto t1 = step(1, 30ms, true);
    auto t2 = step(2, 10ms, false);
    auto t3 = step(3, 0ms, false);
    EXPECT_TRUE(chain.isBusy());
    clock.advance(100ms);
    EXPECT_EQ(order, (std::vector<int>{1, -1, 2, -2, 3, -3}));
    // The failure comes out of the first task only; the second began after it at 30 ms and ended
    // normally at 40 ms.
    EXPECT_THROW(kavo::runSync(std::move(t1)), kavo::StateError);
    EXPECT_NO_THROW(kavo::runSync(std::move(t2)));
    EXPECT_FALSE(chain.isBusy());
}

TEST(SerialChain, AChainThatGoesWhileItsOperationsWaitLetsThemEndWithoutIt)
{
    VirtualClock clock;
    auto chain = std::make_unique<kavo::SerialChain>();
    std::vector<int> order;
    auto step = [&](int id) {
        return chain->run([&clock, &order, id]() -> QCoro::Task<void> {
            co_await clock.delay(10ms);
            order.push_back(id);
        });
    };
    auto first = step(1);
    auto second = step(2);
    // The owner of the chain (a store) goes while the first runs and the second waits its turn.
    chain.reset();
    // The two operations need 10 ms each, one after the other, so both are over well within this
    // time.
    clock.advance(100ms);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_NO_THROW(kavo::runSync(std::move(first)));
    EXPECT_NO_THROW(kavo::runSync(std::move(second)));
}

TEST(WhenAll, WaitsForEveryTaskThenRethrowsTheFirstFailure)
{
    VirtualClock clock;
    int finished = 0;
    auto job = [&](std::chrono::milliseconds wait, bool fail) -> QCoro::Task<void> {
        co_await clock.delay(wait);
        ++finished;
        if (fail) throw kavo::ArgumentError("bad");
    };
    std::vector<QCoro::Task<void>> tasks;
    tasks.push_back(job(20ms, false));
    tasks.push_back(job(10ms, true));
    tasks.push_back(job(30ms, false));
    auto all = kavo::whenAll(std::move(tasks));
    clock.advance(25ms);
    // At 25 ms the failing job and the 20 ms job are over, but the 30 ms job still runs; the
    // failure must not end the wait early.
    EXPECT_FALSE(all.isReady());
    clock.advance(10ms);
    // Each job counts itself before it may throw, so the failed one is included.
    EXPECT_EQ(finished, 3);
    EXPECT_THROW(kavo::runSync(std::move(all)), kavo::ArgumentError);
}

TEST(Workers, RunOffTheCallingThreadAndRethrowOnIt)
{
    kavo::WorkerPools pools;
    QThread* caller = QThread::currentThread();
    auto where = kavo::runSync(kavo::runOnWorker(pools.pool("test"), [] { return QThread::currentThread(); }));
    EXPECT_NE(where, caller);
    // The return type is spelled out because a body that only throws would be deduced as void.
    EXPECT_THROW(kavo::runSync(kavo::runOnWorker(pools.pool("test"), []() -> int { throw kavo::FormatError("x"); })),
                 kavo::FormatError);
    EXPECT_EQ(pools.pool("media").maxThreadCount(), 2);
}
