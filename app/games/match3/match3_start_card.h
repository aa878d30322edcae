// The card that says what a level asks before it starts: its goals (or the free-play line), its stars so
// far, the star thresholds and the best score, and the play button.
#pragma once

#include "games/match3/match3_spec.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>

class QWidget;

namespace kavo::match3 {

// True when the player chose to play; false when the card was dismissed.
QCoro::Task<bool> showMatch3StartCard(QWidget* context, Match3Spec level, int stars, std::optional<std::int64_t> best);

} // namespace kavo::match3
