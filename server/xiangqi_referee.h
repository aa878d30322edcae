// Xiangqi refereed on the server with the rules of the xiangqi engine: moves kept as coordinates, and the
// ends by checkmate or stalemate, perpetual check, insufficient material, repetition and the move limit.
#pragma once

#include "server/two_seat_referee.h"

namespace kavo::gameserver {

inline constexpr const char* xiangqiGameId = "xiangqi";

class XiangqiReferee final : public TwoSeatReferee {
protected:
    [[nodiscard]] std::variant<Played, QString> play(const std::vector<std::string>& moves, const Json& action) const override;
    [[nodiscard]] std::vector<Json> legalActions(const std::vector<std::string>& moves) const override;
};

} // namespace kavo::gameserver
