// The piece icon.
#include "games/shell/game_piece_icon.h"

#include <QPainter>

namespace kavo {

GamePieceIcon::GamePieceIcon(int piece, int side, QWidget* parent) : QWidget(parent), piece_(piece)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GamePieceIcon::setPiece(int piece)
{
    // The early return spares a repaint when the owner sets the same piece again on each refresh.
    if (piece == piece_) return;
    piece_ = piece;
    update();
}

void GamePieceIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The painter ends with this call, so paintPiece must not keep it.
    paintPiece(painter, piece_);
}

} // namespace kavo
