// Running the event loop until a condition holds, with a generous cap against a broken test hanging; and
// letting what the worker pools were left with end at a tear-down.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QObject>

#include <cstdint>
#include <functional>

namespace kavo {
// base/workers.h, without its coroutine and concurrency headers
void drainWorkerPools();
[[nodiscard]] bool workerPoolsIdle();
}

namespace kavo::test {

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

// Runs the event loop until the condition holds (true), or until the program falls quiet (false): no event
// for `quietMs` while no worker job runs, so that nothing more happens until the clock moves. The cap bounds
// a loop that never falls quiet.
[[nodiscard]] inline bool pumpUntilQuiet(const std::function<bool()>& condition, int quietMs = 200, int capMs = 10'000)
{
    DeliveredEvents events;
    std::uint64_t seen = events.count();
    QElapsedTimer elapsed;
    elapsed.start();
    QElapsedTimer quiet;
    quiet.start();
    while (!condition()) {
        if (elapsed.elapsed() > capMs) return false;
        if (events.count() != seen || !workerPoolsIdle()) {
            seen = events.count();
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Lets the jobs left on the worker pools end, then the loop take the turns their answers need (a
// fixture's tear-down, so that nothing stays suspended once the services go).
inline void drainWorkersAndLoop(int turns = 4)
{
    drainWorkerPools();
    for (int turn = 0; turn < turns; ++turn) QCoreApplication::processEvents();
}

} // namespace kavo::test
