// Reads a reversi room state.
#include "games/reversi/reversi_server_view.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "games/core/room_reader.h"

namespace kavo::reversi {
namespace {

// Copies the board, seat discs, last move and choices out of a room state once in parse, while the
// turn and the pass flag are read from the referenced state on each call. Disc counts are
// recomputed from the copied board.
constexpr int kSide = 8;

} // namespace

ReversiServerView ReversiServerView::parse(const Json& state)
{
    ReversiServerView view(state);
    // The copy below has no bound of its own and relies on roomCells giving no more cells than the
    // size passed here.
    const std::vector<std::uint8_t> cells = games::roomCells(state, "board", view.board_.size());
    std::copy(cells.begin(), cells.end(), view.board_.begin());
    view.seatDiscs_ = games::roomSeatStones(state);
    view.last_ = games::roomPoint(state, "last", kSide, kSide);
    view.choices_ = games::roomPointSet(state, "choices", kSide, kSide);
    return view;
}

std::optional<int> ReversiServerView::pointOf(const Json& value) { return games::pointOf(value, kSide, kSide); }

int ReversiServerView::discOfSeat(std::int64_t seat) const noexcept
{
    // seatIndex has to give 0 or 1, as there are two seats.
    return seatDiscs_[static_cast<std::size_t>(games::seatIndex(seat))];
}

int ReversiServerView::turnDisc() const { return discOfSeat(turnSeat()); }

bool ReversiServerView::canPass() const
{
    return games::roomFlag(state(), "can_pass");
}

std::array<int, 2> ReversiServerView::counts() const noexcept
{
    std::array<int, 2> counts{0, 0};
    for (std::uint8_t disc : board_) {
        // Disc 1 counts in slot 0 and disc 2 in slot 1; the test keeps an empty square from
        // indexing slot -1.
        if (disc == kReversiBlack || disc == kReversiWhite) ++counts[disc - 1];
    }
    return counts;
}

int ReversiServerView::discTotal() const noexcept
{
    const std::array<int, 2> both = counts();
    return both[0] + both[1];
}

} // namespace kavo::reversi
