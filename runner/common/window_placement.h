// Size and place of the main window, from the work area of the primary screen and its scale.
#pragma once

namespace kavo::runner {

// A work area in physical pixels, as the screen reports it.
struct WorkArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A size in logical pixels (96 per inch).
struct WindowSize {
    int width = 0;
    int height = 0;
};

// Origin and size in logical pixels, and the smallest size the user can drag the window to.
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    WindowSize minimum;
};

inline constexpr int kMinimumWindowWidth = 380;
inline constexpr int kMinimumWindowHeight = 600;

// The smallest window: 380 x 600, but never more than the work area, so a small screen at a large
// scale (1600 x 1000 at 200 % leaves 500 logical pixels) keeps the whole window on it.
[[nodiscard]] WindowSize mainWindowMinimum(const WorkArea& area, double scale);

// The main window: the work area less a margin of 48, at most 1200 x 800 and at least the minimum
// above, centred in the work area. `scale` is dots per inch over 96. The window never reaches past
// the work area, so the title bar and the bottom edge stay in reach.
[[nodiscard]] WindowPlacement mainWindowPlacement(const WorkArea& area, double scale);

} // namespace kavo::runner
