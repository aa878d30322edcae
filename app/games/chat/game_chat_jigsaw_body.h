// The card body of a jigsaw room: its picture beside the mode and the piece count, then the race's
// per-player progress, the shared board's progress, who joined, or the outcome.
#pragma once

#include "games/chat/game_chat_card_parts.h"

#include <QWidget>

namespace kavo {

class GameChatJigsawBody final : public QWidget {
    Q_OBJECT
public:
    GameChatJigsawBody(const GameChatCardData& data, QWidget* parent = nullptr);

    [[nodiscard]] static bool canDraw(const GameChatCardData& data);
    // The settings: the jigsaw position with a "source" object, else the room options with one, else none.
    [[nodiscard]] static std::optional<Json> info(const GameChatCardData& data);
};

} // namespace kavo
