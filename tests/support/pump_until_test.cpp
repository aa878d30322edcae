// The event loop's quiet check sees the jobs on the worker pools of the programs it is given.
#include "tests/support/pump_until.h"

#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <utility>

namespace kavo::test {
namespace {

// A job on one of the program's pools, held until let go.
struct HeldJob {
    explicit HeldJob(WorkerPools& program)
    {
        program.pool("files").start([gate = gate] {
            gate->started.release();
            gate->release.acquire();
            gate->ended = true;
        });
        gate->started.acquire();
    }
    struct Gate {
        QSemaphore started;
        QSemaphore release;
        std::atomic<bool> ended = false;
    };
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
};

TEST(PumpUntilQuiet, AProgramWhosePoolRunsAJobIsNotQuiet)
{
    WorkerPools program;
    HeldJob job(program);
    bool letGo = false;
    // No quiet time at all: only the running job keeps the loop from calling the program quiet.
    EXPECT_TRUE(pumpUntilQuiet([&] {
        if (!std::exchange(letGo, true)) job.gate->release.release();
        return job.gate->ended.load();
    }, {&program}, 0));
}

TEST(PumpUntilQuiet, ProgramsWithoutAJobFallQuiet)
{
    WorkerPools program;
    (void)program.pool("files");
    EXPECT_FALSE(pumpUntilQuiet([] { return false; }, {&program}, 0));
}

} // namespace
} // namespace kavo::test
