// The xiangqi computer's search: PVS alpha-beta with a transposition table, under a stopwatch.
#include "games/xiangqi/xiangqi_search.h"

#include "base/seeded_random.h"
#include "games/xiangqi/xiangqi_evaluation.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

namespace kavo::xiangqi {
namespace {

// Picks a move by searching ever deeper: iterate orders the root moves and calls pvs with one more
// ply each round, and pvs recurses with negated windows until quiesce takes over at depth zero.
// They share one position, so each move made is unmade before a function returns, and they share
// the table, killers, history and check flags across the tree. start has to run first, because
// ply() counts from the undo length it records. Once the stopper fires, pvs and quiesce answer a
// meaningless 0, which pvs, quiesce and iterate discard by testing stopped().
constexpr std::uint64_t kHashMoveKey = 0x40000000;
// The keys form bands: the hash move, captures, the first killer, the second killer, then quiet
// moves by their history score.
constexpr std::uint64_t kCaptureKey = 0x4000000;
constexpr std::uint64_t kFirstKillerKey = 0x1000000;
constexpr std::uint64_t kSecondKillerKey = 0xffffff;
// Checks extend the depth, so a line can outgrow the requested depth; this bounds the recursion in
// pvs.
constexpr int kPlyLimit = 120;

int valueOf(Piece piece) { return kPieceValues[static_cast<std::size_t>(pieceType(piece))]; }

} // namespace

void MoveHistory::reward(Piece piece, Square target, int depth)
{
    // The index wraps at 8192, room for 32 piece codes of 256 squares. score has to use the same
    // formula.
    auto& counter = counters_[static_cast<std::size_t>((piece * 256 + target) % 8192)];
    // Growth with the square of the depth lets cutoffs near the root outweigh the many near the
    // leaves: depth 6 adds 36, depth 2 adds 4. The counter sticks at kCap.
    counter = std::min<std::int64_t>(counter + static_cast<std::int64_t>(depth) * depth, kCap);
}

int MoveHistory::score(Piece piece, Square target) const
{
    return static_cast<int>(std::min(counters_[static_cast<std::size_t>((piece * 256 + target) % 8192)], kCap));
}

XiangqiSearch::XiangqiSearch(XiangqiPosition& position, games::NowMs now)
    : position_(position),
      table_(kTableSize),
      now_(std::move(now)),
      stopper_(std::nullopt, now_)
{
}

void XiangqiSearch::start(int timeLimitMs)
{
    // A limit of zero or less means no time limit.
    stopper_ = games::SearchStopper(timeLimitMs > 0 ? std::optional<std::int64_t>(timeLimitMs) : std::nullopt, now_);
    rootUndoLength_ = position_.undoCount();
    // Marks where the played game ends and the searched line begins in the hash history;
    // repetition depends on it.
    rootHashLength_ = static_cast<int>(position_.hashHistory().size());
}

int XiangqiSearch::ply() const { return position_.undoCount() - rootUndoLength_; }

int XiangqiSearch::majors(Side side) const
{
    int count = 0;
    for (Square s : allSquares()) {
        const Piece p = position_.at(s);
        if (p != 0 && pieceSide(p) == side) {
            const int type = pieceType(p);
            if (type == kHorse || type == kRook || type == kCannon) ++count;
        }
    }
    return count;
}

void XiangqiSearch::order(const MoveList& moves, Move hashMove, int ply,
                          std::array<std::uint64_t, kMaxMoves>& keyed) const
{
    // Plies beyond the last slot share it.
    const auto& killers = killers_[static_cast<std::size_t>(std::min(ply, kKillerSlots - 1))];
    for (int i = 0; i < moves.size; ++i) {
        const Move m = moves[i];
        const Piece mover = position_.at(moveFrom(m));
        // A capture counts 16 times its victim less the mover, so the bigger victim generally goes
        // first and, among equal victims, the cheaper attacker.
        std::uint64_t key;
        if (m == hashMove)
            key = kHashMoveKey;
        else if (isCapture(m))
            key = kCaptureKey + static_cast<std::uint64_t>(16 * valueOf(moveCaptured(m)) - valueOf(mover));
        else if (m == killers[0])
            key = kFirstKillerKey;
        else if (m == killers[1])
            key = kSecondKillerKey;
        else
            key = static_cast<std::uint64_t>(history_.score(mover, moveTo(m)));
        // The move sits in the low 20 bits, so one integer sort orders both and a mask of 0xfffff
        // gets the move back. Equal keys fall back on the move's own bits, which keeps the order
        // repeatable.
        keyed[static_cast<std::size_t>(i)] = key << 20 | m;
    }
    std::sort(keyed.begin(), keyed.begin() + moves.size, std::greater<>());
}

void XiangqiSearch::orderRoot(MoveList& moves)
{
    std::array<std::pair<int, Move>, kMaxMoves> keyed;
    for (int i = 0; i < moves.size; ++i) {
        const Move m = moves[i];
        const int bonus = isCapture(m) ? 16 * valueOf(moveCaptured(m)) - valueOf(position_.at(moveFrom(m))) + 100000 : 0;
        position_.makeSearch(m);
        // After the move the evaluation is from the opponent's view, hence the minus sign.
        keyed[static_cast<std::size_t>(i)] = {bonus - evaluate(position_), m};
        position_.unmakeSearch();
    }
    std::stable_sort(keyed.begin(), keyed.begin() + moves.size,
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int i = 0; i < moves.size; ++i) moves.moves[static_cast<std::size_t>(i)] = keyed[static_cast<std::size_t>(i)].second;
}

std::optional<int> XiangqiSearch::repetition(bool inCheck, int ply)
{
    const auto& hashes = position_.hashHistory();
    const int e = static_cast<int>(hashes.size()) - 1;
    // Recorded before any return, because deeper nodes read this flag when they judge a cycle that
    // runs through here.
    if (ply < kMaxPly) checkFlags_[static_cast<std::size_t>(ply)] = inCheck;
    const std::uint64_t current = hashes[static_cast<std::size_t>(e)];
    // Positions before the last halfmove reset cannot come back, so the scan ends there. With the
    // newest index 20 and a clock of 6 it goes down to 14, and the parity test leaves 18, 16 and
    // 14 as candidates.
    const std::int64_t bound = std::max<std::int64_t>(0, e - position_.halfmoveClock());
    int earlier = -1;
    // Every entry is looked at for a null move, so nothing before a pass is ever scanned.
    for (int i = e - 1; i >= bound; --i) {
        const std::uint64_t h = hashes[static_cast<std::size_t>(i)];
        if (h == 0) return std::nullopt;
        if ((e - i) % 2 == 0 && h == current) {
            earlier = i;
            break;
        }
    }
    if (earlier < 0) return std::nullopt;

    const auto& played = position_.checkHistory();
    // Played positions before the root, the search's own line after it.
    const PerpetualChecker checker = perpetualChecker(earlier, e, [&](std::int64_t j) {
        // Check history entry j - 1 belongs to hash j. For j = 0 the index wraps to a huge number
        // and fails the size test, so the first position counts as no check.
        if (j < rootHashLength_) {
            const auto index = static_cast<std::size_t>(j - 1);
            return index < played.size() && played[index] != 0;
        }
        // The root is hash rootHashLength_ - 1 at ply 0, so with a length of 11 hash 11 is ply 1.
        const std::int64_t jPly = j - rootHashLength_ + 1;
        return jPly < kMaxPly && checkFlags_[static_cast<std::size_t>(jPly)];
    });
    // Scores are from the side to move: it gains when the opponent is the one giving perpetual
    // check and loses when it is itself. Any other repetition is a draw.
    if (checker == PerpetualChecker::opponent) return kPerpetualScore;
    if (checker == PerpetualChecker::sideToMove) return -kPerpetualScore;
    return 0;
}

int XiangqiSearch::pvs(int depth, int alpha, int beta, bool pvNode)
{
    if (stopper_.tick()) return 0;
    const int ply = this->ply();
    const bool inCheck = position_.inCheck();
    if (ply > 0) {
        if (const auto verdict = repetition(inCheck, ply)) return *verdict;
        if (position_.halfmoveClock() >= 100) return 0;
        // No result here can be worse than being mated now or better than mating with the next
        // move. With a mate in 3 plies already found, beta at ply 4 drops to kMateScore - 5, below
        // alpha, and the node ends at once.
        alpha = std::max(alpha, ply - kMateScore);
        beta = std::min(beta, kMateScore - 1 - ply);
        if (alpha >= beta) return alpha;
    }
    // Keeps a checked side out of quiesce at the horizon: depth 0 becomes 1, so its replies get a
    // full look.
    if (inCheck) ++depth;
    if (depth < 1) return quiesce(alpha, beta, 0);
    if (ply >= kPlyLimit) return evaluate(position_);

    const std::uint64_t hash = position_.hash();
    Move hashMove = 0;
    if (const Table::Entry* entry = table_.probe(hash)) {
        hashMove = entry->payload;
        if (!pvNode) {
            // Mate scores are stored as distances from this node; here they count from the root again.
            Table::Entry here = *entry;
            if (here.score >= kMateBound)
                here.score -= ply;
            else if (here.score <= -kMateBound)
                here.score += ply;
            if (const std::optional<int> stored = games::cutoffScore(here, depth, alpha, beta)) return *stored;
        }
    }

    const Side us = position_.sideToMove();
    // Lets the opponent move twice: if a reduced search still reaches beta, the node is cut.
    // Passing while in check would leave the king to be taken, and with few major pieces having to
    // move can itself be a drawback, so those cases are left out.
    if (!pvNode && !inCheck && depth >= 3 && majors(us) >= 2 && std::abs(beta) < kMateBound &&
        evaluate(position_) >= beta) {
        position_.makeNullMove();
        const int value = -pvs(depth - 3, -beta, -beta + 1, false);
        position_.unmakeNullMove();
        if (stopper_.stopped()) return 0;
        // A mate score found after a pass does not count, since passing is not a real move.
        if (value >= beta && std::abs(value) < kMateBound) return beta;
    }

    MoveList moves;
    position_.generate<false>(moves);
    std::array<std::uint64_t, kMaxMoves> keyed;
    order(moves, hashMove, ply, keyed);

    // Kept because alpha rises in the loop, while the bound flag depends on the window the node
    // started with.
    const int alpha0 = alpha;
    int best = -kInfinite;
    Move bestMove = 0;
    int legal = 0;
    auto& killers = killers_[static_cast<std::size_t>(std::min(ply, kKillerSlots - 1))];
    for (int i = 0; i < moves.size; ++i) {
        const auto m = static_cast<Move>(keyed[static_cast<std::size_t>(i)] & 0xfffff);
        position_.makeSearch(m);
        // The generated moves may leave the king in danger; that shows only after the move is
        // made, and such moves do not count as legal.
        if (position_.kingInDanger(us)) {
            position_.unmakeSearch();
            continue;
        }
        const int n = legal + 1;
        int value;
        if (legal == 0) {
            value = -pvs(depth - 1, -beta, -alpha, pvNode);
        } else {
            int reduction = 0;
            // Late quiet moves are searched less deeply. At depth 6 moves 2 to 4 keep the full
            // depth, 5 to 12 lose one ply and from 13 on two; at depths 3 and 4 the loss stays at
            // one.
            if (!(depth < 3 || n <= 4 || inCheck || isCapture(m) || m == killers[0]))
                reduction = n > 12 && depth >= 5 ? 2 : 1;
            value = -pvs(depth - 1 - reduction, -alpha - 1, -alpha, false);
            // A reduced move that beats alpha has to prove it at full depth, and in a PV node its
            // real score is needed. Otherwise the first search already had the full depth and a
            // window one point wide.
            if (value > alpha && (reduction > 0 || pvNode) && !stopper_.stopped()) value = -pvs(depth - 1, -beta, -alpha, pvNode);
        }
        position_.unmakeSearch();
        // Leaves before anything is stored, so a half-searched node does not reach the table.
        if (stopper_.stopped()) return 0;
        if (value > best) {
            best = value;
            bestMove = m;
        }
        if (value > alpha) alpha = value;
        if (alpha >= beta) {
            if (!isCapture(m)) {
                if (killers[0] != m) {
                    killers[1] = killers[0];
                    killers[0] = m;
                }
                // The move has been unmade by now, so its piece stands on the from square again.
                history_.reward(position_.at(moveFrom(m)), moveTo(m), depth);
            }
            // Counted before the break too, or a cutoff on the first legal move would look like
            // having no moves.
            ++legal;
            break;
        }
        ++legal;
    }
    // Having no legal move loses in xiangqi, in check or not. Adding the ply makes a later loss
    // score better than an early one.
    if (legal == 0) return ply - kMateScore;

    // Mate scores become relative to this node. A mate 5 plies below a node at ply 3 scores
    // kMateScore - 8 and is stored as kMateScore - 5; read at ply 7 it becomes kMateScore - 12.
    table_.store(hash, depth, best >= kMateBound ? best + ply : best <= -kMateBound ? best - ply : best,
                 games::boundFlagOf(best, alpha0, beta), bestMove);
    return best;
}

int XiangqiSearch::quiesce(int alpha, int beta, int quiescenceDepth)
{
    if (stopper_.tick()) return 0;
    const int ply = this->ply();
    const Side us = position_.sideToMove();
    MoveList moves;
    std::array<std::uint64_t, kMaxMoves> keyed;

    // A side in check cannot simply stand pat, so every evasion is tried. The limit of 6 ends long
    // runs of checks, after which the node is treated like a quiet one.
    if (position_.inCheck() && quiescenceDepth < 6) {
        position_.generate<false>(moves);
        order(moves, 0, ply, keyed);
        int best = -kInfinite;
        bool anyLegal = false;
        for (int i = 0; i < moves.size; ++i) {
            const auto m = static_cast<Move>(keyed[static_cast<std::size_t>(i)] & 0xfffff);
            position_.makeSearch(m);
            if (position_.kingInDanger(us)) {
                position_.unmakeSearch();
                continue;
            }
            anyLegal = true;
            const int value = -quiesce(-beta, -alpha, quiescenceDepth + 1);
            position_.unmakeSearch();
            if (stopper_.stopped()) return 0;
            alpha = std::max(alpha, value);
            if (alpha >= beta) return alpha;
            best = std::max(best, value);
        }
        return anyLegal ? best : ply - kMateScore;
    }

    const int standPat = evaluate(position_);
    // The side to move may decline every capture, so the static score serves as a lower bound.
    if (standPat >= beta || quiescenceDepth > 9) return standPat;
    position_.generate<true>(moves);
    order(moves, 0, kKillerSlots - 1, keyed);
    int best = std::max(alpha, standPat);
    for (int i = 0; i < moves.size; ++i) {
        const auto m = static_cast<Move>(keyed[static_cast<std::size_t>(i)] & 0xfffff);
        // Skips captures that could not lift the score to the best one even with 160 to spare:
        // from 0, with best at 400, a victim worth 200 reaches 360 and is passed over.
        if (standPat + valueOf(moveCaptured(m)) + 160 < best) continue;
        position_.makeSearch(m);
        if (position_.kingInDanger(us)) {
            position_.unmakeSearch();
            continue;
        }
        const int value = -quiesce(-beta, -best, quiescenceDepth + 1);
        position_.unmakeSearch();
        if (stopper_.stopped()) return 0;
        if (value >= beta) return value;
        best = std::max(best, value);
    }
    return best;
}

Move XiangqiSearch::iterate(int timeLimitMs, int maxDepth, int margin, SeededRandom& random)
{
    start(timeLimitMs);
    MoveList moves = position_.legalMoves();
    if (moves.empty()) return 0;
    // A legal move is in hand from the start, so running out of time in the first iteration still
    // gives an answer.
    Move chosen = moves[0];
    // previous holds the exact scores of the last full iteration, current those of the running
    // one. Moves refuted by the narrow window appear in neither.
    std::vector<ScoredMove> previous;
    std::vector<ScoredMove> current;
    previous.reserve(static_cast<std::size_t>(moves.size));
    current.reserve(static_cast<std::size_t>(moves.size));
    orderRoot(moves);
    const auto scoreIn = [](const std::vector<ScoredMove>& scores, Move move) -> std::optional<int> {
        for (const auto& s : scores)
            if (s.move == move) return s.score;
        return std::nullopt;
    };

    for (int depth = 1; depth <= maxDepth; ++depth) {
        current.clear();
        const auto last = moves.moves.begin() + moves.size;
        // Brings the best move so far to the front and keeps the others in order. It gets the full
        // window and sets the alpha the rest have to beat.
        if (const auto front = std::find(moves.moves.begin(), last, chosen); front != last)
            std::rotate(moves.moves.begin(), front, front + 1);

        Move iterationBest = chosen;
        int alpha = -kInfinite;
        for (Move m : moves) {
            position_.makeSearch(m);
            int value;
            bool exact;
            if (alpha == -kInfinite) {
                value = -pvs(depth - 1, -kInfinite, kInfinite, true);
                exact = true;
            } else {
                // A one-point window only asks whether the move beats alpha; if it does, the wider
                // search below finds by how much.
                value = -pvs(depth - 1, -alpha - 1, -alpha, false);
                exact = false;
                if (value > alpha && !stopper_.stopped()) {
                    value = -pvs(depth - 1, -kInfinite, -alpha, true);
                    exact = true;
                }
            }
            position_.unmakeSearch();
            if (stopper_.stopped()) break;
            if (exact) current.push_back({m, value});
            if (value > alpha) {
                iterationBest = m;
                alpha = value;
            }
        }
        if (stopper_.stopped()) {
            // A cut-off iteration only wins with an exact score above what the last full one gave.
            const int before = scoreIn(previous, chosen).value_or(-kInfinite);
            if (scoreIn(current, iterationBest) && before < alpha) chosen = iterationBest;
            break;
        }
        chosen = iterationBest;
        std::swap(previous, current);
        completedDepth_ = depth;
        // A forced mate for either side ends the deepening.
        if (std::abs(alpha) >= kMateBound) break;
        // Another iteration would take longer than the time left.
        if (stopper_.budgetMs() && 2 * stopper_.elapsedMs() > *stopper_.budgetMs()) break;
    }

    if (margin > 0 && !previous.empty()) {
        const int best = scoreIn(previous, chosen).value_or(0);
        std::vector<Move> candidates;
        // With a best score of 50 and a margin of 30, each move scored 20 or more may be drawn.
        for (const auto& s : previous)
            if (s.score >= best - margin) candidates.push_back(s.move);
        // Near a mate the best move is kept. The random source is used only when there is a real
        // choice, so otherwise its sequence does not advance.
        if (candidates.size() >= 2 && std::abs(best) < kMateBound)
            return candidates[static_cast<std::size_t>(random.nextInt(static_cast<std::int64_t>(candidates.size())))];
    }
    return chosen;
}

std::vector<ScoredMove> XiangqiSearch::scoreRootMoves(const MoveList& moves, int depth)
{
    // Runs without a time limit, so the loop has no stop test. The moves have to be legal already,
    // as nothing here checks the king.
    start(0);
    std::vector<ScoredMove> scored;
    scored.reserve(static_cast<std::size_t>(moves.size));
    for (Move m : moves) {
        position_.makeSearch(m);
        // Each move gets the full window, so the scores can be compared with each other, unlike
        // the bounds a narrow window would give.
        const int value = -pvs(depth - 1, -kInfinite, kInfinite, true);
        position_.unmakeSearch();
        scored.push_back({m, value});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const ScoredMove& a, const ScoredMove& b) { return a.score > b.score; });
    return scored;
}

} // namespace kavo::xiangqi
