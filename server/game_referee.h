// What the fake game server knows of one game's rules: the start position for the seats and options, and
// one seat's action applied to a position or refused with a detail. Each game adds its own.
#pragma once

#include "base/json.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <random>

namespace kavo::gameserver {

class GameReferee {
public:
    virtual ~GameReferee() = default;

    // A position whose "status" is "playing".
    [[nodiscard]] virtual Json start(int seats, const Json& options, std::mt19937_64& random) const = 0;

    struct Outcome {
        std::optional<Json> position; // none: refused
        QString refusal;
    };
    // A position whose "status" is no longer "playing" ends the game.
    [[nodiscard]] virtual Outcome apply(const Json& position, int seat, const Json& action) const = 0;
    // The action a computer seat takes now, drawn with the random source; none when it has nothing to do
    // (not its turn, the game over) or the game has no computer player.
    [[nodiscard]] virtual std::optional<Json> botAction(const Json& position, int seat, std::mt19937_64& random) const
    {
        static_cast<void>(position);
        static_cast<void>(seat);
        static_cast<void>(random);
        return std::nullopt;
    }
};

} // namespace kavo::gameserver
