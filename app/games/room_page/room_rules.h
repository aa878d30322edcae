// The room header's rules action: the rules sheet each game registered, opened with the room's ludo rule
// or draughts variant, or the plain sheet of the classic texts for every other game.
#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace kavo {

class AppState;
struct GameRulesRequest;

// The registry key of the game's sheet and what it is opened with; none when "game_id" is not a text.
struct RoomRulesChoice {
    QString sheet; // the key the game registered its sheet under
    std::optional<QString> rule;
    std::optional<QString> variant;
};
[[nodiscard]] std::optional<RoomRulesChoice> roomRulesChoice(const Json& room);

// Opens the sheet; nothing happens for a room without a text "game_id".
QCoro::Task<void> showRoomRules(QWidget* context, const AppState& state, Json room);

} // namespace kavo
