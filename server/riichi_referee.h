// Riichi mahjong refereed on the server for four seats: a seeded wall with its dead wall, the deal, the
// choices each seat has (discards, riichi, calls, kans, wins, nine terminals), the scoring of a small set of
// yaku with the usual points table, and a match of East or East and South hands. The position holds every
// hand and the wall; each seat sees only its own hand and choices. Deadlines move the game on: computer and
// trusted seats a second after their turn, people after fifteen seconds of play (then trusted), eight of a
// call window and fifteen of the result stage.
#pragma once

#include "server/game_referee.h"

namespace kavo::gameserver {

inline constexpr const char* riichiGameId = "mahjong_riichi";

class RiichiReferee final : public GameReferee {
public:
    [[nodiscard]] Json start(int seats, const Json& options, GameRandom& random) const override;
    // Options "length" ("east" or "half", "east" otherwise); the first dealer is drawn.
    [[nodiscard]] Json startTable(const GameTable& table, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override;
    // One of the seat's choices unchanged, or "next", "trust", "untrust" and, once finished, "rematch".
    [[nodiscard]] Outcome applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const override;
    [[nodiscard]] Json view(const Json& position, int seat, std::int64_t nowMillis) const override;
    [[nodiscard]] std::optional<std::int64_t> wakeAt(const Json& position) const override;
    [[nodiscard]] std::optional<Json> sharedPhase(const Json& position) const override;
    [[nodiscard]] bool takesAnyRevision(const Json& action) const override;
    [[nodiscard]] std::optional<Json> advance(const Json& position, const GameMoment& moment) const override;
    [[nodiscard]] bool refereesRematch() const override { return true; }
    [[nodiscard]] bool computersTakeOpenSeats() const override { return true; }
    [[nodiscard]] std::optional<QString> optionsRefusal(const Json& options) const override;
};

} // namespace kavo::gameserver
