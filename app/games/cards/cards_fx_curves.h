// The curves and the seeded generator the tables' effects share: cubic ease-in and ease-in-out, the
// overshooting ease-out, and the generator that scatters particles the same way in every frame.
#pragma once

#include <cmath>
#include <cstdint>

namespace kavo::cards {

inline double easeInCubic(double x) { return x * x * x; }
inline double easeInOutCubic(double x) { return x < 0.5 ? 4 * x * x * x : 1 - std::pow(-2 * x + 2, 3) / 2; }
inline double easeOutBack(double x)
{
    constexpr double c1 = 1.70158;
    constexpr double c3 = c1 + 1;
    return 1 + c3 * std::pow(x - 1, 3) + c1 * std::pow(x - 1, 2);
}

// A seeded uniform generator of reals in [0, 1): the same seed gives the same sequence.
class FxRandom final {
public:
    explicit FxRandom(std::uint32_t seed) : state_(seed) {}
    double next()
    {
        state_ += 0x6D2B79F5u;
        std::uint32_t z = state_;
        z = (z ^ (z >> 15)) * (z | 1u);
        z ^= z + (z ^ (z >> 7)) * (z | 61u);
        return double(z ^ (z >> 14)) / 4294967296.0;
    }

private:
    std::uint32_t state_;
};

} // namespace kavo::cards
