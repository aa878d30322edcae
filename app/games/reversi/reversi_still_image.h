// The still layer of the reversi board kept as one image. The motion layer above it is translucent, so each
// of its frames (a flip's rings, a disc growing in, the hint's pulse) repaints the still layer below it too;
// drawn live, its frame, grid and resting discs cost far more than a frame. The image is made again when
// anything the still layer shows changes, or its side or pixel ratio: from the kept board (frame, felt and
// grid, which no move changes) and a kept image of each colour's disc copied to every resting disc, so that
// the frame at each flip's start and end makes no gradient or shadow anew.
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
    // How often the kept board was made (its discs are made again with it).
    [[nodiscard]] int boardMakes() const { return boardMakes_; }

private:
    // What the kept board and discs read from the paint.
    struct BoardKey {
        double side = 0;
        double pixelRatio = 0;
        const ReversiFelts* felts = nullptr;
        bool dark = false;
        QString fontFamily;
        bool operator==(const BoardKey&) const = default;
    };
    // What the still layer reads from the paint besides.
    struct Key {
        BoardKey board;
        ReversiBoard discs{};
        std::array<bool, 64> resting{};
        std::optional<int> toPlay;
        std::set<int> hints;
        std::optional<int> preview;
        bool operator==(const Key&) const = default;
    };

    void makeBoard(const ReversiPaint& paint, double side);

    std::optional<Key> key_;
    QImage image_;
    std::optional<BoardKey> boardKey_;
    QImage board_;
    // Each colour's disc with its shadow in a box of four radii, at each half device pixel of its corner's
    // place, made as the discs ask for them.
    std::array<QImage, 8> discs_;
    int makes_ = 0;
    int boardMakes_ = 0;
};

} // namespace kavo::reversi
