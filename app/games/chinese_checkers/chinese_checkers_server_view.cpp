// Reading online Chinese checkers room states and inferring the moves between two boards.
#include "games/chinese_checkers/chinese_checkers_server_view.h"

#include "games/chinese_checkers/chinese_checkers_colors.h"
#include "games/core/room_reader.h"

#include <algorithm>
#include <limits>
#include <set>
#include <type_traits>

namespace kavo::chinese_checkers {
namespace {

// A null value with static lifetime, so at() can hand out a reference to it. Null fails the
// object, array and string checks of the readers below, which then take their defaults.
const Json kMissing;

// The result is a reference into state, or to kMissing when state is no object or lacks the key.
// Calls can therefore be nested without checks in between, as in at(at(last, "from"), "row"), but
// the result must not outlive state.
const Json& at(const Json& state, const char* key)
{
    if (!state.is_object()) return kMissing;
    const auto found = state.find(key);
    return found == state.end() ? kMissing : *found;
}

// A number that doesn't fit an int counts as absent instead of being narrowed to some other value:
// 4294967296 gives no value, not 0.
std::optional<int> intOrNull(const Json& x)
{
    const std::optional<std::int64_t> n = games::numberAsInt64(x);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*n);
}

int intOr(const Json& x, int fallback = 0) { return intOrNull(x).value_or(fallback); }

// Items that are no int are skipped, so later ones move up: [0, "x", 2] gives {0, 2}. A position
// in the result need not be the position in the array.
std::vector<int> ints(const Json& x)
{
    std::vector<int> values;
    if (!x.is_array()) return values;
    for (const Json& item : x) {
        if (const std::optional<int> n = intOrNull(item)) values.push_back(*n);
    }
    return values;
}

// The result has exactly n flags, so callers can index it by seat: a short array is filled up with
// false and surplus items are ignored. n must not be negative, as it is cast to an unsigned size.
std::vector<bool> bools(const Json& x, int n)
{
    std::vector<bool> values(static_cast<std::size_t>(n), false);
    if (!x.is_array()) return values;
    for (std::size_t i = 0; i < values.size() && i < x.size(); ++i) values[i] = games::flagOf(x[i]);
    return values;
}

std::optional<std::string> textOrNull(const Json& x)
{
    if (!x.is_string()) return std::nullopt;
    return x.get<std::string>();
}

// A hole of the 17 x 17 grid from {"row", "col"}, or -1.
int point(const Json& x)
{
    if (!x.is_object()) return -1;
    // A missing coordinate becomes -1 and so fails the same range check as one that lies off the
    // grid.
    const int row = intOr(at(x, "row"), -1);
    const int col = intOr(at(x, "col"), -1);
    if (row < 0 || row >= kCcGrid || col < 0 || col >= kCcGrid) return -1;
    return ccIndex(row, col);
}

// Unusable holes are dropped one by one, so a path can lose a step here. That is why parseV3
// checks that a path still ends on its target.
std::vector<int> points(const Json& x)
{
    std::vector<int> holes;
    if (!x.is_array()) return holes;
    for (const Json& item : x) {
        if (const int hole = point(item); hole >= 0) holes.push_back(hole);
    }
    return holes;
}

// A seat outside 0 to players - 1 is dropped, not clamped, so that a bad number is never taken for
// another player's seat.
std::optional<int> seatOf(std::optional<int> seat, int players)
{
    if (!seat || *seat < 0 || *seat >= players) return std::nullopt;
    return seat;
}

std::optional<int> seatOrNull(const Json& x, int players) { return seatOf(intOrNull(x), players); }

// Keeps the order as sent, which finishRank() turns into places.
std::vector<int> seatsOf(const Json& x, int players)
{
    std::vector<int> seats = ints(x);
    std::erase_if(seats, [players](int seat) { return seat < 0 || seat >= players; });
    return seats;
}

// The raw names of the legacy board, "" for anything that is no text; only "black" and "white" occupy a hole.
std::vector<std::string> rawNames(const Json& rawBoard)
{
    // Sized to the whole grid before anything is read, so any hole that point() accepts can index
    // the result even if the sent board is short.
    std::vector<std::string> names(kCcCells);
    if (!rawBoard.is_array()) return names;
    for (std::size_t i = 0; i < names.size() && i < rawBoard.size(); ++i) {
        if (rawBoard[i].is_string()) names[i] = rawBoard[i].get<std::string>();
    }
    return names;
}

// emplace keeps the first path to a target if the reach lists that target more than once.
std::map<int, std::vector<int>> reachMap(const CcReach& reach)
{
    std::map<int, std::vector<int>> targets;
    for (const CcTarget& target : reach) targets.emplace(target.to, target.path);
    return targets;
}

// Counts a seat's race from the board itself, which the legacy format needs because its progress
// isn't read from the state. Every marble of the colour adds its distance to the goal's tip, also
// those already inside the camp, so a full camp doesn't sum to 0.
CcProgress legacyProgress(const std::vector<int>& board, int color, int goalCamp)
{
    const CcGeo& geo = CcGeo::instance();
    CcProgress progress;
    for (std::size_t hole = 0; hole < board.size(); ++hole) {
        if (board[hole] != color) continue;
        if (geo.camp[hole] == goalCamp) ++progress.inCamp;
        progress.distance += geo.toApex[static_cast<std::size_t>(goalCamp)][hole];
    }
    return progress;
}

// Needs view.board filled beforehand. The raw board comes along because ccLegacyReach works on the
// stone names, not on colour indexes. Seat colours are set first, since the move targets, the last
// move and the progress below all look them up.
void parseLegacy(CcServerView& view, const Json& state, int viewerSeat, const Json& rawBoard)
{
    view.players = 2;
    const Json& stones = at(state, "seat_stones");
    const bool stonesGiven = stones.is_array() && stones.size() == 2;
    for (std::size_t seat = 0; seat < 2; ++seat) {
        // Black plays from camp 0 with colour 6, any other stone from camp 3 with colour 7.
        // Without a list of exactly two stones, seat 0 is black and seat 1 is white.
        const bool black = stonesGiven ? stones[seat].is_string() && stones[seat].get_ref<const std::string&>() == "black"
                                       : seat == 0;
        view.seatCamps.push_back(black ? 0 : 3);
        view.seatColors.push_back(black ? 6 : 7);
    }

    const std::string statusText = textOrNull(at(state, "status")).value_or("playing");
    // Any ending other than a draw reads as "won". The raw text is kept in statusText because the
    // check for a finished seat below needs it.
    view.status = statusText == "playing" || statusText == "draw" ? statusText : "won";
    if (statusText == "playing") view.turn = seatOrNull(at(state, "turn"), view.players);
    view.winner = seatOrNull(at(state, "winner"), view.players);
    view.reason = textOrNull(at(state, "reason"));
    const Json& history = at(state, "moves");
    // The legacy state sends the move history as an array, so its length is the count; version 3
    // sends the number itself.
    view.moves = history.is_array() ? static_cast<int>(history.size()) : 0;
    view.rematch = bools(at(state, "rematch"), 2);
    if (const Json& clock = at(state, "clock"); clock.is_object()) view.clock = clock;
    view.drawOffer = intOrNull(at(state, "draw_offer"));

    view.bots = {false, false};
    view.trusted = {false, false};
    view.moveLimit = 0;
    view.round = 1;
    // Only a win by play puts the winner among the finished seats; after a resignation or a
    // timeout the list stays empty. A missing reason compares unequal to both texts and so counts
    // as a win by play.
    if (statusText == "won" && view.winner && view.reason != "resign" && view.reason != "timeout") {
        view.finished = {*view.winner};
    }

    const std::vector<std::string> names = rawNames(rawBoard);
    // In all other cases moveTargets stays unset, which differs from the empty map of a viewer who
    // is to move but has no targets.
    if (statusText == "playing" && view.turn && *view.turn == viewerSeat) {
        CcMoveTargets targets;
        const Json& sent = at(state, "move_targets");
        if (sent.is_array()) {
            for (const Json& item : sent) {
                const int marble = point(item);
                const Json& list = at(item, "targets");
                if (marble < 0 || !list.is_array()) continue;
                const CcReach reach = ccLegacyReach(names, marble);
                std::map<int, std::vector<int>> kept;
                for (const int target : points(list)) {
                    // The sent list decides which targets are offered; the reach worked out here
                    // only supplies the holes on the way. A target it doesn't contain is still
                    // kept, with a path of one step straight to it.
                    const std::vector<int>* path = ccPathTo(reach, target);
                    kept.emplace(target, path != nullptr ? *path : std::vector<int>{target});
                }
                if (!kept.empty()) targets.emplace(marble, std::move(kept));
            }
        } else {
            // Without a sent list the targets come from the board alone: every marble of the seat
            // to move is tried, and those that can't move are left out.
            const int color = view.seatColors[static_cast<std::size_t>(std::clamp(*view.turn, 0, 1))];
            for (int hole = 0; hole < kCcCells; ++hole) {
                if (view.board[static_cast<std::size_t>(hole)] != color) continue;
                const CcReach reach = ccLegacyReach(names, hole);
                if (!reach.empty()) targets.emplace(hole, reachMap(reach));
            }
        }
        view.moveTargets = std::move(targets);
    }

    const Json& last = at(state, "last");
    // In this format the last move's own row and col are the hole it landed on, and only the start
    // is nested under "from".
    const int to = point(last);
    const int from = point(at(last, "from"));
    if (to >= 0 && from >= 0) {
        CcLast move{.seat = 0, .from = from, .to = to, .path = {}, .automatic = false};
        // The state isn't asked who moved: the colour of the marble now on the landing hole tells
        // the seat. If it matches neither seat, seat 0 stays.
        const int landed = view.board[static_cast<std::size_t>(to)];
        for (std::size_t seat = 0; seat < 2; ++seat) {
            if (view.seatColors[seat] == landed) {
                move.seat = static_cast<int>(seat);
                break;
            }
        }
        // Takes the move back on a copy of the names, emptying the landing hole and putting the
        // marble on its start, so that the reach from there can give the path. On the current
        // board the start has been left and the target is occupied.
        std::vector<std::string> before = names;
        before[static_cast<std::size_t>(to)].clear();
        before[static_cast<std::size_t>(from)] = landed == 6 ? "black" : "white";
        const CcReach reach = ccLegacyReach(before, from);
        const std::vector<int>* path = ccPathTo(reach, to);
        move.path = path != nullptr ? *path : std::vector<int>{to};
        view.last = std::move(move);
    }

    for (std::size_t seat = 0; seat < 2; ++seat) {
        view.progress.push_back(legacyProgress(view.board, view.seatColors[seat], ccTargetCamp(view.seatCamps[seat])));
    }
}

// Camps of the table, one per seat, each a camp of the star and none twice; else the usual ones.
std::vector<int> seatCampsOf(const Json& x, int players)
{
    // The sent camps are used as a whole or not at all. For three players, [0, 2, 2] has only two
    // distinct camps, so all three seats get the usual ones.
    const std::vector<int> camps = ints(x);
    const std::set<int> distinct(camps.begin(), camps.end());
    const bool usable = static_cast<int>(camps.size()) == players && distinct.size() == camps.size() &&
                        std::all_of(camps.begin(), camps.end(), [](int camp) { return camp >= 0 && camp < kCcCamps; });
    return usable ? camps : ccSeatCamps(players);
}

// Falls back to the camp numbers as colour indexes, so a seat in camp 3 gets colour 3. One unknown
// name discards the whole list, which avoids mixing sent colours with fallback ones.
std::vector<int> seatColorsOf(const Json& x, const std::vector<int>& camps)
{
    if (x.is_array() && x.size() == camps.size()) {
        std::vector<int> colors;
        for (const Json& name : x) {
            const int color = name.is_string() ? ccColorIndex(name.get_ref<const std::string&>()) : -1;
            if (color < 0) return camps;
            colors.push_back(color);
        }
        return colors;
    }
    return camps;
}

void parseV3(CcServerView& view, const Json& state)
{
    const int players = intOr(at(state, "players"), 2);
    // The table size is settled first because every seat check and per-seat list below depends on
    // it. Any count other than 2, 3, 4 or 6 reads as 2.
    view.players = players == 2 || players == 3 || players == 4 || players == 6 ? players : 2;
    // Later versions are read by these rules too and recorded as 3.
    view.version = 3;
    view.seatCamps = seatCampsOf(at(state, "seat_camps"), view.players);
    view.seatColors = seatColorsOf(at(state, "seat_colors"), view.seatCamps);

    // Unlike the legacy format, the targets are taken as sent, whoever's turn it is and whoever is
    // viewing. Without an array moveTargets stays unset.
    if (const Json& sent = at(state, "move_targets"); sent.is_array()) {
        CcMoveTargets targets;
        for (const Json& item : sent) {
            const int marble = point(item);
            const Json& list = at(item, "targets");
            if (marble < 0 || !list.is_array()) continue;
            std::map<int, std::vector<int>> kept;
            for (const Json& entry : list) {
                const int target = point(entry);
                if (target < 0) continue;
                std::vector<int> path = points(at(entry, "path"));
                // Keeps the rule of CcMoveTargets that a path ends with its target. If the target
                // is hole 100 but the path stops at 90, the path becomes {100}.
                if (path.empty() || path.back() != target) path = {target};
                kept.emplace(target, std::move(path));
            }
            if (!kept.empty()) targets.emplace(marble, std::move(kept));
        }
        view.moveTargets = std::move(targets);
    }

    const Json& last = at(state, "last");
    const int from = point(at(last, "from"));
    const int to = point(at(last, "to"));
    // A missing seat reads as seat 0, while one outside the table makes the whole last move be
    // dropped.
    const std::optional<int> lastSeat = seatOf(intOr(at(last, "seat")), view.players);
    if (from >= 0 && to >= 0 && lastSeat) {
        std::vector<int> path = points(at(last, "path"));
        if (path.empty() || path.back() != to) path = {to};
        view.last = CcLast{.seat = *lastSeat, .from = from, .to = to, .path = std::move(path),
                           .automatic = games::flagOf(at(last, "auto"))};
    }

    // Gives every seat an entry before reading, so progress can be indexed by seat even when the
    // state names only some of them or none.
    view.progress.assign(static_cast<std::size_t>(view.players), CcProgress{});
    if (const Json& progress = at(state, "progress"); progress.is_array()) {
        for (const Json& item : progress) {
            if (!item.is_object()) continue;
            // Here a missing seat reads as -1 and the item is skipped, so it can't overwrite seat
            // 0.
            const int seat = intOr(at(item, "seat"), -1);
            if (seat < 0 || seat >= view.players) continue;
            view.progress[static_cast<std::size_t>(seat)] = {intOr(at(item, "in_camp")), intOr(at(item, "distance"))};
        }
    }
    if (const Json& ranking = at(state, "ranking"); ranking.is_array()) {
        std::vector<CcRank> rows;
        for (const Json& item : ranking) {
            if (!item.is_object()) continue;
            const std::optional<int> seat = seatOf(intOr(at(item, "seat")), view.players);
            if (!seat) continue;
            rows.push_back({.seat = *seat, .place = intOr(at(item, "rank"), 1),
                            .state = textOrNull(at(item, "state")).value_or("active"),
                            .inCamp = intOr(at(item, "in_camp")), .distance = intOr(at(item, "distance"))});
        }
        view.ranking = std::move(rows);
    }

    const Json& status = at(state, "status");
    // A missing status means the game is still on; any text other than "playing" reads as "won".
    view.status = !status.is_string() || status.get_ref<const std::string&>() == "playing" ? "playing" : "won";
    view.reason = textOrNull(at(state, "reason"));
    view.turn = seatOrNull(at(state, "turn"), view.players);
    view.winner = seatOrNull(at(state, "winner"), view.players);
    view.finished = seatsOf(at(state, "finished"), view.players);
    view.retired = seatsOf(at(state, "retired"), view.players);
    view.moves = intOr(at(state, "moves"));
    // The default limit grows with the table: 300 moves for two players, 900 for six.
    view.moveLimit = intOr(at(state, "move_limit"), view.players * 150);
    // Kept in 64 bits, since intOrNull would drop a millisecond time too large for an int.
    view.deadlineAt = games::numberAsInt64(at(state, "deadline_at"));
    view.serverNow = games::numberAsInt64(at(state, "server_now"));
    view.bots = bools(at(state, "bots"), view.players);
    view.trusted = bools(at(state, "trusted"), view.players);
    view.rematch = bools(at(state, "rematch"), view.players);
    view.round = intOr(at(state, "round"), 1);
}

// Flags become "true" or "false" and numbers their digits, with commas between: {1, 3} gives
// "1,3". An empty list gives an empty text.
template <class T>
std::string joined(const std::vector<T>& values)
{
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ',';
        if constexpr (std::is_same_v<T, bool>) {
            text += values[i] ? "true" : "false";
        } else {
            text += std::to_string(values[i]);
        }
    }
    return text;
}

// The word "null" keeps an absent value apart from 0, so no turn differs from the turn of seat 0.
template <class T>
std::string orNull(const std::optional<T>& value)
{
    return value ? std::to_string(*value) : "null";
}

} // namespace

CcServerView CcServerView::parse(const Json& state, int viewerSeat)
{
    CcServerView view;
    view.version = intOr(at(state, "v"), 1);
    // The board is filled before either format is parsed, because parseLegacy reads it. It has
    // kCcCells entries whatever was sent: surplus items are ignored, and holes without a text stay
    // -1.
    view.board.assign(kCcCells, -1);
    const Json& rawBoard = at(state, "board");
    if (rawBoard.is_array()) {
        for (std::size_t i = 0; i < view.board.size() && i < rawBoard.size(); ++i) {
            if (rawBoard[i].is_string()) view.board[i] = ccColorIndex(rawBoard[i].get_ref<const std::string&>());
        }
    }
    if (view.version < 3) {
        parseLegacy(view, state, viewerSeat, rawBoard);
    } else {
        parseV3(view, state);
    }
    return view;
}

// Doesn't check the range: a seat that isn't at the table is in neither list and so counts as
// racing.
bool CcServerView::racing(int seat) const
{
    return std::find(finished.begin(), finished.end(), seat) == finished.end() &&
           std::find(retired.begin(), retired.end(), seat) == retired.end();
}

// The place is the position in the finishing order, counted from 1: with finished {2, 0}, seat 2
// is first and seat 0 second.
std::optional<int> CcServerView::finishRank(int seat) const
{
    const auto found = std::find(finished.begin(), finished.end(), seat);
    if (found == finished.end()) return std::nullopt;
    return static_cast<int>(found - finished.begin()) + 1;
}

// The board enters only through its number of marbles, and moves through their count and the last
// one's ends. serverNow is left out, so a state sent again with only a newer server time compares
// equal. A field that should count as a change by itself has to be added to the parts.
std::string CcServerView::signature() const
{
    std::string clockLeft = "null";
    if (clock && clock->is_object()) {
        if (const auto left = clock->find("left"); left != clock->end()) clockLeft = left->dump();
    }
    const auto marbles = std::count_if(board.begin(), board.end(), [](int entry) { return entry >= 0; });
    const std::string parts[] = {
        std::to_string(version), status, orNull(turn), std::to_string(moves), orNull(deadlineAt), joined(finished),
        joined(retired), joined(trusted), joined(rematch), std::to_string(round), orNull(drawOffer), clockLeft,
        last ? std::to_string(last->from) + "-" + std::to_string(last->to) : "null", std::to_string(marbles),
    };
    std::string text;
    for (const std::string& part : parts) {
        // The first part is the version and never empty, so this test skips the separator only
        // before it. Empty lists later on still get theirs, which keeps the parts at fixed
        // positions.
        if (!text.empty()) text += '|';
        text += part;
    }
    return text;
}

// Sorts the changed holes by colour into those left and those newly taken, then reads each
// colour's pair as one move. Equal boards give an empty list, not an absent one.
std::optional<std::vector<CcInferredMove>> ccInferMoves(const std::vector<int>& newBoard, const std::vector<int>& oldBoard,
                                                        int startSeat, int seatCount, const std::vector<int>& seatColors)
{
    // The turn order below takes remainders by seatCount, which must not be zero.
    if (seatCount < 1) throw ArgumentError("ccInferMoves needs at least one seat, not " + std::to_string(seatCount));
    struct Change {
        std::vector<int> vacated;
        std::vector<int> filled;
    };
    std::map<int, Change> changes;
    const std::size_t holes = std::max(newBoard.size(), oldBoard.size());
    for (std::size_t hole = 0; hole < holes; ++hole) {
        // Holes past the end of the shorter board count as empty, so the sizes may differ.
        const int before = hole < oldBoard.size() ? oldBoard[hole] : -1;
        const int after = hole < newBoard.size() ? newBoard[hole] : -1;
        if (before == after) continue;
        // A hole that passes from one colour to another enters both records: vacated for the old
        // colour and filled for the new one.
        if (before >= 0) changes[before].vacated.push_back(static_cast<int>(hole));
        if (after >= 0) changes[after].filled.push_back(static_cast<int>(hole));
    }

    std::vector<CcInferredMove> moves;
    for (const auto& [color, change] : changes) {
        const auto owner = std::find(seatColors.begin(), seatColors.end(), color);
        if (owner == seatColors.end()) return std::nullopt;
        const int seat = static_cast<int>(owner - seatColors.begin());
        // One hole left and one taken is a move. Several left and none taken are marbles cleared
        // off the board and add nothing. Everything else makes the whole result absent, even a
        // single marble that vanished.
        if (change.vacated.size() == 1 && change.filled.size() == 1) {
            moves.push_back({seat, change.vacated.front(), change.filled.front()});
        } else if (!(change.vacated.size() > 1 && change.filled.empty())) {
            return std::nullopt;
        }
    }
    const auto turnsAfterStart = [startSeat, seatCount](int seat) {
        // The remainder of a negative difference is negative in C++, hence the added seatCount.
        // With start seat 2 of 3, seat 0 gives -2, then 1, and seat 1 gives -1, then 2, so the
        // order is 2, 0, 1.
        return ((seat - startSeat) % seatCount + seatCount) % seatCount;
    };
    // The moves were gathered in order of colour index, which says nothing about who moved first,
    // so they are put into turn order here.
    std::stable_sort(moves.begin(), moves.end(), [&](const CcInferredMove& a, const CcInferredMove& b) {
        return turnsAfterStart(a.seat) < turnsAfterStart(b.seat);
    });
    return moves;
}

} // namespace kavo::chinese_checkers
