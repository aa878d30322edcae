// The painter of the xiangqi board view, in nine layers: the base (from the recorded base cache, through
// the view's raster), the last move, the check glow that swells with the check stamp's pulse, the
// selection halo, the drag hover ring, the pieces, the animated move with its fading capture, the target
// dots and rings, and the lifted dragged piece; the keyboard cursor's ring over all while the board has
// keyboard focus.
#pragma once

#include "games/shell/board_interaction_paint.h"
#include "games/shell/recorded_picture_cache.h"
#include "games/xiangqi/xiangqi_look.h"
#include "games/xiangqi/xiangqi_position.h"

#include <QPointF>
#include <QRgb>
#include <QSizeF>

#include <optional>
#include <vector>

class QPainter;

namespace kavo {
class BoardRaster;
}

namespace kavo::xiangqi {

struct XiangqiBoardPaint : BoardInteractionPaint<XiangqiPosition, Move> {
    BoardRaster* raster = nullptr;
    double pixelRatio = 0; // 0: unknown, the base is drawn directly
    bool chineseNumerals = false;
    XiangqiGeometry geometry;
    const XiangqiBoardTheme* theme = &XiangqiBoardTheme::maple();
    XiangqiPieceFont font;
    std::optional<Move> moving;
    double progress = 1; // eased, 0..1
    double pulse = 1;    // the check pulse, 1 at rest
};

// The display column and row of a square for the orientation.
[[nodiscard]] int xiangqiColumn(Square square, int orientation);
[[nodiscard]] int xiangqiRow(Square square, int orientation);
// The square whose point answers for the board point, or none off the grid.
[[nodiscard]] std::optional<Square> xiangqiSquareAt(QPointF point, const XiangqiGeometry& geometry, int orientation);
// The square at a display column and row.
[[nodiscard]] Square xiangqiSquareOf(int column, int row, int orientation);

// What one board keeps between its frames: the recorded bases, twelve at most, the oldest inserted
// forgotten first, and its pieces with their pictures and shadows.
struct XiangqiBoardCaches {
    RecordedPictureCache bases{12};
    XiangqiPiecePainter pieces;
};

[[nodiscard]] QString xiangqiBaseKey(const XiangqiBoardPaint& paint);
// The radius of the check glow for the pulse.
[[nodiscard]] double xiangqiCheckGlowRadius(double cell, double pulse);

void paintXiangqiBoard(QPainter& painter, QSizeF size, const XiangqiBoardPaint& paint, XiangqiBoardCaches& caches);

} // namespace kavo::xiangqi
