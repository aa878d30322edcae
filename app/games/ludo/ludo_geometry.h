// The mapping between ludo board units (a cell is 1, the board 15 × 15) and screen points of a board
// square of `side` logical pixels drawn turned by whole quarter turns clockwise.
#pragma once

#include <QPointF>

namespace kavo::ludo {

struct LudoGeometry {
    double side = 0;
    int quarterTurns = 0;

    [[nodiscard]] int turns() const { return ((quarterTurns % 4) + 4) % 4; }
    [[nodiscard]] double cell() const { return side / 15; }
    [[nodiscard]] QPointF center() const { return {side / 2, side / 2}; }
    // Board point → screen point: each quarter turn is clockwise on the screen.
    [[nodiscard]] QPointF toScreen(QPointF board) const;
    // Screen point → board point; fromScreen(toScreen(p)) is p.
    [[nodiscard]] QPointF fromScreen(QPointF screen) const;
};

} // namespace kavo::ludo
