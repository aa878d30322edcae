// Reads per-seat ludo state views, versions 1 and 2, into a LudoView; every malformed value fails the reading.
#include "games/ludo/ludo_model.h"

#include "games/core/room_reader.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace kavo::ludo {
namespace {

// Common exit of the strict readers below. It throws FormatError, so LudoView::parse either
// returns a complete view or leaves by exception, and the half-filled local view is destroyed on
// the way. Because it never returns, callers use a pointer or optional straight after the failed
// branch without a second test.
[[noreturn]] void malformed(const std::string& what)
{
    throw FormatError("Malformed ludo view: " + what);
}

// The value of a key, or null when the key is absent or null.
const Json* member(const Json& map, const char* key)
{
    // On a value that is not an object, find returns end(), so a key looked up in a list or a
    // scalar reads as absent. The pointer handed back points into the document and lives no longer
    // than it.
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

// A number with its fraction dropped; another kind, or one beyond 64 bits, fails the reading.
std::int64_t number(const Json& value, const std::string& what)
{
    const std::optional<std::int64_t> n = games::truncatedNumber(value);
    if (!n) malformed(what + " is not a number");
    return *n;
}

// The bounds are inclusive and are compared in 64 bits before the cast: 4294967297 is refused
// instead of wrapping to 1. The fraction is already gone by then, so 6.9 passes a range of 1..6 as
// 6.
int smallNumber(const Json& value, const std::string& what, std::int64_t low = std::numeric_limits<int>::min(),
                std::int64_t high = std::numeric_limits<int>::max())
{
    const std::int64_t n = number(value, what);
    if (n < low || n > high) malformed(what + " out of range");
    return static_cast<int>(n);
}

// A key that holds null fails like a missing one, because member does not tell them apart.
int required(const Json& map, const char* key, std::int64_t low = std::numeric_limits<int>::min(),
             std::int64_t high = std::numeric_limits<int>::max())
{
    const Json* value = member(map, key);
    if (!value) malformed(std::string("\"") + key + "\" missing");
    return smallNumber(*value, std::string("\"") + key + "\"", low, high);
}

// The fallback stands in for an absent or null key only; a present value of a wrong kind still
// fails the reading. No narrower range can be given here, so a caller that needs one checks the
// result itself, as parseV2 does for the players.
int intOr(const Json& map, const char* key, int fallback)
{
    const Json* value = member(map, key);
    return value ? smallNumber(*value, std::string("\"") + key + "\"") : fallback;
}

// Keeps "no value" apart from zero, which matters for seats: an empty turn is not seat 0.
std::optional<int> optionalInt(const Json& map, const char* key, std::int64_t low = std::numeric_limits<int>::min(),
                               std::int64_t high = std::numeric_limits<int>::max())
{
    const Json* value = member(map, key);
    if (!value) return std::nullopt;
    return smallNumber(*value, std::string("\"") + key + "\"", low, high);
}

// Keeps the full 64 bits, unlike optionalInt. The sequence numbers are read through it too, since
// the view stores them as 64-bit values.
std::optional<std::int64_t> optionalTime(const Json& map, const char* key)
{
    const Json* value = member(map, key);
    if (!value) return std::nullopt;
    return number(*value, std::string("\"") + key + "\"");
}

// Checks a value that the view does not store: a text under "roll_limit" or "t" fails the reading
// even though nobody keeps the number.
void numberIfPresent(const Json& map, const char* key)
{
    if (const Json* value = member(map, key)) (void)number(*value, std::string("\"") + key + "\"");
}

// The text form of a value: a text as it is, "null" when absent, any other value as compact JSON.
std::string text(const Json& map, const char* key)
{
    // A wrong kind is not refused here. A missing "kind" or "status" becomes the word "null",
    // which matches none of the names compared later, so the caller's fallback branch takes it.
    const Json* value = member(map, key);
    if (!value) return "null";
    return value->is_string() ? value->get<std::string>() : value->dump();
}

// Lenient where the number readers are strict: anything but the JSON literal true, such as 1 or
// "true", reads as false and does not fail.
bool flag(const Json& map, const char* key)
{
    const Json* value = member(map, key);
    return value && value->is_boolean() && value->get<bool>();
}

// Returns the reference it was given, so the check can stand inside a range-for without copying
// the document's list.
const Json& list(const Json& value, const char* what)
{
    if (!value.is_array()) malformed(std::string("\"") + what + "\" is not a list");
    return value;
}

const Json& object(const Json& value, const std::string& what)
{
    if (!value.is_object()) malformed(what + " is not an object");
    return value;
}

// An absent key gives `count` zeros, but a present list keeps its own length: [2, 1] with a count
// of 4 gives two entries. Code that indexes the result by seat has to check the size first.
std::vector<int> _ints(const Json& map, const char* key, int count = 0, std::int64_t low = std::numeric_limits<int>::min(),
                       std::int64_t high = std::numeric_limits<int>::max())
{
    const Json* value = member(map, key);
    if (!value) return std::vector<int>(static_cast<std::size_t>(count), 0);
    std::vector<int> numbers;
    for (const Json& entry : list(*value, key)) numbers.push_back(smallNumber(entry, std::string("\"") + key + "\" entry", low, high));
    return numbers;
}

// The result has `count` entries whatever the list holds: surplus entries are ignored and lacking
// ones stay false, so [true] for three seats gives true, false, false.
std::vector<bool> _bools(const Json& map, const char* key, int count)
{
    std::vector<bool> flags(static_cast<std::size_t>(count), false);
    const Json* value = member(map, key);
    if (!value) return flags;
    const Json& entries = list(*value, key);
    for (std::size_t i = 0; i < flags.size() && i < entries.size(); ++i)
        flags[i] = entries[i].is_boolean() && entries[i].get<bool>();
    return flags;
}

LudoSpot requiredSpot(const Json& map, const char* key, bool legacy = false)
{
    const Json* value = member(map, key);
    if (!value) malformed(std::string("\"") + key + "\" missing");
    return LudoSpot::parse(*value, legacy);
}

// A step is a spot with "via" on the same object, so an entry is read twice. Braces evaluate left
// to right, so LudoSpot::parse has already refused a non-object entry when "via" is looked up.
std::vector<LudoPathStep> _path(const Json& map)
{
    std::vector<LudoPathStep> steps;
    const Json* value = member(map, "path");
    if (!value) return steps;
    for (const Json& entry : list(*value, "path")) steps.push_back({LudoSpot::parse(entry), text(entry, "via")});
    return steps;
}

// The seat bound follows the number of players: in a game of two, a captured piece of seat 2 fails
// the reading.
std::vector<LudoCaptured> _captured(const Json& map, int players)
{
    std::vector<LudoCaptured> captured;
    const Json* value = member(map, "captured");
    if (!value) return captured;
    for (const Json& entry : list(*value, "captured")) {
        // Without this check a non-object entry would be reported as a missing "seat", since
        // member finds nothing in it.
        object(entry, "a captured piece");
        captured.push_back({required(entry, "seat", 0, players - 1), required(entry, "piece", 0, 3),
                            requiredSpot(entry, "from"), text(entry, "how")});
    }
    return captured;
}

// A choice object, and the same keys of a move event.
LudoChoice readMove(const Json& map, int players)
{
    LudoChoice move;
    move.piece = required(map, "piece", 0, 3);
    move.from = requiredSpot(map, "from");
    move.to = requiredSpot(map, "to");
    // Path and captures may be absent and are then empty, while piece, from and to must be
    // present.
    move.path = _path(map);
    move.captured = _captured(map, players);
    move.crash = flag(map, "crash");
    return move;
}

// Runs the callback in list order, which keeps events and ranking rows in the order of the
// document. An absent key means no call at all; an entry that is not an object fails the reading.
template <class Read>
void forEachObject(const Json& map, const char* key, const Read& read)
{
    const Json* value = member(map, key);
    if (!value) return;
    for (const Json& entry : list(*value, key)) read(object(entry, key));
}

// The entry serves as its own spot: zone, row and col lie beside seat and piece on one object.
std::vector<LudoPieceView> readPieces(const Json& map, int players, bool legacy)
{
    std::vector<LudoPieceView> pieces;
    forEachObject(map, "pieces", [&](const Json& entry) {
        pieces.push_back({required(entry, "seat", 0, players - 1), required(entry, "piece", 0, 3), LudoSpot::parse(entry, legacy)});
    });
    return pieces;
}

// An unknown kind gives nullopt and parseV2 drops that entry, so a new kind of event does not make
// the whole view unreadable. The sequence number and seat are read before the kind, so a bad seat
// fails the view even for an unknown kind.
std::optional<LudoViewEvent> _event(const Json& map, int players)
{
    LudoViewEvent event;
    event.seq = optionalTime(map, "seq").value_or(0);
    event.seat = optionalInt(map, "seat", 0, players - 1).value_or(0);
    const std::string kind = text(map, "kind");
    if (kind == "roll") {
        const int die = required(map, "die", 1, 6);
        (void)flag(map, "auto");
        event.detail = LudoRollEvent{die, text(map, "outcome")};
    } else if (kind == "move") {
        LudoMoveEvent move;
        // Fills the base part in place; LudoMoveEvent adds no field of its own. The die read next
        // is checked for range and then dropped.
        static_cast<LudoChoice&>(move) = readMove(map, players);
        (void)optionalInt(map, "die", 1, 6);
        event.detail = std::move(move);
    } else if (kind == "penalty") {
        LudoPenaltyEvent penalty;
        penalty.piece = required(map, "piece", 0, 3);
        penalty.from = requiredSpot(map, "from");
        penalty.to = requiredSpot(map, "to");
        event.detail = std::move(penalty);
    } else if (kind == "finish") {
        event.detail = LudoFinishEvent{required(map, "rank")};
    } else if (kind == "retire") {
        (void)text(map, "reason");
        event.detail = LudoRetireEvent{};
    } else {
        return std::nullopt;
    }
    return event;
}

std::vector<std::string> namesOf(const std::array<std::string_view, 4>& names)
{
    return {names.begin(), names.end()};
}

// The number of players comes first, because it bounds the seats read after it and sets the length
// of the per-seat flags.
LudoView parseV2(const Json& map)
{
    LudoView view;
    view.isV2 = true;
    view.players = intOr(map, "players", 4);
    if (view.players < 2 || view.players > 4) malformed("\"players\" out of range");
    const int players = view.players;

    forEachObject(map, "events", [&](const Json& entry) {
        if (auto event = _event(entry, players)) view.events.push_back(std::move(*event));
    });
    // Rule and status are narrowed to two known words each, with "flight" and "playing" for
    // anything else. The phase is passed on as it came, or as "null" when absent.
    view.rule = text(map, "rule") == "ludo" ? "ludo" : "flight";
    view.status = text(map, "status") == "finished" ? "finished" : "playing";
    view.phase = text(map, "phase");
    view.turn = optionalInt(map, "turn", 0, players - 1);
    view.die = optionalInt(map, "die", 1, 6);
    view.sixes = intOr(map, "sixes", 0);

    if (const Json* colours = member(map, "colors")) {
        for (const Json& entry : list(*colours, "colors")) view.colours.push_back(entry.is_string() ? entry.get<std::string>() : entry.dump());
    }
    // An empty list is treated like an absent one, so colourName has names to choose from.
    if (view.colours.empty()) view.colours = namesOf(ludoColourNames("flight"));
    view.seatColours = _ints(map, "seat_colors");
    if (view.seatColours.empty()) view.seatColours = ludoSeatColours(players);

    view.pieces = readPieces(map, players, false);
    view.homeCounts = _ints(map, "home_counts", players);
    forEachObject(map, "choices", [&](const Json& entry) {
        view.choices.push_back(readMove(entry, players));
    });
    view.canRoll = flag(map, "can_roll");
    view.deadlineAt = optionalTime(map, "deadline_at");
    view.serverNow = optionalTime(map, "server_now");
    view.bots = _bools(map, "bots", players);
    view.trusted = _bools(map, "trusted", players);
    // Order counts here: rankOf takes a seat's place in this list as its rank when no ranking
    // names the seat.
    view.finished = _ints(map, "finished", 0, 0, players - 1);
    view.retired = _ints(map, "retired", 0, 0, players - 1);
    // This test keeps an absent ranking (nullopt) apart from an empty one; forEachObject alone
    // would leave empty rows in both cases.
    if (member(map, "ranking")) {
        std::vector<LudoRankEntry> rows;
        forEachObject(map, "ranking", [&](const Json& entry) {
            rows.push_back({required(entry, "seat", 0, players - 1), required(entry, "rank"), text(entry, "state"),
                            required(entry, "home"), required(entry, "progress")});
        });
        view.ranking = std::move(rows);
    }
    view.winner = optionalInt(map, "winner", 0, players - 1);
    if (const Json* reason = member(map, "reason")) {
        if (!reason->is_string()) malformed("\"reason\" is not a text");
        view.reason = reason->get<std::string>();
    }
    view.rolls = intOr(map, "rolls", 0);
    numberIfPresent(map, "roll_limit");
    view.seq = optionalTime(map, "seq").value_or(0);
    view.round = intOr(map, "round", 1);
    view.rematch = _bools(map, "rematch", players);
    return view;
}

// Maps the older form onto the same LudoView with four seats and the ludo rule. Ranking, reason
// and the finished list are not read but derived from status, winner, retired seats and home
// counts.
LudoView parseV1(const Json& map)
{
    constexpr int players = 4;
    LudoView view;
    const std::string statusText = text(map, "status");
    // Any status but "playing" means the game is over, an absent one included.
    const bool over = statusText != "playing";
    view.winner = optionalInt(map, "winner", 0, players - 1);
    view.retired = _ints(map, "retired", 0, 0, players - 1);
    view.pieces = readPieces(map, players, true);
    // Kept apart from view.turn, which is emptied when the game is over, because the choices below
    // still look up their piece by this seat.
    const std::optional<int> turn = optionalInt(map, "turn", 0, players - 1);
    view.homeCounts = _ints(map, "home_counts", 4);
    view.phase = over ? "finished" : text(map, "phase");
    view.turn = over ? std::nullopt : turn;
    view.die = optionalInt(map, "die", 1, 6);
    view.sixes = intOr(map, "sixes", 0);
    view.colours = namesOf(ludoColourNames("ludo"));

    forEachObject(map, "choices", [&](const Json& entry) {
        LudoChoice choice;
        choice.piece = required(entry, "piece", 0, 3);
        choice.to = requiredSpot(entry, "to", true);
        // The start of the move is taken from the pieces of the seat on turn, so the pieces must
        // have been read before. When none matches, from stays equal to the target.
        choice.from = choice.to;
        const auto own = std::find_if(view.pieces.begin(), view.pieces.end(),
                                      [&](const LudoPieceView& p) { return p.piece == choice.piece && turn && p.seat == *turn; });
        if (own != view.pieces.end()) choice.from = own->spot;
        choice.path = {{choice.to, "slide"}};
        view.choices.push_back(std::move(choice));
    });
    view.canRoll = flag(map, "can_roll");
    view.deadlineAt = optionalTime(map, "deadline_at");
    view.bots.assign(players, false);
    view.trusted.assign(players, false);
    if (view.winner && statusText == "won") view.finished = {*view.winner};

    if (over) {
        // A present "home_counts" keeps its own length, so a list of two entries has to fail for
        // seat 3 instead of being read past its end.
        const auto homeOf = [&](int seat) {
            if (seat >= static_cast<int>(view.homeCounts.size())) malformed("\"home_counts\" lacks a seat");
            return view.homeCounts[static_cast<std::size_t>(seat)];
        };
        std::vector<LudoRankEntry> rows;
        // The winner takes rank 1 and the others follow in seat order, ranked by the number of
        // rows so far: winner 2 gives seats 2, 0, 1, 3 with ranks 1 to 4. Without a winner, seat 0
        // gets rank 1.
        if (view.winner) rows.push_back({*view.winner, 1, "finished", homeOf(*view.winner), 0});
        for (int seat = 0; seat < players; ++seat) {
            if (view.winner == seat) continue;
            const bool retired = std::find(view.retired.begin(), view.retired.end(), seat) != view.retired.end();
            rows.push_back({seat, static_cast<int>(rows.size()) + 1, retired ? "retired" : "active", homeOf(seat), 0});
        }
        view.ranking = std::move(rows);
        // The order decides: a won game flagged "by_forfeit" gives "forfeit", a plain win gives
        // "finish", and an ended status that is neither draw nor won falls to "forfeit" as well.
        if (statusText == "draw") view.reason = "roll_limit";
        else if (flag(map, "by_forfeit")) view.reason = "forfeit";
        else if (statusText == "won") view.reason = "finish";
        else view.reason = "forfeit";
    }
    view.rolls = intOr(map, "rolls", 0);
    numberIfPresent(map, "roll_limit");
    view.rematch.assign(players, false);
    if (const Json* last = member(map, "last")) view.last = object(*last, "\"last\"");

    view.rule = "ludo";
    view.players = players;
    view.status = over ? "finished" : "playing";
    view.seatColours = {0, 1, 2, 3};
    view.seq = 0;
    view.round = 1;
    return view;
}

} // namespace

// The old zone names are replaced first, because the default for a missing p depends on the new
// ones: "yard" becomes "base" with -1, "home" becomes "goal" with kLudoGoal, and other zones get
// 1. Row and column must lie on the 15 by 15 board.
LudoSpot LudoSpot::parse(const Json& value, bool legacy)
{
    object(value, "a spot");
    LudoSpot spot;
    spot.zone = text(value, "zone");
    if (legacy && spot.zone == "yard") spot.zone = "base";
    if (legacy && spot.zone == "home") spot.zone = "goal";
    spot.p = optionalInt(value, "p").value_or(spot.zone == "base" ? -1 : spot.zone == "goal" ? kLudoGoal : 1);
    numberIfPresent(value, "t");
    spot.row = required(value, "row", 0, 14);
    spot.col = required(value, "col", 0, 14);
    return spot;
}

LudoSpot LudoSpot::of(const LudoPos& pos)
{
    // The values follow the declaration order of LudoSpot (p, row, col, zone); swapping p, row and
    // col there would still compile here.
    return LudoSpot{pos.p, pos.row, pos.col, pos.zone};
}

// Gives a form like "base@3,4". p is left out, so two spots that differ only in p have the same
// text.
std::string LudoSpot::toString() const
{
    return zone + "@" + std::to_string(row) + "," + std::to_string(col);
}

// Mixes the same four fields that operator== compares, so equal spots hash equally. A field hashed
// here but not compared there would break that.
std::size_t LudoSpotHash::operator()(const LudoSpot& spot) const noexcept
{
    std::size_t hash = std::hash<int>{}(spot.row);
    for (std::size_t part : {std::hash<int>{}(spot.col), std::hash<std::string>{}(spot.zone), std::hash<int>{}(spot.p)})
        hash = hash * 31 + part;
    return hash;
}

LudoView LudoView::parse(const Json& map)
{
    object(map, "the view");
    const Json* version = member(map, "v");
    // Compared as a double, so 2 and 2.0 both count while the text "2" does not. Any other
    // version, 3 included, goes to the version 1 reader.
    const bool v2 = version && version->is_number() && version->get<double>() == 2.0;
    return v2 ? parseV2(map) : parseV1(map);
}

bool LudoView::active(int seat) const
{
    const auto in = [seat](const std::vector<int>& seats) { return std::find(seats.begin(), seats.end(), seat) != seats.end(); };
    return !in(finished) && !in(retired);
}

// The ranking is asked first. Without a row for the seat, its place in the finished list counts:
// {2, 0} gives seat 0 rank 2.
std::optional<int> LudoView::rankOf(int seat) const
{
    if (ranking) {
        for (const LudoRankEntry& row : *ranking)
            if (row.seat == seat) return row.rank;
    }
    const auto it = std::find(finished.begin(), finished.end(), seat);
    if (it != finished.end()) return static_cast<int>(it - finished.begin()) + 1;
    return std::nullopt;
}

// Seats beyond the list fall back to seat % 4, which stays negative for a negative seat;
// colourName corrects that itself.
int LudoView::colourOf(int seat) const
{
    if (seat >= 0 && seat < static_cast<int>(seatColours.size())) return seatColours[static_cast<std::size_t>(seat)];
    return seat % 4;
}

std::string LudoView::colourName(int seat) const
{
    if (colours.empty()) return {};
    const int count = static_cast<int>(colours.size());
    // The remainder of a negative number is negative in C++, so count is added before the second
    // modulo: with four names, -1 gives index 3 and 5 gives index 1.
    return colours[static_cast<std::size_t>(((colourOf(seat) % count) + count) % count)];
}

// Works on the raw position before any parsing; a position that is not an object simply answers
// false.
bool ludoPositionUnavailable(const Json& position)
{
    if (!position.is_object()) return false;
    const auto error = position.find("error");
    return error != position.end() && error->is_string() && error->get_ref<const std::string&>() == "unavailable";
}

// The result points into view.events, so the view must outlive it unchanged. The first event is
// taken as the oldest: with events 5, 6, 7 and 3 seen, 5 > 4 means one was missed; with 4 seen,
// nothing was.
LudoFreshEvents ludoFreshEvents(const LudoView& view, std::int64_t seenSeq)
{
    LudoFreshEvents events;
    for (const LudoViewEvent& event : view.events)
        if (event.seq > seenSeq) events.fresh.push_back(&event);
    // With a fresh event seenSeq is below the range's end, so one more stays in it.
    events.missed = !events.fresh.empty() && view.events.front().seq > seenSeq + 1;
    return events;
}

} // namespace kavo::ludo
