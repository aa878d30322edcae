// Chinese checkers refereed on the server for two, three, four or six seats with the rules of the Chinese
// checkers library: a whole move is sent by its origin and target, a seat may leave the race (its marbles
// come off and the others play on), and the match ends when one seat is left racing or the move limit is
// reached. The position is the version-3 room state (board, seats' camps and colours, turn, the mover's
// legal targets with their landing paths, the last move, progress, finishing order and ranking) plus the
// record of moves it is replayed from. A computer seat plays the library's opponent at its first level.
#pragma once

#include "server/game_referee.h"

namespace kavo::gameserver {

inline constexpr const char* chineseCheckersGameId = "chinese_checkers";

class ChineseCheckersReferee final : public GameReferee {
public:
    [[nodiscard]] Json start(int seats, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override;
    [[nodiscard]] std::optional<Json> botAction(const Json& position, int seat, GameRandom& random) const override;
};

} // namespace kavo::gameserver
