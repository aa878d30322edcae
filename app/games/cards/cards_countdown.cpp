/*
 * Turns the milliseconds left into rounded-up seconds and a warning colour.
 */
#include "games/cards/cards_countdown.h"

#include <algorithm>

namespace kavo::cards {

int cardsSecondsShown(std::int64_t remainingMs)
{
    if (remainingMs <= 0) return 0;
    // Adding 999 rounds up, so 1 ms still shows 1 and 4001 ms shows 5; the cap at 99 is applied
    // before narrowing to int.
    return int(std::min<std::int64_t>((remainingMs + 999) / 1000, 99));
}

QString cardsSecondsText(std::int64_t remainingMs)
{
    // No upper cap here: 150000 ms reads "150s".
    return QString::number((std::max<std::int64_t>(remainingMs, 0) + 999) / 1000) + QLatin1Char('s');
}

QRgb cardsTimeLeftColor(std::int64_t remainingMs, std::int64_t mintAbove, std::int64_t amberAbove)
{
    // Both bounds are exclusive: exactly mintAbove is already amber.
    if (remainingMs > mintAbove) return 0xFF7CF0C8;
    if (remainingMs > amberAbove) return 0xFFFFB020;
    return 0xFFFF4D6D;
}

} // namespace kavo::cards
