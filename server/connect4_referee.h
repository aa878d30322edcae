// Connect four refereed on the server with the rules of the connect four library: a disc is dropped by its
// column (the row the client names must be the landing row), and the game ends with four in a row or a
// full board. The position carries the board of six rows and seven columns, the seats' discs, the last
// cell and the winning line, besides the two-seat record of moves (column numbers), draw offers and
// resignation.
#pragma once

#include "server/two_seat_referee.h"

namespace kavo::gameserver {

inline constexpr const char* connect4GameId = "connect_four";

class Connect4Referee final : public TwoSeatReferee {
public:
    [[nodiscard]] Json start(int seats, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override;

protected:
    [[nodiscard]] std::variant<Played, QString> play(const std::vector<std::string>& moves, const Json& action) const override;
    [[nodiscard]] std::vector<Json> legalActions(const std::vector<std::string>& moves) const override;

private:
    // Writes what the board shows after the moves: size, cells, seat discs, last cell, line.
    static void describe(Json& position);
};

} // namespace kavo::gameserver
