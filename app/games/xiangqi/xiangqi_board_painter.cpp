// The xiangqi board painter.
#include "games/xiangqi/xiangqi_board_painter.h"

#include "games/shell/board_ink.h"
#include "games/shell/board_piece.h"
#include "games/shell/board_raster.h"
#include "games/shell/game_blurred_oval.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace kavo::xiangqi {
namespace {

// Draws a xiangqi board from a plain description of its state and converts between squares, screen
// columns and rows, and points. Drawing goes from the bottom layer up, so the order of the steps
// in paintXiangqiBoard decides what covers what. Lengths are mostly fractions of the cell, so the
// board scales as one. The base is recorded as a picture under a key of its inputs, and the base
// and the last-move marks go through the caller's raster, while the other layers depend on
// selection, drag or animation and are painted each time.
QPointF pointOf(const XiangqiBoardPaint& paint, Square square)
{
    return paint.geometry.point(xiangqiColumn(square, paint.orientation), xiangqiRow(square, paint.orientation));
}

// Each corner lies 0.53 cells out from the centre on both axes, and its two arms run 0.17 cells
// back inwards. With a cell of 40 that is 21.2 out and arms of 6.8.
void brackets(QPainter& painter, QPointF centre, double c)
{
    for (const int sx : {-1, 1})
        for (const int sy : {-1, 1}) {
            const QPointF corner = centre + QPointF(0.53 * c * sx, 0.53 * c * sy);
            painter.drawLine(corner, corner - QPointF(0.17 * c * sx, 0));
            painter.drawLine(corner, corner - QPointF(0, 0.17 * c * sy));
        }
}

// A mark centred on a point, from the image the board's raster keeps of it per size and colour where the board
// keeps one (its strokes cost a tenth of a frame), drawn live otherwise; reach is the side of the square it
// lies in.
void kept(QPainter& painter, const XiangqiBoardPaint& paint, QPointF centre, double reach, const QString& key, const QString& layerId,
          const std::function<void(QPainter&, QPointF)>& draw)
{
    // A side of an even number of device pixels: a centre on a device pixel keeps its place in the copy.
    const double side = paint.pixelRatio > 0 ? 2 * std::ceil((reach + 2) * paint.pixelRatio / 2) / paint.pixelRatio : reach;
    // The key must name everything draw depends on, or an image kept for another size or colour
    // could be shown. For a reach of 45 at ratio 1.5 the side is 2 * ceil(35.25) / 1.5 = 48, which
    // is 72 device pixels.
    paintBoardKept(paint.raster, painter, draw, key, layerId, centre, QSizeF(side, side), paint.pixelRatio);
}

} // namespace

// Orientation 0 puts rank 0 on the bottom row; any other value turns the board half round. File 0,
// rank 0 is at column 0, row 9 in the first case and at column 8, row 0 in the second.
int xiangqiColumn(Square square, int orientation) { return orientation == 0 ? fileOf(square) : 8 - fileOf(square); }
int xiangqiRow(Square square, int orientation) { return orientation == 0 ? 9 - rankOf(square) : rankOf(square); }

// The exact inverse of xiangqiColumn and xiangqiRow, so the three must change together. The range
// is not checked here; xiangqiSquareAt does that before it calls.
Square xiangqiSquareOf(int column, int row, int orientation)
{
    return orientation == 0 ? squareAt(column, 9 - row) : squareAt(8 - column, row);
}

std::optional<Square> xiangqiSquareAt(QPointF point, const XiangqiGeometry& geometry, int orientation)
{
    const double c = geometry.cell;
    if (c <= 0) return std::nullopt;
    // The cells begin 0.15 in from the left and 0.45 down from the top, which with 9 columns and
    // 10 rows gives 9.3 by 10.9. With a cell of 40 the point (100, 60) gives floor(2.35) = 2 and
    // floor(1.05) = 1. A plain cast would round -0.5 up to 0 and accept a point outside the board.
    const int column = int(std::floor((point.x() - 0.15 * c) / c));
    const int row = int(std::floor((point.y() - 0.45 * c) / c));
    if (column < 0 || column > 8 || row < 0 || row > 9) return std::nullopt;
    return xiangqiSquareOf(column, row, orientation);
}

// Each input of paintXiangqiBoardBase has to be part of this key, or a change to it would go on
// showing the old base. The cell counts to two decimals, so 40.001 and 40.004 share one picture.
QString xiangqiBaseKey(const XiangqiBoardPaint& paint)
{
    const XiangqiPieceFont& font = paint.font;
    return QStringList{QString::number(paint.geometry.cell, 'f', 2), QString::fromLatin1(paint.theme->id),
                       QString::number(paint.orientation), QStringLiteral("true"),
                       paint.chineseNumerals ? QStringLiteral("true") : QStringLiteral("false"),
                       font.family ? *font.family : QStringLiteral("null"),
                       font.fallback ? font.fallback->join(QLatin1Char(',')) : QStringLiteral("null")}
        .join(QLatin1Char('|'));
}

double xiangqiCheckGlowRadius(double cell, double pulse)
{
    const double p = std::clamp(pulse, 0.0, 1.0);
    // The sine's absolute value makes two beats, and 1 - p damps the second. With a cell of 40, p
    // = 0.25 gives 38 * 1.2625, about 48, and p = 0 or 1 gives the resting 38.
    return 0.95 * cell * (1 + 0.35 * (1 - p) * std::abs(std::sin(2 * std::numbers::pi * p)));
}

void paintXiangqiBoard(QPainter& painter, QSizeF size, const XiangqiBoardPaint& paint, XiangqiBoardCaches& caches)
{
    // The position may be null, but the theme is dereferenced just below without a test and has to
    // be set.
    if (paint.position == nullptr || paint.geometry.cell <= 0) return;
    const XiangqiPosition& position = *paint.position;
    const XiangqiBoardTheme& theme = *paint.theme;
    const double c = paint.geometry.cell;
    const double radius = 0.45 * c;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // 1. The base, recorded once per key and rasterised at the screen's density.
    const QString key = xiangqiBaseKey(paint);
    const QPicture& base = caches.bases.picture(key, [&](QPainter& canvas) {
        paintXiangqiBoardBase(canvas, paint.geometry, theme, paint.font, paint.chineseNumerals, paint.orientation);
    });
    const auto drawBase = [&base](QPainter& canvas) { canvas.drawPicture(QPointF(0, 0), base); };
    // Without a raster the recorded picture is played straight into the painter, with the same
    // content.
    if (paint.raster != nullptr) {
        paint.raster->paint(painter, drawBase, QStringLiteral("xiangqi|") + key, QStringLiteral("base"), size,
                            paint.pixelRatio > 0 ? paint.pixelRatio : 0);
    } else {
        drawBase(painter);
    }

    // 2. The last move: a disc on its origin, brackets round its target.
    if (paint.lastMove) {
        const QRgb ink = theme.lastMove;
        // Twice the disc's radius plus half its pen (0.045 / 2 = 0.0225), so the stroke is not cut
        // off at the image's edge. The brackets below reckon the same way with 0.055 / 2 = 0.0275.
        kept(painter, paint, pointOf(paint, moveFrom(*paint.lastMove)), 2 * (0.17 + 0.0225) * c,
             QStringLiteral("xiangqi|last-from|%1|%2").arg(c, 0, 'f', 3).arg(ink, 8, 16), QStringLiteral("last-from"),
             [c, ink](QPainter& canvas, QPointF at) {
                 canvas.setPen(QPen(boardInkAt(ink, 0.9), 0.045 * c, Qt::SolidLine, Qt::RoundCap));
                 canvas.setBrush(boardInkAt(ink, 0.18));
                 canvas.drawEllipse(at, 0.17 * c, 0.17 * c);
             });
        kept(painter, paint, pointOf(paint, moveTo(*paint.lastMove)), 2 * (0.53 + 0.0275) * c,
             QStringLiteral("xiangqi|last-to|%1|%2").arg(c, 0, 'f', 3).arg(ink, 8, 16), QStringLiteral("last-to"),
             [c, ink](QPainter& canvas, QPointF at) {
                 canvas.setPen(QPen(boardInkAt(ink, 0.9), 0.055 * c, Qt::SolidLine, Qt::RoundCap));
                 canvas.setBrush(Qt::NoBrush);
                 brackets(canvas, at, c);
             });
    }

    // 3. The glow round a king in check.
    if (position.inCheck() && position.kingSquare(position.sideToMove()) >= 0) {
        const QPointF king = pointOf(paint, position.kingSquare(position.sideToMove()));
        const double g = xiangqiCheckGlowRadius(c, paint.pulse);
        QRadialGradient glow(king, g);
        glow.setColorAt(0.35, boardInkAt(theme.check, 0.9));
        glow.setColorAt(0.62, boardInkAt(theme.check, 0.45));
        // Fully transparent at the rim, so the circle drawn with this brush shows no edge.
        glow.setColorAt(1.0, boardInkAt(theme.check, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(king, g, g);
    }

    // 4. The halo under the selected piece.
    if (paint.selected) {
        const QPointF centre = pointOf(paint, *paint.selected);
        caches.pieces.shadows().paint(painter, QRectF(centre - QPointF(0.6 * c, 0.6 * c), QSizeF(1.2 * c, 1.2 * c)), 0.1 * c,
                         boardInkAt(theme.selection, 0.55).rgba());
    }

    // 5. The point under a dragged piece.
    if (paint.hover && paint.hover != paint.dragOrigin) {
        painter.setPen(QPen(boardInkAt(theme.lastMove, 0.8), 0.06 * c));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(pointOf(paint, *paint.hover), 0.5 * c, 0.5 * c);
    }

    // 6. The pieces, but the dragged one and the one arriving.
    for (const Square square : allSquares()) {
        const Piece piece = position.at(square);
        if (piece == 0 || square == paint.dragOrigin) continue;
        // The position already holds the piece on its target; drawn here as well, it would appear
        // twice during the animation.
        if (paint.moving && square == moveTo(*paint.moving)) continue;
        caches.pieces.paint(painter, pointOf(paint, square), piece, paint.font, radius, square == paint.selected ? 1 : 0);
    }

    // 7. The move on its way, over the piece it takes as that fades.
    if (paint.moving) {
        const double t = std::clamp(paint.progress, 0.0, 1.0);
        const QPointF to = pointOf(paint, moveTo(*paint.moving));
        // The captured piece comes from the move, because the position after the move no longer
        // has it.
        if (const Piece captured = moveCaptured(*paint.moving); captured != 0) {
            // Gone at t = 1 / 1.4, about 0.71, before the arriving piece reaches the square.
            const double opacity = std::clamp(1 - 1.4 * t, 0.0, 1.0);
            if (opacity > 0) caches.pieces.paint(painter, to, captured, paint.font, radius, 0, opacity, 1 - 0.25 * t);
        }
        const QPointF from = pointOf(paint, moveFrom(*paint.moving));
        // 0 at both ends and 1 halfway, so the piece rises and grows by up to 8 percent on its way
        // and lands at its normal size.
        const double arc = std::sin(std::numbers::pi * t);
        caches.pieces.paint(painter, from + (to - from) * t, position.at(moveTo(*paint.moving)), paint.font, radius,
                                   0.9 * arc, 1, 1 + 0.08 * arc);
    }

    // 8. The targets: a ring round what may be taken, a dot where a piece may go.
    for (const Move move : paint.targets) {
        const QPointF centre = pointOf(paint, moveTo(move));
        if (isCapture(move)) {
            painter.setPen(QPen(boardInkAt(theme.capture, 0.92), 0.065 * c));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, 0.5 * c, 0.5 * c);
        } else {
            // A wider, half-transparent white disc goes under the dot as a rim 0.045 cells wide.
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(0x66FFFFFF));
            painter.drawEllipse(centre, 0.17 * c, 0.17 * c);
            painter.setBrush(boardInkAt(theme.target, 0.9));
            painter.drawEllipse(centre, 0.125 * c, 0.125 * c);
        }
    }

    // 9. The dragged piece, lifted above the pointer.
    if (paint.dragOrigin && paint.dragPoint) {
        if (const Piece piece = position.at(*paint.dragOrigin); piece != 0)
            caches.pieces.paint(painter, *paint.dragPoint - QPointF(0, 0.45 * c), piece, paint.font, radius, 1, 1, 1.18);
    }

    // Last, so nothing covers the keyboard cursor. Its radius of 0.56 cells clears the pieces
    // (0.45) and the capture rings (0.5), and its line stays at least 2 wide on a small board.
    if (paint.cursor) {
        painter.setPen(QPen(QColor::fromRgba(paint.cursorColor), std::max(2.0, 0.07 * c)));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(pointOf(paint, *paint.cursor), 0.56 * c, 0.56 * c);
    }
    painter.restore();
}

} // namespace kavo::xiangqi
