// Ludo match creation, board geometry and the small queries over a match.
#include "games/ludo/ludo_state.h"

#include <algorithm>
#include <functional>

namespace kavo::ludo {
namespace {

// One quarter turn clockwise on the 15 x 15 grid, applied `turns` times.
LudoCell turned(LudoCell cell, int turns)
{
    // The cell (row, col) becomes (col, 14 - row), so the takeoff cell (5, 0) of colour 0 lands on
    // (0, 9) for colour 1. Four turns give the start cell back, hence the modulo.
    for (int i = 0; i < turns % 4; ++i) cell = LudoCell{cell.col, 14 - cell.row};
    return cell;
}

// Drawn for colour 0; ludoPos turns these cells by the colour index to get the other three
// corners.
constexpr std::array<LudoCell, 4> kBaseSpots{{{2, 2}, {2, 4}, {4, 2}, {4, 4}}};
constexpr LudoCell kTakeoff{5, 0};
constexpr LudoCell kGoal{7, 6};

} // namespace

std::string LudoPos::toString() const
{
    return zone + " p" + std::to_string(p) + " (" + std::to_string(row) + "," + std::to_string(col) + ")";
}

std::size_t LudoPosHash::operator()(const LudoPos& pos) const noexcept
{
    std::size_t hash = std::hash<int>{}(pos.p);
    // The track cell stays out of the hash because equality ignores it too: positions that compare
    // equal must hash alike.
    for (std::size_t part : {std::hash<int>{}(pos.row), std::hash<int>{}(pos.col), std::hash<std::string>{}(pos.zone)})
        hash = hash * 31 + part;
    return hash;
}

std::string_view ludoEventKindName(LudoEventKind kind)
{
    switch (kind) {
    case LudoEventKind::roll: return "roll";
    case LudoEventKind::move: return "move";
    case LudoEventKind::penalty: return "penalty";
    case LudoEventKind::finish: return "finish";
    case LudoEventKind::retire: return "retire";
    }
    return "roll";
}

std::vector<int> ludoSeatColours(int players)
{
    // Two players sit opposite each other: colours 0 and 2 lie half a round, 26 track cells,
    // apart.
    if (players == 2) return {0, 2};
    if (players == 3) return {0, 1, 2};
    return {0, 1, 2, 3};
}

const std::array<std::string_view, 4>& ludoColourNames(std::string_view rule)
{
    static constexpr std::array<std::string_view, 4> flight{"red", "yellow", "blue", "green"};
    static constexpr std::array<std::string_view, 4> classic{"red", "green", "yellow", "blue"};
    // The same colour index has a different name under each rule set: index 1 is yellow in flight
    // and green in ludo.
    return rule == "ludo" ? classic : flight;
}

LudoState ludoNew(std::string_view rule, int players, const std::vector<bool>& bots, int first, std::int64_t now,
                  int round, std::int64_t seq)
{
    if (rule != "flight" && rule != "ludo") throw LudoRuleError();
    // One bot flag per seat is required, since _deadline indexes the flags by seat.
    if (players < 2 || players > 4 || bots.size() != static_cast<std::size_t>(players)) throw LudoRuleError();
    // The first deadline reads the flags of `first`, so it must be a seat.
    if (first < 0 || first >= players) throw LudoRuleError();

    LudoState state;
    state.rule = std::string(rule);
    state.players = players;
    state.colors = ludoSeatColours(players);
    // Progress -1 is the base, 0 the takeoff cell, 1 to 51 the track, 52 to 56 the lane and 57 the
    // goal.
    state.pieces.assign(static_cast<std::size_t>(players), {-1, -1, -1, -1});
    state.bots = bots;
    state.trusted.assign(static_cast<std::size_t>(players), false);
    state.timeouts.assign(static_cast<std::size_t>(players), 0);
    state.rematch.assign(static_cast<std::size_t>(players), false);
    state.humans = static_cast<int>(std::count(bots.begin(), bots.end(), false));
    state.turn = first;
    state.first = first;
    state.phase = "roll";
    state.status = "playing";
    state.seq = seq;
    state.round = round;
    // Comes after the other fields it depends on: _deadline reads status, turn, bots and trusted
    // from this state.
    state.deadline = _deadline(state, now, now);
    return state;
}

LudoCell ludoTrackCell(int t)
{
    // The second modulo brings negative input into 0 to 51, so -1 becomes 51.
    t = ((t % kLudoTrackCells) + kLudoTrackCells) % kLudoTrackCells;
    // The track is one run of 13 cells repeated by quarter turns. For t = 15, a is 2, the cell (6,
    // 3), and one turn makes it (3, 8).
    const int a = t % 13;
    LudoCell cell;
    if (a <= 4) cell = {6, a + 1};
    else if (a <= 10) cell = {10 - a, 6};
    else if (a == 11) cell = {0, 7};
    else cell = {0, 8};
    return turned(cell, t / 13);
}

std::optional<int> ludoT(int colour, int progress)
{
    if (progress < 1 || progress > 51) return std::nullopt;
    // Each colour enters 13 cells after the one before. Colour 3 at progress 51 gives 39 + 50 =
    // 89, which wraps to cell 37.
    return (13 * colour + progress - 1) % kLudoTrackCells;
}

LudoPos ludoPos(int colour, int piece, int progress)
{
    LudoPos pos;
    pos.p = progress;
    LudoCell cell;
    if (progress < 0) {
        pos.zone = "base";
        // The clamp keeps a piece number outside 0 to 3 from reading past the table.
        cell = turned(kBaseSpots[static_cast<std::size_t>(std::clamp(piece, 0, 3))], colour);
    } else if (progress == 0) {
        pos.zone = "takeoff";
        cell = turned(kTakeoff, colour);
    } else if (progress <= 51) {
        pos.zone = "track";
        pos.t = ludoT(colour, progress);
        cell = ludoTrackCell(*pos.t);
    } else if (progress <= 56) {
        pos.zone = "lane";
        // Progress 52 to 56 gives columns 1 to 5 of row 7 before turning, which leads straight to
        // the goal cell at column 6.
        cell = turned(LudoCell{7, progress - 51}, colour);
    } else {
        pos.zone = "goal";
        cell = turned(kGoal, colour);
    }
    pos.row = cell.row;
    pos.col = cell.col;
    return pos;
}

bool ludoSafe(int t)
{
    // Remainder 0 is the track cell where a colour stands at progress 1; remainder 8 adds one more
    // cell in each quarter, so 0, 8, 13, 21 and so on.
    return t % 13 == 0 || t % 13 == 8;
}

int ludoHome(const LudoState& state, int seat)
{
    const auto& own = state.pieces[static_cast<std::size_t>(seat)];
    return static_cast<int>(std::count(own.begin(), own.end(), kLudoGoal));
}

int ludoProgress(const LudoState& state, int seat)
{
    int sum = 0;
    for (int p : state.pieces[static_cast<std::size_t>(seat)]) sum += std::max(p, 0);
    // A piece in the base holds -1 and counts as 0, so it adds no more than one on the takeoff
    // cell.
    return sum;
}

bool ludoIsActive(const LudoState& state, int seat)
{
    const auto in = [seat](const std::vector<int>& seats) { return std::find(seats.begin(), seats.end(), seat) != seats.end(); };
    return !in(state.finished) && !in(state.retired);
}

std::vector<int> ludoActive(const LudoState& state)
{
    std::vector<int> seats;
    for (int seat = 0; seat < state.players; ++seat)
        if (ludoIsActive(state, seat)) seats.push_back(seat);
    return seats;
}

std::optional<std::int64_t> _deadline(const LudoState& state, std::int64_t at, std::int64_t now)
{
    if (state.status != "playing" || !state.turn) return std::nullopt;
    const auto seat = static_cast<std::size_t>(*state.turn);
    if (state.bots[seat] || state.trusted[seat]) return at + 1000;
    // A late call still leaves a person the full time: with at = 10000 and now = 40000 the result
    // is 55000, while a computer seat gets 11000, already past.
    return std::max(at, now) + 15000;
}

} // namespace kavo::ludo
