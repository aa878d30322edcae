// The stored choice of a vs-computer entry.
#include "games/shell/game_ai_choice.h"

#include "platform/preferences.h"

#include <algorithm>
#include <exception>
#include <random>

namespace kavo {

GameAiChoice readGameAiChoice(const GameAiRecord::StoreOpener& store, const char* levelKey, const char* sideKey,
                              GameAiChoice defaults)
{
    GameAiChoice choice = std::move(defaults);
    if (!store) return choice;
    try {
        Preferences& preferences = store();
        if (const std::optional<std::int64_t> level = preferences.getInt(QString::fromLatin1(levelKey)))
            choice.level = int(std::clamp<std::int64_t>(*level, 1, 8));
        if (const std::optional<QString> side = preferences.getString(QString::fromLatin1(sideKey))) choice.side = *side;
    } catch (const std::exception&) {
        // Whatever was read before the failure stands.
    }
    return choice;
}

void storeGameAiChoice(const GameAiRecord::StoreOpener& store, const char* levelKey, const char* sideKey,
                       const GameAiChoice& choice)
{
    if (!store) return;
    try {
        Preferences& preferences = store();
        preferences.setInt(QString::fromLatin1(levelKey), choice.level);
        preferences.setString(QString::fromLatin1(sideKey), choice.side);
    } catch (const std::exception&) {
        // The match starts all the same.
    }
}

bool gameAiCoinFlip(const std::function<bool()>& coin)
{
    if (coin) return coin();
    std::mt19937 generator{std::random_device{}()};
    return std::bernoulli_distribution(0.5)(generator);
}

} // namespace kavo
