// The classic sliding puzzle played together: nine tiles in a seeded order that is never already solved;
// any seat swaps two cells ("swap" with "a" and "b"), and the team wins when the tiles stand in order.
#pragma once

#include "server/game_referee.h"

namespace kavo::gameserver {

inline constexpr const char* classicPuzzleGameId = "puzzle_together";

class ClassicPuzzleReferee final : public GameReferee {
public:
    static constexpr int tileCount = 9;

    [[nodiscard]] Json start(int seats, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override;
};

} // namespace kavo::gameserver
