// The stored choice of a vs-computer entry.
#include "games/shell/game_ai_choice.h"

#include "platform/preferences.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <random>

namespace kavo {

// Reads and writes the level and side text of a game against the computer, and turns the side text
// into a seat. A read starts from the game's defaults and replaces them value by value, so an
// exception halfway keeps what was already read. "random" is stored as it is and becomes seat 0 or
// 1 only when gameAiHumanSide or gameAiPlaysSecond asks gameAiCoinFlip.
GameAiChoice readGameAiChoice(const GameAiRecord::StoreOpener& store, const GameAiDescription& game)
{
    GameAiChoice choice{game.defaultLevel, game.sides.empty() ? QString() : game.sides.front().value};
    if (!store) return choice;
    try {
        // The stored level has 64 bits: it is held to int's range before the cast and then to the
        // game's range, so with levels 1..8 a stored 5000000000 gives 8.
        Preferences& preferences = store();
        if (const std::optional<std::int64_t> level = preferences.getInt(game.levelKey()))
            choice.level = game.levels.clamp(int(std::clamp<std::int64_t>(*level, INT_MIN, INT_MAX)));
        if (const std::optional<QString> side = preferences.getString(game.sideKey())) choice.side = *side;
    } catch (const std::exception&) {
        // Whatever was read before the failure stands.
    }
    return choice;
}

void storeGameAiChoice(const GameAiRecord::StoreOpener& store, const GameAiDescription& game, const GameAiChoice& choice)
{
    if (!store) return;
    try {
        Preferences& preferences = store();
        preferences.setInt(game.levelKey(), choice.level);
        preferences.setString(game.sideKey(), choice.side);
    } catch (const std::exception&) {
        // The match starts all the same.
    }
}

int gameAiHumanSide(const GameAiDescription& game, const QString& side, const std::function<bool()>& coin)
{
    if (side == QLatin1String("random")) return gameAiCoinFlip(coin) ? 0 : 1;
    if (game.sides.empty()) return side == QLatin1String("black") ? 1 : 0;
    // The return above covers an empty list, so begin() + 1 is valid here. A text that matches no
    // tile gives 0, like the first tile.
    const bool later = std::any_of(game.sides.begin() + 1, game.sides.end(), [&side](const GameAiSide& s) { return s.value == side; });
    return later ? 1 : 0;
}

bool gameAiPlaysSecond(const QString& side, QLatin1String second, const std::function<bool()>& coin)
{
    if (side == second) return true;
    // True from the coin means first, as in gameAiHumanSide, hence the negation.
    return side == QLatin1String("random") && !gameAiCoinFlip(coin);
}

bool gameAiCoinFlip(const std::function<bool()>& coin)
{
    if (coin) return coin();
    std::mt19937 generator{std::random_device{}()};
    return std::bernoulli_distribution(0.5)(generator);
}

} // namespace kavo
