// One turn of the event loop between batches of a long coroutine.
#include "base/loop_turn.h"
#include "tests/support/run_sync.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <string>

TEST(LoopTurn, ResumesFromTheEventLoopNeverAtOnce)
{
    int step = 0;
    auto task = [](int& s) -> QCoro::Task<void> {
        s = 1;
        co_await kavo::nextLoopTurn();
        s = 2;
    }(step);
    // A QCoro task starts running when it is called, so the body has already reached its first
    // suspension. Had nextLoopTurn completed at once, step would be 2 here.
    EXPECT_EQ(step, 1);
    kavo::runSync(std::move(task));
    EXPECT_EQ(step, 2);
}

TEST(LoopTurn, TwoLongCoroutinesTakeTurns)
{
    std::string order;
    auto worker = [](std::string& out, char name) -> QCoro::Task<void> {
        for (int batch = 0; batch < 3; ++batch) {
            out += name;
            co_await kavo::nextLoopTurn();
        }
    };
    kavo::runSync([](auto start, std::string& out) -> QCoro::Task<void> {
        auto a = start(out, 'a');
        auto b = start(out, 'b');
        // Both workers were started above, so awaiting a first does not hold b back: one loop turn
        // adds one pair, "ab".
        co_await std::move(a);
        co_await std::move(b);
    }(worker, order));
    EXPECT_EQ(order, "ababab");
}
