// The jigsaw generator: the shared xorshift32 step with the real-valued and ranged draws the cut and the
// gallery pictures take from it.
#pragma once

#include "base/errors.h"
#include "games/core/xorshift32.h"

#include <cstdint>

namespace kavo::jigsaw {

class JigsawRng final {
public:
    // The seed's low 32 bits; 0 starts from 0x9e3779b9.
    explicit constexpr JigsawRng(std::uint64_t seed) noexcept : step_(seed) {}

    // 1 to 4294967295.
    constexpr std::uint32_t next() noexcept { return step_.next(); }
    // [0, 1).
    constexpr double unit() noexcept { return next() / 4294967296.0; }
    constexpr double range(double a, double b) noexcept { return a + (b - a) * unit(); }
    constexpr bool chance(double p) noexcept { return unit() < p; }
    // a to b inclusive: a plus the non-negative remainder of the next number.
    std::int64_t uni(std::int64_t a, std::int64_t b)
    {
        std::int64_t span = b - a + 1;
        if (span == 0) throw ArgumentError("uni needs a non-empty range");
        if (span < 0) span = -span;
        return a + static_cast<std::int64_t>(next()) % span;
    }

private:
    games::JigsawRng step_;
};

} // namespace kavo::jigsaw
