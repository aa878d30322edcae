// The reading of a reversi room state: the board, seat discs, last move, the server's choices and counts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/json_fwd.h"
#include "games/core/room_state_view.h"
#include "games/reversi/reversi_position.h"

namespace kavo::reversi {

// Built anew for every room state and never changed; holds the state by reference, so the state must
// outlive it. A "white_seat" or point coordinate of the wrong kind makes parse fail with FormatError; the
// common getters fail the same way on their own keys.
class ReversiServerView final : public games::RoomStateView {
public:
    [[nodiscard]] static ReversiServerView parse(const Json& state);
    static ReversiServerView parse(const Json&&) = delete;

    // A {"row", "col"} map on 8 x 8 or a point number 0..63.
    [[nodiscard]] static std::optional<int> pointOf(const Json& value);

    [[nodiscard]] const ReversiBoard& board() const noexcept { return board_; }
    [[nodiscard]] const std::array<int, 2>& seatDiscs() const noexcept { return seatDiscs_; }
    [[nodiscard]] std::optional<int> last() const noexcept { return last_; }
    // Nothing without a "choices" list, which differs from an empty one.
    [[nodiscard]] const std::optional<std::vector<int>>& choices() const noexcept { return choices_; }

    [[nodiscard]] int discOfSeat(std::int64_t seat) const noexcept;
    [[nodiscard]] int turnDisc() const;
    [[nodiscard]] bool canPass() const;
    // Black squares, then white squares.
    [[nodiscard]] std::array<int, 2> counts() const noexcept;
    [[nodiscard]] int discTotal() const noexcept;

private:
    explicit ReversiServerView(const Json& state) : RoomStateView(state) {}

    ReversiBoard board_{};
    std::array<int, 2> seatDiscs_{kReversiBlack, kReversiWhite};
    std::optional<int> last_;
    std::optional<std::vector<int>> choices_;
};

} // namespace kavo::reversi
