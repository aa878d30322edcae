// Defensive reads of room fields for the card bodies.
#include "games/chat/game_chat_body_reading.h"

#include "games/chat/game_chat_card_parts.h"

#include <cmath>
#include <limits>

namespace kavo {

// Turns single values of room JSON, and the live position of a card, into optionals, so that an
// absent key and a value the reader rejects look the same to card bodies.
std::optional<int> gameChatBodyInt(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    const std::optional<double> number = value ? jsonDouble(*value) : std::nullopt;
    // Checked before the cast, since a double outside int's range makes it undefined; 3.9 gives 3
    // and -3.9 gives -3.
    if (!number || std::abs(*number) >= double(std::numeric_limits<int>::max())) return std::nullopt;
    return int(std::trunc(*number));
}

std::optional<QString> gameChatBodyText(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value ? jsonString(*value) : std::nullopt;
}

std::optional<Json> gameChatLivePosition(const GameChatCardData& data, const char* family)
{
    std::optional<Json> position = data.position();
    if (!position || gameChatBodyText(*position, "family") != QLatin1String(family)) return std::nullopt;
    return position;
}

} // namespace kavo
