// The stored choice of a vs-computer entry: the level and the side text under the game's two preference
// keys, read with the game's defaults (a stored level clamped into 1..8), written when the set-up sheet is
// confirmed, and "random" resolved by a coin flip each time a page opens.
#pragma once

#include "games/shell/game_ai_record.h"

#include <QString>

#include <functional>

namespace kavo {

struct GameAiChoice {
    int level = 3;
    QString side;
};

// A missing or unreadable value keeps its default.
[[nodiscard]] GameAiChoice readGameAiChoice(const GameAiRecord::StoreOpener& store, const char* levelKey,
                                            const char* sideKey, GameAiChoice defaults);
// A failing store loses the choice silently; the match starts all the same.
void storeGameAiChoice(const GameAiRecord::StoreOpener& store, const char* levelKey, const char* sideKey,
                       const GameAiChoice& choice);
// The given coin, or a fresh unseeded generator's when none is given.
[[nodiscard]] bool gameAiCoinFlip(const std::function<bool()>& coin);

} // namespace kavo
