// The settings text styles.
#include "settings/verad_settings_styles.h"

#include "verad/verad_theme_scope.h"

namespace kavo {

// Each style is a copy of the theme's entry, so setting weight or colour leaves the theme itself
// unchanged. A colour given by the caller wins; otherwise the theme's token applies, read anew at
// each call.
VeradTextStyle veradSettingsTitleStyle(const QObject* context, std::optional<QRgb> color)
{
    const VeradAppTheme& theme = VeradThemeScope::of(context);
    VeradTextStyle style = theme.textTheme[VeradTextRole::bodyLarge];
    style.weight = 500;
    style.color = color.value_or(theme.tokens.ink);
    return style;
}

VeradTextStyle veradSettingsDetailStyle(const QObject* context, std::optional<QRgb> color)
{
    const VeradAppTheme& theme = VeradThemeScope::of(context);
    VeradTextStyle style = theme.textTheme[VeradTextRole::bodyMedium];
    style.color = color.value_or(theme.tokens.inkSecondary);
    return style;
}

} // namespace kavo
