// Hex refereed on the server with the rules of the hex library, with the swap rule: a stone is placed by
// row and column, the second player may take the swap ({"type": "swap"}) instead of a first move, and the
// game ends when a stone joins its colour's two edges. The position carries the board, the seats' stones
// (exchanged by the swap), the last stone, the winning chain, whether the swap was taken and whether the
// seat to move may take it, besides the two-seat record of moves (cell numbers, "-1" the swap), draw offers
// and resignation.
#pragma once

#include "server/two_seat_referee.h"

namespace kavo::gameserver {

inline constexpr const char* hexGameId = "hex";

class HexReferee final : public TwoSeatReferee {
public:
    explicit HexReferee(int size = 11) : size_(size) {}

    [[nodiscard]] Json start(int seats, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override;

protected:
    [[nodiscard]] std::variant<Played, QString> play(const std::vector<std::string>& moves, const Json& action) const override;
    [[nodiscard]] std::vector<Json> legalActions(const std::vector<std::string>& moves) const override;

private:
    // Writes what the board shows after the moves: cells, seat stones, last stone, chain, the swap.
    void describe(Json& position) const;

    int size_;
};

} // namespace kavo::gameserver
