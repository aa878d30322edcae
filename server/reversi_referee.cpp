/*
 * Referees Reversi by replaying the stored list of moves through the rules library whenever the
 * board is needed; no method takes it from the stored "board". start and apply let the two-seat
 * base do its work and then call describe, which rewrites the fields derived from the moves. play
 * judges one new move against the replayed game, and legalActions lists the open squares as row
 * and column. Squares travel as point numbers, row * 8 + column.
 */
#include "server/reversi_referee.h"

#include "games/reversi/reversi_position.h"

#include <charconv>

namespace kavo::gameserver {
namespace {

using reversi::ReversiPosition;

// The whole text must be a number: "12x" stops before its end and an empty text is an error, so
// both give none.
std::optional<int> reversiPointOf(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A missing key, a fraction or a text gives none.
std::optional<int> reversiIntAt(const Json& action, const char* key)
{
    const auto found = action.find(key);
    if (found == action.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<int>();
}

// The game after the moves; none when an entry is no number or no legal move.
std::optional<ReversiPosition> reversiReplay(const std::vector<std::string>& moves)
{
    // Replaying starts from the opening position, and the first entry that fails ends it.
    ReversiPosition position;
    for (const std::string& entry : moves) {
        const std::optional<int> point = reversiPointOf(entry);
        if (!point || !position.play(*point)) return std::nullopt;
    }
    return position;
}

std::vector<std::string> reversiMovesOf(const Json& position)
{
    std::vector<std::string> moves;
    if (const auto list = position.find("moves"); list != position.end() && list->is_array())
        for (const Json& entry : *list)
            if (entry.is_string()) moves.push_back(entry.get<std::string>());
    return moves;
}

} // namespace

Json ReversiReferee::start(int seats, const Json& options, GameRandom& random) const
{
    // The base comes first, because describe reads the moves and status of the position.
    Json position = TwoSeatReferee::start(seats, options, random);
    position["v"] = 2;
    describe(position);
    return position;
}

GameReferee::Outcome ReversiReferee::apply(const Json& position, int seat, const Json& action) const
{
    // The client places by row and column; the two-seat record plays it as a move. The rules pass by
    // themselves, so the server never offers a pass.
    Json move = action;
    const std::string type = textAt(action, "type");
    if (type == "place") {
        const std::optional<int> row = reversiIntAt(action, "row");
        const std::optional<int> col = reversiIntAt(action, "col");
        // Both ranges are checked before they are merged: row 2, column 3 is point 19, but row 0,
        // column 9 would pass as point 9, which is row 1, column 1.
        if (!row || !col || *row < 0 || *row >= 8 || *col < 0 || *col >= 8) return {std::nullopt, QStringLiteral("No such square")};
        move = Json{{"type", "move"}, {"point", *row * 8 + *col}};
    } else if (type == "pass") {
        return {std::nullopt, QStringLiteral("You may not pass")};
    }
    Outcome outcome = TwoSeatReferee::apply(position, seat, move);
    if (outcome.position) describe(*outcome.position);
    return outcome;
}

std::variant<TwoSeatReferee::Played, QString> ReversiReferee::play(const std::vector<std::string>& moves, const Json& action) const
{
    std::optional<ReversiPosition> position = reversiReplay(moves);
    if (!position) return QStringLiteral("The game's moves do not replay");
    const std::optional<int> point = reversiIntAt(action, "point");
    if (!point) return QStringLiteral("No such square");
    // Taken before the move is played, since playing it changes the side to move.
    const int mover = position->toMove();
    if (!position->play(*point)) return QStringLiteral("Illegal move");
    Played result;
    result.entry = std::to_string(*point);
    if (position->status() != reversi::ReversiStatus::playing) {
        result.end = "count";
        result.result = position->winner() == 0        ? Played::Result::draw
                        : position->winner() == mover ? Played::Result::moverWins
                                                      : Played::Result::moverLoses;
    }
    return result;
}

std::vector<Json> ReversiReferee::legalActions(const std::vector<std::string>& moves) const
{
    const std::optional<ReversiPosition> position = reversiReplay(moves);
    if (!position || position->status() != reversi::ReversiStatus::playing) return {};
    std::vector<Json> actions;
    // The reverse of the sum in apply: point 19 gives row 19 / 8 = 2 and column 19 % 8 = 3.
    for (const int p : position->legalMoves()) actions.push_back(Json{{"type", "place"}, {"row", p / 8}, {"col", p % 8}});
    return actions;
}

void ReversiReferee::describe(Json& position)
{
    const std::optional<ReversiPosition> game = reversiReplay(reversiMovesOf(position));
    // Moves that do not replay leave the position as it was.
    if (!game) return;
    Json cells = Json::array();
    for (const std::uint8_t cell : game->board()) cells.push_back(int(cell));
    position["board"] = std::move(cells);
    // "white_seat" is read as the seat that moves first.
    const int firstSeat = position.value("white_seat", 0) == 1 ? 1 : 0;
    // The seat that moves first plays black.
    position["seat_stones"] = firstSeat == 0 ? Json::array({"black", "white"}) : Json::array({"white", "black"});
    const std::optional<int> last = game->lastMove();
    position["last"] = last ? Json(*last) : Json();
    position["can_pass"] = false;
    // A finished game offers no choices, and its "turn" is left alone.
    if (position.value("status", "") != "playing") {
        position.erase("choices");
        return;
    }
    // After a pass the mover moves again: the seat to move follows the side the rules give.
    position["turn"] = game->toMove() == reversi::kReversiBlack ? firstSeat : 1 - firstSeat;
    Json choices = Json::array();
    for (const int p : game->legalMoves()) choices.push_back(p);
    position["choices"] = std::move(choices);
}

} // namespace kavo::gameserver
