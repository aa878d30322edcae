// Replacing the call's lease.
#include "calls/call_network_config.h"

namespace kavo {

bool CallNetworkConfig::canReplace(const std::optional<CallTurnLease>& current) const
{
    if (!lease) return managedFallback;
    return !current || lease->supersedes(*current);
}

} // namespace kavo
