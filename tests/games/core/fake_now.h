// A fake "now" for game searches: it advances a fixed step at every read, and the searches read it once
// per SearchStopper::kCheckEvery nodes, so time runs with the nodes searched and never with real time.
#pragma once

#include <cstdint>

#include "games/core/search_stopper.h"

namespace kavo::games::testing {

struct FakeNow {
    std::int64_t nowMs = 1000;
    std::int64_t stepMs = 1;
    int reads = 0;

    explicit FakeNow(std::int64_t step = 1) : stepMs(step) {}

    // The clock to hand to a search; it must not outlive this object.
    [[nodiscard]] NowMs clock()
    {
        return [this] {
            ++reads;
            const std::int64_t t = nowMs;
            nowMs += stepMs;
            return t;
        };
    }

    // The time that passed from the first read to the last one.
    [[nodiscard]] std::int64_t spentMs() const { return reads == 0 ? 0 : (reads - 1) * stepMs; }
};

} // namespace kavo::games::testing
