// The card body of a tacit quiz room: its settings as chips, then how far the players are (the shared
// question, each player's answers at the anytime pace) or, once finished, how in sync they were.
#pragma once

#include "games/chat/game_chat_card_parts.h"

#include <QWidget>

namespace kavo {

class GameChatTacitBody final : public QWidget {
    Q_OBJECT
public:
    GameChatTacitBody(const GameChatCardData& data, QWidget* parent = nullptr);

    // Waiting, playing or finished, with settings to show.
    [[nodiscard]] static bool canDraw(const GameChatCardData& data);
    // The settings: the tacit position, else the room options with a text "mode", else none.
    [[nodiscard]] static std::optional<Json> info(const GameChatCardData& data);
};

} // namespace kavo
