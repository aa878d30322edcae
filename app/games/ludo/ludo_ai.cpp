// Ludo computer players: progress, captures, escaping danger, safety and the danger at the new place.
#include "games/ludo/ludo_ai.h"

#include <algorithm>
#include <limits>

namespace kavo::ludo {
namespace {

// Chooses a computer's move by scoring the distinct legal plans one move deep and keeping the
// highest score. ludoBotPick walks the plans, ludoScore weighs progress, captures and danger, and
// ludoThreat counts the enemy pieces that could hit a piece, first where it stands and then on a
// copy of the state after the move. Progress counts as itself, except -8 below 0 and 72 at the
// goal. Nothing is random and the caller's state is not changed.
double value(int progress)
{
    if (progress < 0) return -8;
    if (progress == kLudoGoal) return 72;
    return progress;
}

int aiProgressOf(const LudoState& state, int seat, int piece)
{
    return state.pieces[static_cast<std::size_t>(seat)][static_cast<std::size_t>(piece)];
}

} // namespace

// A given list is used as it is, otherwise the legal plans are computed here; an empty list throws
// LudoRuleError.
LudoPlan ludoBotPick(const LudoState& state, int seat, int die, const std::vector<LudoPlan>* legal)
{
    std::vector<LudoPlan> computed;
    if (!legal) {
        computed = ludoLegal(state, seat, die);
        legal = &computed;
    }
    if (legal->empty()) throw LudoRuleError();
    const LudoPlan* best = &legal->front();
    double bestScore = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < legal->size(); ++i) {
        const int from = aiProgressOf(state, seat, (*legal)[i].piece);
        // Pieces standing together make the same move.
        const bool seen = std::any_of(legal->begin(), legal->begin() + static_cast<std::ptrdiff_t>(i),
                                      [&](const LudoPlan& earlier) { return aiProgressOf(state, seat, earlier.piece) == from; });
        if (seen) continue;
        const double score = ludoScore(state, seat, (*legal)[i]);
        // Strictly greater, so the earlier of two equal plans stays; the start at minus infinity
        // lets a negative score win too.
        if (score > bestScore) {
            bestScore = score;
            best = &(*legal)[i];
        }
    }
    return *best;
}

double ludoScore(const LudoState& state, int seat, const LudoPlan& plan)
{
    const int f = aiProgressOf(state, seat, plan.piece);
    const int t = plan.to;
    double score = value(t) - value(f);
    // A piece captured at progress 20 adds 20 / 2 + 14 = 24; one at 0 or below adds 14.
    for (const LudoCapture& capture : plan.captured)
        if (capture.how != "crash") score += std::max(capture.from, 0) / 2.0 + 14;
    // The non-empty check also keeps n from being 0 in the division. Captures at 12 and 18 give 2
    // * (15 / 3 + 10) = 30.
    if (plan.crash && !plan.captured.empty()) {
        const double n = static_cast<double>(plan.captured.size());
        double sum = 0;
        for (const LudoCapture& capture : plan.captured)
            if (capture.from >= 1) sum += capture.from;
        score += n * (sum / n / 3 + 10);
    }
    // Leaving from below 0 to progress 0 gives 0 + 8 + 6 = 14 before captures.
    if (f < 0) score += 6;
    if (f <= 51 && t >= 52) score += 6;
    // Danger at the old place favours leaving it: at progress 20 with two threats this adds 2 *
    // (20 / 4 + 6) = 22.
    if (f >= 1 && f <= 51) score += ludoThreat(state, seat, plan.piece) * (f / 4.0 + 6);
    if (!plan.crash && t >= 1 && t <= 51) {
        LudoState after = state.copy();
        after.pieces[static_cast<std::size_t>(seat)][static_cast<std::size_t>(plan.piece)] = t;
        // Captured pieces go back to -1 in the copy, so they no longer count as threats to the new
        // place.
        for (const LudoCapture& capture : plan.captured)
            after.pieces[static_cast<std::size_t>(capture.seat)][static_cast<std::size_t>(capture.piece)] = -1;
        // One threat at progress 30 costs 30 / 3 + 8 = 18.
        score -= ludoThreat(after, seat, plan.piece) * (t / 3.0 + 8);
        if (state.flight()) {
            const auto& own = state.pieces[static_cast<std::size_t>(seat)];
            for (int other = 0; other < kLudoPieces; ++other) {
                if (other != plan.piece && own[static_cast<std::size_t>(other)] == t) {
                    score += 3;
                    break;
                }
            }
        }
    }
    return score;
}

int ludoThreat(const LudoState& state, int seat, int piece)
{
    const int f = aiProgressOf(state, seat, piece);
    const auto t = ludoT(state.colors[static_cast<std::size_t>(seat)], f);
    if (!t) return 0;
    if (!state.flight() && ludoSafe(*t)) return 0;
    // Worked out once and shared by the plans of all attackers and dice below, since the state
    // does not change here.
    const LudoOccupancy occupancy = ludoOccupancy(state);
    int count = 0;
    for (int other : ludoActive(state)) {
        if (other == seat) continue;
        for (int attacker = 0; attacker < kLudoPieces; ++attacker) {
            const int p = aiProgressOf(state, other, attacker);
            if (p < 0 || p > 51) continue;
            for (int die = 1; die <= 6; ++die) {
                const auto plan = ludoPlan(state, other, attacker, die, &occupancy);
                const bool hits = plan && std::any_of(plan->captured.begin(), plan->captured.end(), [&](const LudoCapture& c) {
                                      return c.seat == seat && c.piece == piece && c.how != "crash";
                                  });
                if (hits) {
                    ++count;
                    // An attacker counts once, however many die values would hit.
                    break;
                }
            }
        }
    }
    return std::min(count, 3);
}

} // namespace kavo::ludo
