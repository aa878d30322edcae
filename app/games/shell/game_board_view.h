// What every interactive board of a two-player game does alike, whatever it draws: it lets the user pick
// up an own piece by tap, drag or the keyboard cursor (arrows, Enter or Space, Escape), shows the chosen
// piece's targets, hands a move to the game's board when a target is chosen and has it refuse the rest,
// tells a tap from a drag, shows the cursor only after keyboard use, and announces the square under the
// cursor to assistive technology, and keeps the raster its still images are kept in, on the games' clock. The
// game's board brings its geometry, its moves and its painting.
#pragma once

#include "games/shell/board_interaction_paint.h"
#include "games/shell/board_key_cursor.h"
#include "games/shell/board_pointer.h"

#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace kavo {

class BoardRaster;
class GameFeedback;

class GameBoardView : public QWidget {
    Q_OBJECT
public:
    [[nodiscard]] int orientation() const { return orientation_; }
    // 0 puts the first player at the bottom, anything else the second; the cursor stays on its square.
    void setOrientation(int orientation);
    [[nodiscard]] std::optional<int> selected() const { return selected_; }
    [[nodiscard]] int cursorSquare() const { return squareOfCell(cursor_.cell()); }
    [[nodiscard]] bool showsCursor() const;
    // What the board announces (its accessible description).
    void setSemanticLabel(const QString& label);
    // What a tap on the square does: picks an own piece up or puts it down, moves to a target, refuses
    // the rest.
    void tapSquare(int square);
    // The kept images of the squares and the pieces.
    [[nodiscard]] BoardRaster& raster() const { return *raster_; }

protected:
    GameBoardView(GameFeedback* feedback, int columns, int rows, QPoint cursorStart, QWidget* parent);

    // The game's part.
    [[nodiscard]] virtual std::optional<int> squareAt(QPointF point) const = 0;
    [[nodiscard]] virtual int squareOfCell(QPoint cell) const = 0;
    [[nodiscard]] virtual QPoint cellOfSquare(int square) const = 0;
    [[nodiscard]] virtual bool canMove() const = 0;
    [[nodiscard]] virtual bool isOwn(int square) const = 0;
    virtual void pickTargets(int square) = 0;   // the legal moves from the square
    virtual void dropTargets() = 0;
    // Plays the target on the destination; false when it is none.
    virtual bool tryMove(int destination) = 0;
    // A move from `from` to `to` that is no target.
    virtual void refuse(int from, int to) = 0;
    // The text for the square under the cursor: its name and the piece on it.
    [[nodiscard]] virtual QString squareDescription(int square) const = 0;
    // A tap the board swallows before it reaches the pieces (a picker open, the user may not move).
    [[nodiscard]] virtual bool tapTaken(int square) { return !canMove(); }
    // A key the board's own overlay takes first (a picker's choices).
    [[nodiscard]] virtual bool keyTaken(QKeyEvent& event) { return false; }
    // Whether a drag may start now.
    [[nodiscard]] virtual bool dragAllowed() const { return canMove(); }
    // A tap at a point of the widget.
    virtual void tap(QPointF point);

    void select(int square);
    void clearSelection();
    void announceCursor();
    [[nodiscard]] GameFeedback* feedback() const { return feedback_; }
    void play(bool illegal);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    int orientation_ = 0;
    std::optional<int> selected_;
    std::optional<int> dragOrigin_;
    std::optional<QPointF> dragPoint_; // in board coordinates
    std::optional<int> hover_;
    BoardKeyCursor cursor_;
    BoardRaster* const raster_;

private:
    void panStart(QPointF point);
    void panUpdate(QPointF point);
    void panEnd();
    // The board's rectangle within the widget: drags are kept in its coordinates.
    [[nodiscard]] virtual QRectF boardRect() const = 0;

    GameFeedback* feedback_;
    bool keyboardFocus_ = false;
    BoardPointer pointer_;
};

// The same over a game's position and moves: the board keeps its own copy of the position it is given, the
// last move, the chosen piece's legal targets and the owner's move callback.
template <typename Position, typename Move>
class GameBoardViewOf : public GameBoardView {
public:
    void setOnMove(std::function<void(Move)> onMove) { onMove_ = std::move(onMove); }
    [[nodiscard]] const std::vector<Move>& targets() const { return targets_; }
    [[nodiscard]] const Position& position() const { return position_; }

protected:
    using GameBoardView::GameBoardView;

    // Hands the chosen move to the owner.
    void hand(Move move)
    {
        if (onMove_) onMove_(move);
    }
    // The interaction's part of the painter's inputs; the cursor only while it shows.
    void fillPaint(BoardInteractionPaint<Position, Move>& paint, QRgb cursorColor) const
    {
        paint.position = &position_;
        paint.orientation = orientation_;
        paint.lastMove = lastMove_;
        paint.selected = selected_;
        paint.dragOrigin = dragOrigin_;
        paint.hover = hover_;
        paint.targets = targets_;
        paint.dragPoint = dragPoint_;
        if (showsCursor()) {
            paint.cursor = cursorSquare();
            paint.cursorColor = cursorColor;
        }
    }

    Position position_;
    std::optional<Move> lastMove_;
    std::vector<Move> targets_;

private:
    void pickTargets(int square) override
    {
        const auto moves = position_.legalMovesFrom(square);
        targets_.assign(moves.begin(), moves.end());
    }
    void dropTargets() override { targets_.clear(); }

    std::function<void(Move)> onMove_;
};

} // namespace kavo
