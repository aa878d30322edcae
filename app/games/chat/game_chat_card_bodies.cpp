// The registry of card bodies and the two bodies games in chats draw themselves.
#include "games/chat/game_chat_card_bodies.h"

#include "games/chat/game_chat_jigsaw_body.h"
#include "games/chat/game_chat_tacit_body.h"

namespace kavo {

GameChatCardBodies& GameChatCardBodies::instance()
{
    static GameChatCardBodies registry;
    return registry;
}

void registerGameChatCardBodies()
{
    GameChatCardBodies::instance().add(QStringLiteral("jigsaw"), [](const GameChatCardData& data, QWidget* parent) -> QWidget* {
        return GameChatJigsawBody::canDraw(data) ? new GameChatJigsawBody(data, parent) : nullptr;
    });
    GameChatCardBodies::instance().add(QStringLiteral("tacit_quiz"), [](const GameChatCardData& data, QWidget* parent) -> QWidget* {
        return GameChatTacitBody::canDraw(data) ? new GameChatTacitBody(data, parent) : nullptr;
    });
}

} // namespace kavo
