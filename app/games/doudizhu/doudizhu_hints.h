// Doudizhu hints and the play a computer seat would make, found by planning how many plays the rest needs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "games/doudizhu/doudizhu_rules.h"

namespace kavo::doudizhu {

struct DdzHintTable {
    std::vector<int> hand;
    int seat = 0;
    int landlord = 0;
    std::array<int, 3> handCounts{17, 17, 17};
    DdzToBeat toBeat;
    std::optional<int> toBeatSeat;

    // The own hand's size for the own seat, else the seat's count (0 for a seat outside 0..2).
    [[nodiscard]] int countOf(int seat) const;
};

// How many plays a hand needs and how awkward it is (lower is better).
struct DdzHandPlan {
    int hands = 0;
    int score = 0;
};

// Plans already solved in one computer play, keyed by the packed counts from a rank on, the rank and the
// credit of loose cards (the counts of up to 15 ranks as base-5 digits need 64 bits).
using DdzPlanMemo = std::unordered_map<std::uint64_t, DdzHandPlan>;

// Leading: the computer play first, then the other plays in hint order, at most 20; following: every
// beating play in hint order.
[[nodiscard]] std::vector<std::vector<int>> ddzHints(const DdzHintTable& table);
// The play a computer seat would make; none means pass. An ArgumentError for an id outside 0..53, a card
// named twice or a hand of more than 20 cards.
[[nodiscard]] std::optional<std::vector<int>> ddzBotPlay(const DdzHintTable& table);

namespace detail {

[[nodiscard]] DdzHandPlan ddzPlan(const DdzCounts& counts, DdzPlanMemo& memo);

} // namespace detail

} // namespace kavo::doudizhu
