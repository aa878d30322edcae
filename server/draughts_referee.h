// Draughts refereed on the server with the rules of the draughts library, in any of its four variants: a
// move is sent one hop at a time by its squares' rows and columns, and while a capture goes on the turn
// stays with the capturing seat. The position carries the board (colours and the kings apart), the seats'
// colours, the last hop with what it took and whether it crowned, and each movable piece's next landing
// squares, besides the two-seat record of hops ("from-to" square numbers), draw offers and resignation.
#pragma once

#include "server/two_seat_referee.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kavo::draughts {
enum class DraughtsVariant : std::uint8_t;
}

namespace kavo::gameserver {

// The room game ids of the four variants: international, english, russian, brazilian.
inline constexpr std::array<const char*, 4> draughtsGameIds{"draughts_10", "checkers", "draughts_russian", "draughts_brazilian"};

class DraughtsReferee final : public TwoSeatReferee {
public:
    // The variant of the room game id; international for an id of none.
    explicit DraughtsReferee(std::string_view gameId);

    [[nodiscard]] Json start(int seats, const Json& options, GameRandom& random) const override;
    [[nodiscard]] Outcome apply(const Json& position, int seat, const Json& action) const override;

protected:
    [[nodiscard]] std::variant<Played, QString> play(const std::vector<std::string>& moves, const Json& action) const override;
    [[nodiscard]] std::vector<Json> legalActions(const std::vector<std::string>& moves) const override;

private:
    // Writes what the board shows after the hops: board, kings, seat colours, last hop, move targets.
    void describe(Json& position) const;

    draughts::DraughtsVariant variant_;
};

} // namespace kavo::gameserver
