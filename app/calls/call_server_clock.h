// The server's time as the call engine reads it: the local clock plus the offset the last signalling poll
// measured. The signalling sets it; the ringing, the records and the TURN refresh read it.
#pragma once

#include "base/clock.h"
#include "base/timestamp.h"

#include <chrono>

namespace kavo {

struct CallServerClock {
    explicit CallServerClock(Clock& local) : clock(local) {}

    Clock& clock;
    // Server time minus local time.
    std::chrono::microseconds offset{0};

    [[nodiscard]] Timestamp now() const { return clock.now().plusMicros(offset.count()); }
    // A moment of the server's as a local one.
    [[nodiscard]] Timestamp toLocal(Timestamp server) const { return server.plusMicros(-offset.count()); }
};

} // namespace kavo
