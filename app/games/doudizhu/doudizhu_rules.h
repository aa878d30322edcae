// Doudizhu cards and combinations: card ids, ranks, the fourteen readings, the beat test and display orders.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json_fwd.h"

namespace kavo::doudizhu {

// Ids 0..51: rank index id >> 2 (0 ace, 1 two, 2..12 the faces 3..K), suit id & 3 (spade, club, heart,
// diamond); 52 the small joker, 53 the big joker.
inline constexpr int kDdzSmallJoker = 52;
inline constexpr int kDdzBigJoker = 53;
// The most cards a seat holds: the landlord's 17 and the three bottom cards.
inline constexpr std::size_t kDdzMostCards = 20;

// Count of cards per rank, indexed by rank 0..17 (0..2 stay 0).
using DdzCounts = std::array<int, 18>;

// The type codes in priority order (the stronger reading first); they travel to and from the server.
inline constexpr std::array<std::string_view, 14> kDdzTypes{
    "WANG_ZHA",         "ZHA_DAN",           "SAN_SHUN_ZI",    "SI_TIAO_DAI_SHAUNG_DUI", "FEI_JI_DAI_SHUANG",
    "SI_TIAO_DAI_SHUANG_DAN", "FEI_JI_DAI_DAN", "SHUANG_SHUN_ZI", "DAN_SHUN_ZI", "SAN_DAI_YI_DUI",
    "SAN_DAI_YI",       "SAN_TIAO",          "DUI_ZI",         "DAN_TIAO"};

// One reading of a set of cards. The empty kind (type "") stands for a play that cannot be read.
struct DdzKind {
    std::string type;
    int rank = 0;
    int length = 0;

    [[nodiscard]] bool isRocket() const { return type == "WANG_ZHA"; }
    [[nodiscard]] bool isBomb() const { return type == "ZHA_DAN" || type == "WANG_ZHA"; }
    // "ZHA_DAN(7×1)".
    [[nodiscard]] std::string toString() const;
    [[nodiscard]] Json toJson() const;
    // A kind only for a map with one of the fourteen codes, an int rank and an int length above 0.
    [[nodiscard]] static std::optional<DdzKind> fromJson(const Json& value);

    friend bool operator==(const DdzKind&, const DdzKind&) = default;
};

struct DdzKindHash {
    [[nodiscard]] std::size_t operator()(const DdzKind& kind) const;
};

// The play to beat: nothing (the seat leads), a reading, or the card ids of the play.
using DdzToBeat = std::variant<std::monostate, DdzKind, std::vector<int>>;

[[nodiscard]] bool ddzIsTypeCode(std::string_view type);
// Rank 3..13 for the faces, 14 ace, 15 two, 16 and 17 the jokers; an ArgumentError outside 0..53.
[[nodiscard]] int ddzRank(int id);
// Every reading, strongest first; empty for no reading or an invalid set (empty, over 20 cards, an id
// outside 0..53 or a repeated id).
[[nodiscard]] std::vector<DdzKind> ddzClassify(const std::vector<int>& cards);
[[nodiscard]] std::optional<DdzKind> ddzKind(const std::vector<int>& cards);
// The play to beat as a reading: none when leading, the empty kind when it cannot be read.
[[nodiscard]] std::optional<DdzKind> ddzPrevKind(const DdzToBeat& previous);
// The strongest reading of the cards that beats the previous play; leading, the strongest reading.
[[nodiscard]] std::optional<DdzKind> ddzBeatingKind(const DdzToBeat& previous, const std::vector<int>& cards);

// Hand order: higher rank first, then spade, club, heart, diamond.
[[nodiscard]] int ddzDisplayCompare(int a, int b);
[[nodiscard]] std::vector<int> ddzSortForDisplay(const std::vector<int>& ids);
// A played set: larger groups first, then higher rank, then suit.
[[nodiscard]] std::vector<int> ddzSortPlayed(const std::vector<int>& ids);

namespace detail {

// None for an empty set, over 20 cards, an id outside 0..53 or a repeated id.
[[nodiscard]] std::optional<DdzCounts> rankCounts(const std::vector<int>& cards);
// `lenient` lets both jokers serve as the loose cards of a four or a plane.
[[nodiscard]] std::vector<DdzKind> classifyCounts(const DdzCounts& counts, int cardCount, bool lenient);
[[nodiscard]] int stronger(const DdzKind& a, const DdzKind& b);
[[nodiscard]] bool kindBeats(const DdzKind& previous, const DdzKind& next);
// The strongest reading of the cards that beats an already read previous play.
[[nodiscard]] std::optional<DdzKind> beatingKind(const DdzKind& previous, const std::vector<int>& cards);

} // namespace detail

} // namespace kavo::doudizhu
