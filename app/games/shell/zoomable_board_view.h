// The view a zoomable placement board (go, gomoku, hex) stands on: the zoomable frame filling it with the
// keyboard's focus, the board raster on the games' clock, the keyboard cursor from the board's centre with
// its keys, the hold on the page's preview with a point previewed before it is placed under confirm-moves,
// the refusal flash, and the texts and redraw after a change of language, font or palette. The board adds its
// layers, its other animations and what a tap or a key does.
#pragma once

#include "games/shell/board_key_cursor.h"
#include "games/shell/board_preview_controller.h"
#include "games/shell/zoomable_board_keys.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace kavo {

class BoardRaster;
class GameFeedback;
class VeradAnimation;
class ZoomableBoard;
struct ZoomableBoardLook;

class ZoomableBoardView : public QWidget {
public:
    static constexpr std::chrono::milliseconds kFlash{350};

    // The preview's hook is withdrawn and the raster released.
    ~ZoomableBoardView() override;

    [[nodiscard]] ZoomableBoard* frame() const { return frame_; }
    [[nodiscard]] bool zoomed() const;

protected:
    // A board of side × side points; the raster runs on the feedback's clock (the system's without one).
    ZoomableBoardView(const ZoomableBoardLook& look, const GameFeedback* feedback, int side, QWidget* parent);

    // The cursor's keys: Enter or Space acts on the cursor's point, Escape cancels, the point's name is told;
    // step: the arrows' steps for a cursor of the board's own (none: the grid cursor).
    void holdKeys(std::function<void()> activate, std::function<void()> cancel, std::function<QString()> cursorName,
                  std::function<void(QPoint)> step = {});
    // Whether the keyboard was used since the pointer last was: the board then marks the cursor.
    [[nodiscard]] bool keysUsed() const { return keys_ && keys_->used(); }
    // The same on the focused board: where the cursor is marked while a piece may be placed.
    [[nodiscard]] bool keysOnFocus() const;
    // A point the user may play: previewed first while it must be confirmed (with the select cue), else handed
    // to onPlace, the board's description's member, read after the preview's change.
    void previewOrPlace(int point, bool mustConfirm, GameFeedback* feedback, const std::function<void(int)>& onPlace);
    // A refused point: the flash runs over it with the illegal cue when flash holds; the preview is cleared.
    void refusePoint(int point, bool flash, GameFeedback* feedback);
    // A refused point of a rejection whose values include notYourTurn (no flash for it), told to the page;
    // told is a copy, as telling may hand the board a new description.
    template <typename Rejection>
    void refuseAndTell(int point, Rejection rejection, GameFeedback* feedback, std::function<void(int, Rejection)> told)
    {
        refusePoint(point, rejection != Rejection::notYourTurn, feedback);
        if (told) told(point, rejection);
    }
    // The point the flash runs over, while it runs.
    [[nodiscard]] std::optional<int> flashedPoint() const;
    // Plays the point, or refuses it; confirmed: the preview's confirmation.
    virtual void tryPlace(int point, bool confirmed) = 0;
    // The texts in the view's language (its accessible name, the fit button's tip).
    virtual void retitle() = 0;
    // Repaints what changed.
    virtual void refresh() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The frame fills the view.
    void resizeEvent(QResizeEvent* event) override;

    ZoomableBoard* const frame_;
    BoardRaster* const raster_;
    BoardKeyCursor cursor_;
    std::optional<ZoomableBoardKeys> keys_;
    BoardPreviewLink link_{this, [this] { refresh(); }, [this] { confirmPreview(); }};
    // The refusal flash, made by the board on the layer that shows it, and the point it runs over.
    VeradAnimation* flash_ = nullptr;
    std::optional<int> flashPoint_;

private:
    void confirmPreview();
};

} // namespace kavo
