// The measures the settings views decide their arrangement by, as plain functions of the view they lie in.
#pragma once

#include <optional>

namespace kavo {

// A row with an icon stacks below 360 px when 16-point text scales beyond 22 px.
[[nodiscard]] bool veradSettingsRowStacked(double viewWidth, double textScale);
// A switch row stacks one pixel later: beyond 23 px.
[[nodiscard]] bool veradSettingsSwitchRowStacked(double viewWidth, double textScale);
// The profile card stacks below 360 px when 14-point text under the view's text scale exceeds 20 px (its
// texts themselves scale at most 1.4 times, which alone would never reach it).
[[nodiscard]] bool veradProfileCardStacked(double viewWidth, double textScale);
// A row's trailing value takes at most 38 % of min(view width, 720).
[[nodiscard]] double veradSettingsValueMaxWidth(double viewWidth);

// The page title: 34 pt in views at least 480 px high, else 22 pt; the text scale counts up to 1.3.
struct VeradSettingsTitleMetrics {
    double size = 34;
    double letterSpacing = -0.5;
    double lineHeight = 40;
};
[[nodiscard]] VeradSettingsTitleMetrics veradSettingsTitleMetrics(double viewHeight, double textScale);

// A row shows its chevron as asked, or, unasked, when it has a tap and nothing else at its end.
[[nodiscard]] bool veradSettingsChevronApplies(std::optional<bool> showChevron, bool hasTap, bool hasChecked,
                                               bool hasTrailing, bool destructive);

} // namespace kavo
