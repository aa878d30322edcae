// Riichi tile texts: a suit letter and a digit ("0" the red five), with optional marks after the code.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kavo::riichi {

inline constexpr int kRiichiKinds = 34;

// The first two characters of a text longer than two, else the text itself.
[[nodiscard]] std::string riichiBase(std::string_view text);
[[nodiscard]] bool riichiIsRed(std::string_view text);
// Suits in the order m, p, s, z, then by number, a red five just before the plain five; a FormatError
// when the code has no digit as its second character.
[[nodiscard]] int riichiSortKey(std::string_view text);
[[nodiscard]] std::vector<std::string> riichiSorted(std::vector<std::string> texts);
// The tile's identity with red fives folded to fives.
[[nodiscard]] std::string riichiKey5(std::string_view text);
// The dora that an indicator names (never a red five); a FormatError for a code that is not a tile.
[[nodiscard]] std::string riichiDoraOf(std::string_view indicator);
// "m123p055z77" spelled out tile by tile; characters outside suit groups are skipped.
[[nodiscard]] std::vector<std::string> riichiTilesOf(std::string_view compact);

// Kind index 0..33 of a tile text (red fives count as fives, marks ignored). Anything but m/p/s with
// 0..9 or z with 1..7 is a FormatError, so no code from outside can index past a count array.
[[nodiscard]] int riichiKindOf(std::string_view text);
// The tile code of a kind index (never a red five).
[[nodiscard]] std::string riichiCodeOfKind(int kind);

} // namespace kavo::riichi
