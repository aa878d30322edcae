// How good a lone first stone is for its owner, the swap test built on it and the near-even openings.
#pragma once

#include <vector>

namespace kavo::hex {

// The estimated winning chance (0..1) of the owner of a lone stone on the cell: the table of 9, 11 and
// 13, the edge rule for every other size. ArgumentError for a size outside 1..26 or a cell off the board.
[[nodiscard]] double hexOpeningValue(int size, int cell);
// The same estimate in whole percent, in which the fair band and the swap limit are exact.
[[nodiscard]] int hexOpeningPercent(int size, int cell);
// A lone stone worth more than 0.505 is taken by the swap.
[[nodiscard]] bool hexShouldSwap(int size, int cell);
// The cells worth 0.48 to 0.505 in increasing order; never empty (the cell nearest 0.49 otherwise).
[[nodiscard]] std::vector<int> hexFairOpenings(int size);

} // namespace kavo::hex
