/*
 * Runs a Go game as a JSON position that holds the whole state, so the referee itself keeps only
 * the board size. Whenever the board is needed, the recorded moves are replayed through the go
 * library with the stored handicap and komi. A stone or pass is turned into a flat point number,
 * checked against that replay, recorded by the two-seat base class, and then the derived fields
 * are written afresh. Two passes either settle the game at once or open a count, which the
 * players' marks and acceptances, a resumption or the deadline bring to an end.
 */
#include "server/go_referee.h"

#include "base/errors.h"
#include "games/go/go_marking.h"
#include "games/go/go_position.h"
#include "games/go/go_score.h"

#include <algorithm>
#include <charconv>

namespace kavo::gameserver {
namespace {

using go::GoPosition;

// How long the players have to agree on the count.
constexpr std::int64_t kCountingMillis = 120'000;

// The whole text must be one decimal number: "40" and "-1" are read, while "", "4x" and numbers
// too large for an int give none.
std::optional<int> numberIn(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A missing or malformed list reads as no moves, which replays as a fresh board, and entries that
// are not strings are skipped.
std::vector<std::string> recordOf(const Json& position)
{
    std::vector<std::string> moves;
    if (const auto list = position.find("moves"); list != position.end() && list->is_array())
        for (const Json& entry : *list)
            if (entry.is_string()) moves.push_back(entry.get<std::string>());
    return moves;
}

int handicapOf(const Json& position) { return std::max(0, refereeInt(position, "handicap").value_or(0)); }

std::optional<double> komiOf(const Json& position)
{
    const auto found = position.find("komi");
    if (found == position.end() || !found->is_number()) return std::nullopt;
    return found->get<double>();
}

// One unreadable entry voids the whole replay, and so does a KavoError from the library. Callers
// see none in both cases and must handle it before they touch the board.
std::optional<GoPosition> replayed(int size, const std::vector<std::string>& moves, int handicap, std::optional<double> komi)
{
    std::vector<int> points;
    for (const std::string& entry : moves) {
        const std::optional<int> p = numberIn(entry);
        if (!p) return std::nullopt;
        points.push_back(*p);
    }
    try {
        return GoPosition::fromMoves(size, points, handicap, komi);
    } catch (const KavoError&) {
        return std::nullopt;
    }
}

std::optional<GoPosition> replayed(int size, const Json& position)
{
    return replayed(size, recordOf(position), handicapOf(position), komiOf(position));
}

const char* stoneName(int stone) { return stone == go::kGoWhite ? "white" : "black"; }

// The inverse of row * size + col: on 9 lines point 40 is row 4, column 4.
Json pointJson(int size, int point) { return Json{{"row", point / size}, {"col", point % size}}; }

// Reads the marks back as flat points; on 9 lines row 2, column 3 becomes 21. Marks off the board
// are dropped, so the result can index the board.
std::vector<int> deadOf(const Json& position, int size)
{
    std::vector<int> dead;
    const Json& scoring = position.contains("scoring") ? position["scoring"] : Json();
    if (!scoring.is_object() || !scoring.contains("dead") || !scoring["dead"].is_array()) return dead;
    for (const Json& entry : scoring["dead"]) {
        const std::optional<int> row = refereeInt(entry, "row");
        const std::optional<int> col = refereeInt(entry, "col");
        if (row && col && *row >= 0 && *row < size && *col >= 0 && *col < size) dead.push_back(*row * size + *col);
    }
    return dead;
}

// Both acceptances start as false, so building the scoring object anew also withdraws an
// acceptance already given.
Json openScoring(const std::vector<int>& dead, int size)
{
    Json marks = Json::array();
    for (const int point : dead) marks.push_back(pointJson(size, point));
    return Json{{"dead", std::move(marks)}, {"accepted", Json::array({false, false})}};
}

// Falls back to seat 0 unless the second entry names the stone. With seat_stones of white, black,
// a win for black gives seat 1.
int seatOfStone(const Json& position, int stone)
{
    const Json& stones = position.contains("seat_stones") ? position["seat_stones"] : Json();
    if (stones.is_array() && stones.size() == 2 && stones[1] == stoneName(stone)) return 1;
    return 0;
}

// "scoring" has three states: absent when the room counts without agreement, null when it counts
// by agreement but play goes on, and an object while a count is open. Only the last one passes
// here.
bool countingOpen(const Json& position)
{
    return position.is_object() && position.value("status", "") == "playing" && position.contains("scoring") &&
           position["scoring"].is_object();
}

// None means either that no count is open or that the open one has no time yet, so callers that
// care check countingOpen first.
std::optional<std::int64_t> deadlineOf(const Json& position)
{
    if (!countingOpen(position)) return std::nullopt;
    const auto found = position["scoring"].find("deadline_at");
    if (found == position["scoring"].end() || !found->is_number_integer()) return std::nullopt;
    return found->get<std::int64_t>();
}

// The area count ends the game: the side ahead wins (komi's half point leaves no tie). "result" tells an
// agreed count from one at the deadline.
void settle(Json& position, const GoPosition& game, const std::vector<int>& dead, const char* result = "agreed")
{
    // Dead stones are handed to the score and not taken off the stored board, so "board" still
    // shows them after the game ends.
    const go::GoScore score = game.score(dead);
    const int winner = seatOfStone(position, score.blackWins() ? go::kGoBlack : go::kGoWhite);
    position["status"] = "finished";
    position["reason"] = "territory";
    position["winner"] = winner;
    position["draw_offer"] = Json();
    position["scores"] = Json{{"black", score.black}, {"white", score.white}, {"komi", score.komi}};
    // Only a game with an open count gets a "result"; a game settled straight from two passes has
    // no scoring object to hold it.
    if (position.contains("scoring") && position["scoring"].is_object()) position["scoring"]["result"] = result;
}

} // namespace

Json GoReferee::start(int seats, const Json& options, GameRandom& random) const
{
    Json position = TwoSeatReferee::start(seats, options, random);
    position["v"] = 2;
    const int handicap = std::clamp(refereeInt(options, "handicap").value_or(0), 0, size_ == 9 ? 5 : 9);
    const std::string colors = options.is_object() && options.contains("colors") && options["colors"].is_string()
                                   ? options["colors"].get<std::string>()
                                   : std::string("random");
    // "colors" names the seat that moves first; the host holds seat 0.
    int first = position["white_seat"].get<int>();
    // Any other value keeps the seat the base class chose. "white_seat" here holds the seat that
    // moves first, whatever its stones; the colours are in "seat_stones".
    if (colors == "host_white") first = 0;
    else if (colors == "guest_first") first = 1;
    position["white_seat"] = first;
    position["turn"] = first;
    // A handicap of 1 still lets Black begin; from 2 on White does. With handicap 2 and seat 0
    // first, "seat_stones" becomes white, black. Taking the first stone from 3 gives the other
    // colour because the two constants add up to 3.
    const int firstStone = handicap >= 2 ? go::kGoWhite : go::kGoBlack;
    position["seat_stones"] = first == 0 ? Json::array({stoneName(firstStone), stoneName(3 - firstStone)})
                                         : Json::array({stoneName(3 - firstStone), stoneName(firstStone)});
    if (handicap > 0) position["handicap"] = handicap;
    const GoPosition game(size_, handicap);
    // The komi the library picks for this size and handicap is stored, so that each later replay
    // and the final score use the same value.
    position["komi"] = game.komi();
    // By agreement the players count; otherwise two passes count the board as it stands.
    const bool agree = options.is_object() && options.value("scoring", "") == "agree";
    // The null matters: apply looks at whether the key exists to decide how two passes end, so it
    // must stay in place for the whole game.
    if (agree) position["scoring"] = Json();
    describe(position);
    return position;
}

GameReferee::Outcome GoReferee::apply(const Json& position, int seat, const Json& action) const
{
    const std::string type = textAt(action, "type");
    const bool counting = position.is_object() && position.contains("scoring") && position["scoring"].is_object();
    if (type == "toggle_dead" || type == "accept_score" || type == "resume") return count(position, seat, action);
    Json move = action;
    if (type == "place" || type == "pass") {
        if (counting) return {std::nullopt, QStringLiteral("The stones are being counted")};
        if (type == "pass") {
            // A pass goes through the same "move" path as a stone, so the record, the turn and the
            // two-pass check treat both alike.
            move = Json{{"type", "move"}, {"point", go::kGoPass}};
        } else {
            const std::optional<int> row = refereeInt(action, "row");
            const std::optional<int> col = refereeInt(action, "col");
            if (!row || !col || *row < 0 || *row >= size_ || *col < 0 || *col >= size_) return {std::nullopt, QStringLiteral("No such point")};
            move = Json{{"type", "move"}, {"point", *row * size_ + *col}};
        }
    } else if (type == "move" && counting) {
        return {std::nullopt, QStringLiteral("The stones are being counted")};
    }
    // The Go rules are asked only when this seat is to move in a running game. Everything else,
    // such as a move out of turn, a draw offer or a resignation, is left for the base class to
    // judge.
    if (textAt(move, "type") == "move" && position.is_object() && position.value("status", "") == "playing" &&
        refereeInt(position, "turn") == seat) {
        const std::optional<int> point = refereeInt(move, "point");
        if (!point) return {std::nullopt, QStringLiteral("No such point")};
        if (const std::optional<QString> refused = refusal(position, *point)) return {std::nullopt, *refused};
    }
    Outcome outcome = TwoSeatReferee::apply(position, seat, move);
    if (!outcome.position) return outcome;
    Json& next = *outcome.position;
    // The base class has just changed the record, so the board, captures and legal points must be
    // derived again before anyone reads them.
    describe(next);
    if (next.value("status", "") == "playing" && textAt(move, "type") == "move") {
        // Replayed from the new position, so that the move just recorded is counted in the
        // history.
        const std::optional<GoPosition> game = replayed(size_, next);
        // The two passes must both follow the last resumption.
        const int sinceResumed = int(game ? game->history().size() : 0) - refereeInt(next, "resumed_at").value_or(0);
        // Suppose play resumed after 50 moves, the last two being passes. One more pass makes 51,
        // only 1 since the resumption, so no count opens; a further pass makes 2 and opens it.
        if (game && game->bothPassed() && sinceResumed >= 2) {
            if (next.contains("scoring")) {
                next["scoring"] = openScoring({}, size_);
                // While the stones are counted neither seat is to move, so the turn is removed; a
                // resumption puts it back.
                next.erase("turn");
            } else {
                // With no dead stones named, every stone on the board counts as alive.
                settle(next, *game, {});
            }
        }
    }
    return outcome;
}

// The turn is not consulted: either seat may mark, accept or resume at any moment of an open
// count. Any type other than the two handled first is treated as a mark.
GameReferee::Outcome GoReferee::count(const Json& position, int seat, const Json& action) const
{
    if (!position.is_object() || position.value("status", "") != "playing") return {std::nullopt, QStringLiteral("The game is over")};
    if (seat < 0 || seat > 1) return {std::nullopt, QStringLiteral("Only a player can play")};
    if (!position.contains("scoring") || !position["scoring"].is_object()) return {std::nullopt, QStringLiteral("Nothing is being counted")};
    const std::optional<GoPosition> game = replayed(size_, position);
    if (!game) return {std::nullopt, QStringLiteral("The game's moves do not replay")};
    Json next = position;
    const std::string type = textAt(action, "type");
    std::vector<int> dead = deadOf(position, size_);
    if (type == "resume") {
        // Play goes on from where the passes left it; the marks are forgotten.
        next["scoring"] = Json();
        // The history length at this moment becomes the mark from which apply counts new passes,
        // which keeps the old two from reopening the count at once.
        next["resumed_at"] = int(game->history().size());
        // The turn was erased when the count opened, so it is derived from the replay: the colour
        // to move, mapped to its seat.
        next["turn"] = seatOfStone(next, game->toMove());
        return {next, {}};
    }
    if (type == "accept_score") {
        next["scoring"]["accepted"][std::size_t(seat)] = true;
        // The first acceptance only sets its flag; the second one settles the game with the marks
        // both seats accepted.
        if (next["scoring"]["accepted"][std::size_t(1 - seat)] == true) settle(next, *game, dead);
        return {next, {}};
    }
    const std::optional<int> row = refereeInt(action, "row");
    const std::optional<int> col = refereeInt(action, "col");
    if (!row || !col || *row < 0 || *row >= size_ || *col < 0 || *col >= size_) return {std::nullopt, QStringLiteral("No such point")};
    const int point = *row * size_ + *col;
    // The bounds check above must come first, since the point indexes the board here.
    if (game->board()[std::size_t(point)] == go::kGoEmpty) return {std::nullopt, QStringLiteral("No stone there")};
    dead = textAt(action, "scope") == "region" ? go::goMarkDead(dead, go::goRegionStones(game->board(), size_, point))
                                               : go::goToggleDead(game->board(), size_, dead, point);
    // A changed count asks both players again, under the same deadline.
    next["scoring"] = openScoring(dead, size_);
    // openScoring builds an object without a deadline. If the old one were not carried over,
    // applyAt would stamp a new one, and each changed mark would buy another two minutes.
    if (position["scoring"].contains("deadline_at")) next["scoring"]["deadline_at"] = position["scoring"]["deadline_at"];
    return {next, {}};
}

GameReferee::Outcome GoReferee::applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const
{
    Outcome outcome = apply(position, seat, action);
    // Stamped only when missing, so the action that opens the count sets the time and later ones
    // leave it alone. A count opened at 1,000,000 ends at 1,120,000.
    if (outcome.position && countingOpen(*outcome.position) && !deadlineOf(*outcome.position))
        (*outcome.position)["scoring"]["deadline_at"] = moment.nowMillis + kCountingMillis;
    return outcome;
}

Json GoReferee::view(const Json& position, int, std::int64_t nowMillis) const
{
    Json shown = position;
    if (!shown.is_object()) return shown;
    // Works on a copy, so the server time never enters the stored position. Other members of an
    // existing clock object are kept.
    if (!shown.contains("clock") || !shown["clock"].is_object()) shown["clock"] = Json::object();
    shown["clock"]["server_now"] = nowMillis;
    return shown;
}

std::optional<Json> GoReferee::sharedPhase(const Json& position) const
{
    // Both players accept one count at once; a changed mark or a resumption begins another.
    if (!countingOpen(position)) return std::nullopt;
    // Equal values mean the same phase. The "accepted" flags are left out on purpose: one player's
    // acceptance must not start a new phase, or the other's, sent at the same time, would count as
    // late.
    return Json::array({"scoring", position["scoring"].value("dead", Json::array()), position.value("resumed_at", Json()),
                        position.value("moves", Json::array()).size()});
}

std::optional<std::int64_t> GoReferee::wakeAt(const Json& position) const
{
    // A record that does not replay cannot be counted: no wake-up that would find nothing to do.
    if (!countingOpen(position) || !replayed(size_, position)) return std::nullopt;
    // A count without a deadline answers 0, a time already past, so it is due at once; advance
    // then stamps the deadline, and the next call returns that.
    return deadlineOf(position).value_or(0);
}

std::optional<Json> GoReferee::advance(const Json& position, const GameMoment& moment) const
{
    if (!countingOpen(position)) return std::nullopt;
    Json next = position;
    const std::optional<std::int64_t> deadline = deadlineOf(position);
    if (!deadline) {
        next["scoring"]["deadline_at"] = moment.nowMillis + kCountingMillis;
        return next;
    }
    // A deadline equal to the present moment has come; only a later one leaves the position
    // unchanged.
    if (*deadline > moment.nowMillis) return std::nullopt;
    const std::optional<GoPosition> game = replayed(size_, position);
    if (!game) return std::nullopt;
    // The marks standing at the deadline are used, whether or not anyone accepted them.
    settle(next, *game, deadOf(position, size_), "timeout");
    return next;
}

std::optional<Json> GoReferee::botAction(const Json& position, int seat, GameRandom& random) const
{
    // A computer seat agrees to whatever count is on the table.
    if (position.is_object() && position.value("status", "") == "playing" && position.contains("scoring") &&
        position["scoring"].is_object()) {
        const Json& accepted = position["scoring"]["accepted"];
        if (seat >= 0 && seat < 2 && accepted.is_array() && accepted.size() == 2 && accepted[std::size_t(seat)] != true)
            return Json{{"type", "accept_score"}};
        // Once its acceptance stands, the computer seat has nothing to do until a changed mark
        // clears the flags, so a caller that loops over its turns comes to an end.
        return std::nullopt;
    }
    if (!position.is_object() || position.value("status", "") != "playing" || refereeInt(position, "turn") != seat) return std::nullopt;
    // An offer from the other seat is declined before any move is chosen; the seat's own offer
    // does not hold it up.
    if (const std::optional<int> offer = refereeInt(position, "draw_offer"); offer && *offer != seat) return Json{{"type", "draw_decline"}};
    const std::optional<GoPosition> game = replayed(size_, position);
    if (!game) return std::nullopt;
    // Any legal stone, or a pass: the computer seat passes when it draws one, or has nothing left.
    std::vector<int> points = game->legalMoves();
    // The added pass keeps the list from being empty, so the remainder below never divides by
    // zero. With 81 legal points there are 82 equally weighted entries.
    points.push_back(go::kGoPass);
    const int point = points[std::size_t(random() % points.size())];
    return point == go::kGoPass ? Json{{"type", "pass"}} : Json{{"type", "place"}, {"row", point / size_}, {"col", point % size_}};
}

std::variant<TwoSeatReferee::Played, QString> GoReferee::play(const std::vector<std::string>&, const Json& action) const
{
    // The apply step judged the move with the room's handicap and komi, which the record alone lacks.
    const std::optional<int> point = refereeInt(action, "point");
    if (!point) return QStringLiteral("No such point");
    Played result;
    // The entry is the flat point in decimal, the form numberIn reads back on replay: "40" for the
    // centre of 9 lines.
    result.entry = std::to_string(*point);
    return result;
}

std::vector<Json> GoReferee::legalActions(const std::vector<std::string>&) const
{
    // The computer's moves need the room's handicap: botAction reads them from the position.
    return {};
}

std::optional<QString> GoReferee::refusal(const Json& position, int point) const
{
    if (point == go::kGoPass) return std::nullopt;
    // The range is checked before the library sees the point, because a raw "move" action brings
    // its number straight from the caller.
    if (point < 0 || point >= size_ * size_) return QStringLiteral("No such point");
    const std::optional<GoPosition> game = replayed(size_, position);
    if (!game) return QStringLiteral("The game's moves do not replay");
    const std::optional<go::GoIllegal> illegal = game->illegalReason(point);
    if (!illegal) return std::nullopt;
    if (*illegal == go::GoIllegal::occupied) return QStringLiteral("The point is taken");
    if (*illegal == go::GoIllegal::ko) return QStringLiteral("Ko: the stone may not be retaken yet");
    // Reached for every reason other than an occupied point or ko.
    return QStringLiteral("The stone would have no liberty");
}

void GoReferee::describe(Json& position) const
{
    const std::optional<GoPosition> game = replayed(size_, position);
    // When the record does not replay, the fields stay as they were.
    if (!game) return;
    Json cells = Json::array();
    for (const std::uint8_t cell : game->board()) cells.push_back(int(cell));
    position["board"] = std::move(cells);
    // Passes are moves in the history, so they count here too.
    position["move_count"] = int(game->history().size());
    position["captures"] = Json{{"black", game->captures()[go::kGoBlack]}, {"white", game->captures()[go::kGoWhite]}};
    if (game->history().empty()) {
        position["last"] = Json();
    } else {
        const go::GoMove& last = game->history().back();
        if (last.point < 0) {
            position["last"] = Json{{"kind", "pass"}, {"stone", stoneName(last.colour)}};
        } else {
            Json captured = Json::array();
            for (const int p : last.captured) captured.push_back(pointJson(size_, p));
            Json made = pointJson(size_, last.point);
            made["stone"] = stoneName(last.colour);
            made["captured"] = std::move(captured);
            position["last"] = std::move(made);
        }
    }
    Json choices = Json::array();
    // The choices are flat point numbers, unlike the row and column pairs used for the last move
    // and its captures.
    for (const int p : game->legalMoves()) choices.push_back(p);
    position["choices"] = std::move(choices);
}

} // namespace kavo::gameserver
