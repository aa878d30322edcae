// A seat's turn countdown as the tables read it: the milliseconds left at a moment of the table's clock and
// the length of its full ring, with the whole seconds and the colour the tables show of what is left.
#pragma once

#include "base/timestamp.h"
#include "games/shell/game_now.h"

#include <QString>
#include <QtGui/qrgb.h>

#include <algorithm>
#include <cstdint>

namespace kavo::cards {

// Milliseconds from one moment to a later one: on monotonic time for the games' instants, on wall time for
// a table that keeps its clock in timestamps (riichi).
[[nodiscard]] inline std::int64_t cardsElapsedMs(const GameInstant& from, const GameInstant& to)
{
    return gameElapsedMillis(from, to);
}
[[nodiscard]] inline std::int64_t cardsElapsedMs(Timestamp from, Timestamp to) { return (to.micros() - from.micros()) / 1000; }

template <class Time>
struct CardsCountdownOf {
    std::int64_t leftMs = 0;  // at startedAt; negative once past
    std::int64_t totalMs = 0; // the length of the full ring
    Time startedAt{};

    // Milliseconds left now; negative after the deadline.
    [[nodiscard]] std::int64_t remaining(const Time& now) const { return leftMs - cardsElapsedMs(startedAt, now); }
    // What is left of the full ring, within 0..1; none without a length.
    [[nodiscard]] double fraction(const Time& now) const
    {
        if (totalMs <= 0) return 0;
        return std::clamp(double(remaining(now)) / double(totalMs), 0.0, 1.0);
    }
};

// Whole seconds left as a seconds pill shows them: rounded up, within 0..99.
[[nodiscard]] int cardsSecondsShown(std::int64_t remainingMs);

// Whole seconds left, rounded up and never below zero, with the seconds sign: "5s" at 4001 ms.
[[nodiscard]] QString cardsSecondsText(std::int64_t remainingMs);

// The time-left colour: mint above the first bound, amber above the second, red from there down.
[[nodiscard]] QRgb cardsTimeLeftColor(std::int64_t remainingMs, std::int64_t mintAbove, std::int64_t amberAbove);

} // namespace kavo::cards
