// The still layer of the reversi board kept as one image. The motion layer above it is translucent, so each
// of its frames (a flip's rings, a disc growing in, the hint's pulse) repaints the still layer below it too;
// drawn live, its frame, grid and resting discs cost far more than a frame. The image is made again when
// anything the still layer shows changes, or its side or pixel ratio.
#pragma once

#include "games/reversi/reversi_board_painter.h"

#include <QImage>
#include <QString>

#include <array>
#include <optional>
#include <set>

class QPainter;

namespace kavo::reversi {

class ReversiStillImage final {
public:
    // Paints the still layer of a board of that side at the painter's origin: from the kept image when the
    // painter lies on whole device pixels at the paint's ratio, live otherwise (a zoomed board).
    void paint(QPainter& painter, const ReversiPaint& paint, double side);
    // How often the image was made.
    [[nodiscard]] int makes() const { return makes_; }

private:
    // What the still layer reads from the paint.
    struct Key {
        double side = 0;
        double pixelRatio = 0;
        const ReversiFelts* felts = nullptr;
        ReversiBoard board{};
        std::array<bool, 64> resting{};
        bool dark = false;
        std::optional<int> toPlay;
        std::set<int> hints;
        std::optional<int> preview;
        QString fontFamily;
        bool operator==(const Key&) const = default;
    };

    std::optional<Key> key_;
    QImage image_;
    int makes_ = 0;
};

} // namespace kavo::reversi
