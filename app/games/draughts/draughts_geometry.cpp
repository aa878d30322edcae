// Building the draughts geometry of a board size.
#include "games/draughts/draughts_geometry.h"

#include "base/errors.h"

#include <string>

namespace kavo::draughts {

namespace {

// Checks a board size, then fills two tables that the class only reads afterwards: the squares
// along the diagonals from each square, and the running number of each dark square. The check runs
// while `n_` is initialised, before the tables are sized, and its limit of 64 keeps indices at
// 4095 or below, within `std::int16_t`.
int checkedDraughtsSize(int n)
{
    if (n < 1 || n > 64) throw ArgumentError("a draughts board has 1 to 64 squares a side, not " + std::to_string(n));
    return n;
}

} // namespace

DraughtsGeometry::DraughtsGeometry(int n)
    : n_(checkedDraughtsSize(n)), rays_(static_cast<std::size_t>(n * n)), darkIndex_(static_cast<std::size_t>(n * n), -1)
{
    for (int square = 0; square < n * n; ++square) {
        const int row = square / n;
        const int column = square % n;
        for (int d = 0; d < kDraughtsDirections; ++d) {
            Ray& ray = rays_[static_cast<std::size_t>(square)][static_cast<std::size_t>(d)];
            for (int r = row + kDraughtsRowStep[d], c = column + kDraughtsColumnStep[d]; r >= 0 && r < n && c >= 0 && c < n;
                 r += kDraughtsRowStep[d], c += kDraughtsColumnStep[d]) {
                ray.push_back(static_cast<std::int16_t>(r * n + c));
            }
        }
        // Squares are visited in index order, so on an 8 x 8 board squares 1, 3, 5, 7 and 8 get
        // numbers 0 to 4.
        if ((row + column) % 2 == 1) darkIndex_[static_cast<std::size_t>(square)] = static_cast<std::int16_t>(darkCount_++);
    }
}

} // namespace kavo::draughts
