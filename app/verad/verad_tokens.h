// The colour tokens of every screen: sixteen roles in light and dark derived from one accent colour,
// with the shared shadow lists and the colours of game tones.
#pragma once

#include <QtGui/qrgb.h>

#include <cstddef>
#include <vector>

namespace kavo {

enum class VeradBrightness { light, dark };

inline constexpr QRgb kVeradDefaultAccent = 0xFF4F46E5;

// One box shadow; spread is 0 and the blur style normal throughout the design system.
struct VeradShadow {
    QRgb color = 0;
    double dx = 0;
    double dy = 0;
    double blur = 0;
    double spread = 0;
    friend bool operator==(const VeradShadow&, const VeradShadow&) = default;
};
using VeradShadowList = std::vector<VeradShadow>;

// The shared shadow lists of the light theme, built once on first use.
struct VeradElevation final {
    VeradElevation() = delete;
    [[nodiscard]] static const VeradShadowList& floating(); // the design's `float` list
    [[nodiscard]] static const VeradShadowList& control();
    [[nodiscard]] static const VeradShadowList& e2();
};

enum class VeradGameTone { board, cards, mahjong, casual, coop };

struct VeradGameColors {
    QRgb fill = 0;
    QRgb ink = 0;
    friend bool operator==(const VeradGameColors&, const VeradGameColors&) = default;
};

// Returns the colour unchanged when it reaches the ratio against every background; otherwise walks its
// HSL lightness (darkening, or lightening with rising saturation) in 100 steps to the first that does,
// and gives black or white when none does.
[[nodiscard]] QRgb veradEnsureContrast(QRgb color, const std::vector<QRgb>& backgrounds, bool lighten,
                                       double ratio = 4.5);
// The accent fitted to read on the three dark surfaces (ratio 5.2).
[[nodiscard]] QRgb veradDarkAccent(QRgb color);

class VeradTokens final {
public:
    // The cached set of the pair; the same pair always gives the identical object.
    [[nodiscard]] static const VeradTokens& of(VeradBrightness brightness, QRgb accent = kVeradDefaultAccent);
    // New sets, uncached.
    [[nodiscard]] static VeradTokens light(QRgb accent = kVeradDefaultAccent);
    [[nodiscard]] static VeradTokens dark(QRgb accent = kVeradDefaultAccent);

    VeradBrightness brightness = VeradBrightness::light;
    QRgb canvas = 0;
    QRgb surface = 0;
    QRgb surfaceRaised = 0;
    QRgb ink = 0;
    QRgb inkSecondary = 0;
    QRgb inkMuted = 0;
    QRgb line = 0;
    QRgb fillSubtle = 0;
    QRgb positive = 0;
    QRgb danger = 0;
    QRgb warningFill = 0;
    QRgb onWarning = 0;
    QRgb accent = 0;
    QRgb accentFill = 0;
    QRgb onAccent = 0;
    QRgb accentSoft = 0;

    [[nodiscard]] bool isDark() const { return brightness == VeradBrightness::dark; }
    [[nodiscard]] QRgb surfaceFor(int level) const;

    // Shadow getters; every one is empty in the dark set.
    [[nodiscard]] const VeradShadowList& e1() const;
    [[nodiscard]] const VeradShadowList& e2() const;
    [[nodiscard]] const VeradShadowList& control() const;
    [[nodiscard]] const VeradShadowList& floating() const;
    [[nodiscard]] VeradShadowList accentGlow() const;
    [[nodiscard]] VeradShadowList bubbleShadow(bool accentFilled) const;

    [[nodiscard]] QRgb menuSurface() const;
    [[nodiscard]] QRgb railSurface() const;
    [[nodiscard]] QRgb veil() const;
    [[nodiscard]] QRgb quoteFill(bool insideAccentBubble) const;
    [[nodiscard]] QRgb accentSoftOpaque() const;
    [[nodiscard]] VeradGameColors gameColors(VeradGameTone tone) const;

    // Brightness switches at t = 0.5; the sixteen colours interpolate channel by channel.
    [[nodiscard]] VeradTokens lerp(const VeradTokens& other, double t) const;

    friend bool operator==(const VeradTokens&, const VeradTokens&) = default;
};

[[nodiscard]] std::size_t qHash(const VeradTokens& tokens, std::size_t seed = 0) noexcept;

// The quiet neutral stadium of a filled control that cannot act: its label stays readable on it in the
// secondary ink, where a faded accent would not.
[[nodiscard]] QRgb veradQuietFill(const VeradTokens& t);

} // namespace kavo
