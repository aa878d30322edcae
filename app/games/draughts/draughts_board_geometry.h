// Where the squares of a laid-out draughts board lie: a wooden frame of 0.042 of the side around n x n
// cells, the board turned by 180 degrees when flipped (square n*n - 1 then shows at the top left).
#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

namespace kavo::draughts {

struct DraughtsBoardGeometry {
    static constexpr double kInsetShare = 0.042;

    double side = 0;
    double inset = 0;
    double cell = 0;
    int n = 8;
    bool flipped = false;

    // The geometry of a square board of that side.
    [[nodiscard]] static DraughtsBoardGeometry of(double side, int n, bool flipped);

    [[nodiscard]] QRectF rect(int square) const;
    [[nodiscard]] QPointF centre(int square) const { return rect(square).center(); }
    // The square under a point, or none over the frame and outside.
    [[nodiscard]] std::optional<int> squareAt(QPointF point) const;
    // The square shown at a display column and row, and back.
    [[nodiscard]] int squareOfCell(int column, int row) const;
    [[nodiscard]] int displayColumn(int square) const;
    [[nodiscard]] int displayRow(int square) const;
    // The n x n playing area inside the frame.
    [[nodiscard]] QRectF playingArea() const { return QRectF(inset, inset, n * cell, n * cell); }

    friend bool operator==(const DraughtsBoardGeometry&, const DraughtsBoardGeometry&) = default;
};

} // namespace kavo::draughts
