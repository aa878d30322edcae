// The xorshift32 (13, 17, 5) generators of the games, bit-exact so a seed replays the same game everywhere.
#pragma once

#include <cstdint>

namespace kavo::games {

// One xorshift32 step.
[[nodiscard]] constexpr std::uint32_t xorshift32(std::uint32_t x) noexcept
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// Seeded from the seed's low 32 bits; a zero state would repeat zero forever, so 0 starts from 0x9e3779b9.
class Xorshift32Full {
public:
    explicit constexpr Xorshift32Full(std::uint64_t seed) noexcept
        : state_(static_cast<std::uint32_t>(seed) != 0 ? static_cast<std::uint32_t>(seed) : 0x9e3779b9u)
    {
    }

    // The next full 32-bit result.
    constexpr std::uint32_t next() noexcept
    {
        state_ = xorshift32(state_);
        return state_;
    }

private:
    std::uint32_t state_;
};

// The match-three board filler.
class Match3Rng final : public Xorshift32Full {
public:
    using Xorshift32Full::Xorshift32Full;
};

// The jigsaw cutter and shuffler.
class JigsawRng final : public Xorshift32Full {
public:
    using Xorshift32Full::Xorshift32Full;
};

// The go playouts: the state keeps 31 bits and is odd, so it is never zero; results are 30 bits.
class GoPlayoutRng final {
public:
    explicit constexpr GoPlayoutRng(std::uint64_t seed) noexcept
        : state_((static_cast<std::uint32_t>(seed) & 0x7FFFFFFFu) | 1u)
    {
    }

    constexpr std::uint32_t next() noexcept
    {
        state_ = xorshift32(state_);
        return state_ & 0x3FFFFFFFu;
    }

private:
    std::uint32_t state_;
};

// The hex playouts: seeded like the full generators, results are their low 31 bits.
class HexPlayoutRng final {
public:
    explicit constexpr HexPlayoutRng(std::uint64_t seed) noexcept : full_(seed) {}

    constexpr std::uint32_t next() noexcept { return full_.next() & 0x7FFFFFFFu; }

private:
    Xorshift32Full full_;
};

} // namespace kavo::games
