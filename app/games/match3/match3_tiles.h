// Match-3 tiles: one integer, special x 8 + colour, -1 for an empty cell and 32 for the rainbow gem.
#pragma once

namespace kavo::match3 {

inline constexpr int kEmptyTile = -1;
inline constexpr int kRainbowTile = 32;

// Special types, the tile's upper bits.
inline constexpr int kPlainGem = 0;
inline constexpr int kRowLine = 1;    // clears its row
inline constexpr int kColumnLine = 2; // clears its column
inline constexpr int kBomb = 3;
inline constexpr int kRainbow = 4;

[[nodiscard]] constexpr int m3ColorOf(int tile) { return tile >= 0 && tile <= 31 ? tile & 7 : -1; }
[[nodiscard]] constexpr int m3TypeOf(int tile) { return tile >= 0 ? tile >> 3 : -1; }
[[nodiscard]] constexpr int m3Tile(int type, int color) { return type == kRainbow ? kRainbowTile : type * 8 + color; }

} // namespace kavo::match3
