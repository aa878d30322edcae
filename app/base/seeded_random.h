// A small seeded generator that gives the same sequence on every platform and standard library.
// The standard distributions differ between libraries, so game opponents draw from this instead.
#pragma once

#include <cstdint>

namespace kavo {

// xoshiro256** seeded through splitmix64; plain standard C++ so game engines can use it alone.
class SeededRandom final {
public:
    explicit SeededRandom(std::uint64_t seed) noexcept
    {
        std::uint64_t x = seed;
        for (auto& word : state_) {
            x += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    [[nodiscard]] std::uint64_t nextU64() noexcept
    {
        const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }

    // Uniform real in [0, 1) from the top 53 bits.
    [[nodiscard]] double nextDouble() noexcept
    {
        return static_cast<double>(nextU64() >> 11) * (1.0 / 9007199254740992.0);
    }

    // Uniform integer in [0, bound); 0 when bound is 0 or below. Rejection keeps it unbiased.
    [[nodiscard]] std::int64_t nextInt(std::int64_t bound) noexcept
    {
        if (bound <= 0) return 0;
        const auto range = static_cast<std::uint64_t>(bound);
        const std::uint64_t limit = ~std::uint64_t{0} - (~std::uint64_t{0} % range);
        std::uint64_t value = nextU64();
        while (value >= limit) value = nextU64();
        return static_cast<std::int64_t>(value % range);
    }

    [[nodiscard]] bool nextBool() noexcept { return (nextU64() >> 63) != 0; }

private:
    static constexpr std::uint64_t rotl(std::uint64_t x, int k) noexcept { return (x << k) | (x >> (64 - k)); }

    std::uint64_t state_[4]{};
};

} // namespace kavo
