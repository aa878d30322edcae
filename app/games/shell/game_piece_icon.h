// A square of a given side showing one piece of a board game, painted by the game.
#pragma once

#include <QWidget>

class QPainter;

namespace kavo {

class GamePieceIcon : public QWidget {
public:
    [[nodiscard]] int piece() const { return piece_; }
    // Another piece repaints; the same one does nothing.
    void setPiece(int piece);

protected:
    GamePieceIcon(int piece, int side, QWidget* parent);
    void paintEvent(QPaintEvent* event) final;
    // The piece within the icon's rectangle.
    virtual void paintPiece(QPainter& painter, int piece) = 0;

private:
    int piece_;
};

} // namespace kavo
