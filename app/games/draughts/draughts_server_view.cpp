// Reads a draughts room state.
#include "games/draughts/draughts_server_view.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "games/core/room_reader.h"

namespace kavo::draughts {
namespace {

// Reads a room state's JSON once into a board with kings, seat colours, the last hop and the move
// targets. parse fills these in order, the cells before the king marks laid over them, and returns
// the finished view. The queries further down work from those fields and from the turn and winner
// in the state. A point that cannot be read comes back from the member pointOf as nothing, and
// parse goes on without it.
const Json* valueAt(const Json& map, const char* key)
{
    if (!map.is_object()) return nullptr;
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &*found;
}

} // namespace

DraughtsServerView::DraughtsServerView(const Json& state, DraughtsVariant variant)
    : RoomStateView(state), variant_(variant), n_(DraughtsRules::of(variant).size)
{
}

DraughtsServerView DraughtsServerView::parse(const Json& state, DraughtsVariant variant)
{
    DraughtsServerView view(state, variant);
    const int squares = view.n_ * view.n_;
    view.board_ = games::roomCells(state, "board", static_cast<std::size_t>(squares));

    if (const Json* kings = games::roomList(state, "kings")) {
        for (const Json& entry : *kings) {
            const std::optional<int> square = view.pointOf(entry);
            // A king mark on an empty square is dropped: the bit alone would make the cell 4,
            // which countOf would no longer skip as empty. A square listed twice does no harm, as
            // 2 becomes 6 and stays 6.
            if (square && view.board_[static_cast<std::size_t>(*square)] != 0) {
                view.board_[static_cast<std::size_t>(*square)] |= kKingBit;
            }
        }
    }

    const int first = DraughtsRules::of(variant).firstToMove;
    // Listed seat stones win over "white_seat", yet value_or takes a finished value, so the
    // fallback is worked out either way.
    view.seatColors_ = games::listedSeatStones(state).value_or(
        games::seatStonesFor(games::roomNumberOrNone(state, "white_seat"), first));

    if (const Json* last = valueAt(state, "last"); last != nullptr && last->is_object()) {
        const std::optional<int> to = view.pointOf(*last);
        const Json* fromValue = valueAt(*last, "from");
        const std::optional<int> from = fromValue == nullptr ? std::nullopt : view.pointOf(*fromValue);
        // A hop needs both ends; with one missing, last_ stays empty and chainAt answers -1.
        if (to && from) {
            DraughtsLastHop hop{*from, *to};
            if (const Json* stone = valueAt(*last, "stone")) hop.color = games::discOf(*stone);
            // Only the first captured square is kept. If it cannot be read the hop counts as
            // capturing nothing, so chainAt sees no chain.
            if (const Json* captured = games::roomList(*last, "captured"); captured && !captured->empty()) {
                hop.captured = view.pointOf(captured->front()).value_or(-1);
            }
            hop.capturedWasKing = games::roomFlag(*last, "capturedWasKing");
            hop.crowned = games::roomFlag(*last, "crowned");
            view.last_ = hop;
        }
    }

    // Without the list moveTargets_ stays unset, while a list whose entries are all skipped gives
    // a set but empty one.
    if (const Json* targets = games::roomList(state, "move_targets")) {
        DraughtsMoveTargets found;
        for (const Json& entry : *targets) {
            if (!entry.is_object()) continue;
            const std::optional<int> square = view.pointOf(entry);
            const Json* landings = games::roomList(entry, "targets");
            if (!square || landings == nullptr) continue;
            std::vector<int> squaresTo;
            for (const Json& landing : *landings) {
                if (const std::optional<int> to = view.pointOf(landing)) squaresTo.push_back(*to);
            }
            // A square listed twice keeps one entry with every target.
            const auto same = std::find_if(found.begin(), found.end(), [&](const auto& item) { return item.first == *square; });
            if (same == found.end()) {
                found.emplace_back(*square, std::move(squaresTo));
            } else {
                // Targets are appended as they come: 12 with 17, then 12 with 18, gives 12 with 17
                // and 18. Repeated landings are not removed.
                same->second.insert(same->second.end(), squaresTo.begin(), squaresTo.end());
            }
        }
        view.moveTargets_ = std::move(found);
    }
    return view;
}

// The function is noexcept, so a FormatError let through here would end the program.
std::optional<int> DraughtsServerView::pointOf(const Json& value) const noexcept
{
    try {
        return games::pointOf(value, n_, n_);
    } catch (const FormatError&) {
        return std::nullopt; // a coordinate that is no number reads as absent
    }
}

int DraughtsServerView::colorOfSeat(std::int64_t seat) const noexcept
{
    return seatColors_[static_cast<std::size_t>(games::seatIndex(seat))];
}

int DraughtsServerView::turnColor() const { return colorOfSeat(turnSeat()); }

std::optional<std::int64_t> DraughtsServerView::winnerSeat() const { return games::roomNumberOrNone(state(), "winner"); }

int DraughtsServerView::chainAt() const
{
    // A capture goes on while the turn stays with its mover: a capturing hop that landed on 22
    // gives 22 until the turn passes to the other colour, then -1. last_ must be tested before it
    // is read.
    if (!playing() || !last_ || last_->captured == -1 || last_->color != turnColor()) return -1;
    return last_->to;
}

DraughtsCount DraughtsServerView::countOf(int colour) const noexcept
{
    DraughtsCount count;
    for (std::uint8_t cell : board_) {
        if (cell == 0 || draughtsColorOf(cell) != colour) continue;
        if (draughtsIsKing(cell)) {
            ++count.kings;
        } else {
            ++count.men;
        }
    }
    return count;
}

} // namespace kavo::draughts
