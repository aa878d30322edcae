/*
 * Rebuilds the whole Hex game from the recorded move list whenever it needs one, so the list is
 * the record and the board in the position is derived from it. An incoming action is first turned
 * into a cell move by apply, which hands it to the two-seat base; play then replays the earlier
 * moves, tries the new one and returns it as text for the list. After start and after a successful
 * apply, describe writes the board, the colours and the chain back from the list.
 */
#include "server/hex_referee.h"

#include "base/errors.h"
#include "games/hex/hex_position.h"

#include <charconv>

namespace kavo::gameserver {
namespace {

using hex::HexPosition;

// The whole text must be one number: "12" gives 12 and "-1" gives -1, while an empty entry or
// "12a", where parsing stops before the end, gives none.
std::optional<int> hexCellOf(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A value such as 3.0 or "3" counts as missing, so callers treat absent and mistyped keys alike.
std::optional<int> hexIntAt(const Json& action, const char* key)
{
    const auto found = action.find(key);
    if (found == action.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<int>();
}

// One unreadable entry or an ArgumentError from the rules gives up the whole replay, so callers
// never get a half-played game.
std::optional<HexPosition> replayHex(int size, const std::vector<std::string>& moves)
{
    std::vector<int> cells;
    for (const std::string& entry : moves) {
        const std::optional<int> cell = hexCellOf(entry);
        if (!cell) return std::nullopt;
        cells.push_back(*cell);
    }
    try {
        return HexPosition::fromMoves(size, cells, true);
    } catch (const ArgumentError&) {
        return std::nullopt;
    }
}

std::vector<std::string> hexMovesOf(const Json& position)
{
    std::vector<std::string> moves;
    if (const auto list = position.find("moves"); list != position.end() && list->is_array())
        for (const Json& entry : *list)
            if (entry.is_string()) moves.push_back(entry.get<std::string>());
    return moves;
}

} // namespace

Json HexReferee::start(int seats, const Json& options, GameRandom& random) const
{
    // The base builds the record first, because describe reads the moves, the first seat and the
    // status from it.
    Json position = TwoSeatReferee::start(seats, options, random);
    position["v"] = 2;
    describe(position);
    return position;
}

GameReferee::Outcome HexReferee::apply(const Json& position, int seat, const Json& action) const
{
    // The client places by row and column and swaps by name; the two-seat record plays them as moves.
    Json move = action;
    const std::string type = textAt(action, "type");
    if (type == "place") {
        const std::optional<int> row = hexIntAt(action, "row");
        const std::optional<int> col = hexIntAt(action, "col");
        // Both bounds must hold before the pair is folded into one number: on a board of 11, row 0
        // and column 12 would otherwise become cell 12, which is row 1, column 1. Row 2, column 3
        // becomes 2 * 11 + 3 = 25.
        if (!row || !col || *row < 0 || *row >= size_ || *col < 0 || *col >= size_) return {std::nullopt, QStringLiteral("No such cell")};
        move = Json{{"type", "move"}, {"cell", *row * size_ + *col}};
    } else if (type == "swap") {
        move = Json{{"type", "move"}, {"cell", hex::kHexSwap}};
    } else if (type == "draw_offer" || type == "draw_accept") {
        return {std::nullopt, QStringLiteral("Hex has no draws")};
    }
    Outcome outcome = TwoSeatReferee::apply(position, seat, move);
    if (outcome.position) describe(*outcome.position);
    return outcome;
}

std::variant<TwoSeatReferee::Played, QString> HexReferee::play(const std::vector<std::string>& moves, const Json& action) const
{
    std::optional<HexPosition> position = replayHex(size_, moves);
    if (!position) return QStringLiteral("The game's moves do not replay");
    const std::optional<int> cell = hexIntAt(action, "cell");
    if (!cell) return QStringLiteral("No such cell");
    if (*cell == hex::kHexSwap) {
        if (!position->swap()) return QStringLiteral("The swap is not open");
    } else if (!position->play(*cell)) {
        return QStringLiteral("Illegal move");
    }
    Played result;
    // hexCellOf reads this text back on the next replay, the swap included.
    result.entry = std::to_string(*cell);
    if (position->winner() != 0) {
        result.end = "connection";
        result.result = Played::Result::moverWins;
    }
    return result;
}

std::vector<Json> HexReferee::legalActions(const std::vector<std::string>& moves) const
{
    const std::optional<HexPosition> position = replayHex(size_, moves);
    if (!position) return {};
    std::vector<Json> actions;
    for (const int cell : position->legalMoves()) actions.push_back(Json{{"type", "move"}, {"cell", cell}});
    if (position->canSwap()) actions.push_back(Json{{"type", "move"}, {"cell", hex::kHexSwap}});
    return actions;
}

void HexReferee::describe(Json& position) const
{
    const std::optional<HexPosition> game = replayHex(size_, hexMovesOf(position));
    // Moves that do not replay leave the position as it came.
    if (!game) return;
    position["size"] = size_;
    Json cells = Json::array();
    for (const std::uint8_t cell : game->cells()) cells.push_back(int(cell));
    position["board"] = std::move(cells);
    // The seat that moves first plays red; the swap hands red to the other seat.
    const int firstSeat = position.value("white_seat", 0) == 1 ? 1 : 0;
    // With white_seat 1 the first seat is 1; after a swap red passes to seat 0 and seat_stones
    // reads black, white.
    const int redSeat = game->swapped() ? 1 - firstSeat : firstSeat;
    position["seat_stones"] = redSeat == 0 ? Json::array({"black", "white"}) : Json::array({"white", "black"});
    // The swap is passed over: after 25 and then the swap, the last stone is still 25. With no
    // stone yet it is null.
    std::optional<int> last;
    for (const int move : game->moves())
        if (move != hex::kHexSwap) last = move;
    position["last"] = last ? Json(*last) : Json();
    Json chain = Json::array();
    for (const int cell : game->winningPath()) chain.push_back(cell);
    position["winning_line"] = std::move(chain);
    position["swapped"] = game->swapped();
    position["can_swap"] = game->canSwap() && position.value("status", "") == "playing";
}

} // namespace kavo::gameserver
