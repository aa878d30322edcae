// The forms of what a call sends its peer: fresh ids for calls and refreshes, the refresh id a signal
// carries, and the inner signal that is sealed for the peer.
#pragma once

#include "base/json_fwd.h"

#include <QString>

#include <optional>

namespace kavo {

// A new id: the prefix, a hyphen and 18 secure random bytes in base64url without "=".
[[nodiscard]] QString newCallId(const QString& prefix);
// The valid ice_refresh_id of an inner signal: protocol 1 and ^[a-zA-Z0-9_-]{8,128}$; else none.
[[nodiscard]] std::optional<QString> callRefreshId(const Json& inner);
// The inner signal: "v", "call_id", "type", then the payload's entries in order.
[[nodiscard]] Json callInnerSignal(const QString& callId, const QString& type, const Json& payload);

} // namespace kavo
