// PVS search of the draughts opponent, its ordering, quiescence and the two root procedures.
#include "games/draughts/draughts_search.h"

#include "base/seeded_random.h"

#include <algorithm>
#include <cstdlib>

namespace kavo::draughts {
namespace {

// Chooses the computer's move by a depth-limited search with a transposition table. bestMove
// settles forced and random moves itself and otherwise hands over to timed or fixedDepth, which
// deepen step by step through child, search and quiesce. All of them work on one board that is
// changed and restored in place, while line_ holds a matching step for each position from the root
// down. startLine and a fresh stopper_ must come before any search. When time runs out, Abort
// leaves board and line_ in the middle of a line, and the root procedures put both back.
constexpr int kInfinite = 1'000'000;
// A lost position scores ply - kLoss, so a later loss is less bad: -99,996 at ply 4, -99,990 at
// ply 10. The loser holds out and the winner takes the shorter way.
constexpr int kLoss = 100'000;
// Plies that quiesce may add below the nominal depth.
constexpr int kQuiescenceBudget = 14;
constexpr std::size_t kTableEntries = std::size_t{1} << 18;
constexpr std::uint64_t kZobristSeed = 55205;
// Far above ordinary ordering keys: capturing 20 kings and crowning would give 3,080,000, against
// more than two thousand million here.
constexpr std::int64_t kPreferredKey = std::int64_t{1} << 31;

// Columns are depth, time, noise, randomness and time cap. The first four levels search to a fixed
// depth under the cap; the last two have a time of their own, which selects timed() and leaves
// noise and cap unused.
constexpr DraughtsAiLevel kLevels[6] = {
    {1, 0, 90, 0.3, 2500}, {2, 0, 45, 0.1, 2500}, {3, 0, 18, 0.0, 2500},
    {4, 0, 12, 0.0, 2500}, {6, 400, 0, 0.0, 2500}, {40, 1600, 0, 0.0, 2500},
};

} // namespace

// Numbers outside 1..6 go to the nearest level: 0 plays as 1, 9 as 6.
const DraughtsAiLevel& DraughtsAiLevel::of(int n) noexcept { return kLevels[std::clamp(n, 1, 6) - 1]; }

// gen_ has to be initialised before evaluator_, n_ and history_, which are derived from it. The
// history table has a slot for each pair of squares: 4,096 on 8x8 and 10,000 on 10x10.
DraughtsSearch::DraughtsSearch(DraughtsVariant variant, const DraughtsAiLevel& level, SeededRandom& random,
                               games::NowMs now)
    : level_(level), random_(random), now_(std::move(now)), gen_(DraughtsMoveGen::of(variant)),
      evaluator_(gen_.rules()), n_(gen_.rules().size), table_(kTableEntries, games::TableReplace::always),
      history_(static_cast<std::size_t>(n_ * n_ * n_ * n_), 0)
{
    // Fixed keys, so that hashes are the same in every run.
    SeededRandom keys(kZobristSeed);
    const auto draw = [&keys] {
        const auto a = static_cast<std::uint64_t>(keys.nextInt(std::int64_t{1} << 30));
        const auto b = static_cast<std::uint64_t>(keys.nextInt(std::int64_t{1} << 30));
        const auto c = static_cast<std::uint64_t>(keys.nextInt(16));
        // The three draws fill bits 34 to 63, 4 to 33 and 0 to 3, so together they make a 64-bit
        // key without overlap.
        return (a << 34) ^ (b << 4) ^ c;
    };
    // One table per cell code, one key per square. The order of the draws is part of the result:
    // changing these loops changes every hash.
    for (auto& table : zobrist_) {
        table.resize(static_cast<std::size_t>(n_ * n_));
        for (auto& key : table) key = draw();
    }
    whiteToMove_ = draw();
}

void DraughtsSearch::check()
{
    // The exception passes through child and childQuiesce without their undo steps, so whoever
    // catches it must restore the board and line_.
    if (stopper_->tick()) throw Abort{};
}

// Sets up the root step that enter() builds on: the hash, the material of both sides and the draw
// counters carried over from the game.
void DraughtsSearch::startLine(const DraughtsBoard& board, int colour)
{
    earlier_.clear();
    for (const DraughtsEarlierPosition& p : gameHistory_.earlier) {
        if (p.board.size() != board.size()) {
            // One earlier board of another size discards the whole list, so the repetition test
            // never works from a partial game.
            earlier_.clear();
            break;
        }
        earlier_.push_back(hash(p.board, p.toMove));
    }
    LineStep root;
    root.hash = hash(board, colour);
    root.quietKingPlies = gameHistory_.quietKingPlies;
    for (int square = 0; square < n_ * n_; ++square) {
        const std::uint8_t cell = board[static_cast<std::size_t>(square)];
        if (cell == 0) continue;
        // Colours are 1 and 2, so Black's count is at index 0 and White's at 1.
        DraughtsCount& side = root.tallies[static_cast<std::size_t>(draughtsColorOf(cell) - 1)];
        (draughtsIsKing(cell) ? side.kings : side.men) += 1;
    }
    const std::vector<DraughtsEndgameCount>& endgames = gen_.rules().endgames;
    for (std::size_t i = 0; i < endgames.size() && i < root.ending.size(); ++i) {
        const std::optional<int> moves =
            i < gameHistory_.endgameMoves.size() ? gameHistory_.endgameMoves[i] : std::nullopt;
        // A count from the game wins. Without one, 0 means the root material is in the class and
        // starts counting now, and -1 means it is outside.
        root.ending[i] = moves ? *moves : draughtsInEnding(endgames[i], root.tallies) ? 0 : -1;
    }
    line_.clear();
    line_.reserve(256);
    // The root sits at index 0, so a step's index in line_ equals its ply.
    line_.push_back(root);
}

// The step after `move`, made on the board: its hash follows from the cells the move changed, and the
// draw rules are counted on from the step before.
void DraughtsSearch::enter(const DraughtsMove& move, const DraughtsUnmake& record, int colour)
{
    // A reference into line_: the push at the end may move the storage, so nothing may read it
    // after that.
    const LineStep& before = line_.back();
    LineStep step;
    const std::uint8_t placed = move.crowns ? static_cast<std::uint8_t>(record.moving | kKingBit) : record.moving;
    // XOR with the side key flips the side to move on every ply. If a king's capture ends on the
    // square where it began, the two piece keys cancel, as they should.
    step.hash = before.hash ^ whiteToMove_ ^ zobrist_[record.moving][static_cast<std::size_t>(move.from)] ^
                zobrist_[placed][static_cast<std::size_t>(move.to())];
    step.tallies = before.tallies;
    DraughtsCount& victim = step.tallies[static_cast<std::size_t>(draughtsOther(colour) - 1)];
    for (std::size_t i = 0; i < move.captured.size(); ++i) {
        const std::uint8_t cell = record.capturedCells[i];
        step.hash ^= zobrist_[cell][static_cast<std::size_t>(move.captured[i])];
        (draughtsIsKing(cell) ? victim.kings : victim.men) -= 1;
    }
    if (move.crowns) {
        DraughtsCount& mover = step.tallies[static_cast<std::size_t>(colour - 1)];
        mover.men -= 1;
        mover.kings += 1;
    }
    const DraughtsRules& rules = gen_.rules();
    // The record holds the piece as it was before crowning, so a man that crowns on a quiet move
    // still resets the count.
    const bool quietKing = !move.isCapture() && draughtsIsKing(record.moving);
    step.quietKingPlies = quietKing ? before.quietKingPlies + 1 : 0;
    step.drawn = step.quietKingPlies >= rules.kingOnlyPlies;
    // Material enters or leaves a class only when it changes.
    const bool changed = !move.captured.empty() || move.crowns;
    for (std::size_t i = 0; i < rules.endgames.size() && i < step.ending.size(); ++i) {
        const DraughtsEndgameCount& entry = rules.endgames[i];
        if (changed ? !draughtsInEnding(entry, step.tallies) : before.ending[i] < 0) continue;
        // When material changes inside a class, entry.restartOnChange decides. The international
        // count runs on from two kings against one to one against one; the Russian count starts
        // again at 0 when five pieces become four.
        const bool counting = before.ending[i] >= 0 && (!entry.restartOnChange || !changed);
        step.ending[i] = counting ? before.ending[i] + 1 : 0;
        // Limits are in moves per side and counters in plies: 16 moves each means 32 plies.
        if (step.ending[i] >= 2 * entry.movesEach) step.drawn = true;
    }
    line_.push_back(step);
    // Only quiet king moves can bring a position back, so the test is skipped after the others.
    // The step must already be pushed, because repeats() takes its own place from the length of
    // line_.
    if (quietKing && !line_.back().drawn && rules.repetitionLimit) line_.back().drawn = repeats(line_.back());
}

// A position met again on the searched line is a draw, since the side that went back can go back again;
// one that only the game met before is a draw once the rules' count of occurrences is reached.
bool DraughtsSearch::repeats(const LineStep& step) const
{
    const int here = static_cast<int>(line_.size()) - 1;
    const int earlier = static_cast<int>(earlier_.size());
    int seen = 1;
    // Steps of two keep the same side to move. The run of quiet king moves is the limit, since
    // nothing before it can be equal.
    for (int back = 2; back <= step.quietKingPlies; back += 2) {
        // A place on the line; below the root it reaches into the game.
        const int at = here - back;
        if (at < -earlier) break;
        // Below the root, -1 is the last entry of earlier_, so that list has to run from oldest to
        // newest and end one ply before the root.
        const std::uint64_t other = at >= 0 ? line_[static_cast<std::size_t>(at)].hash
                                            : earlier_[static_cast<std::size_t>(earlier + at)];
        if (other != step.hash) continue;
        // The root itself, at 0, counts as a game position: one return to it only adds to seen.
        if (at >= 1) return true;
        ++seen;
    }
    return seen >= *gen_.rules().repetitionLimit;
}

// Computes the hash from scratch. It must agree with the step-by-step update in enter(), because
// repeats() compares the two kinds.
std::uint64_t DraughtsSearch::hash(const DraughtsBoard& board, int colour) const
{
    std::uint64_t key = colour == kWhite ? whiteToMove_ : 0;
    for (std::size_t square = 0; square < board.size(); ++square) {
        const std::uint8_t cell = board[square];
        if (cell != 0 && cell < zobrist_.size()) key ^= zobrist_[cell][square];
    }
    return key;
}

std::int32_t DraughtsSearch::moveKey(const DraughtsMove& move) const noexcept
{
    // Squares stay below 128, so start, first landing and end pack without clashing and the result
    // is never negative; -1 can therefore stand for no move. Captures that differ only in between
    // share a key.
    return (move.from * 128 + move.path.front()) * 128 + move.to();
}

std::size_t DraughtsSearch::historyIndex(const DraughtsMove& move) const noexcept
{
    return static_cast<std::size_t>(move.from * n_ * n_ + move.to());
}

std::vector<DraughtsMove> DraughtsSearch::ordered(const DraughtsBoard& board, std::vector<DraughtsMove> moves,
                                                  std::int32_t preferred) const
{
    if (moves.size() < 2) return moves;
    std::vector<std::pair<std::int64_t, std::size_t>> keyed;
    keyed.reserve(moves.size());
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const DraughtsMove& m = moves[i];
        std::int64_t key = 0;
        if (moveKey(m) == preferred) {
            key = kPreferredKey;
        } else {
            // Two captured pieces, one of them a king, give 250,000, and crowning adds 80,000.
            // History is only raised for quiet moves.
            key = static_cast<std::int64_t>(m.captured.size()) * 100'000;
            for (int square : m.captured) {
                if (draughtsIsKing(board[static_cast<std::size_t>(square)])) key += 50'000;
            }
            if (m.crowns) key += 80'000;
            key += history_[historyIndex(m)];
        }
        keyed.emplace_back(key, i);
    }
    // The stable sort keeps equal moves in the generator's order, so the same position is searched
    // in the same order again.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<DraughtsMove> out;
    out.reserve(moves.size());
    for (const auto& entry : keyed) out.push_back(std::move(moves[entry.second]));
    return out;
}

int DraughtsSearch::child(DraughtsBoard& board, const DraughtsMove& move, int colour, int depth, int alpha, int beta,
                          int ply)
{
    DraughtsUnmake record;
    draughtsMake(board, move, record);
    enter(move, record, colour);
    // The score is seen from the other side, so the window is negated and its ends swapped. The
    // depth passed in is already the child's own.
    const int score = -search(board, draughtsOther(colour), depth, -beta, -alpha, ply + 1);
    line_.pop_back();
    draughtsUnmake(board, move, record);
    return score;
}

int DraughtsSearch::childQuiesce(DraughtsBoard& board, const DraughtsMove& move, int colour, int alpha, int beta,
                                 int ply, int budget)
{
    DraughtsUnmake record;
    draughtsMake(board, move, record);
    enter(move, record, colour);
    const int score = -quiesce(board, draughtsOther(colour), -beta, -alpha, ply + 1, budget);
    line_.pop_back();
    draughtsUnmake(board, move, record);
    return score;
}

int DraughtsSearch::search(DraughtsBoard& board, int colour, int depth, int alpha, int beta, int ply)
{
    check();
    // A side without a move has lost even where a draw count has just run out, so that is asked
    // first.
    if (line_.back().drawn) return gen_.hasAnyMove(board, colour) ? 0 : ply - kLoss;
    if (depth < 1) return quiesce(board, colour, alpha, beta, ply, kQuiescenceBudget);

    const std::uint64_t key = line_.back().hash;
    std::int32_t preferred = -1;
    if (const auto* entry = table_.probe(key)) {
        preferred = entry->payload;
        if (ply > 0) {
            if (const std::optional<int> cut = games::cutoffScore(*entry, depth, alpha, beta)) return *cut;
        }
    }

    std::vector<DraughtsMove> moves = gen_.generate(board, colour);
    if (moves.empty()) return ply - kLoss;
    // A forced reply costs no depth. The ply limit ends this, since a long run of single moves
    // would otherwise never use up the depth.
    const int childDepth = moves.size() == 1 && ply < 60 ? depth : depth - 1;
    moves = ordered(board, std::move(moves), preferred);

    const int alphaAtStart = alpha;
    int best = -kInfinite;
    std::int32_t bestKey = -1;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const DraughtsMove& m = moves[i];
        int score = 0;
        if (i == 0) {
            score = child(board, m, colour, childDepth, alpha, beta, ply);
        } else {
            // Later moves are only tested for beating alpha, with a window one point wide. A score
            // strictly inside the real window is searched again to get its exact value.
            score = child(board, m, colour, childDepth, alpha, alpha + 1, ply);
            if (alpha < score && score < beta) score = child(board, m, colour, childDepth, alpha, beta, ply);
        }
        if (score > best) best = score;
        if (score > alpha) {
            alpha = score;
            bestKey = moveKey(m);
        }
        if (alpha >= beta) {
            // A quiet move that causes a cutoff is tried earlier elsewhere; at depth 5 it gains
            // 25, so deep cutoffs weigh more.
            if (!m.isCapture()) history_[historyIndex(m)] += static_cast<std::int64_t>(depth) * depth;
            break;
        }
    }
    // The bound is judged against alpha as it was on entry, because the loop has raised it since.
    // If no move did so, the stored key is -1 and gives no preferred move.
    table_.store(key, std::clamp(depth, 0, 127), best, games::boundFlagOf(best, alphaAtStart, beta), bestKey);
    return best;
}

int DraughtsSearch::quiesce(DraughtsBoard& board, int colour, int alpha, int beta, int ply, int budget)
{
    check();
    std::vector<DraughtsMove> moves = gen_.generate(board, colour);
    if (moves.empty()) return ply - kLoss;
    if (line_.back().drawn) return 0;
    if (budget < 1) return evaluator_.evaluate(board, colour);

    if (moves.front().isCapture()) {
        // Capturing is compulsory, so the side cannot settle for the static value here; each
        // capture is followed until the position is quiet or the budget ends.
        for (const DraughtsMove& m : ordered(board, std::move(moves), -1)) {
            const int score = childQuiesce(board, m, colour, alpha, beta, ply, budget - 1);
            if (score >= beta) return score;
            alpha = std::max(alpha, score);
        }
        return alpha;
    }

    const int standPat = evaluator_.evaluate(board, colour);
    // The extra quiet move is only considered with a budget of 14 or 13, the entry and the ply
    // after it. Deeper down the static value stands.
    if (budget < kQuiescenceBudget - 1 || standPat >= beta || !gen_.hasCapture(board, draughtsOther(colour))) {
        return standPat;
    }
    // The opponent threatens a capture: look one quiet move further.
    int best = -kInfinite;
    for (const DraughtsMove& m : ordered(board, std::move(moves), -1)) {
        const int score = childQuiesce(board, m, colour, alpha, beta, ply, budget - 1);
        if (score >= beta) return score;
        best = std::max(best, score);
        alpha = std::max(alpha, score);
    }
    return best;
}

std::optional<DraughtsMove> DraughtsSearch::bestMove(DraughtsBoard& board, int colour)
{
    std::vector<DraughtsMove> moves = gen_.generate(board, colour);
    if (moves.empty()) return std::nullopt;
    if (moves.size() == 1) return moves.front();
    // The generator is not touched when randomness is 0, so its sequence stays as it was for such
    // levels.
    if (level_.randomness > 0 && random_.nextDouble() < level_.randomness) {
        return moves[static_cast<std::size_t>(random_.nextInt(static_cast<std::int64_t>(moves.size())))];
    }
    startLine(board, colour);
    if (level_.timeMs > 0) {
        stopper_.emplace(level_.timeMs, now_);
        return timed(board, colour, std::move(moves));
    }
    stopper_.emplace(level_.capMs, now_);
    return fixedDepth(board, colour, moves);
}

DraughtsMove DraughtsSearch::timed(DraughtsBoard& board, int colour, std::vector<DraughtsMove> moves)
{
    std::vector<DraughtsMove> order = ordered(board, std::move(moves), -1);
    // Gives an answer even if time runs out within the first depth.
    DraughtsMove fallback = order.front();
    const DraughtsBoard root = board;
    for (int depth = 1; depth <= level_.depth; ++depth) {
        std::vector<Scored> scored;
        int best = -kInfinite;
        try {
            for (std::size_t i = 0; i < order.size(); ++i) {
                const DraughtsMove& m = order[i];
                int score = 0;
                if (i == 0) {
                    score = child(board, m, colour, depth - 1, best, kInfinite, 0);
                } else {
                    score = child(board, m, colour, depth - 1, best, best + 1, 0);
                    if (score > best) score = child(board, m, colour, depth - 1, best, kInfinite, 0);
                }
                scored.push_back({m, score});
                if (i == 0 || score > best) best = score;
            }
        } catch (const Abort&) {
            // The unfinished iteration is dropped; the board was left mid-line.
            board = root;
            // Only the root step is kept, in line with the restored board.
            line_.resize(1);
            break;
        }
        // Moves that failed the narrow test carry only an upper bound, which can equal the best
        // score but not exceed it. The best move comes before such ties, and the stable sort keeps
        // it in front.
        std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
        order.clear();
        for (Scored& s : scored) order.push_back(std::move(s.move));
        fallback = order.front();
        completedDepth_ = depth;
        bestScore_ = best;
        // Once the score counts as decided, deeper iterations are not started.
        if (std::abs(best) > kDraughtsDecided) break;
    }
    return fallback;
}

DraughtsMove DraughtsSearch::fixedDepth(DraughtsBoard& board, int colour, const std::vector<DraughtsMove>& moves)
{
    std::vector<Scored> list;
    const DraughtsBoard root = board;
    for (int depth = 1; depth <= level_.depth; ++depth) {
        std::vector<Scored> iteration;
        try {
            for (const DraughtsMove& m : moves) {
                // Every move gets the full window, because the noise below is added to comparable
                // scores and a mere bound would distort the choice.
                iteration.push_back({m, child(board, m, colour, depth - 1, -kInfinite, kInfinite, 0)});
            }
        } catch (const Abort&) {
            board = root;
            line_.resize(1);
            break;
        }
        // Replaced only by complete iterations, so the scores compared below all come from the
        // same depth.
        list = std::move(iteration);
        completedDepth_ = depth;
    }
    // Reached when even depth 1 was cut short.
    if (list.empty()) return moves.front();
    int best = -2 * kInfinite;
    const DraughtsMove* choice = &list.front().move;
    for (const Scored& s : list) {
        // With a noise of 90 the draw is 0 to 180, shifted to -90 to 90.
        const int noise = level_.noise > 0 ? static_cast<int>(random_.nextInt(2 * level_.noise + 1)) - level_.noise : 0;
        // Ties keep the earlier move. The score recorded is the one without noise.
        if (s.score + noise > best) {
            best = s.score + noise;
            choice = &s.move;
            bestScore_ = s.score;
        }
    }
    return *choice;
}

} // namespace kavo::draughts
