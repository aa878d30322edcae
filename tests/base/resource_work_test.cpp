// The work queues: turn order and width, failures that free their turn, media workers.
#include "base/errors.h"
#include "base/resource_work.h"
#include "tests/support/gate.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"

#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

using namespace kavo;
using kavo::test::failureOf;
using kavo::test::Gate;

namespace {

// The id is recorded before the first suspension, so started shows the order in which the queue
// handed out turns, not the order of finishing. The gate and the vector are held by reference and
// must outlive the task.
QCoro::Task<int> gatedJob(int id, Gate& gate, std::vector<int>& started)
{
    started.push_back(id);
    co_await gate.wait();
    co_return id;
}

TEST(ResourceWorkQueue, RunsTwoAtATimeInQueueOrder)
{
    ResourceWorkQueue queue(2);
    std::vector<int> started;
    Gate gates[5];
    std::vector<QCoro::Task<int>> tasks;
    for (int i = 0; i < 5; ++i) {
        // This lambda is no coroutine itself. It passes references on to gatedJob, whose frame
        // therefore does not depend on the closure staying alive.
        auto job = [i, &gates, &started] { return gatedJob(i, gates[i], started); };
        tasks.push_back(queue.run(std::move(job)));
    }
    // With a width of 2, jobs 0 and 1 start inside run itself and the other three wait, before
    // anything is awaited.
    EXPECT_EQ(started, (std::vector<int>{0, 1}));
    EXPECT_EQ(queue.running(), 2);
    EXPECT_EQ(queue.waiting(), 3);
    // The second finishing first lets the third start.
    gates[1].open();
    // Nothing pumps the event loop between open and this check, so the freed turn must pass to job
    // 2 within the open call.
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));
    gates[0].open();
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3}));
    // Gates 0 and 1 are opened a second time here, which must have no effect. Opening gate 2 frees
    // the turn that job 4 takes.
    for (auto& gate : gates) gate.open();
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3, 4}));
    // Job 1 finished before job 0, yet each task must still return the id of its own job.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(runSync(std::move(tasks[i])), i);
    EXPECT_EQ(queue.running(), 0);
    EXPECT_EQ(queue.waiting(), 0);
}

TEST(ResourceWorkQueue, AJobThatFailsAtOnceFreesItsTurn)
{
    ResourceWorkQueue queue(1);
    // Without a co_ keyword this is a plain function: it throws from the call, before any task
    // exists. The queue has to turn that into a failed task and still give the turn back.
    auto failing = []() -> QCoro::Task<int> { throw StateError("refused"); };
    auto first = queue.run(failing);
    auto second = queue.run([]() -> QCoro::Task<int> { co_return 7; });
    EXPECT_EQ(failureOf(std::move(first)), "StateError: refused");
    EXPECT_EQ(runSync(std::move(second)), 7);
    EXPECT_EQ(queue.running(), 0);
}

TEST(ResourceWorkQueue, ALongRunOfFailingJobsTakesTurnsWithoutNesting)
{
    // One stack level per job would overflow long before the last of these.
    constexpr int count = 200000;
    ResourceWorkQueue queue(1);
    Gate gate;
    std::vector<int> started;
    // This job occupies the single turn, so the failing jobs all pile up behind it until the gate
    // opens.
    auto first = queue.run([&gate, &started] { return gatedJob(-1, gate, started); });
    std::vector<QCoro::Task<int>> failing;
    failing.reserve(count);
    for (int i = 0; i < count; ++i)
        failing.push_back(queue.run([]() -> QCoro::Task<int> { throw StateError("refused"); }));
    EXPECT_EQ(queue.waiting(), count);
    gate.open();
    // One open call has to run the whole backlog to its end, since the loop is not pumped before
    // these checks.
    EXPECT_EQ(queue.running(), 0);
    EXPECT_EQ(queue.waiting(), 0);
    EXPECT_EQ(runSync(std::move(first)), -1);
    EXPECT_EQ(failureOf(std::move(failing.front())), "StateError: refused");
    EXPECT_EQ(failureOf(std::move(failing.back())), "StateError: refused");
}

TEST(ResourceWorkQueue, NeedsRoomForOneJob)
{
    // A queue of width 0 could never give a job its turn, so the constructor refuses it.
    EXPECT_THROW(ResourceWorkQueue(0), ArgumentError);
}

TEST(MediaWorker, RunsOffTheInterfaceThreadUnderItsName)
{
    QThread* const interfaceThread = QThread::currentThread();
    auto job = [interfaceThread] {
        // One returned string checks two things: the worker's name comes back if the job left the
        // calling thread, the marker text otherwise.
        return QThread::currentThread() != interfaceThread ? QThread::currentThread()->objectName()
                                                           : QStringLiteral("interface thread");
    };
    WorkerPools workers;
    EXPECT_EQ(runSync(runMediaWorker(workers, std::move(job), {}, QStringLiteral("kavo-media-test"))), "kavo-media-test");
    EXPECT_EQ(workers.mediaWork().running(), 0);
}

TEST(MediaWorker, AFailingBeforeStartRunsNoWorker)
{
    bool ran = false;
    auto job = [&ran] {
        ran = true;
        return 1;
    };
    // The check runs after the call is made but before the job. Its exception must reach the
    // caller and leave no turn taken, which the running count of 0 confirms.
    auto refuse = [] { throw StateError("request no longer current"); };
    WorkerPools workers;
    EXPECT_EQ(failureOf(runMediaWorker(workers, std::move(job), refuse, QStringLiteral("kavo-media-test"))),
              "StateError: request no longer current");
    EXPECT_FALSE(ran);
    EXPECT_EQ(workers.mediaWork().running(), 0);
    // A worker's own failure comes back to the caller.
    auto broken = []() -> int { throw FormatError("bad media"); };
    EXPECT_EQ(failureOf(runMediaWorker(workers, std::move(broken))), "FormatError: bad media");
}

TEST(MediaWorker, AJobOfOneProgramRunsWhileTheOthersMediaQueueIsFull)
{
    WorkerPools first;
    WorkerPools second;
    QSemaphore release;
    std::vector<QCoro::Task<void>> holding;
    // Exactly as many blocking jobs as the queue is wide: all have a turn, none waits, and a
    // further job in this queue would have to.
    for (int i = 0; i < first.mediaWork().concurrency(); ++i)
        holding.push_back(runMediaWorker(first, [&release] { release.acquire(); }));
    EXPECT_EQ(first.mediaWork().waiting(), 0);
    auto own = runMediaWorker(second, [] { return 5; });
    // Its turn is taken at once: only the first program's queue is full.
    EXPECT_EQ(second.mediaWork().waiting(), 0);
    EXPECT_EQ(second.mediaWork().running(), 1);
    // One permit for each held job. With fewer, a worker would stay blocked and awaiting its task
    // below would not end.
    release.release(int(holding.size()));
    EXPECT_EQ(runSync(std::move(own)), 5);
    for (auto& task : holding) runSync(std::move(task));
    // Polled instead of checked at once, because a pool thread may still be winding up after its
    // result has reached the caller.
    EXPECT_TRUE(test::pumpUntil([&] { return first.mediaWork().running() == 0 && first.idle(); }));
}

} // namespace
