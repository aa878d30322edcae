// The fields of what the group call routes answer, read strictly: text, integer and boolean members of
// an object (none when missing or of another kind), and seconds since 1970 as milliseconds.
#pragma once

#include "base/json.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <optional>

namespace kavo {

[[nodiscard]] inline std::optional<std::int64_t> groupCallInteger(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    if (!value || !value->is_number_integer()) return std::nullopt;
    return jsonInt64(*value);
}

[[nodiscard]] inline std::optional<QString> groupCallText(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value ? jsonString(*value) : std::nullopt;
}

// The member is the boolean `wanted`.
[[nodiscard]] inline bool groupCallFlagIs(const Json& object, const char* key, bool wanted)
{
    const Json* value = jsonMember(object, key);
    return value && value->is_boolean() && value->get<bool>() == wanted;
}

// Seconds since 1970 as milliseconds, or none when that overflows.
[[nodiscard]] inline std::optional<std::int64_t> groupCallSecondsToMillis(std::int64_t seconds)
{
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1000;
    if (seconds > limit || seconds < -limit) return std::nullopt;
    return seconds * 1000;
}

} // namespace kavo
