// Building the app theme from tokens, and its palette.
#include "verad/verad_app_theme.h"

#include "verad/verad_chat_font.h"
#include "verad/verad_color.h"

#include <QPalette>

namespace kavo {
namespace {

// Turns a token set into a complete theme: colour scheme, text themes and control looks, with an
// optional chat font and scale applied last. The light and dark entry points share one path and
// differ only in the brightness flag. The holder at the end keeps one built pair and compares
// settings in their normalized form to decide on a rebuild.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// A colour at alpha over a base colour.
QRgb blend(QRgb color, double alpha, QRgb base) { return veradOver(veradWithAlpha(color, alpha), base); }

// Maps tokens to scheme roles. Each container is mixed over the surface first, because the text
// colour on it is then fitted against that finished mix.
VeradColorScheme schemeOf(const VeradTokens& t)
{
    const bool dark = t.isDark();
    VeradColorScheme s;
    s.primary = t.accentFill;
    s.onPrimary = t.onAccent;
    s.primaryContainer = blend(t.accentFill, dark ? 0.16 : 0.12, t.surface);
    // The dark theme starts the fitting from the accent, the light one from the stronger-named
    // fill token, accentFill.
    s.onPrimaryContainer = dark ? veradEnsureContrast(t.accent, {s.primaryContainer}, true)
                                : veradEnsureContrast(t.accentFill, {s.primaryContainer}, false);
    s.secondary = t.positive;
    s.onSecondary = dark ? 0xFF052E16 : kWhite;
    s.secondaryContainer = blend(t.positive, dark ? 0.16 : 0.12, t.surface);
    s.onSecondaryContainer = veradEnsureContrast(t.positive, {s.secondaryContainer}, dark);
    s.error = t.danger;
    s.onError = dark ? 0xFF4C0519 : kWhite;
    s.errorContainer = blend(t.danger, dark ? 0.16 : 0.10, t.surface);
    s.onErrorContainer = veradEnsureContrast(t.danger, {s.errorContainer}, dark);
    s.surface = t.surface;
    s.onSurface = t.ink;
    s.surfaceDim = t.canvas;
    s.surfaceBright = dark ? t.surfaceRaised : t.surface;
    // Canvas and surface trade places between the brightnesses: the lowest container is the canvas
    // in dark and the surface in light, and the next two are the other one.
    s.surfaceContainerLowest = dark ? t.canvas : t.surface;
    s.surfaceContainerLow = dark ? t.surface : t.canvas;
    s.surfaceContainer = dark ? t.surface : t.canvas;
    s.surfaceContainerHigh = t.surfaceRaised;
    s.surfaceContainerHighest = t.surfaceRaised;
    s.onSurfaceVariant = t.inkSecondary;
    s.outline = t.inkMuted;
    s.outlineVariant = t.line;
    s.shadow = kBlack;
    s.scrim = kBlack;
    // Ink and canvas swap roles here, so text on the inverse surface keeps the pair of colours
    // used on the page.
    s.inverseSurface = t.ink;
    s.onInverseSurface = t.canvas;
    s.inversePrimary = dark ? t.accentFill : veradDarkAccent(t.accentFill);
    s.surfaceTint = 0;
    return s;
}

// Fills in colours only; radii, widths and paddings keep the defaults of the struct.
VeradControlLooks looksOf(const VeradTokens& t)
{
    const bool dark = t.isDark();
    VeradControlLooks l;
    l.fieldFill = t.surfaceRaised;
    l.fieldLabel = t.inkSecondary;
    l.fieldHint = dark ? t.inkMuted : t.inkSecondary;
    l.fieldFocusLine = t.accent;
    l.fieldErrorLine = t.danger;
    l.outlinedForeground = t.ink;
    l.outlinedLine = t.line;
    l.textButtonForeground = t.accent;
    l.iconButtonForeground = t.ink;
    l.cardColor = t.surfaceFor(1);
    l.dialogColor = t.surfaceFor(2);
    l.sheetColor = t.surfaceFor(2);
    l.sheetHandle = t.inkMuted;
    l.menuColor = t.surfaceFor(2);
    l.chipFill = t.surfaceRaised;
    // The same mix as primaryContainer in the scheme; change both together to keep them alike.
    l.chipSelected = blend(t.accentFill, dark ? 0.16 : 0.12, t.surface);
    l.chipLine = t.line;
    l.chipLabel = t.ink;
    // In the light theme the snack bar is inverted, ink behind canvas-coloured text, and its
    // action colour is adapted to match.
    l.snackFill = dark ? t.surfaceRaised : t.ink;
    l.snackText = dark ? t.ink : t.canvas;
    l.snackAction = dark ? t.accent : veradDarkAccent(t.accentFill);
    l.navBackground = t.surface;
    l.railBackground = t.canvas;
    l.navIndicator = t.accentSoft;
    l.navSelected = t.accent;
    l.navUnselected = t.inkSecondary;
    l.badgeFill = t.danger;
    l.badgeText = kWhite;
    l.caret = t.accent;
    // Stays translucent, unlike the blended fills, so what lies under the selection shows through.
    l.selection = veradWithAlpha(t.accent, 0.28);
    l.switchThumbOn = t.onAccent;
    l.switchTrackOn = t.accentFill;
    l.divider = t.line;
    l.icon = t.ink;
    l.appBarBackground = t.canvas;
    l.appBarForeground = t.ink;
    return l;
}

VeradAppTheme themeFor(AppVisualTheme theme, bool dark, const QString& chatFont, double fontScale)
{
    const std::optional<QString> family = chatFontFamilyName(chatFont);
    const double scale = normalizeChatFontScale(fontScale);
    VeradAppTheme result = veradThemeData(veradTokensFor(theme, dark), appThemeAccents(theme, dark));
    // With no font family and a scale of exactly 1, the text themes are already right.
    if (!family && scale == 1.0)
        return result;
    // Both text themes need the change, or text on primary areas would keep the default font and
    // size.
    result.textTheme = result.textTheme.adjusted(family, scale);
    result.primaryTextTheme = result.primaryTextTheme.adjusted(family, scale);
    return result;
}

// fromRgba keeps the alpha, which the plain QColor constructor from a QRgb drops; the selection
// colour at 0.28 would turn opaque.
QColor qcolor(QRgb rgba) { return QColor::fromRgba(rgba); }

} // namespace

VeradAppTheme veradThemeData(const VeradTokens& tokens, const KavoThemeAccents& accents)
{
    // The values follow the member order of VeradAppTheme. The empty braces hold the place of
    // primaryTextTheme, which is set next because it may copy textTheme.
    VeradAppTheme theme{tokens, accents, schemeOf(tokens), VeradType::textTheme(tokens.ink, tokens.inkSecondary),
                        {}, looksOf(tokens)};
    // On light themes the secondary text is white at alpha 0xB3, which is 179 of 255 or about 70
    // percent.
    theme.primaryTextTheme = tokens.isDark() ? theme.textTheme : VeradType::textTheme(kWhite, 0xB3FFFFFF);
    return theme;
}

VeradAppTheme frontendV2ThemeFor(AppVisualTheme theme, const QString& chatFont, double fontScale)
{
    return themeFor(theme, false, chatFont, fontScale);
}

VeradAppTheme frontendDarkThemeFor(AppVisualTheme theme, const QString& chatFont, double fontScale)
{
    return themeFor(theme, true, chatFont, fontScale);
}

QPalette VeradAppTheme::palette() const
{
    const VeradTokens& t = tokens;
    QPalette p;
    // Without a colour group, setColor writes the role for the active, inactive and disabled
    // groups alike.
    const auto set = [&p](QPalette::ColorRole role, QRgb color) { p.setColor(role, qcolor(color)); };
    set(QPalette::Window, t.canvas);
    set(QPalette::WindowText, t.ink);
    set(QPalette::Base, looks.fieldFill);
    set(QPalette::AlternateBase, t.canvas);
    set(QPalette::Text, t.ink);
    set(QPalette::PlaceholderText, looks.fieldHint);
    set(QPalette::Button, t.surface);
    set(QPalette::ButtonText, t.ink);
    set(QPalette::BrightText, t.onAccent);
    set(QPalette::Highlight, looks.selection);
    set(QPalette::HighlightedText, t.ink);
    set(QPalette::Link, t.accent);
    set(QPalette::LinkVisited, t.accent);
    set(QPalette::ToolTipBase, looks.snackFill);
    set(QPalette::ToolTipText, looks.snackText);
    set(QPalette::Light, t.surfaceRaised);
    set(QPalette::Midlight, t.surfaceRaised);
    set(QPalette::Mid, t.line);
    set(QPalette::Dark, t.inkMuted);
    set(QPalette::Shadow, kBlack);
    // Must come after the calls above, which would otherwise overwrite the disabled colours.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, qcolor(t.inkMuted));
    return p;
}

bool VeradAppThemes::update(AppVisualTheme theme, const QString& chatFont, double fontScale)
{
    // Two font keys that resolve to the same family, or two scales that normalize to the same
    // number, count as equal and cause no rebuild.
    const Inputs inputs{theme, chatFontFamilyName(chatFont), normalizeChatFontScale(fontScale)};
    // inputs_ is empty before the first call and so equals nothing, which makes that call build.
    if (inputs_ == inputs)
        return false;
    inputs_ = inputs;
    // A new object replaces the old one, so whoever still holds the earlier pointer keeps an
    // unchanged theme.
    light_ = std::make_shared<const VeradAppTheme>(frontendV2ThemeFor(theme, chatFont, fontScale));
    dark_ = std::make_shared<const VeradAppTheme>(frontendDarkThemeFor(theme, chatFont, fontScale));
    ++builds_;
    return true;
}

} // namespace kavo
