// What every interactive board of a two-player game does alike, whatever it draws: it lets the user pick
// up an own piece by tap, drag or the keyboard cursor (arrows, Enter or Space, Escape), shows the chosen
// piece's targets, hands a move to the game's board when a target is chosen and has it refuse the rest,
// tells a tap from a drag, shows the cursor only after keyboard use, and announces the square under the
// cursor to assistive technology. The game's board brings its geometry, its moves and its painting.
#pragma once

#include "games/shell/board_key_cursor.h"
#include "games/shell/board_pointer.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace kavo {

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

} // namespace kavo
