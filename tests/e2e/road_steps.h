// The two waits every road takes: the event loop and the frames run until a condition holds, and the
// virtual clock moved a second at a time (the receive loop's and the outbox's pauses) until it does, each
// second as soon as the program has fallen quiet without it.
#pragma once

#include "tests/support/pump_until.h"
#include "tests/support/virtual_clock.h"
#include "verad/verad_frames.h"

#include <chrono>
#include <functional>

namespace kavo::test {

[[nodiscard]] inline bool settleUntil(const std::function<bool()>& condition)
{
    return pumpUntil([&] {
        VeradFrames::pump();
        return condition();
    });
}

// The programs are quiet once no event comes and none of their workers' jobs runs.
[[nodiscard]] inline bool advanceUntil(VirtualClock& clock, const ProgramWorkers& workers,
                                       const std::function<bool()>& condition, int seconds = 60)
{
    const auto framed = [&] {
        VeradFrames::pump();
        return condition();
    };
    for (int step = 0; step < seconds; ++step) {
        if (pumpUntilQuiet(framed, workers)) return true;
        clock.advance(std::chrono::seconds(1));
    }
    return condition();
}

} // namespace kavo::test
