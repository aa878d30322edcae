// The chess computer's search: PVS with transposition table, pruning, move ordering and quiescence.
#include "games/chess/chess_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "base/seeded_random.h"
#include "games/chess/chess_evaluation.h"
#include "games/chess/chess_exchange.h"
#include "games/chess/chess_timed_evaluation.h"

namespace kavo::chess {
namespace {

constexpr std::size_t kTableSize = std::size_t{1} << 18;
constexpr std::size_t kScoreCacheSize = std::size_t{1} << 15;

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

// Refined search. History scores stay within this bound (each update moves them part of the way), so
// they stay below the killers in the ordering and can fall below zero.
constexpr int kHistoryBound = 1 << 14;
// Captures that lose material by exchange are tried after every quiet move.
constexpr int kLosingCapture = -(1 << 20);
// First half-width of the root's aspiration window.
constexpr Value kAspiration = 30;

[[nodiscard]] bool isQuiet(Move m) noexcept { return !isCapture(m) && (moveFlags(m) & kFlagPromotion) == 0; }

// Late-move reductions by depth and by how many legal moves came before.
struct ReductionTable {
    std::array<std::array<std::int8_t, 64>, 64> plies{};
    ReductionTable()
    {
        for (int depth = 1; depth < 64; ++depth) {
            for (int count = 1; count < 64; ++count) {
                plies[depth][count] =
                    static_cast<std::int8_t>(0.75 + std::log(depth) * std::log(count) / 2.25);
            }
        }
    }
    [[nodiscard]] int at(int depth, int count) const noexcept { return plies[std::min(depth, 63)][std::min(count, 63)]; }
};
const ReductionTable kReductions;

// Whether the move's exchange score falls below threshold (< 0). A move never loses more than the piece
// it moves, less what it takes, so most moves are settled without the exchange.
[[nodiscard]] bool mayLoseBelow(const ChessPosition& position, Move m, Value threshold) noexcept
{
    const int mover = pieceType(position.pieceAt(moveFrom(m)));
    if (mover == kKing) return false;
    const Value taken = isCapture(m) ? kPieceValues[pieceType(moveCaptured(m))] : 0;
    if ((moveFlags(m) & kFlagPromotion) == 0 && taken - kPieceValues[mover] >= threshold) return false;
    return staticExchange(position, m) < threshold;
}

// Whether the capture could lose material: only a piece taking a cheaper one can.
[[nodiscard]] bool losesExchange(const ChessPosition& position, Move m) noexcept
{
    if ((moveFlags(m) & kFlagPromotion) != 0) return false;
    const int taker = pieceType(position.pieceAt(moveFrom(m)));
    if (taker == kKing || kPieceValues[pieceType(moveCaptured(m))] >= kPieceValues[taker]) return false;
    return staticExchange(position, m) < 0;
}

} // namespace

struct ChessSearch::PlyMoves {
    MoveList moves;
    std::array<int, kMaxMoves> scores;
};

ChessSearchMemory::ChessSearchMemory() : table(kTableSize) {}

void ChessSearchMemory::clear() noexcept
{
    table.clear();
    history.fill(0);
    counters.fill(0);
    std::fill(scoreCache.begin(), scoreCache.end(), CachedScore{0, 0});
}

ChessSearch::ChessSearch(ChessPosition& position, kavo::SeededRandom& random, games::NowMs now,
                         ChessSearchMemory* memory)
    : position_(position), random_(random), ownMemory_(memory ? nullptr : std::make_unique<ChessSearchMemory>()),
      memory_(memory ? *memory : *ownMemory_), plies_(kStackPlies), now_(std::move(now)), stopper_(std::nullopt, now_)
{
}

ChessSearch::~ChessSearch() = default;

void ChessSearch::restartClock(int budgetMs)
{
    stopper_ = games::SearchStopper(budgetMs > 0 ? std::optional<std::int64_t>(budgetMs) : std::nullopt, now_);
    rootPly_ = position_.ply();
    refined_ = budgetMs > 0;
    if (refined_ && memory_.scoreCache.empty()) memory_.scoreCache.assign(kScoreCacheSize, {0, 0});
    if (refined_) network_.reset(position_);
}

void ChessSearch::play(Move m) noexcept
{
    if (refined_) network_.push(position_, m);
    position_.makeMove(m);
}

void ChessSearch::takeBack() noexcept
{
    position_.unmakeMove();
    if (refined_) network_.pop();
}

void ChessSearch::playNull() noexcept
{
    if (refined_) network_.pushNull();
    position_.makeNullMove();
}

void ChessSearch::takeBackNull() noexcept
{
    position_.unmakeNullMove();
    if (refined_) network_.pop();
}

void ChessSearch::report(int depth, Value score, Move move, bool complete) const
{
    if (listener_) listener_({depth, score, move, nodes(), stopper_.elapsedMs(), complete});
}

Value ChessSearch::searchFirstRootMove(int depth, Value lastScore)
{
    Value delta = kAspiration;
    const bool narrow = depth >= 4 && !isMateScore(lastScore);
    Value alpha = narrow ? lastScore - delta : -kInfinity;
    Value beta = narrow ? lastScore + delta : kInfinity;
    for (;;) {
        const Value score = -pvs(depth - 1, -beta, -alpha, true);
        if (stopper_.stopped()) return 0;
        if (score <= alpha && alpha > -kInfinity) {
            alpha = delta >= 500 ? -kInfinity : std::max(-kInfinity, score - delta);
        } else if (score >= beta && beta < kInfinity) {
            beta = delta >= 500 ? kInfinity : std::min(kInfinity, score + delta);
        } else {
            return score;
        }
        delta *= 2;
    }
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
    staticAt_[0] = position_.inCheck() ? kInfinity : staticScore();
    MoveList legal = position_.legalMoves();
    if (legal.empty()) return 0;
    std::vector<Move> rootMoves(legal.begin(), legal.end());
    Move bestMove = rootMoves.front();
    Value bestScore = 0;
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
            line_[0] = m;
            play(m);
            Value score = 0;
            bool fullWindow = true;
            if (i == 0) {
                score = searchFirstRootMove(depth, bestScore);
            } else {
                score = -pvs(depth - 1, -iterationBest - 1, -iterationBest, false);
                fullWindow = false;
                if (score > iterationBest && !stopper_.stopped()) {
                    score = -pvs(depth - 1, -kInfinity, kInfinity, true);
                    fullWindow = true;
                }
            }
            takeBack();
            if (stopper_.stopped()) break;
            if (fullWindow) iterationScores.emplace_back(m, score);
            if (score > iterationBest) {
                iterationBest = score;
                iterationMove = m;
                if (i > 0) report(depth, score, m, false);
            }
        }
        if (stopper_.stopped()) {
            // Of an unfinished iteration only a move that beat the previous choice's own deeper search
            // counts; every move it searched to the end is scored at the deeper depth.
            if (iterationMove != bestMove && !iterationScores.empty()) {
                bestMove = iterationMove;
                scores = iterationScores;
            }
            break;
        }
        bestMove = iterationMove;
        bestScore = iterationBest;
        scores = iterationScores;
        completedDepth_ = depth;
        report(depth, iterationBest, bestMove, true);
        // A mate within the plies this iteration searched is the shortest there is; a longer one may
        // have a shorter one beside it that only a deeper iteration sees.
        if ((isMateScore(iterationBest) && kMate - std::abs(iterationBest) <= depth) || stopper_.overBudget()) break;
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

Value ChessSearch::staticScore() noexcept
{
    if (!refined_) return evaluate(position_);
    ChessSearchMemory::CachedScore& slot = memory_.scoreCache[position_.hash() & (kScoreCacheSize - 1)];
    if (slot.key != position_.hash()) {
        slot = {position_.hash(), evaluateTimed(position_, network_.score(position_.turn()))};
    }
    return slot.score;
}

Move ChessSearch::counterAt(int ply) const noexcept
{
    // Quiescence orders with ply kMaxPly - 1 and looks for no counter move.
    if (!refined_ || ply <= 0 || ply >= kMaxPly - 1) return 0;
    const Move previous = line_[ply - 1];
    if (previous == 0) return 0;
    return memory_.counters[position_.pieceAt(moveTo(previous)) * 128 + moveTo(previous)];
}

bool ChessSearch::hasPieces(int color) const noexcept
{
    for (const int type : {kKnight, kBishop, kRook, kQueen}) {
        if (position_.pieceCount(makePiece(color, type)) > 0) return true;
    }
    return false;
}

void ChessSearch::order(PlyMoves& list, Move ttMove, int ply, bool weighExchanges) const noexcept
{
    const int slot = std::min(ply, kMaxPly - 1);
    const Move counter = counterAt(ply);
    for (int i = 0; i < list.moves.size(); ++i) {
        const Move m = list.moves[i];
        const Piece mover = position_.pieceAt(moveFrom(m));
        int score = 0;
        if (m == ttMove) {
            score = 1 << 30;
        } else if (isCapture(m)) {
            score = 16 * kPieceValues[pieceType(moveCaptured(m))] - kPieceValues[pieceType(mover)];
            score += weighExchanges && refined_ && losesExchange(position_, m) ? kLosingCapture : 1 << 26;
        } else if ((moveFlags(m) & kFlagPromotion) != 0) {
            score = 1 << 25;
        } else if (m == killers_[slot][0]) {
            score = 1 << 24;
        } else if (m == killers_[slot][1]) {
            score = (1 << 24) - 1;
        } else if (m == counter) {
            score = (1 << 24) - 2;
        } else {
            score = memory_.history[mover * 128 + moveTo(m)];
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
    if (ply >= kMaxPly - 1) return staticScore();

    const bool inCheck = position_.inCheck();
    if (inCheck) ++depth;
    if (depth <= 0) return quiesce(alpha, beta);

    Move ttMove = 0;
    if (const Table::Entry* entry = memory_.table.probe(position_.hash())) {
        ttMove = entry->payload;
        if (!pv) {
            Table::Entry here = *entry;
            here.score = fromTable(here.score, ply);
            if (const std::optional<int> score = games::cutoffScore(here, depth, alpha, beta)) return *score;
        }
    }

    const int us = position_.turn();
    // The refined search reads the static score once; the plain one only where null moves need it.
    const Value staticEval = refined_ && !inCheck ? staticScore() : 0;
    const bool prunable = refined_ && !pv && !inCheck && !isMateScore(alpha) && !isMateScore(beta);
    staticAt_[ply] = inCheck ? kInfinity : staticEval;
    // A side whose static score rose since its last move is trusted with less margin.
    const bool improving = refined_ && !inCheck && ply >= 2 && staticAt_[ply - 2] != kInfinity &&
                           staticEval > staticAt_[ply - 2];
    if (prunable && depth <= 5 && staticEval - (improving ? 80 : 120) * depth >= beta) return staticEval;
    if (!pv && !inCheck && depth >= 3 && hasPieces(us) && (refined_ ? staticEval : evaluate(position_)) >= beta) {
        line_[ply] = 0;
        playNull();
        const int nullDepth = refined_ ? depth - 3 - depth / 4 - std::min((staticEval - beta) / 200, 3) : depth - 3;
        const Value score = -pvs(nullDepth, -beta, -beta + 1, false);
        takeBackNull();
        if (stopper_.stopped()) return 0;
        if (score >= beta && !isMateScore(score)) return beta;
    }
    // Without a table move a deep node is searched a ply shallower: its ordering is a guess anyway.
    if (refined_ && ttMove == 0 && depth >= 5) --depth;

    PlyMoves& list = plies_[ply];
    position_.generateLegal<false>(list.moves);
    order(list, ttMove, ply);

    const bool futile = prunable && depth <= 2 && staticEval + 100 + 100 * depth <= alpha;
    const int lateMoves = improving ? 3 + 2 * depth * depth : 2 + depth * depth;
    const auto& killers = killers_[std::min(ply, kMaxPly - 1)];
    Value best = -kInfinity;
    Move bestMove = 0;
    Value a = alpha;
    int legalCount = 0;
    for (int i = 0; i < list.moves.size(); ++i) {
        // Past the late-move count every quiet move but a check is dropped, so the order of the rest
        // hardly matters and selecting it would cost more than the moves' searches.
        const bool unordered = prunable && depth <= 3 && legalCount >= lateMoves;
        const Move m = unordered ? list.moves[i] : pickNext(list, i);
        const bool quiet = isQuiet(m);
        const bool disliked =
            depth <= 3 && memory_.history[position_.pieceAt(moveFrom(m)) * 128 + moveTo(m)] < -(kHistoryBound / 4) * depth;
        // A quiet move dropped here unless it gives check: a check is never dropped as a losing move either,
        // so such a move needs no exchange score.
        const bool droppedQuiet =
            prunable && quiet && legalCount > 0 && (futile || disliked || (depth <= 3 && legalCount >= lateMoves));
        // Near the horizon a move that loses material by exchange is rarely the only good one: once a move
        // has been searched such moves are dropped, the more readily the shallower the node.
        const bool losing = !droppedQuiet && refined_ && ply > 0 && !inCheck && legalCount > 0 &&
                            best > -kMateBound && depth <= (quiet ? 6 : 4) &&
                            mayLoseBelow(position_, m, quiet ? -30 * depth * depth : -100 * depth);
        line_[ply] = m;
        play(m);
        ++legalCount;
        const bool givesCheck = refined_ && position_.inCheck();
        if (droppedQuiet && !givesCheck) {
            takeBack();
            continue;
        }
        if (losing && !givesCheck) {
            takeBack();
            continue;
        }
        Value score = 0;
        if (legalCount == 1) {
            score = -pvs(depth - 1, -beta, -a, pv);
        } else if (refined_) {
            int reduction = 0;
            if (depth >= 3 && legalCount >= (pv ? 5 : 3) && !inCheck && !givesCheck && quiet) {
                reduction = kReductions.at(depth, legalCount) - (pv ? 1 : 0) + (improving ? 0 : 1) -
                            (m == killers[0] || m == killers[1] ? 1 : 0) -
                            memory_.history[position_.pieceAt(moveTo(m)) * 128 + moveTo(m)] / (kHistoryBound / 2);
                reduction = std::clamp(reduction, 0, depth - 2);
            }
            score = -pvs(depth - 1 - reduction, -a - 1, -a, false);
            if (score > a && reduction > 0 && !stopper_.stopped()) score = -pvs(depth - 1, -a - 1, -a, false);
            if (score > a && score < beta && pv && !stopper_.stopped()) score = -pvs(depth - 1, -beta, -a, true);
        } else {
            const int reduction = depth >= 3 && legalCount >= 5 && !inCheck && quiet ? 1 : 0;
            score = -pvs(depth - 1 - reduction, -a - 1, -a, false);
            if (score > a && (reduction == 1 || pv) && !stopper_.stopped()) score = -pvs(depth - 1, -beta, -a, pv);
        }
        takeBack();
        if (stopper_.stopped()) return 0;
        if (score > best) {
            best = score;
            bestMove = m;
        }
        if (score > a) a = score;
        if (a >= beta) {
            if (!isCapture(m)) rewardQuiet(m, list, i, depth);
            break;
        }
    }

    if (legalCount == 0) return inCheck ? ply - kMate : 0;

    memory_.table.store(position_.hash(), depth, toTable(best, ply), games::boundFlagOf(best, alpha, beta), bestMove);
    return best;
}

void ChessSearch::rewardQuiet(Move m, const PlyMoves& list, int triedUpTo, int depth) noexcept
{
    auto& killers = killers_[std::min(distance(), kMaxPly - 1)];
    if (killers[0] != m) {
        killers[1] = killers[0];
        killers[0] = m;
    }
    const int bonus = depth * depth;
    if (!refined_) {
        memory_.history[position_.pieceAt(moveFrom(m)) * 128 + moveTo(m)] += bonus;
        return;
    }
    // The cut move gains and the quiet moves tried before it lose, each part of the way to the bound.
    const auto update = [this](Move move, int change) {
        int& entry = memory_.history[position_.pieceAt(moveFrom(move)) * 128 + moveTo(move)];
        entry += change - entry * std::abs(change) / kHistoryBound;
    };
    update(m, std::min(bonus, kHistoryBound));
    if (const int ply = distance(); ply > 0 && line_[ply - 1] != 0) {
        const Move previous = line_[ply - 1];
        memory_.counters[position_.pieceAt(moveTo(previous)) * 128 + moveTo(previous)] = m;
    }
    for (int i = 0; i < triedUpTo; ++i) {
        if (isQuiet(list.moves[i])) update(list.moves[i], -std::min(bonus, kHistoryBound));
    }
}

Value ChessSearch::quiesce(Value alpha, Value beta)
{
    if (stopper_.tick()) return 0;
    const int ply = distance();
    // The refined search answers a check with every evasion instead of standing pat, so a mate at the
    // horizon is seen as one.
    // A main-search result of this position settles it as well as quiescence would.
    if (refined_) {
        if (const Table::Entry* entry = memory_.table.probe(position_.hash())) {
            Table::Entry here = *entry;
            here.score = fromTable(here.score, ply);
            if (const std::optional<int> score = games::cutoffScore(here, 0, alpha, beta)) return *score;
        }
    }
    const bool evading = refined_ && ply < kStackPlies - 1 && position_.inCheck();
    const Value standPat = evading ? -kInfinity : staticScore();
    if (standPat >= beta || ply >= kStackPlies - 1) return standPat;

    PlyMoves& list = plies_[ply];
    if (evading) {
        position_.generateLegal<false>(list.moves);
        if (list.moves.empty()) return ply - kMate;
    } else {
        position_.generateLegal<true>(list.moves);
    }
    // Out of check every capture that loses by exchange is skipped, so only the evasions' order weighs them.
    order(list, 0, kMaxPly - 1, evading);

    Value a = std::max(alpha, standPat);
    for (int i = 0; i < list.moves.size(); ++i) {
        const Move m = pickNext(list, i);
        if (!evading) {
            if ((moveFlags(m) & kFlagPromotion) == 0 && standPat + kPieceValues[pieceType(moveCaptured(m))] + 200 < a) {
                continue;
            }
            if (refined_ && isCapture(m) && losesExchange(position_, m)) continue;
        }
        play(m);
        const Value score = -quiesce(-beta, -a);
        takeBack();
        if (stopper_.stopped()) return 0;
        if (score >= beta) return score;
        if (score > a) a = score;
    }
    return a;
}

} // namespace kavo::chess
