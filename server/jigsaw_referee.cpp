// The jigsaw referee over the cut and the placement rules of the client's own engine.
#include "server/jigsaw_referee.h"

#include "games/jigsaw/jigsaw_board.h"
#include "games/jigsaw/jigsaw_cut.h"
#include "games/jigsaw/jigsaw_grid.h"
#include "games/jigsaw/jigsaw_rules.h"
#include "games/jigsaw/jigsaw_source.h"

#include <algorithm>
#include <set>
#include <variant>

namespace kavo::gameserver {
// A named namespace: the rooms' unity batch must not see these helpers or the using-directive.
namespace jigsaw_room {

using namespace kavo::jigsaw;

// These bound the requested count only; the grid chosen for the picture's shape decides how many
// pieces there are, which the position keeps as "total".
constexpr int fewestPieces = 4;
constexpr int mostPieces = 300;
constexpr int defaultPieces = 24;

// An outcome without a position is a refusal. The default status 400 is for a bad action; callers
// pass 403 for a seat that may not act and 409 for an action that does not fit the current state.
GameReferee::Outcome refused(const char* detail, int status = 400) { return {std::nullopt, QString::fromUtf8(detail), status}; }
GameReferee::Outcome refused(const QString& detail, int status = 400) { return {std::nullopt, detail, status}; }

// Only a JSON true counts; a missing key, null, 1 or "true" reads as false.
bool flagOf(const Json& map, const char* key)
{
    const Json* value = jsonMember(map, key);
    return value && value->is_boolean() && value->get<bool>();
}

// The fallback covers a missing key as well as a value that cannot be read as a 64-bit integer.
std::int64_t int64Of(const Json& map, const char* key, std::int64_t fallback = 0)
{
    const Json* value = jsonMember(map, key);
    return value ? jsonInt64(*value).value_or(fallback) : fallback;
}

bool isRace(const Json& position) { return position.value("mode", std::string()) == "race"; }
bool isPlaying(const Json& position) { return position.value("status", std::string()) == "playing"; }

// A room's picture: only the ones every viewer finds the same way, never a path on somebody's disk.
std::optional<JigsawSource> roomSource(const Json& options)
{
    // A missing source, an unreadable one and a file on disk all give none. optionsRefusal turns
    // that into a refusal, while freshPuzzle puts the fallback picture in its place.
    const Json* value = jsonMember(options, "source");
    if (!value) return std::nullopt;
    std::optional<JigsawSource> source = JigsawSource::fromJson(*value);
    if (!source || std::holds_alternative<JigsawFileSource>(source->kind())) return std::nullopt;
    return source;
}

JigsawSource fallbackSource() { return JigsawArtSource{"sky_sunset", 7, JigsawAspect{4, 3}}; }

// "placed" and "drops" are tallies that drop keeps up to date; "finished_at" stays null unless
// this seat solves its board in a race.
Json freshPlayer() { return Json{{"placed", 0}, {"drops", 0}, {"left", false}, {"finished_at", nullptr}}; }

// The seat's player entry, or none for an open seat or one beyond the list.
Json* playerOf(Json& position, int seat)
{
    // Indexing a missing key adds it as null, which then fails the array test. The sign of the
    // seat is tested before the cast, where a negative number would turn into a huge index. The
    // returned pointer leads into the position, so it must not be kept across a change to the
    // player list.
    Json& players = position["players"];
    if (seat < 0 || !players.is_array() || std::size_t(seat) >= players.size() || !players[std::size_t(seat)].is_object())
        return nullptr;
    return &players[std::size_t(seat)];
}

// Two kinds of seat are absent: an open one, stored as null, and one whose player left, whose
// entry stays with its tallies.
bool present(const Json& player) { return player.is_object() && !flagOf(player, "left"); }

// Reads like playerOf but on a const position, so a missing player list is not added.
bool seatPlays(const Json& position, int seat)
{
    const Json* players = jsonMember(position, "players");
    return players && players->is_array() && seat >= 0 && std::size_t(seat) < players->size() && present((*players)[std::size_t(seat)]);
}

int presentCount(const Json& position)
{
    int count = 0;
    for (const Json& player : position.value("players", Json::array())) count += present(player) ? 1 : 0;
    return count;
}

// Each distance falls back to the JigsawSnap default on its own, so a position with only one of
// them still works.
JigsawSnap snapOf(const Json& position)
{
    JigsawSnap snap;
    if (const Json* value = jsonMember(position, "snap"); value && value->is_object()) {
        snap.board = int(int64Of(*value, "board", snap.board));
        snap.neighbor = int(int64Of(*value, "neighbor", snap.neighbor));
    }
    return snap;
}

// The holds that still count at the time: [gid, seat, until] with until not yet passed.
Json liveHolds(const Json& position, std::int64_t nowMillis)
{
    // The end is inclusive: a hold until 5000 still counts at 5000 and is gone at 5001, which is
    // why wakeAt adds one. Malformed entries are dropped too, so the helpers that take this result
    // can index a hold without checking its length.
    Json kept = Json::array();
    for (const Json& hold : position.value("held", Json::array()))
        if (hold.is_array() && hold.size() >= 3 && hold[2].is_number() && hold[2].get<std::int64_t>() >= nowMillis) kept.push_back(hold);
    return kept;
}

// A seat's own hold is left out, so it does not stand in the way of that seat's drop or renewed
// grab.
std::set<int> heldByOthers(const Json& holds, int seat)
{
    std::set<int> groups;
    for (const Json& hold : holds)
        if (hold[1].get<int>() != seat) groups.insert(hold[0].get<int>());
    return groups;
}

// The holds without those of the seat on the group (or on any group when gid is none) and without groups that
// no longer lie loose on the board.
Json holdsWithout(const Json& holds, int seat, std::optional<int> gid, const JigsawBoard& board)
{
    // With holds on groups 5 and 7 by seat 0 and on 9 by seat 1, seat 0 and group 5 leave 7 and 9;
    // seat 0 with no group leaves only 9. A hold on a group that the board no longer has goes
    // whoever owns it.
    Json kept = Json::array();
    for (const Json& hold : holds) {
        const int group = hold[0].get<int>();
        const bool own = hold[1].get<int>() == seat && (!gid || *gid == group);
        if (!own && board.exists(group)) kept.push_back(hold);
    }
    return kept;
}

// In coop every seat gets the same shared board; in a race each seat gets its own, or none where
// the seat is open. The pointer leads into the position, so drop can write the new board back
// through it.
Json* boardJsonOf(Json& position, int seat)
{
    if (!isRace(position)) return &position["board"];
    Json& boards = position["boards"];
    if (!boards.is_array() || seat < 0 || std::size_t(seat) >= boards.size() || !boards[std::size_t(seat)].is_object()) return nullptr;
    return &boards[std::size_t(seat)];
}

JigsawCut cutOf(const Json& position)
{
    return JigsawCut(int(int64Of(position, "rows", 2)), int(int64Of(position, "cols", 2)),
                     std::uint64_t(int64Of(position, "seed")), flagOf(position, "rotate"));
}

// A fresh puzzle for the options: the grid of the picture's shape, a seed from the room's generator, every
// present seat with an empty record.
Json freshPuzzle(const Json& options, const std::vector<bool>& seated, std::int64_t nowMillis, GameRandom& random)
{
    const JigsawSource source = roomSource(options).value_or(fallbackSource());
    const bool race = options.value("mode", std::string()) == "race";
    const bool rotate = flagOf(options, "rotate");
    // A missing or unreadable count becomes 24, and one outside the limits moves to the nearest: 1
    // becomes 4 and 1000 becomes 300.
    const int pieces = int(std::clamp<std::int64_t>(int64Of(options, "pieces", defaultPieces), fewestPieces, mostPieces));
    const JigsawGridSize grid = jigsawGrid(pieces, source.aspect().width, source.aspect().height);
    const std::int64_t seed = random.below(2147483647);
    const JigsawCut cut(grid.rows, grid.cols, std::uint64_t(seed), rotate);
    // One fresh board is copied to every taken seat, so all racers begin from the same cut and the
    // same layout.
    const Json board = JigsawBoard::fresh(cut).toJson();

    Json players = Json::array();
    Json boards = Json::array();
    Json rematch = Json::array();
    // Open seats get null entries instead of being skipped, which keeps the index in all three
    // lists equal to the seat number.
    for (bool taken : seated) {
        players.push_back(taken ? freshPlayer() : Json());
        boards.push_back(taken ? board : Json());
        rematch.push_back(false);
    }
    Json position{{"family", "jigsaw"},
                  {"v", 1},
                  {"status", "playing"},
                  {"mode", race ? "race" : "coop"},
                  {"rows", grid.rows},
                  {"cols", grid.cols},
                  {"seed", seed},
                  {"rotate", rotate},
                  {"source", source.toJson()},
                  {"pieces", pieces},
                  {"total", grid.rows * grid.cols},
                  {"started_at", nowMillis},
                  {"elapsed_ms", 0},
                  {"players", players},
                  {"rematch", rematch},
                  {"held", Json::array()},
                  {"snap", Json{{"board", JigsawSnap{}.board}, {"neighbor", JigsawSnap{}.neighbor}}}};
    // A position has either "boards" or "board", never both; boardJsonOf and view pick by the
    // mode.
    if (race) position["boards"] = boards;
    else position["board"] = board;
    return position;
}

// Time is counted from "started_at": a start at 1000 and an end at 61000 give 60000. Without a
// start the fallback is the current time, so the result is 0. The status is "won" until a caller
// replaces it, as leave does for an abandoned puzzle.
void finish(Json& position, std::int64_t nowMillis)
{
    position["status"] = "won";
    position["elapsed_ms"] = nowMillis - int64Of(position, "started_at", nowMillis);
    position["held"] = Json::array();
}

// Works on its own copy of the position, so a refusal at any step leaves the caller's untouched.
// The order is: read the board, check the revision in a race, apply the rules, write the board
// back, then update tallies, holds and the result.
GameReferee::Outcome drop(Json position, int seat, const Json& action, std::int64_t nowMillis)
{
    const std::optional<int> gid = refereeInt(action, "gid");
    if (!gid) return refused(kJigsawInvalidAction);
    Json* boardJson = boardJsonOf(position, seat);
    if (!boardJson) return refused("This seat has no board");
    const int rows = int(int64Of(position, "rows", 2));
    const int cols = int(int64Of(position, "cols", 2));
    std::optional<JigsawBoard> board;
    try {
        board = JigsawBoard::fromView(*boardJson, cols, rows);
    } catch (const KavoError&) {
        return refused("The board cannot be read");
    }
    const bool race = isRace(position);
    if (race) {
        const std::optional<int> rev = refereeInt(action, "rev");
        if (!rev) return refused("A race drop names the board's revision");
        // A racer's drop is valid only against the board it was made on. If the board is at
        // revision 8 and the drop names 7, it is refused with 409. Coop drops carry no such check,
        // since several seats change one board and holds keep them apart.
        if (*rev != board->rev())
            return refused(QStringLiteral("The board changed: revision %1 is current, not %2").arg(board->rev()).arg(*rev), 409);
    }
    // A race has no holds, so the set of groups held by others is empty there.
    const Json holds = race ? Json::array() : liveHolds(position, nowMillis);
    const std::set<int> others = heldByOthers(holds, seat);
    std::vector<int> placed;
    try {
        // A drop to the tray leaves "placed" empty, so it counts as a drop but adds nothing to a
        // coop player's tally.
        if (flagOf(action, "tray")) {
            board = jigsawDropToTray(*board, *gid, others);
        } else {
            const std::optional<int> x = refereeInt(action, "x");
            const std::optional<int> y = refereeInt(action, "y");
            const std::optional<int> rot = refereeInt(action, "rot");
            if (!x || !y || !rot) return refused(kJigsawInvalidAction);
            JigsawDropResult result = jigsawDrop(*board, *gid, JigsawPose{*x, *y, *rot}, flagOf(position, "rotate"), others, snapOf(position));
            placed = std::move(result.placed);
            board = std::move(result.board);
        }
    } catch (const JigsawRuleError& error) {
        // A broken rule is answered with its own message, unlike the general reply for a board
        // that cannot be read.
        return refused(QString::fromStdString(error.message()));
    }
    *boardJson = board->toJson();
    // The entry must exist here: applyAt has already checked with seatPlays that the seat is taken
    // and has not left.
    Json& player = *playerOf(position, seat);
    player["drops"] = int64Of(player, "drops") + 1;
    // In a race the board belongs to one seat, so its own count is the tally. In coop the board
    // mixes everyone's work, so only the pieces placed by this drop are added: 5 before and 2 now
    // give 7.
    player["placed"] = race ? std::int64_t(board->placed()) : int64Of(player, "placed") + std::int64_t(placed.size());
    // Only a successful drop gets here, so a refused one keeps the hold. The new board is used, so
    // holds on groups that this drop did away with go as well.
    if (!race) position["held"] = holdsWithout(holds, seat, *gid, *board);
    if (board->solved()) {
        if (race) {
            player["finished_at"] = nowMillis;
            position["winner"] = seat;
        } else {
            position["winner"] = "team";
        }
        // Called last because it also clears the holds written above.
        finish(position, nowMillis);
    }
    return {position, {}};
}

// Nothing moves on the board; a grab only records that the seat has the group for holdMillis from
// now. Grabbing the same group again replaces the old entry and so renews the time.
GameReferee::Outcome grab(Json position, int seat, const Json& action, std::int64_t nowMillis)
{
    if (isRace(position)) return refused("A race holds no pieces");
    const std::optional<int> gid = refereeInt(action, "gid");
    if (!gid) return refused(kJigsawInvalidAction);
    // fromView takes columns before rows, the reverse of the order in the position. What it throws
    // is caught in applyAt.
    const JigsawBoard board = JigsawBoard::fromView(position["board"], int(int64Of(position, "cols", 2)), int(int64Of(position, "rows", 2)));
    if (!board.exists(*gid)) return refused(kJigsawUnknownGroup);
    const Json holds = liveHolds(position, nowMillis);
    if (heldByOthers(holds, seat).contains(*gid)) return refused(kJigsawPieceHeld);
    // One hand per seat: a new grab lets go of whatever the seat held before.
    Json kept = holdsWithout(holds, seat, std::nullopt, board);
    kept.push_back(Json::array({*gid, seat, nowMillis + JigsawReferee::holdMillis}));
    position["held"] = kept;
    return {position, {}};
}

// Letting go of a group that the seat does not hold is accepted and changes nothing for the
// others, whose holds on it stay. Lapsed holds are cleared on the way.
GameReferee::Outcome release(Json position, int seat, const Json& action, std::int64_t nowMillis)
{
    if (isRace(position)) return refused("A race holds no pieces");
    const std::optional<int> gid = refereeInt(action, "gid");
    if (!gid) return refused(kJigsawInvalidAction);
    const JigsawBoard board = JigsawBoard::fromView(position["board"], int(int64Of(position, "cols", 2)), int(int64Of(position, "rows", 2)));
    position["held"] = holdsWithout(liveHolds(position, nowMillis), seat, *gid, board);
    return {position, {}};
}

// Only a running coop puzzle takes players. Someone who left comes back to the same entry with the
// old tallies, as only "left" is reset; a new player starts from zero. A seat past the end fills
// the gap with open seats: seat 3 joining a list of two adds null for seat 2 and then its own
// entry.
GameReferee::Outcome join(Json position, int seat)
{
    if (isRace(position)) return refused("A race takes no players once it runs", 409);
    Json& players = position["players"];
    if (!players.is_array() || seat < 0) return refused("There is no such seat", 409);
    while (players.size() <= std::size_t(seat)) players.push_back(Json());
    Json& player = players[std::size_t(seat)];
    if (present(player)) return refused("Already seated", 409);
    if (player.is_object()) player["left"] = false;
    else player = freshPlayer();
    // The wishes grow along with the players, so each seat has a slot when rematch reads them.
    Json& rematch = position["rematch"];
    if (rematch.is_array())
        while (rematch.size() <= std::size_t(seat)) rematch.push_back(false);
    return {position, {}};
}

// The entry is marked, not removed, so the other seats keep their numbers and a coop player can
// return. The seat's holds go at once, so its pieces do not stay blocked until they lapse.
GameReferee::Outcome leave(Json position, int seat, std::int64_t nowMillis)
{
    Json* player = playerOf(position, seat);
    if (!player || !present(*player)) return refused("This seat is not playing", 409);
    (*player)["left"] = true;
    if (!isRace(position)) {
        const JigsawBoard board = JigsawBoard::fromView(position["board"], int(int64Of(position, "cols", 2)), int(int64Of(position, "rows", 2)));
        position["held"] = holdsWithout(liveHolds(position, nowMillis), seat, std::nullopt, board);
    }
    // Counted after the mark above, so the leaving seat is no longer in it.
    const int remaining = presentCount(position);
    if (remaining == 0) {
        // finish sets "won", so "abandoned" must be written after it.
        finish(position, nowMillis);
        position["status"] = "abandoned";
        return {position, {}};
    }
    // The race goes to the last one still in it.
    if (isRace(position) && remaining == 1) {
        int winner = -1;
        const Json& players = position["players"];
        for (std::size_t index = 0; index < players.size(); ++index)
            if (present(players[index])) winner = int(index);
        position["winner"] = winner;
        position["reason"] = "forfeit";
        finish(position, nowMillis);
    }
    return {position, {}};
}

// Each call records one seat's wish, and the new puzzle is dealt only once every seat still
// present has asked. Seats that are open or left are not waited for and become open in the new
// puzzle.
GameReferee::Outcome rematch(Json position, int seat, const GameMoment& moment)
{
    if (isPlaying(position)) return refused("The puzzle is still running", 409);
    if (!seatPlays(position, seat)) return refused("Only a player can ask for a rematch", 403);
    Json& wishes = position["rematch"];
    const std::size_t seats = position["players"].size();
    if (!wishes.is_array()) wishes = Json::array();
    while (wishes.size() < seats) wishes.push_back(false);
    wishes[std::size_t(seat)] = true;
    std::vector<bool> seated;
    for (std::size_t index = 0; index < seats; ++index) {
        const Json& entry = position["players"][index];
        // The wish was stored above, so this early return still saves it while the others are
        // awaited.
        if (present(entry) && !wishes[index].get<bool>()) return {position, {}};
        seated.push_back(present(entry));
    }
    // "pieces" is the requested count and not the total of the grid, so the same request and
    // picture lead to the same grid. The seed is drawn anew, and freshPuzzle resets players,
    // wishes and the clock.
    Json options{{"mode", position.value("mode", "coop")},
                 {"pieces", position.value("pieces", defaultPieces)},
                 {"rotate", flagOf(position, "rotate")},
                 {"source", position.value("source", Json())}};
    return {freshPuzzle(options, seated, moment.nowMillis, moment.random), {}};
}

} // namespace jigsaw_room

Json JigsawReferee::start(int seats, const Json& options, GameRandom& random) const
{
    using namespace jigsaw_room;
    // Every seat counts as taken. A negative number of seats becomes zero, because the cast would
    // otherwise ask for a huge list.
    return startTable(GameTable{std::vector<bool>(std::size_t(std::max(seats, 0)), false)}, options, random);
}

Json JigsawReferee::startTable(const GameTable& table, const Json& options, GameRandom& random) const
{
    using namespace jigsaw_room;
    std::vector<bool> seated;
    // A seat is taken unless the table marks it open, so seats beyond the end of the "open" list
    // count as taken.
    for (int seat = 0; seat < table.seats(); ++seat) seated.push_back(std::size_t(seat) >= table.open.size() || !table.open[std::size_t(seat)]);
    return freshPuzzle(options, seated, table.nowMillis, random);
}

// The form without a clock: the time is 0, so a hold with a positive end does not lapse here. The
// generator is seeded from the position itself, not from an outside source.
GameReferee::Outcome JigsawReferee::apply(const Json& position, int seat, const Json& action) const
{
    using namespace jigsaw_room;
    GameRandom random(std::uint64_t(int64Of(position, "seed")));
    return applyAt(position, seat, action, GameMoment{0, random});
}

// The order of the checks matters. A rematch needs a finished puzzle, so it comes before the test
// for a running one; a joining seat is not present yet, so join comes before the test that the
// seat plays. The actions after that rely on both tests.
GameReferee::Outcome JigsawReferee::applyAt(const Json& position, int seat, const Json& action, const GameMoment& moment) const
{
    using namespace jigsaw_room;
    if (!position.is_object() || !jsonMember(position, "players")) return refused("The puzzle cannot be read");
    const std::string type = action.value("type", std::string());
    if (type == "rematch") return rematch(position, seat, moment);
    if (!isPlaying(position)) return refused("The puzzle is over", 409);
    if (type == "join") return join(position, seat);
    if (!seatPlays(position, seat)) return refused("This seat is not playing", 403);
    // Leave, grab and release read the board without a catch of their own, so an unreadable one is
    // turned into a refusal here.
    try {
        if (type == "leave") return leave(position, seat, moment.nowMillis);
        if (type == "grab") return grab(position, seat, action, moment.nowMillis);
        if (type == "release") return release(position, seat, action, moment.nowMillis);
        if (type == "drop") return drop(position, seat, action, moment.nowMillis);
    } catch (const KavoError&) {
        return refused("The board cannot be read");
    }
    return refused("Unknown action");
}

// Builds what one seat may see without changing the stored position. The stored "elapsed_ms" stays
// 0 until the puzzle ends, so the running time is worked out here, and lapsed holds are hidden
// even before advance removes them.
Json JigsawReferee::view(const Json& position, int seat, std::int64_t nowMillis) const
{
    using namespace jigsaw_room;
    if (!position.is_object() || !jsonMember(position, "players")) return position;
    Json seen = position;
    seen["server_now"] = nowMillis;
    if (isPlaying(position)) seen["elapsed_ms"] = nowMillis - int64Of(position, "started_at", nowMillis);
    seen["held"] = liveHolds(position, nowMillis);
    if (isRace(position)) {
        // The list of all boards is removed first, then only the seat's own is added as "board". A
        // viewer without a seat in the race, such as seat -1, gets no board, so nobody sees a
        // rival's progress piece by piece.
        seen.erase("boards");
        const Json* boards = jsonMember(position, "boards");
        if (boards && boards->is_array() && seat >= 0 && std::size_t(seat) < boards->size() && (*boards)[std::size_t(seat)].is_object())
            seen["board"] = (*boards)[std::size_t(seat)];
    }
    return seen;
}

std::optional<std::int64_t> JigsawReferee::wakeAt(const Json& position) const
{
    using namespace jigsaw_room;
    // The object test comes first, because reading a key with a default throws on a value that is
    // not an object.
    if (!position.is_object() || !isPlaying(position)) return std::nullopt;
    std::optional<std::int64_t> earliest;
    for (const Json& hold : position.value("held", Json::array()))
        if (hold.is_array() && hold.size() >= 3 && hold[2].is_number()) {
            // One past the inclusive end, so that advance finds the hold lapsed when it runs at
            // this time. Holds until 5000 and 4200 give 4201. With no holds there is nothing to
            // wake for.
            const std::int64_t lapses = hold[2].get<std::int64_t>() + 1;
            if (!earliest || lapses < *earliest) earliest = lapses;
        }
    return earliest;
}

std::optional<Json> JigsawReferee::advance(const Json& position, const GameMoment& moment) const
{
    using namespace jigsaw_room;
    if (!position.is_object() || !isPlaying(position)) return std::nullopt;
    Json kept = liveHolds(position, moment.nowMillis);
    // liveHolds only filters, so an equal count means that nothing lapsed and there is no new
    // position to store.
    if (kept.size() == position.value("held", Json::array()).size()) return std::nullopt;
    Json next = position;
    next["held"] = std::move(kept);
    return next;
}

std::optional<QString> JigsawReferee::optionsRefusal(const Json& options) const
{
    using namespace jigsaw_room;
    // Only the picture can be refused here; a piece count outside the limits is adjusted by
    // freshPuzzle instead.
    if (!roomSource(options)) return QStringLiteral("A puzzle room needs a built-in picture or a photo of the conversation");
    return std::nullopt;
}

} // namespace kavo::gameserver
