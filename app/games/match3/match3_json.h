// Readers for the match-3 JSON forms: truncating numbers, texts, flags and lists, each refusing the wrong kind.
#pragma once

#include "base/json_fwd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavo::match3::detail {

// The member, or null when the value has no such member or JSON null stands there.
[[nodiscard]] const Json* member(const Json& object, std::string_view key);

// A JSON number cut toward zero; a number beyond 64 bits or a value of another kind is a FormatError.
[[nodiscard]] std::int64_t truncatedNumber(const Json& value, std::string_view what);
[[nodiscard]] std::optional<std::int64_t> optionalNumber(const Json& object, std::string_view key);
[[nodiscard]] std::int64_t requiredNumber(const Json& object, std::string_view key);
// A number that must also fit an int.
[[nodiscard]] int requiredInt(const Json& object, std::string_view key);

[[nodiscard]] std::optional<std::string> optionalText(const Json& object, std::string_view key);
// True only for the JSON value true.
[[nodiscard]] bool trueFlag(const Json& object, std::string_view key);
// The list under the key, or null when absent; a value of another kind is a FormatError.
[[nodiscard]] const Json* optionalList(const Json& object, std::string_view key);
// The object under the key, or null when absent; a value of another kind is a FormatError.
[[nodiscard]] const Json* optionalObject(const Json& object, std::string_view key);

} // namespace kavo::match3::detail
