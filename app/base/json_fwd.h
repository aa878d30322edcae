// kavo::Json for headers that only name it; include base/json.h where values are built or read.
#pragma once

#include "base/json_object_map.h"

#include <nlohmann/json_fwd.hpp>

namespace kavo {
// Ordered: envelopes and bindings depend on member order. Members are found through an index, not a walk.
using Json = nlohmann::basic_json<OrderedIndexMap>;

// The deepest nesting of arrays and objects the reader accepts: far above any format read here, far below
// what copying, dumping and comparing a value (all recursive) can survive on a thread's stack.
inline constexpr int maxJsonDepth = 64;

// The most members one object may write (repeated keys count): far above any object read here, so a
// hostile text cannot make one object of millions of members.
inline constexpr int maxJsonMembers = 100'000;
} // namespace kavo
