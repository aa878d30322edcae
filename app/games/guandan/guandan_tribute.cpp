// Choosing the tribute card by the plan of the hand without it.
#include "games/guandan/guandan_tribute.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "games/cards/card_kit.h"
#include "games/guandan/guandan_cards.h"
#include "games/guandan/guandan_plan.h"
#include "games/guandan/guandan_plays.h"

namespace kavo::guandan {

// Tries the distinct allowed cards in turn: takes each out of the hand, plans the rest and keeps
// the card with the lowest score. Candidates follow the index order, wild cards first, and only a
// strictly lower score replaces the choice, so the earlier card wins a tie.
std::optional<int> gdBotGive(const std::vector<int>& hand, const std::vector<int>& allowed, int level, bool paying)
{
    const GdIndex index = gdIndex(hand, level);
    std::vector<int> order = index.wilds;
    for (const auto& ids : index.byRank)
        order.insert(order.end(), ids.begin(), ids.end());
    const auto position = [&](int id) {
        const auto found = std::find(order.begin(), order.end(), id);
        return found == order.end() ? -1 : static_cast<int>(found - order.begin());
    };
    std::vector<int> candidates = allowed;
    cards::ddzStableSort(candidates, [&](int a, int b) { return position(a) - position(b); });

    GdPlanMemo memo;
    std::set<int> tried;
    std::optional<int> choice;
    std::int64_t bestScore = 0;
    for (const int id : candidates) {
        // When returning, all wild cards share the face -1, so just the first of them is tried.
        const int face = paying ? gdFace(id) : gdIsWild(id, level) ? -1 : gdRank(id);
        if (!tried.insert(face).second)
            continue;
        std::vector<int> rest;
        for (const int card : hand)
            if (card != id)
                rest.push_back(card);
        // One step of the plan weighs as much as 32 points of power: plan 3 with power 5 scores
        // 101, plan 4 with power 0 scores 128.
        const std::int64_t score = 32 * gdPlan(rest, level, memo) + gdCardPower(id, level);
        if (!choice || score < bestScore) {
            choice = id;
            bestScore = score;
        }
    }
    return choice;
}

} // namespace kavo::guandan
