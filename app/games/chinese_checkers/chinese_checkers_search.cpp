// The Chinese checkers search: move generation on fixed tables, gains, evaluation, own and reply nodes,
// and the root's iterations with noise and budgets.
#include "games/chinese_checkers/chinese_checkers_search.h"

#include "base/seeded_random.h"
#include "games/chinese_checkers/chinese_checkers_game.h"

#include <algorithm>
#include <cstdlib>

namespace kavo::chinese_checkers {
namespace {

// Picks a computer seat's move by depth-limited alpha-beta over one mutable board. The constructor
// loads that board, best() handles the cases that need no search and then runs the iterations, and
// next() chooses whether the following ply is an own move or a reply. Inside the tree each make()
// is paired with an unmake() in reverse order, so the occupancy, the marble lists and the finished
// flags must change together. Move lists belong to a ply, while the generation buffer is shared
// and is used up before the next generation. A spent budget leaves the tree as an exception caught
// in best().
constexpr std::int64_t kInfinity = std::int64_t{1} << 40;
constexpr std::int64_t kFinish = 1'000'000;
// A finish scores kFinish minus its ply, so a value above this bound is a finish at most 100 plies
// away: 1,000,000 - 100 = 999,900.
constexpr std::int64_t kForcedFinish = 999'899;
constexpr int kClockEvery = 64;

// Packs a move into one int, which needs hole indices below 512. From 3 to 7 gives 3 * 512 + 7 =
// 1543, and 1543 / 512 = 3 with remainder 7.
constexpr int codeOf(int from, int to) { return from * 512 + to; }
constexpr int fromOf(int code) { return code / 512; }
constexpr int toOf(int code) { return code % 512; }

// Thrown when a budget is spent; caught only at the root.
struct Abort {};

} // namespace

// Copies the position but keeps references to the level, the random source and the stopwatch, so
// those must outlive the engine. Marbles of seats listed in out still occupy their holes and can
// block or be hopped over.
CcEngine::CcEngine(int players, const std::vector<std::vector<int>>& pieces, const std::vector<int>& out, int me,
                   const CcAiLevel& level, SeededRandom& random, int timeMs, const games::SearchStopper& stopwatch)
    : players_(players), me_(me), timeMs_(timeMs), level_(level), random_(random), stopwatch_(stopwatch)
{
    const CcGeo& geo = CcGeo::instance();
    const std::vector<int>& camps = ccSeatCamps(players);
    occ_.fill(-1);
    seatOfTarget_.fill(-1);
    for (int seat = 0; seat < players; ++seat) {
        const auto& marbles = pieces[static_cast<std::size_t>(seat)];
        pc_.emplace_back(marbles.begin(), marbles.end());
        for (int hole : marbles) occ_[static_cast<std::size_t>(hole)] = static_cast<std::int8_t>(seat);
        const int target = ccTargetCamp(camps[static_cast<std::size_t>(seat)]);
        targetOf_.push_back(target);
        seatOfTarget_[static_cast<std::size_t>(target)] = static_cast<std::int8_t>(seat);
        dist_.push_back(geo.toApex[static_cast<std::size_t>(target)].data());
        // A seat races only if it is not listed in out and has marbles; other seats get no
        // replies, no evaluation and no finish.
        racing_.push_back(std::find(out.begin(), out.end(), seat) == out.end() && !marbles.empty());
        done_.push_back(false);
    }
    for (int seat = 0; seat < players; ++seat) {
        if (seat != me && racing_[static_cast<std::size_t>(seat)]) opponents_.push_back(seat);
    }
    two_ = opponents_.size() == 1;
    // Every ply lowers the depth by one, so no line goes deeper than depth + 1.
    plyMoves_.resize(static_cast<std::size_t>(level.depth) + 2);
    plyReplies_.resize(static_cast<std::size_t>(level.depth) + 2);
}

std::vector<CcEngine::Scored>& CcEngine::movesAt(int ply) { return plyMoves_.at(static_cast<std::size_t>(ply)); }

// Lists each marble's single steps, then runs a breadth-first search over its hops, so a chain of
// any length becomes one move from its start to its landing. The board is not changed while this
// runs.
void CcEngine::gen(int seat, std::vector<int>& into)
{
    const CcGeo& geo = CcGeo::instance();
    into.clear();
    for (const std::int16_t marble : pc_[static_cast<std::size_t>(seat)]) {
        const int b = marble;
        // A fresh mark for each marble makes the old entries of stamp_ and target_ stale without
        // clearing the arrays. It is raised before use, so the zeros the arrays start with match
        // no marble.
        const std::uint32_t mark = ++mark_;
        stamp_[static_cast<std::size_t>(b)] = mark;
        for (int d = 0; d < 6; ++d) {
            const int n = geo.neighbour(b, d);
            if (n < 0 || occ_[static_cast<std::size_t>(n)] >= 0) continue;
            target_[static_cast<std::size_t>(n)] = mark;
            into.push_back(codeOf(b, n));
        }
        int head = 0;
        int tail = 0;
        queue_[static_cast<std::size_t>(tail++)] = static_cast<std::int16_t>(b);
        while (head < tail) {
            const int at = queue_[static_cast<std::size_t>(head++)];
            for (int d = 0; d < 6; ++d) {
                const int pivot = geo.neighbour(at, d);
                // The moving marble is still in occ_ at its starting hole, so that hole must be
                // ruled out as a pivot: the marble cannot hop over itself.
                if (pivot < 0 || pivot == b || occ_[static_cast<std::size_t>(pivot)] < 0) continue;
                const int landing = geo.neighbour(pivot, d);
                if (landing < 0 || occ_[static_cast<std::size_t>(landing)] >= 0 || stamp_[static_cast<std::size_t>(landing)] == mark) {
                    continue;
                }
                stamp_[static_cast<std::size_t>(landing)] = mark;
                queue_[static_cast<std::size_t>(tail++)] = static_cast<std::int16_t>(landing);
                // A hole that a step already reaches is not listed twice, but it was queued above
                // all the same, because a chain may go on from it.
                if (target_[static_cast<std::size_t>(landing)] != mark) into.push_back(codeOf(b, landing));
            }
        }
    }
}

// Ordering value of a move, not part of the evaluation. From distance 4 to 2 with the rearmost
// marble at 5 it gives 20 + 6 + 4 = 30; a move away from the target comes out negative.
int CcEngine::gain(int seat, int from, int to, int rearmost) const
{
    const std::uint8_t* d = distOf(seat);
    const int before = d[from];
    const int after = d[to];
    int value = 10 * (before - after);
    if (before >= rearmost - 1 && after < before) value += 6; // one of the rearmost marbles moves up
    if (after <= 3 && before >= 4) value += 4;                // it enters the target camp
    return value;
}

// Generates, rates and sorts a seat's moves, then cuts the list to the best keep; a keep of 0
// leaves it whole. The sort is stable, so equal gains stay in generation order and the search
// stays repeatable.
void CcEngine::ordered(int seat, int keep, std::vector<Scored>& into)
{
    gen(seat, genBuffer_);
    const std::uint8_t* d = distOf(seat);
    int rearmost = 0;
    for (const std::int16_t hole : pc_[static_cast<std::size_t>(seat)]) rearmost = std::max<int>(rearmost, d[hole]);
    into.clear();
    for (int code : genBuffer_) into.push_back({code, gain(seat, fromOf(code), toOf(code), rearmost)});
    std::stable_sort(into.begin(), into.end(), [](const Scored& a, const Scored& b) { return a.gain > b.gain; });
    if (keep >= 1 && into.size() > static_cast<std::size_t>(keep)) into.resize(static_cast<std::size_t>(keep));
}

// Counts plain distance only, without the bonuses of gain(). It starts from 0, so a seat that can
// only move backwards or not at all yields 0.
int CcEngine::bestGain(int seat)
{
    gen(seat, genBuffer_);
    const std::uint8_t* d = distOf(seat);
    int best = 0;
    for (int code : genBuffer_) best = std::max(best, d[fromOf(code)] - d[toOf(code)]);
    return 10 * best;
}

// Higher is better, and an unfinished seat loses points for distance. Marbles at distances 2, 3
// and 7 give 6 * 2 - 10 * 12 - 8 * 7 = -164.
std::int64_t CcEngine::score(int seat) const
{
    if (done_[static_cast<std::size_t>(seat)]) return 30'000;
    const auto& marbles = pc_[static_cast<std::size_t>(seat)];
    if (marbles.empty()) return -30'000;
    const std::uint8_t* d = distOf(seat);
    int inCamp = 0;
    int sum = 0;
    int rearmost = 0;
    for (const std::int16_t hole : marbles) {
        const int distance = d[hole];
        if (distance <= 3) ++inCamp;
        sum += distance;
        rearmost = std::max(rearmost, distance);
    }
    return 6 * inCamp - 10 * sum - 8 * rearmost;
}

// Rates a leaf from this seat's view. With tempo on, 60 percent of the best available gain is
// added, so a best gain of 40 adds 24.
std::int64_t CcEngine::value()
{
    std::int64_t v = score(me_);
    if (level_.tempo && !done_[static_cast<std::size_t>(me_)]) v += bestGain(me_) * 6 / 10;
    // Shallow levels without replies look at their own progress alone.
    if ((!level_.paranoid && level_.depth <= 2) || opponents_.empty()) return v;
    if (two_) {
        const int o = opponents_.front();
        v -= score(o);
        if (level_.tempo && !done_[static_cast<std::size_t>(o)]) v -= bestGain(o) * 6 / 10;
        return v;
    }
    std::int64_t strongest = -kInfinity;
    for (int o : opponents_) strongest = std::max(strongest, score(o));
    const std::size_t count = opponents_.size();
    // Against several opponents only the strongest counts, and for less the more there are. With
    // two opponents and a strongest score of -200, the value rises by 80.
    const std::int64_t weight = count == 2 ? 4 : count == 3 ? 3 : 2;
    return v - strongest * weight / 10;
}

// The hole must hold one of this seat's marbles; otherwise the result equals the list's size,
// which is no valid index.
std::size_t CcEngine::slot(int seat, int hole) const
{
    const auto& marbles = pc_[static_cast<std::size_t>(seat)];
    return static_cast<std::size_t>(std::find(marbles.begin(), marbles.end(), hole) - marbles.begin());
}

// The target camp counts as filled when no hole is empty and at least one marble is the seat's
// own, so foreign marbles parked there do not hold up the finish.
bool CcEngine::filled(int seat) const
{
    bool own = false;
    for (int hole : CcGeo::instance().camps[static_cast<std::size_t>(targetOf_[static_cast<std::size_t>(seat)])]) {
        const int owner = occ_[static_cast<std::size_t>(hole)];
        if (owner < 0) return false;
        own = own || owner == seat;
    }
    return own;
}

// Moves the marble and returns the seat that this move finishes, or -1. That seat may differ from
// the mover, since a foreign marble can fill the last hole of a camp. The caller must hand the
// result to unmake().
int CcEngine::make(int seat, int from, int to)
{
    pc_[static_cast<std::size_t>(seat)][slot(seat, from)] = static_cast<std::int16_t>(to);
    occ_[static_cast<std::size_t>(from)] = -1;
    occ_[static_cast<std::size_t>(to)] = static_cast<std::int8_t>(seat);
    const int camp = CcGeo::instance().camp[static_cast<std::size_t>(to)];
    if (camp < 0) return -1;
    const int owner = seatOfTarget_[static_cast<std::size_t>(camp)];
    if (owner < 0 || !racing_[static_cast<std::size_t>(owner)] || done_[static_cast<std::size_t>(owner)] || !filled(owner)) return -1;
    done_[static_cast<std::size_t>(owner)] = true;
    return owner;
}

// Takes the same arguments as make() plus its result. The marble returns to its old slot in the
// list, so the generation order is restored too.
void CcEngine::unmake(int seat, int from, int to, int doneSeat)
{
    pc_[static_cast<std::size_t>(seat)][slot(seat, to)] = static_cast<std::int16_t>(from);
    occ_[static_cast<std::size_t>(to)] = -1;
    occ_[static_cast<std::size_t>(from)] = static_cast<std::int8_t>(seat);
    if (doneSeat >= 0) done_[static_cast<std::size_t>(doneSeat)] = false;
}

// Counts inner nodes over all iterations of the request, since leaves return before reaching it.
// The clock is read only at every 64th node to keep the check cheap.
void CcEngine::tick()
{
    ++nodes_;
    if (nodes_ > level_.maxNodes) throw Abort{};
    if (timeMs_ > 0 && nodes_ % kClockEvery == 0 && stopwatch_.elapsedMs() > deadline_) throw Abort{};
}

// Without paranoid replies, or once all opponents have finished, the seat simply moves again.
std::int64_t CcEngine::next(int depth, std::int64_t alpha, std::int64_t beta, int ply)
{
    if (level_.paranoid) {
        for (int o : opponents_) {
            if (!done_[static_cast<std::size_t>(o)]) return minNode(depth, alpha, beta, ply);
        }
    }
    return maxNode(depth, alpha, beta, ply);
}

std::int64_t CcEngine::maxNode(int depth, std::int64_t alpha, std::int64_t beta, int ply)
{
    // Tested before the depth, so a finish on the last ply still counts. Subtracting the ply
    // prefers the sooner one: 999,999 at ply 1 against 999,997 at ply 3.
    if (done_[static_cast<std::size_t>(me_)]) return kFinish - ply;
    if (depth <= 0) return value();
    tick();
    // This list stays in use while the children run, which is why they get ply + 1 and with it
    // another list.
    std::vector<Scored>& moves = movesAt(ply);
    ordered(me_, level_.width, moves);
    if (moves.empty()) return next(depth - 1, alpha, beta, ply + 1); // a pass
    std::int64_t best = -kInfinity;
    for (const Scored& move : moves) {
        const int from = fromOf(move.code);
        const int to = toOf(move.code);
        const int finished = make(me_, from, to);
        const std::int64_t s = next(depth - 1, alpha, beta, ply + 1);
        unmake(me_, from, to, finished);
        best = std::max(best, s);
        alpha = std::max(alpha, best);
        if (alpha >= beta) break;
    }
    return best;
}

// Merges the best replies of every unfinished opponent into one list, and a single one of them is
// played before this seat moves again. The scratch list is refilled for each opponent, so its
// moves are copied out first.
std::int64_t CcEngine::minNode(int depth, std::int64_t alpha, std::int64_t beta, int ply)
{
    if (done_[static_cast<std::size_t>(me_)]) return kFinish - ply;
    if (depth <= 0) return value();
    tick();
    std::vector<Reply>& replies = plyReplies_.at(static_cast<std::size_t>(ply));
    std::vector<Scored>& scratch = movesAt(ply);
    replies.clear();
    for (int o : opponents_) {
        if (done_[static_cast<std::size_t>(o)]) continue;
        ordered(o, level_.replyWidth, scratch);
        for (const Scored& move : scratch) replies.push_back({o, move.code, move.gain});
    }
    if (replies.empty()) return maxNode(depth - 1, alpha, beta, ply + 1);
    std::stable_sort(replies.begin(), replies.end(), [](const Reply& a, const Reply& b) { return a.gain > b.gain; });
    // All other seats count as one opponent: the reply worst for this seat is the one played.
    std::int64_t worst = kInfinity;
    for (const Reply& reply : replies) {
        const int from = fromOf(reply.code);
        const int to = toOf(reply.code);
        const int finished = make(reply.seat, from, to);
        const std::int64_t s = maxNode(depth - 1, alpha, beta, ply + 1);
        unmake(reply.seat, from, to, finished);
        worst = std::min(worst, s);
        beta = std::min(beta, worst);
        if (alpha >= beta) break;
    }
    return worst;
}

// Returns nothing if the seat is not racing or cannot move, and a sole move without searching. The
// root list is not cut to the level's width.
std::optional<std::pair<int, int>> CcEngine::best()
{
    if (!racing_[static_cast<std::size_t>(me_)]) return std::nullopt;
    std::vector<Scored> moves;
    ordered(me_, 0, moves);
    const auto pairOf = [](const Scored& move) { return std::pair{fromOf(move.code), toOf(move.code)}; };
    if (moves.empty()) return std::nullopt;
    if (moves.size() == 1) return pairOf(moves.front());

    // A move that finishes at once is taken before the blunder roll, so even a blundering level
    // does not miss it.
    for (const Scored& move : moves) {
        const int finished = make(me_, fromOf(move.code), toOf(move.code));
        const bool completes = done_[static_cast<std::size_t>(me_)];
        unmake(me_, fromOf(move.code), toOf(move.code), finished);
        if (completes) return pairOf(move);
    }

    // A blunder is a random move that still gains distance, or any move if none does.
    if (level_.blunder > 0 && random_.nextDouble() < level_.blunder) {
        const std::uint8_t* d = distOf(me_);
        std::vector<Scored> forward;
        for (const Scored& move : moves) {
            if (d[toOf(move.code)] < d[fromOf(move.code)]) forward.push_back(move);
        }
        const std::vector<Scored>& pool = forward.empty() ? moves : forward;
        return pairOf(pool[static_cast<std::size_t>(random_.nextInt(static_cast<std::int64_t>(pool.size())))]);
    }

    deadline_ = timeMs_ > 0 ? timeMs_ : (std::int64_t{1} << 30);
    Scored fallback = moves.front();
    // Levels with a time budget deepen step by step, so a finished iteration is at hand when time
    // runs out; the others search once at full depth.
    const int startDepth = level_.timeMs > 0 ? 1 : level_.depth;
    // With replies a step adds a reply and an own move: starting at 1, depths 1, 3 and 5 all end
    // on an own move.
    const int step = level_.paranoid ? 2 : 1;
    for (int depth = startDepth; depth <= level_.depth; depth += step) {
        std::vector<std::int64_t> scores(moves.size(), -kInfinity);
        std::optional<std::size_t> bestIndex;
        std::int64_t high = -kInfinity;
        try {
            for (std::size_t i = 0; i < moves.size(); ++i) {
                const int from = fromOf(moves[i].code);
                const int to = toOf(moves[i].code);
                const int finished = make(me_, from, to);
                // Without noise the best score so far narrows the window, and a weaker move may
                // return just a bound. Noise compares all the scores, so it needs the full window.
                const std::int64_t s = next(depth - 1, level_.spread == 0 ? high : -kInfinity, kInfinity, 1);
                unmake(me_, from, to, finished);
                scores[i] = s;
                if (s > high) {
                    high = s;
                    bestIndex = i;
                }
            }
        } catch (const Abort&) {
            // The engine's board is left mid-line, but nothing reads it again.
            if (!bestIndex || level_.spread > 0) return pairOf(fallback);
            // The previous iteration's best move is searched first, so even a partial iteration
            // has measured its choice against it.
            return pairOf(moves[*bestIndex]);
        }
        // The best first, then the others by their scores.
        std::vector<std::pair<Scored, std::int64_t>> ranked;
        for (std::size_t i = 0; i < moves.size(); ++i) {
            if (i != *bestIndex) ranked.emplace_back(moves[i], scores[i]);
        }
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        ranked.insert(ranked.begin(), {moves[*bestIndex], scores[*bestIndex]});
        for (std::size_t i = 0; i < ranked.size(); ++i) {
            moves[i] = ranked[i].first;
            scores[i] = ranked[i].second;
        }
        if (level_.spread == 0) {
            fallback = moves.front();
        } else {
            std::int64_t noisiest = 0;
            for (std::size_t i = 0; i < moves.size(); ++i) {
                // Draws from 0 to twice the spread: with a spread of 5, 0 to 10 less 5 shifts the
                // score by -5 to 5. The noise affects the choice, not the order kept for the next
                // iteration.
                const std::int64_t r = random_.nextInt(2 * level_.spread + 1);
                const std::int64_t noisy = scores[i] + r - level_.spread;
                if (i == 0 || noisy > noisiest) {
                    noisiest = noisy;
                    fallback = moves[i];
                }
            }
        }
        // Once the best line reaches a finish, deeper iterations are skipped.
        if (std::llabs(scores.front()) > kForcedFinish) return pairOf(fallback);
    }
    return pairOf(fallback);
}

} // namespace kavo::chinese_checkers
