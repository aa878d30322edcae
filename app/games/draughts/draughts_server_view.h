// The reading of a draughts room state: board with kings, seat colours, the last hop and the move targets.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/json_fwd.h"
#include "games/core/room_state_view.h"
#include "games/draughts/draughts_rules.h"

namespace kavo::draughts {

// The hop the server applied last.
struct DraughtsLastHop {
    int from = -1;
    int to = -1;
    // The mover.
    int color = 0;
    // -1 when the hop captured nothing.
    int captured = -1;
    bool capturedWasKing = false;
    bool crowned = false;
};

// Squares the player to move may hop from, each with its landing squares, in the state's order.
using DraughtsMoveTargets = std::vector<std::pair<int, std::vector<int>>>;

// Built anew for every room state and never changed; holds the state by reference, so the state must
// outlive it. Entries of the wrong shape are skipped, and "white_seat", "winner" or a point's "row" and
// "col" that hold no number read as absent. The common getters ("turn", "v", "draw_offer", "reason") fail
// with FormatError on a value of the wrong kind, as in the other board games.
class DraughtsServerView final : public games::RoomStateView {
public:
    [[nodiscard]] static DraughtsServerView parse(const Json& state, DraughtsVariant variant);
    static DraughtsServerView parse(const Json&&, DraughtsVariant) = delete;

    [[nodiscard]] DraughtsVariant variant() const noexcept { return variant_; }
    [[nodiscard]] int n() const noexcept { return n_; }
    // Colour bits plus the king bit (4).
    [[nodiscard]] const DraughtsBoard& board() const noexcept { return board_; }
    [[nodiscard]] const std::array<int, 2>& seatColors() const noexcept { return seatColors_; }
    [[nodiscard]] const std::optional<DraughtsLastHop>& last() const noexcept { return last_; }
    // Nothing without a "move_targets" list.
    [[nodiscard]] const std::optional<DraughtsMoveTargets>& moveTargets() const noexcept { return moveTargets_; }

    // A {"row", "col"} map or a square number on this board; nothing for anything else.
    [[nodiscard]] std::optional<int> pointOf(const Json& value) const noexcept;
    [[nodiscard]] int colorOfSeat(std::int64_t seat) const noexcept;
    [[nodiscard]] int turnColor() const;
    [[nodiscard]] std::optional<std::int64_t> winnerSeat() const;
    // The landing square of the last hop while its capture goes on (the mover is still to move), else -1.
    [[nodiscard]] int chainAt() const;
    [[nodiscard]] DraughtsCount countOf(int colour) const noexcept;

private:
    DraughtsServerView(const Json& state, DraughtsVariant variant);

    DraughtsVariant variant_;
    int n_;
    DraughtsBoard board_;
    std::array<int, 2> seatColors_{};
    std::optional<DraughtsLastHop> last_;
    std::optional<DraughtsMoveTargets> moveTargets_;
};

} // namespace kavo::draughts
