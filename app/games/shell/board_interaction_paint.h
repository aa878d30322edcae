// What a board's interaction tells its painter, the same for every two-player board: the position, the
// orientation, the last move, the chosen piece with its targets, the drag and the keyboard cursor. A
// game's painter inputs add their own (theme, pieces, animation) to these.
#pragma once

#include <QPointF>
#include <QRgb>

#include <optional>
#include <vector>

namespace kavo {

template <typename Position, typename Move>
struct BoardInteractionPaint {
    const Position* position = nullptr;
    int orientation = 0; // the side at the bottom
    std::optional<Move> lastMove;
    std::optional<int> selected;
    std::optional<int> dragOrigin;
    std::optional<int> hover;
    std::vector<Move> targets;
    std::optional<QPointF> dragPoint; // in board coordinates
    std::optional<int> cursor;        // the keyboard cursor, drawn as a focus ring
    QRgb cursorColor = 0;
};

} // namespace kavo
