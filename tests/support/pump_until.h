// Running the event loop until a condition holds, with a generous cap against a broken test hanging.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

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

} // namespace kavo::test
