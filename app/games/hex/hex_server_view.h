// The reading of a hex room state: board size, cells, seat colours after the swap, last stone and path.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/json_fwd.h"
#include "games/core/room_state_view.h"

namespace kavo::hex {

// Built anew for every room state and never changed; holds the state by reference, so the state must
// outlive it. A "size", "white_seat" or point coordinate of the wrong kind makes parse fail with
// FormatError; the common getters fail the same way on their own keys.
class HexServerView final : public games::RoomStateView {
public:
    [[nodiscard]] static HexServerView parse(const Json& state);
    static HexServerView parse(const Json&&) = delete;

    [[nodiscard]] int size() const noexcept { return size_; }
    [[nodiscard]] const std::vector<std::uint8_t>& cells() const noexcept { return cells_; }
    [[nodiscard]] const std::array<int, 2>& seatColours() const noexcept { return seatColours_; }
    [[nodiscard]] std::optional<int> last() const noexcept { return last_; }
    [[nodiscard]] const std::vector<int>& winningLine() const noexcept { return winningLine_; }

    [[nodiscard]] std::optional<int> pointOf(const Json& value) const;
    [[nodiscard]] int colourOfSeat(std::int64_t seat) const noexcept;
    // "swapped" is true; its mere presence, whatever its value, means the room plays with the swap rule.
    [[nodiscard]] bool swapped() const;
    [[nodiscard]] bool hasSwapRule() const;
    [[nodiscard]] bool canSwap() const;
    [[nodiscard]] int stoneCount() const;
    // The server's chain, else for a game won by connection the red chain, then the blue one.
    [[nodiscard]] std::vector<int> winningPath() const;

private:
    explicit HexServerView(const Json& state) : RoomStateView(state) {}

    int size_ = 11;
    std::vector<std::uint8_t> cells_;
    std::array<int, 2> seatColours_{1, 2};
    std::optional<int> last_;
    std::vector<int> winningLine_;
};

} // namespace kavo::hex
