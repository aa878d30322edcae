// The registry of card bodies and the two bodies games in chats draw themselves.
#include "games/chat/game_chat_card_bodies.h"

#include "games/chat/game_chat_body_reading.h"
#include "games/chat/game_chat_card_parts.h"
#include "games/chat/game_chat_jigsaw_body.h"
#include "games/chat/game_chat_tacit_body.h"

namespace kavo {

// Picks what a card body draws and registers the jigsaw and tacit quiz builders. Each builder asks
// its body's canDraw() first and returns nullptr on refusal, which makes the card fall back to its
// generic body. A live position that is missing, of another family or refused by its test gives
// way to the room's options, and a null test accepts any settings.
std::optional<Json> gameChatBodySettings(const GameChatCardData& data, const char* family,
                                         GameChatBodyTest livePosition, GameChatBodyTest roomOptions)
{
    if (std::optional<Json> live = gameChatLivePosition(data, family); live && (!livePosition || livePosition(*live))) return live;
    if (!data.room) return std::nullopt;
    const Json* options = jsonMember(*data.room, "options");
    // A missing options key, or one that is not an object, counts as no settings.
    if (options != nullptr && options->is_object() && (!roomOptions || roomOptions(*options))) return *options;
    return std::nullopt;
}

bool gameChatBodyDrawable(const GameChatCardData& data, const std::optional<Json>& settings)
{
    const bool shown = data.status == GameChatRoomStatus::waiting || data.status == GameChatRoomStatus::playing
                    || data.status == GameChatRoomStatus::finished;
    return shown && settings.has_value();
}

void registerGameChatCardBodies(GameChatCardBodies& bodies)
{
    bodies.add(QStringLiteral("jigsaw"), [](const GameChatCardData& data, QWidget* parent) -> QWidget* {
        return GameChatJigsawBody::canDraw(data) ? new GameChatJigsawBody(data, parent) : nullptr;
    });
    bodies.add(QStringLiteral("tacit_quiz"), [](const GameChatCardData& data, QWidget* parent) -> QWidget* {
        return GameChatTacitBody::canDraw(data) ? new GameChatTacitBody(data, parent) : nullptr;
    });
}

} // namespace kavo
