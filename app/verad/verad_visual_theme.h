// The sixteen visual themes a user can pick, stored by name, each with its accent; and the token sets and
// theme accents they give in light and dark.
#pragma once

#include "verad/verad_tokens.h"

#include <QString>

#include <array>
#include <optional>

namespace kavo {

enum class AppVisualTheme {
    verad, aurora, peach, berry, sky, nocturne, candy, electric, cherry, lagoon, sunset, iris, citrus, retro,
    arctic, velvet,
};
inline constexpr int kAppVisualThemeCount = 16;

// Where the chosen theme is kept in the preferences (as the value's name).
inline constexpr const char* kAppVisualThemeKey = "app_visual_theme";

[[nodiscard]] AppVisualTheme appVisualThemeAt(int index); // declaration order; index below 16
// "velvet", and "AppVisualTheme.velvet" for the printable form.
[[nodiscard]] QString appVisualThemeName(AppVisualTheme theme);
[[nodiscard]] QString appVisualThemeText(AppVisualTheme theme);
// The theme of exactly that name; any other text, and none, gives verad.
[[nodiscard]] AppVisualTheme appVisualThemeFromName(const std::optional<QString>& name);

[[nodiscard]] QRgb appThemeAccent(AppVisualTheme theme);
[[nodiscard]] const VeradTokens& veradTokensFor(AppVisualTheme theme, bool dark);

// The three accent colours that screens read from the theme besides the tokens.
struct KavoThemeAccents {
    QRgb primary = 0;
    QRgb secondary = 0;
    QRgb tertiary = 0;
    friend bool operator==(const KavoThemeAccents&, const KavoThemeAccents&) = default;
};
// All three are the accent of veradTokensFor(theme, dark).
[[nodiscard]] KavoThemeAccents appThemeAccents(AppVisualTheme theme, bool dark);

} // namespace kavo
