// The settings measures.
#include "settings/verad_settings_rules.h"

#include <algorithm>

namespace kavo {

// Both comparisons are strict: a view of exactly 360 px, or a scale of 1.375 (exactly 22 px), does
// not stack.
bool veradSettingsRowStacked(double viewWidth, double textScale) { return viewWidth < 360 && 16 * textScale > 22; }

bool veradSettingsSwitchRowStacked(double viewWidth, double textScale)
{
    return viewWidth < 360 && 16 * textScale > 23;
}

bool veradProfileCardStacked(double viewWidth, double textScale)
{
    return viewWidth < 360 && 14 * textScale > 20;
}

// A 360 px view allows 136.8 px; from 720 px on the limit stays at 273.6.
double veradSettingsValueMaxWidth(double viewWidth) { return 0.38 * std::min(viewWidth, 720.0); }

VeradSettingsTitleMetrics veradSettingsTitleMetrics(double viewHeight, double textScale)
{
    // A scale of 2 counts as 1.3, giving 44.2 with a line height of 52 in a tall view. The letter
    // spacing is not scaled.
    const double scale = std::clamp(textScale, 0.0, 1.3);
    if (viewHeight >= 480) return {34 * scale, -0.5, 40 * scale};
    return {22 * scale, 0, 28 * scale};
}

bool veradSettingsChevronApplies(std::optional<bool> showChevron, bool hasTap, bool hasChecked, bool hasTrailing,
                                 bool destructive)
{
    // An explicit choice wins even for a destructive row or one without a tap.
    if (showChevron) return *showChevron;
    return hasTap && !hasChecked && !hasTrailing && !destructive;
}

} // namespace kavo
