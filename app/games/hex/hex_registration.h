// How hex makes itself known to the hall and the room page: its rules sheet, its page against the
// computer and its online view in the games' registries under "hex".
#pragma once

#include "games/shell/game_ai_record.h"

namespace kavo {
class GameServices;
}

namespace kavo::hex {

void registerHexGame(GameServices& games, GameAiRecord::StoreOpener store);

} // namespace kavo::hex
