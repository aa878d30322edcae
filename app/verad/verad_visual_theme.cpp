// The visual theme table and its lookups.
#include "verad/verad_visual_theme.h"

namespace kavo {
namespace {

// Maps each theme to a stored name and an accent, and derives token sets from that accent. Lookups
// by theme index the table directly, while lookup by name walks it and falls back to verad. The
// token and accent functions build on the same row, so one table edit reaches them all.
struct ThemeRow {
    const char* name;
    QRgb accent;
};

// Rows follow the declaration order of AppVisualTheme, because rowOf uses the enum value as index.
constexpr std::array<ThemeRow, kAppVisualThemeCount> kThemes{{
    {"verad", 0xFF4F46E5},  {"aurora", 0xFFB62A65},   {"peach", 0xFFB74E50}, {"berry", 0xFFA33F75},
    {"sky", 0xFF2E709A},    {"nocturne", 0xFF8A5D18}, {"candy", 0xFFBE247F}, {"electric", 0xFF3D55D7},
    {"cherry", 0xFFC12551}, {"lagoon", 0xFF007D77},   {"sunset", 0xFFB74325}, {"iris", 0xFF6F44AF},
    {"citrus", 0xFF8A6500}, {"retro", 0xFF4546AA},    {"arctic", 0xFF176E8E}, {"velvet", 0xFFA71D55},
}};

const ThemeRow& rowOf(AppVisualTheme theme) { return kThemes[static_cast<std::size_t>(theme)]; }

} // namespace

// The index is cast unchecked; the caller keeps it within 0..15.
AppVisualTheme appVisualThemeAt(int index) { return static_cast<AppVisualTheme>(index); }

QString appVisualThemeName(AppVisualTheme theme) { return QLatin1String(rowOf(theme).name); }

QString appVisualThemeText(AppVisualTheme theme) { return QStringLiteral("AppVisualTheme.") + appVisualThemeName(theme); }

AppVisualTheme appVisualThemeFromName(const std::optional<QString>& name)
{
    if (name) {
        for (int i = 0; i < kAppVisualThemeCount; ++i) {
            // The comparison is case-sensitive: "velvet" matches, "Velvet" ends at verad.
            if (*name == QLatin1String(kThemes[static_cast<std::size_t>(i)].name))
                return appVisualThemeAt(i);
        }
    }
    return AppVisualTheme::verad;
}

QRgb appThemeAccent(AppVisualTheme theme) { return rowOf(theme).accent; }

const VeradTokens& veradTokensFor(AppVisualTheme theme, bool dark)
{
    return VeradTokens::of(dark ? VeradBrightness::dark : VeradBrightness::light, appThemeAccent(theme));
}

KavoThemeAccents appThemeAccents(AppVisualTheme theme, bool dark)
{
    // Read from the token set, not from the table, so it follows the brightness asked for.
    const QRgb accent = veradTokensFor(theme, dark).accent;
    return {accent, accent, accent};
}

} // namespace kavo
