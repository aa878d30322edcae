// Running the event loop until a condition holds, with a generous cap against a broken test hanging; and
// letting what the worker pools were left with end at a tear-down.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

namespace kavo {
void drainWorkerPools(); // base/workers.h, without its coroutine and concurrency headers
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

// Lets the jobs left on the worker pools end, then the loop take the turns their answers need (a
// fixture's tear-down, so that nothing stays suspended once the services go).
inline void drainWorkersAndLoop(int turns = 4)
{
    drainWorkerPools();
    for (int turn = 0; turn < turns; ++turn) QCoreApplication::processEvents();
}

} // namespace kavo::test
