// The opening table of the sizes 9, 11 and 13 in percent, and the edge rule of every other size.
#include "games/hex/hex_openings.h"

#include "games/hex/hex_position.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <span>

namespace kavo::hex {
namespace {

// Row by row from the top; each table reads the same turned by half a turn.
constexpr std::uint8_t kTable9[81] = {
    45, 45, 46, 46, 46, 46, 46, 48, 49, //
    45, 46, 48, 47, 48, 50, 51, 52, 50, //
    46, 47, 48, 49, 50, 51, 52, 49, 47, //
    46, 48, 50, 51, 52, 54, 52, 51, 48, //
    47, 49, 51, 53, 54, 53, 51, 49, 47, //
    48, 51, 52, 54, 52, 51, 50, 48, 46, //
    47, 49, 52, 51, 50, 49, 48, 47, 46, //
    50, 52, 51, 50, 48, 47, 48, 46, 45, //
    49, 48, 46, 46, 46, 46, 46, 45, 45,
};

constexpr std::uint8_t kTable11[121] = {
    45, 45, 46, 46, 47, 46, 47, 47, 47, 48, 49, //
    45, 44, 46, 46, 46, 47, 48, 49, 50, 51, 49, //
    46, 46, 47, 48, 48, 49, 50, 49, 50, 47, 47, //
    46, 48, 47, 49, 49, 51, 51, 50, 50, 48, 46, //
    46, 47, 49, 50, 50, 52, 52, 52, 50, 49, 46, //
    46, 48, 49, 49, 52, 51, 52, 49, 49, 48, 46, //
    46, 49, 50, 52, 52, 52, 50, 50, 49, 47, 46, //
    46, 48, 50, 50, 51, 51, 49, 49, 47, 48, 46, //
    47, 47, 50, 49, 50, 49, 48, 48, 47, 46, 46, //
    49, 51, 50, 49, 48, 47, 46, 46, 46, 44, 45, //
    49, 48, 47, 47, 47, 46, 47, 46, 46, 45, 45,
};

constexpr std::uint8_t kTable13[169] = {
    45, 45, 46, 46, 45, 46, 46, 47, 47, 47, 47, 48, 48, //
    44, 45, 46, 46, 46, 47, 47, 48, 48, 48, 49, 50, 49, //
    46, 46, 47, 47, 48, 47, 48, 48, 49, 49, 50, 49, 47, //
    45, 46, 47, 48, 48, 49, 49, 49, 49, 50, 50, 49, 47, //
    46, 46, 47, 48, 50, 50, 50, 49, 51, 50, 50, 47, 47, //
    46, 47, 48, 49, 50, 50, 50, 51, 50, 49, 49, 48, 47, //
    46, 48, 48, 49, 50, 50, 51, 50, 50, 49, 48, 48, 46, //
    47, 48, 49, 49, 50, 51, 50, 50, 50, 49, 48, 47, 46, //
    47, 47, 50, 50, 51, 49, 50, 50, 50, 48, 47, 46, 46, //
    47, 49, 50, 50, 49, 49, 49, 49, 48, 48, 47, 46, 45, //
    47, 49, 50, 49, 49, 48, 48, 47, 48, 47, 47, 46, 46, //
    49, 50, 49, 48, 48, 48, 47, 47, 46, 46, 46, 45, 44, //
    48, 48, 47, 47, 47, 47, 46, 46, 45, 46, 46, 45, 45,
};

// The table of a size, or an empty span; a table is used only when it holds size x size entries.
std::span<const std::uint8_t> tableOf(int size)
{
    switch (size) {
    case 9: return kTable9;
    case 11: return kTable11;
    case 13: return kTable13;
    default: return {};
    }
}

constexpr int kFairLow = 48;   // 0.48 included
constexpr int kFairHigh = 50;  // 0.505 included: no whole percent lies between 50 and 50.5
constexpr int kSwapFrom = 51;  // above 0.505
constexpr int kInnerFloor = 52; // cells two rows or more inside are always worth the swap

} // namespace

int hexOpeningPercent(int size, int cell)
{
    hexCheckCell(size, cell);
    const int row = cell / size;
    const int col = cell % size;
    const int edge = std::min({row, col, size - 1 - row, size - 1 - col});
    const std::span<const std::uint8_t> table = tableOf(size);
    if (table.size() == static_cast<std::size_t>(size * size)) {
        const int entry = table[static_cast<std::size_t>(cell)];
        return edge >= 2 ? std::max(entry, kInnerFloor) : entry;
    }
    if (edge >= 2) return 55;
    // Distance to the nearer corner with three neighbours (top right, bottom left).
    const int corner = std::min(row + (size - 1 - col), (size - 1 - row) + col);
    if (edge == 0) return corner <= 3 ? 48 : 44;
    return corner <= 3 ? 51 : 49;
}

double hexOpeningValue(int size, int cell) { return hexOpeningPercent(size, cell) / 100.0; }

bool hexShouldSwap(int size, int cell) { return hexOpeningPercent(size, cell) >= kSwapFrom; }

std::vector<int> hexFairOpenings(int size)
{
    hexCheckCell(size, 0);
    std::vector<int> fair;
    const int count = size * size;
    for (int cell = 0; cell < count; ++cell) {
        const int percent = hexOpeningPercent(size, cell);
        if (percent >= kFairLow && percent <= kFairHigh) fair.push_back(cell);
    }
    if (!fair.empty()) return fair;
    int nearest = 0;
    for (int cell = 1; cell < count; ++cell) {
        if (std::abs(hexOpeningPercent(size, cell) - 49) < std::abs(hexOpeningPercent(size, nearest) - 49)) {
            nearest = cell;
        }
    }
    return {nearest};
}

} // namespace kavo::hex
