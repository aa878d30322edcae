// The stored choice of a vs-computer entry: the level and the side text under the game's two preference
// keys, read with the game's defaults (a stored level clamped into the game's range), written when the
// set-up sheet is confirmed, and "random" resolved by a coin flip each time a page opens.
#pragma once

#include "games/shell/game_ai_description.h"
#include "games/shell/game_ai_record.h"

#include <QString>

#include <functional>

namespace kavo {

struct GameAiChoice {
    int level = 3;
    QString side;
};

// A missing or unreadable value keeps the game's default (its default level, its first side).
[[nodiscard]] GameAiChoice readGameAiChoice(const GameAiRecord::StoreOpener& store, const GameAiDescription& game);
// A failing store loses the choice silently; the match starts all the same.
void storeGameAiChoice(const GameAiRecord::StoreOpener& store, const GameAiDescription& game, const GameAiChoice& choice);
// The side the user plays for a chosen side text: a coin flip for "random" (true: 0), 1 for a tile of the
// game's after its first ("black", "yellow", "white"), else 0.
[[nodiscard]] int gameAiHumanSide(const GameAiDescription& game, const QString& side, const std::function<bool()>& coin);
// The given coin, or a fresh unseeded generator's when none is given.
[[nodiscard]] bool gameAiCoinFlip(const std::function<bool()>& coin);
// Whether the user plays second: the second side's value chosen, or "random" and the coin says not first.
[[nodiscard]] bool gameAiPlaysSecond(const QString& side, QLatin1String second, const std::function<bool()>& coin);

} // namespace kavo
