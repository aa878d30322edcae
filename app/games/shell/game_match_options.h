// What the page against the computer hands a board game's own match besides the game's own choices: the
// feedback, the level within the game's range, the games' clock, the opener of the record's store and the
// program's worker pools, and the engine's move function where the game's computer is one.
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

// The shared options of a match whose computer is a move function of the game's engine.
template <typename MoveFunction>
struct GameEngineMatchOptions : GameMatchOptions {
    MoveFunction aiMove; // empty: the game's real computer on the program's pools
};

} // namespace kavo
