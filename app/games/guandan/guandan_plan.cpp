// The guandan hand plan: a memoised walk over the rank counts 2..14 with the wild cards as a budget.
#include "games/guandan/guandan_plan.h"

#include <array>
#include <cstdlib>
#include <optional>

#include "games/guandan/guandan_cards.h"
#include "games/guandan/guandan_combo.h"

namespace kavo::guandan {
namespace {

using Value = GdPlanValue;

// Powers 9^0 to 9^15, built on first use; they are the digit weights of the count key.
const std::array<std::int64_t, 16>& pow9()
{
    static const std::array<std::int64_t, 16> powers = [] {
        std::array<std::int64_t, 16> out{};
        out[0] = 1;
        for (std::size_t i = 1; i < out.size(); ++i)
            out[i] = out[i - 1] * 9;
        return out;
    }();
    return powers;
}

// Each rank is one base-nine digit, which holds a count of 0 to 8. Rank 14 weighs 1, rank 13
// weighs 9 and rank 2 weighs 9^12, so the higher ranks sit in the low digits.
std::int64_t digit(int rank)
{
    return pow9()[static_cast<std::size_t>(14 - rank)];
}

// The key encodes the same numbers as counts, so whoever changes one must change the other by the
// same amount. Jokers and wild cards are in neither. The suit masks tell whether a rank is present
// in a suit, not how often.
struct Counts {
    std::array<int, 15> counts{};
    std::array<int, 4> suitMasks{};
    int wilds = 0;
    int smallJokers = 0;
    int bigJokers = 0;
    std::int64_t key = 0;

    int& at(int rank) { return counts[static_cast<std::size_t>(rank)]; }
};

Counts planCounts(const std::vector<int>& hand, int level)
{
    Counts c;
    for (const int id : hand) {
        // The wild test comes first, or a wild card would be counted as a natural card of its
        // rank. The other cards of the level rank do stay in the counts.
        if (gdIsWild(id, level)) {
            ++c.wilds;
        } else if (gdFace(id) == 52) {
            ++c.smallJokers;
        } else if (gdFace(id) == 53) {
            ++c.bigJokers;
        } else {
            const int rank = gdRank(id);
            ++c.at(rank);
            c.suitMasks[static_cast<std::size_t>(gdSuit(id))] |= 1 << rank;
            c.key += digit(rank);
        }
    }
    return c;
}

// Packs one state into a number: the counts from depth upward, then depth below 15, wilds below 3
// and balance shifted by 3 into 0 to 7. More than two wild cards would make different states
// collide.
std::int64_t planKey(std::int64_t key, int depth, int wilds, int balance)
{
    const std::int64_t rest = depth <= 1 ? key : key % pow9()[static_cast<std::size_t>(15 - depth)];
    return ((rest * 15 + depth) * 3 + wilds) * 8 + balance + 3;
}

// Chain rank at a window position: position 1 is the ace.
int chainRank(int position)
{
    return position == 1 ? 14 : position;
}

struct Group {
    Value value = 0;
    int balance = 0;
};

// The value of one rank group of t cards at power pw, and the balance after it.
Group groupValue(int t, int pw, int balance)
{
    // The cost goes above the low six bits and half plays go into them, so sums add both at once
    // and the cost decides comparisons first.
    const auto of = [](Value cost, int halves) { return 64 * cost + halves; };
    if (t == 1)
        return {of(100 + 5 * (15 - pw), 2), balance};
    // A pair and a triple are charged half a play each, since together they make a full house.
    // Balance is triples minus pairs, held within -2 to 2; beyond that a group pays for a full
    // play at once. A pair of 5s and a triple of 9s, neither the level, cost 90 and 68: 158 and
    // two halves, one play.
    if (t == 2)
        return balance > -2 ? Group{of(50 + 4 * (15 - pw), 1), balance - 1} : Group{of(100 + 4 * (15 - pw), 2), balance};
    if (t == 3)
        return balance < 2 ? Group{of(50 + 3 * (15 - pw), 1), balance + 1} : Group{of(100 + 3 * (15 - pw), 2), balance};
    // Four or more cards form a bomb, cheaper with every card: 30 for four, 18 for eight, 12 from
    // ten on.
    if (t <= 9)
        return {of(30 - 3 * (t - 4), 2), balance};
    return {of(12, 2), balance};
}

// Indexed by chain kind: a straight is five ranks of one card, a tube three ranks of two, a plate
// two ranks of three.
constexpr std::array<int, 3> kChainLength{5, 3, 2};
constexpr std::array<int, 3> kChainPerRank{1, 2, 3};

// The planner works on the caller's counts in place. from() and chain() put back what they take,
// so the counts are unchanged once a search returns; takeChain() alone does not restore.
class Planner {
public:
    Planner(Counts& counts, int level, GdPlanMemo& memo) : c_(counts), level_(level), memo_(memo) {}

    Value from(std::int64_t key, int depth, int wilds, int balance)
    {
        // Skipping empty ranks before the key is built lets equal states share one memo entry.
        // gdGroups has to skip in the same way to find them.
        if (depth >= 2)
            while (depth <= 14 && c_.at(depth) == 0)
                ++depth;
        // Past the last rank, every unmatched pair or triple pays its missing half: 50 and one
        // half play. Leftover wild cards cost one play together, whether one or two.
        if (depth > 14) {
            const int b = std::abs(balance);
            return 64 * (50 * b + (wilds >= 1 ? 100 : 0)) + b + (wilds >= 1 ? 2 : 0);
        }
        const std::int64_t k = planKey(key, depth, wilds, balance);
        if (const auto found = memo_.find(k); found != memo_.end())
            return found->second / 32;
        Value best = 0;
        int choice = 0;
        // Depth 1 is the ace in its low position. It forms no group here, as its cards are counted
        // at 14; choice 20 means moving on without a low chain.
        if (depth == 1) {
            best = from(key, 2, wilds, balance);
            choice = 20;
        } else {
            const int n = c_.at(depth);
            const int pw = depth == level_ ? 15 : depth;
            c_.at(depth) = 0;
            // Tries the rank's whole remaining count as one group, padded with 0 up to all wild
            // cards. The strict comparison keeps the smaller number of wilds on a tie.
            for (int i = 0; i <= wilds; ++i) {
                const Group group = groupValue(n + i, pw, balance);
                const Value candidate = group.value + from(key - n * digit(depth), depth + 1, wilds - i, group.balance);
                if (i == 0 || candidate < best) {
                    best = candidate;
                    choice = i;
                }
            }
            c_.at(depth) = n;
        }
        // A chain must start on a natural card. As chain() comes back to the same depth, taking at
        // least one card each time is also what ends the recursion.
        if (c_.at(depth == 1 ? 14 : depth) > 0) {
            for (int kind = 0; kind < 3; ++kind) {
                const Value v = chain(key, depth, kind, wilds, balance);
                if (v < best) {
                    best = v;
                    choice = 10 + kind;
                }
            }
        }
        // The choice shares the entry with the value: 0 to 2 wilds added, 10 to 12 a chain kind,
        // 20 the step past depth 1. All stay below 32, so dividing by 32 gives the value back.
        memo_[k] = best * 32 + choice;
        return best;
    }

    // The wild cards a chain of this kind from start needs, or none when it does not fit.
    std::optional<int> chainNeeds(int start, int kind, int wilds)
    {
        // A straight from 10 ends at 14 and fits; one from 11 would end at 15 and does not.
        const int top = start + kChainLength[static_cast<std::size_t>(kind)] - 1;
        if (top > 14)
            return std::nullopt;
        int needed = 0;
        // Sums the shortfall over the ranks: a tube over counts 2, 1 and 2 needs one wild card.
        for (int p = start; p <= top; ++p)
            needed += std::max(0, kChainPerRank[static_cast<std::size_t>(kind)] - c_.at(chainRank(p)));
        if (needed > wilds)
            return std::nullopt;
        return needed;
    }

    // Takes a chain's natural cards out of the counts; returns the lowered key.
    std::int64_t takeChain(std::int64_t key, int start, int kind, std::array<int, 5>& taken)
    {
        const int length = kChainLength[static_cast<std::size_t>(kind)];
        for (int p = 0; p < length; ++p) {
            const int rank = chainRank(start + p);
            // Where wild cards fill in, fewer natural cards are taken than the chain shows, so the
            // real number is recorded for putting them back.
            const int take = std::min(c_.at(rank), kChainPerRank[static_cast<std::size_t>(kind)]);
            taken[static_cast<std::size_t>(p)] = take;
            c_.at(rank) -= take;
            key -= take * digit(rank);
        }
        return key;
    }

    Value chain(std::int64_t key, int start, int kind, int wilds, int balance)
    {
        const auto needed = chainNeeds(start, kind, wilds);
        if (!needed)
            return kGdPlanImpossible;
        const int length = kChainLength[static_cast<std::size_t>(kind)];
        const int top = start + length - 1;
        std::array<int, 5> taken{};
        // The search resumes at the same start rank, so the cards left there can still form a
        // group or another chain.
        const Value v = from(takeChain(key, start, kind, taken), start, wilds - *needed, balance);
        for (int p = 0; p < length; ++p)
            c_.at(chainRank(start + p)) += taken[static_cast<std::size_t>(p)];
        // One full play, cheaper for higher kinds and higher tops: a straight up to 10 costs 85 +
        // 12 = 97, a plate up to 14 costs 75.
        return v + 64 * (85 - 5 * kind + 3 * (14 - top)) + 2;
    }

    // Gives the choice stored by from(), so the search has to run first with the same memo. An
    // unknown state reads as 0, a plain group without wild cards.
    int choiceAt(std::int64_t key, int depth, int wilds, int balance) const
    {
        const auto found = memo_.find(planKey(key, depth, wilds, balance));
        return found == memo_.end() ? 0 : static_cast<int>(found->second % 32);
    }

private:
    Counts& c_;
    int level_;
    GdPlanMemo& memo_;
};

// The ranks pointer refers to a window of gdWindowsOf(5), which must outlive the flush.
struct Flush {
    int suit = 0;
    int top = 0;
    int wilds = 0;
    const std::vector<int>* ranks = nullptr;
};

// At most two straight flushes, those without a wild card first; never one that needs two.
std::vector<Flush> planFlushes(const std::array<int, 4>& masks, int wilds)
{
    std::vector<Flush> out;
    // The first pass accepts windows with no gap, the second, run if a wild card exists, those
    // with exactly one. With 5, 6, 8 and 9 of a suit the window 5 to 9 is found in the second
    // pass.
    for (int g = 0; g <= std::min(wilds, 1); ++g)
        for (int suit = 0; suit < 4; ++suit)
            for (const auto& window : gdWindowsOf(5)) {
                int missing = 0;
                for (const int r : window.ranks)
                    missing += (masks[static_cast<std::size_t>(suit)] >> r & 1) ? 0 : 1;
                if (missing != g)
                    continue;
                out.push_back({suit, window.top, g, &window.ranks});
                if (out.size() == 2)
                    return out;
            }
    return out;
}

// Takes (or with -1 puts back) one card of the flush's suit at each rank it holds.
std::int64_t moveFlush(Counts& c, const Flush& flush, std::int64_t key, int sign)
{
    // The suit masks are left alone, so the call with -1 meets the same ranks and undoes the first
    // exactly. Wild cards are the caller's to subtract.
    for (const int r : *flush.ranks)
        if (c.suitMasks[static_cast<std::size_t>(flush.suit)] >> r & 1) {
            c.at(r) -= sign;
            key -= sign * digit(r);
        }
    return key;
}

// Jokers join no chain or full house in the plan, so their value is simply added. All four
// together cost 6 as one play, against 96 + 92 as two pairs.
Value jokerValue(const Counts& c)
{
    if (c.smallJokers == 2 && c.bigJokers == 2)
        return 64 * 6 + 2;
    const Value small = c.smallJokers == 1 ? 64 * 95 + 2 : c.smallJokers == 2 ? 64 * 96 + 2 : 0;
    const Value big = c.bigJokers == 1 ? 64 * 90 + 2 : c.bigJokers == 2 ? 64 * 92 + 2 : 0;
    return small + big;
}

struct Best {
    Value value = 0;
    std::optional<Flush> flush;
};

Best bestSplit(Counts& c, Planner& planner)
{
    // A flush is chosen only when it is strictly cheaper than the plan without one; the earlier wins ties.
    Best best{planner.from(c.key, 1, c.wilds, 0), std::nullopt};
    for (const auto& flush : planFlushes(c.suitMasks, c.wilds)) {
        // Each flush is tried on the full hand and then put back, so the plan holds at most one
        // straight flush, charged 20 and one play.
        const std::int64_t key = moveFlush(c, flush, c.key, 1);
        const Value v = planner.from(key, 1, c.wilds - flush.wilds, 0) + 64 * 20 + 2;
        moveFlush(c, flush, key, -1);
        if (v < best.value) {
            best.value = v;
            best.flush = flush;
        }
    }
    return best;
}

// Uses the combo's own key format, so the pick can compare these strings with the keys of real
// plays.
std::string keyOf(const char* type, int rank, int len, std::optional<int> suit = std::nullopt)
{
    return GdCombo{type, rank, len, suit}.key();
}

} // namespace

GdPlanValue gdPlan(const std::vector<int>& hand, int level, GdPlanMemo& memo)
{
    Counts c = planCounts(hand, level);
    Planner planner(c, level, memo);
    return jokerValue(c) + bestSplit(c, planner).value;
}

std::vector<std::string> gdGroups(const std::vector<int>& hand, int level, GdPlanMemo& memo)
{
    Counts c = planCounts(hand, level);
    Planner planner(c, level, memo);
    // Besides choosing the flush, this fills the memo that the walk below reads its choices from.
    const Best best = bestSplit(c, planner);
    std::vector<std::string> out;
    std::int64_t key = c.key;
    int wilds = c.wilds;
    if (best.flush) {
        out.push_back(keyOf("straight_flush", best.flush->top, 5, best.flush->suit));
        // This time the flush is taken for good: the walk follows the remaining cards.
        key = moveFlush(c, *best.flush, key, 1);
        wilds -= best.flush->wilds;
    }
    std::vector<int> triples;
    int pairs = 0;
    int depth = 1;
    int balance = 0;
    // Replays the stored choices from the start. Key, depth, wilds and balance must change just as
    // in from(), or the lookups miss. The step limit bounds the loop.
    for (int step = 0; step < 64; ++step) {
        if (depth >= 2)
            while (depth <= 14 && c.at(depth) == 0)
                ++depth;
        if (depth > 14)
            break;
        const int choice = planner.choiceAt(key, depth, wilds, balance);
        if (choice >= 10 && choice <= 12) {
            const int kind = choice - 10;
            const auto needed = planner.chainNeeds(depth, kind, wilds);
            if (!needed)
                break;
            std::array<int, 5> taken{};
            key = planner.takeChain(key, depth, kind, taken);
            wilds -= *needed;
            const int top = depth + kChainLength[static_cast<std::size_t>(kind)] - 1;
            out.push_back(keyOf(kind == 0 ? "straight" : kind == 1 ? "tube" : "plate", top, kind == 0 ? 5 : 6));
            // Depth stays where it is, since the rest of this rank is decided by the next lookup.
            continue;
        }
        if (depth == 1) {
            depth = 2;
            continue;
        }
        const int i = std::min(choice, wilds);
        const int n = c.at(depth);
        const int t = n + i;
        if (t == 1)
            out.push_back(keyOf("single", depth, 1));
        else if (t == 2)
            out.push_back(keyOf("pair", depth, 2));
        else if (t == 3)
            out.push_back(keyOf("triple", depth, 3));
        else
            out.push_back(keyOf("bomb", depth, std::min(t, 10)));
        if (t == 2)
            ++pairs;
        if (t == 3)
            triples.push_back(depth);
        // The level rank counts as 15 here too, and the new balance is part of the next state's
        // key.
        balance = groupValue(t, depth == level ? 15 : depth, balance).balance;
        key -= n * digit(depth);
        c.at(depth) = 0;
        wilds -= i;
        ++depth;
    }
    // Wild cards the plan left over are listed under the level rank.
    if (wilds == 1)
        out.push_back(keyOf("single", level, 1));
    else if (wilds >= 2)
        out.push_back(keyOf("pair", level, 2));
    // One pair group is enough to offer every triple as a full house as well; the pair and triple
    // entries stay in the list.
    if (pairs > 0)
        for (const int rank : triples)
            out.push_back(keyOf("full_house", rank, 5));
    // Mirrors jokerValue: four jokers are listed as one bomb, not also as two pairs.
    if (c.smallJokers == 2 && c.bigJokers == 2) {
        out.push_back(keyOf("joker_bomb", 17, 4));
        return out;
    }
    for (const auto& [count, rank] : {std::pair{c.smallJokers, 16}, std::pair{c.bigJokers, 17}}) {
        if (count == 1)
            out.push_back(keyOf("single", rank, 1));
        else if (count == 2)
            out.push_back(keyOf("pair", rank, 2));
    }
    return out;
}

} // namespace kavo::guandan
