// The small values of the ludo table's seats: the turn countdown, measured from the server's own clock
// values and counted down on the device's monotonic time.
#pragma once

#include "games/ludo/ludo_model.h"
#include "games/shell/game_now.h"

#include <cstdint>
#include <optional>

namespace kavo::ludo {

struct LudoCountdown {
    std::int64_t left = 0;   // milliseconds left when the view arrived (deadline minus the server's time)
    std::int64_t total = 0;  // the length of the full ring
    GameInstant since;       // when the view arrived

    // Milliseconds left now; negative after the deadline. Setting the computer's clock changes nothing.
    [[nodiscard]] std::int64_t remaining(const GameInstant& now) const { return left - gameElapsedMillis(since, now); }
    // remaining / total, clamped to 0..1.
    [[nodiscard]] double fraction(const GameInstant& now) const;
};

// The countdown of the seat on turn in an online version 2 view that carries the server's deadline and
// time; the previous countdown's total is kept while the deadline stays the same.
[[nodiscard]] std::optional<LudoCountdown> ludoMakeCountdown(const LudoView& view, bool online, const GameInstant& receivedAt,
                                                             const std::optional<LudoCountdown>& previous,
                                                             std::optional<std::int64_t> previousDeadline);

} // namespace kavo::ludo
