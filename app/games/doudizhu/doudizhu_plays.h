// Doudizhu candidate plays of a hand: every distinct combination, or every one that beats the play on the table.
#pragma once

#include <vector>

#include "games/doudizhu/doudizhu_rules.h"

namespace kavo::doudizhu {

struct DdzPlay {
    std::vector<int> cards;
    DdzKind kind;
};

// Every distinct play of the hand (one per reading type, rank and length, the first built kept); with a
// play to beat only those that beat it. An ArgumentError for an id outside 0..53, a card named twice or
// more than 20 cards.
[[nodiscard]] std::vector<DdzPlay> ddzPlays(const std::vector<int>& hand, const DdzToBeat& toBeat);
// Hint order: non-bombs first, the rocket last, then lower rank, then more cards.
[[nodiscard]] int ddzHintOrder(const DdzPlay& a, const DdzPlay& b);
// The plays in hint order (stable).
[[nodiscard]] std::vector<DdzPlay> ddzSortedForHints(std::vector<DdzPlay> plays);

namespace detail {

// The hand's counts per rank; an ArgumentError for an id outside 0..53, a card named twice or more than
// 20 cards.
[[nodiscard]] DdzCounts handCounts(const std::vector<int>& hand);

} // namespace detail

} // namespace kavo::doudizhu
