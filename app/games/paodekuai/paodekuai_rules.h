// Paodekuai cards and combinations: the 48-card deck, ranks, the eight kinds, the beat test and display orders.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/json_fwd.h"

namespace kavo::paodekuai {

// Ids 0..51 as the card kit numbers them: face id / 4 (0 ace, 1 two, 2..12 the faces 3..K), suit id % 4.
inline constexpr int kPdkSpade3 = 8;
// The cards each seat is dealt, the most it ever holds.
inline constexpr std::size_t kPdkMostCards = 16;

// Count per rank, indexed by rank 0..15 (0..2 stay 0).
using PdkCounts = std::array<int, 16>;

// One reading of a set of cards; `len` counts carried cards too, `body` is the size of the core.
struct PdkCombo {
    std::string type;
    int rank = 0;
    int len = 0;
    int body = 0;

    [[nodiscard]] Json toJson() const;
    // None unless a map with one of the eight kinds and numbers for rank, len and body (truncated).
    [[nodiscard]] static std::optional<PdkCombo> fromJson(const Json& value);
    // "plane:5:2:10": type, rank, body, len.
    [[nodiscard]] std::string key() const;
    [[nodiscard]] bool isBomb() const { return type == "bomb"; }
    [[nodiscard]] bool isChain() const { return type == "straight" || type == "pairs" || type == "plane"; }
    // "triple2(5, len 5, body 1)".
    [[nodiscard]] std::string toString() const;

    friend bool operator==(const PdkCombo&, const PdkCombo&) = default;
};

struct PdkComboHash {
    [[nodiscard]] std::size_t operator()(const PdkCombo& combo) const;
};

// Every id but the ace of spades and three of the twos, ascending.
[[nodiscard]] const std::vector<int>& pdkDeck();
// 3..13 for the faces, 14 ace, 15 two; an ArgumentError outside 0..51.
[[nodiscard]] int pdkRank(int id);
[[nodiscard]] PdkCounts pdkCounts(const std::vector<int>& ids);
// Each rank's ids ascending.
[[nodiscard]] std::array<std::vector<int>, 16> pdkByRank(const std::vector<int>& ids);
[[nodiscard]] int pdkTopRank(const std::vector<int>& ids);

// Every reading in a fixed order; `emptiesHand` (the cards are all the player holds) unlocks the short forms.
[[nodiscard]] std::vector<PdkCombo> pdkCombos(const std::vector<int>& ids, bool emptiesHand);
// The preferred reading: full before short, then the larger body, then the higher rank.
[[nodiscard]] std::optional<PdkCombo> pdkKind(const std::vector<int>& ids, bool emptiesHand);
// A trio, four or plane with fewer carried cards than the full form.
[[nodiscard]] bool pdkShort(const PdkCombo& combo);
[[nodiscard]] bool pdkBeats(const PdkCombo& table, const PdkCombo& candidate);
// The highest-ranked reading of the ids that beats the table (the earlier on equal ranks).
[[nodiscard]] std::optional<PdkCombo> pdkBeat(const PdkCombo& table, const std::vector<int>& ids, bool emptiesHand);

// Higher rank first, then lower id.
[[nodiscard]] int pdkDisplayCompare(int a, int b);
[[nodiscard]] std::vector<int> pdkSortForDisplay(const std::vector<int>& ids);
// Ranks that occur more often first, ties in display order.
[[nodiscard]] std::vector<int> pdkSortPlayed(const std::vector<int>& ids);

} // namespace kavo::paodekuai
