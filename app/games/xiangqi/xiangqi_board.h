// The interactive xiangqi board: shows a position it is given, lets the user pick up an own piece by tap,
// drag or the keyboard cursor, shows its legal targets, hands one legal move to its owner, and tells in a
// short toast why a move is refused ("the horse's leg is blocked"). One new move animates over 170 ms, a
// move that gives check stamps "Check!" on the board; undo, a new game or several moves at once show the
// new position at once. It keeps its own copy of the position and compares the ply count and last move.
#pragma once

#include "games/shell/game_board_view.h"
#include "games/xiangqi/xiangqi_board_painter.h"
#include "games/xiangqi/xiangqi_position.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kavo {
class VeradAnimation;
}

namespace kavo::xiangqi {

enum class XiangqiIllegal;

// The text key of a refusal reason, or empty when the refusal shows no toast.
[[nodiscard]] QString xiangqiIllegalKey(std::optional<XiangqiIllegal> reason);

class XiangqiBoardView final : public GameBoardViewOf<XiangqiPosition, Move> {
    Q_OBJECT
public:
    static constexpr int kMoveMillis = 170;
    static constexpr int kStampMillis = 825;
    static constexpr int kToastMillis = 2000;

    explicit XiangqiBoardView(GameFeedback* feedback, QWidget* parent = nullptr);
    ~XiangqiBoardView() override;

    // The owner's new inputs: one new ply with a new last move animates.
    void setPosition(const XiangqiPosition& position, std::optional<Move> lastMove);
    // The side the user may move now; none while the user may not move.
    void setSide(std::optional<Side> side);
    // Shown when the user touches a piece while not allowed to move; none shows nothing.
    void setWaitText(std::optional<QString> text);
    [[nodiscard]] std::optional<Move> animatedMove() const;
    [[nodiscard]] bool stampShown() const;
    [[nodiscard]] double stampValue() const;
    [[nodiscard]] bool toastShown() const;
    [[nodiscard]] const QString& toastText() const { return toastText_; }
    [[nodiscard]] double toastOpacity() const;

    // The board within the widget, and a square's point in widget coordinates.
    [[nodiscard]] QRectF boardRect() const override;
    [[nodiscard]] XiangqiGeometry geometry() const;
    [[nodiscard]] QPointF pointOf(Square square) const;
    // The toast's pill in widget coordinates (empty while none shows).
    [[nodiscard]] QRectF toastRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] std::optional<int> squareAt(QPointF point) const override;
    [[nodiscard]] int squareOfCell(QPoint cell) const override;
    [[nodiscard]] QPoint cellOfSquare(int square) const override;
    [[nodiscard]] bool canMove() const override;
    [[nodiscard]] bool isOwn(int square) const override;
    bool tryMove(int destination) override;
    // Plays the illegal cue and tells why in the toast.
    void refuse(int from, int to) override;
    [[nodiscard]] QString squareDescription(int square) const override;
    [[nodiscard]] bool tapTaken(int square) override;
    void showToast(const QString& text);
    void paintStamp(QPainter& painter, const QRectF& board, double cell);
    void paintToast(QPainter& painter, const QRectF& board, double cell);

    std::optional<Side> side_;
    std::optional<QString> waitText_;
    int shownPly_ = 0;
    std::optional<Move> moving_;
    QString toastText_;
    XiangqiBoardCaches caches_;
    VeradAnimation* move_;
    VeradAnimation* stamp_;
    VeradAnimation* toast_;
};

} // namespace kavo::xiangqi
