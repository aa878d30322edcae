// Chinese checkers rules: legal moves, playing, finishing, retiring, passing the turn and the ranking.
#include "games/chinese_checkers/chinese_checkers_game.h"

#include <algorithm>

namespace kavo::chinese_checkers {
namespace {

// Keeps the state of one match and moves it from turn to turn until a ranking is fixed. The marble
// lists per seat are the record of the position; occupancy grids are rebuilt from them whenever
// reach or a full camp has to be judged. A move is checked in play, carried out in apply, and then
// either end ranks the seats or pass finds the next one able to move. Retiring joins the same path
// at the over test. Seats that finished or retired are kept in the order it happened, which the
// ranking relies on.
bool contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

// Path length is tested first because a chain of hops may land right beside its start, where the
// distance alone would look like a step. A single landing is a hop when it lies two holes away.
bool CcMove::isHop() const { return path.size() >= 2 || CcGeo::instance().dist(from, to) == 2; }

std::string toString(const CcMove& move)
{
    std::string text = "CcMove(" + std::to_string(move.from) + "->" + std::to_string(move.to) + " via [";
    for (std::size_t i = 0; i < move.path.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(move.path[i]);
    }
    text += "])";
    return text;
}

// The position in the list is the seat, the value its starting camp: with four players seat 2
// starts in camp 3. The lists are static, so the returned reference stays valid.
const std::vector<int>& ccSeatCamps(int players)
{
    static const std::vector<int> two{0, 3};
    static const std::vector<int> three{0, 2, 4};
    static const std::vector<int> four{0, 1, 3, 4};
    static const std::vector<int> six{0, 1, 2, 3, 4, 5};
    switch (players) {
    case 2: return two;
    case 3: return three;
    case 4: return four;
    case 6: return six;
    default: throw ArgumentError("a Chinese checkers match has 2, 3, 4 or 6 seats, not " + std::to_string(players));
    }
}

// An unsupported player count already throws from ccSeatCamps in the initializer list. The body
// must test bots_, since the parameter has been moved from.
CcGame::CcGame(int players, std::vector<bool> bots, int first)
    : players_(players), seatCamps_(ccSeatCamps(players)), bots_(std::move(bots)), first_(first), turn_(first)
{
    if (bots_.size() != static_cast<std::size_t>(players)) {
        throw ArgumentError("a Chinese checkers match of " + std::to_string(players) + " seats needs as many bot flags, not " +
                            std::to_string(bots_.size()));
    }
    if (first < 0 || first >= players) throw ArgumentError("seat " + std::to_string(first) + " cannot move first");
    humans_ = static_cast<int>(std::count(bots_.begin(), bots_.end(), false));
    const CcGeo& geo = CcGeo::instance();
    for (int camp : seatCamps_) pieces_.push_back(geo.camps[static_cast<std::size_t>(camp)]);
}

// Going through the constructor applies its checks on player count, bot flags and the seat to
// move.
CcGame CcGame::arranged(int players, std::vector<bool> bots, int turn, std::vector<std::vector<int>> pieces, int moves)
{
    CcGame game(players, std::move(bots), turn);
    if (pieces.size() != static_cast<std::size_t>(players)) throw ArgumentError("one marble list per seat is needed");
    const CcGeo& geo = CcGeo::instance();
    // Shared by all seats, so a hole listed twice is refused whether by one seat or by two.
    std::array<bool, kCcCells> taken{};
    for (auto& list : pieces) {
        for (int hole : list) {
            if (hole < 0 || hole >= kCcCells || !geo.inside[static_cast<std::size_t>(hole)] || taken[static_cast<std::size_t>(hole)]) {
                throw ArgumentError("hole " + std::to_string(hole) + " cannot take a marble");
            }
            taken[static_cast<std::size_t>(hole)] = true;
        }
        std::sort(list.begin(), list.end());
    }
    // The limit itself is excluded because a match that has reached it counts as over.
    if (moves < 0 || moves >= game.moveLimit()) throw ArgumentError("a match in play has made 0 to " + std::to_string(game.moveLimit() - 1) + " moves");
    game.pieces_ = std::move(pieces);
    game.moves_ = moves;
    return game;
}

// Maps each hole to the seat standing on it, -1 when empty. It is a snapshot: take a new one after
// marbles move.
CcOccupancy CcGame::occupancy() const
{
    CcOccupancy occupancy;
    occupancy.fill(-1);
    for (int seat = 0; seat < players_; ++seat) {
        for (int hole : pieces_[static_cast<std::size_t>(seat)]) occupancy[static_cast<std::size_t>(hole)] = static_cast<std::int8_t>(seat);
    }
    return occupancy;
}

namespace {

// Takes the grid as an argument so that one snapshot serves all the marbles of a seat.
CcReach reachOn(const CcOccupancy& occupancy, int from)
{
    return ccReach([&occupancy](int hole) { return occupancy[static_cast<std::size_t>(hole)] >= 0; }, from);
}

// Together with the sorted marble lists this orders movesOf by start and then by target, whatever
// order the search found them in.
std::vector<CcTarget> ascending(CcReach reach)
{
    std::sort(reach.begin(), reach.end(), [](const CcTarget& a, const CcTarget& b) { return a.to < b.to; });
    return reach;
}

} // namespace

CcReach CcGame::reach(int from) const { return reachOn(occupancy(), from); }

// Neither turn nor status is looked at, so it also answers for a seat that is not to move; an
// unknown seat gets an empty list.
std::vector<CcMove> CcGame::movesOf(int seat) const
{
    std::vector<CcMove> moves;
    if (seat < 0 || seat >= players_) return moves;
    const CcOccupancy occupied = occupancy();
    for (int from : pieces_[static_cast<std::size_t>(seat)]) {
        for (CcTarget& target : ascending(reachOn(occupied, from))) moves.push_back({from, target.to, std::move(target.path)});
    }
    return moves;
}

std::map<int, std::map<int, std::vector<int>>> CcGame::targets() const
{
    std::map<int, std::map<int, std::vector<int>>> result;
    if (status_ != "playing" || !turn_) return result;
    const CcOccupancy occupied = occupancy();
    for (int from : pieces_[static_cast<std::size_t>(*turn_)]) {
        CcReach reach = reachOn(occupied, from);
        // A blocked marble gets no key, so a key in the result means the marble can move.
        if (reach.empty()) continue;
        auto& byTarget = result[from];
        for (CcTarget& target : reach) byTarget.emplace(target.to, std::move(target.path));
    }
    return result;
}

CcMove CcGame::play(int seat, int from, int to)
{
    // Comparing with turn_ also proves the seat is a valid index for the next line. All three
    // refusals throw before anything has changed.
    if (status_ != "playing" || turn_ != seat) throw CcRuleError("Not your turn");
    if (!contains(pieces_[static_cast<std::size_t>(seat)], from)) throw CcRuleError("Not your piece");
    const CcReach reachable = reach(from);
    const std::vector<int>* path = ccPathTo(reachable, to);
    if (!path) throw CcRuleError("Illegal move");
    CcMove move{from, to, *path};
    apply(seat, move);
    return move;
}

// Expects a move already checked by play. The marbles must be updated before the occupancy is
// taken, and finishes recorded before over and pass consult them.
void CcGame::apply(int seat, const CcMove& move)
{
    auto& marbles = pieces_[static_cast<std::size_t>(seat)];
    std::replace(marbles.begin(), marbles.end(), move.from, move.to);
    std::sort(marbles.begin(), marbles.end());
    ++moves_;
    last_ = CcLast{seat, move.from, move.to, move.path, false};
    // One move may complete the camp of the mover and of another seat: ascending seat order.
    const CcOccupancy occupied = occupancy();
    // active() returns a list of its own, so appending to finished_ inside the loop does not
    // disturb the iteration.
    for (int s : active()) {
        if (done(s, occupied)) finished_.push_back(s);
    }
    if (over()) {
        end();
    } else {
        pass();
    }
}

// True when no hole of the target camp is empty and at least one holds the seat's own marble.
// Without the second condition a seat would finish while its target camp is still filled by the
// opponent's starting marbles.
bool CcGame::done(int seat, const CcOccupancy& occupancy) const
{
    // Foreign marbles left in a full camp cannot keep a seat from finishing.
    bool own = false;
    for (int hole : CcGeo::instance().camps[static_cast<std::size_t>(targetOf(seat))]) {
        const int owner = occupancy[static_cast<std::size_t>(hole)];
        if (owner < 0) return false;
        own = own || owner == seat;
    }
    return own;
}

bool CcGame::hasMove(int seat, const CcOccupancy& occupancy) const
{
    for (int from : pieces_[static_cast<std::size_t>(seat)]) {
        if (!reachOn(occupancy, from).empty()) return true;
    }
    return false;
}

// Needs turn_ to hold a seat. With four players and turn 2 the seats are tried in the order 3, 0,
// 1, 2.
void CcGame::pass()
{
    const CcOccupancy occupied = occupancy();
    // The seat that has just moved comes last, so it moves again when nobody else can.
    for (int i = 1; i <= players_; ++i) {
        const int s = (*turn_ + i) % players_;
        if (contains(finished_, s)) continue;
        if (!contains(retired_, s) && hasMove(s, occupied)) {
            turn_ = s;
            return;
        }
    }
    // Nobody can move: raising the counter to the limit makes over() true as well, and end() then
    // gives "move_limit" as the reason.
    moves_ = moveLimit();
    end();
}

bool CcGame::isOut(int seat) const { return contains(finished_, seat) || contains(retired_, seat); }

std::vector<int> CcGame::active() const
{
    std::vector<int> seats;
    for (int seat = 0; seat < players_; ++seat) {
        if (!isOut(seat)) seats.push_back(seat);
    }
    return seats;
}

bool CcGame::noActiveHuman() const
{
    // A match of bots alone has no human to wait for, so it plays on instead of ending at once.
    if (humans_ == 0) return false;
    for (int seat : active()) {
        if (!bots_[static_cast<std::size_t>(seat)]) return false;
    }
    return true;
}

bool CcGame::over() const
{
    // A local match ends as soon as every human finished or retired.
    return active().size() <= 1 || noActiveHuman() || moves_ >= moveLimit();
}

// Ranks finished seats in finishing order, then those still racing, then the retired. With
// finished {2}, retired {1}, and seats 0 and 3 having 5 and 7 marbles in camp, the order is 2, 3,
// 0, 1.
void CcGame::end()
{
    const bool normal = active().size() <= 1 || noActiveHuman();
    std::vector<std::pair<int, std::string>> order;
    for (int seat : finished_) order.emplace_back(seat, "finished");
    std::vector<int> racing = active();
    // More marbles in the target camp wins, then the smaller remaining distance; the seat number
    // settles full ties, so the result is always the same.
    std::sort(racing.begin(), racing.end(), [this](int a, int b) {
        const int campA = inCamp(a);
        const int campB = inCamp(b);
        if (campA != campB) return campA > campB;
        const int distA = distance(a);
        const int distB = distance(b);
        if (distA != distB) return distA < distB;
        return a < b;
    });
    for (int seat : racing) order.emplace_back(seat, "active");
    // Walked backwards: whoever retired last ranks above those who gave up earlier.
    for (auto it = retired_.rbegin(); it != retired_.rend(); ++it) order.emplace_back(*it, "retired");
    std::vector<CcRank> rows;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int seat = order[i].first;
        rows.push_back({seat, static_cast<int>(i) + 1, order[i].second, inCamp(seat), distance(seat)});
    }
    if (!normal) {
        reason_ = "move_limit";
    } else {
        reason_ = finished_.empty() ? "forfeit" : "camp";
    }
    // Each seat is in exactly one of the three groups, so the rows are never empty.
    winner_ = rows.front().seat;
    ranking_ = std::move(rows);
    status_ = "won";
    turn_.reset();
}

// Allowed out of turn. The seat is listed as retired before over() runs, because active() reads
// that list; clearing its marbles frees their holes for the others.
void CcGame::retire(int seat)
{
    if (seat < 0 || seat >= players_ || status_ != "playing" || isOut(seat)) throw CcRuleError("Cannot retire");
    retired_.push_back(seat);
    pieces_[static_cast<std::size_t>(seat)].clear();
    if (over()) {
        end();
        return;
    }
    if (turn_ != seat) return; // the seat to move keeps the turn
    // The turn passes on as if the seat before it had just moved.
    turn_ = (seat + players_ - 1) % players_;
    // With three seats and seat 0 retiring, turn_ becomes 2 and pass tries 0, which is skipped as
    // retired, then 1, then 2.
    pass();
}

// Sums the entries of the target camp's table over the seat's marbles; lower is better. A retired
// seat has no marbles and gets 0, which does not lift it, as retired seats are not sorted by
// distance.
int CcGame::distance(int seat) const
{
    const auto& table = CcGeo::instance().toApex[static_cast<std::size_t>(targetOf(seat))];
    int sum = 0;
    for (int hole : pieces_[static_cast<std::size_t>(seat)]) sum += table[static_cast<std::size_t>(hole)];
    return sum;
}

int CcGame::inCamp(int seat) const
{
    const CcGeo& geo = CcGeo::instance();
    const int target = targetOf(seat);
    return static_cast<int>(std::count_if(pieces_[static_cast<std::size_t>(seat)].begin(), pieces_[static_cast<std::size_t>(seat)].end(),
                                          [&](int hole) { return geo.camp[static_cast<std::size_t>(hole)] == target; }));
}

// The place is the position in finished_ counted from 1; a seat still racing or retired has none.
std::optional<int> CcGame::finishRank(int seat) const
{
    const auto found = std::find(finished_.begin(), finished_.end(), seat);
    if (found == finished_.end()) return std::nullopt;
    return static_cast<int>(found - finished_.begin()) + 1;
}

} // namespace kavo::chinese_checkers
