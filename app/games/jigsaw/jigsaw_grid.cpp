// The grid choice and the board crop.
#include "games/jigsaw/jigsaw_grid.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace kavo::jigsaw {

// Picks the column count whose cells come nearest to square, then rows to match, and cuts the
// picture to that shape. For 48 pieces at 400x300, c * c * 300 meets 400 * 48 at c = 8, giving 8
// by 6.
JigsawGridSize jigsawGrid(int pieces, int width, int height)
{
    std::int64_t w = std::max(width, 1);
    std::int64_t h = std::max(height, 1);
    w = std::min(w, 2 * h);
    h = std::min(h, 2 * w);
    int cols = 2;
    std::int64_t best = -1;
    for (std::int64_t c = 2; c <= 40; ++c) {
        // The strict comparison below keeps the smaller column count on a tie.
        const std::int64_t error = std::llabs(c * c * h - w * pieces);
        if (best < 0 || error < best) {
            best = error;
            cols = static_cast<int>(c);
        }
    }
    // Rounded half up.
    const std::int64_t rows = (2 * static_cast<std::int64_t>(pieces) + cols) / (2 * cols);
    return {cols, static_cast<int>(std::max<std::int64_t>(rows, 2))};
}

JigsawCropRect jigsawCrop(int rows, int cols, double width, double height)
{
    const double target = static_cast<double>(cols) / rows;
    // A picture wider than the grid loses its sides, otherwise its top and bottom.
    if (width / height > target) {
        const double left = (width - target * height) / 2;
        return {left, 0, left + target * height, height};
    }
    const double top = (height - width / target) / 2;
    return {0, top, width, top + width / target};
}

} // namespace kavo::jigsaw
