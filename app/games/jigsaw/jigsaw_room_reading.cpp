/*
 * Judges a room's position and reads its players' entries straight from JSON, holding no state; a
 * missing member turns into false or 0 instead of an error.
 */
#include "games/jigsaw/jigsaw_room_reading.h"

#include "games/jigsaw/jigsaw_source.h"

#include <variant>

namespace kavo::jigsaw {

bool jigsawViewSupported(const Json& position)
{
    const Json* family = jsonMember(position, "family");
    const Json* version = jsonMember(position, "v");
    // A missing or non-integer "v" gives an empty optional, which compares unequal to 1 and so is
    // refused.
    return family && family->is_string() && family->get<std::string>() == "jigsaw" && version && jsonInt64(*version) == 1;
}

bool jigsawValidPosition(const Json& position)
{
    if (!position.is_object() || !jigsawViewSupported(position)) return false;
    const Json* rows = jsonMember(position, "rows");
    const Json* cols = jsonMember(position, "cols");
    const Json* seed = jsonMember(position, "seed");
    if (!rows || !rows->is_number_integer() || !cols || !cols->is_number_integer() || !seed || !seed->is_number()) return false;
    // A room names only pictures every viewer finds the same way: never a path on this computer.
    const Json* source = jsonMember(position, "source");
    // A missing source and one that fromJson cannot read both leave picture empty, and the variant
    // is looked at only when there is one.
    const std::optional<JigsawSource> picture = source ? JigsawSource::fromJson(*source) : std::nullopt;
    return picture && !std::holds_alternative<JigsawFileSource>(picture->kind());
}

bool jigsawPlayerLeft(const std::optional<Json>& player)
{
    const Json* value = player ? jsonMember(*player, "left") : nullptr;
    return value && value->is_boolean() && value->get<bool>();
}

bool jigsawPlayerFinished(const std::optional<Json>& player)
{
    const Json* at = player ? jsonMember(*player, "finished_at") : nullptr;
    // Any value but null counts as finished, even 0 or false.
    return at && !at->is_null();
}

std::int64_t jigsawPlayerCount(const Json& player, const char* key)
{
    const Json* value = jsonMember(player, key);
    // A stored 0 and an unreadable count look the same to the caller.
    return value ? jsonInt64(*value).value_or(0) : 0;
}

} // namespace kavo::jigsaw
