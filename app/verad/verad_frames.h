// The after-frame scheduler: work that must run once after the next paint of a window (a control that
// measures itself, a switch that springs back after its owner answered), and the pump that makes
// "after the next frame" a deterministic step in tests.
#pragma once

#include <functional>

class QWidget;

namespace kavo {

struct VeradFrames final {
    VeradFrames() = delete;

    // Runs fn once, right after the next paint of the context's window, unless the context is gone by
    // then; asks the context for a repaint so that a frame comes.
    static void afterNextFrame(QWidget* context, std::function<void()> fn);

    // Ends a frame now in every window with waiting work: paints what is dirty and runs the work queued
    // before this call (work queued by that work waits for the following frame). Returns how many ran.
    static int pump();

    // Work waiting for a frame, in all windows.
    [[nodiscard]] static int pending();
};

} // namespace kavo
