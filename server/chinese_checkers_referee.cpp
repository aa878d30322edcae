/*
 * Runs a Chinese checkers table as a series of JSON positions: a step copies the position it is
 * given and hands back a changed one. For a move or a resignation, the record is replayed into a
 * CcGame, the step is played there and appended to the record, and describe rewrites the fields
 * derived from the match. The append comes before describe, which reads the record for its last
 * move, and restartTurn comes after it because it reads the turn and status just written. The
 * bots, trusted, timeouts and rematch lists are not in the record, so they survive only by being
 * carried over in the copy.
 */
#include "server/chinese_checkers_referee.h"

#include "base/errors.h"
#include "games/chinese_checkers/chinese_checkers_ai.h"
#include "games/chinese_checkers/chinese_checkers_game.h"
#include "games/chinese_checkers/chinese_checkers_geo.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace kavo::gameserver {
namespace {

using chinese_checkers::CcGame;
using chinese_checkers::CcRuleError;

// Indexed by camp number, not by seat: describe looks up both the marbles and the seats' colours
// through seatCamps.
const char* const kCcColourNames[] = {"red", "orange", "yellow", "green", "blue", "purple"};

// The largest table size of the rules that the room's seats hold.
int tableSize(int seats)
{
    // Sizes are tried from the largest down, so five seats give a table of four, and fewer than
    // three fall through to two.
    for (const int size : {6, 4, 3}) {
        if (seats >= size) return size;
    }
    return 2;
}

// Holes are numbered row by row, so the quotient by the grid width is the row and the remainder
// the column.
Json pointJson(int hole) { return Json{{"row", hole / chinese_checkers::kCcGrid}, {"col", hole % chinese_checkers::kCcGrid}}; }

Json pathJson(const std::vector<int>& path)
{
    Json list = Json::array();
    for (const int hole : path) list.push_back(pointJson(hole));
    return list;
}

std::optional<int> holeOf(const Json& action, const char* rowKey, const char* colKey)
{
    const std::optional<int> row = refereeInt(action, rowKey);
    const std::optional<int> col = refereeInt(action, colKey);
    // Row and column are checked one by one before they are joined, as a column past the edge
    // could otherwise land on a hole of another row. Only the grid's bounds are checked here;
    // whether the move is legal is left to CcGame::play.
    if (!row || !col || *row < 0 || *row >= chinese_checkers::kCcGrid || *col < 0 || *col >= chinese_checkers::kCcGrid) return std::nullopt;
    return chinese_checkers::ccIndex(*row, *col);
}

// The match the record leads to: [seat, from, to] for a move, [seat, from, to, true] for one the server made
// for a person, [seat] for a seat that left the race.
std::optional<CcGame> replay(const Json& position)
{
    const std::optional<int> players = refereeInt(position, "players");
    if (!players) return std::nullopt;
    try {
        // These are the same arguments startTable uses for a fresh match. The two must stay alike,
        // since recorded moves only make sense from the start they were played from.
        CcGame game(*players, std::vector<bool>(std::size_t(*players), false), 0);
        // A position without a record array replays as the opening position, with no move made.
        if (const auto record = position.find("record"); record != position.end() && record->is_array()) {
            for (const Json& entry : *record) {
                if (!entry.is_array() || entry.empty() || !entry[0].is_number_integer()) return std::nullopt;
                const int seat = entry[0].get<int>();
                // The length of an entry tells its kind. The fourth element of a move made by the
                // server is not read here, because it changes nothing on the board; only
                // lastMoveAutomatic looks at it.
                if (entry.size() == 1) game.retire(seat);
                else if ((entry.size() == 3 || entry.size() == 4) && entry[1].is_number_integer() && entry[2].is_number_integer())
                    (void)game.play(seat, entry[1].get<int>(), entry[2].get<int>());
                else return std::nullopt;
            }
        }
        return game;
    } catch (const KavoError&) {
        // An error part of the way through drops the whole match, so callers get either the
        // complete replay or nothing.
        return std::nullopt;
    }
}

// Whether the record's last move was made by the server for a person.
bool lastMoveAutomatic(const Json& position)
{
    const auto record = position.find("record");
    if (record == position.end() || !record->is_array()) return false;
    // Searched from the end, passing over one-element entries, since a seat leaving the race is
    // not a move. With the record [[0,5,9],[1,7,8,true],[0]] the last move is that of seat 1, and
    // the answer is true.
    for (auto entry = record->rbegin(); entry != record->rend(); ++entry) {
        if (entry->is_array() && entry->size() >= 3) return entry->size() == 4;
    }
    return false;
}

// Writes what the match shows into the position; the record and the seats' wishes stay as they are.
void describe(Json& position, const CcGame& game)
{
    // Holds the camp number of the marble in each hole, with -1 for an empty one, which becomes
    // null in the board.
    std::vector<int> cells(chinese_checkers::kCcCells, -1);
    for (int seat = 0; seat < game.players(); ++seat) {
        for (const int hole : game.pieces()[std::size_t(seat)]) cells[std::size_t(hole)] = game.seatCamps()[std::size_t(seat)];
    }
    Json board = Json::array();
    for (const int c : cells) board.push_back(c >= 0 ? Json(kCcColourNames[c]) : Json());
    Json camps = Json::array();
    Json colours = Json::array();
    Json progress = Json::array();
    for (int seat = 0; seat < game.players(); ++seat) {
        const int camp = game.seatCamps()[std::size_t(seat)];
        camps.push_back(camp);
        colours.push_back(kCcColourNames[camp]);
        progress.push_back(Json{{"seat", seat}, {"in_camp", game.inCamp(seat)}, {"distance", game.distance(seat)}});
    }
    const bool playing = game.status() == "playing";
    Json targets = Json::array();
    // Once the match is over the list stays empty. While it runs, each marble of the list carries
    // its own targets, and each target the path that leads to it.
    if (playing) {
        for (const auto& [from, reach] : game.targets()) {
            Json list = Json::array();
            for (const auto& [to, path] : reach) list.push_back(Json{{"row", to / chinese_checkers::kCcGrid}, {"col", to % chinese_checkers::kCcGrid}, {"path", pathJson(path)}});
            Json marble = pointJson(from);
            marble["targets"] = std::move(list);
            targets.push_back(std::move(marble));
        }
    }
    position["board"] = std::move(board);
    position["seat_camps"] = std::move(camps);
    position["seat_colors"] = std::move(colours);
    position["progress"] = std::move(progress);
    position["move_targets"] = std::move(targets);
    // Every status of the match other than playing is written as "won"; how it ended is told by
    // the reason and the winner, either of which may be null.
    position["status"] = playing ? "playing" : "won";
    // The turn is null once the match is over, and restartTurn then sets no deadline.
    position["turn"] = playing && game.turn() ? Json(*game.turn()) : Json();
    position["winner"] = game.winner() ? Json(*game.winner()) : Json();
    position["reason"] = game.reason() ? Json(*game.reason()) : Json();
    position["finished"] = game.finished();
    position["retired"] = game.retired();
    position["moves"] = game.moves();
    position["move_limit"] = game.moveLimit();
    // The "auto" flag comes from the record inside this same position, so the caller must have
    // appended the move already, or the flag would describe the move before it.
    if (const auto& last = game.last()) {
        position["last"] = Json{{"seat", last->seat}, {"from", pointJson(last->from)}, {"to", pointJson(last->to)}, {"path", pathJson(last->path)},
                                {"auto", lastMoveAutomatic(position)}};
    } else {
        position["last"] = Json();
    }
    if (const auto& ranking = game.ranking()) {
        Json rows = Json::array();
        for (const auto& row : *ranking)
            rows.push_back(Json{{"seat", row.seat}, {"rank", row.place}, {"state", row.state}, {"in_camp", row.inCamp}, {"distance", row.distance}});
        position["ranking"] = std::move(rows);
    } else {
        position["ranking"] = Json();
    }
}

std::string typeOf(const Json& action)
{
    // A missing type, or one that is not a string, becomes an empty string, which matches no
    // action.
    const auto found = action.find("type");
    return found != action.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Per-seat flags of the position under the key, one per seat; missing ones are false.
std::vector<bool> flagsOf(const Json& position, const char* key, int players)
{
    // A negative count is raised to zero before the cast, which would otherwise turn it into a
    // huge size. The result has exactly one flag per seat whatever the stored list looks like, so
    // callers may index it with any seat they have checked against players.
    std::vector<bool> flags(std::size_t(std::max(players, 0)), false);
    if (const auto found = position.find(key); found != position.end() && found->is_array()) {
        for (std::size_t seat = 0; seat < flags.size() && seat < found->size(); ++seat)
            flags[seat] = (*found)[seat].is_boolean() && (*found)[seat].get<bool>();
    }
    return flags;
}

std::vector<int> countsOf(const Json& position, const char* key, int players)
{
    // Sized like the result of flagsOf; a stored element that is not an integer counts as zero.
    std::vector<int> counts(std::size_t(std::max(players, 0)), 0);
    if (const auto found = position.find(key); found != position.end() && found->is_array()) {
        for (std::size_t seat = 0; seat < counts.size() && seat < found->size(); ++seat)
            counts[seat] = (*found)[seat].is_number_integer() ? (*found)[seat].get<int>() : 0;
    }
    return counts;
}

std::optional<std::int64_t> millisAt(const Json& position, const char* key)
{
    const auto found = position.find(key);
    if (found == position.end() || !found->is_number_integer()) return std::nullopt;
    // Read as 64 bits, because an int of 32 bits overflows after about 24.8 days counted in
    // milliseconds.
    return found->get<std::int64_t>();
}

// Whether the server plays the seat's turns: a computer seat or one on auto-play.
bool playedByServer(const Json& position, int seat, int players)
{
    // The seat indexes both lists unchecked, so callers must first make sure that it lies between
    // 0 and players - 1.
    return flagsOf(position, "bots", players)[std::size_t(seat)] || flagsOf(position, "trusted", players)[std::size_t(seat)];
}

// The turn's deadline counted from the moment; none once the game is over.
void restartTurn(Json& position, std::int64_t nowMillis)
{
    const std::optional<int> players = refereeInt(position, "players");
    const std::optional<int> turn = refereeInt(position, "turn");
    // Noted even when the game has ended and there is no deadline; apply later takes this as its
    // time.
    position["changed_at"] = nowMillis;
    if (!players || !turn || *turn < 0 || *turn >= *players || position.value("status", "") != "playing") {
        position["deadline_at"] = Json();
        return;
    }
    // The "trusted" flag must already be stored when this runs, as it decides the length of the
    // turn. From 50000, a person gets until 80000 and a seat played by the server until 51000.
    position["deadline_at"] = nowMillis + (playedByServer(position, *turn, *players) ? ChineseCheckersReferee::computerMillis
                                                                                      : ChineseCheckersReferee::personMillis);
}

// The move the server makes for the seat to move: the opponent's first level, else the first legal move.
std::optional<std::pair<int, int>> serverMove(const CcGame& game, int seat, GameRandom& random)
{
    // Seats that have finished and seats that have left are handed over together as those no
    // longer racing.
    std::vector<int> out = game.finished();
    out.insert(out.end(), game.retired().begin(), game.retired().end());
    std::optional<std::pair<int, int>> pick;
    try {
        // The shift drops one bit of the draw, so that even a full 64-bit value stays non-negative
        // as a signed seed.
        pick = chinese_checkers::ccAiPick(1, out, game.pieces(), game.players(), seat, std::int64_t(random() >> 1));
    } catch (const KavoError&) {
        // A failure of the opponent is not passed on; the choice falls to the first legal move
        // below.
        pick.reset();
    }
    if (pick) return pick;
    const auto targets = game.targets();
    if (targets.empty() || targets.begin()->second.empty()) return std::nullopt;
    // The first marble listed goes to the first of its targets, so this choice uses no chance and
    // is the same for the same position.
    return std::pair{targets.begin()->first, targets.begin()->second.begin()->first};
}

// Whether the position is the referee's own, with the record it is replayed from; a room state set from
// outside (a saved snapshot) is shown as it is and never moves on by itself.
bool refereed(const Json& position)
{
    if (!position.is_object()) return false;
    const auto record = position.find("record");
    return record != position.end() && record->is_array();
}

} // namespace

Json ChineseCheckersReferee::start(int seats, const Json& options, GameRandom& random) const
{
    // No computers, time 0 and round 1.
    return startTable(GameTable{std::vector<bool>(std::size_t(std::max(seats, 0)), false), 0, 1}, options, random);
}

Json ChineseCheckersReferee::startTable(const GameTable& table, const Json&, GameRandom&) const
{
    // This may be fewer than the seats at the table, and everything below is sized by it rather
    // than by the seats.
    const int players = tableSize(table.seats());
    // Open seats are played by computers: the host started without waiting for them.
    std::vector<bool> bots = table.computers;
    // Cuts off the flags of seats beyond the table size, or fills missing ones in as persons.
    bots.resize(std::size_t(players), false);
    for (std::size_t seat = 0; seat < bots.size() && seat < table.open.size(); ++seat) bots[seat] = bots[seat] || table.open[seat];
    const std::vector<bool> none(std::size_t(players), false);
    Json position{{"v", 3},
                  {"players", players},
                  {"record", Json::array()},
                  {"round", table.round},
                  {"rematch", Json(none)},
                  {"bots", Json(bots)},
                  {"trusted", Json(none)},
                  {"timeouts", Json(std::vector<int>(std::size_t(players), 0))}};
    describe(position, CcGame(players, none, 0));
    restartTurn(position, table.nowMillis);
    return position;
}

GameReferee::Outcome ChineseCheckersReferee::apply(const Json& position, int seat, const Json& action) const
{
    GameRandom random(std::uint64_t(position.is_object() ? position.value("record", Json::array()).size() : 0));
    // With the time of the last change instead of a clock, the result depends on the position and
    // the action alone. If changed_at is 50000 and the turn passes to a person, the deadline
    // becomes 80000, whenever the call is made.
    const std::int64_t at = position.is_object() ? millisAt(position, "changed_at").value_or(0) : 0;
    return applyAt(position, seat, action, GameMoment{at, random});
}

GameReferee::Outcome ChineseCheckersReferee::applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const
{
    // Taken before the status check, since a rematch is the one action meant for a game that is
    // over.
    if (typeOf(action) == "rematch") return rematch(position, seat, moment);
    if (!position.is_object() || position.value("status", "") != "playing") return {std::nullopt, QStringLiteral("The game is over")};
    // Legality is judged on the match replayed from the record, not on the board stored in the
    // position.
    std::optional<CcGame> game = replay(position);
    if (!game) return {std::nullopt, QStringLiteral("The game cannot be read")};
    if (seat < 0 || seat >= game->players()) return {std::nullopt, QStringLiteral("Only a player can play")};
    const std::string type = typeOf(action);
    // All changes go into this copy, and record refers into it. A refusal further down simply
    // drops the copy, so the caller's position is never left half changed.
    Json next = position;
    Json& record = next["record"];
    const std::optional<int> turnBefore = game->turn();
    const std::size_t seatIndex = std::size_t(seat);
    try {
        if (type == "move") {
            const std::optional<int> from = holeOf(action, "from_row", "from_col");
            const std::optional<int> to = holeOf(action, "row", "col");
            if (!from || !to) return {std::nullopt, QStringLiteral("A move needs from_row, from_col, row and col on the board")};
            // A person on auto-play has to send "untrust" before moving again, or the player and
            // the server could both move for the seat.
            if (playedByServer(position, seat, game->players())) return {std::nullopt, QStringLiteral("Auto-play moves for this seat")};
            (void)game->play(seat, *from, *to);
            record.push_back(Json::array({seat, *from, *to}));
            std::vector<int> timeouts = countsOf(position, "timeouts", game->players());
            // A move by the player's own hand clears the misses, so that only misses in a row add
            // up to auto-play.
            timeouts[seatIndex] = 0;
            next["timeouts"] = timeouts;
        } else if (type == "resign") {
            // No turn is checked here: a seat may leave while another one is thinking.
            game->retire(seat);
            record.push_back(Json::array({seat}));
        } else if (type == "trust" || type == "untrust") {
            const bool on = type == "trust";
            std::vector<bool> trusted = flagsOf(position, "trusted", game->players());
            if (flagsOf(position, "bots", game->players())[seatIndex]) return {std::nullopt, QStringLiteral("A computer seat plays by itself")};
            // Seats that have finished or left have no turns to hand over.
            const std::vector<int> racing = game->active();
            if (std::find(racing.begin(), racing.end(), seat) == racing.end()) return {std::nullopt, QStringLiteral("The seat is out of the race")};
            if (trusted[seatIndex] == on) return {std::nullopt, on ? QStringLiteral("Auto-play is already on") : QStringLiteral("Auto-play is not on")};
            trusted[seatIndex] = on;
            next["trusted"] = trusted;
            std::vector<int> timeouts = countsOf(position, "timeouts", game->players());
            // Cleared in both directions, so a player who takes the seat back starts with no
            // misses counted.
            timeouts[seatIndex] = 0;
            next["timeouts"] = timeouts;
            // The seat to move gets the time of its new player.
            if (game->turn() == seat) restartTurn(next, moment.nowMillis);
            // Returned without describe, because switching auto-play changes nothing on the board
            // and adds nothing to the record.
            return {std::move(next), {}};
        } else {
            return {std::nullopt, QStringLiteral("Unknown action")};
        }
    } catch (const CcRuleError& refused) {
        // The wording of the rules library goes to the player as the reason for the refusal.
        return {std::nullopt, QString::fromStdString(refused.what())};
    }
    const int movesBefore = position.value("moves", 0);
    describe(next, *game);
    // The clock restarts only if the turn passed, a move was made or the game ended. The move
    // count matters when the same seat is to move again. If seat 2 resigns while seat 0 is
    // thinking, none of the three holds and seat 0 keeps its running deadline.
    if (game->turn() != turnBefore || game->moves() != movesBefore || game->status() != "playing") restartTurn(next, moment.nowMillis);
    return {std::move(next), {}};
}

GameReferee::Outcome ChineseCheckersReferee::rematch(const Json& position, int seat, const GameMoment& moment) const
{
    // A position without a status counts as still running, so it is refused.
    if (!position.is_object() || position.value("status", "playing") == "playing") return {std::nullopt, QStringLiteral("The game is still running")};
    const std::optional<int> players = refereeInt(position, "players");
    if (!players || seat < 0 || seat >= *players) return {std::nullopt, QStringLiteral("Only a player can ask for a rematch")};
    const std::vector<bool> bots = flagsOf(position, "bots", *players);
    std::vector<bool> wishes = flagsOf(position, "rematch", *players);
    wishes[std::size_t(seat)] = true;
    // Computer seats always play again.
    for (std::size_t index = 0; index < wishes.size(); ++index) wishes[index] = wishes[index] || bots[index];
    // Until every person has agreed, only the wishes are stored; the finished board stays in view
    // and no clock runs.
    if (std::find(wishes.begin(), wishes.end(), false) != wishes.end()) {
        Json next = position;
        next["rematch"] = wishes;
        return {std::move(next), {}};
    }
    // The new table starts afresh: only the computer seats and the round number carry over, while
    // auto-play, misses and wishes are cleared. A position without a round counts as round 1, so
    // the next is 2.
    return {startTable(GameTable{bots, moment.nowMillis, position.value("round", 1) + 1}, Json::object(), moment.random), {}};
}

Json ChineseCheckersReferee::view(const Json& position, int seat, std::int64_t nowMillis) const
{
    // A position without a record is handed out untouched, without even the server's time.
    if (!refereed(position)) return position;
    Json shown = position;
    shown["server_now"] = nowMillis;
    const std::optional<int> players = refereeInt(position, "players");
    const std::optional<int> turn = refereeInt(position, "turn");
    // Only the seat to move may play, and only while it plays for itself.
    if (!players || !turn || *turn != seat || seat < 0 || seat >= *players || playedByServer(position, seat, *players))
        shown["move_targets"] = Json::array();
    // The deadline stays in the view, and together with server_now it lets a client work out the
    // time left without relying on its own clock.
    for (const char* hidden : {"record", "timeouts", "changed_at"}) shown.erase(hidden);
    return shown;
}

std::optional<std::int64_t> ChineseCheckersReferee::wakeAt(const Json& position) const
{
    if (!refereed(position) || position.value("status", "") != "playing") return std::nullopt;
    // A null or missing deadline gives nothing, so the table asks for no wake-up.
    return millisAt(position, "deadline_at");
}

std::optional<Json> ChineseCheckersReferee::advance(const Json& position, const GameMoment& moment) const
{
    const std::optional<std::int64_t> due = wakeAt(position);
    // Makes at most one move per call. If a turn was due at 100000 and the call comes at 103500, a
    // computer seat moving next is due at 101000, already past, so another call plays that turn as
    // well.
    if (!due || *due > moment.nowMillis) return std::nullopt;
    std::optional<CcGame> game = replay(position);
    if (!game || game->status() != "playing" || !game->turn()) return std::nullopt;
    const int seat = *game->turn();
    const std::size_t seatIndex = std::size_t(seat);
    const bool computer = flagsOf(position, "bots", game->players())[seatIndex];
    const std::optional<std::pair<int, int>> pick = serverMove(*game, seat, moment.random);
    if (!pick) return std::nullopt;
    Json next = position;
    try {
        (void)game->play(seat, pick->first, pick->second);
    } catch (const CcRuleError&) {
        return std::nullopt;
    }
    Json entry = Json::array({seat, pick->first, pick->second});
    // The mark is set for a person on auto-play as well as for one out of time; moves of computer
    // seats stay at three elements.
    if (!computer) entry.push_back(true);
    next["record"].push_back(std::move(entry));
    if (!computer && !flagsOf(position, "trusted", game->players())[seatIndex]) {
        // A person out of time: after enough misses in a row the seat goes on auto-play.
        std::vector<int> timeouts = countsOf(position, "timeouts", game->players());
        timeouts[seatIndex] += 1;
        // With a limit of two, the first miss stores 1 and leaves the seat to its player; the
        // second stores 2 and sets the flag.
        if (timeouts[seatIndex] >= timeoutsToAutoPlay) {
            std::vector<bool> trusted = flagsOf(position, "trusted", game->players());
            trusted[seatIndex] = true;
            next["trusted"] = trusted;
        }
        next["timeouts"] = timeouts;
    }
    describe(next, *game);
    // The next turn counts from the moment this one was due, so a late wake-up catches up step by step.
    restartTurn(next, *due);
    return next;
}

} // namespace kavo::gameserver
