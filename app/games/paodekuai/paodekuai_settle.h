// Paodekuai settlement recomputed from the facts of a finished hand, to explain the server's scores.
#pragma once

#include <array>

#include "games/paodekuai/paodekuai_model.h"

namespace kavo::paodekuai {

struct PdkSeatSettlement {
    // Cards the seat still held.
    int left = 0;
    int cardPoints = 0;
    int bombPoints = 0;
    int forfeitPoints = 0;
    // Shut out: the seat never played a card and pays double.
    bool shut = false;
    // Not a forfeit, not the winner, one card left: it costs nothing.
    bool oneFree = false;
    int total = 0;
};

struct PdkSettlement {
    // The recomputed totals equal the server's scores (false without scores).
    bool matches = false;
    std::array<PdkSeatSettlement, 3> seats;
};

[[nodiscard]] PdkSettlement pdkSettle(const PdkView& view);

} // namespace kavo::paodekuai
