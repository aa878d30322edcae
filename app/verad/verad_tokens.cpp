// The colour tokens of every screen in light and dark, and their derived colours and shadows.
#include "verad/verad_tokens.h"

#include "verad/verad_color.h"

#include <QHash>

#include <cmath>
#include <map>
#include <utility>

namespace kavo {
namespace {

// Builds the light and dark colour sets from a single accent, shifting its lightness just far
// enough to meet a contrast ratio. light() and dark() each make a fresh set, while of() keeps one
// set per brightness and accent and hands out references to it. The other getters derive fills,
// veils and shadows from the set's stored colours when called. Shadow lists returned by reference
// are function statics, with one shared empty list for the dark set, so those references outlive
// the token set they were asked from.
constexpr QRgb kLightInk = 0xFF14151A;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kDarkDefaultAccent = 0xFF8B87FF;

// The colour has to reach the ratio on every background, and one failure is enough to refuse it.
// An empty list accepts any colour, so veradEnsureContrast then returns its input.
bool passes(QRgb color, const std::vector<QRgb>& backgrounds, double ratio)
{
    for (const QRgb background : backgrounds) {
        if (veradContrast(color, background) < ratio)
            return false;
    }
    return true;
}

const VeradShadowList& emptyList()
{
    // Callers receive a reference, so the empty list must outlive the call.
    static const VeradShadowList empty;
    return empty;
}

VeradShadow inkShadow(double alpha, double dy, double blur) { return {veradWithAlpha(kLightInk, alpha), 0, dy, blur}; }

} // namespace

QRgb veradEnsureContrast(QRgb color, const std::vector<QRgb>& backgrounds, bool lighten, double ratio)
{
    if (passes(color, backgrounds, ratio))
        return color;
    const VeradHsl hsl = veradToHsl(color);
    for (int step = 1; step <= 100; ++step) {
        const double t = step / 100.0;
        // Each try starts from the original colour, not from the last try, so rounding does not
        // build up over the steps.
        VeradHsl candidate = hsl;
        if (lighten) {
            candidate.lightness = hsl.lightness + (1.0 - hsl.lightness) * t;
            // Saturation rises twice as fast as lightness, to keep the colour from washing out:
            // from 0.6 it is 0.8 at step 25 and full at step 50.
            candidate.saturation = std::clamp(hsl.saturation + 2.0 * t * (1.0 - hsl.saturation), 0.0, 1.0);
        } else {
            // Lightness shrinks in proportion: 0.6 becomes 0.45 at step 25 and 0 at step 100.
            candidate.lightness = (1.0 - t) * hsl.lightness;
        }
        candidate.lightness = std::clamp(candidate.lightness, 0.0, 1.0);
        const QRgb fitted = veradFromHsl(candidate);
        if (passes(fitted, backgrounds, ratio))
            return fitted;
    }
    // Reached when even the last step, at the very end of the lightness range, misses the ratio on
    // some background.
    return lighten ? kWhite : 0xFF000000;
}

QRgb veradDarkAccent(QRgb color)
{
    // These are the canvas, surface and raised surface of VeradTokens::dark; a change there has to
    // be repeated here, or the accent is fitted to the wrong backgrounds.
    return veradEnsureContrast(color, {0xFF0E0F13, 0xFF17181D, 0xFF22232A}, true, 5.2);
}

// The lists here pair a tight contact shadow, 1 down with blur 2, with a wide soft one that sets
// the apparent height; this one reaches furthest, 14 down with blur 36.
const VeradShadowList& VeradElevation::floating()
{
    static const VeradShadowList list{inkShadow(0.06, 1, 2), inkShadow(0.16, 14, 36)};
    return list;
}

const VeradShadowList& VeradElevation::control()
{
    static const VeradShadowList list{inkShadow(0.06, 1, 2), inkShadow(0.06, 6, 16)};
    return list;
}

const VeradShadowList& VeradElevation::e2()
{
    static const VeradShadowList list{inkShadow(0.05, 1, 2), inkShadow(0.08, 8, 24)};
    return list;
}

VeradTokens VeradTokens::light(QRgb accent)
{
    // Fitted to the surface and the canvas at once. White is also the text colour on a filled
    // accent, so one fitted colour serves as both accent and accentFill.
    const QRgb fitted = veradEnsureContrast(accent, {kWhite, 0xFFF6F7FB}, false, 4.5);
    VeradTokens t;
    t.brightness = VeradBrightness::light;
    t.canvas = 0xFFF6F7FB;
    t.surface = 0xFFFFFFFF;
    t.surfaceRaised = 0xFFECEEF4;
    t.ink = 0xFF14151A;
    t.inkSecondary = 0xFF5A5F6E;
    t.inkMuted = 0xFF666B7B;
    t.line = 0xFFE2E4EB;
    t.fillSubtle = 0xFFEEF0F6;
    t.positive = 0xFF15803D;
    t.danger = 0xFFBE123C;
    t.warningFill = 0xFFFDE68A;
    t.onWarning = 0xFF3F2E00;
    t.accent = fitted;
    t.accentFill = fitted;
    t.onAccent = kWhite;
    // Stays translucent, so it tints whatever it is painted on; accentSoftOpaque gives the solid
    // form.
    t.accentSoft = veradWithAlpha(fitted, 0.12);
    return t;
}

VeradTokens VeradTokens::dark(QRgb accent)
{
    // Both fitted colours start from the given accent; the dark accent never starts from the fill.
    const QRgb fill = veradEnsureContrast(accent, {kWhite}, false, 4.5);
    // The default accent has a fixed dark partner, and other accents are computed. The comparison
    // covers all four channels, so the same colour with another alpha takes the computed path.
    const QRgb darkAccent = accent == kVeradDefaultAccent ? kDarkDefaultAccent : veradDarkAccent(accent);
    VeradTokens t;
    t.brightness = VeradBrightness::dark;
    t.canvas = 0xFF0E0F13;
    t.surface = 0xFF17181D;
    t.surfaceRaised = 0xFF22232A;
    t.ink = 0xFFF2F3F7;
    t.inkSecondary = 0xFFA6ABB8;
    t.inkMuted = 0xFF8E93A0;
    t.line = 0xFF2E3038;
    t.fillSubtle = 0xFF1C1D23;
    t.positive = 0xFF4ADE80;
    t.danger = 0xFFFB7185;
    t.warningFill = 0xFFFDE68A;
    t.onWarning = 0xFF3F2E00;
    t.accent = darkAccent;
    t.accentFill = fill;
    t.onAccent = kWhite;
    t.accentSoft = veradWithAlpha(darkAccent, 0.12);
    return t;
}

const VeradTokens& VeradTokens::of(VeradBrightness brightness, QRgb accent)
{
    // Filled lazily and never cleared: a set depends only on its key. std::map keeps references stable.
    static std::map<std::pair<VeradBrightness, QRgb>, VeradTokens> cache;
    const auto key = std::make_pair(brightness, accent);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, brightness == VeradBrightness::dark ? dark(accent) : light(accent)).first;
    return it->second;
}

// Dark sets have no shadows, so levels from 2 up are marked by a lighter surface instead. Light
// sets use one surface at every level.
QRgb VeradTokens::surfaceFor(int level) const { return isDark() && level > 1 ? surfaceRaised : surface; }

const VeradShadowList& VeradTokens::e1() const
{
    static const VeradShadowList list{{0x0F14151A, 0, 1, 2}};
    return isDark() ? emptyList() : list;
}

const VeradShadowList& VeradTokens::e2() const { return isDark() ? emptyList() : VeradElevation::e2(); }

const VeradShadowList& VeradTokens::control() const { return isDark() ? emptyList() : VeradElevation::control(); }

const VeradShadowList& VeradTokens::floating() const { return isDark() ? emptyList() : VeradElevation::floating(); }

// Returned by value because the colour depends on this set's accentFill; a static list would keep
// the colour of the first set that asked.
VeradShadowList VeradTokens::accentGlow() const
{
    if (isDark())
        return {};
    return {{veradWithAlpha(accentFill, 0.28), 0, 6, 16}};
}

VeradShadowList VeradTokens::bubbleShadow(bool accentFilled) const
{
    if (isDark())
        return {};
    if (accentFilled)
        return {inkShadow(0.10, 6, 16)};
    // front() needs a list with an entry, and e1() is empty in the dark set, so the dark return
    // above has to come first.
    return {e1().front(), inkShadow(0.04, 4, 12)};
}

QRgb VeradTokens::menuSurface() const { return isDark() ? surfaceRaised : veradWithAlpha(surface, 0.96); }

// Laid over the canvas here, so the caller gets the finished colour and need not paint the canvas
// under it.
QRgb VeradTokens::railSurface() const { return veradOver(veradWithAlpha(surface, 0.7), canvas); }

QRgb VeradTokens::veil() const { return isDark() ? veradWithAlpha(0xFF000000, 0.6) : veradWithAlpha(ink, 0.3); }

QRgb VeradTokens::quoteFill(bool insideAccentBubble) const
{
    // A thin layer of the text colour lets the bubble's own accent show through.
    if (insideAccentBubble)
        return veradWithAlpha(onAccent, 0.16);
    return isDark() ? surfaceRaised : canvas;
}

QRgb VeradTokens::accentSoftOpaque() const { return veradOver(accentSoft, surface); }

// The fixed pairs are the light ones; casual alone follows the accent. A dark set keeps just the
// ink of the pair and derives a new fill from it.
VeradGameColors VeradTokens::gameColors(VeradGameTone tone) const
{
    VeradGameColors pair;
    switch (tone) {
    case VeradGameTone::board: pair = {0xFFFBEFD9, 0xFF8A5A1C}; break;
    case VeradGameTone::cards: pair = {0xFFFCE7EF, 0xFFBE185D}; break;
    case VeradGameTone::mahjong: pair = {0xFFDFF3EC, 0xFF0F766E}; break;
    case VeradGameTone::casual: pair = {accentSoftOpaque(), isDark() ? accentFill : accent}; break;
    // Takes coop, and also any value outside the enum.
    default: pair = {0xFFE3EEFF, 0xFF1D4ED8}; break;
    }
    if (!isDark())
        return pair;
    // The fill is 22% of the ink over the raised surface. It has to be ready before the ink is
    // fitted, because the ink is lightened until it reaches 3.0 against this very fill.
    const QRgb fill = veradOver(veradWithAlpha(pair.ink, 0.22), surfaceRaised);
    return {fill, veradEnsureContrast(pair.ink, {fill}, true, 3.0)};
}

VeradTokens VeradTokens::lerp(const VeradTokens& other, double t) const
{
    // The mix starts from default members, so a colour added to the class and not mixed here would
    // stay 0, fully transparent.
    VeradTokens mixed;
    // Brightness cannot be blended, so the shadow getters switch between their lists and the empty
    // one at the halfway point.
    mixed.brightness = t < 0.5 ? brightness : other.brightness;
    mixed.canvas = veradLerp(canvas, other.canvas, t);
    mixed.surface = veradLerp(surface, other.surface, t);
    mixed.surfaceRaised = veradLerp(surfaceRaised, other.surfaceRaised, t);
    mixed.ink = veradLerp(ink, other.ink, t);
    mixed.inkSecondary = veradLerp(inkSecondary, other.inkSecondary, t);
    mixed.inkMuted = veradLerp(inkMuted, other.inkMuted, t);
    mixed.line = veradLerp(line, other.line, t);
    mixed.fillSubtle = veradLerp(fillSubtle, other.fillSubtle, t);
    mixed.positive = veradLerp(positive, other.positive, t);
    mixed.danger = veradLerp(danger, other.danger, t);
    mixed.warningFill = veradLerp(warningFill, other.warningFill, t);
    mixed.onWarning = veradLerp(onWarning, other.onWarning, t);
    mixed.accent = veradLerp(accent, other.accent, t);
    mixed.accentFill = veradLerp(accentFill, other.accentFill, t);
    mixed.onAccent = veradLerp(onAccent, other.onAccent, t);
    mixed.accentSoft = veradLerp(accentSoft, other.accentSoft, t);
    return mixed;
}

// Takes in the same members as the defaulted comparison, brightness and sixteen colours, so equal
// sets hash alike.
std::size_t qHash(const VeradTokens& t, std::size_t seed) noexcept
{
    return qHashMulti(seed, static_cast<int>(t.brightness), t.canvas, t.surface, t.surfaceRaised, t.ink,
                      t.inkSecondary, t.inkMuted, t.line, t.fillSubtle, t.positive, t.danger, t.warningFill,
                      t.onWarning, t.accent, t.accentFill, t.onAccent, t.accentSoft);
}

// Tinting with the ink works in both sets: it darkens a light background and lightens a dark one.
QRgb veradQuietFill(const VeradTokens& t) { return veradWithAlpha(t.ink, 0.10); }

} // namespace kavo
