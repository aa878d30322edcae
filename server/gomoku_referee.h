// Gomoku and renju refereed on the server with the rules of the gomoku library: a stone is placed by row
// and column, Black under renju passes when every empty point is forbidden, and the game ends with a line
// (exactly five for Black under renju), a full board or two passes in a row. The position carries the
// board, the seats' stones, the last point, the winning line and whether the side to move must pass,
// besides the two-seat record of moves (point numbers, "-1" a pass), draw offers and resignation.
#pragma once

#include "server/two_seat_referee.h"

namespace kavo::gameserver {

inline constexpr const char* gomokuGameId = "gomoku";
inline constexpr const char* renjuGameId = "renju";

class GomokuReferee final : public TwoSeatReferee {
public:
    explicit GomokuReferee(bool renju) : renju_(renju) {}

    [[nodiscard]] Json start(int seats, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override;

protected:
    [[nodiscard]] std::variant<Played, QString> play(const std::vector<std::string>& moves, const Json& action) const override;
    [[nodiscard]] std::vector<Json> legalActions(const std::vector<std::string>& moves) const override;

private:
    // Writes what the board shows after the moves: cells, last point, line, the pass question.
    void describe(Json& position) const;

    bool renju_;
};

} // namespace kavo::gameserver
