// The view a zoomable placement board (go, gomoku, hex) stands on: the zoomable frame filling it with the
// keyboard's focus, the board raster on the games' clock, the keyboard cursor from the board's centre with
// its keys, and the texts and redraw after a change of language, font or palette. The board adds its layers,
// animations and what a tap or a key does.
#pragma once

#include "games/shell/board_key_cursor.h"
#include "games/shell/zoomable_board_keys.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kavo {

class BoardRaster;
class GameFeedback;
class ZoomableBoard;
struct ZoomableBoardLook;

class ZoomableBoardView : public QWidget {
public:
    [[nodiscard]] ZoomableBoard* frame() const { return frame_; }
    [[nodiscard]] bool zoomed() const;

protected:
    // A board of side × side points; the raster runs on the feedback's clock (the system's without one).
    ZoomableBoardView(const ZoomableBoardLook& look, const GameFeedback* feedback, int side, QWidget* parent);

    // The cursor's keys: Enter or Space acts on the cursor's point, Escape cancels, the point's name is told.
    void holdKeys(std::function<void()> activate, std::function<void()> cancel, std::function<QString()> cursorName);
    // Whether the keyboard was used since the pointer last was: the board then marks the cursor.
    [[nodiscard]] bool keysUsed() const { return keys_ && keys_->used(); }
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
};

} // namespace kavo
