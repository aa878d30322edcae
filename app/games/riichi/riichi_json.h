// The lenient readers of riichi room positions: an absent value or one of another kind takes a default.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_fwd.h"

namespace kavo::riichi::detail {

// The member of a map, or null when the value is no map or lacks it.
[[nodiscard]] const Json& member(const Json& map, std::string_view key);
// A number truncated toward zero; none for another kind or a number outside 64 bits.
[[nodiscard]] std::optional<std::int64_t> intOrNull(const Json& value);
[[nodiscard]] std::int64_t intOr(const Json& value, std::int64_t fallback = 0);
[[nodiscard]] bool flag(const Json& value);
// A text as it is, anything else in its JSON form ("null" when absent).
[[nodiscard]] std::string textOf(const Json& value);
// A text, none when absent or null, and a FormatError naming `what` for any other kind.
[[nodiscard]] std::optional<std::string> textOrNull(const Json& value, std::string_view what);
[[nodiscard]] std::vector<std::string> texts(const Json& value);
[[nodiscard]] std::vector<const Json*> maps(const Json& value);
[[nodiscard]] std::array<std::int64_t, 4> ints4(const Json& value);
[[nodiscard]] std::array<bool, 4> bools4(const Json& value);
// Element i of a list, or null.
[[nodiscard]] const Json& element(const Json& list, std::size_t i);

} // namespace kavo::riichi::detail
