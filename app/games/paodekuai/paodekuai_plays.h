// Paodekuai legal plays of a hand: singles, pairs, chains, trios, fours and planes with their carried cards.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "games/paodekuai/paodekuai_rules.h"

namespace kavo::paodekuai {

// What the play generator knows of the table for one seat.
struct PdkTable {
    // An ArgumentError for a seat outside 0..2 or a hand of more than 16 cards or with a card named twice;
    // the seat's own count is the hand's size.
    PdkTable(bool firstPlay, std::vector<int> hand, std::array<int, 3> handCounts, std::optional<PdkCombo> toBeat,
             const std::array<std::vector<int>, 3>& played, int seat);

    std::vector<int> hand;
    int seat = 0;
    std::array<int, 3> counts{};
    std::optional<PdkCombo> toBeat;
    bool firstPlay = false;
    // Deck cards in nobody's sight: neither in the hand nor played, counted by rank.
    PdkCounts outside{};

    [[nodiscard]] int nextSeat() const { return (seat + 1) % 3; }
    [[nodiscard]] static PdkCounts outsideOf(const std::vector<int>& hand, const std::array<std::vector<int>, 3>& played);
};

struct PdkPlay {
    std::vector<int> cards;
    PdkCombo combo;

    // The combo's text form, a blank and the cards.
    [[nodiscard]] std::string toString() const;
};

// Every distinct legal play (one per combo key, the first built kept); the first play of a hand must hold
// the three of spades. An ArgumentError for more than 16 cards or a card named twice.
[[nodiscard]] std::vector<PdkPlay> pdkPlays(const std::vector<int>& hand, const std::optional<PdkCombo>& toBeat,
                                            bool firstPlay);
// The table's plays without the singles the must-top rule forbids while the next seat holds one card.
[[nodiscard]] std::vector<PdkPlay> pdkLegal(const PdkTable& table);
// Non-bombs first, then lower rank, then more cards.
[[nodiscard]] int pdkHintOrder(const PdkPlay& a, const PdkPlay& b);

} // namespace kavo::paodekuai
