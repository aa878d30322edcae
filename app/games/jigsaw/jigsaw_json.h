// Lenient readers of the jigsaw JSON forms: each answers none where the value is missing or of another kind,
// and the caller decides whether that is an error or a default.
#pragma once

#include "base/json_fwd.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kavo::jigsaw {

// The member, or null when the value is not an object, has no such member or JSON null stands there.
[[nodiscard]] const Json* jigsawMember(const Json& object, std::string_view key);

// A JSON number with its fraction dropped, within lo..hi; none for another kind or another number.
[[nodiscard]] std::optional<std::int64_t> jigsawInteger(const Json& value, std::int64_t lo, std::int64_t hi);
// A member's number with its fraction dropped; none when absent, of another kind or beyond 64 bits.
[[nodiscard]] std::optional<std::int64_t> jigsawIntegerAt(const Json& object, std::string_view key);

} // namespace kavo::jigsaw
