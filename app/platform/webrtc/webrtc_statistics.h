// The stack's statistics report as the port gives it: an object of reports by id.
#pragma once

#include "base/json_fwd.h"

namespace webrtc {
class RTCStatsReport;
} // namespace webrtc

namespace kavo::webrtc_adapter {

// Each report keeps "id", "type" and its defined members under their own names; a candidate pair named by
// a transport's "selectedCandidatePairId" carries "selected": true.
[[nodiscard]] Json statisticsJson(const webrtc::RTCStatsReport& report);

} // namespace kavo::webrtc_adapter
