// Chess refereed on the server with the rules of the chess engine: moves kept in SAN, promotions, and the
// ends by checkmate, stalemate, insufficient material, threefold repetition and the fifty-move rule.
#pragma once

#include "server/two_seat_referee.h"

namespace kavo::gameserver {

inline constexpr const char* chessGameId = "chess";

class ChessReferee final : public TwoSeatReferee {
protected:
    [[nodiscard]] std::variant<Played, QString> play(const std::vector<std::string>& moves, const Json& action) const override;
    [[nodiscard]] std::vector<Json> legalActions(const std::vector<std::string>& moves) const override;
};

} // namespace kavo::gameserver
