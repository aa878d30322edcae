// What a new online go room is opened with: the three board sizes as the invite sheet's variants, the
// handicap and colour choices beside them, and the translation of the sheet's answer into room options.
// Nothing here keeps state; each call answers a fresh list or map.
#pragma once

#include "base/json.h"
#include "games/shell/game_registries.h"

#include <vector>

class QWidget;

namespace kavo::go {

// ("go_9", "9 × 9"), ("go_13", ...), ("go_19", ...) in the context's language.
[[nodiscard]] std::vector<GameSheetVariant> goSizeVariants(const QWidget* context);
// The handicap (0..5 on "go_9", 0..9 otherwise, with its hint from one stone) and the own colour.
[[nodiscard]] std::vector<GameSheetExtra> goInviteExtras(const QWidget* context);
// The sheet's "side" and "handicap" become "colors" (who moves first) and "handicap" (from 1); every
// other key passes through; "scoring" is "agree".
[[nodiscard]] Json goInviteOptions(const Json& choices);
// A copy with "scoring": "agree".
[[nodiscard]] Json goRoomOptions(const Json& options);

} // namespace kavo::go
