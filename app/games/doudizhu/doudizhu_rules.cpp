// Doudizhu combinations: reading a set of cards, the beat test and display orders.
#include "games/doudizhu/doudizhu_rules.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "games/cards/card_kit.h"

namespace kavo::doudizhu {
namespace {

// Turns card ids into counts per rank, derives every combination those counts can be read as, and
// decides whether one reading beats another. Ids pass through detail::rankCounts, which refuses
// invalid sets, and then detail::classifyCounts, which sorts its readings strongest first, so that
// callers can take front(). ddzClassify, ddzKind and ddzBeatingKind are layers over that path,
// while ddzPrevKind adds a second, lenient pass for the play on the table. The position of a code
// in kDdzTypes is its strength, so reordering that table changes which reading wins.
int priorityOf(std::string_view type)
{
    for (std::size_t i = 0; i < kDdzTypes.size(); ++i)
        if (kDdzTypes[i] == type)
            return static_cast<int>(i);
    return -1;
}

DdzKind kindOf(std::string_view type, int rank, int length = 1)
{
    return DdzKind{std::string(type), rank, length};
}

// Reads counts without a bounds check, so from + length - 1 has to stay within 17. The callers
// stop their windows at 14, the ace.
bool ranksAtLeast(const DdzCounts& counts, int from, int length, int atLeast)
{
    for (int r = from; r < from + length; ++r)
        if (counts[r] < atLeast)
            return false;
    return true;
}

} // namespace

std::string DdzKind::toString() const
{
    return type + "(" + std::to_string(rank) + "×" + std::to_string(length) + ")";
}

Json DdzKind::toJson() const
{
    Json json = Json::object();
    json["type"] = type;
    json["rank"] = rank;
    json["length"] = length;
    return json;
}

std::optional<DdzKind> DdzKind::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto type = value.find("type");
    const auto rank = value.find("rank");
    const auto length = value.find("length");
    if (type == value.end() || rank == value.end() || length == value.end())
        return std::nullopt;
    if (!type->is_string() || !ddzIsTypeCode(type->get<std::string>()))
        return std::nullopt;
    // Only true ints within the int range: a fraction or a huge number is no kind.
    const auto intValue = [](const Json& v) -> std::optional<int> {
        if (!v.is_number_integer())
            return std::nullopt;
        // Unsigned values are tested first and in their own type: one above the signed 64-bit
        // range would turn negative when read as int64_t.
        if (v.is_number_unsigned())
            return v.get<std::uint64_t>() > 2147483647u ? std::nullopt : std::optional<int>(v.get<int>());
        const auto wide = v.get<std::int64_t>();
        if (wide < -2147483648LL || wide > 2147483647LL)
            return std::nullopt;
        return static_cast<int>(wide);
    };
    const auto r = intValue(*rank);
    const auto l = intValue(*length);
    if (!r || !l || *l <= 0)
        return std::nullopt;
    return DdzKind{type->get<std::string>(), *r, *l};
}

// Mixes the same three fields that the defaulted operator== compares, so equal kinds hash alike. A
// field added to DdzKind takes part in equality at once.
std::size_t DdzKindHash::operator()(const DdzKind& kind) const
{
    std::size_t h = std::hash<std::string>{}(kind.type);
    h = h * 31 + std::hash<int>{}(kind.rank);
    return h * 31 + std::hash<int>{}(kind.length);
}

bool ddzIsTypeCode(std::string_view type)
{
    return priorityOf(type) >= 0;
}

int ddzRank(int id)
{
    if (id < 0 || id > kDdzBigJoker)
        throw ArgumentError("invalid doudizhu card id: " + std::to_string(id));
    if (id == kDdzSmallJoker)
        return 16;
    if (id == kDdzBigJoker)
        return 17;
    // Four ids share an index: 0..3 give 0 (ace, rank 14), 4..7 give 1 (two, rank 15), 8..11 give
    // 2 and so rank 3, and 48..51 give 12 and so rank 13.
    const int index = id >> 2;
    if (index == 0)
        return 14;
    if (index == 1)
        return 15;
    return index + 1;
}

namespace detail {

std::optional<DdzCounts> rankCounts(const std::vector<int>& cards)
{
    if (cards.empty() || cards.size() > 20)
        return std::nullopt;
    DdzCounts counts{};
    std::array<bool, 54> seen{};
    for (const int id : cards) {
        // The range test has to come before the lookup in seen, which has 54 entries. It also
        // means that ddzRank below cannot throw.
        if (id < 0 || id > kDdzBigJoker || seen[static_cast<std::size_t>(id)])
            return std::nullopt;
        seen[static_cast<std::size_t>(id)] = true;
        ++counts[static_cast<std::size_t>(ddzRank(id))];
    }
    return counts;
}

// n must be the sum of counts. Several branches rely on it instead of checking each rank: two
// ranks, n == 4 and one count of 3 leave exactly one loose card.
std::vector<DdzKind> classifyCounts(const DdzCounts& counts, int n, bool lenient)
{
    std::vector<DdzKind> result;
    std::vector<int> present;
    for (int r = 3; r <= 17; ++r)
        if (counts[r] > 0)
            present.push_back(r);
    if (present.empty())
        return result;
    const int lo = present.front();
    const int hi = present.back();
    const int k = static_cast<int>(present.size());
    const bool jokerPair = counts[16] >= 1 && counts[17] >= 1;
    // Only the pair of jokers is barred from the loose cards in a strict reading; a single joker
    // may still be carried.
    const bool blockJokers = jokerPair && !lenient;

    if (n == 2 && jokerPair)
        result.push_back(kindOf("WANG_ZHA", 17));
    if (k == 1) {
        static constexpr std::array<std::string_view, 5> single{"", "DAN_TIAO", "DUI_ZI", "SAN_TIAO", "ZHA_DAN"};
        if (n >= 1 && n <= 4)
            result.push_back(kindOf(single[static_cast<std::size_t>(n)], lo));
    }
    if (k == 2) {
        for (const int r : present) {
            const int other = counts[r == lo ? hi : lo];
            if (n == 4 && counts[r] == 3)
                result.push_back(kindOf("SAN_DAI_YI", r));
            if (n == 5 && counts[r] == 3 && other == 2)
                result.push_back(kindOf("SAN_DAI_YI_DUI", r));
        }
    }
    // Twos and jokers (15 and up) cannot be in a run, and the span equals the number of ranks only
    // when there is no gap: 3 to 7 gives 7 - 3 + 1 = 5.
    if (hi <= 14 && hi - lo + 1 == k) {
        const int c = counts[lo];
        const bool even = std::all_of(present.begin(), present.end(), [&](int r) { return counts[r] == c; });
        if (even) {
            if (c == 1 && k >= 5)
                result.push_back(kindOf("DAN_SHUN_ZI", lo, k));
            if (c == 2 && k >= 3)
                result.push_back(kindOf("SHUANG_SHUN_ZI", lo, k));
            if (c == 3 && k >= 2)
                result.push_back(kindOf("SAN_SHUN_ZI", lo, k));
        }
    }
    if (n >= 8 && n % 4 == 0) {
        const int m = n / 4;
        // Each window of m ranks that fits gives its own reading. For 333444555666, n is 12 and m
        // is 3, so the windows starting at 3 and at 4 both match, beside SAN_SHUN_ZI(3×4).
        for (int s = 3; s + m - 1 <= 14; ++s)
            if (ranksAtLeast(counts, s, m, 3) && !blockJokers)
                result.push_back(kindOf("FEI_JI_DAI_DAN", s, m));
    }
    if (n >= 10 && n % 5 == 0) {
        const int m = n / 5;
        for (int s = 3; s + m - 1 <= 14; ++s) {
            if (!ranksAtLeast(counts, s, m, 3))
                continue;
            bool pairsLeft = true;
            for (int r = 3; r <= 17 && pairsLeft; ++r) {
                // What remains after taking the three must be even for each rank, so a four counts
                // as two pairs. A single joker or a fourth card of a plane rank leaves 1 and
                // fails.
                const int left = counts[r] - (r >= s && r < s + m ? 3 : 0);
                pairsLeft = left % 2 == 0;
            }
            if (pairsLeft)
                result.push_back(kindOf("FEI_JI_DAI_SHUANG", s, m));
        }
    }
    if (n == 6 || n == 8) {
        for (const int r : present) {
            if (counts[r] != 4)
                continue;
            if (n == 6 && !blockJokers)
                result.push_back(kindOf("SI_TIAO_DAI_SHUANG_DAN", r));
            // Two fours, such as 44449999, match once for each four; the sort below puts the
            // higher rank first. Jokers need no test here, since their counts are odd.
            if (n == 8 && std::all_of(present.begin(), present.end(),
                                      [&](int other) { return other == r || counts[other] % 2 == 0; }))
                result.push_back(kindOf("SI_TIAO_DAI_SHAUNG_DUI", r));
        }
    }
    cards::ddzStableSort(result, stronger);
    return result;
}

// Negative when a is the stronger one: an earlier place in kDdzTypes decides, then the higher
// rank.
int stronger(const DdzKind& a, const DdzKind& b)
{
    const int byType = priorityOf(a.type) - priorityOf(b.type);
    return byType != 0 ? byType : b.rank - a.rank;
}

// The order of the tests matters. A rocket on the table ends it at once, and bombs are settled
// before type and length are compared. Against the empty kind only a bomb or the rocket wins,
// because no reading has an empty type.
bool kindBeats(const DdzKind& previous, const DdzKind& next)
{
    if (previous.type == "WANG_ZHA")
        return false;
    if (next.type == "WANG_ZHA")
        return true;
    if (next.type == "ZHA_DAN")
        return previous.type != "ZHA_DAN" || previous.rank < next.rank;
    return previous.type == next.type && previous.length == next.length && previous.rank < next.rank;
}

// Later readings matter too. 333444555666 against FEI_JI_DAI_DAN(3×3) fails as SAN_SHUN_ZI(3×4),
// its strongest reading, but wins as FEI_JI_DAI_DAN(4×3).
std::optional<DdzKind> beatingKind(const DdzKind& previous, const std::vector<int>& cards)
{
    for (auto& reading : ddzClassify(cards))
        if (kindBeats(previous, reading))
            return std::move(reading);
    return std::nullopt;
}

} // namespace detail

std::vector<DdzKind> ddzClassify(const std::vector<int>& cards)
{
    const auto counts = detail::rankCounts(cards);
    if (!counts)
        return {};
    return detail::classifyCounts(*counts, static_cast<int>(cards.size()), false);
}

std::optional<DdzKind> ddzKind(const std::vector<int>& cards)
{
    auto readings = ddzClassify(cards);
    if (readings.empty())
        return std::nullopt;
    return std::move(readings.front());
}

// None and the empty kind must stay distinct: none lets every readable play through, while the
// empty kind still has to be beaten.
std::optional<DdzKind> ddzPrevKind(const DdzToBeat& previous)
{
    const DdzKind empty;
    if (std::holds_alternative<std::monostate>(previous))
        return std::nullopt;
    if (const auto* kind = std::get_if<DdzKind>(&previous)) {
        if (ddzIsTypeCode(kind->type) && kind->length > 0)
            return *kind;
        return empty;
    }
    const auto& cards = std::get<std::vector<int>>(previous);
    const auto counts = detail::rankCounts(cards);
    if (!counts)
        return empty;
    const int n = static_cast<int>(cards.size());
    auto readings = detail::classifyCounts(*counts, n, false);
    // The lenient pass runs only when the strict one finds nothing. 3333 with both jokers is
    // refused at first and then read as SI_TIAO_DAI_SHUANG_DAN(3×1).
    if (readings.empty())
        readings = detail::classifyCounts(*counts, n, true);
    if (readings.empty())
        return empty;
    return std::move(readings.front());
}

std::optional<DdzKind> ddzBeatingKind(const DdzToBeat& previous, const std::vector<int>& cards)
{
    const auto prev = ddzPrevKind(previous);
    if (!prev)
        return ddzKind(cards);
    return detail::beatingKind(*prev, cards);
}

int ddzDisplayCompare(int a, int b)
{
    const int byRank = ddzRank(b) - ddzRank(a);
    return byRank != 0 ? byRank : (a & 3) - (b & 3);
}

std::vector<int> ddzSortForDisplay(const std::vector<int>& ids)
{
    std::vector<int> sorted = ids;
    cards::ddzStableSort(sorted, ddzDisplayCompare);
    return sorted;
}

// Counts are taken over the whole set before sorting, because the comparator needs the group
// sizes: 9 5 5 5 becomes 5 5 5 9, although 9 ranks higher. An id outside 0..53 throws from
// ddzRank.
std::vector<int> ddzSortPlayed(const std::vector<int>& ids)
{
    DdzCounts counts{};
    for (const int id : ids)
        ++counts[static_cast<std::size_t>(ddzRank(id))];
    std::vector<int> sorted = ids;
    cards::ddzStableSort(sorted, [&](int a, int b) {
        const int byGroup = counts[ddzRank(b)] - counts[ddzRank(a)];
        if (byGroup != 0)
            return byGroup;
        const int byRank = ddzRank(b) - ddzRank(a);
        return byRank != 0 ? byRank : (a & 3) - (b & 3);
    });
    return sorted;
}

} // namespace kavo::doudizhu
