// The sound cues of the match-3 screens and their player onto the games' shared cues.
#pragma once

#include "games/shell/game_feedback.h"

#include <QString>

#include <optional>

namespace kavo::match3 {

enum class M3Sfx {
    select, swap, illegal, clear, clear2, clear3, clear4, clear5, special, line, bomb, rainbow, combo, shuffle, land,
    star, win, fail
};

// "M3Sfx." and the value's name.
[[nodiscard]] QString m3SfxName(M3Sfx sfx);
// The foundation's cue of the value and the variant it plays (none: the player picks one).
[[nodiscard]] GameCue m3CueOf(M3Sfx sfx);
[[nodiscard]] std::optional<int> m3VariantOf(M3Sfx sfx, std::optional<int> variant);

void m3Play(GameFeedback& feedback, M3Sfx sfx, std::optional<int> variant = std::nullopt, double volume = 1.0);

} // namespace kavo::match3
