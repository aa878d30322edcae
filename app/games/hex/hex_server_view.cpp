// Reads a hex room state.
#include "games/hex/hex_server_view.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "games/core/room_reader.h"
#include "games/hex/hex_position.h"

namespace kavo::hex {
namespace {

// Turns one room state into typed board data. parse() settles the size first, because the cell
// count and the range of every point depend on it; the flags and the winning path are read from
// the held state when asked for.
constexpr int kDefaultSize = 11;
constexpr int kMaxSize = 26;

} // namespace

HexServerView HexServerView::parse(const Json& state)
{
    HexServerView view(state);
    std::int64_t size = games::roomNumberOr(state, "size", 0);
    const Json* board = games::roomList(state, "board");
    // A size below 2, the default for a missing one included, is worked out from the board's
    // length: 169 cells give 13.
    if (size < 2 && board != nullptr) size = std::lround(std::sqrt(static_cast<double>(board->size())));
    // The range is tested in 64 bits before narrowing, so a huge number falls back to 11 instead
    // of wrapping into range.
    view.size_ = size < 2 || size > kMaxSize ? kDefaultSize : static_cast<int>(size);

    view.cells_ = games::roomCells(state, "board", static_cast<std::size_t>(view.size_ * view.size_));
    view.seatColours_ = games::roomSeatStones(state);
    view.last_ = games::roomPoint(state, "last", view.size_, view.size_);
    view.winningLine_ = games::roomPoints(state, "winning_line", view.size_, view.size_);
    return view;
}

std::optional<int> HexServerView::pointOf(const Json& value) const { return games::pointOf(value, size_, size_); }

int HexServerView::colourOfSeat(std::int64_t seat) const noexcept
{
    return seatColours_[static_cast<std::size_t>(games::seatIndex(seat))];
}

bool HexServerView::swapped() const { return games::roomFlag(state(), "swapped"); }

bool HexServerView::hasSwapRule() const { return state().is_object() && state().contains("swapped"); }

bool HexServerView::canSwap() const { return games::roomFlag(state(), "can_swap"); }

int HexServerView::stoneCount() const
{
    return games::occupiedCells(cells_);
}

std::vector<int> HexServerView::winningPath() const
{
    if (!winningLine_.empty()) return winningLine_;
    if (!games::roomTextIs(state(), "status", "won")) return {};
    // A missing reason still allows the search, but any other than "connection", such as a
    // resignation, yields no path even if a chain exists.
    if (const std::optional<std::string> why = reason(); why && *why != "connection") return {};
    for (int colour : {1, 2}) {
        std::vector<int> chain = hexConnection(cells_, size_, colour);
        if (!chain.empty()) return chain;
    }
    return {};
}

} // namespace kavo::hex
