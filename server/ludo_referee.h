// Ludo refereed on the server for two to four seats: the engine's state is the position, each seat sees its
// own view (its choices and its roll only on its turn), and the engine's deadlines move the game on:
// computer and trusted seats a second after their turn begins, people after fifteen seconds on auto-play.
#pragma once

#include "server/game_referee.h"

namespace kavo::gameserver {

inline constexpr const char* ludoGameId = "ludo";

class LudoReferee final : public GameReferee {
public:
    // Options "rule" ("flight" or "ludo", "flight" otherwise); nobody is a computer.
    [[nodiscard]] Json start(int seats, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Json startTable(const GameTable& table, const Json& options, GameRandom& random) const override;
    // At the time the position was last changed, with dice drawn from a source seeded by the position.
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override;
    // "ludo_roll", "ludo_move" with "piece", "resign", "trust", "untrust" and, once finished, "rematch".
    [[nodiscard]] Outcome applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const override;
    [[nodiscard]] Json view(const Json& position, int seat, std::int64_t nowMillis) const override;
    [[nodiscard]] std::optional<std::int64_t> wakeAt(const Json& position) const override;
    [[nodiscard]] std::optional<Json> advance(const Json& position, const GameMoment& moment) const override;
    [[nodiscard]] bool refereesRematch() const override { return true; }
};

} // namespace kavo::gameserver
