// Building and caching the per-size draughts geometry.
#include "games/draughts/draughts_geometry.h"

#include "base/errors.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kavo::draughts {

const DraughtsGeometry& DraughtsGeometry::of(int n)
{
    if (n < 1 || n > 64) throw ArgumentError("a draughts board has 1 to 64 squares a side, not " + std::to_string(n));
    // Entries are never removed, so the references handed out stay valid for the whole run.
    static std::mutex lock;
    static std::map<int, std::unique_ptr<const DraughtsGeometry>> cache;
    const std::lock_guard<std::mutex> guard(lock);
    auto& entry = cache[n];
    if (!entry) entry = std::make_unique<const DraughtsGeometry>(n);
    return *entry;
}

DraughtsGeometry::DraughtsGeometry(int n)
    : n_(n), rays_(static_cast<std::size_t>(n * n)), darkIndex_(static_cast<std::size_t>(n * n), -1)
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
        if ((row + column) % 2 == 1) darkIndex_[static_cast<std::size_t>(square)] = static_cast<std::int16_t>(darkCount_++);
    }
}

} // namespace kavo::draughts
