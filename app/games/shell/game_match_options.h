// What the page against the computer hands a board game's own match besides the game's own choices: the
// feedback, the level within the game's range, the games' clock and the opener of the record's store.
#pragma once

#include "games/shell/game_ai_record.h"

namespace kavo {

class Clock;
class GameFeedback;

struct GameMatchOptions {
    GameFeedback* feedback = nullptr;
    int level = 3;
    Clock* clock = nullptr; // empty: the system clock
    GameAiRecord::StoreOpener store;
};

} // namespace kavo
