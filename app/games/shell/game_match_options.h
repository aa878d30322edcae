// What the page against the computer hands a board game's own match besides the game's own choices: the
// feedback, the level within the game's range, the games' clock, the opener of the record's store and the
// program's worker pools.
#pragma once

#include "games/shell/game_ai_record.h"

namespace kavo {

class Clock;
class GameFeedback;
class WorkerPools;

struct GameMatchOptions {
    GameFeedback* feedback = nullptr;
    int level = 3;
    Clock* clock = nullptr; // empty: the system clock
    GameAiRecord::StoreOpener store;
    WorkerPools* workers = nullptr; // the program's pools the real computer runs on
};

} // namespace kavo
