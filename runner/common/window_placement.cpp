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

} // namespace

WindowPlacement mainWindowPlacement(const WorkArea& area, double scale)
{
    if (!std::isfinite(scale) || scale <= 0) scale = 1.0;
    const int logicalWidth = truncated((double(area.right) - area.left) / scale);
    const int logicalHeight = truncated((double(area.bottom) - area.top) / scale);
    const int logicalLeft = truncated(area.left / scale);
    const int logicalTop = truncated(area.top / scale);

    WindowPlacement placement;
    placement.width = std::max(std::min(logicalWidth - kMargin, kLargestWidth), kMinimumWindowWidth);
    placement.height = std::max(std::min(logicalHeight - kMargin, kLargestHeight), kMinimumWindowHeight);
    // C++ integer division truncates toward zero, as the centring wants.
    placement.x = truncated((logicalWidth - placement.width) / 2 + area.left / scale);
    placement.y = truncated((logicalHeight - placement.height) / 2 + area.top / scale);
    placement.x = std::max(placement.x, logicalLeft);
    placement.y = std::max(placement.y, logicalTop);
    return placement;
}

} // namespace kavo::runner
