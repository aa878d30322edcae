// Size and place of the main window, from the work area of the primary screen and its scale.
#include "runner/common/window_placement.h"

#include <algorithm>
#include <cmath>

namespace kavo::runner {
namespace {

constexpr int kMargin = 48;
constexpr int kLargestWidth = 1200;
constexpr int kLargestHeight = 800;

// Truncates toward zero, clamped to the int range, so a strange scale cannot make the cast undefined.
int truncated(double value)
{
    if (!std::isfinite(value)) return 0;
    return int(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

double usableScale(double scale)
{
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

// The work area's width and height in logical pixels, never below 1.
WindowSize logicalArea(const WorkArea& area, double scale)
{
    return {std::max(truncated((double(area.right) - area.left) / scale), 1),
            std::max(truncated((double(area.bottom) - area.top) / scale), 1)};
}

} // namespace

WindowSize mainWindowMinimum(const WorkArea& area, double scale)
{
    const WindowSize logical = logicalArea(area, usableScale(scale));
    // The margin is the room of the title bar and frame: a short area keeps it, or the framed window
    // would be taller than the screen.
    return {std::min(kMinimumWindowWidth, logical.width),
            std::min(kMinimumWindowHeight, std::max(logical.height - kMargin, 1))};
}

WindowPlacement mainWindowPlacement(const WorkArea& area, double scale)
{
    scale = usableScale(scale);
    const WindowSize logical = logicalArea(area, scale);
    const int logicalWidth = logical.width;
    const int logicalHeight = logical.height;
    const int logicalLeft = truncated(area.left / scale);
    const int logicalTop = truncated(area.top / scale);

    WindowPlacement placement;
    placement.minimum = mainWindowMinimum(area, scale);
    placement.width = std::max(std::min(logicalWidth - kMargin, kLargestWidth), placement.minimum.width);
    placement.height = std::max(std::min(logicalHeight - kMargin, kLargestHeight), placement.minimum.height);
    // C++ integer division truncates toward zero, as the centring wants.
    placement.x = truncated((logicalWidth - placement.width) / 2 + area.left / scale);
    placement.y = truncated((logicalHeight - placement.height) / 2 + area.top / scale);
    placement.x = std::max(placement.x, logicalLeft);
    placement.y = std::max(placement.y, logicalTop);
    return placement;
}

} // namespace kavo::runner
