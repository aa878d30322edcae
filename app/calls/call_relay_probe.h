// Whether a call's media path runs through a relay of the TURN lease in force, read from the peer
// connection's statistics: a lease the selected path does not use is left to expire without a refresh.
#pragma once

#include "base/json_fwd.h"

#include <QStringList>

namespace kavo {

enum class CallRelayUse { yes, no, unknown };

// statistics: the reports by id (an object, or a list of reports). The selected pair is the transports'
// "selectedCandidatePairId", else the pairs marked selected or nominated and succeeded; unless exactly
// one is found the answer is unknown.
[[nodiscard]] CallRelayUse selectedPairUsesRelay(const Json& statistics, const QStringList& ownedUrls);

} // namespace kavo
