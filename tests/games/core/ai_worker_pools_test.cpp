// The computer opponents think on the pools of the program that asks: one program's full "games" pool
// leaves another's computer answering, and a program whose computer thinks is not quiet.
#include <gtest/gtest.h>

#include <QThreadPool>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/worker_pools.h"
#include "games/connect4/connect4_ai.h"
#include "games/connect4/connect4_ai_async.h"
#include "games/core/ai_worker.h"
#include "tests/support/held_threads.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"

namespace kavo::games {
namespace {

// Long enough for a free thread to take a job on a loaded machine; a pool that shares the held threads
// never answers within it.
constexpr int kCapMs = 30'000;

// Computer jobs of a program that hold threads of its "games" pool until released (at the latest when
// this ends).
class HeldComputers final {
public:
    HeldComputers(WorkerPools& program, int threads) : threads_(threads)
    {
        for (int i = 0; i < threads_; ++i) {
            auto job = [gate = gate_] {
                gate->hold();
                return 0;
            };
            thinking_.push_back(runGameAi(program, std::move(job)));
        }
        gate_->started.acquire(threads_);
    }
    ~HeldComputers() { release(); }
    HeldComputers(const HeldComputers&) = delete;
    HeldComputers& operator=(const HeldComputers&) = delete;

    void release()
    {
        if (std::exchange(released_, true)) return;
        gate_->release.release(threads_);
        for (QCoro::Task<int>& each : thinking_) (void)runSync(std::move(each));
    }

private:
    std::shared_ptr<test::HeldThreads> gate_ = std::make_shared<test::HeldThreads>();
    int threads_;
    std::vector<QCoro::Task<int>> thinking_;
    bool released_ = false;
};

QCoro::Task<void> awaitInto(QCoro::Task<std::optional<int>> task, std::optional<std::optional<int>>& answer)
{
    answer = co_await std::move(task);
}

TEST(GameAiPools, AComputerOfOneProgramAnswersWhileTheOthersGamesPoolIsFull)
{
    WorkerPools first;
    WorkerPools second;
    HeldComputers held(first, first.pool("games").maxThreadCount());
    std::optional<std::optional<int>> answer;
    QCoro::Task<void> waiting = awaitInto(connect4::connect4AiMove(second, 2, {3, 3, 2, 4}, 6, 77), answer);
    EXPECT_TRUE(test::pumpUntil([&answer] { return answer.has_value(); }, kCapMs));
    held.release();
    runSync(std::move(waiting));
    EXPECT_EQ(answer, connect4::connect4AiMoveSync(2, {3, 3, 2, 4}, 6, 77));
}

TEST(GameAiPools, AProgramWhoseComputerThinksIsNotQuiet)
{
    WorkerPools program;
    HeldComputers thinking(program, 1);
    EXPECT_FALSE(program.idle());
    EXPECT_FALSE(test::workersIdle({&program}));
    thinking.release();
    program.drain();
    EXPECT_TRUE(program.idle());
}

TEST(GameAiPools, AGamesRealComputerWithoutPoolsIsRefused)
{
    EXPECT_THROW((void)gameAiOn<connect4::Connect4AiMoveFunction>(nullptr, connect4::connect4AiMove), ArgumentError);
    WorkerPools program;
    const connect4::Connect4AiMoveFunction move = gameAiOn<connect4::Connect4AiMoveFunction>(&program, connect4::connect4AiMove);
    EXPECT_EQ(runSync(move(2, {3, 3, 2, 4}, 6, 77)), connect4::connect4AiMoveSync(2, {3, 3, 2, 4}, 6, 77));
}

} // namespace
} // namespace kavo::games
