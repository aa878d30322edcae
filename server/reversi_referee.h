// Reversi refereed on the server with the rules of the reversi library: a disc is placed by row and
// column, a side without a move is passed over by the rules themselves (the same seat moves again), and
// the game ends by the disc count when neither side can move. The position carries the board, the seats'
// discs, the last point and the points the side to move may play, besides the two-seat record of moves
// (point numbers), draw offers and resignation.
#pragma once

#include "server/two_seat_referee.h"

namespace kavo::gameserver {

inline constexpr const char* reversiGameId = "reversi";

class ReversiReferee final : public TwoSeatReferee {
public:
    [[nodiscard]] Json start(int seats, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override;

protected:
    [[nodiscard]] std::variant<Played, QString> play(const std::vector<std::string>& moves, const Json& action) const override;
    [[nodiscard]] std::vector<Json> legalActions(const std::vector<std::string>& moves) const override;

private:
    // Writes what the board shows after the moves: discs, last point, choices, and the seat to move.
    static void describe(Json& position);
};

} // namespace kavo::gameserver
