// The interactive xiangqi board: shows a position it is given, lets the user pick up an own piece by tap,
// drag or the keyboard cursor, shows its legal targets, hands one legal move to its owner, and tells in a
// short toast why a move is refused ("the horse's leg is blocked"). One new move animates over 170 ms, a
// move that gives check stamps "Check!" on the board; undo, a new game or several moves at once show the
// new position at once. It keeps its own copy of the position and compares the ply count and last move.
#pragma once

#include "games/shell/board_key_cursor.h"
#include "games/shell/board_pointer.h"
#include "games/xiangqi/xiangqi_board_painter.h"
#include "games/xiangqi/xiangqi_position.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kavo {
class BoardRaster;
class GameFeedback;
class VeradAnimation;
} // namespace kavo

namespace kavo::xiangqi {

enum class XiangqiIllegal;

// The text key of a refusal reason, or empty when the refusal shows no toast.
[[nodiscard]] QString xiangqiIllegalKey(std::optional<XiangqiIllegal> reason);

class XiangqiBoardView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMoveMillis = 170;
    static constexpr int kStampMillis = 825;
    static constexpr int kToastMillis = 2000;

    explicit XiangqiBoardView(GameFeedback* feedback, QWidget* parent = nullptr);
    ~XiangqiBoardView() override;

    // The owner's new inputs: one new ply with a new last move animates.
    void setPosition(const XiangqiPosition& position, std::optional<Move> lastMove);
    void setOrientation(int orientation);
    // The side the user may move now; none while the user may not move.
    void setSide(std::optional<Side> side);
    // Shown when the user touches a piece while not allowed to move; none shows nothing.
    void setWaitText(std::optional<QString> text);
    // What the board announces (its accessible description).
    void setSemanticLabel(const QString& label);
    void setOnMove(std::function<void(Move)> onMove) { onMove_ = std::move(onMove); }
    // What a tap on the square does.
    void tapSquare(Square square);

    [[nodiscard]] int orientation() const { return orientation_; }
    [[nodiscard]] std::optional<Square> selected() const { return selected_; }
    [[nodiscard]] const std::vector<Move>& targets() const { return targets_; }
    [[nodiscard]] std::optional<Move> animatedMove() const;
    [[nodiscard]] const XiangqiPosition& position() const { return position_; }
    [[nodiscard]] bool stampShown() const;
    [[nodiscard]] double stampValue() const;
    [[nodiscard]] bool toastShown() const;
    [[nodiscard]] const QString& toastText() const { return toastText_; }
    [[nodiscard]] double toastOpacity() const;
    [[nodiscard]] Square cursorSquare() const;
    [[nodiscard]] bool showsCursor() const;
    [[nodiscard]] BoardRaster& raster() const { return *raster_; }

    // The board within the widget, and a square's point in widget coordinates.
    [[nodiscard]] QRectF boardRect() const;
    [[nodiscard]] XiangqiGeometry geometry() const;
    [[nodiscard]] QPointF pointOf(Square square) const;
    // The toast's pill in widget coordinates (empty while none shows).
    [[nodiscard]] QRectF toastRect() const;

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
    void explain(Square from, Square to);
    void showToast(const QString& text);
    void panStart(QPointF point);
    void panUpdate(QPointF point);
    void panEnd();
    void announceCursor();
    void paintStamp(QPainter& painter, const QRectF& board, double cell);
    void paintToast(QPainter& painter, const QRectF& board, double cell);
    [[nodiscard]] std::optional<Square> squareAt(QPointF point) const;

    GameFeedback* feedback_;
    std::function<void(Move)> onMove_;
    XiangqiPosition position_;
    int orientation_ = kRed;
    std::optional<Side> side_;
    std::optional<QString> waitText_;
    std::optional<Move> lastMove_;
    int shownPly_ = 0;
    std::optional<Square> selected_;
    std::vector<Move> targets_;
    std::optional<Square> dragOrigin_;
    std::optional<QPointF> dragPoint_; // in board coordinates
    std::optional<Square> hover_;
    std::optional<Move> moving_;
    QString toastText_;
    BoardRaster* raster_;
    VeradAnimation* move_;
    VeradAnimation* stamp_;
    VeradAnimation* toast_;
    BoardKeyCursor cursor_;
    bool keyboardFocus_ = false;
    BoardPointer pointer_;
};

} // namespace kavo::xiangqi
