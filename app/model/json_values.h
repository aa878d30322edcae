// Snapshots and comparison of decoded JSON, and the loose boolean of deliveries and envelopes.
#pragma once

#include "base/json_fwd.h"

#include <memory>

namespace kavo {

// A deep copy that nobody can change: every level is reached only through the const pointer.
using FrozenJson = std::shared_ptr<const Json>;

[[nodiscard]] FrozenJson immutableJsonValue(const Json& value);

// Deep equality in which key order does not matter and numbers compare by value (1 equals 1.0);
// a list never equals a map.
[[nodiscard]] bool sameJsonValue(const Json& a, const Json& b);

// True for true, the number 1 (also 1.0) and the texts "1", "true" and "TRUE"; false for everything else.
[[nodiscard]] bool jsonBool(const Json& value);

} // namespace kavo
