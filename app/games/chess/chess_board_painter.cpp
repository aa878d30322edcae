// The chess board painter.
#include "games/chess/chess_board_painter.h"


#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace kavo::chess {

QRectF chessSquareRect(Square square, double side, int orientation)
{
    const double cell = side / 8;
    const int file = fileOf(square);
    const int rank = rankOf(square);
    if (orientation == kWhite) return QRectF(file * cell, (7 - rank) * cell, cell, cell);
    return QRectF((7 - file) * cell, rank * cell, cell, cell);
}

std::optional<Square> chessSquareAt(QPointF point, double side, int orientation)
{
    if (side <= 0) return std::nullopt;
    const double cell = side / 8;
    const int column = int(std::floor(point.x() / cell));
    const int row = int(std::floor(point.y() / cell));
    if (column < 0 || column > 7 || row < 0 || row > 7) return std::nullopt;
    if (orientation == kWhite) return column + (7 - row) * 16;
    return (7 - column) + row * 16;
}

namespace {

QRectF lerpRect(const QRectF& a, const QRectF& b, double t)
{
    return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width(), a.height());
}

void paintCoordinates(QPainter& painter, double side, const ChessBoardPaint& paint)
{
    const double cell = side / 8;
    QFont font(paint.fontFamily);
    font.setPixelSize(std::max(1, int(std::lround(0.2 * cell))));
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const ChessBoardTheme& theme = *paint.theme;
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
        painter.drawText(QPointF(b.right() - 0.05 * cell - w, b.bottom() - 0.04 * cell - metrics.descent()), letter);
        // Down the left column, top to bottom.
        const Square left = white ? square(0, 7 - i) : square(7, i);
        const QRectF l = chessSquareRect(left, side, paint.orientation);
        painter.setPen(inkOn(left));
        painter.drawText(QPointF(l.left() + 0.05 * cell, l.top() + 0.04 * cell + metrics.ascent()),
                         QString::number(rankOf(left) + 1));
    }
}

} // namespace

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
    // 1. Squares; a1 is dark.
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file)
            painter.fillRect(rect(square(file, rank)), QColor::fromRgba((file + rank) % 2 != 0 ? theme.light : theme.dark));
    // 2. Last move.
    if (paint.lastMove) {
        painter.fillRect(rect(moveFrom(*paint.lastMove)), QColor::fromRgba(theme.lastMove));
        painter.fillRect(rect(moveTo(*paint.lastMove)), QColor::fromRgba(theme.lastMove));
    }
    // 3. Selection.
    if (paint.selected) painter.fillRect(rect(*paint.selected), QColor::fromRgba(theme.selection));
    // 4. Drag target, legal or not.
    if (paint.dragOrigin && paint.hover && *paint.hover != *paint.dragOrigin) {
        const double inset = 0.02 * cell;
        painter.setPen(QPen(QColor::fromRgba(theme.selection), 0.06 * cell));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect(*paint.hover).adjusted(inset, inset, -inset, -inset));
    }
    // 5. Check glow on the king of the side to move.
    if (position.inCheck()) {
        const QRectF k = rect(position.king(position.turn()));
        QRadialGradient glow(k.center(), k.width() / 2);
        QColor c = QColor::fromRgba(theme.check);
        glow.setColorAt(0.0, c);
        c.setAlphaF(0.55f);
        glow.setColorAt(0.45, c);
        c.setAlphaF(0.0f);
        glow.setColorAt(1.0, c);
        painter.fillRect(k, glow);
    }
    // 6. Coordinates.
    paintCoordinates(painter, side, paint);
    // 7. Pieces, except those the drag or the animation draws.
    std::optional<Square> rookTo;
    if (paint.animated && (moveFlags(*paint.animated) & kFlagCastle) != 0) {
        const Square to = moveTo(*paint.animated);
        rookTo = square(fileOf(to) == 6 ? 5 : 3, rankOf(to));
    }
    for (int rank = 0; rank < 8; ++rank) {
        for (int file = 0; file < 8; ++file) {
            const Square sq = square(file, rank);
            const Piece piece = position.pieceAt(sq);
            if (piece == 0) continue;
            if (paint.dragOrigin && sq == *paint.dragOrigin) continue;
            if (paint.animated && sq == moveTo(*paint.animated)) continue;
            if (rookTo && sq == *rookTo) continue;
            pieces.paint(painter, rect(sq), piece);
        }
    }
    // 8. The animated move.
    if (paint.animated) {
        const Move m = *paint.animated;
        const double t = std::clamp(paint.progress, 0.0, 1.0);
        const Square to = moveTo(m);
        if (moveCaptured(m) != 0) {
            Square where = to;
            if ((moveFlags(m) & kFlagEnPassant) != 0) where = pieceColor(moveCaptured(m)) == kWhite ? to + 16 : to - 16;
            painter.save();
            painter.setOpacity(1 - t);
            pieces.paint(painter, rect(where), moveCaptured(m));
            painter.restore();
        }
        pieces.paint(painter, lerpRect(rect(moveFrom(m)), rect(to), t), position.pieceAt(to));
        if (rookTo) {
            const Square rookFrom = square(fileOf(to) == 6 ? 7 : 0, rankOf(to));
            pieces.paint(painter, lerpRect(rect(rookFrom), rect(*rookTo), t), position.pieceAt(*rookTo));
        }
    }
    // 9. Target marks.
    painter.setBrush(Qt::NoBrush);
    for (const Move m : paint.targets) {
        const QPointF c = rect(moveTo(m)).center();
        if (isCapture(m)) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor::fromRgba(theme.moveHint), 0.085 * cell));
            painter.drawEllipse(c, 0.44 * cell, 0.44 * cell);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(theme.moveHint));
            painter.drawEllipse(c, 0.16 * cell, 0.16 * cell);
        }
    }
    // The keyboard cursor, only while the board has the focus.
    if (paint.cursor) {
        const QRectF c = rect(*paint.cursor).adjusted(3, 3, -3, -3);
        QPainterPath ring;
        ring.addRoundedRect(c, 4, 4);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(255, 255, 255, 230), 5));
        painter.drawPath(ring);
        painter.setPen(QPen(QColor::fromRgba(paint.cursorColor), 2.5));
        painter.drawPath(ring);
    }
    // 10. The lifted piece and its shadow.
    if (paint.dragOrigin && paint.dragPoint) {
        const QPointF p = *paint.dragPoint;
        const QPointF shadow(p.x(), p.y() + 0.18 * cell);
        const QRectF oval(shadow.x() - 0.4 * cell, shadow.y() - 0.14 * cell, 0.8 * cell, 0.28 * cell);
        if (paint.shadows != nullptr)
            paint.shadows->paint(painter, oval, 6, 0x40000000);
        else
            paintBlurredOval(painter, oval, 6, 0x40000000);
        const double s = 1.25 * cell;
        const QPointF centre(p.x(), p.y() - 0.35 * cell);
        pieces.paint(painter, QRectF(centre.x() - s / 2, centre.y() - s / 2, s, s), position.pieceAt(*paint.dragOrigin));
    }
    painter.restore();
}

} // namespace kavo::chess
