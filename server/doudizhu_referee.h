// Doudizhu refereed on the server for three seats: a seeded deal, call-and-grab bidding with redeals, the
// doubling round, every play checked against the last one, and the score of the hand with its multiplier.
// Each seat sees only its own hand; deadlines and computer seats move the hand on by the clock.
#pragma once

#include "server/game_referee.h"

namespace kavo::gameserver {

inline constexpr const char* doudizhuGameId = "doudizhu";

class DoudizhuReferee final : public GameReferee {
public:
    // Options "doubling" (true unless false) and "base" (a positive base score, 1 otherwise).
    [[nodiscard]] Json start(int seats, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Json startTable(const GameTable& table, const Json& options, GameRandom& random) const override;
    // At the time the position was last changed, with a source seeded by the position.
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override;
    // "bid" with "bid", "double" with "double", "play" with "cards", "pass", "trust", "untrust" and, once
    // the hand is over, "rematch".
    [[nodiscard]] Outcome applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const override;
    [[nodiscard]] Json view(const Json& position, int seat, std::int64_t nowMillis) const override;
    [[nodiscard]] std::optional<std::int64_t> wakeAt(const Json& position) const override;
    [[nodiscard]] std::optional<Json> sharedPhase(const Json& position) const override;
    [[nodiscard]] std::optional<Json> advance(const Json& position, const GameMoment& moment) const override;
    [[nodiscard]] bool refereesRematch() const override { return true; }
    [[nodiscard]] bool startsWhenFull() const override { return true; }
};

} // namespace kavo::gameserver
