// The riichi felt: a lit green cloth with a faint dot grid, the framed board square and a vignette.
#pragma once

#include <QRectF>

#include <optional>

class QPainter;

namespace kavo::riichi {

struct RiichiFeltPainter {
    bool dark = false;
    std::optional<QRectF> board; // the board square to frame; none: a plain felt

    void paint(QPainter& painter, const QRectF& area) const;
    // Repaints only when the theme or the board changes.
    [[nodiscard]] bool shouldRepaint(const RiichiFeltPainter& old) const { return old.dark != dark || old.board != board; }
};

} // namespace kavo::riichi
