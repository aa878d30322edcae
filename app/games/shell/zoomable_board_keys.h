// The keyboard of a board on a ZoomableBoard: the cursor's keys (Enter or Space acts on the cursor's point,
// Escape cancels), the zoom keys, keyboard focus noticed, and the cursor point's name kept as the frame's
// accessible name, told to assistive technology while the frame has focus.
#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QEvent;
class QObject;

namespace kavo {

class BoardKeyCursor;
class ZoomableBoard;

class ZoomableBoardKeys {
public:
    struct Hooks {
        std::function<void()> activate;
        std::function<void()> cancel;
        // The accessible name of the cursor's point.
        std::function<QString()> cursorName;
        // Repaints what the keyboard mark and the cursor change.
        std::function<void()> refresh;
        // A cursor that walks by the board's own geometry (Chinese checkers' holes) takes each arrow key's
        // step (-1, 0 or 1 across and down) here; empty: the grid cursor moves.
        std::function<void(QPoint step)> step;
    };

    ZoomableBoardKeys(ZoomableBoard& frame, BoardKeyCursor& cursor, Hooks hooks);

    // An event of the board's frame, from the board's event filter; true when the keys used it up.
    bool filter(QObject* watched, QEvent* event);
    // Whether the keyboard was used since the pointer last was (the board then marks the cursor).
    [[nodiscard]] bool used() const { return used_; }
    void forget() { used_ = false; }
    void announce();

private:
    bool key(QEvent& event);

    ZoomableBoard& frame_;
    BoardKeyCursor& cursor_;
    Hooks hooks_;
    bool used_ = false;
};

} // namespace kavo
