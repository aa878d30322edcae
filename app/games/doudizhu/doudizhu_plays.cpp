// Doudizhu candidate plays: singles, pairs, triples with kickers, runs, planes, fours and the rocket.
#include "games/doudizhu/doudizhu_plays.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "base/errors.h"
#include "games/cards/card_kit.h"

namespace kavo::doudizhu {
namespace {

// (rank, number of cards of that rank).
using Part = std::pair<int, int>;
using Parts = std::vector<Part>;

// Generates the plays a hand offers, either for a lead or against a given play. The constructor
// groups the cards by rank and notes the type asked for; build then walks the shapes from singles
// to the rocket and proposes each as rank and count parts. Everything passes through push, which
// picks real cards, has the rules read them and drops what does not fit or was already found.
// withKickers and kickers add the loose cards to triples, planes and fours. A builder serves one
// build, since the result is moved out.
class PlayBuilder {
public:
    // counts_ is initialised first and throws for a hand that cannot be dealt, before any card is
    // sorted into byRank_.
    PlayBuilder(const std::vector<int>& hand, const DdzToBeat& toBeat)
        : counts_(detail::handCounts(hand)), previous_(ddzPrevKind(toBeat))
    {
        std::vector<int> sorted = hand;
        // Ascending ids make push take the lowest cards of a rank first, so equal hands give equal
        // plays.
        std::sort(sorted.begin(), sorted.end());
        for (const int id : sorted)
            byRank_[static_cast<std::size_t>(ddzRank(id))].push_back(id);
        // With nothing to beat, wanted_ stays empty and every type is allowed. Cards that form no
        // known play become "?", which matches no type below.
        if (const auto* kind = std::get_if<DdzKind>(&toBeat))
            wanted_ = kind->type;
        else if (const auto* cards = std::get_if<std::vector<int>>(&toBeat))
            wanted_ = ddzKind(*cards).value_or(DdzKind{"?", 0, 0}).type;
    }

    std::vector<DdzPlay> build()
    {
        if (allows("DAN_TIAO"))
            for (int r = 3; r <= 17; ++r)
                if (counts_[r] > 0)
                    push({{r, 1}});
        if (allows("DUI_ZI"))
            for (int r = 3; r <= 15; ++r)
                if (counts_[r] >= 2)
                    push({{r, 2}});
        // Both kicker types open this step, and withKickers tries a single as well as a pair; push
        // sorts out the one that does not fit.
        const bool triplesWithKickers = !wanted_ || *wanted_ == "SAN_DAI_YI" || *wanted_ == "SAN_DAI_YI_DUI";
        for (int r = 3; r <= 15; ++r) {
            if (counts_[r] < 3)
                continue;
            if (allows("SAN_TIAO"))
                push({{r, 3}});
            if (triplesWithKickers)
                withKickers({{r, 3}}, 1);
        }
        runs();
        const bool foursWithKickers =
            !wanted_ || *wanted_ == "SI_TIAO_DAI_SHUANG_DAN" || *wanted_ == "SI_TIAO_DAI_SHAUNG_DUI";
        for (int r = 3; r <= 15; ++r) {
            if (counts_[r] != 4)
                continue;
            // Offered whatever type is wanted, because a bomb can answer other types. Whether it
            // beats the previous play is decided in push; the rocket below is treated the same
            // way.
            push({{r, 4}});
            if (foursWithKickers)
                withKickers({{r, 4}}, 2);
        }
        if (counts_[16] > 0 && counts_[17] > 0)
            push({{16, 1}, {17, 1}});
        return std::move(result_);
    }

private:
    [[nodiscard]] bool allows(std::string_view type) const { return !wanted_ || *wanted_ == type; }

    // A rank's count as an index of the per-count weights (0..4).
    [[nodiscard]] std::size_t countIndex(int rank) const
    {
        return static_cast<std::size_t>(std::clamp(counts_[rank], 0, 4));
    }

    void runs()
    {
        struct Form {
            int unit;
            int shortest;
            std::string_view code;
        };
        static constexpr std::array<Form, 3> forms{
            Form{1, 5, "DAN_SHUN_ZI"}, Form{2, 3, "SHUANG_SHUN_ZI"}, Form{3, 2, "SAN_SHUN_ZI"}};
        // When a plane with wings is wanted, the bare plane is not allowed, yet its runs must
        // still be walked to attach the wings.
        const bool planes = wanted_ && (*wanted_ == "FEI_JI_DAI_DAN" || *wanted_ == "FEI_JI_DAI_SHUANG");
        for (const Form& form : forms) {
            if (!allows(form.code) && !(form.unit == 3 && planes))
                continue;
            // Runs end at rank 14, so twos and jokers never join. Every start and length is tried:
            // single cards of ranks 3 to 8 give 3-7, 3-8 and 4-8.
            for (int s = 3; s + form.shortest - 1 <= 14; ++s) {
                int run = 0;
                while (s + run <= 14 && counts_[s + run] >= form.unit)
                    ++run;
                for (int len = form.shortest; len <= run && form.unit * len <= 20; ++len) {
                    Parts parts;
                    for (int r = s; r < s + len; ++r)
                        parts.emplace_back(r, form.unit);
                    if (allows(form.code))
                        push(parts);
                    if (form.unit == 3)
                        withKickers(parts, len);
                }
            }
        }
    }

    void push(const Parts& parts)
    {
        // The cursor remembers how many cards of each rank are taken, so a rank named twice, as
        // core and as wing, gets different cards. If the rank runs short, the whole play is
        // dropped.
        std::array<std::size_t, 18> cursor{};
        std::vector<int> cards;
        for (const auto& [rank, n] : parts) {
            const auto& ids = byRank_[static_cast<std::size_t>(rank)];
            if (cursor[rank] + static_cast<std::size_t>(n) > ids.size())
                return;
            for (int i = 0; i < n; ++i)
                cards.push_back(ids[cursor[rank]++]);
        }
        // Against a previous play the cards must have a reading that beats it; on a lead any valid
        // reading will do.
        auto kind = previous_ ? detail::beatingKind(*previous_, cards) : ddzKind(cards);
        if (!kind)
            return;
        // Only the first play for each type, rank and length is kept, so the order in which build
        // proposes them decides which cards are shown.
        if (!seen_.insert(kind->type + ":" + std::to_string(kind->rank) + ":" + std::to_string(kind->length)).second)
            return;
        result_.push_back(DdzPlay{std::move(cards), std::move(*kind)});
    }

    // Loose cards for a triple, plane or four: lone low cards (or true pairs) first, distinct ranks before a
    // rank is used twice, twos and jokers last, and never both jokers as singles. A plane's single wings may
    // also be the spare cards of its own ranks (the fourth card of 4444 in 333 4444 5); they come after every
    // other card, so they serve only when nothing else does.
    std::optional<Parts> kickers(const Parts& core, int n, bool pairs) const
    {
        std::vector<int> used;
        for (const auto& part : core)
            used.push_back(part.first);
        // Indexed by how many cards of the rank are held: breaking up a pair, triple or four costs
        // more each time, while a lone card, or a true pair when pairs are wanted, is free.
        static constexpr std::array<int, 5> singleWeight{0, 0, 2, 3, 5};
        static constexpr std::array<int, 5> pairWeight{0, 0, 0, 2, 4};
        const auto& weight = pairs ? pairWeight : singleWeight;
        std::vector<int> candidates;
        for (int r = 3; r <= 17; ++r) {
            if (std::find(used.begin(), used.end(), r) != used.end())
                continue;
            if (pairs ? (r < 16 && counts_[r] >= 2) : counts_[r] >= 1)
                candidates.push_back(r);
        }
        // For singles, a lone 9 costs 9, a 4 from a pair 44, a 5 from a triple 65 and a lone two
        // 75, so they are taken in that order.
        const auto cost = [&](int r) { return weight[countIndex(r)] * 20 + r + (r > 14 ? 60 : 0); };
        cards::ddzStableSort(candidates, [&](int a, int b) {
            const int byCost = cost(a) - cost(b);
            return byCost != 0 ? byCost : a - b;
        });
        // Every rank is listed once before any repeat. A lone 5 and a pair of 8s give 5, 8, 8, and
        // for pairs a four counts as two units.
        std::vector<int> expanded = candidates;
        for (const int r : candidates) {
            const int units = pairs ? counts_[r] / 2 : counts_[r];
            for (int i = 1; i < units; ++i)
                expanded.push_back(r);
        }
        if (!pairs && core.size() > 1)
            for (const auto& [rank, taken] : core)
                for (int spare = counts_[rank] - taken; spare > 0; --spare)
                    expanded.push_back(rank);
        if (static_cast<int>(expanded.size()) < n)
            return std::nullopt;
        std::vector<int> taken(expanded.begin(), expanded.begin() + n);
        // Both jokers may not serve as singles together, so the small one gives way to the next
        // choice below rank 16. For 333444 with both jokers and three twos, the wings become a two
        // and the big joker. Without such a card there is no set of kickers.
        if (!pairs && std::count(taken.begin(), taken.end(), 16) > 0 && std::count(taken.begin(), taken.end(), 17) > 0) {
            const auto below = std::find_if(expanded.begin() + n, expanded.end(), [](int r) { return r < 16; });
            if (below == expanded.end())
                return std::nullopt;
            *std::find(taken.begin(), taken.end(), 16) = *below;
        }
        Parts result;
        for (const int r : taken)
            result.emplace_back(r, pairs ? 2 : 1);
        return result;
    }

    void withKickers(const Parts& parts, int n)
    {
        // The 20 card limit matters for long planes: five triples with five singles make exactly
        // 20, while with five pairs they would make 25 and are skipped.
        const int core = 3 * static_cast<int>(parts.size());
        const auto singles = kickers(parts, n, false);
        const auto pairs = kickers(parts, n, true);
        if (singles && core + n <= 20) {
            Parts all = parts;
            all.insert(all.end(), singles->begin(), singles->end());
            push(all);
        }
        if (pairs && core + 2 * n <= 20) {
            Parts all = parts;
            all.insert(all.end(), pairs->begin(), pairs->end());
            push(all);
        }
    }

    DdzCounts counts_;
    std::array<std::vector<int>, 18> byRank_;
    // The reading to beat; none when leading.
    std::optional<DdzKind> previous_;
    // The type asked for; none allows every type, and "?" none but bombs and the rocket.
    std::optional<std::string> wanted_;
    std::vector<DdzPlay> result_;
    std::unordered_set<std::string> seen_;
};

} // namespace

namespace detail {

// Index is the rank, so slots 0 to 2 stay 0. The check comes first because plans and plays rely on
// at most 20 distinct cards.
DdzCounts handCounts(const std::vector<int>& hand)
{
    if (!cards::isDealtHand(hand, kDdzMostCards))
        throw ArgumentError("a doudizhu hand holds at most 20 cards, none of them twice");
    DdzCounts counts{};
    for (const int id : hand)
        ++counts[static_cast<std::size_t>(ddzRank(id))];
    return counts;
}

} // namespace detail

std::vector<DdzPlay> ddzPlays(const std::vector<int>& hand, const DdzToBeat& toBeat)
{
    return PlayBuilder(hand, toBeat).build();
}

// Ordinary plays come before bombs and the rocket comes last. Within a group the lower rank leads,
// and at equal rank the play with more cards, so a triple of 5s precedes a single 5.
int ddzHintOrder(const DdzPlay& a, const DdzPlay& b)
{
    const bool bombA = a.kind.isBomb();
    const bool bombB = b.kind.isBomb();
    if (bombA != bombB)
        return bombA ? 1 : -1;
    if (bombA && a.kind.isRocket() != b.kind.isRocket())
        return a.kind.isRocket() ? 1 : -1;
    if (a.kind.rank != b.kind.rank)
        return a.kind.rank - b.kind.rank;
    return static_cast<int>(b.cards.size()) - static_cast<int>(a.cards.size());
}

// Takes the list by value, so callers can move theirs in and keep the sorted result.
std::vector<DdzPlay> ddzSortedForHints(std::vector<DdzPlay> plays)
{
    cards::ddzStableSort(plays, ddzHintOrder);
    return plays;
}

} // namespace kavo::doudizhu
