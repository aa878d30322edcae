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

// Origin and size in logical pixels (96 per inch).
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline constexpr int kMinimumWindowWidth = 380;
inline constexpr int kMinimumWindowHeight = 600;

// The main window: the work area less a margin of 48, at most 1200 x 800 and at least 380 x 600,
// centred in the work area. `scale` is dots per inch over 96. The origin never lies above or left
// of the work area, so the title bar stays in reach when the minimum is larger than the area.
[[nodiscard]] WindowPlacement mainWindowPlacement(const WorkArea& area, double scale);

} // namespace kavo::runner
