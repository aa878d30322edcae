/*
 * Referees gomoku and renju without keeping a board between calls: the record of moves is replayed
 * from the start through GomokuPosition under the rule renju_ selects. apply turns a client's
 * place or pass into a numbered point and hands it to TwoSeatReferee; play judges one such move
 * against the replayed record, and legalActions lists what may follow it. start and apply finish
 * by having describe write the board and its related fields into the position, so those fields are
 * derived from the record and never read back as input.
 */
#include "server/gomoku_referee.h"

#include "base/errors.h"
#include "games/gomoku/gomoku_rules.h"

#include <charconv>

namespace kavo::gameserver {
namespace {

using gomoku::GomokuPosition;
using gomoku::GomokuRule;

std::optional<int> pointOf(const std::string& text)
{
    int value = 0;
    // from_chars accepts a leading minus, so "-1" (the pass) reads as a number. The end check
    // demands that the whole text was used: "12x" stops at the x and gives none, as does an empty
    // text.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The record of moves as points; none when an entry is no number.
std::optional<std::vector<int>> pointsOf(const std::vector<std::string>& moves)
{
    std::vector<int> points;
    for (const std::string& entry : moves) {
        const std::optional<int> p = pointOf(entry);
        if (!p) return std::nullopt;
        points.push_back(*p);
    }
    return points;
}

std::optional<GomokuPosition> replay(GomokuRule rule, const std::vector<std::string>& moves)
{
    const std::optional<std::vector<int>> points = pointsOf(moves);
    if (!points) return std::nullopt;
    // fromMoves reports a record it rejects by throwing ArgumentError; turned into an empty result
    // here, it lets callers treat unreadable and unplayable records alike.
    try {
        return GomokuPosition::fromMoves(rule, *points);
    } catch (const ArgumentError&) {
        return std::nullopt;
    }
}

} // namespace

Json GomokuReferee::start(int seats, const Json& options, GameRandom& random) const
{
    Json position = TwoSeatReferee::start(seats, options, random);
    position["v"] = 2;
    describe(position);
    return position;
}

GameReferee::Outcome GomokuReferee::apply(const Json& position, int seat, const Json& action) const
{
    // The client places by row and column and passes by name; the two-seat record plays them as moves.
    Json move = action;
    const std::string type = textAt(action, "type");
    if (type == "place") {
        const std::optional<int> row = refereeInt(action, "row");
        const std::optional<int> col = refereeInt(action, "col");
        // Both coordinates are checked before they are joined, since a bad pair could name another
        // point: row 0 with column kGomokuSize would come out as row 1, column 0, and row 0 with
        // column -1 as -1, the pass.
        if (!row || !col || *row < 0 || *row >= gomoku::kGomokuSize || *col < 0 || *col >= gomoku::kGomokuSize)
            return {std::nullopt, QStringLiteral("No such point")};
        move = Json{{"type", "move"}, {"point", *row * gomoku::kGomokuSize + *col}};
    } else if (type == "pass") {
        move = Json{{"type", "move"}, {"point", gomoku::kGomokuPass}};
    }
    Outcome outcome = TwoSeatReferee::apply(position, seat, move);
    if (outcome.position) describe(*outcome.position);
    return outcome;
}

std::variant<TwoSeatReferee::Played, QString> GomokuReferee::play(const std::vector<std::string>& moves, const Json& action) const
{
    const GomokuRule rule = renju_ ? GomokuRule::renju : GomokuRule::freestyle;
    std::optional<GomokuPosition> position = replay(rule, moves);
    if (!position) return QStringLiteral("The game's moves do not replay");
    const std::optional<int> point = refereeInt(action, "point");
    if (!point) return QStringLiteral("No such point");
    const bool played = *point == gomoku::kGomokuPass ? position->pass() : position->play(*point);
    if (!played) return *point == gomoku::kGomokuPass ? QStringLiteral("You may not pass") : QStringLiteral("Illegal move");
    Played result;
    // Written in the form pointOf reads, so the entry can be replayed later.
    result.entry = std::to_string(*point);
    if (position->status() == gomoku::GomokuStatus::won) {
        result.end = "line";
        result.result = Played::Result::moverWins;
    } else if (position->status() == gomoku::GomokuStatus::draw) {
        result.end = *point == gomoku::kGomokuPass ? "blocked" : "full";
        result.result = Played::Result::draw;
    }
    return result;
}

std::vector<Json> GomokuReferee::legalActions(const std::vector<std::string>& moves) const
{
    const std::optional<GomokuPosition> position = replay(renju_ ? GomokuRule::renju : GomokuRule::freestyle, moves);
    if (!position) return {};
    // A forced pass is the only action offered, so legalMoves is not asked.
    if (position->mustPass()) return {Json{{"type", "move"}, {"point", gomoku::kGomokuPass}}};
    std::vector<Json> actions;
    for (const int p : position->legalMoves()) actions.push_back(Json{{"type", "move"}, {"point", p}});
    return actions;
}

void GomokuReferee::describe(Json& position) const
{
    std::vector<std::string> moves;
    if (const auto list = position.find("moves"); list != position.end() && list->is_array())
        for (const Json& entry : *list)
            if (entry.is_string()) moves.push_back(entry.get<std::string>());
    const std::optional<GomokuPosition> game = replay(renju_ ? GomokuRule::renju : GomokuRule::freestyle, moves);
    if (!game) return;
    Json cells = Json::array();
    for (const std::uint8_t cell : game->board()) cells.push_back(int(cell));
    position["board"] = std::move(cells);
    // Despite its name, "white_seat" is read as the seat that moves first: with 1, seat 1 gets the
    // black stones and seat_stones becomes white, black. A missing value counts as seat 0.
    const int firstSeat = position.value("white_seat", 0) == 1 ? 1 : 0;
    // The seat that moves first plays Black.
    position["seat_stones"] = firstSeat == 0 ? Json::array({"black", "white"}) : Json::array({"white", "black"});
    const std::optional<int> last = game->lastMove();
    position["last"] = last ? Json(*last) : Json();
    Json line = Json::array();
    for (const int p : game->winLine()) line.push_back(p);
    position["winning_line"] = std::move(line);
    position["can_pass"] = game->mustPass();
    // The position may still carry choices from an earlier turn, so the key is erased once no pass
    // is forced.
    if (game->mustPass()) position["choices"] = Json::array();
    else position.erase("choices");
}

} // namespace kavo::gameserver
