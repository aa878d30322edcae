// Guandan cards: two decks of ids 0..107, natural ranks and suits, level cards, the two wild cards, hand order.
#pragma once

#include <string>
#include <vector>

namespace kavo::guandan {

inline constexpr int kGdCardCount = 108;
inline constexpr int kGdSmallJoker = 16;
inline constexpr int kGdBigJoker = 17;
// The power every card of the level rank plays at.
inline constexpr int kGdLevelPower = 15;

// The face 0..53 of an id of either deck (negative ids wrap too).
[[nodiscard]] int gdFace(int id);
// 2..13 as printed, 14 ace, 16 small joker, 17 big joker.
[[nodiscard]] int gdRank(int id);
// 0 spade, 1 club, 2 heart, 3 diamond; -1 for a joker.
[[nodiscard]] int gdSuit(int id);
// The natural rank, or 15 for a card of the level rank.
[[nodiscard]] int gdCardPower(int id, int level);
// The two hearts of the level rank; jokers never.
[[nodiscard]] bool gdIsWild(int id, int level);
// Negative when a is shown before b: higher power first, then spade, heart, club, diamond, then the lower id.
[[nodiscard]] int gdHandCompare(int a, int b, int level);
[[nodiscard]] std::vector<int> gdSortHand(const std::vector<int>& ids, int level);
// "J".."A" for 11..14, empty for the jokers, otherwise the number.
[[nodiscard]] std::string gdRankLabel(int rank);

} // namespace kavo::guandan
