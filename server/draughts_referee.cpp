/*
 * Referees draughts by replaying the whole list of recorded hops through the draughts library
 * whenever it needs a position, so nothing about a game is held between calls. A move arrives as
 * rows and columns, is turned into square numbers and handed to the two-seat base class, whose
 * record of hops is then replayed again to settle the turn and refresh the display fields. Those
 * fields are derived from the hops and are never read back to judge a move. The same listing of
 * next landing squares feeds both the legal actions and the targets shown to players.
 */
#include "server/draughts_referee.h"

#include "base/errors.h"
#include "games/draughts/draughts_position.h"
#include "games/draughts/draughts_rules.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace kavo::gameserver {
namespace {

using draughts::DraughtsPosition;
using draughts::DraughtsVariant;

// "12-21" as its two squares.
std::optional<std::pair<int, int>> hopOf(const std::string& entry)
{
    const std::size_t dash = entry.find('-');
    if (dash == std::string::npos) return std::nullopt;
    int from = 0;
    int to = 0;
    const char* begin = entry.data();
    const char* end = entry.data() + entry.size();
    // Each number must run right up to its delimiter: "12x-21" stops at the x and gives nothing.
    if (std::from_chars(begin, begin + dash, from).ptr != begin + dash) return std::nullopt;
    if (std::from_chars(begin + dash + 1, end, to).ptr != end) return std::nullopt;
    return std::pair(from, to);
}

// Plays the hops in order from the variant's opening position. One unreadable or refused hop voids
// the whole replay, so callers never see a half-played game.
std::optional<DraughtsPosition> replay(DraughtsVariant variant, const std::vector<std::string>& moves)
{
    DraughtsPosition position(variant);
    for (const std::string& entry : moves) {
        const std::optional<std::pair<int, int>> hop = hopOf(entry);
        if (!hop || !position.playHop(hop->first, hop->second)) return std::nullopt;
    }
    return position;
}

std::vector<std::string> movesIn(const Json& position)
{
    std::vector<std::string> moves;
    // A missing or non-array list counts as no moves, which replays to the opening position.
    if (const auto list = position.find("moves"); list != position.end() && list->is_array())
        for (const Json& entry : *list)
            if (entry.is_string()) moves.push_back(entry.get<std::string>());
    return moves;
}

const char* colourName(int colour) { return colour == draughts::kWhite ? "white" : "black"; }

// Per piece that may move now, its next landing squares in the order of the legal moves.
std::map<int, std::vector<int>> nextHops(const DraughtsPosition& position)
{
    std::map<int, std::vector<int>> hops;
    for (const draughts::DraughtsMove& move : position.legalMoves()) {
        // While a capture is under way the piece stands on the chain square, so its hops are filed
        // under that square.
        const int from = position.chainSquare() >= 0 ? position.chainSquare() : move.from;
        // Calling front() on an empty path would be undefined, so such a move is dropped first.
        if (move.path.empty()) continue;
        std::vector<int>& targets = hops[from];
        // Two capture routes can share their first landing and part later; that landing is listed
        // once.
        if (std::find(targets.begin(), targets.end(), move.path.front()) == targets.end()) targets.push_back(move.path.front());
    }
    return hops;
}

} // namespace

DraughtsReferee::DraughtsReferee(std::string_view gameId) : variant_(draughts::draughtsVariantForGameId(gameId)) {}

Json DraughtsReferee::start(int seats, const Json& options, GameRandom& random) const
{
    Json position = TwoSeatReferee::start(seats, options, random);
    position["v"] = 2;
    // With no hops yet this writes the opening board, a null last hop and the first mover's
    // targets.
    describe(position);
    return position;
}

GameReferee::Outcome DraughtsReferee::apply(const Json& position, int seat, const Json& action) const
{
    // The client names a hop by rows and columns; the two-seat record plays it by square numbers.
    Json hop = action;
    const int n = draughts::DraughtsRules::of(variant_).size;
    // Actions of other types go to the base class unchanged.
    if (textAt(action, "type") == "move") {
        const std::optional<int> fromRow = refereeInt(action, "from_row");
        const std::optional<int> fromCol = refereeInt(action, "from_col");
        const std::optional<int> row = refereeInt(action, "row");
        const std::optional<int> col = refereeInt(action, "col");
        const auto inside = [n](const std::optional<int>& v) { return v && *v >= 0 && *v < n; };
        // Row and column are checked separately because a column past the edge would otherwise
        // flatten into a square of the next row: with size 8, row 2 and column 9 would give 25,
        // which is row 3, column 1.
        if (!inside(fromRow) || !inside(fromCol) || !inside(row) || !inside(col)) return {std::nullopt, QStringLiteral("No such square")};
        hop = Json{{"type", "move"}, {"from", *fromRow * n + *fromCol}, {"to", *row * n + *col}};
    }
    Outcome outcome = TwoSeatReferee::apply(position, seat, hop);
    // A refusal carries no position, so there is nothing to describe.
    if (!outcome.position) return outcome;
    Json& next = *outcome.position;
    // A capture that goes on keeps the turn with the capturing seat.
    if (const std::optional<DraughtsPosition> game = replay(variant_, movesIn(next));
        game && game->status() == draughts::DraughtsStatus::playing && game->chainSquare() >= 0)
        next["turn"] = seat;
    // Runs last, so the board, last hop and targets match the hop just recorded.
    describe(next);
    return outcome;
}

// Judges one hop against the replayed record and returns either its entry, in the "from-to" form
// that hopOf reads back, or a refusal text.
std::variant<TwoSeatReferee::Played, QString> DraughtsReferee::play(const std::vector<std::string>& moves, const Json& action) const
{
    std::optional<DraughtsPosition> position = replay(variant_, moves);
    if (!position) return QStringLiteral("The game's moves do not replay");
    const std::optional<int> from = refereeInt(action, "from");
    const std::optional<int> to = refereeInt(action, "to");
    if (!from || !to) return QStringLiteral("No such square");
    // Read before the hop is played, since the turn may pass with it and the result below is told
    // from the mover's side.
    const int mover = position->turn();
    if (!position->playHop(*from, *to)) return QStringLiteral("Illegal move");
    Played result;
    result.entry = std::to_string(*from) + "-" + std::to_string(*to);
    result.from = draughts::draughtsSquareName(variant_, *from);
    result.to = draughts::draughtsSquareName(variant_, *to);
    if (position->status() != draughts::DraughtsStatus::playing) {
        result.end = position->reason().value_or("blocked");
        result.result = position->status() == draughts::DraughtsStatus::draw ? Played::Result::draw
                        : position->winner() == mover                       ? Played::Result::moverWins
                                                                            : Played::Result::moverLoses;
    }
    return result;
}

// Offers single hops, not whole captures, in the same row and column form that apply accepts.
std::vector<Json> DraughtsReferee::legalActions(const std::vector<std::string>& moves) const
{
    const std::optional<DraughtsPosition> position = replay(variant_, moves);
    if (!position) return {};
    const int n = position->size();
    std::vector<Json> actions;
    for (const auto& [from, targets] : nextHops(*position))
        for (int to : targets)
            actions.push_back(Json{{"type", "move"}, {"from_row", from / n}, {"from_col", from % n}, {"row", to / n}, {"col", to % n}});
    return actions;
}

void DraughtsReferee::describe(Json& position) const
{
    const std::optional<DraughtsPosition> game = replay(variant_, movesIn(position));
    // If the record does not replay, the fields stay as they were.
    if (!game) return;
    const int n = game->size();
    Json cells = Json::array();
    Json kings = Json::array();
    for (int square = 0; square < int(game->board().size()); ++square) {
        const std::uint8_t cell = game->board()[std::size_t(square)];
        // The colour list drops rank, so kings are listed separately by square number.
        cells.push_back(draughts::draughtsColorOf(cell));
        if (cell != 0 && draughts::draughtsIsKing(cell)) kings.push_back(square);
    }
    position["board"] = std::move(cells);
    position["kings"] = std::move(kings);
    // The seat that moves first plays the variant's first colour.
    const int firstSeat = position.value("white_seat", 0) == 1 ? 1 : 0;
    // The stored "white_seat" decides who moves first, whatever colour that is. With it at 1, seat
    // 1 gets the first colour and the array is second colour, then first, as it is indexed by
    // seat.
    const int first = draughts::DraughtsRules::of(variant_).firstToMove;
    const char* firstName = colourName(first);
    const char* secondName = colourName(draughts::draughtsOther(first));
    position["seat_stones"] = firstSeat == 0 ? Json::array({firstName, secondName}) : Json::array({secondName, firstName});
    if (!game->hops().empty()) {
        const draughts::DraughtsHop& hop = game->hops().back();
        Json captured = Json::array();
        // A negative square means the hop took nothing, leaving the list empty.
        if (hop.taken >= 0) captured.push_back(hop.taken);
        position["last"] = Json{{"row", hop.to / n},         {"col", hop.to % n},
                                {"from", Json{{"row", hop.from / n}, {"col", hop.from % n}}},
                                {"captured", std::move(captured)}, {"stone", colourName(hop.color)},
                                {"capturedWasKing", hop.takenWasKing}, {"crowned", hop.crowned}};
    } else {
        position["last"] = Json();
    }
    // Stays an empty array once the game is over.
    Json targets = Json::array();
    if (game->status() == draughts::DraughtsStatus::playing)
        for (const auto& [from, landings] : nextHops(*game))
            targets.push_back(Json{{"row", from / n}, {"col", from % n}, {"targets", landings}});
    position["move_targets"] = std::move(targets);
}

} // namespace kavo::gameserver
