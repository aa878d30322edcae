// Guandan refereed on the server for four seats in two teams: a match of hands from level 2 to A with
// tribute and return between hands. The position holds every hand; each seat sees only its own, with its
// hints and its tribute choices. Deadlines move the game on: computer and trusted seats a second after
// their turn, people after thirty seconds of play (then trusted) or fifteen of tribute, return and result.
#pragma once

#include "server/game_referee.h"

namespace kavo::gameserver {

inline constexpr const char* guandanGameId = "guandan";

class GuandanReferee final : public GameReferee {
public:
    [[nodiscard]] Json start(int seats, const Json& options, GameRandom& random) const override;
    // The first hand dealt from the room's random source and led by a drawn seat.
    [[nodiscard]] Json startTable(const GameTable& table, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override;
    // "play" with "cards" and "combo", "pass", "tribute" and "return" with "card", "next", "trust",
    // "untrust" and, once finished, "rematch".
    [[nodiscard]] Outcome applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const override;
    [[nodiscard]] Json view(const Json& position, int seat, std::int64_t nowMillis) const override;
    [[nodiscard]] std::optional<std::int64_t> wakeAt(const Json& position) const override;
    [[nodiscard]] std::optional<Json> sharedPhase(const Json& position) const override;
    [[nodiscard]] std::optional<Json> advance(const Json& position, const GameMoment& moment) const override;
    [[nodiscard]] bool refereesRematch() const override { return true; }
    [[nodiscard]] bool startsWhenFull() const override { return true; }
    [[nodiscard]] bool computersTakeOpenSeats() const override { return true; }
};

} // namespace kavo::gameserver
