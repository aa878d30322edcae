// The reading of a connect four room state: board size, cells, seat discs, last move, line and landings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/json_fwd.h"
#include "games/connect4/connect4_position.h"
#include "games/core/room_state_view.h"

namespace kavo::connect4 {

// Built anew for every room state and never changed; holds the state by reference, so the state must
// outlive it. A count, "white_seat" or point coordinate of the wrong kind makes parse fail with
// FormatError; the common getters fail the same way on their own keys.
class Connect4ServerView final : public games::RoomStateView {
public:
    [[nodiscard]] static Connect4ServerView parse(const Json& state);
    static Connect4ServerView parse(const Json&&) = delete;

    [[nodiscard]] int rows() const noexcept { return rows_; }
    [[nodiscard]] int columns() const noexcept { return columns_; }
    [[nodiscard]] const std::vector<std::uint8_t>& cells() const noexcept { return cells_; }
    [[nodiscard]] const std::array<int, 2>& seatDiscs() const noexcept { return seatDiscs_; }
    [[nodiscard]] std::optional<int> last() const noexcept { return last_; }
    [[nodiscard]] const std::vector<int>& winningLine() const noexcept { return winningLine_; }
    // In the state's order; nothing without a "choices" list, which differs from an empty one.
    [[nodiscard]] const std::optional<std::vector<int>>& choices() const noexcept { return choices_; }

    // A point on this board: a {"row", "col"} map or a cell number.
    [[nodiscard]] std::optional<int> pointOf(const Json& value) const;
    [[nodiscard]] int discOfSeat(std::int64_t seat) const noexcept;
    [[nodiscard]] int turnDisc() const;
    [[nodiscard]] int discCount() const;
    // The server's line, else for a game won by a line the one found through the last move or in cell order.
    [[nodiscard]] std::vector<int> winningLineOrComputed() const;
    // Where a disc dropped into the column lands now; with choices only the server's choices count.
    [[nodiscard]] std::optional<int> landingFor(int column) const;
    [[nodiscard]] Connect4Position toPosition() const;

private:
    explicit Connect4ServerView(const Json& state) : RoomStateView(state) {}

    int rows_ = 7;
    int columns_ = 7;
    std::vector<std::uint8_t> cells_;
    std::array<int, 2> seatDiscs_{kConnect4Red, kConnect4Yellow};
    std::optional<int> last_;
    std::vector<int> winningLine_;
    std::optional<std::vector<int>> choices_;
};

} // namespace kavo::connect4
