// One loaded answer of "/calls/config": the cleaned ICE servers, how long the answer may be used for new
// peer connections, and the TURN lease or the managed TURN fallback.
#pragma once

#include "base/json.h"
#include "base/timestamp.h"
#include "calls/call_turn_lease.h"

#include <optional>

namespace kavo {

struct CallNetworkConfig {
    Json iceServers = Json::array();
    // Local time.
    Timestamp validUntil;
    std::optional<CallTurnLease> lease;
    bool managedFallback = false;

    // Whether this configuration may take the place of the lease in force during a call.
    [[nodiscard]] bool canReplace(const std::optional<CallTurnLease>& current) const;
};

} // namespace kavo
