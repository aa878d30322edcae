// The chess board painter.
#include "games/chess/chess_board_painter.h"

#include "games/shell/board_piece.h"
#include "games/shell/board_raster.h"
#include "verad/verad_shadow_paint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kavo::chess {

// The rectangle is relative to the board's top left corner. For e4 (file 4, rank 3) on a side of
// 800 it starts at (400, 400) with White below and at (300, 300) with Black below.
QRectF chessSquareRect(Square square, double side, int orientation)
{
    const double cell = side / 8;
    const int file = fileOf(square);
    const int rank = rankOf(square);
    if (orientation == kWhite) return QRectF(file * cell, (7 - rank) * cell, cell, cell);
    return QRectF((7 - file) * cell, rank * cell, cell, cell);
}

// The inverse of chessSquareRect. A square's number is file + 16 * rank: on a side of 800 the
// point (450, 430) is column 4, row 4, so 4 + 3 * 16 = 52 (e4) with White below and 3 + 4 * 16 =
// 67 (d5) with Black below. A point on the right or bottom edge gives 8 and counts as outside.
std::optional<Square> chessSquareAt(QPointF point, double side, int orientation)
{
    if (side <= 0) return std::nullopt;
    const double cell = side / 8;
    // Floor, not a plain cast: a point just left of the board must give -1, while a cast would
    // round it to column 0.
    const int column = int(std::floor(point.x() / cell));
    const int row = int(std::floor(point.y() / cell));
    if (column < 0 || column > 7 || row < 0 || row > 7) return std::nullopt;
    if (orientation == kWhite) return column + (7 - row) * 16;
    return (7 - column) + row * 16;
}

namespace {

QRectF lerpRect(const QRectF& a, const QRectF& b, double t)
{
    // The size stays that of the first rectangle, so only the position moves; the callers pass two
    // squares of equal size.
    return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width(), a.height());
}

void paintCoordinates(QPainter& painter, double side, const ChessBoardPaint& paint)
{
    const double cell = side / 8;
    QFont font(paint.fontFamily);
    // Qt accepts only pixel sizes above 0, so a tiny board still asks for 1. A side of 400 has
    // cells of 50 and gets 10.
    font.setPixelSize(std::max(1, int(std::lround(0.2 * cell))));
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const ChessBoardTheme& theme = *paint.theme;
    // The parity test has to match the one in paintSquares, or the letters would take the ink
    // meant for the other square colour.
    const auto inkOn = [&](Square sq) {
        const bool light = (fileOf(sq) + rankOf(sq)) % 2 != 0;
        return QColor::fromRgba(light ? theme.coordinateOnLight : theme.coordinateOnDark);
    };
    const bool white = paint.orientation == kWhite;
    for (int i = 0; i < 8; ++i) {
        // Along the bottom row, left to right.
        const Square bottom = white ? square(i, 0) : square(7 - i, 7);
        const QRectF b = chessSquareRect(bottom, side, paint.orientation);
        const QString letter(QChar(u'a' + fileOf(bottom)));
        const double w = metrics.horizontalAdvance(letter);
        painter.setPen(inkOn(bottom));
        // drawText places the baseline, so the descent is taken off here to keep the letter above
        // the square's bottom edge; the rank numbers below add the ascent to hang from the top
        // edge.
        painter.drawText(QPointF(b.right() - 0.05 * cell - w, b.bottom() - 0.04 * cell - metrics.descent()), letter);
        // Down the left column, top to bottom.
        const Square left = white ? square(0, 7 - i) : square(7, i);
        const QRectF l = chessSquareRect(left, side, paint.orientation);
        painter.setPen(inkOn(left));
        painter.drawText(QPointF(l.left() + 0.05 * cell, l.top() + 0.04 * cell + metrics.ascent()),
                         QString::number(rankOf(left) + 1));
    }
}

void paintSquares(QPainter& painter, double side, const ChessBoardPaint& paint)
{
    const ChessBoardTheme& theme = *paint.theme;
    // a1 is dark.
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file)
            painter.fillRect(chessSquareRect(square(file, rank), side, paint.orientation),
                             QColor::fromRgba((file + rank) % 2 != 0 ? theme.light : theme.dark));
}

// What the painter draws over a square, from the image the board's raster keeps of it per size and colour
// where the board keeps one: a translucent fill or a gradient of a square's rows each frame goes through Qt's
// threaded fills.
void kept(QPainter& painter, const ChessBoardPaint& paint, const QRectF& square, const QString& key, const QString& layerId,
          const std::function<void(QPainter&, const QRectF&)>& draw)
{
    // The image is drawn around whatever centre the canvas gives, so the square is rebuilt from
    // its size and not from its place on the board. The key has to name everything that changes
    // the pixels, since an image is found again by it.
    const QSizeF size = square.size();
    const QPointF half(size.width() / 2, size.height() / 2);
    paintBoardKept(
        paint.raster, painter, [&draw, size, half](QPainter& canvas, QPointF centre) { draw(canvas, QRectF(centre - half, size)); }, key,
        layerId, square.center(), size, paint.pixelRatio);
}

// A square's tint in a colour.
void tint(QPainter& painter, const ChessBoardPaint& paint, const QRectF& square, QRgb colour, const QString& layerId)
{
    // Colour and size are both in the key, so a new theme or a resized board does not get the old
    // tint.
    kept(painter, paint, square,
         QStringLiteral("chess|tint|%1|%2x%3").arg(colour, 8, 16).arg(square.width(), 0, 'f', 3).arg(square.height(), 0, 'f', 3), layerId,
         [colour](QPainter& canvas, const QRectF& r) { canvas.fillRect(r, QColor::fromRgba(colour)); });
}

// A piece of the board's set from its kept image (its shadow included), where the board keeps them.
class PieceDrawer {
public:
    PieceDrawer(QPainter& painter, const ChessBoardPaint& paint, const ChessPieceSet& pieces)
        : painter_(painter), paint_(paint), pieces_(pieces)
    {
    }

    void operator()(const QRectF& rect, Piece piece, const QString& layer = QStringLiteral("piece")) const
    {
        // Without a piece set from the caller, pieces_ is the one paintChessBoard makes for a
        // single call, so the piece is drawn directly. The same goes for a missing raster or pixel
        // ratio.
        if (paint_.raster == nullptr || paint_.pieces == nullptr || paint_.pixelRatio <= 0) {
            pieces_.paint(painter_, rect, piece);
            return;
        }
        // Room for the shadow, which reaches a 40th of the box below it.
        const double pad = 0.03 * rect.width();
        // For a square of 100 the pad is 3, enough for the shadow's 2.5, and the box is 106. It is
        // placed by the same centre, so the piece itself does not shift.
        const QSizeF box(rect.width() + 2 * pad, rect.height() + 2 * pad);
        const ChessPieceSet& pieces = pieces_;
        const QSizeF inner = rect.size();
        paintBoardPiece(
            *paint_.raster, painter_, [&pieces, pad, inner, piece](QPainter& canvas) { pieces.paint(canvas, QRectF(QPointF(pad, pad), inner), piece); },
            chessPieceKey(piece, rect.width()), layer + QLatin1Char('-') + QString::number(piece), rect.center(), box,
            paint_.pixelRatio);
    }

private:
    QPainter& painter_;
    const ChessBoardPaint& paint_;
    const ChessPieceSet& pieces_;
};

// The board's rounded corners: what is drawn where a corner may cut it is clipped to them. A rounded clip over
// the whole board sends every copy of a frame through Qt's clipped span blends, fifteen times the frame.
class Corners {
public:
    Corners(QPainter& painter, double side, double radius) : painter_(painter), side_(side), radius_(std::min(radius, side / 2))
    {
        // With radius 0 the path stays empty. That is harmless because touches then answers false,
        // so the empty path is not used as a clip, which would hide everything.
        if (radius_ > 0) rounded_.addRoundedRect(QRectF(0, 0, side, side), radius_, radius_);
    }

    [[nodiscard]] double radius() const { return radius_; }
    [[nodiscard]] const QPainterPath& rounded() const { return rounded_; }

    // Save and restore happen only on the clipped way. Elsewhere a pen or brush set by draw stays
    // on the painter, so later steps must set their own.
    template <typename Draw>
    void over(const QRectF& area, const Draw& draw) const
    {
        if (!touches(area)) {
            draw();
            return;
        }
        painter_.save();
        painter_.setClipPath(rounded_, Qt::IntersectClip);
        draw();
        painter_.restore();
    }

private:
    // Tests the box around each corner, not the curve. On a side of 800 with radius 14.4 the boxes
    // start at 0 and 785.6, so a1 is clipped and b1 is not.
    [[nodiscard]] bool touches(const QRectF& area) const
    {
        if (radius_ <= 0) return false;
        const double far = side_ - radius_;
        for (const QPointF corner : {QPointF(0, 0), QPointF(far, 0), QPointF(0, far), QPointF(far, far)})
            if (area.intersects(QRectF(corner, QSizeF(radius_, radius_)))) return true;
        return false;
    }

    QPainter& painter_;
    double side_;
    double radius_;
    QPainterPath rounded_;
};

} // namespace

// Holds what paintSquares and paintCoordinates read, apart from the size and pixel ratio, which go
// to the raster separately. A further theme colour used there must be added here, or a stale image
// would be shown after it changes.
QString chessSquaresKey(const ChessBoardPaint& paint)
{
    const ChessBoardTheme& t = *paint.theme;
    return QStringLiteral("chess|squares|%1|%2|%3|%4|%5|%6")
        .arg(paint.orientation)
        .arg(paint.fontFamily)
        .arg(t.light, 8, 16)
        .arg(t.dark, 8, 16)
        .arg(t.coordinateOnLight, 8, 16)
        .arg(t.coordinateOnDark, 8, 16);
}

// The alphas set here replace the colour's own, which counts only at the centre. In a square 100
// wide the glow has alpha 0.55 at 22.5 from the centre and none at 50; the corners lie beyond that
// and stay clear.
void paintChessCheckGlow(QPainter& painter, const QRectF& square, QRgb colour)
{
    QRadialGradient glow(square.center(), square.width() / 2);
    QColor c = QColor::fromRgba(colour);
    glow.setColorAt(0.0, c);
    c.setAlphaF(0.55f);
    glow.setColorAt(0.45, c);
    c.setAlphaF(0.0f);
    glow.setColorAt(1.0, c);
    painter.fillRect(square, glow);
}

// The side is part of the key, so a lifted piece at 1.25 cells gets its own image instead of a
// scaled copy of the one on the board.
QString chessPieceKey(int piece, double side) { return QStringLiteral("chess|piece|%1|%2").arg(piece).arg(side, 0, 'f', 3); }

// Draws with the origin at the board's top left corner, from the squares up to the lifted piece;
// later steps cover earlier ones, so their order matters. The position is the one after the
// animated move, and the theme must be set. Without a position or with no side nothing is drawn.
void paintChessBoard(QPainter& painter, double side, const ChessBoardPaint& paint)
{
    if (paint.position == nullptr || side <= 0) return;
    const ChessPosition& position = *paint.position;
    const ChessBoardTheme& theme = *paint.theme;
    const SvgChessPieceSet ownPieces;
    const ChessPieceSet& pieces = paint.pieces != nullptr ? *paint.pieces : ownPieces;
    const double cell = side / 8;
    const auto rect = [&](Square sq) { return chessSquareRect(sq, side, paint.orientation); };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const PieceDrawer pieceDrawer(painter, paint, pieces);
    const Corners corners(painter, side, paint.cornerRadius);
    const auto drawPiece = [&](const QRectF& box, Piece piece, const QString& layer = QStringLiteral("piece")) {
        corners.over(box, [&] { pieceDrawer(box, piece, layer); });
    };
    // 1. Squares, with the coordinates over them where the board keeps them as one image, its corners cut.
    const bool keptSquares = paint.raster != nullptr && paint.pixelRatio > 0;
    if (keptSquares) {
        const double radius = corners.radius();
        paint.raster->paint(
            painter,
            [side, &paint, &corners](QPainter& canvas) {
                canvas.setRenderHint(QPainter::Antialiasing);
                paintSquares(canvas, side, paint);
                paintCoordinates(canvas, side, paint);
                // Cut after: squares filled under a clip path blend their edges where they meet.
                if (corners.radius() > 0) {
                    QPainterPath outside;
                    // With odd-even filling the area inside both shapes counts twice and is left
                    // out, so only the four slivers outside the rounding are filled.
                    // DestinationOut erases them to transparent; black serves only for its full
                    // alpha.
                    outside.setFillRule(Qt::OddEvenFill);
                    outside.addRect(QRectF(0, 0, side, side));
                    outside.addPath(corners.rounded());
                    canvas.setCompositionMode(QPainter::CompositionMode_DestinationOut);
                    canvas.fillPath(outside, Qt::black);
                }
            },
            chessSquaresKey(paint) + (radius > 0 ? QStringLiteral("|%1").arg(radius, 0, 'f', 3) : QString()), QStringLiteral("squares"),
            QSizeF(side, side), paint.pixelRatio);
    } else {
        // Without a raster the squares are filled straight under the rounded clip, and the
        // coordinates wait until step 6.
        corners.over(QRectF(0, 0, side, side), [&] { paintSquares(painter, side, paint); });
    }
    // 2. Last move.
    if (paint.lastMove)
        for (const Square square : {moveFrom(*paint.lastMove), moveTo(*paint.lastMove)})
            corners.over(rect(square), [&] { tint(painter, paint, rect(square), theme.lastMove, QStringLiteral("last-move")); });
    // 3. Selection.
    if (paint.selected)
        corners.over(rect(*paint.selected), [&] { tint(painter, paint, rect(*paint.selected), theme.selection, QStringLiteral("selected")); });
    // 4. Drag target, legal or not.
    if (paint.dragOrigin && paint.hover && *paint.hover != *paint.dragOrigin) {
        corners.over(rect(*paint.hover), [&] {
            // On a cell of 100 the line is 6 wide and centred 2 inside the square, so it covers
            // from 1 outside the edge to 5 inside.
            const double inset = 0.02 * cell;
            painter.setPen(QPen(QColor::fromRgba(theme.selection), 0.06 * cell));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect(*paint.hover).adjusted(inset, inset, -inset, -inset));
        });
    }
    // 5. Check glow on the king of the side to move.
    if (position.inCheck()) {
        const QRectF k = rect(position.king(position.turn()));
        const QRgb check = theme.check;
        corners.over(k, [&] {
            kept(painter, paint, k, QStringLiteral("chess|check|%1|%2").arg(check, 8, 16).arg(k.width(), 0, 'f', 3), QStringLiteral("check"),
                 [check](QPainter& canvas, const QRectF& r) { paintChessCheckGlow(canvas, r, check); });
        });
    }
    // 6. Coordinates, unless kept with the squares (the marks above lie on the squares, not the letters).
    if (!keptSquares) corners.over(QRectF(0, 0, side, side), [&] { paintCoordinates(painter, side, paint); });
    // 7. Pieces, except those the drag or the animation draws.
    std::optional<Square> rookTo;
    if (paint.animated && (moveFlags(*paint.animated) & kFlagCastle) != 0) {
        const Square to = moveTo(*paint.animated);
        // The move names only the king's squares, so the rook's are derived: a king on the g file
        // (6) puts the rook on f (5), otherwise on d (3).
        rookTo = square(fileOf(to) == 6 ? 5 : 3, rankOf(to));
    }
    for (int rank = 0; rank < 8; ++rank) {
        for (int file = 0; file < 8; ++file) {
            const Square sq = square(file, rank);
            const Piece piece = position.pieceAt(sq);
            if (piece == 0) continue;
            if (paint.dragOrigin && sq == *paint.dragOrigin) continue;
            // The moved piece already stands on its destination in this position. Drawn here as
            // well, it would be seen twice during the slide; the castling rook is left out for the
            // same reason.
            if (paint.animated && sq == moveTo(*paint.animated)) continue;
            if (rookTo && sq == *rookTo) continue;
            drawPiece(rect(sq), piece);
        }
    }
    // 8. The animated move.
    if (paint.animated) {
        const Move m = *paint.animated;
        const double t = std::clamp(paint.progress, 0.0, 1.0);
        const Square to = moveTo(m);
        if (moveCaptured(m) != 0) {
            Square where = to;
            // A pawn taken en passant stands beside the origin, not on the destination. When White
            // takes on d6 (83), the black pawn was on d5, 83 - 16 = 67.
            if ((moveFlags(m) & kFlagEnPassant) != 0) where = pieceColor(moveCaptured(m)) == kWhite ? to + 16 : to - 16;
            painter.save();
            // The captured piece fades out beneath the arriving one. The opacity is restored
            // before the mover is drawn, which must stay solid.
            painter.setOpacity(1 - t);
            drawPiece(rect(where), moveCaptured(m));
            painter.restore();
        }
        // The piece is read from the destination, as the origin is already empty. A promotion
        // therefore slides as the new piece, not as the pawn.
        drawPiece(lerpRect(rect(moveFrom(m)), rect(to), t), position.pieceAt(to));
        if (rookTo) {
            // The rook starts from the h file (7) or the a file (0) of the king's rank and moves
            // with the same progress as the king.
            const Square rookFrom = square(fileOf(to) == 6 ? 7 : 0, rankOf(to));
            drawPiece(lerpRect(rect(rookFrom), rect(*rookTo), t), position.pieceAt(*rookTo));
        }
    }
    // 9. Target marks.
    painter.setBrush(Qt::NoBrush);
    for (const Move m : paint.targets) {
        const QPointF c = rect(moveTo(m)).center();
        if (isCapture(m)) {
            // Needed on each capture: a quiet target before it leaves the brush filled, and the
            // ring would cover the piece.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor::fromRgba(theme.moveHint), 0.085 * cell));
            // On a cell of 100 the ring reaches 44 + 4.25 = 48.25 from the centre, so it stays
            // inside its square.
            painter.drawEllipse(c, 0.44 * cell, 0.44 * cell);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(theme.moveHint));
            painter.drawEllipse(c, 0.16 * cell, 0.16 * cell);
        }
    }
    // The keyboard cursor, only while the board has the focus.
    if (paint.cursor) {
        corners.over(rect(*paint.cursor), [&] {
            // Inset by 3, the 5 wide white stroke ends 0.5 inside the square. The 2.5 wide
            // coloured stroke on the same path leaves 1.25 of white on either side, so the ring
            // shows on light and dark squares.
            const QRectF c = rect(*paint.cursor).adjusted(3, 3, -3, -3);
            QPainterPath ring;
            ring.addRoundedRect(c, 4, 4);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(255, 255, 255, 230), 5));
            painter.drawPath(ring);
            painter.setPen(QPen(QColor::fromRgba(paint.cursorColor), 2.5));
            painter.drawPath(ring);
        });
    }
    // 10. The lifted piece and its shadow.
    if (paint.dragOrigin && paint.dragPoint) {
        const QPointF p = *paint.dragPoint;
        // The shadow lies below the pointer and the piece above it. With a cell of 100 and the
        // pointer at (400, 400), the oval spans 404 to 432 in height and the piece, 125 high,
        // 302.5 to 427.5.
        const QPointF shadow(p.x(), p.y() + 0.18 * cell);
        const QRectF oval(shadow.x() - 0.4 * cell, shadow.y() - 0.14 * cell, 0.8 * cell, 0.28 * cell);
        // The blur spreads past the oval, so the corner test uses an area 12 wider on each side;
        // otherwise a soft edge could run over a rounded corner unclipped.
        corners.over(oval.adjusted(-12, -12, 12, 12), [&] {
            if (paint.shadows != nullptr)
                paint.shadows->paint(painter, oval, 6, 0x40000000);
            else
                paintBlurredOval(painter, oval, 6, 0x40000000);
        });
        const double s = 1.25 * cell;
        const QPointF centre(p.x(), p.y() - 0.35 * cell);
        // A drag does not change the position, so the piece is still found on its origin square,
        // where step 7 left it out.
        drawPiece(QRectF(centre.x() - s / 2, centre.y() - s / 2, s, s), position.pieceAt(*paint.dragOrigin), QStringLiteral("lifted"));
    }
    painter.restore();
}

double chessBoardCornerRadius(double side) { return 0.018 * side; }

VeradShadowList chessBoardShadows() { return {VeradShadow{0x33000000, 0, 4, 14, 0}}; }

// The shadow comes first because it lies outside the board, where the clip set next would remove
// it. The overlay gets a painter whose origin is the board's top left corner, so it must draw in
// board coordinates.
void paintChessBoardFramed(QPainter& painter, VeradPaintCaches& caches, const QRectF& board, const ChessBoardPaint& paint,
                           const std::function<void(QPainter&)>& over)
{
    const double radius = chessBoardCornerRadius(board.width());
    // The board's opaque squares cover the shadow's middle: it is not drawn.
    veradPaintBoxShadows(painter, caches, board, radius, chessBoardShadows(), true);
    painter.save();
    // A plain rectangle keeps a lifted piece from running over the board's edge; the rounding is
    // left to paintChessBoard, which clips only what touches a corner.
    painter.setClipRect(board, Qt::IntersectClip);
    painter.translate(board.topLeft());
    ChessBoardPaint rounded = paint;
    rounded.cornerRadius = radius;
    paintChessBoard(painter, board.width(), rounded);
    if (over) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(QPointF(0, 0), board.size()), radius, radius);
        // The overlay may cover the whole board, as the promotion veil does, so it needs the
        // rounded clip to keep the corners free. The restore below ends this clip with the others.
        painter.setClipPath(clip, Qt::IntersectClip);
        over(painter);
    }
    painter.restore();
}

} // namespace kavo::chess
