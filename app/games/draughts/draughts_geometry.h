// The diagonal rays and dark-square numbers of a draughts board, built once by its owner (a variant's rules).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kavo::draughts {

// Direction numbers as (row step, column step): 0 up-left, 1 up-right, 2 down-left, 3 down-right.
inline constexpr int kDraughtsDirections = 4;
inline constexpr std::array<int, 4> kDraughtsRowStep{-1, -1, 1, 1};
inline constexpr std::array<int, 4> kDraughtsColumnStep{-1, 1, -1, 1};

class DraughtsGeometry final {
public:
    using Ray = std::vector<std::int16_t>;

    // The geometry of an n x n board; ArgumentError unless n lies in 1..64.
    explicit DraughtsGeometry(int n);

    [[nodiscard]] int n() const noexcept { return n_; }
    [[nodiscard]] int squares() const noexcept { return n_ * n_; }
    [[nodiscard]] int darkSquares() const noexcept { return darkCount_; }
    // The squares met stepping away from a square in one direction, nearest first, up to the edge.
    [[nodiscard]] const Ray& ray(int square, int direction) const noexcept
    {
        return rays_[static_cast<std::size_t>(square)][static_cast<std::size_t>(direction)];
    }
    // -1 on light squares, else the square's ordinal among the dark squares in index order.
    [[nodiscard]] int darkIndex(int square) const noexcept { return darkIndex_[static_cast<std::size_t>(square)]; }
    [[nodiscard]] bool isDark(int square) const noexcept { return darkIndex(square) >= 0; }
    [[nodiscard]] int rowOf(int square) const noexcept { return square / n_; }
    [[nodiscard]] int columnOf(int square) const noexcept { return square % n_; }

private:
    int n_;
    int darkCount_ = 0;
    std::vector<std::array<Ray, 4>> rays_;
    std::vector<std::int16_t> darkIndex_;
};

} // namespace kavo::draughts
