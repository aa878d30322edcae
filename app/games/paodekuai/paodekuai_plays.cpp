// Paodekuai play generation: a greedy carry for trios, fours and planes, and a bounded carry search for planes.
#include "games/paodekuai/paodekuai_plays.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "base/errors.h"
#include "games/cards/card_kit.h"

namespace kavo::paodekuai {
namespace {

// Lists the legal plays of a hand and holds the table facts they depend on. pdkPlays runs a
// PlayBuilder once, and pdkLegal then applies the must-top rule to its result. The builder drafts
// card sets form by form and sends them through push, where read accepts or rejects them by the
// rules. Drafts may therefore be generous, and a combo key already in keys_ is not added again.
// Hands are checked before any counting, both here and in PdkTable.
const std::vector<int>& checkedHand(const std::vector<int>& hand)
{
    if (!cards::isDealtHand(hand, kPdkMostCards))
        throw ArgumentError("a paodekuai hand holds at most 16 cards, none of them twice");
    return hand;
}

using Part = std::pair<int, int>;
using Parts = std::vector<Part>;

constexpr int kCarrySearchSteps = 4000;

class PlayBuilder {
public:
    PlayBuilder(const std::vector<int>& hand, const std::optional<PdkCombo>& toBeat, bool firstPlay)
        : hand_(checkedHand(hand)), toBeat_(toBeat), firstPlay_(firstPlay), counts_(pdkCounts(hand)),
          byRank_(pdkByRank(hand))
    {
    }

    // Good for one call, since the list is moved out at the end. The order of the steps decides
    // which cards represent a combo key, because the first draft is kept.
    std::vector<PdkPlay> build()
    {
        if (follows("single"))
            for (int r = 3; r <= 15; ++r)
                if (counts_[r] > 0)
                    push({byRank_[r][0]});
        // Pairs and trios stop at the ace, as the deck holds a single two.
        if (follows("pair"))
            for (int r = 3; r <= 14; ++r)
                if (counts_[r] >= 2)
                    push({byRank_[r][0], byRank_[r][1]});
        chains();
        if (follows("triple2"))
            for (int r = 3; r <= 14; ++r)
                if (counts_[r] >= 3)
                    carry({{r, 3}}, 2, false);
        if (follows("four3"))
            for (int r = 3; r <= 13; ++r)
                if (counts_[r] == 4)
                    carry({{r, 4}}, 3, false);
        // Bombs are tried whatever the type to beat, since they may answer any of them; read drops
        // those that are too low.
        for (int r = 3; r <= 13; ++r)
            if (counts_[r] == 4)
                push(byRank_[r]);
        // Catches plays that are legal only because they empty the hand. With 7 7 7 9 the carry
        // step finds one card instead of two and gives up, but the whole hand reads as a triple2
        // of length 4. An empty hand adds nothing.
        push(hand_);
        return std::move(plays_);
    }

private:
    [[nodiscard]] bool follows(std::string_view type) const { return !toBeat_ || toBeat_->type == type; }

    void chains()
    {
        struct Form {
            std::string_view type;
            int perRank;
            int minimum;
        };
        static constexpr std::array<Form, 3> forms{Form{"straight", 1, 5}, Form{"pairs", 2, 2}, Form{"plane", 3, 2}};
        for (const Form& form : forms) {
            if (!follows(form.type))
                continue;
            // The highest possible end is 14, which keeps the two out of chains.
            for (int j = 3; j + form.minimum - 1 <= 14; ++j) {
                int run = 0;
                while (j + run <= 14 && counts_[j + run] >= form.perRank)
                    ++run;
                // Each start yields all its lengths: ranks 3 to 8 give the straights 3-7, 3-8 and,
                // from the next start, 4-8.
                for (int len = form.minimum; len <= run; ++len) {
                    // A chain answers only one with the same number of ranks, so other lengths
                    // need not be drafted.
                    if (toBeat_ && len != toBeat_->body)
                        continue;
                    Parts parts;
                    for (int r = j; r < j + len; ++r)
                        parts.emplace_back(r, form.perRank);
                    if (form.perRank == 3)
                        carry(parts, 2 * len, true);
                    else
                        push(take(parts));
                }
            }
        }
    }

    [[nodiscard]] std::optional<PdkCombo> read(const std::vector<int>& cards) const
    {
        if (firstPlay_ && std::find(cards.begin(), cards.end(), kPdkSpade3) == cards.end())
            return std::nullopt;
        // Comparing sizes is enough because drafts are drawn from the hand without repeating a
        // card.
        const bool emptiesHand = cards.size() == hand_.size();
        return toBeat_ ? pdkBeat(*toBeat_, cards, emptiesHand) : pdkKind(cards, emptiesHand);
    }

    // Returns the reading even if its key was already present, so carry can see what its draft
    // turned into.
    std::optional<PdkCombo> push(const std::vector<int>& cards)
    {
        auto combo = read(cards);
        if (combo && keys_.insert(combo->key()).second)
            plays_.push_back(PdkPlay{cards, *combo});
        return combo;
    }

    // Takes the lowest ids of each rank. Callers must have checked that the rank holds n cards.
    [[nodiscard]] std::vector<int> take(const Parts& parts) const
    {
        std::vector<int> cards;
        for (const auto& [rank, n] : parts)
            cards.insert(cards.end(), byRank_[rank].begin(), byRank_[rank].begin() + n);
        return cards;
    }

    // Ranks of the core are left out, because a fourth card of a trio's rank would stop it from
    // counting as exactly three.
    [[nodiscard]] std::vector<int> candidatesBesides(const std::vector<int>& used) const
    {
        std::vector<int> candidates;
        for (int r = 3; r <= 15; ++r)
            if (counts_[r] > 0 && std::find(used.begin(), used.end(), r) == used.end())
                candidates.push_back(r);
        return candidates;
    }

    // Lone low cards first, then low pairs, a lone ace or the two, trios, fours, and a trio of aces last.
    [[nodiscard]] std::optional<std::vector<int>> greedyCarry(const std::vector<int>& used, int need) const
    {
        static constexpr std::array<int, 5> weight{0, 0, 1, 3, 4};
        std::vector<int> candidates = candidatesBesides(used);
        // Lower is given away sooner: a lone five costs 5, a pair of fours 24, a lone ace 54, a
        // trio of sixes 66, a four of threes 83 and a trio of aces 114.
        const auto cost = [&](int r) {
            return weight[static_cast<std::size_t>(std::clamp(counts_[r], 0, 4))] * 20 + (r > 13 ? 40 : 0) + r;
        };
        cards::ddzStableSort(candidates, [&](int a, int b) { return cost(a) - cost(b); });
        std::vector<int> pool;
        // Whole ranks are appended, so the cut below may split the last one.
        for (const int r : candidates)
            pool.insert(pool.end(), byRank_[r].begin(), byRank_[r].end());
        // Without the three of spades the draft would fail on the first play, so it moves to the
        // front where the cut cannot remove it. The others keep their order.
        if (firstPlay_)
            if (const auto spade3 = std::find(pool.begin(), pool.end(), kPdkSpade3); spade3 != pool.end())
                std::rotate(pool.begin(), spade3, spade3 + 1);
        if (static_cast<int>(pool.size()) < need)
            return std::nullopt;
        pool.resize(static_cast<std::size_t>(need));
        return pool;
    }

    // Depth-first over how many cards each rank gives, most from the lowest ranks first; gives up after a
    // fixed number of steps so a plane's carry stays bounded on the interface thread.
    void carrySearch(const std::vector<int>& used, int need, const std::function<bool(const PdkCounts&)>& onPick) const
    {
        const std::vector<int> candidates = candidatesBesides(used);
        PdkCounts pick{};
        int budget = kCarrySearchSteps;
        const std::function<bool(std::size_t, int)> dfs = [&](std::size_t i, int remaining) {
            // True stops the whole recursion, just as a found pick does, but here no play has been
            // added.
            if (--budget < 0)
                return true;
            // Must come before the end-of-list test, or a pick completed by the last rank would be
            // lost.
            if (remaining == 0)
                return onPick(pick);
            if (i >= candidates.size())
                return false;
            const int r = candidates[i];
            for (int n = std::min(remaining, counts_[r]); n >= 0; --n) {
                pick[r] = n;
                if (dfs(i + 1, remaining - n))
                    return true;
            }
            // onPick reads all ranks, so a count left over from an abandoned branch would add
            // cards.
            pick[r] = 0;
            return false;
        };
        dfs(0, need);
    }

    // Tries the greedy carry first, which is enough for trios and fours. A plane can be misread:
    // with 3 3 3 4 4 4 5 5 5 9 K K K K, the core of threes and fours greedily takes 9 5 5 5 and
    // reads as a plane topped by 5. The search then finds 5 5 9 K, which keeps the plane topped by
    // 4.
    void carry(const Parts& parts, int need, bool plane)
    {
        std::vector<int> used;
        for (const auto& part : parts)
            used.push_back(part.first);
        const std::vector<int> core = take(parts);
        const auto extra = greedyCarry(used, need);
        if (!extra)
            return;
        std::vector<int> cards = core;
        cards.insert(cards.end(), extra->begin(), extra->end());
        const auto got = push(cards);
        if (!plane)
            return;
        // The reading wanted for this core with two carried cards per trio, in the example rank 4,
        // length 10, body 2.
        const PdkCombo target{"plane", parts.back().first, need + static_cast<int>(core.size()),
                              static_cast<int>(parts.size())};
        const std::string targetKey = target.key();
        // No search is needed if the greedy draft hit the target, the key is already listed, or
        // the target would not beat the table anyway.
        if ((got && got->key() == targetKey) || keys_.count(targetKey) > 0 || (toBeat_ && !pdkBeats(*toBeat_, target)))
            return;
        carrySearch(used, need, [&](const PdkCounts& pick) {
            std::vector<int> withCarry = core;
            for (int r = 3; r <= 15; ++r)
                withCarry.insert(withCarry.end(), byRank_[r].begin(), byRank_[r].begin() + pick[r]);
            const auto combo = read(withCarry);
            // Rejecting other readings keeps the search going until the carry leaves the intended
            // plane.
            if (!combo || combo->key() != targetKey)
                return false;
            push(withCarry);
            return true;
        });
    }

    // hand_ and toBeat_ are references, so a builder must not outlive its arguments. hand_ is
    // declared ahead of counts_ and byRank_ so that the hand is checked before it is counted.
    const std::vector<int>& hand_;
    const std::optional<PdkCombo>& toBeat_;
    const bool firstPlay_;
    const PdkCounts counts_;
    const std::array<std::vector<int>, 16> byRank_;
    std::vector<PdkPlay> plays_;
    std::unordered_set<std::string> keys_;
};

} // namespace

PdkTable::PdkTable(bool first, std::vector<int> ownHand, std::array<int, 3> handCounts, std::optional<PdkCombo> beat,
                   const std::array<std::vector<int>, 3>& played, int ownSeat)
    : hand(std::move(ownHand)), seat(ownSeat), counts(handCounts), toBeat(std::move(beat)), firstPlay(first)
{
    // Must come before counts is indexed by the seat.
    if (seat < 0 || seat > 2)
        throw ArgumentError("invalid paodekuai seat: " + std::to_string(seat));
    checkedHand(hand);
    // The hand itself overrules the count passed in for this seat.
    counts[static_cast<std::size_t>(seat)] = static_cast<int>(hand.size());
    outside = outsideOf(hand, played);
}

PdkCounts PdkTable::outsideOf(const std::vector<int>& hand, const std::array<std::vector<int>, 3>& played)
{
    // Marking ids instead of subtracting means that a card named in both places is removed once,
    // and ids out of range are ignored.
    std::array<bool, 52> seen{};
    const auto see = [&](const std::vector<int>& ids) {
        for (const int id : ids)
            if (id >= 0 && id < 52)
                seen[static_cast<std::size_t>(id)] = true;
    };
    see(hand);
    for (const auto& ids : played)
        see(ids);
    PdkCounts outside{};
    // Walks the deck, so the ids it leaves out are never reported as outside.
    for (const int id : pdkDeck())
        if (!seen[static_cast<std::size_t>(id)])
            ++outside[static_cast<std::size_t>(pdkRank(id))];
    return outside;
}

std::string PdkPlay::toString() const
{
    std::string text = combo.toString() + " [";
    for (std::size_t i = 0; i < cards.size(); ++i)
        text += (i ? ", " : "") + std::to_string(cards[i]);
    return text + "]";
}

std::vector<PdkPlay> pdkPlays(const std::vector<int>& hand, const std::optional<PdkCombo>& toBeat, bool firstPlay)
{
    return PlayBuilder(hand, toBeat, firstPlay).build();
}

std::vector<PdkPlay> pdkLegal(const PdkTable& table)
{
    auto plays = pdkPlays(table.hand, table.toBeat, table.firstPlay);
    if (table.counts[static_cast<std::size_t>(table.nextSeat())] != 1)
        return plays;
    const int top = pdkTopRank(table.hand);
    // Only singles are affected. With 5 9 K and one card at the next seat, the king is the one
    // single left, while pairs and longer plays stay.
    std::erase_if(plays, [&](const PdkPlay& play) { return play.combo.type == "single" && play.combo.rank != top; });
    return plays;
}

// Negative puts a first. At equal rank a pair of eights comes before a lone eight.
int pdkHintOrder(const PdkPlay& a, const PdkPlay& b)
{
    if (a.combo.isBomb() != b.combo.isBomb())
        return a.combo.isBomb() ? 1 : -1;
    if (a.combo.rank != b.combo.rank)
        return a.combo.rank - b.combo.rank;
    return static_cast<int>(b.cards.size()) - static_cast<int>(a.cards.size());
}

} // namespace kavo::paodekuai
