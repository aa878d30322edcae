// Listing guandan plays: singles to plates, straight flushes, bombs and the joker bomb, in one fixed order.
#include "games/guandan/guandan_plays.h"

#include <algorithm>
#include <set>
#include <string>
#include <unordered_set>

#include "games/cards/card_kit.h"
#include "games/guandan/guandan_cards.h"

namespace kavo::guandan {
namespace {

// Converts without a range check, so callers must stay inside the array: 0 to 17 for byRank, 0 to
// 14 for one suit of bySuit.
std::size_t at(int rank)
{
    return static_cast<std::size_t>(rank);
}

// Collects the plays of one gdPlays call. It holds only a reference to toBeat, so that object must
// outlive the builder.
class Builder {
public:
    Builder(const std::optional<GdCombo>& toBeat, int level) : toBeat_(toBeat), level_(level) {}

    // Ordinary kinds are listed leading, or against a non-bomb of exactly that type.
    [[nodiscard]] bool wants(const char* type) const { return !toBeat_ || (!toBeat_->isBomb() && toBeat_->type == type); }

    void add(std::vector<int> cards, GdCombo combo)
    {
        if (toBeat_ && !gdBeats(*toBeat_, combo, level_))
            return;
        // insert reports false for a key already held, so the first card set offered for a combo
        // stays and later ones are dropped.
        if (!keys_.insert(combo.key()).second)
            return;
        plays_.push_back({std::move(cards), std::move(combo)});
    }

    // Moves the list out while keys_ still holds the keys, so this has to be the last call.
    std::vector<GdPlay> take() { return std::move(plays_); }

private:
    const std::optional<GdCombo>& toBeat_;
    int level_;
    std::unordered_set<std::string> keys_;
    std::vector<GdPlay> plays_;
};

GdCombo combo(const char* type, int rank, int len, std::optional<int> suit = std::nullopt)
{
    return GdCombo{type, rank, len, suit};
}

// The first n cards of a list.
void append(std::vector<int>& out, const std::vector<int>& from, std::size_t n)
{
    // The count is capped at what the list holds; a short rank gives fewer than n cards and the
    // caller fills the gap with wild cards.
    out.insert(out.end(), from.begin(), from.begin() + static_cast<std::ptrdiff_t>(std::min(n, from.size())));
}

} // namespace

GdIndex gdIndex(const std::vector<int>& hand, int level)
{
    GdIndex index;
    for (const int id : hand) {
        if (gdIsWild(id, level)) {
            index.wilds.push_back(id);
            continue;
        }
        const int rank = gdRank(id);
        index.byRank[at(rank)].push_back(id);
        // Jokers have ranks 16 and 17 and stay out of bySuit, whose rank arrays end at 14.
        if (rank <= 14)
            index.bySuit[static_cast<std::size_t>(gdSuit(id))][at(rank)].push_back(id);
    }
    std::sort(index.wilds.begin(), index.wilds.end());
    // Counts, per card id, the five-rank windows of the card's own suit that the hand can complete
    // with its wild cards. Both copies of a doubled card are counted.
    std::array<int, kGdCardCount> use{};
    const int wilds = static_cast<int>(index.wilds.size());
    for (auto& suit : index.bySuit) {
        for (auto& ids : suit)
            std::sort(ids.begin(), ids.end());
        for (const auto& window : gdWindowsOf(5)) {
            int missing = 0;
            for (const int r : window.ranks)
                missing += suit[at(r)].empty() ? 1 : 0;
            if (wilds < missing)
                continue;
            for (const int r : window.ranks)
                for (const int id : suit[at(r)])
                    if (id >= 0 && id < kGdCardCount)
                        ++use[static_cast<std::size_t>(id)];
        }
    }
    const auto useOf = [&](int id) { return id >= 0 && id < kGdCardCount ? use[static_cast<std::size_t>(id)] : 0; };
    // Taking from the front of a rank spares the cards a straight flush could use. With 5 to 9 in
    // one suit, another 9 in a second suit and no wild cards, the five have use 1 and the other 9
    // has 0, so a single 9 is played with that one. Equal use falls back to the lower id, so the
    // result does not depend on the order of the hand.
    for (auto& ids : index.byRank)
        std::sort(ids.begin(), ids.end(), [&](int a, int b) {
            return useOf(a) != useOf(b) ? useOf(a) < useOf(b) : a < b;
        });
    return index;
}

int GdHintTable::seen(int other) const
{
    int count = 99;
    if (other == seat)
        count = static_cast<int>(hand.size());
    else if (other >= 0 && other < 4 && cardCounts[static_cast<std::size_t>(other)])
        count = *cardCounts[static_cast<std::size_t>(other)];
    // Ten cards still read as 10, but eleven read as 99, the same value as an unknown count.
    return count > 10 ? 99 : count;
}

bool GdHintTable::live(int other) const
{
    if (other == seat)
        return !hand.empty();
    // A seat number outside 0 to 3 also reads as live; the range test must come before the array
    // access.
    if (other < 0 || other >= 4 || !cardCounts[static_cast<std::size_t>(other)])
        return true;
    return *cardCounts[static_cast<std::size_t>(other)] > 0;
}

// Cards are flagged by id, so one listed both in the hand and in played is left out just once. The
// result is indexed by gdCardPower, not by the plain rank that GdIndex::byRank uses.
std::array<int, 18> GdHintTable::outside() const
{
    std::array<bool, kGdCardCount> seenCard{};
    const auto mark = [&](const std::vector<int>& ids) {
        for (const int id : ids)
            if (id >= 0 && id < kGdCardCount)
                seenCard[static_cast<std::size_t>(id)] = true;
    };
    mark(hand);
    for (const auto& ids : played)
        mark(ids);
    std::array<int, 18> counts{};
    for (int id = 0; id < kGdCardCount; ++id)
        if (!seenCard[static_cast<std::size_t>(id)])
            ++counts[at(gdCardPower(id, level))];
    return counts;
}

// The order of the blocks below is the enumeration order. Ordinary kinds are skipped early through
// wants, while bomb kinds are tried against any table play and left to the filter in Builder::add.
std::vector<GdPlay> gdPlays(const std::vector<int>& hand, const std::optional<GdCombo>& toBeat, int level)
{
    const GdIndex index = gdIndex(hand, level);
    const auto& byRank = index.byRank;
    const auto& wildList = index.wilds;
    const int w = static_cast<int>(wildList.size());
    const auto count = [&](int rank) { return static_cast<int>(byRank[at(rank)].size()); };
    // The lowest n wild cards after the first `skip`.
    const auto wilds = [&](std::vector<int>& out, int n, int skip = 0) {
        // There is no bounds check here: skip + n must not exceed w, which the callers test first.
        for (int i = 0; i < n; ++i)
            out.push_back(wildList[static_cast<std::size_t>(skip + i)]);
    };
    Builder b(toBeat, level);

    if (b.wants("single")) {
        for (const int r : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17})
            if (count(r) > 0)
                b.add({byRank[at(r)].front()}, combo("single", r, 1));
        // A wild card is played alone as the level rank, but only when no natural level card
        // already gives that single. The range test on level guards the byRank access inside
        // count.
        if (w >= 1 && (level < 2 || level > 14 || count(level) == 0))
            b.add({wildList.front()}, combo("single", level, 1));
    }
    if (b.wants("pair")) {
        for (int r = 2; r <= 14; ++r) {
            std::vector<int> cards;
            if (count(r) >= 2) {
                append(cards, byRank[at(r)], 2);
            } else if (count(r) == 1 && w >= 1) {
                append(cards, byRank[at(r)], 1);
                wilds(cards, 1);
            } else if (count(r) == 0 && r == level && w == 2) {
                // With no natural card of the rank, two wild cards form a pair only at the level
                // rank.
                wilds(cards, 2);
            } else {
                continue;
            }
            b.add(std::move(cards), combo("pair", r, 2));
        }
        for (const int r : {16, 17})
            if (count(r) == 2)
                b.add(byRank[at(r)], combo("pair", r, 2));
    }
    if (b.wants("triple")) {
        for (int r = 2; r <= 14; ++r) {
            const int have = std::min(count(r), 3);
            // At least one natural card is required; a single 8 with two wild cards is a triple,
            // wild cards alone are not.
            if (have == 0 || 3 - have > w)
                continue;
            std::vector<int> cards;
            append(cards, byRank[at(r)], static_cast<std::size_t>(have));
            wilds(cards, 3 - have);
            b.add(std::move(cards), combo("triple", r, 3));
        }
    }
    if (b.wants("full_house")) {
        // The combo carries only the rank of the three, so one full house per rank is built, with
        // the cheapest pair attached.
        for (int r = 2; r <= 14; ++r) {
            const int have = std::min(count(r), 3);
            const int t = 3 - have;
            if (have == 0 || t > w)
                continue;
            std::optional<int> pairRank;
            int pairCost = 0;
            int pairWilds = 0;
            for (const int e : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17}) {
                if (e == r)
                    continue;
                const int n = count(e);
                const int power = e == level ? 15 : e;
                // A natural pair costs its power (2 to 15), a pair out of three 100 more, a single
                // plus a wild card 200 more, a pair out of four or more 300 more, and jokers 516
                // or 517. At level 2, a pair of 9s costs 9 and is taken before three 4s at 104.
                std::optional<int> cost;
                int used = 0;
                if (e >= 16) {
                    if (n == 2)
                        cost = e + 500;
                } else if (n == 1) {
                    // The three has already claimed t wild cards, so the pair needs one beyond
                    // them.
                    if (w >= t + 1) {
                        cost = e == level ? 215 : 200 + e;
                        used = 1;
                    }
                } else if (n == 2) {
                    cost = power;
                } else if (n == 3) {
                    cost = power + 100;
                } else if (n >= 4) {
                    cost = power + 300;
                }
                if (cost && (!pairRank || *cost < pairCost)) {
                    pairRank = e;
                    pairCost = *cost;
                    pairWilds = used;
                }
            }
            std::vector<int> cards;
            append(cards, byRank[at(r)], static_cast<std::size_t>(have));
            wilds(cards, t);
            if (pairRank) {
                append(cards, byRank[at(*pairRank)], static_cast<std::size_t>(2 - pairWilds));
                // Skipping the first t wild cards keeps those already in the three from being
                // added twice.
                wilds(cards, pairWilds, t);
            } else if (w - t >= 2) {
                // Reached when no natural card could serve as the pair, for example when the whole
                // hand is three 9s and two wild cards.
                wilds(cards, 2, t);
            } else {
                continue;
            }
            b.add(std::move(cards), combo("full_house", r, 5));
        }
    }
    struct Sequence {
        const char* type;
        int length;
        int perRank;
        int len;
    };
    for (const Sequence seq : {Sequence{"straight", 5, 1, 5}, Sequence{"tube", 3, 2, 6}, Sequence{"plate", 2, 3, 6}}) {
        if (!b.wants(seq.type))
            continue;
        for (const auto& window : gdWindowsOf(seq.length)) {
            // A tube over 5, 6 and 7 with counts 2, 1 and 3 needs 0 + 1 + 0 = 1 wild card: a
            // surplus in one rank does not cover a gap in another. The natural cards then give 2 +
            // 1 + 2 and the wild card makes six.
            int needed = 0;
            for (const int r : window.ranks)
                needed += std::max(0, seq.perRank - count(r));
            if (needed > w)
                continue;
            std::vector<int> cards;
            for (const int r : window.ranks)
                append(cards, byRank[at(r)], static_cast<std::size_t>(seq.perRank));
            wilds(cards, needed);
            b.add(std::move(cards), combo(seq.type, window.top, seq.len));
        }
    }
    for (int suit = 0; suit < 4; ++suit) {
        const auto& ofSuit = index.bySuit[static_cast<std::size_t>(suit)];
        for (const auto& window : gdWindowsOf(5)) {
            int missing = 0;
            std::vector<int> cards;
            for (const int r : window.ranks) {
                if (ofSuit[at(r)].empty())
                    ++missing;
                else
                    cards.push_back(ofSuit[at(r)].front());
            }
            if (missing > w)
                continue;
            wilds(cards, missing);
            b.add(std::move(cards), combo("straight_flush", window.top, 5, suit));
        }
    }
    for (int r = 2; r <= 14; ++r) {
        // Sizes are listed separately and natural cards go in first: four 9s and one wild card
        // give a bomb of 4 without the wild card and a bomb of 5 with it.
        for (int n = 4; n <= std::min(10, count(r) + w); ++n) {
            std::vector<int> cards;
            const int have = std::min(n, count(r));
            append(cards, byRank[at(r)], static_cast<std::size_t>(have));
            wilds(cards, n - have);
            b.add(std::move(cards), combo("bomb", r, n));
        }
    }
    if (count(16) == 2 && count(17) == 2) {
        std::vector<int> cards = byRank[at(16)];
        cards.insert(cards.end(), byRank[at(17)].begin(), byRank[at(17)].end());
        b.add(std::move(cards), combo("joker_bomb", 17, 4));
    }
    return b.take();
}

namespace {

// The offset lifts bombs over ordinary plays, which relies on gdStrength staying below it.
int hintSize(const GdCombo& combo, int level)
{
    return combo.isBomb() ? gdBombScore(combo, level) + 1000000 : gdStrength(combo, level);
}

} // namespace

int gdHintOrder(const GdPlay& a, const GdPlay& b, int level)
{
    const int sa = hintSize(a.combo, level);
    const int sb = hintSize(b.combo, level);
    if (sa != sb)
        return sa < sb ? -1 : 1;
    if (a.cards.size() != b.cards.size())
        return a.cards.size() > b.cards.size() ? -1 : 1;
    const auto ka = gdKindOrder(a.combo.type);
    const auto kb = gdKindOrder(b.combo.type);
    // A type without a kind order counts as a tie.
    if (!ka || !kb)
        return 0;
    return *ka - *kb;
}

std::vector<GdPlay> gdSortedPlays(const std::vector<int>& hand, const std::optional<GdCombo>& toBeat, int level)
{
    std::vector<GdPlay> plays = gdPlays(hand, toBeat, level);
    // gdHintOrder can return 0, so tied plays keep the order of gdPlays only because the sort is
    // stable.
    cards::ddzStableSort(plays, [level](const GdPlay& a, const GdPlay& b) { return gdHintOrder(a, b, level); });
    return plays;
}

// Looks at the cards because the combos gdPlays builds do not record which cards are wild.
bool gdHasWild(const GdPlay& play, int level)
{
    return std::any_of(play.cards.begin(), play.cards.end(), [level](int id) { return gdIsWild(id, level); });
}

} // namespace kavo::guandan
