// The chess computer's search: PVS with transposition table, pruning, move ordering and quiescence.
#include "games/chess/chess_search.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/seeded_random.h"
#include "games/chess/chess_evaluation.h"

namespace kavo::chess {
namespace {

constexpr std::size_t kTableSize = std::size_t{1} << 18;
// Killers are kept per distance from the root; the main search never goes deeper than this.
constexpr int kMaxPly = 128;
// Quiescence below the deepest main-search node adds at most one ply per capture or promotion.
constexpr int kStackPlies = kMaxPly + 64;

[[nodiscard]] Value toTable(Value score, int ply) noexcept
{
    if (score >= kMateBound) return score + ply;
    if (score <= -kMateBound) return score - ply;
    return score;
}

[[nodiscard]] Value fromTable(Value score, int ply) noexcept
{
    if (score >= kMateBound) return score - ply;
    if (score <= -kMateBound) return score + ply;
    return score;
}

} // namespace

struct ChessSearch::PlyMoves {
    MoveList moves;
    std::array<int, kMaxMoves> scores;
};

ChessSearch::ChessSearch(ChessPosition& position, kavo::SeededRandom& random, games::NowMs now)
    : position_(position), random_(random), table_(kTableSize), plies_(kStackPlies),
      now_(std::move(now)), stopper_(std::nullopt, now_)
{
}

ChessSearch::~ChessSearch() = default;

void ChessSearch::restartClock(int budgetMs)
{
    stopper_ = games::SearchStopper(budgetMs > 0 ? std::optional<std::int64_t>(budgetMs) : std::nullopt, now_);
    rootPly_ = position_.ply();
}

Value ChessSearch::root(int depth)
{
    restartClock(0);
    if (depth > 0) return pvs(depth, -kInfinity, kInfinity, true);
    return quiesce(-kInfinity, kInfinity);
}

Move ChessSearch::iterate(int timeMs, int maxDepth, int noise)
{
    restartClock(timeMs);
    completedDepth_ = 0;
    MoveList legal = position_.legalMoves();
    if (legal.empty()) return 0;
    std::vector<Move> rootMoves(legal.begin(), legal.end());
    Move bestMove = rootMoves.front();
    std::vector<std::pair<Move, Value>> scores;
    std::vector<std::pair<Move, Value>> iterationScores;
    iterationScores.reserve(rootMoves.size());

    for (int depth = 1; depth <= maxDepth; ++depth) {
        const auto bestAt = std::find(rootMoves.begin(), rootMoves.end(), bestMove);
        std::rotate(rootMoves.begin(), bestAt, bestAt + 1);
        iterationScores.clear();
        Value iterationBest = -kInfinity;
        Move iterationMove = rootMoves.front();
        for (std::size_t i = 0; i < rootMoves.size(); ++i) {
            const Move m = rootMoves[i];
            position_.makeMove(m);
            Value score = 0;
            bool fullWindow = true;
            if (i == 0) {
                score = -pvs(depth - 1, -kInfinity, kInfinity, true);
            } else {
                score = -pvs(depth - 1, -iterationBest - 1, -iterationBest, false);
                fullWindow = false;
                if (score > iterationBest && !stopper_.stopped()) {
                    score = -pvs(depth - 1, -kInfinity, kInfinity, true);
                    fullWindow = true;
                }
            }
            position_.unmakeMove();
            if (stopper_.stopped()) break;
            if (fullWindow) iterationScores.emplace_back(m, score);
            if (score > iterationBest) {
                iterationBest = score;
                iterationMove = m;
            }
        }
        // An unfinished iteration is discarded: the previous one's choice and scores stand.
        if (stopper_.stopped()) break;
        bestMove = iterationMove;
        scores = iterationScores;
        completedDepth_ = depth;
        if (isMateScore(iterationBest) || stopper_.elapsedMs() * 3 > timeMs) break;
    }

    if (noise > 0 && !scores.empty()) {
        Value best = 0;
        for (const auto& [move, score] : scores) {
            if (move == bestMove) best = score;
        }
        std::vector<Move> candidates;
        for (const auto& [move, score] : scores) {
            if (score >= best - noise) candidates.push_back(move);
        }
        if (candidates.size() >= 2 && !isMateScore(best)) {
            return candidates[static_cast<std::size_t>(random_.nextInt(static_cast<std::int64_t>(candidates.size())))];
        }
    }
    return bestMove;
}

bool ChessSearch::hasPieces(int color) const noexcept
{
    for (const int type : {kKnight, kBishop, kRook, kQueen}) {
        if (position_.pieceCount(makePiece(color, type)) > 0) return true;
    }
    return false;
}

void ChessSearch::order(PlyMoves& list, Move ttMove, int ply) const noexcept
{
    const int slot = std::min(ply, kMaxPly - 1);
    for (int i = 0; i < list.moves.size(); ++i) {
        const Move m = list.moves[i];
        const Piece mover = position_.pieceAt(moveFrom(m));
        int score = 0;
        if (m == ttMove) {
            score = 1 << 30;
        } else if (isCapture(m)) {
            score = (1 << 26) + 16 * kPieceValues[pieceType(moveCaptured(m))] - kPieceValues[pieceType(mover)];
        } else if ((moveFlags(m) & kFlagPromotion) != 0) {
            score = 1 << 25;
        } else if (m == killers_[slot][0]) {
            score = 1 << 24;
        } else if (m == killers_[slot][1]) {
            score = (1 << 24) - 1;
        } else {
            score = history_[mover * 128 + moveTo(m)];
        }
        list.scores[i] = score;
    }
}

// Selects the best-scored remaining move into place: cheaper than a full sort when a cut comes early.
Move ChessSearch::pickNext(PlyMoves& list, int index) noexcept
{
    int best = index;
    for (int i = index + 1; i < list.moves.size(); ++i) {
        if (list.scores[i] > list.scores[best]) best = i;
    }
    if (best != index) {
        std::swap(list.moves.data()[best], list.moves.data()[index]);
        std::swap(list.scores[best], list.scores[index]);
    }
    return list.moves[index];
}

Value ChessSearch::pvs(int depth, Value alpha, Value beta, bool pv)
{
    if (stopper_.tick()) return 0;
    const int ply = distance();
    if (ply > 0 && (position_.halfmoveClock() >= 100 || position_.repetitions() >= 2 ||
                    position_.insufficientMaterial())) {
        return 0;
    }
    // Mutual checks keep the depth from falling; stop before the per-ply tables run out.
    if (ply >= kMaxPly - 1) return evaluate(position_);

    const bool inCheck = position_.inCheck();
    if (inCheck) ++depth;
    if (depth <= 0) return quiesce(alpha, beta);

    Move ttMove = 0;
    if (const Table::Entry* entry = table_.probe(position_.hash())) {
        ttMove = entry->payload;
        if (!pv) {
            Table::Entry here = *entry;
            here.score = fromTable(here.score, ply);
            if (const std::optional<int> score = games::cutoffScore(here, depth, alpha, beta)) return *score;
        }
    }

    const int us = position_.turn();
    if (!pv && !inCheck && depth >= 3 && hasPieces(us) && evaluate(position_) >= beta) {
        position_.makeNullMove();
        const Value score = -pvs(depth - 3, -beta, -beta + 1, false);
        position_.unmakeNullMove();
        if (stopper_.stopped()) return 0;
        if (score >= beta && !isMateScore(score)) return beta;
    }

    PlyMoves& list = plies_[ply];
    position_.generateLegal<false>(list.moves);
    order(list, ttMove, ply);

    Value best = -kInfinity;
    Move bestMove = 0;
    Value a = alpha;
    int legalCount = 0;
    for (int i = 0; i < list.moves.size(); ++i) {
        const Move m = pickNext(list, i);
        position_.makeMove(m);
        ++legalCount;
        Value score = 0;
        if (legalCount == 1) {
            score = -pvs(depth - 1, -beta, -a, pv);
        } else {
            const bool quiet = !isCapture(m) && (moveFlags(m) & kFlagPromotion) == 0;
            const int reduction = depth >= 3 && legalCount >= 5 && !inCheck && quiet ? 1 : 0;
            score = -pvs(depth - 1 - reduction, -a - 1, -a, false);
            if (score > a && (reduction == 1 || pv) && !stopper_.stopped()) score = -pvs(depth - 1, -beta, -a, pv);
        }
        position_.unmakeMove();
        if (stopper_.stopped()) return 0;
        if (score > best) {
            best = score;
            bestMove = m;
        }
        if (score > a) a = score;
        if (a >= beta) {
            if (!isCapture(m)) {
                auto& killers = killers_[std::min(ply, kMaxPly - 1)];
                if (killers[0] != m) {
                    killers[1] = killers[0];
                    killers[0] = m;
                }
                history_[position_.pieceAt(moveFrom(m)) * 128 + moveTo(m)] += depth * depth;
            }
            break;
        }
    }

    if (legalCount == 0) return inCheck ? ply - kMate : 0;

    table_.store(position_.hash(), depth, toTable(best, ply), games::boundFlagOf(best, alpha, beta), bestMove);
    return best;
}

Value ChessSearch::quiesce(Value alpha, Value beta)
{
    if (stopper_.tick()) return 0;
    const int ply = distance();
    const Value standPat = evaluate(position_);
    if (standPat >= beta || ply >= kStackPlies - 1) return standPat;

    PlyMoves& list = plies_[ply];
    position_.generateLegal<true>(list.moves);
    order(list, 0, kMaxPly - 1);

    Value a = std::max(alpha, standPat);
    for (int i = 0; i < list.moves.size(); ++i) {
        const Move m = pickNext(list, i);
        if ((moveFlags(m) & kFlagPromotion) == 0 && standPat + kPieceValues[pieceType(moveCaptured(m))] + 200 < a) {
            continue;
        }
        position_.makeMove(m);
        const Value score = -quiesce(-beta, -a);
        position_.unmakeMove();
        if (stopper_.stopped()) return 0;
        if (score >= beta) return score;
        if (score > a) a = score;
    }
    return a;
}

} // namespace kavo::chess
