// Colour tokens: the roles of both sets, the contrast fitting of accents, shadows, derived colours.
#include "verad/verad_color.h"
#include "verad/verad_tokens.h"

#include <gtest/gtest.h>

#include <QHash>

namespace kavo {
namespace {

// Checks the colour tokens from the fixed roles of the default sets up to the colours derived from
// them. Most tests read the light and dark sets through VeradTokens::of, which hands out shared
// cached sets, while VeradTokens::light and VeradTokens::dark build a set for a given accent. Such
// an accent is first fitted to its background, and accentSoft, the accent glow and the casual game
// colours then follow from the result. Plain colour helpers such as veradOver and veradLerp are
// tested here too, and they also supply expected values for the blended colours.
struct RoleCase {
    const char* name;
    // A pointer to member, so one row reads the same role from the light and the dark set through
    // the .* operator.
    QRgb VeradTokens::*role;
    QRgb light;
    QRgb dark;
};

TEST(VeradTokens, RolesOfTheDefaultSetsInLightAndDark)
{
    // The two warning colours, accentFill and onAccent are the same in both sets; the other roles
    // differ. The name is there only for the failure message.
    const RoleCase cases[] = {
        {"canvas", &VeradTokens::canvas, 0xFFF6F7FB, 0xFF0E0F13},
        {"surface", &VeradTokens::surface, 0xFFFFFFFF, 0xFF17181D},
        {"surfaceRaised", &VeradTokens::surfaceRaised, 0xFFECEEF4, 0xFF22232A},
        {"ink", &VeradTokens::ink, 0xFF14151A, 0xFFF2F3F7},
        {"inkSecondary", &VeradTokens::inkSecondary, 0xFF5A5F6E, 0xFFA6ABB8},
        {"inkMuted", &VeradTokens::inkMuted, 0xFF666B7B, 0xFF8E93A0},
        {"line", &VeradTokens::line, 0xFFE2E4EB, 0xFF2E3038},
        {"fillSubtle", &VeradTokens::fillSubtle, 0xFFEEF0F6, 0xFF1C1D23},
        {"positive", &VeradTokens::positive, 0xFF15803D, 0xFF4ADE80},
        {"danger", &VeradTokens::danger, 0xFFBE123C, 0xFFFB7185},
        {"warningFill", &VeradTokens::warningFill, 0xFFFDE68A, 0xFFFDE68A},
        {"onWarning", &VeradTokens::onWarning, 0xFF3F2E00, 0xFF3F2E00},
        {"accent", &VeradTokens::accent, 0xFF4F46E5, 0xFF8B87FF},
        {"accentFill", &VeradTokens::accentFill, 0xFF4F46E5, 0xFF4F46E5},
        {"onAccent", &VeradTokens::onAccent, 0xFFFFFFFF, 0xFFFFFFFF},
        {"accentSoft", &VeradTokens::accentSoft, 0x1F4F46E5, 0x1F8B87FF},
    };
    // Without an accent argument the set is that of the default accent.
    const VeradTokens& light = VeradTokens::of(VeradBrightness::light);
    const VeradTokens& dark = VeradTokens::of(VeradBrightness::dark);
    EXPECT_FALSE(light.isDark());
    EXPECT_TRUE(dark.isDark());
    for (const RoleCase& c : cases) {
        EXPECT_EQ(light.*c.role, c.light) << c.name;
        EXPECT_EQ(dark.*c.role, c.dark) << c.name;
    }
}

struct AccentCase {
    // The accent asked for, before fitting.
    QRgb accent;
    // Expected both as accent and as accentFill of the light set.
    QRgb lightAccent;
    // The dark set fits fill and accent separately. For amber the fill darkens to 0xFF957000 while
    // the accent stays 0xFFFFC107.
    QRgb darkFill;
    QRgb darkAccent;
};

TEST(VeradTokens, AccentsAreFittedToTheirBackgrounds)
{
    const AccentCase cases[] = {
        {0xFF4F46E5, 0xFF4F46E5, 0xFF4F46E5, 0xFF8B87FF}, // the default keeps its fixed dark accent
        {0xFFFFC107, 0xFF906C00, 0xFF957000, 0xFFFFC107}, // amber darkens in light, stays in dark
        {0xFF1D4ED8, 0xFF1D4ED8, 0xFF1D4ED8, 0xFF6A91FC}, // blue lightens only in dark
    };
    for (const AccentCase& c : cases) {
        const VeradTokens light = VeradTokens::light(c.accent);
        const VeradTokens dark = VeradTokens::dark(c.accent);
        EXPECT_EQ(light.accent, c.lightAccent) << std::hex << c.accent;
        EXPECT_EQ(light.accentFill, c.lightAccent) << std::hex << c.accent;
        EXPECT_EQ(dark.accentFill, c.darkFill) << std::hex << c.accent;
        EXPECT_EQ(dark.accent, c.darkAccent) << std::hex << c.accent;
        // The soft colour follows the fitted accent, not the one asked for: blue gives 0x1F6A91FC,
        // not 0x1F1D4ED8.
        EXPECT_EQ(dark.accentSoft, veradWithAlpha(c.darkAccent, 0.12));
    }
}

TEST(VeradTokens, ContrastFitting)
{
    EXPECT_NEAR(veradContrast(0xFF4F46E5, 0xFFFFFFFF), 6.29, 0.01);
    // The lighter colour comes first here and second in the line above. Both ratios are above 1,
    // so the order of the arguments does not matter.
    EXPECT_NEAR(veradContrast(0xFFF6F7FB, 0xFF4F46E5), 5.87, 0.01);
    // The largest possible ratio, black against white: (1 + 0.05) / (0 + 0.05) = 21.
    EXPECT_NEAR(veradContrast(0xFF000000, 0xFFFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(veradContrast(0xFF906C00, 0xFFFFFFFF), 4.85, 0.01);
    // Lightening a grey raises its saturation at hue 0, so it turns reddish.
    EXPECT_EQ(veradDarkAccent(0xFF808080), 0xFFE67373u);
    // Without the fixed entry, the default accent would be fitted slightly differently.
    EXPECT_EQ(veradDarkAccent(0xFF4F46E5), 0xFF8E87FD);
    // Nothing reaches 7 against both white and black.
    EXPECT_EQ(veradEnsureContrast(0xFF4F46E5, {0xFFFFFFFF, 0xFF000000}, false, 7), 0xFF000000u);
    EXPECT_EQ(veradEnsureContrast(0xFF4F46E5, {0xFFFFFFFF, 0xFF000000}, true, 7), 0xFFFFFFFFu);
    // A passing colour comes back as it is, alpha included.
    EXPECT_EQ(veradEnsureContrast(0x804F46E5, {0xFFFFFFFF}, false), 0x804F46E5u);
}

TEST(VeradTokens, CacheGivesTheIdenticalSetPerPair)
{
    const VeradTokens& a = VeradTokens::of(VeradBrightness::dark);
    // Naming the default accent must lead to the same cache entry as leaving it out.
    const VeradTokens& b = VeradTokens::of(VeradBrightness::dark, kVeradDefaultAccent);
    const VeradTokens& amber = VeradTokens::of(VeradBrightness::dark, 0xFFFFC107);
    // Addresses are compared, not values: equal sets at different addresses would mean that a set
    // was built twice. Since the earlier references are used after amber was requested, a new
    // entry must not move or replace the older ones.
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &amber);
    EXPECT_EQ(&amber, &VeradTokens::of(VeradBrightness::dark, 0xFFFFC107));
    // A freshly built set is a separate object that still equals the cached one, and so must hash
    // alike.
    EXPECT_EQ(a, VeradTokens::dark());
    EXPECT_EQ(qHash(a), qHash(VeradTokens::dark()));
    EXPECT_FALSE(a == VeradTokens::light());
}

TEST(VeradTokens, ShadowsExistOnlyInTheLightSet)
{
    const VeradTokens& light = VeradTokens::of(VeradBrightness::light);
    const VeradTokens& dark = VeradTokens::of(VeradBrightness::dark);
    // The neutral shadows use the light ink 0x14151A at varying alpha. Only the glow takes the
    // accent, at 0x47, which is 71 / 255 or about 28 %.
    EXPECT_EQ(light.e1(), (VeradShadowList{{0x0F14151A, 0, 1, 2}}));
    EXPECT_EQ(light.floating(), (VeradShadowList{{0x0F14151A, 0, 1, 2}, {0x2914151A, 0, 14, 36}}));
    EXPECT_EQ(light.control(), (VeradShadowList{{0x0F14151A, 0, 1, 2}, {0x0F14151A, 0, 6, 16}}));
    EXPECT_EQ(light.e2(), (VeradShadowList{{0x0D14151A, 0, 1, 2}, {0x1414151A, 0, 8, 24}}));
    EXPECT_EQ(light.accentGlow(), (VeradShadowList{{0x474F46E5, 0, 6, 16}}));
    EXPECT_EQ(light.bubbleShadow(true), (VeradShadowList{{0x1A14151A, 0, 6, 16}}));
    EXPECT_EQ(light.bubbleShadow(false), (VeradShadowList{{0x0F14151A, 0, 1, 2}, {0x0A14151A, 0, 4, 12}}));
    // The same list object, not a copy, so both must return a reference to it.
    EXPECT_EQ(&VeradElevation::e2(), &light.e2());
    for (const auto& list : {dark.e1(), dark.e2(), dark.control(), dark.floating(), dark.accentGlow(),
                             dark.bubbleShadow(true), dark.bubbleShadow(false)})
        EXPECT_TRUE(list.empty());
}

TEST(VeradTokens, DerivedColours)
{
    const VeradTokens& light = VeradTokens::of(VeradBrightness::light);
    const VeradTokens& dark = VeradTokens::of(VeradBrightness::dark);
    EXPECT_EQ(light.surfaceFor(1), light.surface);
    // Level 2 differs from level 1 only in the dark, where there are no shadows to set it apart.
    EXPECT_EQ(light.surfaceFor(2), light.surface);
    EXPECT_EQ(dark.surfaceFor(1), dark.surface);
    EXPECT_EQ(dark.surfaceFor(2), dark.surfaceRaised);
    // White at 0xF5, about 96 %, so the light menu lets a little of its background through, while
    // the dark one is opaque.
    EXPECT_EQ(light.menuSurface(), 0xF5FFFFFFu);
    EXPECT_EQ(dark.menuSurface(), dark.surfaceRaised);
    // The light veil is the ink at 30 % (0x4D), the dark one black at 60 % (0x99).
    EXPECT_EQ(light.veil(), 0x4D14151Au);
    EXPECT_EQ(dark.veil(), 0x99000000u);
    EXPECT_EQ(light.quoteFill(true), 0x29FFFFFFu);
    EXPECT_EQ(light.quoteFill(false), light.canvas);
    EXPECT_EQ(dark.quoteFill(false), dark.surfaceRaised);
    // Opaque blends: 0.7 white over the light canvas; 12 % accent over white.
    EXPECT_EQ(light.railSurface(), 0xFFFCFCFDu);
    EXPECT_EQ(light.accentSoftOpaque(), veradOver(0x1F4F46E5, 0xFFFFFFFF));
    EXPECT_EQ(qAlpha(light.accentSoftOpaque()), 255);
}

TEST(VeradTokens, GameColours)
{
    const VeradTokens& light = VeradTokens::of(VeradBrightness::light);
    const VeradTokens& dark = VeradTokens::of(VeradBrightness::dark);
    EXPECT_EQ(light.gameColors(VeradGameTone::board), (VeradGameColors{0xFFFBEFD9, 0xFF8A5A1C}));
    EXPECT_EQ(light.gameColors(VeradGameTone::coop), (VeradGameColors{0xFFE3EEFF, 0xFF1D4ED8}));
    // The casual tone has no colours of its own in the light set, so it changes with the accent.
    EXPECT_EQ(light.gameColors(VeradGameTone::casual), (VeradGameColors{light.accentSoftOpaque(), light.accent}));
    // The dark pairs are held to rules instead of literals: an opaque fill, and ink that reaches a
    // contrast of at least 3 on it.
    for (const VeradGameTone tone : {VeradGameTone::board, VeradGameTone::cards, VeradGameTone::mahjong,
                                     VeradGameTone::casual, VeradGameTone::coop}) {
        const VeradGameColors pair = dark.gameColors(tone);
        EXPECT_EQ(qAlpha(pair.fill), 255);
        EXPECT_GE(veradContrast(pair.ink, pair.fill), 3.0);
    }
    const QRgb mahjongFill = veradOver(veradWithAlpha(0xFF0F766E, 0.22), dark.surfaceRaised);
    EXPECT_EQ(dark.gameColors(VeradGameTone::mahjong).fill, mahjongFill);
}

TEST(VeradTokens, LerpSwitchesBrightnessAtTheMiddle)
{
    const VeradTokens& light = VeradTokens::of(VeradBrightness::light);
    const VeradTokens& dark = VeradTokens::of(VeradBrightness::dark);
    EXPECT_EQ(light.lerp(dark, 0.49).brightness, VeradBrightness::light);
    // Brightness can't be mixed, so it jumps, and exactly 0.5 already counts as the second set.
    // The colours blend continuously.
    EXPECT_EQ(light.lerp(dark, 0.5).brightness, VeradBrightness::dark);
    EXPECT_EQ(light.lerp(dark, 0.0), light);
    EXPECT_EQ(light.lerp(dark, 1.0), dark);
    EXPECT_EQ(light.lerp(dark, 0.5).surface, veradLerp(light.surface, dark.surface, 0.5));
    // Channels stay within range for any t.
    EXPECT_EQ(veradLerp(0xFF000000, 0xFFFFFFFF, 2.0), 0xFFFFFFFFu);
    EXPECT_EQ(veradLerp(0xFF000000, 0xFFFFFFFF, -1e300), 0xFF000000u);
}

TEST(VeradColor, HslRoundTripsAndBlends)
{
    // The way to HSL and back must be exact to the last bit, alpha included, also for greys, black
    // and white, which have no hue.
    for (const QRgb c : {0xFF4F46E5u, 0xFFFFC107u, 0xFF808080u, 0xFF000000u, 0xFFFFFFFFu, 0x80123456u})
        EXPECT_EQ(veradFromHsl(veradToHsl(c)), c) << std::hex << c;
    const VeradHsl grey = veradToHsl(0xFF808080);
    EXPECT_EQ(grey.hue, 0.0);
    EXPECT_EQ(grey.saturation, 0.0);
    // 0.12 * 255 = 30.6, which rounds to 31 or 0x1F.
    EXPECT_EQ(veradWithAlpha(0xFF4F46E5, 0.12), 0x1F4F46E5u);
    // The two limits of blending: a fully transparent colour leaves the background as it is, and
    // an opaque one replaces it even when the background is translucent.
    EXPECT_EQ(veradOver(0x00123456, 0xFFABCDEF), 0xFFABCDEFu);
    EXPECT_EQ(veradOver(0xFF123456, 0x80ABCDEF), 0xFF123456u);
}

} // namespace
} // namespace kavo
