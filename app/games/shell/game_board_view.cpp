// The interaction every two-player board shares.
#include "games/shell/game_board_view.h"

#include "base/clock.h"
#include "games/shell/board_raster.h"
#include "games/shell/game_feedback.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_scope.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>

namespace kavo {

// The pointer sorts mouse input into the four callbacks: a tap goes through the virtual tap(), a
// drag through panStart, panUpdate and panEnd. Without feedback the raster runs on the system
// clock.
GameBoardView::GameBoardView(GameFeedback* feedback, int columns, int rows, QPoint cursorStart, QWidget* parent)
    : QWidget(parent), cursor_(columns, rows, cursorStart),
      raster_(new BoardRaster(feedback != nullptr ? feedback->clock() : systemClock(), this)), feedback_(feedback),
      pointer_({[this](QPointF p) { tap(p); }, [this](QPointF p) { panStart(p); }, [this](QPointF p) { panUpdate(p); },
                [this] { panEnd(); }})
{
    setFocusPolicy(Qt::StrongFocus);
    veradWatchScopes(this);
    connect(raster_, &BoardRaster::changed, this, qOverload<>(&QWidget::update));
}

void GameBoardView::setOrientation(int orientation)
{
    // Any non-zero value counts as 1, so going from 1 to 5 changes nothing.
    const int next = orientation != 0 ? 1 : 0;
    if (next == orientation_) return;
    // The square is read under the old orientation and turned back into a cell under the new one;
    // swapping these steps would lose the cursor's square.
    const int kept = cursorSquare();
    orientation_ = next;
    cursor_.setCell(cellOfSquare(kept));
    update();
}

bool GameBoardView::showsCursor() const { return hasFocus() && keyboardFocus_; }

void GameBoardView::setSemanticLabel(const QString& label) { setAccessibleDescription(label); }

void GameBoardView::play(bool illegal)
{
    if (feedback_ != nullptr) feedback_->play(illegal ? GameCue::illegal : GameCue::select);
}

void GameBoardView::select(int square)
{
    selected_ = square;
    pickTargets(square);
    play(false);
    update();
}

// Ends a running drag too: with dragOrigin_ empty, later panUpdate and panEnd calls return at
// once.
void GameBoardView::clearSelection()
{
    selected_.reset();
    dragOrigin_.reset();
    dragPoint_.reset();
    hover_.reset();
    dropTargets();
    update();
}

void GameBoardView::tap(QPointF point)
{
    if (const std::optional<int> square = squareAt(point)) tapSquare(*square);
}

void GameBoardView::tapSquare(int square)
{
    if (tapTaken(square)) return;
    // The move is tried before the own-piece test, so an own square that is also a target is moved
    // to, not picked up. The selected square itself is skipped, which lets a second tap put the
    // piece down.
    if (selected_ && square != *selected_ && tryMove(square)) return;
    if (isOwn(square)) {
        if (selected_ != square) select(square);
        else clearSelection();
        return;
    }
    if (!selected_) return;
    refuse(*selected_, square);
    clearSelection();
}

void GameBoardView::panStart(QPointF point)
{
    if (!dragAllowed()) return;
    const std::optional<int> square = squareAt(point);
    if (!square || !isOwn(*square)) return;
    // Dragging the piece already selected keeps its targets and plays no second cue.
    if (selected_ != square) select(*square);
    dragOrigin_ = square;
    hover_ = square;
    dragPoint_ = point - boardRect().topLeft();
    update();
}

void GameBoardView::panUpdate(QPointF point)
{
    if (!dragOrigin_) return;
    dragPoint_ = point - boardRect().topLeft();
    // Empty while the pointer is off the board, which panEnd reads as no drop.
    hover_ = squareAt(point);
    update();
}

void GameBoardView::panEnd()
{
    if (!dragOrigin_) return;
    // Copied out first because the drag state is cleared before the move is tried; selected_ stays
    // set for tryMove.
    const std::optional<int> hovered = hover_;
    const int origin = *dragOrigin_;
    dragOrigin_.reset();
    dragPoint_.reset();
    hover_.reset();
    update();
    // Dropped off the board or back on its square: the piece stays selected.
    if (!hovered || *hovered == origin) return;
    if (!tryMove(*hovered)) {
        refuse(origin, *hovered);
        clearSelection();
    }
}

void GameBoardView::mousePressEvent(QMouseEvent* event)
{
    // A press hides the cursor until a key the cursor takes, or focus gained by keyboard, shows it
    // again.
    keyboardFocus_ = false;
    pointer_.press(*event);
}

void GameBoardView::mouseMoveEvent(QMouseEvent* event) { pointer_.move(*event); }
void GameBoardView::mouseReleaseEvent(QMouseEvent* event) { pointer_.release(*event); }

void GameBoardView::keyPressEvent(QKeyEvent* event)
{
    if (!BoardKeyCursor::takes(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    keyboardFocus_ = true;
    // The overlay comes before the cursor, so a key it takes neither moves the cursor nor clears
    // the selection.
    if (keyTaken(*event)) {
        update();
        event->accept();
        return;
    }
    switch (cursor_.handle(*event)) {
    case BoardKeyCursor::Key::moved:
        announceCursor();
        update();
        break;
    case BoardKeyCursor::Key::activate: tapSquare(cursorSquare()); break;
    case BoardKeyCursor::Key::cancel:
        if (!selected_) {
            // Nothing to clear: Escape is the page's back.
            event->ignore();
            return;
        }
        clearSelection();
        break;
    // Repaints even so, since this key may have just made the cursor visible.
    case BoardKeyCursor::Key::none: update(); break;
    }
    event->accept();
}

void GameBoardView::focusInEvent(QFocusEvent* event)
{
    // Other focus reasons leave the flag as it was, and losing focus does not reset it either;
    // showsCursor() checks hasFocus() for that.
    if (veradIsKeyboardFocusReason(event->reason())) keyboardFocus_ = true;
    QWidget::focusInEvent(event);
    update();
}

void GameBoardView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void GameBoardView::announceCursor()
{
    const QString name = squareDescription(cursorSquare());
    // An unchanged text is not announced again.
    if (name == accessibleName()) return;
    setAccessibleName(name);
    if (hasFocus()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

} // namespace kavo
