// Two programs in one process keep their own worker pools: one's busy or draining pools leave the other's
// jobs alone.
#include "base/workers.h"
#include "tests/support/held_threads.h"

#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Holds every thread of a pool until released.
class HeldPool final {
public:
    explicit HeldPool(QThreadPool& pool) : threads_(pool.maxThreadCount())
    {
        for (int i = 0; i < threads_; ++i)
            pool.start([gate = gate_] { gate->hold(); });
        gate_->started.acquire(threads_);
    }
    ~HeldPool() { gate_->release.release(threads_); }
    HeldPool(const HeldPool&) = delete;
    HeldPool& operator=(const HeldPool&) = delete;

private:
    std::shared_ptr<kavo::test::HeldThreads> gate_ = std::make_shared<kavo::test::HeldThreads>();
    int threads_;
};

// Long enough for a free thread to take a job on a loaded machine; a pool that shares the held threads
// never finishes within it.
constexpr int kCapMs = 30'000;

TEST(WorkerPools, AJobOfOneProgramRunsWhileTheOtherHoldsEveryThreadOfThatName)
{
    kavo::WorkerPools first;
    kavo::WorkerPools second;
    const HeldPool held(first.pool("media"));
    EXPECT_FALSE(first.idle());
    EXPECT_TRUE(second.idle());
    QSemaphore ran;
    second.pool("media").start([&ran] { ran.release(); });
    EXPECT_TRUE(ran.tryAcquire(1, kCapMs));
}

TEST(WorkerPools, DrainingOneProgramWaitsForNoneOfTheOthersJobs)
{
    kavo::WorkerPools first;
    kavo::WorkerPools second;
    const HeldPool held(first.pool("database"));
    second.pool("database").start([] {});
    // The drain waits for its own pools only: with the other's threads held it must end.
    EXPECT_TRUE(second.pool("database").waitForDone(kCapMs));
    second.drain();
    EXPECT_TRUE(second.idle());
    EXPECT_FALSE(first.idle());
}

TEST(WorkerPools, KeepTheLimitsOfTheirNames)
{
    kavo::WorkerPools pools;
    EXPECT_EQ(pools.pool("media").maxThreadCount(), 2);
    EXPECT_GE(pools.pool("games").maxThreadCount(), 2);
    EXPECT_EQ(&pools.pool("games"), &pools.pool("games"));
}

} // namespace
