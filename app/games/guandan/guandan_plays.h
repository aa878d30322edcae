// Guandan plays of a hand, leading or against the table, with the wild cards standing in; the hint order and
// the generator's view of one seat.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "games/guandan/guandan_combo.h"

namespace kavo::guandan {

// The hand split by rank (non-wild cards, those a straight flush needs least first), by suit and rank, and
// the wild cards ascending.
struct GdIndex {
    std::array<std::vector<int>, 18> byRank;
    std::array<std::array<std::vector<int>, 15>, 4> bySuit;
    std::vector<int> wilds;
};

[[nodiscard]] GdIndex gdIndex(const std::vector<int>& hand, int level);

// What the hint generator knows of the table for one seat.
struct GdHintTable {
    std::vector<int> hand;
    int seat = 0;
    int level = 2;
    std::array<std::optional<int>, 4> cardCounts;
    std::vector<std::vector<int>> played;
    std::optional<GdCombo> toBeat;
    std::optional<int> lastSeat;

    // The count the generator acts on: the hand's size for the own seat, the reported count otherwise (99
    // when unknown); anything above 10 reads as 99.
    [[nodiscard]] int seen(int seat) const;
    // Whether the seat still holds cards (an unknown count counts as holding).
    [[nodiscard]] bool live(int seat) const;
    // Cards neither in the hand nor played, counted by power (index 2..17).
    [[nodiscard]] std::array<int, 18> outside() const;
};

// Every distinct play (one per combo key, the first way of making it kept), in enumeration order; with a
// play to beat only those that beat it.
[[nodiscard]] std::vector<GdPlay> gdPlays(const std::vector<int>& hand, const std::optional<GdCombo>& toBeat,
                                          int level);
[[nodiscard]] std::vector<GdPlay> gdSortedPlays(const std::vector<int>& hand, const std::optional<GdCombo>& toBeat,
                                                int level);
// Smaller hint size first (every bomb after every ordinary play), then more cards, then kind order.
[[nodiscard]] int gdHintOrder(const GdPlay& a, const GdPlay& b, int level);
[[nodiscard]] bool gdHasWild(const GdPlay& play, int level);

} // namespace kavo::guandan
