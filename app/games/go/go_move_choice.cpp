// The go computer's move from a searched tree: sampling, resignation, ladders, passing and the endgame filter.
#include "games/go/go_ai.h"
#include "games/go/go_estimate.h"
#include "games/go/go_position.h"
#include "games/go/go_search.h"

#include <algorithm>
#include <cmath>

namespace kavo::go {

namespace {

template <class T>
std::size_t choiceAt(T index) { return static_cast<std::size_t>(index); }

} // namespace

double GoSearch::rate(int node) const noexcept
{
    const int visits = visits_[choiceAt(node)];
    return visits == 0 ? 0.5 : realWins_[choiceAt(node)] / visits;
}

int GoSearch::sample(const std::vector<int>& order, double temperature)
{
    std::vector<int> candidates;
    for (int node : order) {
        if (candidates.size() == 8) break;
        if (visits_[choiceAt(node)] >= 1) candidates.push_back(node);
    }
    if (candidates.empty()) return order.front();
    std::vector<double> weights;
    double sum = 0;
    for (int node : candidates) {
        weights.push_back(std::pow(static_cast<double>(visits_[choiceAt(node)]), 1 / temperature));
        sum += weights.back();
    }
    double u = static_cast<double>(rng_.next() & 0xFFFFFF) / 16777216.0 * sum;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        u -= weights[i];
        if (u <= 0) return candidates[i];
    }
    return candidates.front();
}

std::optional<int> GoSearch::ladderContinuation(const GoPosition& position)
{
    const int c = position.toMove();
    const auto last = position.lastPoint();
    const GoCells& board = position.board();
    if (!last || board[choiceAt(*last)] != goOther(c)) return std::nullopt;
    const GoGroup group = goGroupAt(board, size_, *last);
    if (group.liberties.size() != 2 || group.stones.size() < 2) return std::nullopt;
    // The last move must have run a chain in atari out to two liberties.
    GoPosition before = position;
    before.undo();
    bool wasInAtari = false;
    for (int next : goNeighbours(size_, *last)) {
        if (before.board()[choiceAt(next)] == goOther(c) && goGroupAt(before.board(), size_, next).liberties.size() == 1)
            wasInAtari = true;
    }
    if (!wasInAtari) return std::nullopt;
    const int head = root_->chainHead[choiceAt(root_->cellOf(*last))];
    for (int liberty : group.liberties) {
        if (position.illegalReason(liberty)) continue;
        if (ladderAfterAtari(*root_, root_->cellOf(liberty), head, c)) return liberty;
    }
    return std::nullopt;
}

GoDecision GoSearch::decide(const GoPosition& position, const GoAiLevel& level)
{
    if (nodesUsed_ == 0 || childCount_[0] == 0) return GoDecision{kGoPass, 0.5};
    std::vector<int> order;
    for (int i = firstChild_[0]; i < firstChild_[0] + childCount_[0]; ++i) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return visits_[choiceAt(a)] > visits_[choiceAt(b)]; });
    const int best = order.front();
    const int chosen = level.temperature > 0 ? sample(order, level.temperature) : best;
    if (nodeMove_[choiceAt(chosen)] == 0) return GoDecision{kGoPass, rate(chosen)};

    const std::vector<float> map = ownershipMap();
    const GoEstimate estimate = goEstimateFrom(position, map);
    const double sign = position.toMove() == kGoBlack ? 1.0 : -1.0;
    const int n = size_;
    const GoPlayoutBoard& root = *root_;

    const bool longGame = static_cast<int>(position.history().size()) > n * n / 3;
    if (level.resignBelow > 0 && playoutsDone_ >= 1500 && rate(best) < level.resignBelow && longGame &&
        estimate.lead * sign < -std::max(0.06 * n * n, 8.0))
        return GoDecision{kGoResign, rate(best)};

    if (const auto ladderMove = ladderContinuation(position)) return GoDecision{*ladderMove, rate(best)};

    // A tie on a whole-number komi is no win to pass on.
    const bool blackWins = estimate.score.blackWins();
    const bool moverWins = estimate.score.margin() > 0 && (position.toMove() == kGoBlack ? blackWins : !blackWins);
    if (position.lastWasPass() && moverWins) return GoDecision{kGoPass, rate(best)};

    auto useful = [&](int cell) {
        const int point = root.pointOf(cell);
        if (std::abs(map[choiceAt(point)]) < 0.7f) return true;
        for (int d : root.dir4) {
            const int next = cell + d;
            const int colour = root.colour[choiceAt(next)];
            if ((colour == kGoBlack || colour == kGoWhite) && libCount(root, next, 3) <= 2) return true;
        }
        return false;
    };
    auto unsettledAt = [&](int point) { return std::abs(map[choiceAt(point)]) < 0.6f; };
    int unsettled = 0;
    for (int point = 0; point < n * n; ++point)
        if (position.board()[choiceAt(point)] == kGoEmpty && unsettledAt(point)) ++unsettled;
    const bool endgame = unsettled <= std::max(n * n / 25, 2) || position.lastWasPass();
    if (endgame && !useful(nodeMove_[choiceAt(chosen)])) {
        for (int node : order) {
            const int cell = nodeMove_[choiceAt(node)];
            if (cell == 0 || visits_[choiceAt(node)] * 10 < visits_[choiceAt(best)]) continue;
            if (useful(cell)) return GoDecision{root.pointOf(cell), rate(node)};
        }
        // A pass would leave a point still in play (unsettled, or between stones of both colours) to the
        // opponent: take the most searched one that is no self-atari.
        auto touchesBoth = [&](int cell) {
            int seen = 0;
            for (int d : root.dir4) {
                const int colour = root.colour[choiceAt(cell + d)];
                if (colour == kGoBlack || colour == kGoWhite) seen |= colour;
            }
            return seen == 3;
        };
        for (int node : order) {
            const int cell = nodeMove_[choiceAt(node)];
            if (cell == 0 || visits_[choiceAt(node)] == 0) continue;
            if (!unsettledAt(root.pointOf(cell)) && !touchesBoth(cell)) continue;
            if (root_->libsAfter(cell, position.toMove(), libBuf_.data(), 2, sizeOut_) >= 2)
                return GoDecision{root.pointOf(cell), rate(node)};
        }
        // A pass the opponent did not ask for hands them a move, which may take a point the map calls
        // settled because every simulation plays it first: only with a lead by the count that a few
        // such points cannot overturn, and the simulations agreeing.
        const bool safeLead = moverWins && estimate.score.margin() >= std::max(8.0, 0.1 * n * n);
        if (position.lastWasPass() || (safeLead && rate(best) >= 0.5)) return GoDecision{kGoPass, rate(best)};
    }
    return GoDecision{root.pointOf(nodeMove_[choiceAt(chosen)]), rate(chosen)};
}

} // namespace kavo::go
