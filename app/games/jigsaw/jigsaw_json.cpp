// Readers of the jigsaw JSON forms.
#include "games/jigsaw/jigsaw_json.h"

#include "games/core/room_reader.h"

#include <nlohmann/json.hpp>

namespace kavo::jigsaw {

// Member lookup and number reading build on each other: jigsawIntegerAt goes through jigsawMember,
// and both integer readers leave the conversion to games::numberAsInt64.
const Json* jigsawMember(const Json& object, std::string_view key)
{
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

std::optional<std::int64_t> jigsawInteger(const Json& value, std::int64_t lo, std::int64_t hi)
{
    const auto n = games::numberAsInt64(value);
    // Both bounds are allowed, and a number outside is refused rather than clamped: for 1..10, 11
    // gives none.
    if (!n || *n < lo || *n > hi) return std::nullopt;
    return n;
}

std::optional<std::int64_t> jigsawIntegerAt(const Json& object, std::string_view key)
{
    const Json* value = jigsawMember(object, key);
    if (value == nullptr) return std::nullopt;
    return games::numberAsInt64(*value);
}

} // namespace kavo::jigsaw
