// The app theme that every screen inherits: colour scheme, type scale and the look of the standard
// controls, built from a visual theme, a brightness, the chat font and the font scale; its Qt palette;
// and the holder that rebuilds the light and dark themes only when one of those three settings changes.
#pragma once

#include "verad/verad_type.h"
#include "verad/verad_visual_theme.h"

#include <QString>

#include <memory>
#include <optional>

class QPalette;

namespace kavo {

// The roles of the colour scheme (Material Design 3 names).
struct VeradColorScheme {
    QRgb primary = 0, onPrimary = 0, primaryContainer = 0, onPrimaryContainer = 0;
    QRgb secondary = 0, onSecondary = 0, secondaryContainer = 0, onSecondaryContainer = 0;
    QRgb error = 0, onError = 0, errorContainer = 0, onErrorContainer = 0;
    QRgb surface = 0, onSurface = 0, surfaceDim = 0, surfaceBright = 0;
    QRgb surfaceContainerLowest = 0, surfaceContainerLow = 0, surfaceContainer = 0, surfaceContainerHigh = 0,
         surfaceContainerHighest = 0;
    QRgb onSurfaceVariant = 0, outline = 0, outlineVariant = 0, shadow = 0, scrim = 0;
    QRgb inverseSurface = 0, onInverseSurface = 0, inversePrimary = 0, surfaceTint = 0;
    friend bool operator==(const VeradColorScheme&, const VeradColorScheme&) = default;
};

// The colours and sizes of the standard controls that the style layer and own-painted controls read.
struct VeradControlLooks {
    // Text fields: filled, radius 14, no line at rest; focused, error and focused error lines.
    QRgb fieldFill = 0, fieldLabel = 0, fieldHint = 0, fieldFocusLine = 0, fieldErrorLine = 0;
    double fieldRadius = 14, fieldFocusWidth = 1.5, fieldErrorWidth = 1, fieldPaddingX = 16, fieldPaddingY = 14;
    // Buttons: filled and outlined are stadiums at least 48 × 48.
    double buttonMinSize = 48, filledLabelSize = 15;
    int filledLabelWeight = 600;
    QRgb outlinedForeground = 0, outlinedLine = 0, textButtonForeground = 0, iconButtonForeground = 0;
    QRgb cardColor = 0, dialogColor = 0, sheetColor = 0, sheetHandle = 0, menuColor = 0;
    double cardRadius = 24, dialogRadius = 28, dialogMinWidth = 280, dialogMaxWidth = 560, sheetRadius = 28,
           sheetMaxWidth = 560, menuRadius = 14;
    QRgb chipFill = 0, chipSelected = 0, chipLine = 0, chipLabel = 0;
    double chipRadius = 8;
    QRgb snackFill = 0, snackText = 0, snackAction = 0;
    double snackRadius = 14;
    QRgb navBackground = 0, railBackground = 0, navIndicator = 0, navSelected = 0, navUnselected = 0;
    double navHeight = 68;
    QRgb badgeFill = 0, badgeText = 0;
    QRgb caret = 0, selection = 0;
    QRgb switchThumbOn = 0, switchTrackOn = 0;
    QRgb divider = 0, icon = 0, appBarBackground = 0, appBarForeground = 0;
    friend bool operator==(const VeradControlLooks&, const VeradControlLooks&) = default;
};

struct VeradAppTheme {
    VeradTokens tokens;
    KavoThemeAccents accents;
    VeradColorScheme scheme;
    VeradTextTheme textTheme;
    VeradTextTheme primaryTextTheme; // text on primary-coloured areas
    VeradControlLooks looks;

    [[nodiscard]] bool isDark() const { return tokens.isDark(); }
    // The palette that standard widgets below a themed host paint with.
    [[nodiscard]] QPalette palette() const;
    friend bool operator==(const VeradAppTheme&, const VeradAppTheme&) = default;
};

// The app theme of a token set and its accents.
[[nodiscard]] VeradAppTheme veradThemeData(const VeradTokens& tokens, const KavoThemeAccents& accents);
// The light and the dark app theme for a visual theme, a chat font key and a font scale.
[[nodiscard]] VeradAppTheme frontendV2ThemeFor(AppVisualTheme theme, const QString& chatFont, double fontScale);
[[nodiscard]] VeradAppTheme frontendDarkThemeFor(AppVisualTheme theme, const QString& chatFont, double fontScale);

// The light and dark themes of the application root; building one runs the contrast fitting, so they
// are kept until the visual theme, the chat font or the font scale changes.
class VeradAppThemes final {
public:
    // Rebuilds both when any of the three differs in effect from the last call; true when it rebuilt.
    bool update(AppVisualTheme theme, const QString& chatFont, double fontScale);

    [[nodiscard]] std::shared_ptr<const VeradAppTheme> light() const { return light_; }
    [[nodiscard]] std::shared_ptr<const VeradAppTheme> dark() const { return dark_; }
    [[nodiscard]] std::shared_ptr<const VeradAppTheme> forBrightness(bool dark) const { return dark ? dark_ : light_; }
    [[nodiscard]] int builds() const { return builds_; }

private:
    // The settings as they act: the font family of the key and the bounded scale.
    struct Inputs {
        AppVisualTheme theme;
        std::optional<QString> fontFamily;
        double fontScale;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    std::optional<Inputs> inputs_;
    std::shared_ptr<const VeradAppTheme> light_;
    std::shared_ptr<const VeradAppTheme> dark_;
    int builds_ = 0;
};

} // namespace kavo
