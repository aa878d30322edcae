// The interactive chess board: shows a position it is given through the board painter, lets the user pick
// a piece by tap, drag or the keyboard cursor, shows its legal targets, asks for the piece of a promotion,
// animates the last move over 140 ms and hands exactly one legal move to its owner. It keeps its own copy
// of the position, so an owner that changes its position in place cannot leave stale targets behind.
#pragma once

#include "games/chess/chess_board_painter.h"
#include "games/chess/chess_position.h"
#include "games/shell/game_board_view.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kavo {
class VeradAnimation;
}

namespace kavo::chess {

class ChessBoardView final : public GameBoardViewOf<ChessPosition, Move> {
    Q_OBJECT
public:
    static constexpr int kMoveMillis = 140;

    explicit ChessBoardView(GameFeedback* feedback, QWidget* parent = nullptr);
    ~ChessBoardView() override;

    // The owner's new inputs; the same last move over the same position changes nothing.
    void setPosition(const ChessPosition& position, std::optional<Move> lastMove);
    // The colour whose pieces the user may move now; none for a board that only shows.
    void setMovable(std::optional<int> color);
    [[nodiscard]] const std::vector<Move>& promotionChoices() const { return promotion_; }
    [[nodiscard]] std::optional<Move> animatedMove() const;

    // The board square within the widget and a square's rectangle in widget coordinates.
    [[nodiscard]] QRectF boardRect() const override;
    [[nodiscard]] QRectF squareRect(Square square) const;
    // The promotion choice of a piece type, in widget coordinates (empty while the picker is closed).
    [[nodiscard]] QRectF promotionRect(int type) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] std::optional<int> squareAt(QPointF point) const override;
    [[nodiscard]] int squareOfCell(QPoint cell) const override;
    [[nodiscard]] QPoint cellOfSquare(int square) const override;
    [[nodiscard]] bool canMove() const override;
    [[nodiscard]] bool isOwn(int square) const override;
    bool tryMove(int destination) override;
    void refuse(int, int) override { play(true); }
    [[nodiscard]] QString squareDescription(int square) const override;
    [[nodiscard]] bool tapTaken(int square) override { return !promotion_.empty() || !canMove(); }
    [[nodiscard]] bool keyTaken(QKeyEvent& event) override;
    [[nodiscard]] bool dragAllowed() const override { return canMove() && promotion_.empty(); }
    void tap(QPointF point) override;
    void commit(Move move);
    void tapPicker(QPointF point);
    // The open promotion picker over the board, in the board's coordinates.
    void paintPicker(QPainter& painter, const QRectF& board);
    void closePicker();
    [[nodiscard]] int pickerTopRow() const;

    std::string fen_;
    std::optional<int> movable_;
    std::optional<Move> animated_;
    std::vector<Move> promotion_;
    int promotionIndex_ = 0;
    VeradAnimation* anim_;
    SvgChessPieceSet pieces_;
    GameBlurredOvals shadows_;
};

} // namespace kavo::chess
