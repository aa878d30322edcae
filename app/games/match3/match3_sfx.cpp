// The match-3 cue table.
#include "games/match3/match3_sfx.h"

namespace kavo::match3 {

// Maps each match-3 sound to a shared game cue and, where needed, a variant number, then plays the
// pair through the feedback object. The name lookup stands apart from that path.
QString m3SfxName(M3Sfx sfx)
{
    // Indexed by the enum's numeric value, so the names must keep the order of M3Sfx.
    static constexpr const char* kNames[] = {"select", "swap",    "illegal", "clear",   "clear2", "clear3",
                                             "clear4", "clear5",  "special", "line",    "bomb",   "rainbow",
                                             "combo",  "shuffle", "land",    "star",    "win",    "fail"};
    return QStringLiteral("M3Sfx.") + QLatin1String(kNames[int(sfx)]);
}

GameCue m3CueOf(M3Sfx sfx)
{
    switch (sfx) {
    case M3Sfx::select: return GameCue::select;
    case M3Sfx::swap: return GameCue::gemSwap;
    case M3Sfx::illegal: return GameCue::illegal;
    // The five clear sounds share one cue; m3VariantOf tells them apart with 0 to 4.
    case M3Sfx::clear:
    case M3Sfx::clear2:
    case M3Sfx::clear3:
    case M3Sfx::clear4:
    case M3Sfx::clear5: return GameCue::gemClear;
    case M3Sfx::special: return GameCue::gemSpecial;
    case M3Sfx::line: return GameCue::gemLine;
    case M3Sfx::bomb: return GameCue::gemBomb;
    case M3Sfx::rainbow: return GameCue::gemRainbow;
    case M3Sfx::combo: return GameCue::gemCombo;
    case M3Sfx::shuffle: return GameCue::gemShuffle;
    case M3Sfx::land: return GameCue::gemLand;
    case M3Sfx::star: return GameCue::gemStar;
    case M3Sfx::win: return GameCue::win;
    case M3Sfx::fail: return GameCue::lose;
    }
    // Reached only by a value that matches no enumerator.
    return GameCue::select;
}

std::optional<int> m3VariantOf(M3Sfx sfx, std::optional<int> variant)
{
    switch (sfx) {
    case M3Sfx::clear: return 0;
    case M3Sfx::clear2: return 1;
    case M3Sfx::clear3: return 2;
    case M3Sfx::clear4: return 3;
    case M3Sfx::clear5: return 4;
    // Only the star uses the caller's variant, with 0 when none is given; for the other sounds it
    // is ignored.
    case M3Sfx::star: return variant.value_or(0);
    default: return std::nullopt;
    }
}

void m3Play(GameFeedback& feedback, M3Sfx sfx, std::optional<int> variant, double volume)
{
    feedback.play(m3CueOf(sfx), m3VariantOf(sfx, variant), volume);
}

} // namespace kavo::match3
