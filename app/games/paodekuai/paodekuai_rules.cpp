// Paodekuai combinations: reading a set of cards, the beat test and display orders.
#include "games/paodekuai/paodekuai_rules.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "games/cards/card_kit.h"
#include "games/cards/card_reader.h"

namespace kavo::paodekuai {
namespace {

// Maps card ids to ranks, reads sets of cards as combos and decides which combo beats which.
// pdkCombos lists the readings of a set, as the same cards can form several. pdkKind picks the
// strongest reading when nothing has to be beaten, while pdkBeat picks among those that pdkBeats
// accepts against the table. Trios, fours and planes may carry too few cards only when the play
// empties the hand, and pdkShort recognises such combos by their length. The names listed here are
// the types fromJson accepts.
constexpr std::array<std::string_view, 8> kKinds{"single", "pair", "bomb", "pairs", "straight", "triple2", "four3", "plane"};

} // namespace

Json PdkCombo::toJson() const
{
    Json json = Json::object();
    json["type"] = type;
    json["rank"] = rank;
    json["len"] = len;
    json["body"] = body;
    return json;
}

std::optional<PdkCombo> PdkCombo::fromJson(const Json& value)
{
    using namespace cards::reader;
    const auto type = textOf(member(value, "type"));
    if (!type || std::find(kKinds.begin(), kKinds.end(), *type) == kKinds.end())
        return std::nullopt;
    const auto rank = intOf(member(value, "rank"));
    const auto len = intOf(member(value, "len"));
    const auto body = intOf(member(value, "body"));
    // One missing number rejects the whole combo. The values are not checked against each other.
    if (!rank || !len || !body)
        return std::nullopt;
    return PdkCombo{*type, *rank, *len, *body};
}

std::string PdkCombo::key() const
{
    // Joins all four fields, with body ahead of len: a plane of two trios topped by 4 with its
    // full carry is "plane:4:2:10".
    return type + ":" + std::to_string(rank) + ":" + std::to_string(body) + ":" + std::to_string(len);
}

std::string PdkCombo::toString() const
{
    return type + "(" + std::to_string(rank) + ", len " + std::to_string(len) + ", body " + std::to_string(body) + ")";
}

std::size_t PdkComboHash::operator()(const PdkCombo& combo) const
{
    std::size_t h = std::hash<std::string>{}(combo.type);
    for (const int field : {combo.rank, combo.len, combo.body})
        h = h * 31 + std::hash<int>{}(field);
    return h;
}

const std::vector<int>& pdkDeck()
{
    static const std::vector<int> deck = [] {
        std::vector<int> ids;
        // Leaves out one ace (id 0) and three twos (5, 6, 7), which makes 48 cards, or 16 for each
        // of three seats.
        for (int id = 0; id < 52; ++id)
            if (id != 0 && id != 5 && id != 6 && id != 7)
                ids.push_back(id);
        return ids;
    }();
    return deck;
}

int pdkRank(int id)
{
    if (id < 0 || id > 51)
        throw ArgumentError("invalid card id: " + std::to_string(id));
    // Four ids share a face: 0-3 are aces (14), 4-7 twos (15), and from 8 on the rank is face + 1,
    // so 8 gives 3 and 51 gives 13. The check above keeps ranks usable as indexes into 16-entry
    // arrays.
    const int face = id / 4;
    return face == 0 ? 14 : face == 1 ? 15 : face + 1;
}

PdkCounts pdkCounts(const std::vector<int>& ids)
{
    PdkCounts counts{};
    for (const int id : ids)
        ++counts[static_cast<std::size_t>(pdkRank(id))];
    return counts;
}

std::array<std::vector<int>, 16> pdkByRank(const std::vector<int>& ids)
{
    std::vector<int> sorted = ids;
    // Sorting puts the lowest ids first within each rank, so taking cards from the front gives a
    // fixed choice.
    std::sort(sorted.begin(), sorted.end());
    std::array<std::vector<int>, 16> byRank;
    for (const int id : sorted)
        byRank[static_cast<std::size_t>(pdkRank(id))].push_back(id);
    return byRank;
}

int pdkTopRank(const std::vector<int>& ids)
{
    int top = 0;
    for (const int id : ids)
        top = std::max(top, pdkRank(id));
    return top;
}

std::vector<PdkCombo> pdkCombos(const std::vector<int>& ids, bool emptiesHand)
{
    std::vector<PdkCombo> result;
    const int n = static_cast<int>(ids.size());
    // Rejecting an empty set here is what makes back() and front() below valid.
    if (n < 1 || n > 16)
        return result;
    const PdkCounts counts = pdkCounts(ids);
    std::vector<int> present;
    for (int r = 3; r <= 15; ++r)
        if (counts[r] > 0)
            present.push_back(r);
    const int top = present.back();
    const int size = static_cast<int>(present.size());
    // Ranks are consecutive when their span equals their number: 5 6 7 gives 7 - 5 + 1 = 3. A two
    // breaks any chain.
    const bool chain = top <= 14 && top - present.front() + 1 == size;
    const auto allCounts = [&](int c) {
        return std::all_of(present.begin(), present.end(), [&](int r) { return counts[r] == c; });
    };

    if (n == 1)
        result.push_back({"single", top, 1, 1});
    if (n == 2 && size == 1)
        result.push_back({"pair", top, 2, 1});
    if (n == 4 && size == 1)
        result.push_back({"bomb", top, 4, 1});
    if (n >= 4 && chain && allCounts(2))
        result.push_back({"pairs", top, n, n / 2});
    if (n >= 5 && chain && allCounts(1))
        result.push_back({"straight", top, n, n});
    for (const int d : present) {
        // The trio must be exactly three cards. It carries two, or fewer if the hand is emptied.
        if (counts[d] == 3 && (n == 5 || (emptiesHand && n < 5)))
            result.push_back({"triple2", d, n, 1});
        // With no carried card the four is just a bomb, so the short form starts at 5 cards.
        if (counts[d] == 4 && (n == 7 || (emptiesHand && (n == 5 || n == 6))))
            result.push_back({"four3", d, n, 1});
    }
    for (int s = 3; s <= 13; ++s) {
        // Extends each start while ranks hold exactly three, noting every length from two trios
        // up. 3 3 3 4 4 4 5 5 5 9 gives planes topped by 4 and by 5, and a short one of three
        // trios if the hand is emptied.
        for (int k = 1; s + k - 1 <= 14 && counts[s + k - 1] == 3; ++k) {
            if (k >= 2 && (n == 5 * k || (emptiesHand && n - 3 * k < 2 * k)))
                result.push_back({"plane", s + k - 1, n, k});
        }
    }
    return result;
}

std::optional<PdkCombo> pdkKind(const std::vector<int>& ids, bool emptiesHand)
{
    std::optional<PdkCombo> best;
    for (auto& combo : pdkCombos(ids, emptiesHand)) {
        bool replace = !best;
        if (best) {
            // Full carries come before short ones, then more trios, then the higher rank. The ten
            // cards above read as the two-trio plane topped by 5, even when they empty the hand.
            if (pdkShort(*best) != pdkShort(combo))
                replace = !pdkShort(combo);
            else if (best->body != combo.body)
                replace = combo.body > best->body;
            else
                replace = combo.rank > best->rank;
        }
        if (replace)
            best = std::move(combo);
    }
    return best;
}

// Full lengths are 5 for a trio, 5 per trio for a plane and 7 for a four; other types are never
// short.
bool pdkShort(const PdkCombo& combo)
{
    if (combo.type == "triple2")
        return combo.len < 5;
    if (combo.type == "plane")
        return combo.len < 5 * combo.body;
    if (combo.type == "four3")
        return combo.len < 7;
    return false;
}

bool pdkBeats(const PdkCombo& table, const PdkCombo& candidate)
{
    if (candidate.isBomb())
        return !table.isBomb() || table.rank < candidate.rank;
    if (table.isBomb())
        return false;
    // Same type, same body and a higher rank are required. The length must match too unless the
    // candidate is short, so 8 8 8 as a last play beats 7 7 7 4 5.
    return candidate.type == table.type && candidate.body == table.body && table.rank < candidate.rank &&
           (candidate.len == table.len || pdkShort(candidate));
}

// Cannot simply reuse pdkKind: 3 3 3 4 4 4 5 5 5 as a last play reads there as three trios, but
// against a two-trio plane topped by 4 the reading needed is two trios topped by 5.
std::optional<PdkCombo> pdkBeat(const PdkCombo& table, const std::vector<int>& ids, bool emptiesHand)
{
    std::optional<PdkCombo> best;
    for (auto& combo : pdkCombos(ids, emptiesHand))
        if (pdkBeats(table, combo) && (!best || combo.rank > best->rank))
            best = std::move(combo);
    return best;
}

int pdkDisplayCompare(int a, int b)
{
    // Higher ranks come first, and lower ids within a rank.
    const int byRank = pdkRank(b) - pdkRank(a);
    return byRank != 0 ? byRank : a - b;
}

std::vector<int> pdkSortForDisplay(const std::vector<int>& ids)
{
    std::vector<int> sorted = ids;
    cards::ddzStableSort(sorted, pdkDisplayCompare);
    return sorted;
}

std::vector<int> pdkSortPlayed(const std::vector<int>& ids)
{
    const PdkCounts counts = pdkCounts(ids);
    std::vector<int> sorted = ids;
    cards::ddzStableSort(sorted, [&](int a, int b) {
        // Larger groups lead, which puts the core before its carried cards: 4 4 9 9 9 is shown as
        // 9 9 9 4 4.
        const int byGroup = counts[pdkRank(b)] - counts[pdkRank(a)];
        return byGroup != 0 ? byGroup : pdkDisplayCompare(a, b);
    });
    return sorted;
}

} // namespace kavo::paodekuai
