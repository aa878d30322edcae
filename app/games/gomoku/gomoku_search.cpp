// The gomoku computer's choice on the engine board: forced moves, root threat searches, and a
// principal-variation alpha-beta search at a fixed depth or under iterative deepening.
#include "games/gomoku/gomoku_search.h"

#include "base/seeded_random.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace kavo::gomoku {
namespace {

constexpr int kTableSlots = 1 << 18;
constexpr int kRootVcfNodes = 30000;
constexpr int kLeafVcfNodes = 160;
// Forced blocks cost no depth, so the ply needs its own bound. A node at ply 59 may still place a
// stone, and at ply 60 both a block and an ordinary node end in the static evaluation, so 60 is
// the highest ply the search scans.
constexpr int kMaxSearchPly = 59;
constexpr int kForcedBlockPlyLimit = 60;
// The early game, where near-best moves are picked at random for variety.
constexpr int kEarlyStones = 8;
constexpr int kEarlyBonus = 6;

bool decisive(int score) { return std::abs(score) >= kDecisiveScore; }

// Decided scores count from the root in the search and from the node in the table.
int toTable(int score, int ply) { return score >= kDecisiveScore ? score + ply : score <= -kDecisiveScore ? score - ply : score; }
// Traced: a five made at ply 7 scores 999999 - 7 = 999992. A node at ply 3 stores it as 999995,
// four plies from itself, and the same position met at ply 5 reads it back as 999990. Without the
// shift, a transposition would report a win at the wrong distance.
int fromTable(int score, int ply) { return score >= kDecisiveScore ? score - ply : score <= -kDecisiveScore ? score + ply : score; }

struct ScoredCell {
    int cell;
    int score;
};

// Returns nullptr for a cell without an exact score; the pointer is good only while the vector
// stays unchanged.
const ScoredCell* scoreOf(const std::vector<ScoredCell>& scores, int cell)
{
    const auto found = std::find_if(scores.begin(), scores.end(), [cell](const ScoredCell& s) { return s.cell == cell; });
    return found == scores.end() ? nullptr : &*found;
}

} // namespace

// The engine and the level are held by reference and must outlive the search. The threat searches
// share the same engine, so every stone placed has to be taken back before another part uses it.
GomokuSearch::GomokuSearch(GomokuEngine& engine, const GomokuAiLevel& level)
    : engine_(engine), level_(level), threats_(engine), table_(kTableSlots, games::TableReplace::always)
{
}

bool GomokuSearch::verifiedOpenFour(const GomokuPly& ply)
{
    return level_.threats && ply.openFour >= 0 && threats_.verifiedOpen4(ply.openFour);
}

// Tries the cheap and certain answers first: an own five, the block of an opposing five, a
// verified open four, then the threat searches. Only when none of them decides does the general
// search run, on the cells select keeps.
int GomokuSearch::choose(SeededRandom& random)
{
    engine_.phase(1.0);
    GomokuPly* root = &engine_.scan(0);
    if (root->win >= 0) return root->win;
    const bool blackRenju = engine_.blackFiveExact() && engine_.side() == kGomokuBlack;
    if (root->oppFives > 0) {
        // Under renju the block itself may be forbidden to Black. The choice then falls through to
        // the ordinary selection, skipping the threat searches because the opponent's five is
        // still open.
        if (!blackRenju || !engine_.forbidden(root->oppFive)) return root->oppFive;
    } else {
        if (verifiedOpenFour(*root)) return root->openFour;
        if (level_.vcfDepth > 0) {
            engine_.phase(0.15);
            const int vcf = threats_.vcfRoot(level_.vcfDepth, kRootVcfNodes);
            if (vcf >= 0) return vcf;
        }
        if (level_.vctDepth > 0 && root->oppThreats == 0) {
            engine_.phase(0.15);
            const int vct = threats_.vctRoot(level_.vctDepth, std::llround(level_.timeMs * 0.15));
            if (vct >= 0) return vct;
        }
    }

    engine_.phase(1.0);
    // The threat searches ran on the same engine, so the selection works from a fresh scan of the
    // root.
    root = &engine_.scan(0);
    const bool tactical = level_.threats && root->oppThreats > 0;
    const int n = select(*root, tactical ? 0 : level_.width + 4, -1, tactical);
    // An empty selection is retried without the tactical filter for the one cell with the highest
    // key; -1 is left for a scan with no candidates.
    if (n == 0) return select(*root, 1, -1, false) == 0 ? -1 : root->order[0];

    std::vector<int> candidates(root->order.begin(), root->order.begin() + n);
    if (level_.avoidVcf) {
        engine_.phase(0.25);
        candidates = threats_.avoidOpponentVcf(candidates);
    }
    engine_.phase(1.0);
    if (candidates.size() == 1) return candidates.front();
    const int bonus = engine_.stones() < kEarlyStones ? kEarlyBonus : 0;
    if (level_.timeMs > 0) return iterate(candidates, random, bonus);

    std::vector<int> scores;
    for (const int cell : candidates) {
        // The trial stone lives for one pass of the loop and comes off before the next candidate.
        // The full window gives each candidate an exact score, which pickNoisy needs to compare
        // them after adding noise.
        const GomokuTrialStone move(engine_, cell);
        scores.push_back(-search(level_.depth - 1, -kSearchInfinity, kSearchInfinity, 1));
    }
    return pickNoisy(candidates, scores, bonus + level_.noise, random);
}

// Writes the chosen cells to ply.order, best first, and returns how many. It is a selection sort
// stopped after n places: with width 2, keys 5, 9 and 7, and the first cell preferred, the order
// is the cell with 5, then the one with 9. The cells and keys are copied, so the scan's own lists
// keep their order.
int GomokuSearch::select(GomokuPly& ply, int width, int preferred, bool tactical)
{
    std::array<int, kGomokuPoints> cells{};
    std::array<int, kGomokuPoints> keys{};
    int kept = 0;
    for (int i = 0; i < ply.count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Under threat a cell stays only if it reaches the four level for either side: a
        // counter-attack or a defence. The width is then ignored, since dropping one of these
        // could hide the only defence.
        if (tactical && ply.own[at] < kLevelFour && ply.opp[at] < kLevelFour) continue;
        cells[static_cast<std::size_t>(kept)] = ply.cells[at];
        keys[static_cast<std::size_t>(kept)] = ply.keys[at];
        ++kept;
    }
    const int n = tactical ? kept : std::min(width, kept);
    for (int j = 0; j < n; ++j) {
        int pick = -1;
        for (int k = j; k < kept && pick < 0; ++k) {
            if (cells[static_cast<std::size_t>(k)] == preferred) pick = k;
        }
        if (pick < 0) {
            pick = j;
            for (int k = j + 1; k < kept; ++k) {
                if (keys[static_cast<std::size_t>(k)] > keys[static_cast<std::size_t>(pick)]) pick = k;
            }
        }
        std::swap(cells[static_cast<std::size_t>(j)], cells[static_cast<std::size_t>(pick)]);
        std::swap(keys[static_cast<std::size_t>(j)], keys[static_cast<std::size_t>(pick)]);
        ply.order[static_cast<std::size_t>(j)] = cells[static_cast<std::size_t>(j)];
    }
    return n;
}

// A level width of 12 gives 12 cells at plies 0 and 1, 9 at ply 2 and 6 from ply 3 on.
int GomokuSearch::widthAt(int ply) const
{
    if (ply <= 1) return level_.width;
    if (ply == 2) return std::max(6, level_.width * 3 / 4);
    return std::max(5, level_.width / 2);
}

// Negamax: the score is for the side to move, so each call is negated and its window swapped.
// Immediate wins and losses are settled before the depth test, so they are seen at the horizon
// too, and they return before the table is probed or written.
int GomokuSearch::search(int depthLeft, int alpha, int beta, int ply)
{
    // This 0 is no score. The loops that place stones test timedOut before using a result, and the
    // forced block below merely passes it up to them.
    if (engine_.timeUp()) return 0;
    GomokuPly& node = engine_.scan(ply);
    if (node.win >= 0) return kFiveScore - ply;
    if (node.oppFives >= 2) return ply - kLostScore;
    if (node.oppFives == 1) {
        if (engine_.blackFiveExact() && engine_.side() == kGomokuBlack && engine_.forbidden(node.oppFive)) {
            return ply - kLostScore;
        }
        if (ply >= kForcedBlockPlyLimit) return node.eval;
        // The forced block costs no depth.
        const GomokuTrialStone block(engine_, node.oppFive);
        return -search(depthLeft, -beta, -alpha, ply + 1);
    }
    if (verifiedOpenFour(node)) return kOpenFourScore - ply;
    if (depthLeft < 1 || ply > kMaxSearchPly) {
        if (level_.leafVcf > 0 && node.ownFours > 0 && threats_.vcfRoot(level_.leafVcf, kLeafVcfNodes) >= 0) {
            // Counts the win as if it took two plies for each unit of leafVcf: at ply 4 with
            // leafVcf 3 the score is 999999 - 4 - 6 = 999989, so a five already on the board at
            // that ply ranks higher.
            return kFiveScore - ply - 2 * level_.leafVcf;
        }
        return node.eval;
    }

    const std::uint64_t key = engine_.sideHash();
    int preferred = -1;
    if (const auto* entry = table_.probe(key)) {
        preferred = entry->payload;
        // The score is rebased on a copy before it meets alpha and beta, which count from the
        // root. Even when the entry gives no cutoff, its move is still tried first.
        auto relative = *entry;
        relative.score = fromTable(entry->score, ply);
        if (const auto cut = games::cutoffScore(relative, depthLeft, alpha, beta)) return *cut;
    }

    const bool tactical = level_.threats && node.oppThreats > 0;
    const int n = select(node, widthAt(ply), preferred, tactical);
    if (n == 0) return tactical ? ply - kNoDefenceScore : node.eval;

    int best = -kSearchInfinity;
    int bestMove = node.order[0];
    int a = alpha;
    for (int i = 0; i < n; ++i) {
        const int cell = node.order[static_cast<std::size_t>(i)];
        int g = 0;
        {
            const GomokuTrialStone move(engine_, cell);
            if (i == 0) {
                g = -search(depthLeft - 1, -beta, -a, ply + 1);
            } else {
                // Later moves only have to prove they are no better than the first, so a window of
                // one point is enough. With a = 20 and beta = 80, a probe of 45 is searched again
                // for its true value, while 90 cuts at once.
                g = -search(depthLeft - 1, -a - 1, -a, ply + 1);
                if (a < g && g < beta && !engine_.timedOut()) g = -search(depthLeft - 1, -beta, -a, ply + 1);
            }
        }
        // A cut search proves nothing: nothing is stored.
        if (engine_.timedOut()) return 0;
        if (g > best) {
            best = g;
            bestMove = cell;
        }
        a = std::max(a, g);
        if (a >= beta) break;
    }
    // The bound is judged against the alpha passed in, not the raised a; otherwise a move that
    // improved the window would be stored as an upper bound.
    table_.store(key, depthLeft, toTable(best, ply), games::boundFlagOf(best, alpha, beta), static_cast<std::int16_t>(bestMove));
    return best;
}

// Searches depth 1, 2, 3 and so on, each pass ordered by the one before. The list must hold at
// least one cell, because the first is the choice until a pass completes.
int GomokuSearch::iterate(const std::vector<int>& rootCandidates, SeededRandom& random, int bonus)
{
    const int margin = bonus + level_.noise;
    std::vector<int> candidates = rootCandidates;
    int best = candidates.front();
    std::vector<ScoredCell> lastScores;
    for (int depth = 1; depth <= level_.depth; ++depth) {
        std::vector<ScoredCell> scores;
        if (!lastScores.empty()) {
            auto scoreFor = [&](int cell) {
                const ScoredCell* s = scoreOf(lastScores, cell);
                return s == nullptr ? -kSearchInfinity : s->score;
            };
            // Cells without an exact score sink to the end in their old order. The previous best
            // is then rotated to the front, so it is scored first and with a full window.
            std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) { return scoreFor(a) > scoreFor(b); });
            const auto at = std::find(candidates.begin(), candidates.end(), best);
            std::rotate(candidates.begin(), at, at + 1);
        }
        int alpha = -kSearchInfinity;
        int iterationBest = best;
        bool cut = false;
        for (const int cell : candidates) {
            int g = 0;
            bool scored = false;
            {
                const GomokuTrialStone move(engine_, cell);
                if (alpha == -kSearchInfinity) {
                    g = -search(depth - 1, -kSearchInfinity, kSearchInfinity, 1);
                    scored = true;
                } else {
                    g = -search(depth - 1, -alpha - 1, -alpha, 1);
                    // With a margin, moves just short of the best need exact scores too for the
                    // random pick below. At alpha 40 and margin 6, a probe of 37 is searched again
                    // and one of 34 is not.
                    if (!engine_.timedOut() && (g > alpha || (margin > 0 && g > alpha - margin))) {
                        g = -search(depth - 1, -kSearchInfinity, kSearchInfinity, 1);
                        scored = true;
                    }
                }
            }
            if (engine_.timedOut()) {
                cut = true;
                break;
            }
            if (scored) scores.push_back({cell, g});
            if (g > alpha) {
                iterationBest = cell;
                alpha = g;
            }
        }
        if (cut) {
            // A cut iteration overrules the previous choice only where it has already scored both higher.
            const ScoredCell* previous = scoreOf(scores, best);
            const ScoredCell* challenger = scoreOf(scores, iterationBest);
            if (iterationBest != best && previous != nullptr && challenger != nullptr && challenger->score > previous->score) {
                best = iterationBest;
            }
            break;
        }
        best = iterationBest;
        lastScores = std::move(scores);
        // Stops once the result is decided or more than a third of the deadline is spent, as a
        // deeper pass usually costs far more than the last: with a deadline of 3000, no pass
        // starts after 1000 ms.
        if (decisive(alpha) || 3 * engine_.elapsedMs() > engine_.deadline()) break;
    }

    if (margin <= 0 || lastScores.size() <= 1) return best;
    const ScoredCell* bestScore = scoreOf(lastScores, best);
    const int s = bestScore == nullptr ? 0 : bestScore->score;
    if (decisive(s)) return best;
    std::vector<int> nearBest;
    for (const auto& scored : lastScores) {
        // With a best score of 40 and a margin of 6, every exactly scored cell from 34 up may be
        // drawn.
        if (scored.score >= s - margin) nearBest.push_back(scored.cell);
    }
    if (nearBest.size() < 2) return best;
    return nearBest[static_cast<std::size_t>(random.nextInt(static_cast<std::int64_t>(nearBest.size())))];
}

// scores[i] belongs to candidates[i]. With noise 6, a draw of 0.75 adds 3 points. Decided scores
// are left alone, so noise never blurs a proven win or loss.
int GomokuSearch::pickNoisy(const std::vector<int>& candidates, const std::vector<int>& scores, int noise,
                            SeededRandom& random)
{
    int best = candidates.front();
    double bestValue = INT_MIN;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        double value = scores[i];
        if (!decisive(scores[i]) && noise != 0) value += (2 * random.nextDouble() - 1) * noise;
        if (value > bestValue) {
            bestValue = value;
            best = candidates[i];
        }
    }
    return best;
}

// Returns a board point, where choose returns an engine cell. The engine must hold the same
// position; among equal keys the earliest scanned legal cell wins.
int GomokuSearch::fallback(const GomokuPosition& position)
{
    const GomokuPly& root = engine_.scan(0);
    int best = -1;
    int bestKey = 0;
    for (int i = 0; i < root.count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const int point = enginePointOf(root.cells[at]);
        if ((best < 0 || root.keys[at] > bestKey) && position.isLegal(point)) {
            best = point;
            bestKey = root.keys[at];
        }
    }
    if (best >= 0) return best;
    const std::vector<int> legal = position.legalMoves();
    return legal.empty() ? -1 : legal.front();
}

} // namespace kavo::gomoku
