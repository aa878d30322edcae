// kavo::Json for headers that only name it; include base/json.h where values are built or read.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace kavo {
// Ordered: envelopes and bindings depend on member order.
using Json = nlohmann::ordered_json;
} // namespace kavo
