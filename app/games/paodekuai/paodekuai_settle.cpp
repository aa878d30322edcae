// Paodekuai settlement: card points paid to the winner, bomb points, forfeit points.
#include "games/paodekuai/paodekuai_settle.h"

namespace kavo::paodekuai {

PdkSettlement pdkSettle(const PdkView& view)
{
    PdkSettlement result;
    auto& seats = result.seats;
    const int allBombs = view.bombCount();
    const bool forfeit = view.reason == "forfeit";
    for (std::size_t i = 0; i < 3; ++i) {
        // Revealed hands take precedence over the reported counts.
        seats[i].left = view.revealed ? static_cast<int>((*view.revealed)[i].size()) : view.handCounts[i];
        // Each bomb earns its owner 20 and costs the other two 10 each: bombs of 1, 0, 0 give 30 -
        // 10 = 20, then -10 and -10, which sum to zero.
        seats[i].bombPoints = 30 * view.bombs[i] - 10 * allBombs;
        seats[i].shut = view.spring[i];
    }
    // A forfeit replaces the card points: the two other seats gain 16 each and the forfeiting seat
    // ends at -32. Bomb points still count.
    if (forfeit && view.forfeitSeat) {
        for (std::size_t i = 0; i < 3; ++i) {
            if (static_cast<int>(i) == *view.forfeitSeat)
                continue;
            seats[i].forfeitPoints += 16;
            seats[static_cast<std::size_t>(*view.forfeitSeat)].forfeitPoints -= 16;
        }
    } else if (view.winner) {
        const auto winner = static_cast<std::size_t>(*view.winner);
        for (std::size_t i = 0; i < 3; ++i) {
            if (i == winner)
                continue;
            // One point per card left, paid to the winner. The shut test comes first, so a shut
            // seat with 16 cards pays 32, while a seat that played and holds one card pays
            // nothing.
            int pay = seats[i].left;
            if (seats[i].shut)
                pay *= 2;
            else if (pay == 1)
                pay = 0;
            seats[i].cardPoints -= pay;
            seats[winner].cardPoints += pay;
        }
    }
    // Starts true only when there are scores to compare; one differing seat then clears it for
    // good.
    result.matches = view.scores.has_value();
    for (std::size_t i = 0; i < 3; ++i) {
        auto& seat = seats[i];
        seat.oneFree = !forfeit && view.winner != static_cast<int>(i) && seat.left == 1;
        seat.total = seat.cardPoints + seat.bombPoints + seat.forfeitPoints;
        if (view.scores && (*view.scores)[i] != seat.total)
            result.matches = false;
    }
    return result;
}

} // namespace kavo::paodekuai
