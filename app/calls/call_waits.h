// The two races of the call engine: a setup step against the media reset of its call, and a signal step
// against a 4 s limit and the change of the signalling context.
#pragma once

#include "base/async.h"
#include "base/clock.h"
#include "base/errors.h"
#include "calls/call_one_shot.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace kavo {

// The step's result, unless the media is reset first: then "Call ended", and a value the step still
// produces goes to onAbandoned (a stream obtained that late is released at once).
template <typename T>
QCoro::Task<T> awaitCallSetup(SharedTask<T> step, CallOneShot reset, std::function<void(T)> onAbandoned = {})
{
    const bool first = co_await endsBefore(step, reset);
    if (!first) {
        if (onAbandoned)
            fireAndForget(
                [](SharedTask<T> late, std::function<void(T)> hand) -> QCoro::Task<void> {
                    T value = co_await late.join();
                    hand(std::move(value));
                }(step, onAbandoned),
                "abandoned call step");
        throw StateError("Call ended");
    }
    co_return co_await step.join();
}

inline QCoro::Task<void> awaitCallSetup(SharedTask<void> step, CallOneShot reset)
{
    const bool first = co_await endsBefore(step, reset);
    if (!first) throw StateError("Call ended");
    co_await step.join();
}

// The step's result within the limit; a TimeoutError after it, "Call context changed" when the context
// changes first.
template <typename T>
QCoro::Task<T> awaitSignalContext(Clock& clock, SharedTask<T> step, CallOneShot contextChanged,
                                  std::chrono::microseconds limit = std::chrono::seconds(4))
{
    CallOneShot stop;
    auto timedOut = std::make_shared<bool>(false);
    const TimerId timer = clock.schedule(limit, [stop, timedOut] {
        *timedOut = true;
        stop.fire();
    });
    contextChanged.onFire([stop] { stop.fire(); });
    const bool first = co_await endsBefore(step, stop);
    if (first) clock.cancel(timer);
    if (!first) {
        if (!*timedOut) throw StateError("Call context changed");
        throw TimeoutError("Call signal step timed out");
    }
    if constexpr (std::is_void_v<T>)
        co_await step.join();
    else
        co_return co_await step.join();
}

} // namespace kavo
