// The card that says what a level asks before it starts: its goals (or the free-play line), its stars so
// far, the star thresholds and the best score, the play button and, where a challenge can be made, the
// challenge button.
#pragma once

#include "games/match3/match3_spec.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace kavo::match3 {

// True when the player chose to play; false when the player chose the challenge, which closes the card
// first and then calls onChallenge; none when the card was dismissed. Without onChallenge the card offers
// no challenge.
QCoro::Task<std::optional<bool>> showMatch3StartCard(QWidget* context, Match3Spec level, int stars, std::optional<std::int64_t> best,
                                                     std::function<void()> onChallenge = {});

} // namespace kavo::match3
