// The paodekuai computer pick and the memoised hand plan behind it.
#include "games/paodekuai/paodekuai_pick.h"

#include <algorithm>

#include "games/cards/card_kit.h"

namespace kavo::paodekuai {
namespace {

// Picks a play by weighing what it would leave in the hand. pdkBotPick first looks for a play that
// empties the hand, then scores leads and answers differently, with the lowest value winning. For
// a score, minus removes the cards of a play and pdkPlan sets whole bombs aside and lets planFrom
// split the rest recursively. One memo serves a whole pick, since many candidates leave the same
// remainders. pdkThreat checks a play against the cards the seat cannot see.
PdkCounts minus(PdkCounts counts, const std::vector<int>& cards)
{
    for (const int id : cards)
        --counts[static_cast<std::size_t>(pdkRank(id))];
    return counts;
}

// Singles and pairs are the lone cards and pairs set aside so far, slots the carried-card places that
// trios and planes offer.
PdkPlan planFrom(PdkCounts& counts, int rank, int singles, int pairs, int slots, PdkPlanMemo& memo)
{
    // Skipping empty ranks first lets equal remainders share one memo key.
    while (rank <= 15 && counts[rank] == 0)
        ++rank;
    if (rank > 15) {
        // Lone cards fill carry places first, then pairs take two each. With 3 singles, 1 pair and
        // 4 slots, c1 is 3 and c2 is 0, so one hand with score 101 is left.
        const int c1 = std::min(singles, slots);
        const int c2 = std::min(pairs, (slots - c1) / 2);
        return {singles + pairs - c1 - c2, 103 * (singles - c1) + 101 * (pairs - c2)};
    }
    // Counts run from 0 to 4, hence base 5. The rank goes into the key as well, because it tells
    // how many digits were packed.
    std::uint64_t encoded = 0;
    for (int r = rank; r <= 15; ++r)
        encoded = encoded * 5 + static_cast<std::uint64_t>(counts[r]);
    const std::uint64_t key =
        (((encoded * 16 + static_cast<std::uint64_t>(rank)) * 17 + static_cast<std::uint64_t>(singles)) * 9 +
         static_cast<std::uint64_t>(pairs)) * 33 + static_cast<std::uint64_t>(slots);
    if (const auto found = memo.find(key); found != memo.end())
        return found->second;

    // First choice: spend the whole rank at once, as a lone card, a pair, or a trio that costs one
    // play and opens two carry places. The count is put back before the chains below look at it.
    const int c = counts[rank];
    counts[rank] = 0;
    PdkPlan best = planFrom(counts, rank + 1, singles + (c == 1 ? 1 : 0), pairs + (c == 2 ? 1 : 0),
                            slots + (c >= 3 ? 2 : 0), memo);
    counts[rank] = c;
    if (c >= 3)
        best = {best.hands + 1, best.score + 100};

    // Chains stop at the ace, so a two can never start or join one.
    if (rank <= 14) {
        // Cards per rank and shortest length: straights of 5, pair chains of 2, planes of 2.
        static constexpr std::array<std::pair<int, int>, 3> forms{{{1, 5}, {2, 2}, {3, 2}}};
        for (const auto& [perRank, minimum] : forms) {
            int run = 0;
            while (rank + run <= 14 && counts[rank + run] >= perRank)
                ++run;
            for (int len = minimum; len <= run; ++len) {
                for (int r = rank; r < rank + len; ++r)
                    counts[r] -= perRank;
                // The recursion stays on the same rank because cards may remain there: a straight
                // through a pair of fives leaves one five. The counts are edited in place and must
                // be restored before the next length.
                const PdkPlan rest = planFrom(counts, rank, singles, pairs, slots + (perRank == 3 ? 2 * len : 0), memo);
                for (int r = rank; r < rank + len; ++r)
                    counts[r] += perRank;
                // Only the score decides, and a tie keeps the split found earlier.
                if (rest.score + 100 < best.score)
                    best = {rest.hands + 1, rest.score + 100};
            }
        }
    }
    memo.emplace(key, best);
    return best;
}

std::vector<const PdkPlay*> byRank(std::vector<const PdkPlay*> plays)
{
    cards::ddzStableSort(plays, [](const PdkPlay* a, const PdkPlay* b) { return a->combo.rank - b->combo.rank; });
    return plays;
}

// Null for an empty list; on equal values the earlier play stays.
const PdkPlay* lowestValue(const std::vector<const PdkPlay*>& plays, const auto& valueOf)
{
    const PdkPlay* best = nullptr;
    int bestValue = 0;
    for (const PdkPlay* play : plays) {
        const int value = valueOf(*play);
        if (!best || value < bestValue) {
            best = play;
            bestValue = value;
        }
    }
    return best;
}

} // namespace

PdkPlan pdkPlan(const PdkCounts& counts, PdkPlanMemo& memo)
{
    PdkCounts copy = counts;
    int bombs = 0;
    // Only ranks 3 to 13 can have four cards in the deck. For 5 5 5 5 9 this gives one bomb plus a
    // lone nine: 2 hands, score 100 + 103 = 203.
    for (int r = 3; r <= 13; ++r) {
        if (copy[r] == 4) {
            copy[r] = 0;
            ++bombs;
        }
    }
    const PdkPlan rest = planFrom(copy, 3, 0, 0, 0, memo);
    return {bombs + rest.hands, 100 * bombs + rest.score};
}

bool pdkThreat(const PdkCounts& outside, const PdkCombo& combo)
{
    // Only a higher four that is complete among the outside cards beats a bomb.
    if (combo.isBomb()) {
        for (int r = combo.rank + 1; r <= 13; ++r)
            if (r >= 3 && outside[r] == 4)
                return true;
        return false;
    }
    // Cards needed per rank. Only the core counts, so an outside trio is a threat whether or not
    // it has cards to carry.
    int need = 1;
    if (combo.type == "pair" || combo.type == "pairs")
        need = 2;
    else if (combo.type == "triple2" || combo.type == "plane")
        need = 3;
    else if (combo.type == "four3")
        need = 4;
    const int width = combo.isChain() ? combo.body : 1;
    const int top = width == 1 ? 15 : 14;
    // Slides a window of the same width upwards. A straight of 5 topped by 9 is first tested
    // against 6 to 10. Single-rank plays go up to the two, chains only to the ace.
    for (int t = std::max(combo.rank + 1, 3); t <= top; ++t) {
        if (t - width + 1 < 3)
            continue;
        bool all = true;
        for (int r = t - width + 1; r <= t && all; ++r)
            all = outside[r] >= need;
        if (all)
            return true;
    }
    return false;
}

const PdkPlay* pdkBotPick(const PdkTable& table, const std::vector<PdkPlay>& legal)
{
    if (legal.empty())
        return nullptr;
    // Going out at once beats any scoring. The result points into legal, so the caller must keep
    // that vector alive.
    for (const auto& play : legal)
        if (play.cards.size() == table.hand.size())
            return &play;
    const PdkCounts counts = pdkCounts(table.hand);
    PdkPlanMemo memo;
    int minOpponent = 1 << 30;
    for (int s = 0; s < 3; ++s)
        if (s != table.seat)
            minOpponent = std::min(minOpponent, table.counts[static_cast<std::size_t>(s)]);
    const auto safe = [&](const PdkPlay& play) { return !pdkThreat(table.outside, play.combo); };
    std::vector<const PdkPlay*> all;
    for (const auto& play : legal)
        all.push_back(&play);

    if (!table.toBeat) {
        return lowestValue(all, [&](const PdkPlay& play) {
            const PdkPlan rest = pdkPlan(minus(counts, play.cards), memo);
            const bool isSafe = safe(play);
            const int r = play.combo.rank;
            // Low ranks, a cheap remainder and many cards shed are good. A straight 3 to 7 adds 4
            // * 7 - 3 * 5 = 13 to the score of the rest.
            int value = 4 * r + rest.score - 3 * static_cast<int>(play.cards.size());
            if (play.combo.isBomb())
                value += 600;
            else if (r == 15)
                value += 60;
            // When the outside cards cannot top the play and at most one more is needed
            // afterwards, this bonus outweighs the ordinary costs.
            if (rest.hands <= 1 && isSafe)
                value -= 1000;
            // An opponent with one card could go out on a beatable single. The 20 * r outweighs
            // the 4 * r above, so if one must be led the high one is cheaper: an ace costs 4776
            // here, a five 4920.
            if (minOpponent == 1 && play.combo.type == "single" && !isSafe)
                value += 5000 - 20 * r;
            if (minOpponent == 2 && play.combo.type == "pair" && !isSafe)
                value += 2000 - 20 * r;
            return value;
        });
    }

    std::vector<const PdkPlay*> nonBombs;
    std::vector<const PdkPlay*> bombs;
    for (const PdkPlay* play : all)
        (play->combo.isBomb() ? bombs : nonBombs).push_back(play);
    bombs = byRank(bombs);
    // With an opponent nearly out, the order is the lowest play that cannot be topped, then the
    // lowest bomb, then the highest play left. The last step has something to return because legal
    // was not empty and there are no bombs.
    if (minOpponent <= 2) {
        std::vector<const PdkPlay*> safePlays;
        for (const PdkPlay* play : nonBombs)
            if (safe(*play))
                safePlays.push_back(play);
        if (!safePlays.empty())
            return byRank(safePlays).front();
        if (!bombs.empty())
            return bombs.front();
        return byRank(nonBombs).back();
    }
    if (!bombs.empty()) {
        const PdkPlay* lowest = bombs.front();
        // A bomb goes early only if nothing else answers, or if it cannot be topped and leaves at
        // most two plays.
        if (nonBombs.empty() || (pdkPlan(minus(counts, lowest->cards), memo).hands <= 2 && safe(*lowest)))
            return lowest;
    }
    // nonBombs cannot be empty here, so the result is not null.
    return lowestValue(nonBombs, [&](const PdkPlay& play) {
        const PdkPlan rest = pdkPlan(minus(counts, play.cards), memo);
        const int r = play.combo.rank;
        int value = 3 * r + rest.score;
        // Holds the two back while both opponents still have more than 6 cards.
        if (r == 15 && minOpponent > 6)
            value += 60;
        // Counts of 1 and 2 were handled above, so this favours plays that hold the table at 3 or
        // 4 cards.
        if (minOpponent <= 4 && safe(play))
            value -= 80;
        return value;
    });
}

} // namespace kavo::paodekuai
