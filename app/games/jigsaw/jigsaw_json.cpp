// Readers of the jigsaw JSON forms.
#include "games/jigsaw/jigsaw_json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace kavo::jigsaw {

const Json* jigsawMember(const Json& object, std::string_view key)
{
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

std::optional<std::int64_t> jigsawInteger(const Json& value)
{
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(n);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        // Range-checked as a double: casting one beyond int64 is undefined.
        const double d = std::trunc(value.get<double>());
        if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<std::int64_t> jigsawInteger(const Json& value, std::int64_t lo, std::int64_t hi)
{
    const auto n = jigsawInteger(value);
    if (!n || *n < lo || *n > hi) return std::nullopt;
    return n;
}

std::optional<std::int64_t> jigsawIntegerAt(const Json& object, std::string_view key)
{
    const Json* value = jigsawMember(object, key);
    if (value == nullptr) return std::nullopt;
    return jigsawInteger(*value);
}

} // namespace kavo::jigsaw
