// How Chinese checkers makes itself known to the hall and the room page: its rules sheet, its page
// against the computer (with the mode sheet's subtitle), its invitation sheet, online view and seat fill in the
// games' registries under "chinese_checkers".
#pragma once

#include "games/shell/game_ai_record.h"

namespace kavo {
class GameServices;
}

namespace kavo::chinese_checkers {

void registerChineseCheckersGame(GameServices& games, GameAiRecord::StoreOpener store = {});

} // namespace kavo::chinese_checkers
