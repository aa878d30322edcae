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
    [[nodiscard]] QPointF toScreen(QPointF board) const
    {
        QPointF q = board * cell() - center();
        for (int i = 0; i < turns(); ++i) q = QPointF(-q.y(), q.x());
        return center() + q;
    }
    [[nodiscard]] QPointF fromScreen(QPointF screen) const
    {
        QPointF q = screen - center();
        for (int i = 0; i < turns(); ++i) q = QPointF(q.y(), -q.x());
        return (center() + q) / cell();
    }
};

} // namespace kavo::ludo
