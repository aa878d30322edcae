// The room header's rules action: the rules sheet each game registered, opened with the room's ludo rule
// or draughts variant, or the plain sheet of the classic texts for every other game.
#pragma once

#include "base/json.h"
#include "games/shell/game_registries.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class QWidget;

namespace kavo {

class AppState;

// What the room's sheet is opened with: the room's "game_id" through the family table (its sheet is
// registered under request.game.piece) and the ludo rule; none when "game_id" is not a text.
[[nodiscard]] std::optional<GameRulesRequest> roomRulesChoice(const Json& room);

// Opens the sheet the game registered, else the plain one; nothing happens for a room without a text
// "game_id".
QCoro::Task<void> showRoomRules(QWidget* context, const AppState& state, Json room);

} // namespace kavo
