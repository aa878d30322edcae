// Negamax, transposition table, ordering, iterative deepening and exact solving for the reversi opponent.
#include "games/reversi/reversi_search.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

#include "games/reversi/reversi_evaluation.h"

namespace kavo::reversi {
namespace {

constexpr int kInfinity = 1 << 30;  // window bound
constexpr int kUnset = INT_MIN;     // a best score not yet set
constexpr int kDecided = 5'000'000; // scores at least this far from 0 are finished games
constexpr int kWin = 10'000'000;
constexpr int kExactBound = 65; // disc differences lie in -64..64
constexpr std::int64_t kNoDeadline = 1 << 30;
constexpr int kTableBits = 18;
constexpr std::size_t kTableSize = std::size_t{1} << kTableBits;
constexpr std::uint64_t kCheckEvery = 2048; // nodes between clock reads

enum TableFlag : std::uint8_t { kEmptySlot = 0, kExact = 1, kLower = 2, kUpper = 3 };

// Thrown through the search when its deadline passes; caught at the root.
struct Aborted {};

constexpr ReversiBits bit(int point) { return ReversiBits{1} << point; }

std::uint64_t positionHash(ReversiBits own, ReversiBits opp)
{
    std::uint64_t h = (own * 0x3f58476d1ce4e5b9ull) ^ ((opp + 0x1d8e4e27c47d124full) * 0x14d049bb133111ebull);
    h ^= h >> 31;
    h *= 0x2545f4914f6cdd1dull;
    h ^= h >> 29;
    return h;
}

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
    int count = 0;
    std::array<std::int8_t, 64> points;
    std::array<ReversiBits, 64> flips;

    [[nodiscard]] ReversiBits childOwn(ReversiBits opp, int i) const { return opp & ~flips[i]; }
    [[nodiscard]] ReversiBits childOpp(ReversiBits own, int i) const { return own | flips[i] | bit(points[i]); }
};

// Always-replace table in flat arrays, allocated once per search.
struct ReversiSearch::Table {
    std::unique_ptr<std::uint64_t[]> key = std::make_unique<std::uint64_t[]>(kTableSize);
    std::unique_ptr<std::int32_t[]> value = std::make_unique<std::int32_t[]>(kTableSize);
    std::unique_ptr<std::int8_t[]> depth = std::make_unique<std::int8_t[]>(kTableSize);
    std::unique_ptr<std::uint8_t[]> flag = std::make_unique<std::uint8_t[]>(kTableSize);
    std::unique_ptr<std::int8_t[]> move = std::make_unique<std::int8_t[]>(kTableSize);
};

// Sets the deadline of a timed phase and lifts it again on every way out.
class ReversiSearch::DeadlineScope {
public:
    DeadlineScope(std::int64_t& deadline, std::int64_t ms) : deadline_(deadline) { deadline_ = ms; }
    ~DeadlineScope() { deadline_ = kNoDeadline; }
    DeadlineScope(const DeadlineScope&) = delete;
    DeadlineScope& operator=(const DeadlineScope&) = delete;

private:
    std::int64_t& deadline_;
};

ReversiSearch::ReversiSearch(const ReversiAiLevel& level, std::uint64_t seed)
    : level_(level), random_(seed), start_(std::chrono::steady_clock::now()), deadlineMs_(kNoDeadline),
      table_(std::make_unique<Table>())
{
}

ReversiSearch::~ReversiSearch() = default;

std::int64_t ReversiSearch::elapsedMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

void ReversiSearch::tick()
{
    if (++nodes_ % kCheckEvery == 0 && elapsedMs() > deadlineMs_) throw Aborted{};
}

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
            key = 1 << 28;
        } else {
            const int corner = (bit(point) & kReversiCorners) ? 1 << 20 : 0;
            const int weight = reversiSquareWeight(point);
            if (deep) {
                const int replies = reversiCount(reversiMoveBits(opp & ~flips, own | flips | bit(point)));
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

int ReversiSearch::negamax(ReversiBits own, ReversiBits opp, int depth, int alpha, int beta, bool passed)
{
    tick();
    const ReversiBits moves = reversiMoveBits(own, opp);
    if (moves == 0) {
        // A pass costs no depth; finished games are recognised at the horizon too.
        if (!passed && reversiMoveBits(opp, own) != 0) return -negamax(opp, own, depth, -beta, -alpha, true);
        return terminalScore(own, opp);
    }
    if (depth < 1) return reversiEvaluate(own, opp, level_.eval);

    Table& table = *table_;
    const std::uint64_t hash = positionHash(own, opp);
    const std::size_t slot = hash & (kTableSize - 1);
    int hint = -1;
    if (table.key[slot] == hash && table.flag[slot] != kEmptySlot) {
        hint = table.move[slot];
        if (table.depth[slot] >= depth) {
            const int stored = table.value[slot];
            switch (table.flag[slot]) {
            case kExact: return stored;
            case kLower: if (stored >= beta) return stored; break;
            case kUpper: if (stored <= alpha) return stored; break;
            default: break;
            }
        }
    }

    MoveList list;
    order(own, opp, moves, hint, depth > 2, list);
    int best = kUnset;
    int bestMove = -1;
    int a = alpha;
    for (int i = 0; i < list.count; ++i) {
        const ReversiBits childOwn = list.childOwn(opp, i);
        const ReversiBits childOpp = list.childOpp(own, i);
        int m;
        if (i == 0) {
            m = -negamax(childOwn, childOpp, depth - 1, -beta, -a, false);
        } else {
            m = -negamax(childOwn, childOpp, depth - 1, -a - 1, -a, false);
            if (a < m && m < beta) m = -negamax(childOwn, childOpp, depth - 1, -beta, -a, false);
        }
        if (m > best) {
            best = m;
            bestMove = list.points[i];
            a = std::max(a, m);
            if (a >= beta) break;
        }
    }

    table.key[slot] = hash;
    table.value[slot] = best;
    table.depth[slot] = static_cast<std::int8_t>(std::min(depth, 127));
    table.move[slot] = static_cast<std::int8_t>(bestMove);
    table.flag[slot] = alpha < best && best < beta ? kExact : best >= beta ? kLower : kUpper;
    return best;
}

int ReversiSearch::exact(ReversiBits own, ReversiBits opp, int alpha, int beta, bool passed)
{
    tick();
    const ReversiBits moves = reversiMoveBits(own, opp);
    if (moves == 0) {
        if (!passed && reversiMoveBits(opp, own) != 0) return -exact(opp, own, -beta, -alpha, true);
        return reversiCount(own) - reversiCount(opp);
    }
    const int empties = 64 - reversiCount(own | opp);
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
            if (tryMove(opp & ~flips, own | flips | bit(point))) return best;
        }
    }
    return best;
}

int ReversiSearch::fixedDepth(ReversiBits own, ReversiBits opp, ReversiBits moves)
{
    int best = reversiLowPoint(moves);
    int bestScore = kUnset;
    for (; moves; moves &= moves - 1) {
        const int point = reversiLowPoint(moves);
        const ReversiBits flips = reversiFlipBits(own, opp, point);
        int s = -negamax(opp & ~flips, own | flips | bit(point), level_.depth - 1, -kInfinity, kInfinity, false);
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

int ReversiSearch::iterative(ReversiBits own, ReversiBits opp, ReversiBits moves)
{
    const DeadlineScope deadline(deadlineMs_, level_.timeMs);
    MoveList root;
    order(own, opp, moves, -1, true, root);
    std::array<int, 64> scores;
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
                    if (m > alpha) m = -negamax(childOwn, childOpp, depth - 1, -kInfinity, -alpha, false);
                }
                scores[i] = m;
                if (m > alpha) {
                    alpha = m;
                    iterationBest = root.points[i];
                }
            }
            fallback = iterationBest;
            if (std::abs(alpha) >= kDecided || elapsedMs() * 3 > level_.timeMs) return fallback;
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

std::optional<int> ReversiSearch::solveRoot(ReversiBits own, ReversiBits opp, ReversiBits moves)
{
    const std::int64_t budget = level_.timeMs != 0 ? std::int64_t{level_.timeMs} * 3 / 2 : 400;
    const DeadlineScope deadline(deadlineMs_, std::max<std::int64_t>(budget, 300));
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
    if ((moves & (moves - 1)) == 0) return reversiLowPoint(moves);
    const int empties = 64 - reversiCount(own | opp);
    if (level_.exactEmpties > 0 && empties <= level_.exactEmpties) {
        if (const std::optional<int> solved = solveRoot(own, opp, moves)) return solved;
    }
    return level_.timeMs != 0 ? iterative(own, opp, moves) : fixedDepth(own, opp, moves);
}

int ReversiSearch::solve(ReversiBits own, ReversiBits opp) { return exact(own, opp, -kExactBound, kExactBound, false); }

} // namespace kavo::reversi
