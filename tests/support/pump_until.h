// Running the event loop until a condition holds, with a generous cap against a broken test hanging; and
// letting what the worker pools of the programs a test drives were left with end at a tear-down.
#pragma once

#include "base/worker_pools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

namespace kavo::test {

// The worker pools of the programs a test drives (a root's AppState::workers(), a test user's).
using ProgramWorkers = std::vector<WorkerPools*>;

// Whether none of the programs' pools runs a job.
[[nodiscard]] inline bool workersIdle(const ProgramWorkers& programs)
{
    for (const WorkerPools* each : programs)
        if (!each->idle()) return false;
    return true;
}

// Runs the event loop until the condition holds; false when the cap passed first. The cap bounds the
// wait only: no test asserts on how long it took.
[[nodiscard]] inline bool pumpUntil(const std::function<bool()>& condition, int capMs = 10'000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > capMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Counts the events the application delivers to the objects of its thread while it lives.
class DeliveredEvents final : public QObject {
public:
    DeliveredEvents() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeliveredEvents() override { QCoreApplication::instance()->removeEventFilter(this); }
    DeliveredEvents(const DeliveredEvents&) = delete;
    DeliveredEvents& operator=(const DeliveredEvents&) = delete;

    [[nodiscard]] std::uint64_t count() const { return count_; }

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        ++count_;
        return false;
    }

private:
    std::uint64_t count_ = 0;
};

// Runs the event loop until the condition holds (true), or until the programs fall quiet (false): no event
// for `quietMs` while none of their worker jobs runs, so that nothing more happens until the clock moves.
// The cap bounds a loop that never falls quiet.
[[nodiscard]] inline bool pumpUntilQuiet(const std::function<bool()>& condition, const ProgramWorkers& workers,
                                         int quietMs = 200, int capMs = 10'000)
{
    DeliveredEvents events;
    std::uint64_t seen = events.count();
    QElapsedTimer elapsed;
    elapsed.start();
    QElapsedTimer quiet;
    quiet.start();
    while (true) {
        // Read before the condition: a job that ended by then has set what the condition reads.
        const bool working = !workersIdle(workers);
        if (condition()) return true;
        if (elapsed.elapsed() > capMs) return false;
        if (events.count() != seen || working) {
            seen = events.count();
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
}

// Lets the jobs left on the programs' worker pools end, then the loop take the turns their answers need (a
// fixture's tear-down, so that nothing stays suspended once the services go).
inline void drainWorkersAndLoop(const ProgramWorkers& workers, int turns = 4)
{
    for (WorkerPools* each : workers) each->drain();
    for (int turn = 0; turn < turns; ++turn) QCoreApplication::processEvents();
}

} // namespace kavo::test
