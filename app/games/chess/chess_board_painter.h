// The painter of the chess board: squares, last move, selection, drag target, the check glow, the
// coordinates, the pieces, the move being animated (with its fading capture, the en-passant pawn and the
// castling rook), the target marks and the lifted piece with its shadow, in this order.
#pragma once

#include "games/chess/chess_look.h"
#include "games/chess/chess_position.h"
#include "games/shell/board_interaction_paint.h"
#include "verad/verad_tokens.h"

#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace kavo {
class BoardRaster;
class VeradPaintCaches;
}

namespace kavo::chess {

struct ChessBoardPaint : BoardInteractionPaint<ChessPosition, Move> {
    BoardRaster* raster = nullptr; // the board's kept squares and pieces; none: all drawn directly
    double pixelRatio = 0;         // the screen's; 0: unknown, drawn directly
    QString fontFamily;
    const ChessPieceSet* pieces = nullptr; // the board's set; none: a set for this paint alone
    GameBlurredOvals* shadows = nullptr;   // the board's shadows; none: made where drawn
    const ChessBoardTheme* theme = &chessBoardTheme();
    std::optional<Move> animated;
    double progress = 1; // eased, 0..1
    double cornerRadius = 0; // the board's rounded corners: nothing shows beyond them
};

// The square's rectangle on a board of that side for the orientation.
[[nodiscard]] QRectF chessSquareRect(Square square, double side, int orientation);
// The square under a point, or none off the board.
[[nodiscard]] std::optional<Square> chessSquareAt(QPointF point, double side, int orientation);

// The raster's content keys of the squares with their coordinates, and of one piece of the board's set
// (theme, orientation and font; the raster adds the size and the pixel ratio).
[[nodiscard]] QString chessSquaresKey(const ChessBoardPaint& paint);
[[nodiscard]] QString chessPieceKey(int piece, double side);
// The glow on the square of a king in check, a radial fade of the colour from its centre.
void paintChessCheckGlow(QPainter& painter, const QRectF& square, QRgb colour);

void paintChessBoard(QPainter& painter, double side, const ChessBoardPaint& paint);
// The rounded corners of a framed board of that side, and the soft shadow under it.
[[nodiscard]] double chessBoardCornerRadius(double side);
[[nodiscard]] VeradShadowList chessBoardShadows();
// The board as its view shows it in the rectangle: under its soft shadow (through the caches), clipped to its
// rounded corners, with what `over` draws on it in the board's coordinates.
void paintChessBoardFramed(QPainter& painter, VeradPaintCaches& caches, const QRectF& board, const ChessBoardPaint& paint,
                           const std::function<void(QPainter&)>& over);

} // namespace kavo::chess
