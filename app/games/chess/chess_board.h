// The interactive chess board: shows a position it is given through the board painter, lets the user pick
// a piece by tap, drag or the keyboard cursor, shows its legal targets, asks for the piece of a promotion,
// animates the last move over 140 ms and hands exactly one legal move to its owner. It keeps its own copy
// of the position, so an owner that changes its position in place cannot leave stale targets behind.
#pragma once

#include "games/chess/chess_board_painter.h"
#include "games/chess/chess_position.h"
#include "games/shell/board_key_cursor.h"
#include "games/shell/board_pointer.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kavo {
class GameFeedback;
class VeradAnimation;
} // namespace kavo

namespace kavo::chess {

class ChessBoardView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMoveMillis = 140;

    explicit ChessBoardView(GameFeedback* feedback, QWidget* parent = nullptr);

    // The owner's new inputs; the same last move over the same position changes nothing.
    void setPosition(const ChessPosition& position, std::optional<Move> lastMove);
    void setOrientation(int orientation);
    // The colour whose pieces the user may move now; none for a board that only shows.
    void setMovable(std::optional<int> color);
    // What the board announces (its accessible description).
    void setSemanticLabel(const QString& label);
    void setOnMove(std::function<void(Move)> onMove) { onMove_ = std::move(onMove); }
    // What a tap on the square does.
    void tapSquare(Square square);

    [[nodiscard]] int orientation() const { return orientation_; }
    [[nodiscard]] std::optional<Square> selected() const { return selected_; }
    [[nodiscard]] const std::vector<Move>& targets() const { return targets_; }
    [[nodiscard]] const std::vector<Move>& promotionChoices() const { return promotion_; }
    [[nodiscard]] std::optional<Move> animatedMove() const;
    [[nodiscard]] const ChessPosition& position() const { return position_; }
    [[nodiscard]] Square cursorSquare() const;
    [[nodiscard]] bool showsCursor() const;

    // The board square within the widget and a square's rectangle in widget coordinates.
    [[nodiscard]] QRectF boardRect() const;
    [[nodiscard]] QRectF squareRect(Square square) const;
    // The promotion choice of a piece type, in widget coordinates (empty while the picker is closed).
    [[nodiscard]] QRectF promotionRect(int type) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    [[nodiscard]] bool canMove() const;
    [[nodiscard]] bool isOwn(Square square) const;
    void select(Square square);
    void clearSelection();
    bool tryMove(Square destination);
    void commit(Move move);
    void tap(QPointF point);
    void panStart(QPointF point);
    void panUpdate(QPointF point);
    void panEnd();
    void tapPicker(QPointF point);
    void closePicker();
    void announceCursor();
    [[nodiscard]] std::optional<Square> squareAt(QPointF point) const;
    [[nodiscard]] int pickerTopRow() const;

    GameFeedback* feedback_;
    std::function<void(Move)> onMove_;
    ChessPosition position_;
    std::string fen_;
    int orientation_ = kWhite;
    std::optional<int> movable_;
    std::optional<Move> lastMove_;
    std::optional<Square> selected_;
    std::vector<Move> targets_;
    std::optional<Square> dragOrigin_;
    std::optional<QPointF> dragPoint_; // in board coordinates
    std::optional<Square> hover_;
    std::optional<Move> animated_;
    std::vector<Move> promotion_;
    int promotionIndex_ = 0;
    VeradAnimation* anim_;
    BoardKeyCursor cursor_;
    bool keyboardFocus_ = false;
    BoardPointer pointer_;
};

} // namespace kavo::chess
