// The zoomable board a stone is placed on (go, gomoku, hex), over its description: the description held
// and taken anew (the page's preview held, a preview the new one leaves unplayable cleared after the
// frame), a tap or the cursor's key played or refused (out of turn, on a taken point, for the game's own
// reason), the refusal told to the page, and the keyboard's cursor forgotten at a tap and unmarked once the
// game is over. The game writes its board's points and pieces, its own refusals and what a new description
// starts.
#pragma once

#include "games/shell/zoomable_board_view.h"

#include <optional>
#include <utility>

namespace kavo {

// Inputs: the game's description, a BoardPlacementInputs.
template <typename Inputs>
class ZoomablePlacementViewOf : public ZoomableBoardView {
public:
    using Rejection = typename Inputs::Rejection;

    // The page's new description, compared with the one before.
    void setInputs(Inputs next)
    {
        const Inputs old = std::exchange(inputs_, normalised(std::move(next)));
        if (inputs_.controller != link_.controller()) link_.hold(inputs_.controller);
        adopt(old);
        link_.clearWhenStale([this](int point) { return !inputs_.toPlay || !emptyPoint(point); });
        refresh();
    }
    [[nodiscard]] const Inputs& inputs() const { return inputs_; }

protected:
    // inputs: normalised already; a reference, so that the other arguments may read what it is made from.
    ZoomablePlacementViewOf(const ZoomableBoardLook& look, int side, Inputs&& inputs, QWidget* parent)
        : ZoomableBoardView(look, inputs.feedback, side, parent), inputs_(std::move(inputs))
    {
    }

    // The board's points, and the piece on one (0: none).
    [[nodiscard]] virtual int points() const = 0;
    [[nodiscard]] virtual int pieceAt(int point) const = 0;
    // The game's own refusal of an empty point (gomoku's forbidden points, go's ko and suicide).
    [[nodiscard]] virtual std::optional<Rejection> refusal(int) const { return std::nullopt; }
    // A description as the board shows it (go's and hex's sizes held to theirs, with a board of that size).
    [[nodiscard]] virtual Inputs normalised(Inputs inputs) const { return inputs; }
    // What the new description starts (animations, the cursor, texts), compared with the old one.
    virtual void adopt(const Inputs& old) = 0;

    // The keyboard's cursor is marked while the keys are used on the focused board of a game in play.
    [[nodiscard]] bool cursorShown() const { return keysOnFocus() && !inputs_.finished; }
    // A point of the board without a piece.
    [[nodiscard]] bool emptyPoint(int point) const { return point >= 0 && point < points() && pieceAt(point) == 0; }
    // A tap of the pointer hides the keyboard's cursor.
    void forgetKeys()
    {
        if (!keys_ || !keys_->used()) return;
        keys_->forget();
        refresh();
    }
    void tryPlace(int point, bool confirmed = false) override
    {
        if (point < 0 || point >= points()) return;
        if (!inputs_.toPlay) return reject(point, Rejection::notYourTurn);
        if (pieceAt(point) != 0) return reject(point, Rejection::occupied);
        if (const std::optional<Rejection> why = refusal(point)) return reject(point, *why);
        previewOrPlace(point, inputs_.confirmMoves && !confirmed, inputs_.feedback, inputs_.onPlace);
    }
    void reject(int point, Rejection rejection) { refuseAndTell(point, rejection, inputs_.feedback, inputs_.onRejected); }

    Inputs inputs_;
};

} // namespace kavo
