// Paodekuai refereed on the server for three seats: the whole deal is the position, each seat sees only its
// own hand (every hand once the hand is over), and the clock moves the table on: computer and trusted seats
// a second after their turn begins, people after twenty seconds, then on auto-play.
#pragma once

#include "server/game_referee.h"

namespace kavo::gameserver {

inline constexpr const char* paodekuaiGameId = "paodekuai";

class PaodekuaiReferee final : public GameReferee {
public:
    [[nodiscard]] Json start(int seats, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Json startTable(const GameTable& table, const Json& options, GameRandom& random) const override;
    // At time zero, for callers without a clock.
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override;
    // "play" with "cards", "pass", "trust", "untrust" and, once the hand is over, "rematch".
    [[nodiscard]] Outcome applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const override;
    [[nodiscard]] Json view(const Json& position, int seat, std::int64_t nowMillis) const override;
    [[nodiscard]] std::optional<std::int64_t> wakeAt(const Json& position) const override;
    [[nodiscard]] std::optional<Json> advance(const Json& position, const GameMoment& moment) const override;
    [[nodiscard]] bool refereesRematch() const override { return true; }
    [[nodiscard]] bool startsWhenFull() const override { return true; }
    [[nodiscard]] bool computersTakeOpenSeats() const override { return true; }
};

// How long a person has for a turn, and how long a computer or trusted seat waits before it plays.
inline constexpr std::int64_t kPdkTurnMillis = 20000;
inline constexpr std::int64_t kPdkComputerMillis = 1000;

} // namespace kavo::gameserver
