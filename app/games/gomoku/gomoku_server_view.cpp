// Reading an online gomoku room state.
#include "games/gomoku/gomoku_server_view.h"

#include <nlohmann/json.hpp>

#include "games/core/room_reader.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kavo::gomoku {
namespace {

using games::discOf;
using games::pointOf;
using games::roomNumber;

const Json* valueAt(const Json& state, const char* key)
{
    // An absent key and a state that is no object both give nullptr, but a key holding null gives
    // a pointer to that null.
    if (!state.is_object()) return nullptr;
    const auto found = state.find(key);
    return found == state.end() ? nullptr : &*found;
}

// Seats and versions far outside int stay far outside: they compare unequal to every real seat.
int saturated(std::int64_t n)
{
    // A plain cast could wrap 4294967297 to 1 and turn it into a real seat; clamped, it becomes
    // 2147483647.
    return static_cast<int>(std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::optional<int> intAt(const Json& state, const char* key)
{
    const std::optional<std::int64_t> n = roomNumber(state, key);
    if (!n) return std::nullopt;
    return saturated(*n);
}

std::optional<int> pointAt(const Json& state, const char* key)
{
    const Json* value = valueAt(state, key);
    return value == nullptr ? std::nullopt : pointOf(*value, kGomokuSize, kGomokuSize);
}

} // namespace

GomokuServerView GomokuServerView::parse(const Json& state)
{
    GomokuServerView view;
    if (const Json* board = games::roomList(state, "board")) {
        // A short list leaves the remaining cells at their initial zero, and entries past the last
        // point are ignored.
        const std::size_t n = std::min<std::size_t>(board->size(), kGomokuPoints);
        for (std::size_t i = 0; i < n; ++i) view.cells_[i] = static_cast<std::uint8_t>(discOf((*board)[i]));
    }

    const Json* seatStones = games::roomList(state, "seat_stones");
    // The pair counts only when both seats name a stone. Otherwise white_seat decides: 1 gives
    // seat 0 White, and anything else keeps the default of Black for seat 0.
    if (seatStones != nullptr && seatStones->size() == 2 && discOf((*seatStones)[0]) != 0 &&
        discOf((*seatStones)[1]) != 0) {
        view.seatStones_ = {discOf((*seatStones)[0]), discOf((*seatStones)[1])};
    } else if (games::roomNumberOr(state, "white_seat", 0) == 1) {
        view.seatStones_ = {kGomokuWhite, kGomokuBlack};
    }

    view.last_ = pointAt(state, "last");
    view.winningLine_ = games::roomPoints(state, "winning_line", kGomokuSize, kGomokuSize);

    const Json* kind = valueAt(state, "choice_kind");
    // A missing or null kind means placing a stone. For any other kind the choices stay unset, so
    // forbiddenPoints does not take them for the list of playable points.
    const bool placing = kind == nullptr || kind->is_null() || (kind->is_string() && kind->get_ref<const std::string&>() == "place");
    if (placing && games::roomList(state, "choices") != nullptr) {
        const std::vector<int> points = games::roomPoints(state, "choices", kGomokuSize, kGomokuSize);
        // An empty list still sets the optional, keeping "no points offered" apart from "nothing
        // said".
        view.choices_.emplace(points.begin(), points.end());
    }

    // The status questions are answered from here too, so a malformed value is refused now rather than
    // by whichever question happens to be asked first.
    if (const Json* status = valueAt(state, "status"); status != nullptr && status->is_string()) {
        view.status_ = status->get<std::string>();
    }
    view.version_ = intAt(state, "v").value_or(1);
    view.turnSeat_ = intAt(state, "turn").value_or(0);
    view.winnerSeat_ = intAt(state, "winner");
    view.reason_ = games::roomText(state, "reason");
    const Json* canPass = valueAt(state, "can_pass");
    view.canPass_ = canPass != nullptr && games::flagOf(*canPass);
    view.drawOffer_ = intAt(state, "draw_offer");
    return view;
}

int GomokuServerView::stoneCount() const
{
    return static_cast<int>(std::count_if(cells_.begin(), cells_.end(), [](std::uint8_t c) { return c != kGomokuEmpty; }));
}

int GomokuServerView::stoneOfSeat(int seat) const { return seatStones_[static_cast<std::size_t>(std::clamp(seat, 0, 1))]; }

// The server's line comes first. A local search runs only for a won game whose reason is missing
// or "line", since any other reason means there is no line to show.
std::vector<int> GomokuServerView::winningLineFor(GomokuRule rule) const
{
    if (!winningLine_.empty() || status_ != "won") return winningLine_;
    if (reason_ && *reason_ != "line") return {};
    // A last move on an occupied cell settles the answer alone, even when no line runs through it.
    // Without one, the whole board is scanned and the first line in point order is returned.
    if (last_ && cells_[static_cast<std::size_t>(*last_)] != kGomokuEmpty) return gomokuWinningLine(cells_, rule, *last_);
    for (int p = 0; p < kGomokuPoints; ++p) {
        std::vector<int> line = gomokuWinningLine(cells_, rule, p);
        if (!line.empty()) return line;
    }
    return {};
}

std::vector<int> GomokuServerView::forbiddenPoints(GomokuRule rule) const
{
    std::vector<int> forbidden;
    if (rule != GomokuRule::renju || !playing() || turnStone() != kGomokuBlack) return forbidden;
    // An empty set is treated like a missing one here; taken literally, it would mark every empty
    // point as forbidden.
    const bool byChoices = choices_ && !choices_->empty();
    GomokuBoard scratch = cells_;
    for (int p = 0; p < kGomokuPoints; ++p) {
        if (cells_[static_cast<std::size_t>(p)] != kGomokuEmpty) continue;
        const bool refused = byChoices ? !choices_->contains(p) : gomokuForbiddenAt(scratch, rule, kGomokuBlack, p).has_value();
        if (refused) forbidden.push_back(p);
    }
    return forbidden;
}

// Tries the stone on each empty cell up to four steps away in the four directions, at most 32
// trials, as a five through the point cannot reach further.
bool gomokuMakesFour(const GomokuBoard& cells, GomokuRule rule, int stone, int point)
{
    constexpr int kDirections[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
    GomokuBoard scratch = cells;
    const int row = gomokuRow(point);
    const int col = gomokuCol(point);
    for (const auto& [dr, dc] : kDirections) {
        for (int j = -4; j <= 4; ++j) {
            const int r = row + j * dr;
            const int c = col + j * dc;
            // Row and column are tested separately because the flat index would wrap: one step
            // right of point 14, the end of row 0, is 15, the start of row 1.
            if (j == 0 || r < 0 || r >= kGomokuSize || c < 0 || c >= kGomokuSize) continue;
            const int p = r * kGomokuSize + c;
            auto& cell = scratch[static_cast<std::size_t>(p)];
            if (cell != kGomokuEmpty) continue;
            cell = static_cast<std::uint8_t>(stone);
            const bool five = !gomokuWinningLine(scratch, rule, p).empty();
            // The trial stone comes off before the result is used, so each trial sees the given
            // board plus one stone.
            cell = kGomokuEmpty;
            if (five) return true;
        }
    }
    return false;
}

} // namespace kavo::gomoku
