// The two classic room games in the room page's registry ("match" and "puzzle"), and the hall's
// game-turn push row among the notification settings. The games module calls it once with the state and
// the session's API clients.
#pragma once

#include "games/classic/game_turn_push_tile.h"

namespace kavo {

class AppState;
class GameServices;
struct GameClassicStageInputs;
struct KavoMatchConfig;
struct KavoPuzzleConfig;

// What each stage is given for the room body's inputs.
[[nodiscard]] KavoMatchConfig matchConfigFor(const GameClassicStageInputs& inputs);
[[nodiscard]] KavoPuzzleConfig puzzleConfigFor(const GameClassicStageInputs& inputs);

void registerClassicGames(GameServices& games, AppState& state, GameTurnPushTile::SessionApi sessionApi);

} // namespace kavo
