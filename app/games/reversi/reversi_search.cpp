// Negamax, transposition table, ordering, iterative deepening and exact solving for the reversi opponent.
#include "games/reversi/reversi_search.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <utility>

#include "games/reversi/reversi_evaluation.h"

namespace kavo::reversi {
namespace {

// Picks a move for one side of a reversi position held as two bitboards, with scores taken from
// the side to move. bestMove answers a forced move at once, tries solveRoot when few squares are
// empty, and otherwise runs iterative or fixedDepth on top of negamax. Playing a move swaps the
// two boards, so a child's score is negated on return. The table, random source and stopper are
// shared by the whole search. Running out of time throws Aborted out of the recursion, and the
// root loop that set the budget decides what is left to answer.
constexpr int kInfinity = 1 << 30;  // window bound
constexpr int kUnset = INT_MIN;     // a best score not yet set
// The smallest win, by one disc, scores 10,001,000, so heuristic scores must stay below this bound
// to be told apart from results.
constexpr int kDecided = 5'000'000; // scores at least this far from 0 are finished games
constexpr int kWin = 10'000'000;
constexpr int kExactBound = 65; // disc differences lie in -64..64
constexpr std::size_t kTableSize = std::size_t{1} << 18;

// Thrown through the search when its deadline passes; caught at the root.
struct Aborted {};

constexpr ReversiBits searchBit(int point) { return ReversiBits{1} << point; }

// The two boards are mixed with different constants, so the same discs with the other side to move
// normally hash differently and do not share a table entry.
std::uint64_t positionHash(ReversiBits own, ReversiBits opp)
{
    std::uint64_t h = (own * 0x3f58476d1ce4e5b9ull) ^ ((opp + 0x1d8e4e27c47d124full) * 0x14d049bb133111ebull);
    h ^= h >> 31;
    h *= 0x2545f4914f6cdd1dull;
    h ^= h >> 29;
    return h;
}

// Keeps a larger win ahead of a smaller one: 40 discs to 24 gives 10,016,000, and the loser sees
// exactly the negative, as negamax needs. A draw is 0 and so does not count as decided.
int terminalScore(ReversiBits own, ReversiBits opp)
{
    const int difference = reversiCount(own) - reversiCount(opp);
    if (difference > 0) return kWin + 1000 * difference;
    if (difference < 0) return -(kWin - 1000 * difference);
    return 0;
}

} // namespace

// Moves with their flips, in search order; lives on the stack of the node that made it.
struct ReversiSearch::MoveList {
    // Only the first count entries of both arrays are set; the rest stay uninitialised.
    int count = 0;
    std::array<std::int8_t, 64> points;
    std::array<ReversiBits, 64> flips;

    // The child is seen by the other player: its own discs are opp without the flipped ones, and
    // its opponent holds own, the flips and the new disc.
    [[nodiscard]] ReversiBits childOwn(ReversiBits opp, int i) const { return opp & ~flips[i]; }
    [[nodiscard]] ReversiBits childOpp(ReversiBits own, int i) const { return own | flips[i] | searchBit(points[i]); }
};

// Sets the time budget of a timed phase (counted from the search's start) and lifts it on every way out.
class ReversiSearch::BudgetScope {
public:
    // The destructor also runs when Aborted unwinds the stack, so a later untimed phase does not
    // inherit this budget.
    BudgetScope(games::SearchStopper& stopper, std::int64_t ms) : stopper_(stopper) { stopper_.setBudgetMs(ms); }
    ~BudgetScope() { stopper_.setBudgetMs(std::nullopt); }
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;

private:
    games::SearchStopper& stopper_;
};

ReversiSearch::ReversiSearch(const ReversiAiLevel& level, std::uint64_t seed, games::NowMs now)
    : level_(level), random_(seed), stopper_(std::nullopt, std::move(now)), table_(kTableSize)
{
}

ReversiSearch::~ReversiSearch() = default;

// Called on entry to every negamax and exact node, so it both counts nodes and bounds how late a
// deadline is noticed. The throw skips the table store of each unfinished node.
void ReversiSearch::tick()
{
    if (stopper_.tick()) throw Aborted{};
}

// Fills out with every move in moves, best guess first, because early good moves make the narrow
// windows cut more. A hint of -1 matches no point.
void ReversiSearch::order(ReversiBits own, ReversiBits opp, ReversiBits moves, int hint, bool deep,
                          MoveList& out) const
{
    std::array<int, 64> keys;
    out.count = 0;
    for (; moves; moves &= moves - 1) {
        const int point = reversiLowPoint(moves);
        const ReversiBits flips = reversiFlipBits(own, opp, point);
        int key;
        if (point == hint) {
            // Above the corner bonus of 1 << 20, so the move remembered from the table is tried
            // first.
            key = 1 << 28;
        } else {
            const int corner = (searchBit(point) & kReversiCorners) ? 1 << 20 : 0;
            const int weight = reversiSquareWeight(point);
            if (deep) {
                // Each reply left to the opponent costs 64: a non-corner move of weight 10 that
                // leaves 3 replies gets 10 - 192 = -182. This needs a move generation per move,
                // hence only when deep is set.
                const int replies = reversiCount(reversiMoveBits(opp & ~flips, own | flips | searchBit(point)));
                key = weight + corner - 64 * replies;
            } else {
                key = corner + 8 * weight;
            }
        }
        // Insertion in ascending point order, passing only strictly smaller keys: ties stay in point order.
        int j = out.count++;
        while (j > 0 && keys[j - 1] < key) {
            keys[j] = keys[j - 1];
            out.points[j] = out.points[j - 1];
            out.flips[j] = out.flips[j - 1];
            --j;
        }
        keys[j] = key;
        out.points[j] = static_cast<std::int8_t>(point);
        out.flips[j] = flips;
    }
}

// Returns the score for own within alpha..beta; outside that window the result is only a bound.
// passed says the other side has just passed, so two sides without moves end the game instead of
// passing forever.
int ReversiSearch::negamax(ReversiBits own, ReversiBits opp, int depth, int alpha, int beta, bool passed)
{
    tick();
    const ReversiBits moves = reversiMoveBits(own, opp);
    if (moves == 0) {
        // A pass costs no depth; finished games are recognised at the horizon too.
        if (!passed && reversiMoveBits(opp, own) != 0) return -negamax(opp, own, depth, -beta, -alpha, true);
        return terminalScore(own, opp);
    }
    // Tested after move generation, so a finished game gets its terminal score and not an
    // estimate.
    if (depth < 1) return reversiEvaluate(own, opp, level_.eval);

    const std::uint64_t hash = positionHash(own, opp);
    int hint = -1;
    // An entry too shallow to answer still supplies its move for ordering.
    if (const auto* entry = table_.probe(hash)) {
        hint = entry->payload;
        if (const std::optional<int> stored = games::cutoffScore(*entry, depth, alpha, beta)) return *stored;
    }

    MoveList list;
    order(own, opp, moves, hint, depth > 2, list);
    int best = kUnset;
    int bestMove = -1;
    // Raised in place of alpha, since boundFlagOf below needs the window the node was entered
    // with.
    int a = alpha;
    for (int i = 0; i < list.count; ++i) {
        const ReversiBits childOwn = list.childOwn(opp, i);
        const ReversiBits childOpp = list.childOpp(own, i);
        int m;
        if (i == 0) {
            m = -negamax(childOwn, childOpp, depth - 1, -beta, -a, false);
        } else {
            // Later moves only have to prove they are no better than a. With a = 10 the child gets
            // -11..-10, the narrowest window there is.
            m = -negamax(childOwn, childOpp, depth - 1, -a - 1, -a, false);
            // Better than a but below beta means the narrow result is just a bound, so the true
            // score is searched again. At beta or above the cutoff follows anyway.
            if (a < m && m < beta) m = -negamax(childOwn, childOpp, depth - 1, -beta, -a, false);
        }
        if (m > best) {
            best = m;
            bestMove = list.points[i];
            a = std::max(a, m);
            if (a >= beta) break;
        }
    }

    table_.store(hash, depth, best, games::boundFlagOf(best, alpha, beta), static_cast<std::int8_t>(bestMove));
    return best;
}

// Plays to the end and scores by disc difference, with no depth limit, evaluation or table.
// Ordering and alpha-beta cuts alone keep it affordable, so the caller limits the empty squares.
int ReversiSearch::exact(ReversiBits own, ReversiBits opp, int alpha, int beta, bool passed)
{
    tick();
    const ReversiBits moves = reversiMoveBits(own, opp);
    if (moves == 0) {
        if (!passed && reversiMoveBits(opp, own) != 0) return -exact(opp, own, -beta, -alpha, true);
        return reversiCount(own) - reversiCount(opp);
    }
    const int empties = 64 - reversiCount(own | opp);
    // The last disc fills the board, so no recursion is needed: 30 against 33 with 5 flips ends 36
    // to 28, a result of 8.
    if (empties == 1) {
        const ReversiBits flips = reversiFlipBits(own, opp, reversiLowPoint(moves));
        return reversiCount(own | flips) + 1 - reversiCount(opp & ~flips);
    }

    int best = -kExactBound;
    // True when the search may stop at this move.
    const auto tryMove = [&](ReversiBits childOwn, ReversiBits childOpp) {
        const int v = -exact(childOwn, childOpp, -beta, -alpha, false);
        if (v > best) {
            best = v;
            alpha = std::max(alpha, v);
        }
        return alpha >= beta;
    };
    if (empties > 6) {
        MoveList list;
        order(own, opp, moves, -1, true, list);
        for (int i = 0; i < list.count; ++i) {
            if (tryMove(list.childOwn(opp, i), list.childOpp(own, i))) break;
        }
        return best;
    }
    // Near the end ordering costs more than it saves: corners first, then the rest by point.
    for (ReversiBits group : {moves & kReversiCorners, moves & ~kReversiCorners}) {
        for (; group; group &= group - 1) {
            const int point = reversiLowPoint(group);
            const ReversiBits flips = reversiFlipBits(own, opp, point);
            if (tryMove(opp & ~flips, own | flips | searchBit(point))) return best;
        }
    }
    return best;
}

// Gives each root move the full window, since noise can only be added fairly to true scores, not
// to bounds. Equal scores keep the lowest point.
int ReversiSearch::fixedDepth(ReversiBits own, ReversiBits opp, ReversiBits moves)
{
    int best = reversiLowPoint(moves);
    int bestScore = kUnset;
    for (; moves; moves &= moves - 1) {
        const int point = reversiLowPoint(moves);
        const ReversiBits flips = reversiFlipBits(own, opp, point);
        int s = -negamax(opp & ~flips, own | flips | searchBit(point), level_.depth - 1, -kInfinity, kInfinity, false);
        // A noise of 30 shifts the score by -30..30. Decided games are left alone, so noise cannot
        // hide a found win or loss.
        if (std::abs(s) < kDecided && level_.noise != 0) {
            s += static_cast<int>(random_.nextInt(2 * level_.noise + 1)) - level_.noise;
        }
        if (s > bestScore) {
            best = point;
            bestScore = s;
        }
    }
    return best;
}

// Searches depth 1, 2 and so on, reusing the table and the root order of the previous depth. Only
// a completed depth changes the answer.
int ReversiSearch::iterative(ReversiBits own, ReversiBits opp, ReversiBits moves)
{
    const BudgetScope budget(stopper_, level_.timeMs);
    MoveList root;
    order(own, opp, moves, -1, true, root);
    std::array<int, 64> scores;
    // Answers if time runs out before depth 1 is complete.
    int fallback = root.points[0];
    try {
        for (int depth = 1; depth <= level_.depth; ++depth) {
            int alpha = -kInfinity;
            int iterationBest = root.points[0];
            for (int i = 0; i < root.count; ++i) {
                const ReversiBits childOwn = root.childOwn(opp, i);
                const ReversiBits childOpp = root.childOpp(own, i);
                int m;
                if (i == 0) {
                    m = -negamax(childOwn, childOpp, depth - 1, -kInfinity, -alpha, false);
                } else {
                    m = -negamax(childOwn, childOpp, depth - 1, -alpha - 1, -alpha, false);
                    // The root has no upper limit, so any score above alpha needs the second
                    // search.
                    if (m > alpha) m = -negamax(childOwn, childOpp, depth - 1, -kInfinity, -alpha, false);
                }
                scores[i] = m;
                if (m > alpha) {
                    alpha = m;
                    iterationBest = root.points[i];
                }
            }
            fallback = iterationBest;
            // Deeper search cannot change a decided result, and no new depth starts once a third
            // of the time is gone: with 900 ms, after 300 ms.
            if (std::abs(alpha) >= kDecided || stopper_.elapsedMs() * 3 > level_.timeMs) return fallback;
            // Stable re-sort by this iteration's scores, highest first.
            for (int i = 1; i < root.count; ++i) {
                const int score = scores[i];
                const std::int8_t point = root.points[i];
                const ReversiBits flips = root.flips[i];
                int j = i;
                while (j > 0 && scores[j - 1] < score) {
                    scores[j] = scores[j - 1];
                    root.points[j] = root.points[j - 1];
                    root.flips[j] = root.flips[j - 1];
                    --j;
                }
                scores[j] = score;
                root.points[j] = point;
                root.flips[j] = flips;
            }
        }
    } catch (const Aborted&) {
        // The unfinished iteration is dropped; the last complete one answers.
    }
    return fallback;
}

// Solves every root move far enough to find all that share the best result, then picks one of them
// at random. Gives nothing when time runs out, even if some moves were solved.
std::optional<int> ReversiSearch::solveRoot(ReversiBits own, ReversiBits opp, ReversiBits moves)
{
    // A level of 1000 ms gets 1500 ms here, one without a time gets 400 ms, and none gets less
    // than 300 ms.
    const std::int64_t budget = level_.timeMs != 0 ? std::int64_t{level_.timeMs} * 3 / 2 : 400;
    const BudgetScope scope(stopper_, std::max<std::int64_t>(budget, 300));
    MoveList root;
    order(own, opp, moves, -1, true, root);
    std::array<int, 64> ties;
    int tieCount = 0;
    int best = -kExactBound;
    try {
        for (int i = 0; i < root.count; ++i) {
            const ReversiBits childOwn = root.childOwn(opp, i);
            const ReversiBits childOpp = root.childOpp(own, i);
            int m;
            if (i == 0) {
                m = -exact(childOwn, childOpp, -kExactBound, kExactBound, false);
            } else {
                // The narrow window tells worse, equal and better apart; only better needs the exact value.
                m = -exact(childOwn, childOpp, -best - 1, 1 - best, false);
                // With best = 4 the first search covers 3..5 from the root's side: 4 is a tie,
                // while 5 may stand for more and is measured again.
                if (m > best) m = -exact(childOwn, childOpp, -kExactBound, -best, false);
            }
            if (i == 0 || m > best) {
                best = m;
                tieCount = 0;
                ties[tieCount++] = root.points[i];
            } else if (m == best) {
                ties[tieCount++] = root.points[i];
            }
        }
    } catch (const Aborted&) {
        return std::nullopt; // the heuristic search answers instead
    }
    return ties[static_cast<std::size_t>(random_.nextInt(tieCount))];
}

std::optional<int> ReversiSearch::bestMove(ReversiBits own, ReversiBits opp)
{
    const ReversiBits moves = reversiMoveBits(own, opp);
    if (moves == 0) return std::nullopt;
    // Clearing the lowest bit leaves nothing when there is a single move, which needs no search.
    if ((moves & (moves - 1)) == 0) return reversiLowPoint(moves);
    const int empties = 64 - reversiCount(own | opp);
    if (level_.exactEmpties > 0 && empties <= level_.exactEmpties) {
        if (const std::optional<int> solved = solveRoot(own, opp, moves)) return solved;
    }
    return level_.timeMs != 0 ? iterative(own, opp, moves) : fixedDepth(own, opp, moves);
}

// Opens no BudgetScope, so it runs until solved.
int ReversiSearch::solve(ReversiBits own, ReversiBits opp) { return exact(own, opp, -kExactBound, kExactBound, false); }

} // namespace kavo::reversi
