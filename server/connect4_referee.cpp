/*
 * Referees connect four by replaying the record of column numbers onto a fresh board whenever the
 * state is needed, so the board stored in the position is derived from that record. A drop given
 * by row and column is first checked against the landing row and turned into a column move, which
 * then goes to the two-seat base like other actions. When the base returns a new position, the
 * board fields are written again from its moves.
 */
#include "server/connect4_referee.h"

#include "base/errors.h"
#include "games/connect4/connect4_position.h"

#include <charconv>

namespace kavo::gameserver {
namespace {

using connect4::Connect4Position;

constexpr int kRows = 6;
constexpr int kCols = 7;

// The game after the record of columns; none when an entry is no playable column.
std::optional<Connect4Position> replay(const std::vector<std::string>& moves)
{
    Connect4Position position(kRows, kCols);
    for (const std::string& entry : moves) {
        int column = 0;
        const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), column);
        // The whole entry has to be a number: "3" passes, while "3x" leaves a rest and an empty
        // entry fails to parse. One bad entry voids the whole replay, so no caller sees a
        // half-played board.
        if (error != std::errc() || end != entry.data() + entry.size() || !position.play(column)) return std::nullopt;
    }
    return position;
}

// Gives an empty list when "moves" is missing or no array, and that replays to an empty board.
std::vector<std::string> movesOf(const Json& position)
{
    std::vector<std::string> moves;
    if (const auto list = position.find("moves"); list != position.end() && list->is_array())
        for (const Json& entry : *list)
            if (entry.is_string()) moves.push_back(entry.get<std::string>());
    return moves;
}

} // namespace

Json Connect4Referee::start(int seats, const Json& options, GameRandom& random) const
{
    Json position = TwoSeatReferee::start(seats, options, random);
    position["v"] = 2;
    // Has to follow the base's start, because it reads the moves and "white_seat" from the
    // position.
    describe(position);
    return position;
}

GameReferee::Outcome Connect4Referee::apply(const Json& position, int seat, const Json& action) const
{
    // The client drops by row and column; the two-seat record plays the column as a move.
    Json move = action;
    // Other action types skip this block and reach the base unchanged.
    if (textAt(action, "type") == "place") {
        const std::optional<int> row = refereeInt(action, "row");
        const std::optional<int> col = refereeInt(action, "col");
        if (!row || !col || *col < 0 || *col >= kCols || *row < 0 || *row >= kRows) return {std::nullopt, QStringLiteral("No such cell")};
        const std::optional<Connect4Position> game = replay(movesOf(position));
        if (!game) return {std::nullopt, QStringLiteral("The game's moves do not replay")};
        const int height = game->heights()[std::size_t(*col)];
        if (height >= kRows) return {std::nullopt, QStringLiteral("That column is full")};
        // Rows count from the top: an empty column takes the disc in row 5, and one holding two
        // discs in row 6 - 1 - 2 = 3.
        if (*row != kRows - 1 - height) return {std::nullopt, QStringLiteral("A disc lands in the lowest free hole")};
        move = Json{{"type", "move"}, {"column", *col}};
    }
    Outcome outcome = TwoSeatReferee::apply(position, seat, move);
    if (outcome.position) describe(*outcome.position);
    return outcome;
}

std::variant<TwoSeatReferee::Played, QString> Connect4Referee::play(const std::vector<std::string>& moves, const Json& action) const
{
    std::optional<Connect4Position> position = replay(moves);
    if (!position) return QStringLiteral("The game's moves do not replay");
    const std::optional<int> column = refereeInt(action, "column");
    // The move is tried on the replayed copy only. The caller gets the column back as text, such
    // as "3", the form that replay reads.
    if (!column || !position->play(*column)) return QStringLiteral("Illegal move");
    Played result;
    result.entry = std::to_string(*column);
    // While the game goes on neither branch applies, and the result keeps its default end and
    // outcome.
    if (position->status() == connect4::Connect4Status::won) {
        result.end = "line";
        result.result = Played::Result::moverWins;
    } else if (position->status() == connect4::Connect4Status::draw) {
        result.end = "full";
        result.result = Played::Result::draw;
    }
    return result;
}

std::vector<Json> Connect4Referee::legalActions(const std::vector<std::string>& moves) const
{
    const std::optional<Connect4Position> position = replay(moves);
    if (!position || position->status() != connect4::Connect4Status::playing) return {};
    std::vector<Json> actions;
    for (const int column : position->legalColumns()) actions.push_back(Json{{"type", "move"}, {"column", column}});
    return actions;
}

void Connect4Referee::describe(Json& position)
{
    const std::optional<Connect4Position> game = replay(movesOf(position));
    // A record that does not replay leaves the position as it was.
    if (!game) return;
    position["rows"] = kRows;
    position["cols"] = kCols;
    Json cells = Json::array();
    for (const std::uint8_t cell : game->cells()) cells.push_back(int(cell));
    position["board"] = std::move(cells);
    // Anything but 1 counts as seat 0. With 1 the stones read "white", "black", so the seat that
    // moves first holds "black" either way.
    const int firstSeat = position.value("white_seat", 0) == 1 ? 1 : 0;
    // The seat that moves first drops red.
    position["seat_stones"] = firstSeat == 0 ? Json::array({"black", "white"}) : Json::array({"white", "black"});
    const std::optional<int> last = game->lastMove();
    // Null until the first disc has dropped.
    position["last"] = last ? Json(*last) : Json();
    Json line = Json::array();
    for (const int cell : game->winningLine()) line.push_back(cell);
    position["winning_line"] = std::move(line);
}

} // namespace kavo::gameserver
